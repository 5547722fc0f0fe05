#pragma once
// A disk that fills up, for as long as the object lives: no file of this process, or of a program
// it starts meanwhile, may grow beyond `bytes` (writes past it fail with EFBIG, as they would with
// ENOSPC on a full disk, and SIGXFSZ is ignored so that the writer sees the failure).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

namespace tolmerak::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    if (::getrlimit(RLIMIT_FSIZE, &old_) != 0) ADD_FAILURE() << "getrlimit";
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &oldAction_);
    const rlimit limit{bytes, old_.rlim_max};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ADD_FAILURE() << "setrlimit";
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::sigaction(SIGXFSZ, &oldAction_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  struct sigaction oldAction_ {};
};

}  // namespace tolmerak::testing

/*
 * Supplies an observer of presents when the environment names a file, and an empty list otherwise.
 * The observer formats a line per frame into a buffered stream, which keeps the cost of logging
 * low while the run is being measured.
 */
#include "present_log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>

namespace tolmerak {
namespace {

class PresentLog : public FrameSink {
 public:
  explicit PresentLog(const char* path) : log_(path, std::ios::trunc) {
    log_ << std::fixed << std::setprecision(6);
    // A file that can't be opened is only reported: the run goes on, and writes to the failed
    // stream do nothing.
    if (!log_) std::fprintf(stderr, "tolmerak: cannot write the present log %s\n", path);
  }
  void Frame(const Picture&, Nanos at) override {
    const auto done = std::chrono::steady_clock::now() - start_;
    log_ << std::chrono::duration<double>(at).count() << '\t'
         << std::chrono::duration<double>(done).count() << '\n';
    // The first line at once, for bench/window_start.sh to see when the first picture is there.
    if (first_) log_.flush();
    first_ = false;
  }
  void Finish(Nanos) override { log_.flush(); }

 private:
  // The second column counts from the making of the log, while the first is the time the caller
  // passes in.
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::ofstream log_;
  bool first_ = true;
};

}  // namespace

std::vector<std::unique_ptr<FrameSink>> PresentLogIfAsked() {
  std::vector<std::unique_ptr<FrameSink>> observers;
  if (const char* path = std::getenv("TOLMERAK_PRESENT_LOG"); path && *path)
    observers.push_back(std::make_unique<PresentLog>(path));
  return observers;
}

}  // namespace tolmerak

// Opening beneath a folder: the kernel's way and the walk give the same answers, link by link.

#include "pc/dos/beneath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "temp_folder.h"

namespace tolmerak {
namespace {

namespace fs = std::filesystem;

// Reads from offset 0 whatever the descriptor's own position. A failed read gives an empty string,
// which matches none of the contents expected below.
std::string Contents(int fd) {
  char bytes[64];
  const ssize_t n = ::pread(fd, bytes, sizeof bytes, 0);
  return n < 0 ? "" : std::string(bytes, static_cast<size_t>(n));
}

// Each test runs once per Resolver, on a newly built folder, so both resolvers must satisfy the
// same table of cases.
class OpenBeneathTest : public ::testing::TestWithParam<Resolver> {
 protected:
  OpenBeneathTest() {
    // root/ holds the folder opened beneath; outside.txt lies beside it.
    folder_.Write("outside.txt", "outside");
    folder_.Write("root/in.txt", "in");
    folder_.Write("root/dos/deep.txt", "deep");
    const fs::path root = folder_ / "root";
    fs::create_symlink("in.txt", root / "same");
    fs::create_symlink("dos/../in.txt", root / "down-and-up");
    // A link's target is taken from the folder that holds the link: from root/dos, "../in.txt" is
    // root/in.txt, so it climbs yet stays inside.
    fs::create_symlink("../in.txt", root / "dos" / "up");
    fs::create_directory_symlink("dos", root / "dos-link");
    fs::create_symlink("../outside.txt", root / "relative-out");
    // Goes down into dos, back up to root and then one level above it; only that last step leaves
    // the folder.
    fs::create_symlink("dos/../../outside.txt", root / "winding-out");
    fs::create_symlink(folder_ / "outside.txt", root / "absolute-out");
    fs::create_symlink(root / "in.txt", root / "absolute-in");
    fs::create_symlink("/dev/zero", root / "zero");
    fs::create_directory_symlink("..", root / "parent");
    fs::create_symlink("missing", root / "dangling");
    // The link names itself, so following it never reaches a file and has to end in ELOOP.
    fs::create_symlink("loop", root / "loop");
    root_ = UniqueFd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  }

  testing::TempFolder folder_;
  // Declared after folder_, so it is destroyed first and the descriptor closes before the folder
  // object goes.
  UniqueFd root_;
};

TEST_P(OpenBeneathTest, LinksStayInsideTheFolder) {
  struct Case {
    const char* path;
    int error;             // 0: it opens
    const char* contents;  // what it opens
  };
  const Case cases[] = {
      {"in.txt", 0, "in"},
      {"same", 0, "in"},
      {"down-and-up", 0, "in"},
      {"dos/up", 0, "in"},
      {"dos-link/deep.txt", 0, "deep"},
      {"dos/../in.txt", 0, "in"},
      {"./dos/./deep.txt", 0, "deep"},
      {"relative-out", EXDEV, ""},
      {"winding-out", EXDEV, ""},
      {"absolute-out", EXDEV, ""},
      {"absolute-in", EXDEV, ""},  // absolute links are refused even when they point inside
      {"zero", EXDEV, ""},
      {"parent/outside.txt", EXDEV, ""},
      {"../outside.txt", EXDEV, ""},
      {"/etc/passwd", EXDEV, ""},
      {"dangling", ENOENT, ""},
      {"missing.txt", ENOENT, ""},
      {"in.txt/x", ENOTDIR, ""},
      {"loop", ELOOP, ""},
  };
  for (const Case& c : cases) {
    // Clears what the previous case left, so an old EXDEV can't pass for this one's error.
    errno = 0;
    const UniqueFd fd = OpenBeneath(root_.get(), c.path, O_RDONLY, GetParam());
    if (c.error == 0) {
      // Stops the test here on failure, since Contents needs an open descriptor.
      ASSERT_TRUE(fd) << c.path << ": " << std::strerror(errno);
      EXPECT_EQ(Contents(fd.get()), c.contents) << c.path;
    } else {
      EXPECT_FALSE(fd) << c.path;
      EXPECT_EQ(errno, c.error) << c.path << ": " << std::strerror(errno);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Resolvers, OpenBeneathTest,
                         ::testing::Values(Resolver::kKernel, Resolver::kWalk), [](const auto& c) {
                           // The name becomes part of the test's name, so a failure tells which
                           // resolver gave the wrong answer.
                           return std::string(c.param == Resolver::kKernel ? "Kernel" : "Walk");
                         });

}  // namespace
}  // namespace tolmerak

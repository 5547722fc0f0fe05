// The run's outputs as a careful user and a hostile folder would try them: each case with its
// exit status, its one line on standard error, and the state of every file afterwards. No drive
// file changes (bytes and inode), no output is half-written (every GIF decodes, every frames.tsv
// lists exactly the PNGs beside it), a refused run creates, empties and removes nothing, and no
// temporary file is left behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "capture_helpers.h"
#include "file_size_limit.h"
#include "run_process.h"
#include "temp_folder.h"

namespace tolmerak {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;
using testing::RunProgram;
using testing::Slurp;
using testing::StandardOutput;
using testing::TempFolder;
using Clock = std::chrono::steady_clock;

// A place for one case: drive C with the sample's two files, and room for outputs beside it.
struct Place {
  TempFolder folder;
  fs::path drive = folder / "c";

  Place() {
    fs::create_directories(drive);
    for (const char* name : {"AUTOEXEC.BAT", "CONFIG.SYS"})
      fs::copy_file(fs::path(TOLMERAK_SAMPLE_DRIVE) / name, drive / name);
  }
  fs::path operator/(const std::string& name) const { return folder / name; }
  std::string Path(const std::string& name) const { return (folder / name).string(); }

  // A folder as an earlier run of `frames` rows leaves it.
  void EarlierFrames(const std::string& dir, int frames) const {
    std::string tsv;
    for (int i = 1; i <= frames; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%06d.png", i);
      folder.Write(dir + "/" + name, "an earlier frame");
      tsv += std::to_string(i) + "\t0.000000\t13h\n";
    }
    folder.Write(dir + "/frames.tsv", tsv);
  }
};

// Every entry under a folder with what identifies its state: type, size, inode, bytes of files.
std::map<std::string, std::string> Listing(const fs::path& root) {
  std::map<std::string, std::string> entries;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    struct stat st {};
    ::lstat(it->path().c_str(), &st);
    std::string state = std::to_string(st.st_mode) + ":" + std::to_string(st.st_ino);
    if (S_ISREG(st.st_mode)) state += ":" + Slurp(it->path());
    entries[fs::relative(it->path(), root).string()] = state;
  }
  return entries;
}

// frames.tsv lists 1 to N, and the folder holds exactly 000001.png to N.png beside it, each a PNG.
void ExpectWholeFrames(const fs::path& dir, const std::string& what) {
  const std::string tsv = Slurp(dir / "frames.tsv");
  int rows = 0;
  for (size_t at = 0; at < tsv.size(); at = tsv.find('\n', at) + 1) {
    ++rows;
    EXPECT_EQ(tsv.compare(at, std::to_string(rows).size() + 1, std::to_string(rows) + "\t"), 0)
        << what << ": row " << rows;
    if (tsv.find('\n', at) == std::string::npos) break;
  }
  EXPECT_GT(rows, 0) << what;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), rows + 1) << what;
  for (int i = 1; i <= rows; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%06d.png", i);
    EXPECT_TRUE(testing::ReadPng(dir / name)) << what << ": " << name;
  }
}

// A program's run as the cases make it: headless at noon on the place's drive C, plus `args`.
struct Case {
  const char* what;
  std::function<void(Place&)> make;
  std::function<std::vector<std::string>(Place&)> args;
  int status;
  const char* line;  // what the one line on standard error holds; null: nothing is written there
  std::function<void(Place&)> check = {};
  StandardOutput out = StandardOutput::kFile;
};

void Nothing(Place&) {}

TEST(Outputs, EachCaseEndsAsItShouldAndLeavesEveryFileWhole) {
  const std::string breakAt3 = "3:ctrl-break";
  const Case cases[] = {
      {"standard output closed: the console text goes nowhere, not into the GIF", Nothing,
       [&](Place& p) { return std::vector<std::string>{"--keys", breakAt3, "--record", p.Path("c1.gif")}; },
       0, nullptr,
       [](Place& p) {
         EXPECT_TRUE(testing::ReadGif(p / "c1.gif"));
         EXPECT_EQ(Slurp(p / "c1.gif").find("*Break*"), std::string::npos);
       },
       StandardOutput::kClosed},
      {"standard output closed: nor into frames.tsv", Nothing,
       [&](Place& p) { return std::vector<std::string>{"--keys", breakAt3, "--frames", p.Path("d")}; },
       0, nullptr, [](Place& p) { ExpectWholeFrames(p / "d", "d"); }, StandardOutput::kClosed},
      {"standard error closed: the GIF is whole", Nothing,
       [&](Place& p) { return std::vector<std::string>{"--keys", breakAt3, "--record", p.Path("e.gif")}; },
       0, nullptr, [](Place& p) { EXPECT_TRUE(testing::ReadGif(p / "e.gif")); },
       StandardOutput::kErrorClosed},
      {"a hard link to a drive file as --record",
       [](Place& p) { fs::create_hard_link(p.drive / "AUTOEXEC.BAT", p / "out.gif"); },
       [](Place& p) { return std::vector<std::string>{"--record", p.Path("out.gif")}; }, 2,
       "is a file of drive C"},
      {"frames.tsv in the frames folder a link to CONFIG.SYS",
       [](Place& p) {
         fs::create_directory(p / "fr");
         fs::create_symlink("../c/CONFIG.SYS", p / "fr" / "frames.tsv");
       },
       [](Place& p) { return std::vector<std::string>{"--frames", p.Path("fr")}; }, 2,
       "is a file of drive C"},
      {"000001.png in the frames folder a link to AUTOEXEC.BAT",
       [](Place& p) {
         fs::create_directory(p / "fr");
         fs::create_symlink("../c/AUTOEXEC.BAT", p / "fr" / "000001.png");
       },
       [](Place& p) { return std::vector<std::string>{"--frames", p.Path("fr")}; }, 2,
       "is a file of drive C"},
      {"000001.png in the frames folder a link elsewhere",
       [](Place& p) {
         p.folder.Write("elsewhere", "mine");
         fs::create_directory(p / "fr");
         fs::create_symlink("../elsewhere", p / "fr" / "000001.png");
       },
       [](Place& p) { return std::vector<std::string>{"--frames", p.Path("fr")}; }, 2,
       "is a symbolic link, not an earlier run's frame"},
      {"a refused run leaves an earlier run's frames as they were",
       [](Place& p) { p.EarlierFrames("old", 12); },
       [](Place& p) {
         return std::vector<std::string>{"--frames", p.Path("old"), "--record", "/nonexistent/x.gif"};
       },
       2, "no such folder /nonexistent"},
      {"a refused run creates no --frames folder", Nothing,
       [](Place& p) {
         return std::vector<std::string>{"--frames", p.Path("new/sub"), "--record",
                                         "/nonexistent/x.gif"};
       },
       2, "no such folder /nonexistent"},
      {"a shorter run into an earlier run's folder leaves only its own frames",
       [](Place& p) { p.EarlierFrames("old", 40); },
       [&](Place& p) { return std::vector<std::string>{"--keys", breakAt3, "--frames", p.Path("old")}; },
       0, nullptr,
       [](Place& p) {
         ExpectWholeFrames(p / "old", "old");
         EXPECT_FALSE(fs::exists(p / "old" / "000040.png"));
       }},
      {"a frames folder that holds something else",
       [](Place& p) { p.folder.Write("fr/notes.txt", "keep me"); },
       [](Place& p) { return std::vector<std::string>{"--frames", p.Path("fr")}; }, 2,
       "holds notes.txt, not only an earlier run's frames"},
      {"--record as the frames folder's index", Nothing,
       [](Place& p) {
         return std::vector<std::string>{"--frames", p.Path("d"), "--record", p.Path("d/frames.tsv")};
       },
       2, "is inside the --frames folder"},
      {"--record as one of the frames", Nothing,
       [](Place& p) {
         return std::vector<std::string>{"--frames", p.Path("d"), "--record", p.Path("d/000002.png")};
       },
       2, "is inside the --frames folder"},
      {"--record and --frames on one path", Nothing,
       [](Place& p) { return std::vector<std::string>{"--frames", p.Path("x"), "--record", p.Path("x")}; },
       2, "name the same path"},
      {"--record /dev/stdout, standard output a file", Nothing,
       [](Place&) { return std::vector<std::string>{"--record", "/dev/stdout"}; }, 2,
       "is the program's standard output"},
      {"a FIFO as --record", [](Place& p) { ASSERT_EQ(::mkfifo((p / "ff").c_str(), 0600), 0); },
       [](Place& p) { return std::vector<std::string>{"--record", p.Path("ff")}; }, 2,
       "is a FIFO; name a regular file or a new one"},
      {"a FIFO named 000002.png in the frames folder",
       [](Place& p) {
         fs::create_directory(p / "fr");
         ASSERT_EQ(::mkfifo((p / "fr" / "000002.png").c_str(), 0600), 0);
       },
       [](Place& p) { return std::vector<std::string>{"--frames", p.Path("fr")}; }, 2,
       "is a FIFO, not an earlier run's frame"},
      {"a device as --record", Nothing,
       [](Place&) { return std::vector<std::string>{"--record", "/dev/null"}; }, 2,
       "/dev/null is a device"},
      {"a socket as --record",
       [](Place& p) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string path = p.Path("sock");
         ASSERT_LT(path.size(), sizeof address.sun_path);
         std::memcpy(address.sun_path, path.data(), path.size());
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       },
       [](Place& p) { return std::vector<std::string>{"--record", p.Path("sock")}; }, 2,
       "is a socket"},
      {"a link that leads nowhere as --record",
       [](Place& p) { fs::create_symlink("nowhere", p / "dangling.gif"); },
       [](Place& p) { return std::vector<std::string>{"--record", p.Path("dangling.gif")}; }, 2,
       "is a symbolic link to no file"},
      {"a link to a recording: the recording is replaced, the link stays",
       [](Place& p) {
         p.folder.Write("real.gif", "earlier");
         fs::create_symlink("real.gif", p / "link.gif");
         fs::create_hard_link(p / "real.gif", p / "other-name");
       },
       [&](Place& p) { return std::vector<std::string>{"--keys", breakAt3, "--record", p.Path("link.gif")}; },
       0, nullptr,
       [](Place& p) {
         EXPECT_TRUE(fs::is_symlink(p / "link.gif"));
         EXPECT_TRUE(testing::ReadGif(p / "real.gif"));
         EXPECT_EQ(Slurp(p / "other-name"), "earlier");  // a hard link is never written through
       }},
      {"--record beside drive C is fine", Nothing,
       [&](Place& p) { return std::vector<std::string>{"--keys", breakAt3, "--record", p.Path("c.gif")}; },
       0, nullptr, [](Place& p) { EXPECT_TRUE(testing::ReadGif(p / "c.gif")); }},
  };
  for (const Case& c : cases) {
    Place place;
    c.make(place);
    if (::testing::Test::HasFatalFailure()) return;
    const auto driveBefore = Listing(place.drive);
    const auto before = Listing(place.folder.path());
    std::vector<std::string> args = {"--drive-c", place.drive.string()};
    for (std::string& arg : c.args(place)) args.push_back(std::move(arg));
    TempFolder logs;
    const auto start = Clock::now();
    const Outcome o = RunProgram(args, logs.path(), std::nullopt, TOLMERAK_BINARY, c.out);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 10.0) << c.what;
    EXPECT_EQ(o.status, c.status) << c.what << "\n" << o.err;
    if (c.line) {
      EXPECT_NE(o.err.find(c.line), std::string::npos) << c.what << "\n" << o.err;
      EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << c.what << "\n" << o.err;
    } else if (c.out != StandardOutput::kErrorClosed) {
      EXPECT_EQ(o.err, "") << c.what;
    }
    EXPECT_EQ(Listing(place.drive), driveBefore) << c.what;
    if (c.status == 2) {
      EXPECT_EQ(Listing(place.folder.path()), before) << c.what;
    }
    for (const auto& [name, state] : Listing(place.folder.path()))
      EXPECT_EQ(name.find(".tolmerak-"), std::string::npos) << c.what << ": " << name;
    if (c.check) c.check(place);
  }
}

// A disk that fills: status 1, one line naming the file, the earlier recording kept and nothing
// half-written beside it.
TEST(Outputs, AFullDiskKeepsTheEarlierRecording) {
  Place place;
  place.folder.Write("x.gif", "earlier");
  TempFolder logs;
  Outcome o;
  {
    const testing::FileSizeLimit full(256 * 1024);
    o = RunProgram({"--drive-c", place.drive.string(), "--record", place.Path("x.gif")}, logs.path());
  }
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "tolmerak: cannot write " + place.Path("x.gif") + ": " + std::strerror(EFBIG) + "\n");
  EXPECT_EQ(Slurp(place / "x.gif"), "earlier");
  EXPECT_EQ(std::distance(fs::directory_iterator(place.folder.path()), {}), 2);  // c and x.gif
}

// Two runs recording one file at once: each ends well, and the file is one of their recordings.
TEST(Outputs, TwoRunsIntoOneFileLeaveAWholeFile) {
  Place place;
  TempFolder logsA, logsB;
  Outcome a, b;
  const std::vector<std::string> args = {"--drive-c", place.drive.string(), "--keys", "8:ctrl-break",
                                         "--record", place.Path("both.gif")};
  std::thread first([&] { a = RunProgram(args, logsA.path()); });
  b = RunProgram(args, logsB.path());
  first.join();
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(b.status, 0);
  EXPECT_TRUE(testing::ReadGif(place / "both.gif"));
  EXPECT_EQ(std::distance(fs::directory_iterator(place.folder.path()), {}), 2);
}

// Drive C reached another way (a bind mount of it): its files are still its files.
TEST(Outputs, DriveCThroughABindMountIsStillDriveC) {
  Place place;
  fs::create_directory(place / "mounted");
  if (::mount(place.drive.c_str(), (place / "mounted").c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "no bind mounts here: " << std::strerror(errno);
  TempFolder logs;
  const auto driveBefore = Listing(place.drive);
  const Outcome o = RunProgram({"--drive-c", place.drive.string(), "--record",
                                place.Path("mounted/AUTOEXEC.BAT")},
                               logs.path());
  const Outcome inside = RunProgram(
      {"--drive-c", place.drive.string(), "--frames", place.Path("mounted/frames")}, logs.path());
  ::umount((place / "mounted").c_str());
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("is a file of drive C"), std::string::npos) << o.err;
  EXPECT_EQ(inside.status, 2);
  EXPECT_NE(inside.err.find("is inside drive C"), std::string::npos) << inside.err;
  EXPECT_EQ(Listing(place.drive), driveBefore);
}

}  // namespace
}  // namespace tolmerak

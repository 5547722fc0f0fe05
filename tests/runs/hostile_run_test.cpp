// Whole runs on hostile drives and in unlucky surroundings: nothing hangs, nothing outside drive C
// is shown, nothing inside it is overwritten, and the exit status tells what happened.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "run_process.h"
#include "temp_folder.h"

namespace tolmerak {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;
using testing::RunProgram;
using testing::SignalWhen;
using testing::StandardOutput;
using testing::StopText;
using testing::TempFolder;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A drive C with the sample's CONFIG.SYS, a folder beside it, and AUTOEXEC.BAT as each case
// makes it.
struct HostileDrive {
  TempFolder folder;
  fs::path drive = folder / "c";
  fs::path outside = folder / "outside";

  HostileDrive() {
    fs::create_directories(drive / "dos");
    fs::create_directories(outside);
    fs::copy_file(fs::path(TOLMERAK_SAMPLE_DRIVE) / "CONFIG.SYS", drive / "CONFIG.SYS");
    folder.Write("c/dos/REAL.BAT", "@ECHO OFF\r\n");
    folder.Write("outside/secret.txt", "secret\r\n");
  }
};

TEST(HostileDrive, EachEndsWithItsMessageWithinASecond) {
  struct Case {
    const char* what;
    std::function<void(HostileDrive&)> make;
    std::string out;  // empty: the demo plays to its end
    int status;
  };
  const fs::path autoexec = "AUTOEXEC.BAT";
  const Case cases[] = {
      {"a link to /dev/zero",
       [&](HostileDrive& d) { fs::create_symlink("/dev/zero", d.drive / autoexec); },
       StopText("Path not found"), 1},
      {"a link to a FIFO inside",
       [&](HostileDrive& d) {
         ASSERT_EQ(::mkfifo((d.drive / "pipe").c_str(), 0600), 0);
         fs::create_symlink("pipe", d.drive / autoexec);
       },
       StopText("Path/File access error"), 1},
      {"a FIFO",
       [&](HostileDrive& d) { ASSERT_EQ(::mkfifo((d.drive / autoexec).c_str(), 0600), 0); },
       StopText("Path/File access error"), 1},
      {"a 2 GiB sparse file",
       [&](HostileDrive& d) {
         const int fd = ::open((d.drive / autoexec).c_str(), O_WRONLY | O_CREAT, 0600);
         ASSERT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
         ::close(fd);
       },
       "", 0},
      {"an absolute link out",
       [&](HostileDrive& d) { fs::create_symlink(d.outside / "secret.txt", d.drive / autoexec); },
       StopText("Path not found"), 1},
      {"a link to /etc/passwd",
       [&](HostileDrive& d) { fs::create_symlink("/etc/passwd", d.drive / autoexec); },
       StopText("Path not found"), 1},
      {"a relative link out",
       [&](HostileDrive& d) { fs::create_symlink("../outside/secret.txt", d.drive / autoexec); },
       StopText("Path not found"), 1},
      {"a folder link out",
       [&](HostileDrive& d) {
         fs::remove_all(d.drive / "dos");
         fs::create_directory_symlink("../outside", d.drive / "dos");
         fs::create_symlink("dos/secret.txt", d.drive / autoexec);
       },
       StopText("Path not found"), 1},
      {"a link that stays inside",
       [&](HostileDrive& d) { fs::create_symlink("dos/REAL.BAT", d.drive / autoexec); }, "", 0},
  };
  for (const Case& c : cases) {
    HostileDrive d;
    c.make(d);
    const auto start = Clock::now();
    const Outcome o = RunProgram({"--drive-c", d.drive.string()}, d.folder.path());
    EXPECT_LT(SecondsSince(start), 1.0) << c.what;
    EXPECT_EQ(o.status, c.status) << c.what;
    EXPECT_EQ(o.out, c.out) << c.what;
    EXPECT_EQ(o.out.find("secret"), std::string::npos) << c.what;
  }
}

// Root may read any folder: as root the program runs without the capabilities that let it (those
// a user's run never has), so that the folder is as unreadable to it as to a user.
TEST(HostileDrive, AnUnreadableFolderIsAnAccessError) {
  HostileDrive d;
  d.folder.Write("c/AUTOEXEC.BAT", "@ECHO OFF\r\n");
  fs::permissions(d.drive, fs::perms::none);
  std::vector<std::string> asAUser;
  if (geteuid() == 0)
    asAUser = {"setpriv", "--bounding-set", "-dac_override,-dac_read_search", "--"};
  const Outcome o = RunProgram({"--drive-c", d.drive.string()}, d.folder.path(), std::nullopt,
                               TOLMERAK_BINARY, StandardOutput::kFile, asAUser);
  fs::permissions(d.drive, fs::perms::owner_all);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, StopText("Path/File access error"));
}

// A file that takes seconds to read (192 MB in one line) answers SIGINT and SIGTERM within a
// second.
TEST(HostileDrive, ALongReadAnswersSignalsWithinASecond) {
  HostileDrive d;
  {
    std::ofstream big(d.drive / "AUTOEXEC.BAT", std::ios::binary);
    const std::string megabyte(1 << 20, 'a');
    for (int i = 0; i < 192; ++i) big << megabyte;
  }
  for (int signal : {SIGINT, SIGTERM}) {
    const auto start = Clock::now();
    Clock::time_point sent{};
    const Outcome o = RunProgram({"--drive-c", d.drive.string()}, d.folder.path(),
                                 SignalWhen{signal, [&] {
                                              if (SecondsSince(start) < 0.3) return false;
                                              sent = Clock::now();
                                              return true;
                                            }});
    ASSERT_NE(sent, Clock::time_point{}) << "the run ended before the signal";
    EXPECT_LT(SecondsSince(sent), 1.0) << signal;
    EXPECT_EQ(o.status, 0) << signal;
    EXPECT_EQ(o.out, signal == SIGINT ? "*Break*" : "") << signal;
  }
}

// `tolmerak ... | true`: what cannot be written to standard output changes nothing else.
TEST(UnluckyRun, AClosedStandardOutputKeepsTheStatusAndTheErrorLine) {
  TempFolder logs;
  TempFolder empty;
  Outcome o = RunProgram({"--keys", "8:ctrl-break"}, logs.path(), std::nullopt, TOLMERAK_BINARY,
                         StandardOutput::kClosedPipe);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  o = RunProgram({"--drive-c", empty.path().string()}, logs.path(), std::nullopt, TOLMERAK_BINARY,
                 StandardOutput::kClosedPipe);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err,
            "tolmerak: drive C: could not open " + (empty.path() / "autoexec.bat").string() + "\n");
}

// A capture target inside drive C is refused before the run starts, however it is spelled, and
// the drive's files stay as they were; one beside the drive is fine.
TEST(UnluckyRun, CaptureTargetsInsideDriveCAreRefused) {
  TempFolder folder;
  const fs::path drive = folder / "c";
  folder.Write("c/AUTOEXEC.BAT", "@ECHO OFF\r\n");
  folder.Write("c/CONFIG.SYS", "FILES=30\r\n");
  folder.Write("c/dos/x", "");
  fs::create_directory_symlink(drive, folder / "link-to-c");
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"--record", (drive / "AUTOEXEC.BAT").string()}, 2},
      {{"--record", (drive / "dos" / ".." / "AUTOEXEC.BAT").string()}, 2},
      {{"--record", (folder / "link-to-c" / "AUTOEXEC.BAT").string()}, 2},
      {{"--record", (drive / "new.gif").string()}, 2},
      {{"--frames", drive.string()}, 2},
      {{"--frames", (drive / "frames").string()}, 2},
      {{"--frames", (folder / "link-to-c" / "dos").string()}, 2},
      {{"--record", (folder / "c2.gif").string(), "--keys", "1:ctrl-break"}, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--drive-c", drive.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = RunProgram(args, folder.path());
    EXPECT_EQ(o.status, c.status) << c.args[1];
    if (c.status == 2) {
      EXPECT_NE(o.err.find("drive C ("), std::string::npos) << o.err;
      EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    }
    EXPECT_EQ(testing::Slurp(drive / "AUTOEXEC.BAT"), "@ECHO OFF\r\n") << c.args[1];
    EXPECT_FALSE(fs::exists(drive / "new.gif"));
    EXPECT_FALSE(fs::exists(drive / "frames"));
  }
}

}  // namespace
}  // namespace tolmerak

// The run's outputs as a careful user and a hostile folder would try them: each case with its
// exit status, its one line on standard error, and the state of every file afterwards. No drive
// file changes (bytes and inode), no output is half-written (every GIF decodes, every frames.tsv
// lists exactly the PNGs beside it), a refused run creates, empties and removes nothing, and no
// temporary file is left behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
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
       [&](Place& p) {
         return std::vector<std::string>{"--keys", breakAt3, "--record", p.Path("c1.gif")};
       },
       0, nullptr,
       [](Place& p) {
         EXPECT_TRUE(testing::ReadGif(p / "c1.gif"));
         EXPECT_EQ(Slurp(p / "c1.gif").find("*Break*"), std::string::npos);
       },
       StandardOutput::kClosed},
      {"standard output closed: nor into frames.tsv", Nothing,
       [&](Place& p) {
         return std::vector<std::string>{"--keys", breakAt3, "--frames", p.Path("d")};
       },
       0, nullptr, [](Place& p) { ExpectWholeFrames(p / "d", "d"); }, StandardOutput::kClosed},
      {"standard error closed: the GIF is whole", Nothing,
       [&](Place& p) {
         return std::vector<std::string>{"--keys", breakAt3, "--record", p.Path("e.gif")};
       },
       0, nullptr, [](Place& p) { EXPECT_TRUE(testing::ReadGif(p / "e.gif")); },
       StandardOutput::kErrorClosed},
      {"a hard link to a drive file as --record",
       [](Place& p) { fs::create_hard_link(p.drive / "AUTOEXEC.BAT", p / "out.gif"); },
       [](Place& p) {
         return std::vector<std::string>{"--record", p.Path("out.gif")};
       },
       2, "is a file of drive C"},
      {"frames.tsv in the frames folder a link to CONFIG.SYS",
       [](Place& p) {
         fs::create_directory(p / "fr");
         fs::create_symlink("../c/CONFIG.SYS", p / "fr" / "frames.tsv");
       },
       [](Place& p) {
         return std::vector<std::string>{"--frames", p.Path("fr")};
       },
       2, "is a file of drive C"},
      {"000001.png in the frames folder a link to AUTOEXEC.BAT",
       [](Place& p) {
         fs::create_directory(p / "fr");
         fs::create_symlink("../c/AUTOEXEC.BAT", p / "fr" / "000001.png");
       },
       [](Place& p) {
         return std::vector<std::string>{"--frames", p.Path("fr")};
       },
       2, "is a file of drive C"},
      {"000001.png in the frames folder a link elsewhere",
       [](Place& p) {
         p.folder.Write("elsewhere", "mine");
         fs::create_directory(p / "fr");
         fs::create_symlink("../elsewhere", p / "fr" / "000001.png");
       },
       [](Place& p) {
         return std::vector<std::string>{"--frames", p.Path("fr")};
       },
       2, "is a symbolic link, not an earlier run's frame"},
      {"a refused run leaves an earlier run's frames as they were",
       [](Place& p) { p.EarlierFrames("old", 12); },
       [](Place& p) {
         return std::vector<std::string>{"--frames", p.Path("old"), "--record",
                                         "/nonexistent/x.gif"};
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
       [&](Place& p) {
         return std::vector<std::string>{"--keys", breakAt3, "--frames", p.Path("old")};
       },
       0, nullptr,
       [](Place& p) {
         ExpectWholeFrames(p / "old", "old");
         EXPECT_FALSE(fs::exists(p / "old" / "000040.png"));
       }},
      {"a frames folder that holds something else",
       [](Place& p) { p.folder.Write("fr/notes.txt", "keep me"); },
       [](Place& p) {
         return std::vector<std::string>{"--frames", p.Path("fr")};
       },
       2, "holds notes.txt, not only an earlier run's frames"},
      {"--record as the frames folder's index", Nothing,
       [](Place& p) {
         return std::vector<std::string>{"--frames", p.Path("d"), "--record",
                                         p.Path("d/frames.tsv")};
       },
       2, "is inside the --frames folder"},
      {"--record as one of the frames", Nothing,
       [](Place& p) {
         return std::vector<std::string>{"--frames", p.Path("d"), "--record",
                                         p.Path("d/000002.png")};
       },
       2, "is inside the --frames folder"},
      {"--record and --frames on one path", Nothing,
       [](Place& p) {
         return std::vector<std::string>{"--frames", p.Path("x"), "--record", p.Path("x")};
       },
       2, "name the same path"},
      {"--record /dev/stdout, standard output a file", Nothing,
       [](Place&) {
         return std::vector<std::string>{"--record", "/dev/stdout"};
       },
       2, "is the program's standard output"},
      {"a FIFO as --record", [](Place& p) { ASSERT_EQ(::mkfifo((p / "ff").c_str(), 0600), 0); },
       [](Place& p) {
         return std::vector<std::string>{"--record", p.Path("ff")};
       },
       2, "is a FIFO; name a regular file or a new one"},
      {"a FIFO named 000002.png in the frames folder",
       [](Place& p) {
         fs::create_directory(p / "fr");
         ASSERT_EQ(::mkfifo((p / "fr" / "000002.png").c_str(), 0600), 0);
       },
       [](Place& p) {
         return std::vector<std::string>{"--frames", p.Path("fr")};
       },
       2, "is a FIFO, not an earlier run's frame"},
      {"a device as --record", Nothing,
       [](Place&) {
         return std::vector<std::string>{"--record", "/dev/null"};
       },
       2, "/dev/null is a device"},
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
       [](Place& p) {
         return std::vector<std::string>{"--record", p.Path("sock")};
       },
       2, "is a socket"},
      {"a link that leads nowhere as --record",
       [](Place& p) { fs::create_symlink("nowhere", p / "dangling.gif"); },
       [](Place& p) {
         return std::vector<std::string>{"--record", p.Path("dangling.gif")};
       },
       2, "is a symbolic link to no file"},
      {"a link to a recording: the recording is replaced, the link stays",
       [](Place& p) {
         p.folder.Write("real.gif", "earlier");
         fs::create_symlink("real.gif", p / "link.gif");
         fs::create_hard_link(p / "real.gif", p / "other-name");
       },
       [&](Place& p) {
         return std::vector<std::string>{"--keys", breakAt3, "--record", p.Path("link.gif")};
       },
       0, nullptr,
       [](Place& p) {
         EXPECT_TRUE(fs::is_symlink(p / "link.gif"));
         EXPECT_TRUE(testing::ReadGif(p / "real.gif"));
         EXPECT_EQ(Slurp(p / "other-name"), "earlier");  // a hard link is never written through
       }},
      {"--record beside drive C is fine", Nothing,
       [&](Place& p) {
         return std::vector<std::string>{"--keys", breakAt3, "--record", p.Path("c.gif")};
       },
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
    o = RunProgram({"--drive-c", place.drive.string(), "--record", place.Path("x.gif")},
                   logs.path());
  }
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err,
            "tolmerak: cannot write " + place.Path("x.gif") + ": " + std::strerror(EFBIG) + "\n");
  EXPECT_EQ(Slurp(place / "x.gif"), "earlier");
  EXPECT_EQ(std::distance(fs::directory_iterator(place.folder.path()), {}), 2);  // c and x.gif
}

// Two runs recording one file at once: each ends well, and the file is one of their recordings.
TEST(Outputs, TwoRunsIntoOneFileLeaveAWholeFile) {
  Place place;
  TempFolder logsA, logsB;
  Outcome a, b;
  const std::vector<std::string> args = {"--drive-c", place.drive.string(),
                                         "--keys",    "8:ctrl-break",
                                         "--record",  place.Path("both.gif")};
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
  const Outcome o = RunProgram(
      {"--drive-c", place.drive.string(), "--record", place.Path("mounted/AUTOEXEC.BAT")},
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

namespace tolmerak {
namespace {

// The program started with `args` as they are (no --headless added), `display` as DISPLAY, and
// standard output on `out`; SIGTERM sent after `signalAfter` unless it has ended by then. The
// exit status (128 + the signal if one ended it) and the seconds from the signal to the end, or
// from the start where no signal was sent.
struct Ended {
  int status = -1;
  double seconds = 0;
  std::string err;
};

Ended RunUntil(const std::vector<std::string>& args, const std::string& display, int out,
               std::optional<std::chrono::milliseconds> signalAfter, const fs::path& logs) {
  std::vector<std::string> argv = {TOLMERAK_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=") &&
        !entry.starts_with("SDL_VIDEODRIVER="))
      env.push_back(entry);
  }
  env.push_back("DISPLAY=" + display);
  std::vector<char*> cenv;
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  const std::string err = (logs / "stderr").string();
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const auto start = Clock::now();
  const int rc = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  Ended ended;
  if (rc != 0) {
    ADD_FAILURE() << "could not start the program";
    return ended;
  }
  int wstatus = 0;
  auto from = start;
  bool reaped = false;
  if (signalAfter) {
    while (!(reaped = ::waitpid(pid, &wstatus, WNOHANG) == pid) &&
           Clock::now() - start < *signalAfter)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!reaped) {
      from = Clock::now();
      ::kill(pid, SIGTERM);
    }
  }
  // Nothing may take longer than this; a program still there is stopped for good.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!reaped && !(reaped = ::waitpid(pid, &wstatus, WNOHANG) == pid)) {
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &wstatus, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ended.seconds = std::chrono::duration<double>(Clock::now() - from).count();
  ended.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  ended.err = Slurp(err);
  return ended;
}

// An X server that takes connections and never answers, on an abstract socket (as Xlib tries
// first) of a display number nobody uses.
struct SilentXServer {
  int fd = -1;
  std::string display;

  SilentXServer() {
    for (int number = 97; number < 200 && display.empty(); ++number) {
      fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
      std::memcpy(address.sun_path + 1, path.data(), path.size());
      const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
      if (!fs::exists(path) && ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
          ::listen(fd, 8) == 0) {
        display = ":" + std::to_string(number);
      } else {
        ::close(fd);
        fd = -1;
      }
    }
  }
  ~SilentXServer() {
    if (fd >= 0) ::close(fd);
  }
};

// Start-up can't hang: an X server that never answers is no display within its time-out, and
// SIGTERM ends the wait for it at once.
TEST(StartUp, AnXServerThatNeverAnswersIsNoDisplay) {
  const SilentXServer server;
  ASSERT_FALSE(server.display.empty());
  TempFolder logs;
  const int out = ::open((logs / "stdout").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const Ended waited = RunUntil({}, server.display, out, std::nullopt, logs.path());
  EXPECT_EQ(waited.status, 2);
  EXPECT_LT(waited.seconds, 6.0);
  EXPECT_EQ(waited.err, "tolmerak: no display: the X display " + server.display +
                            " does not answer; run with --headless --record FILE.gif or "
                            "--headless --frames DIR\n");
  const Ended signalled =
      RunUntil({}, server.display, out, std::chrono::milliseconds(500), logs.path());
  EXPECT_EQ(signalled.status, 128 + SIGTERM);
  EXPECT_LT(signalled.seconds, 2.0);
  ::close(out);
}

// Standard output a pipe that is full and never read: the break's text can't be written, and
// SIGTERM still ends the run at once, cleanly.
TEST(StartUp, AReaderThatNeverReadsDoesNotHoldTheRun) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  const std::string filler(4096, 'x');
  while (::write(ends[1], filler.data(), filler.size()) > 0) {
  }
  ::fcntl(ends[1], F_SETFL, 0);  // the program's writes block
  Place place;
  TempFolder logs;
  const Ended ended =
      RunUntil({"--headless", "--start-time", "12:00:00", "--drive-c", place.drive.string(),
                "--keys", "1:ctrl-break", "--record", place.Path("held.gif")},
               "", ends[1], std::chrono::milliseconds(1500), logs.path());
  ::close(ends[0]);
  ::close(ends[1]);
  EXPECT_EQ(ended.status, 0);
  EXPECT_LT(ended.seconds, 2.0);
  EXPECT_TRUE(testing::ReadGif(place / "held.gif"));
}

}  // namespace
}  // namespace tolmerak

namespace tolmerak {
namespace {

// Started in the background of a terminal, the program can't read a key there: after a break it
// doesn't ask for one, and ends.
TEST(StartUp, InTheBackgroundOfATerminalABreakDoesNotAskForAKey) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string slave = ::ptsname(master);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A session of its own with the terminal, and the program in a group that is not in front.
    ::setsid();
    const int tty = ::open(slave.c_str(), O_RDWR);
    if (tty < 0) ::_exit(120);
    ::dup2(tty, 0);
    ::dup2(tty, 1);
    ::dup2(tty, 2);
    // The session's leader stays in front and waits; the program runs in a group of its own.
    const pid_t program = ::fork();
    if (program < 0) ::_exit(122);
    if (program > 0) {
      int programStatus = 0;
      ::waitpid(program, &programStatus, 0);
      ::_exit(WIFEXITED(programStatus) ? WEXITSTATUS(programStatus) : 123);
    }
    ::setpgid(0, 0);
    ::execl(TOLMERAK_BINARY, TOLMERAK_BINARY, "--headless", "--start-time", "12:00:00", "--keys",
            "1:ctrl-break", static_cast<char*>(nullptr));
    ::_exit(121);
  }
  std::string seen;
  int status = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (::waitpid(pid, &status, WNOHANG) == 0 && Clock::now() < deadline) {
    char buffer[256];
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 10) > 0) {
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got > 0) seen.append(buffer, static_cast<size_t>(got));
    }
  }
  if (Clock::now() >= deadline) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  ::close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(seen.find("*Break*"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("Hit any key"), std::string::npos) << seen;
}

}  // namespace
}  // namespace tolmerak

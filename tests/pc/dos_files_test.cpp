#include "pc/dos/dos_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "pc/stops.h"
#include "stop_of.h"
#include "temp_folder.h"
#include "test_host.h"

namespace tolmerak {
using testing::StopOf;
using testing::StopSeen;
namespace {

namespace fs = std::filesystem;

// The descriptors this process holds open.
size_t OpenDescriptors() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

// A drive C of its own for each test.
class DosFilesTest : public ::testing::Test {
 protected:
  void Write(const fs::path& relative, std::string_view bytes) { folder_.Write(relative, bytes); }

  std::vector<std::string> ReadAll(std::string_view dosPath) {
    TextFile file = DosFiles(drive_).OpenForInput(dosPath);
    std::vector<std::string> lines;
    while (!file.AtEnd()) lines.push_back(file.ReadLine());
    return lines;
  }

  std::string OpenError(std::string_view dosPath) {
    const StopSeen stop = StopOf([&] { DosFiles(drive_).OpenForInput(dosPath); });
    if (stop.message == "no stop") return "opened";
    EXPECT_NE(stop.hostDetail.find(drive_.string()), std::string::npos) << stop.hostDetail;
    return stop.message;
  }

  testing::TempFolder folder_;
  const fs::path& drive_ = folder_.path();
};

TEST_F(DosFilesTest, LineRules) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string_view bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\rtwo\r", {"one", "two"}},               // CR alone ends a line
      {"a\nb\r\n", {"a\nb"}},                       // a lone LF stays in the line
      {"a\n\rb\rc", {"a\n\rb", "c"}},               // and so does a CR right after it
      {"a\r\n\nb\r", {"a", "\nb"}},                 // LF after CR LF starts the next line
      {std::string_view("n\0u\0l\r", 6), {"nul"}},  // NUL bytes are dropped
      {"last line", {"last line"}},                 // no CR at the end
      {"x\r\ny\x1Azzz\r\n", {"x", "y"}},            // Ctrl-Z ends the file
      {"\x1A"
       "after",
       {}},
      {"", {}},
      {"\r\n\r\nz", {"", "", "z"}},                      // empty lines are lines
      {"unix\nstyle\nfile\n", {"unix\nstyle\nfile\n"}},  // one long line, as DOS reads it
      {"\xE6\x9B\x86\r\n", {"\xE6\x9B\x86"}},            // bytes as they are
  };
  for (const Case& c : cases) {
    Write("T.TXT", c.bytes);
    EXPECT_EQ(ReadAll("c:\\t.txt"), c.lines) << ::testing::PrintToString(std::string(c.bytes));
  }
}

TEST_F(DosFilesTest, ALastLineWithoutCrIsReadWholeThenTheEndIsReached) {
  Write("A.TXT", "first\r\nsecond");
  const size_t before = OpenDescriptors();
  TextFile file = DosFiles(drive_).OpenForInput("c:\\a.txt");
  EXPECT_EQ(OpenDescriptors(), before + 1);
  EXPECT_EQ(file.ReadLine(), "first");
  EXPECT_FALSE(file.AtEnd());
  EXPECT_EQ(file.ReadLine(), "second");
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(StopOf([&] { file.ReadLine(); }).message, "Input past end of file");
  file.Close();
  EXPECT_EQ(OpenDescriptors(), before);
  file.Close();  // closing a closed file does nothing
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_TRUE(file.AtEnd());
}

// A line longer than a string can hold keeps its first kLineKeep characters; the rest of it is
// read and dropped, and the next line follows as usual.
TEST_F(DosFilesTest, AnOverlongLineKeepsItsStartAndTheNextLineFollows) {
  constexpr size_t keep = TextFile::kLineKeep;
  struct Case {
    std::string first;
    size_t kept;
  };
  std::string withNuls(keep, 'a');
  for (size_t i = 0; i < keep; i += 2) withNuls[i] = '\0';
  withNuls += "bb";
  const Case cases[] = {
      {std::string(32767, 'a'), 32767},   {std::string(keep, 'a'), keep},
      {std::string(keep + 1, 'a'), keep}, {std::string(3'000'000, 'a'), keep},
      {withNuls, keep / 2 + 2},  // NUL bytes take no room
  };
  for (const Case& c : cases) {
    Write("LONG.TXT", c.first + "\r\nnext\r\n");
    const auto lines = ReadAll("c:\\long.txt");
    ASSERT_EQ(lines.size(), 2u) << c.first.size();
    EXPECT_EQ(lines[0].size(), c.kept) << c.first.size();
    EXPECT_EQ(lines[0].find('\0'), std::string::npos);
    EXPECT_EQ(lines[1], "next");
  }
}

TEST_F(DosFilesTest, NamesAreFoundInAnyCase) {
  Write("AUTOEXEC.BAT", "upper\r\n");
  Write("Config.Sys", "mixed\r\n");
  Write("dos/Mouse.Ini", "deep\r\n");
  EXPECT_EQ(ReadAll("c:\\autoexec.bat"), std::vector<std::string>{"upper"});
  EXPECT_EQ(ReadAll("C:\\CONFIG.SYS"), std::vector<std::string>{"mixed"});
  EXPECT_EQ(ReadAll("c:\\DOS\\MOUSE.INI"), std::vector<std::string>{"deep"});
  EXPECT_EQ(ReadAll("\\dos\\mouse.ini"), std::vector<std::string>{"deep"});
  EXPECT_EQ(ReadAll("dos/mouse.ini"), std::vector<std::string>{"deep"});
}

// Several spellings of one name: the exact one, else the others in byte order, whatever order the
// folder was written in; a regular file before a folder (and a folder before a file on the way).
TEST_F(DosFilesTest, OneSpellingOfManyIsChosenTheSameWayEveryTime) {
  struct Case {
    std::vector<std::string> files;  // in the order they are made
    std::vector<std::string> folders;
    const char* dosPath;
    const char* line;  // the chosen file's only line is its own name
  };
  const Case cases[] = {
      {{"aUTOEXEC.BAT", "Autoexec.Bat", "AUTOEXEC.BAT"}, {}, "c:\\autoexec.bat", "AUTOEXEC.BAT"},
      {{"AUTOEXEC.BAT", "Autoexec.Bat", "aUTOEXEC.BAT"}, {}, "c:\\autoexec.bat", "AUTOEXEC.BAT"},
      {{"Autoexec.Bat", "AUTOEXEC.BAT", "autoexec.bat"}, {}, "c:\\autoexec.bat", "autoexec.bat"},
      {{"aUTOEXEC.BAT", "Autoexec.Bat"}, {}, "c:\\AUTOEXEC.BAT", "Autoexec.Bat"},
      {{"CONFIG.SYS"}, {"config.sys"}, "c:\\config.sys", "CONFIG.SYS"},
      {{"Config.Sys"}, {"CONFIG.SYS", "config.sys"}, "c:\\CONFIG.SYS", "Config.Sys"},
      {{"DOS", "dos/X.TXT"}, {"dos"}, "c:\\DOS\\x.txt", "dos/X.TXT"},
  };
  for (const Case& c : cases) {
    testing::TempFolder drive;
    for (const std::string& folder : c.folders) fs::create_directories(drive / folder);
    for (const std::string& file : c.files) drive.Write(file, file + "\r\n");
    TextFile file = DosFiles(drive.path()).OpenForInput(c.dosPath);
    EXPECT_EQ(file.ReadLine(), c.line) << c.dosPath << " " << c.files.front();
  }
}

TEST_F(DosFilesTest, OpenErrors) {
  Write("AUTOEXEC.BAT", "x");
  fs::create_directories(drive_ / "FOLDER.BAT");
  const fs::path outside = drive_.parent_path() / (drive_.filename().string() + "-outside.txt");
  std::ofstream(outside) << "secret";
  struct Case {
    std::string_view path, message;
  };
  for (const Case& c :
       {Case{"c:\\config.sys", "File not found"}, Case{"c:\\nodir\\config.sys", "Path not found"},
        Case{"c:\\autoexec.bat\\x", "Path not found"},
        Case{"c:\\folder.bat", "Path/File access error"},
        Case{"d:\\autoexec.bat", "Path not found"}, Case{"c:\\..\\x.txt", "Path not found"},
        Case{"c:\\folder.bat\\..\\..\\x", "Path not found"}, Case{"c:\\", "Path not found"}}) {
    EXPECT_EQ(OpenError(c.path), c.message) << c.path;
  }
  // A host path never reaches outside the drive: an absolute one is taken inside it.
  const std::string absolute = outside.string();
  EXPECT_EQ(OpenError(absolute), "Path not found");
  fs::remove(outside);
}

// Runs `f` on a thread of its own that the permission bits bind even when the tests run as root:
// it gives up the capabilities that override them (they belong to each thread). False if the
// thread could not give them up.
template <class F>
bool WithPermissionsBinding(F f) {
  bool ran = false;
  std::thread([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
      data[cap / 32].effective &= ~(1u << (cap % 32));
    }
    if (::syscall(SYS_capset, &header, data) != 0) return;
    f();
    ran = true;
  }).join();
  return ran;
}

TEST_F(DosFilesTest, WhatMayNotBeReadIsAnAccessError) {
  Write("LOCKED.TXT", "x");
  Write("shut/AUTOEXEC.BAT", "x");
  Write("unlisted/autoexec.bat", "x");
  fs::permissions(drive_ / "LOCKED.TXT", fs::perms::none);
  fs::permissions(drive_ / "shut", fs::perms::none);
  fs::permissions(drive_ / "unlisted", fs::perms::owner_exec);  // names can be used, not listed
  std::vector<std::string> seen;
  const bool ran = WithPermissionsBinding([&] {
    for (const auto* path : {"c:\\locked.txt", "c:\\shut\\autoexec.bat",
                             "c:\\unlisted\\AUTOEXEC.BAT", "c:\\unlisted\\autoexec.bat"}) {
      seen.push_back(OpenError(path));
    }
    // The unreadable folder as the drive itself.
    const DosFiles shut(drive_ / "shut");
    try {
      shut.OpenForInput("c:\\autoexec.bat");
      seen.push_back("opened");
    } catch (const ErrorStop& stop) {
      seen.push_back(stop.message);
    }
  });
  fs::permissions(drive_ / "shut", fs::perms::owner_all);
  fs::permissions(drive_ / "unlisted", fs::perms::owner_all);
  if (!ran) GTEST_SKIP() << "this thread cannot give up overriding permissions";
  EXPECT_EQ(seen, (std::vector<std::string>{"Path/File access error", "Path/File access error",
                                            "Path/File access error", "opened",
                                            "Path/File access error"}));
}

// What is not a regular file, and what lies outside the folder, is never opened; what lies
// inside it by a link is.
TEST_F(DosFilesTest, HostileEntries) {
  const fs::path outside = drive_.parent_path() / (drive_.filename().string() + "-outside");
  fs::create_directories(outside);
  Write("REAL.TXT", "inside\r\n");
  Write("dos/DEEP.TXT", "deep\r\n");
  std::ofstream(outside / "secret.txt") << "secret\r\n";
  ASSERT_EQ(::mkfifo((drive_ / "PIPE").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((outside / "pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", drive_ / "ZERO.BAT");
  fs::create_symlink("PIPE", drive_ / "PIPELINK.BAT");
  fs::create_symlink(outside / "pipe", drive_ / "FARPIPE.BAT");
  fs::create_symlink("/etc/passwd", drive_ / "PASSWD.BAT");
  fs::create_symlink(outside / "secret.txt", drive_ / "ABSOLUTE.BAT");
  fs::create_symlink("../" + outside.filename().string() + "/secret.txt", drive_ / "REL.BAT");
  fs::create_symlink("dos/../REAL.TXT", drive_ / "INSIDE.BAT");
  fs::create_directory_symlink("dos", drive_ / "LINKDIR");
  fs::create_directory_symlink("..", drive_ / "UP");
  fs::create_symlink("nowhere", drive_ / "DANGLING.BAT");
  {
    // A socket.
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (drive_ / "SOCKET.BAT").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(s);
  }
  // A device, where this process may make one (a copy of /dev/null).
  const bool device = ::mknod((drive_ / "NUL.BAT").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  struct Case {
    std::string_view path, outcome;  // the DOS message, or the first line
  };
  for (const Case& c : {
           Case{"c:\\zero.bat", "Path not found"},
           Case{"c:\\pipe", "Path/File access error"},
           Case{"c:\\pipelink.bat", "Path/File access error"},
           Case{"c:\\farpipe.bat", "Path not found"},
           Case{"c:\\passwd.bat", "Path not found"},
           Case{"c:\\absolute.bat", "Path not found"},
           Case{"c:\\rel.bat", "Path not found"},
           Case{"c:\\up\\passwd", "Path not found"},
           Case{"c:\\socket.bat", "Path/File access error"},
           Case{"c:\\nul.bat", device ? "Path/File access error" : "File not found"},
           Case{"c:\\dangling.bat", "File not found"},
           Case{"c:\\inside.bat", "inside"},
           Case{"c:\\linkdir\\deep.txt", "deep"},
       }) {
    std::string outcome;
    try {
      TextFile file = DosFiles(drive_).OpenForInput(c.path);
      outcome = file.ReadLine();
    } catch (const ErrorStop& stop) {
      outcome = stop.message;
      EXPECT_NE(stop.hostDetail.find(drive_.string()), std::string::npos) << stop.hostDetail;
    }
    EXPECT_EQ(outcome, c.outcome) << c.path;
  }
  fs::remove_all(outside);
}

// A hole in a sparse file reads as the NUL bytes it stands for, without reading them one by one.
TEST_F(DosFilesTest, SparseFilesReadAsTheirBytes) {
  struct Case {
    std::string_view before, after;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", "", {""}},                        // nothing but a hole: one empty line
      {"", "end\r\nnext", {"end", "next"}},  // the hole is dropped from the line
      {"a\r", "\nb\r\n", {"a", "\nb"}},      // a NUL between CR and LF: the LF is not skipped
      {"a\n", "\rb", {"a\n", "b"}},          // a NUL after a lone LF: the CR ends the line
      {"top\r\n", "", {"top", ""}},          // a hole at the end is a last line
      {"x\x1A", "more", {"x"}},              // Ctrl-Z before the hole ends the file
  };
  constexpr off_t kHole = off_t{2} << 30;  // 2 GiB
  for (const Case& c : cases) {
    Write("SPARSE.TXT", c.before);
    {
      const int fd = ::open((drive_ / "SPARSE.TXT").c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(
          ::pwrite(fd, c.after.data(), c.after.size(), static_cast<off_t>(c.before.size()) + kHole),
          static_cast<ssize_t>(c.after.size()));
      if (c.after.empty()) {
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(c.before.size()) + kHole), 0);
      }
      ::close(fd);
    }
    EXPECT_EQ(ReadAll("c:\\sparse.txt"), c.lines)
        << ::testing::PrintToString(std::string(c.before));
  }
}

// A file that cannot be read stops with "Device I/O error", at its first read or any later one,
// at the start of a line or inside it.
TEST_F(DosFilesTest, EveryReadErrorIsADeviceError) {
  Write("SHORT.TXT", "one\r\ntwo\r\n");
  Write("LONG.TXT", std::string(TextFile::kChunk * 2, 'a') + "\r\n");
  struct Case {
    const char* name;
    int failFrom;  // the read that fails first, from 1
    bool askAtEndFirst;
  };
  for (const Case& c : {Case{"SHORT.TXT", 1, true}, Case{"SHORT.TXT", 1, false},
                        Case{"LONG.TXT", 2, false}, Case{"LONG.TXT", 3, false}}) {
    const int fd = ::open((drive_ / c.name).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int reads = 0;
    // From read number failFrom on, the descriptor is one that may only be written.
    TextFile file(UniqueFd(fd), drive_ / c.name, [&, fd] {
      if (++reads == c.failFrom) {
        const int writeOnly = ::open((drive_ / c.name).c_str(), O_WRONLY | O_CLOEXEC);
        ::dup3(writeOnly, fd, O_CLOEXEC);
        ::close(writeOnly);
      }
    });
    try {
      if (c.askAtEndFirst) file.AtEnd();
      while (!file.AtEnd()) file.ReadLine();
      ADD_FAILURE() << c.name << " read to the end";
    } catch (const ErrorStop& stop) {
      EXPECT_EQ(stop.message, "Device I/O error") << c.name << " " << c.failFrom;
      EXPECT_NE(stop.hostDetail.find(c.name), std::string::npos) << stop.hostDetail;
    }
  }
}

// The PC looks at the host's events while a file is read: a SIGTERM or SIGINT that comes during
// a long line ends the run or breaks it before the line is read through.
TEST(DosFilesOnThePc, ALongReadAnswersTheEndAndTheBreak) {
  testing::TempFolder drive;
  drive.Write("BIG.TXT", std::string(TextFile::kChunk * 64, 'a'));
  for (int signal : {SIGTERM, SIGINT}) {
    testing::TestMachine m({}, std::chrono::hours(12), drive.path());
    TextFile file = m.pc.files.OpenForInput("c:\\big.txt");
    EXPECT_FALSE(file.AtEnd());
    raise(signal);
    if (signal == SIGTERM) {
      EXPECT_THROW(file.ReadLine(), EndOfProgram);
    } else {
      EXPECT_THROW(file.ReadLine(), Break);
    }
  }
}

}  // namespace
}  // namespace tolmerak

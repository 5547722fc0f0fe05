#include "platform/dos/dos_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/stops.h"
#include "stop_of.h"
#include "temp_folder.h"

namespace tolmerak {
using testing::StopOf;
using testing::StopSeen;
namespace {

namespace fs = std::filesystem;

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
  TextFile file = DosFiles(drive_).OpenForInput("c:\\a.txt");
  EXPECT_EQ(file.ReadLine(), "first");
  EXPECT_FALSE(file.AtEnd());
  EXPECT_EQ(file.ReadLine(), "second");
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(StopOf([&] { file.ReadLine(); }).message, "Input past end of file");
  file.Close();
  file.Close();  // closing a closed file does nothing
  EXPECT_FALSE(file.IsOpen());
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

TEST_F(DosFilesTest, AFileThatMayNotBeReadIsAnAccessError) {
  if (geteuid() == 0) GTEST_SKIP() << "root may read any file";
  Write("LOCKED.TXT", "x");
  fs::permissions(drive_ / "LOCKED.TXT", fs::perms::none);
  EXPECT_EQ(OpenError("c:\\locked.txt"), "Path/File access error");
}

}  // namespace
}  // namespace tolmerak

// The program's exit status and messages for drives C good and bad.

#include <gtest/gtest.h>

#include "run_process.h"
#include "temp_folder.h"

namespace tolmerak {
namespace {

using testing::Outcome;
using testing::RunProgram;
using testing::StopText;
using testing::TempFolder;

// The folders are built first because the table's expected messages contain their paths. Each case
// is then one run whose exit status, standard output and standard error must match in full, so an
// extra line fails as surely as a missing one.
TEST(ProgramRun, DriveCAndItsErrors) {
  TempFolder logs;
  TempFolder mixedCase;
  mixedCase.Write("AutoExec.Bat", "@ECHO OFF\r\n");
  mixedCase.Write("cOnFiG.sYs", "FILES=30\r\n");
  TempFolder noConfig;
  // AUTOEXEC.BAT is present here so that the failure can only come from the second file.
  noConfig.Write("AUTOEXEC.BAT", "@ECHO OFF\r\n");
  TempFolder empty;
  TempFolder folder;
  // The name exists but is a directory, which must give "Path/File access error" and not the "File
  // not found" of an absent file.
  std::filesystem::create_directories(folder.path() / "AUTOEXEC.BAT");
  TempFolder overlong;
  overlong.Write("autoexec.bat", "short\r\n" + std::string(5462, 'B') + "\r\n");
  // Written on Unix: LF line ends, UTF-8 letters (the second file's are DOS text).
  TempFolder unixText;
  // \xC3\xB8 is ø in UTF-8. The hex escape ends there because r is no hex digit; a letter from a
  // to f would be taken into it.
  unixText.Write("autoexec.bat", "@ECHO OFF\nREM S\xC3\xB8ren\n");
  // The line ends are CR LF here, so the expected note names UTF-8 alone, while the one for
  // autoexec.bat names both causes.
  unixText.Write("CONFIG.SYS", "REM S\xC3\xB8ren\r\n");
  TempFolder dosText;
  // \x9B is the same ø as a single CP865 byte, which is not valid UTF-8 by itself.
  dosText.Write("AUTOEXEC.BAT", "@ECHO OFF\r\nREM S\x9Bren\r\n");
  dosText.Write("CONFIG.SYS", "FILES=30\r\n");
  const auto unixNote = [](const std::filesystem::path& file, const char* what) {
    return "tolmerak: drive C: " + file.string() + " is Unix text (" + what +
           ") and is listed as DOS reads it; unix2dos and iconv -t CP865 make it DOS text\n";
  };
  const std::string file = (mixedCase.path() / "AutoExec.Bat").string();
  // This path is never created; its parent exists, so only the last part is missing.
  const std::string missing = (empty.path() / "nothing-here").string();

  // In this table 1 is a drive that fails once the program reads it, with the stop text on
  // standard output, and 2 is a bad --drive-c, which leaves standard output empty.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  // A message about an absent file spells the name in lower case, but one about an entry that
  // exists keeps the spelling on the disk, as with the folder AUTOEXEC.BAT.
  const Case cases[] = {
      {"the sample drive", {}, 0, "", ""},
      {"a name in mixed case", {"--drive-c", mixedCase.path().string()}, 0, "", ""},
      {"Unix text files: listed as they are, one line each on standard error",
       {"--drive-c", unixText.path().string()},
       0,
       "",
       unixNote(unixText / "autoexec.bat", "Unix line ends and UTF-8") +
           unixNote(unixText / "CONFIG.SYS", "UTF-8")},
      {"DOS text with a Danish letter: no note", {"--drive-c", dosText.path().string()}, 0, "", ""},
      {"no AUTOEXEC.BAT",
       {"--drive-c", empty.path().string()},
       1,
       StopText("File not found", "1F3A:0A1C"),
       "tolmerak: drive C: could not open " + (empty.path() / "autoexec.bat").string() + "\n"},
      {"no CONFIG.SYS",
       {"--drive-c", noConfig.path().string()},
       1,
       StopText("File not found", "1F3A:0A1C"),
       "tolmerak: drive C: could not open " + (noConfig.path() / "config.sys").string() + "\n"},
      {"a folder named AUTOEXEC.BAT",
       {"--drive-c", folder.path().string()},
       1,
       StopText("Path/File access error", "1F3A:0A1C"),
       "tolmerak: drive C: could not open " + (folder.path() / "AUTOEXEC.BAT").string() + "\n"},
      {"a line too long to centre",
       {"--drive-c", overlong.path().string()},
       1,
       StopText("Overflow", "1F3A:0042"),
       ""},
      {"--drive-c missing",
       {"--drive-c", missing},
       2,
       "",
       "tolmerak: error: --drive-c: " + missing + ": no such folder\n"},
      {"--drive-c a file",
       {"--drive-c", file},
       2,
       "",
       "tolmerak: error: --drive-c: " + file + " is not a folder\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunProgram(c.args, logs.path());
    EXPECT_EQ(o.status, c.status) << c.what;
    EXPECT_EQ(o.out, c.out) << c.what;
    EXPECT_EQ(o.err, c.err) << c.what;
  }
}

// Without --drive-c the program finds the sample drive from where it is itself: share/ beside it
// in its build folder, ../share/ once installed; a copy with neither says where it looked.
TEST(ProgramRun, SampleDriveBesideTheProgram) {
  TempFolder logs, built, installed, alone;
  const std::string drive = "share/tolmerak/drive_c/";
  // Neither drive gets a CONFIG.SYS. The run therefore stops with an error that holds the full
  // path it tried, and that path shows which share/ was found.
  built.Write(drive + "AUTOEXEC.BAT", "@ECHO OFF\r\n");
  installed.Write(drive + "autoexec.bat", "@ECHO OFF\r\n");
  struct Case {
    // A reference, so the folders must outlive the table.
    const TempFolder& root;
    std::string binary;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {built, "tolmerak", 1,
       "tolmerak: drive C: could not open " + (built.path() / drive / "config.sys").string() +
           "\n"},
      {installed, "bin/tolmerak", 1,
       "tolmerak: drive C: could not open " +
           (installed.path() / "share/tolmerak/drive_c/config.sys").string() + "\n"},
      {alone, "bin/tolmerak", 2,
       "tolmerak: error: the sample drive C: " +
           (alone.path() / "share/tolmerak/drive_c").string() + ": no such folder\n"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path binary = c.root.path() / c.binary;
    std::filesystem::create_directories(binary.parent_path());
    // A real copy in each root, since the program's own location is what decides the result.
    // copy_file throws if the target exists, so no two cases may share both root and binary.
    std::filesystem::copy_file(TOLMERAK_BINARY, binary);
    const Outcome o = RunProgram({}, logs.path(), std::nullopt, binary.string());
    EXPECT_EQ(o.status, c.status) << binary;
    EXPECT_EQ(o.err, c.err) << binary;
  }
}

}  // namespace
}  // namespace tolmerak

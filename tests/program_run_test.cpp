// The built program run as a process: exit status, standard output and standard error.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

#include "temp_drive.h"

// POSIX leaves this declaration to the program; it is passed on so that the child gets the test's
// own environment.
extern char** environ;

namespace tolmerak {
namespace {

using testing::TempDrive;

struct Outcome {
  // Stays -1 when the program could not be started, a value no case expects.
  int status = -1;
  std::string out, err;
};

std::string Slurp(const std::filesystem::path& file) {
  // Binary mode keeps each CR LF as it was written. A file that cannot be opened reads as an empty
  // string.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program headless at noon with `args`, from `cwd`, standard input closed.
Outcome RunProgram(const std::vector<std::string>& args, const std::filesystem::path& outDir) {
  std::vector<std::string> argv = {TOLMERAK_BINARY, "--headless", "--start-time", "12:00:00"};
  argv.insert(argv.end(), args.begin(), args.end());
  // These pointers lead into the strings of argv, so argv must not change until the spawn is done.
  // The null pointer marks the end of the list.
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  const std::string out = (outDir / "stdout").string(), err = (outDir / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The cases share one folder for these files, and O_TRUNC clears what the run before left in
  // them.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  Outcome o;
  const int rc = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number directly, so zero means the child was started.
  if (rc != 0) {
    ADD_FAILURE() << "could not start " << cargv[0];
    return o;
  }
  int wstatus = 0;
  // The output files are read after the child has ended, when nothing more can be added to them.
  waitpid(pid, &wstatus, 0);
  // Death by a signal is reported as a shell does it: signal 9 gives 137, which cannot be mistaken
  // for the 0, 1 or 2 of the cases.
  o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  o.out = Slurp(out);
  o.err = Slurp(err);
  return o;
}

std::string StopText(const std::string& message, const char* address) {
  return "\r\n" + message + " in line No line number in module TOLMERAK at address " + address +
         "\r\n";
}

TEST(ProgramRun, DriveCAndItsErrors) {
  // Kept apart from the drives, so the captured output never appears among the files under test.
  TempDrive logs;
  TempDrive mixedCase;
  mixedCase.Write("AutoExec.Bat", "@ECHO OFF\r\n");
  mixedCase.Write("cOnFiG.sYs", "FILES=30\r\n");
  TempDrive noConfig;
  noConfig.Write("AUTOEXEC.BAT", "@ECHO OFF\r\n");
  TempDrive empty;
  TempDrive folder;
  std::filesystem::create_directories(folder.path() / "AUTOEXEC.BAT");
  TempDrive overlong;
  // 5462 characters of 6 pixels make 32772, just over the 16-bit limit of 32767; the short line
  // before it can still be shown.
  overlong.Write("autoexec.bat", "short\r\n" + std::string(5462, 'B') + "\r\n");
  const std::string file = (mixedCase.path() / "AutoExec.Bat").string();
  const std::string missing = (empty.path() / "nothing-here").string();

  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  // Status 1 is a stop while the demo runs, with its text on standard output; status 2 is a bad
  // command line, which prints nothing there. A missing file is named in lower case, as the
  // program asks for it, but a folder that was found is named as it is spelled on the host.
  const Case cases[] = {
      {"the sample drive", {}, 0, "", ""},
      {"a name in mixed case", {"--drive-c", mixedCase.path().string()}, 0, "", ""},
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

}  // namespace
}  // namespace tolmerak

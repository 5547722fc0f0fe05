#pragma once
// The built program run as a process: exit status, standard output and standard error.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tolmerak::testing {

struct Outcome {
  int status = -1;
  std::string out, err;
};

inline std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the program writes for an error stop, written out in full as the console shows it.
inline std::string StopText(const std::string& message, const char* address = "1F3A:0A1C") {
  return "\r\n" + message + " in line No line number in module TOLMERAK at address " + address +
         "\r\n";
}

// A signal sent to the program once a condition holds (checked every millisecond), or after
// ten seconds at the latest.
struct SignalWhen {
  int signal = 0;
  std::function<bool()> ready;
};

// Where standard output goes: a file in the output folder, a pipe nobody reads any more (as in
// `tolmerak ... | true`), or nowhere: standard output closed (`>&-`), or standard error (`2>&-`).
enum class StandardOutput { kFile, kClosedPipe, kClosed, kErrorClosed };

// Runs the program (the built one, or a copy at `binary`) headless at noon with `args`, standard
// input closed, its output kept in `outDir`; started through the command `through` if one is
// given (`setpriv ...`, found on PATH).
inline Outcome RunProgram(const std::vector<std::string>& args, const std::filesystem::path& outDir,
                          std::optional<SignalWhen> send = std::nullopt,
                          const std::string& binary = TOLMERAK_BINARY,
                          StandardOutput stdoutTo = StandardOutput::kFile,
                          const std::vector<std::string>& through = {}) {
  std::vector<std::string> argv = through;
  for (const char* arg : {binary.c_str(), "--headless", "--start-time", "12:00:00"})
    argv.emplace_back(arg);
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  const std::string out = (outDir / "stdout").string(), err = (outDir / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  int pipeEnds[2] = {-1, -1};
  if (stdoutTo == StandardOutput::kClosedPipe) {
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe";
    ::close(pipeEnds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  } else if (stdoutTo == StandardOutput::kClosed) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  if (stdoutTo == StandardOutput::kErrorClosed) {
    posix_spawn_file_actions_addclose(&actions, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  pid_t pid = 0;
  Outcome o;
  const int rc = posix_spawnp(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
  if (rc != 0) {
    ADD_FAILURE() << "could not start " << cargv[0];
    return o;
  }
  int wstatus = 0;
  bool reaped = false;
  if (send) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(reaped = waitpid(pid, &wstatus, WNOHANG) == pid)) {
      if (send->ready() || std::chrono::steady_clock::now() > deadline) {
        kill(pid, send->signal);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  if (!reaped) waitpid(pid, &wstatus, 0);
  o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  if (stdoutTo == StandardOutput::kFile || stdoutTo == StandardOutput::kErrorClosed)
    o.out = Slurp(out);
  if (stdoutTo != StandardOutput::kErrorClosed) o.err = Slurp(err);
  return o;
}

}  // namespace tolmerak::testing

#pragma once
// Videos read back with ffmpeg and ffprobe: a command's output, the streams' fields, frames
// decoded to RGB one by one.

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tolmerak::testing {

// A file name quoted for the shell.
inline std::string Quoted(const std::filesystem::path& file) {
  std::string quoted = "'";
  for (char ch : file.string()) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

struct ToolRun {
  int status = -1;
  std::string out;  // standard output, with standard error after it when asked for
};

// Runs a shell command and returns its exit status and output.
inline ToolRun RunTool(const std::string& command) {
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return run;
  }
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The key=value fields ffprobe reports for the first video stream and then the format (where
// the stream has no value, N/A, the format's).
inline std::map<std::string, std::string> Probe(const std::filesystem::path& video) {
  const ToolRun run = RunTool("ffprobe -v error -select_streams v:0 -show_streams -show_format " +
                              Quoted(video) + " 2>&1");
  EXPECT_EQ(run.status, 0) << run.out;
  std::map<std::string, std::string> fields;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos && line.substr(equals + 1) != "N/A" &&
        !fields.contains(line.substr(0, equals)))
      fields[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return fields;
}

// What a full decode says: its exit status and every message at the error level.
inline ToolRun DecodeErrors(const std::filesystem::path& video) {
  return RunTool("ffmpeg -nostdin -v error -i " + Quoted(video) + " -f null - 2>&1");
}

// The frames a full decode gives.
inline int64_t DecodedFrames(const std::filesystem::path& video) {
  const ToolRun run = RunTool(
      "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
      "stream=nb_read_frames -of csv=p=0 " +
      Quoted(video));
  EXPECT_EQ(run.status, 0) << run.out;
  return run.out.empty() ? -1 : std::stoll(run.out);
}

// A video decoded frame by frame to 24-bit RGB of `width` × `height`.
class RgbFrames {
 public:
  RgbFrames(const std::filesystem::path& video, int width, int height)
      : width_(width), height_(height) {
    pipe_ = ::popen(
        ("ffmpeg -nostdin -v error -i " + Quoted(video) + " -f rawvideo -pix_fmt rgb24 -").c_str(),
        "r");
    if (!pipe_) ADD_FAILURE() << "cannot run ffmpeg";
  }
  ~RgbFrames() {
    if (pipe_) Close();
  }
  RgbFrames(const RgbFrames&) = delete;
  RgbFrames& operator=(const RgbFrames&) = delete;

  // The next frame, 3 bytes a pixel (R, G, B), or nothing at the end.
  std::optional<std::vector<uint8_t>> Next() {
    if (!pipe_) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(width_) * height_ * 3);
    if (std::fread(bytes.data(), 1, bytes.size(), pipe_) != bytes.size()) return std::nullopt;
    return bytes;
  }
  // Ends the decode; its exit status.
  int Close() {
    const int status = ::pclose(pipe_);
    pipe_ = nullptr;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  int width_, height_;
  FILE* pipe_ = nullptr;
};

}  // namespace tolmerak::testing

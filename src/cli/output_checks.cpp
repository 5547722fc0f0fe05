#include "cli/output_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <set>
#include <system_error>
#include <utility>

#include "capture/capture.h"

namespace tolmerak {

namespace fs = std::filesystem;

namespace {

using Identity = std::pair<dev_t, ino_t>;

// Entries of drive C looked at for their identity; a drive larger than that is protected in the
// folders nearest its root, where the files the demo lists are.
constexpr size_t kMostDriveEntries = 100'000;

Identity IdentityOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

// Every file and folder of drive C, from its root outwards, links not followed (a link that
// stays inside leads to an entry that is here anyway; one that leads out is never read).
std::set<Identity> DriveIdentities(const fs::path& driveC) {
  std::set<Identity> found;
  struct stat st {};
  if (::stat(driveC.c_str(), &st) != 0) return found;
  found.insert(IdentityOf(st));
  std::deque<fs::path> folders = {driveC};
  while (!folders.empty() && found.size() < kMostDriveEntries) {
    const fs::path folder = std::move(folders.front());
    folders.pop_front();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (::lstat(it->path().c_str(), &st) != 0) continue;
      found.insert(IdentityOf(st));
      if (S_ISDIR(st.st_mode)) folders.push_back(it->path());
      if (found.size() >= kMostDriveEntries) break;
    }
  }
  return found;
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

// The path with a symbolic link at its end replaced by where it leads, if it leads anywhere.
fs::path Followed(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  std::error_code ec;
  const fs::path target = fs::canonical(path, ec);
  return ec ? path : target;
}

// "standard output" or "standard error" if the file is where one goes, else null.
const char* StandardStream(const struct stat& file) {
  struct stat st {};
  if (::fstat(STDOUT_FILENO, &st) == 0 && IdentityOf(st) == IdentityOf(file))
    return "standard output";
  if (::fstat(STDERR_FILENO, &st) == 0 && IdentityOf(st) == IdentityOf(file))
    return "standard error";
  return nullptr;
}

// The nearest of the path and its parents that exists.
fs::path NearestExisting(const fs::path& path) {
  fs::path here = fs::absolute(path);
  struct stat st {};
  while (::lstat(here.c_str(), &st) != 0 && here.has_relative_path()) here = here.parent_path();
  return here;
}

class Checker {
 public:
  explicit Checker(const fs::path& driveC) : driveC_(driveC), drive_(DriveIdentities(driveC)) {}

  std::string Check(const std::vector<Output>& outputs) {
    for (const Output& output : outputs) *output.path = Followed(*output.path);
    if (std::string problem = CheckApart(outputs); !problem.empty()) return problem;
    for (const Output& output : outputs) {
      std::string problem = output.folder ? CheckFolder(output) : CheckFile(output);
      if (!problem.empty()) return problem;
    }
    return {};
  }

 private:
  std::string InDrive(const Output& output, const fs::path& what) const {
    return output.option + ": " + what.string() + " is a file of drive C (" + driveC_.string() +
           ")";
  }

  // `folder` (which exists) or one of the folders above it is drive C's.
  std::string Inside(const Output& output, const fs::path& folder) const {
    struct stat st {};
    for (fs::path here = fs::absolute(folder);; here = here.parent_path()) {
      if (::stat(here.c_str(), &st) == 0 && drive_.contains(IdentityOf(st)))
        return output.option + ": " + output.path->string() + " is inside drive C (" +
               driveC_.string() + ")";
      if (!here.has_relative_path()) return {};
    }
  }

  std::string Writable(const Output& output, const fs::path& folder) const {
    if (::access(folder.c_str(), W_OK | X_OK) == 0) return {};
    return output.option + ": cannot write in " + folder.string() + ": " + std::strerror(errno);
  }

  std::string CheckFile(const Output& output) const {
    const fs::path& file = *output.path;
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0) {
      if (drive_.contains(IdentityOf(st))) return InDrive(output, file);
      if (S_ISLNK(st.st_mode))
        return output.option + ": " + file.string() + " is a symbolic link to no file";
      if (!S_ISREG(st.st_mode))
        return output.option + ": " + file.string() + " is " + KindOf(st.st_mode) +
               "; name a regular file or a new one";
      if (const char* stream = StandardStream(st))
        return output.option + ": " + file.string() + " is the program's " + stream;
    }
    const fs::path parent = fs::absolute(file).parent_path();
    if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return output.option + ": " + file.string() + ": no such folder " + parent.string();
    if (std::string inside = Inside(output, parent); !inside.empty()) return inside;
    return Writable(output, parent);
  }

  std::string CheckFolder(const Output& output) const {
    const fs::path& folder = *output.path;
    const fs::path nearest = NearestExisting(folder);
    struct stat st {};
    if (::stat(nearest.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return output.option + ": " + nearest.string() + " is " + KindOf(st.st_mode) +
             ", not a folder";
    if (std::string inside = Inside(output, nearest); !inside.empty()) return inside;
    if (nearest == fs::absolute(folder)) {
      std::error_code ec;
      for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsFramesFile(name))
          return output.option + ": " + folder.string() + " holds " + name +
                 ", not only an earlier run's frames; name an empty or a new folder";
        if (::stat(it->path().c_str(), &st) == 0 && drive_.contains(IdentityOf(st)))
          return InDrive(output, it->path());
        if (::lstat(it->path().c_str(), &st) == 0 && !S_ISREG(st.st_mode))
          return output.option + ": " + it->path().string() + " is " + KindOf(st.st_mode) +
                 ", not an earlier run's frame";
      }
      if (ec) return output.option + ": cannot list " + folder.string() + ": " + ec.message();
    }
    return Writable(output, nearest);
  }

  // No two outputs on one path, and no file inside a folder of frames.
  static std::string CheckApart(const std::vector<Output>& outputs) {
    for (size_t i = 0; i < outputs.size(); ++i) {
      for (size_t j = 0; j < outputs.size(); ++j) {
        if (i == j) continue;
        const Output& a = outputs[i];
        const Output& b = outputs[j];
        std::error_code ec;
        const fs::path pathA = fs::weakly_canonical(fs::absolute(*a.path), ec);
        const fs::path pathB = fs::weakly_canonical(fs::absolute(*b.path), ec);
        if (i < j && pathA == pathB)
          return a.option + " and " + b.option + " name the same path " + a.path->string();
        if (b.folder && !a.folder && SameFolder(pathA.parent_path(), pathB))
          return a.option + ": " + a.path->string() + " is inside the " + b.option + " folder " +
                 b.path->string();
      }
    }
    return {};
  }

  // The same folder by name, or by identity where both exist (a bind mount).
  static bool SameFolder(const fs::path& a, const fs::path& b) {
    if (a == b) return true;
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
           IdentityOf(sa) == IdentityOf(sb);
  }

  fs::path driveC_;
  std::set<Identity> drive_;
};

}  // namespace

std::string OutputsProblem(const fs::path& driveC, const std::vector<Output>& outputs) {
  if (outputs.empty()) return {};
  return Checker(driveC).Check(outputs);
}

}  // namespace tolmerak

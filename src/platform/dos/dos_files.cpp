/*
 * Finds DOS paths inside a host folder and reads lines from the files it opens. OpenForInput
 * splits a path into names and resolves them one after another through FindEntry, each in the
 * folder found before it; the TextFile it returns owns the open stream. ReadLine looks at each
 * byte through Peek before taking it, and failures leave as an ErrorStop.
 */
#include "platform/dos/dos_files.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/stops.h"

namespace tolmerak {

namespace fs = std::filesystem;

namespace {

constexpr int kCtrlZ = 0x1A;

// Folds only A to Z; other bytes, such as accented letters, must match exactly.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](unsigned char ch) { return ch >= 'A' && ch <= 'Z' ? ch + 32 : ch; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

[[noreturn]] void Fail(const char* message, const fs::path& tried) {
  throw MakeErrorStop(message, "drive C: could not open " + tried.string());
}

// The entry of `folder` named `name` in any case; an exact match wins.
std::optional<fs::path> FindEntry(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  if (fs::exists(folder / name, ec)) return folder / name;
  std::optional<fs::path> found;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (SameNameIgnoringCase(it->path().filename().string(), name)) found = it->path();
  }
  return found;
}

}  // namespace

TextFile::TextFile(std::FILE* file, fs::path hostPath)
    : file_(file), hostPath_(std::move(hostPath)) {}

int TextFile::Peek() {
  const int ch = std::getc(file_.get());
  if (ch != EOF) std::ungetc(ch, file_.get());
  return ch;
}

int TextFile::Get() { return std::getc(file_.get()); }

bool TextFile::AtEnd() {
  // A file that is not open counts as ended, so ReadLine throws before it touches the null stream.
  if (!file_) return true;
  const int ch = Peek();
  return ch == EOF || ch == kCtrlZ;
}

std::string TextFile::ReadLine() {
  if (AtEnd()) throw MakeErrorStop("Input past end of file");
  std::string line;
  bool afterLoneLf = false;
  for (;;) {
    const int ch = Peek();
    // Ctrl-Z is left unread, so AtEnd stays true and bytes behind it are never reached.
    if (ch == EOF || ch == kCtrlZ) break;
    Get();
    if (ch == '\r' && !afterLoneLf) {
      if (Peek() == '\n') Get();
      break;
    }
    // For the bytes a LF CR b CR LF, the first CR follows a lone LF and is kept; the second ends
    // the line.
    afterLoneLf = ch == '\n';
    if (ch != 0 && line.size() < TextFile::kLineKeep) line.push_back(static_cast<char>(ch));
  }
  // getc returns EOF for a read error as well, so only ferror tells a broken line from the last
  // one.
  if (std::ferror(file_.get())) {
    throw MakeErrorStop("Device I/O error", "drive C: could not read " + hostPath_.string());
  }
  return line;
}

TextFile DosFiles::OpenForInput(std::string_view dosPath) const {
  std::string_view rest = dosPath;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (rest[0] != 'c' && rest[0] != 'C') Fail("Path not found", driveC_ / std::string(dosPath));
    rest.remove_prefix(2);
  }
  std::vector<std::string> names;
  std::string current;
  for (char ch : rest) {
    if (ch == '\\' || ch == '/') {
      names.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(ch);
    }
  }
  // Pushed even when empty, so names.back() exists. "c:\dos\x.txt" gives "", "dos" and "x.txt"; a
  // trailing backslash leaves an empty last name, which is refused below.
  names.push_back(std::move(current));

  fs::path folder = driveC_;
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    const std::string& name = names[i];
    if (name.empty() || name == ".") continue;  // "\x" from the root, or "c:.\x"
    if (name == "..") Fail("Path not found", folder / name);
    const auto entry = FindEntry(folder, name);
    std::error_code ec;
    if (!entry || !fs::is_directory(*entry, ec)) Fail("Path not found", folder / name);
    folder = *entry;
  }
  const std::string& name = names.back();
  if (name.empty() || name == "." || name == "..") Fail("Path not found", folder / name);
  const auto entry = FindEntry(folder, name);
  if (!entry) Fail("File not found", folder / name);
  std::error_code ec;
  if (fs::is_directory(*entry, ec)) Fail("Path/File access error", *entry);
  std::FILE* file = std::fopen(entry->c_str(), "rb");
  if (file == nullptr) {
    if (errno == ENOENT) Fail("File not found", *entry);
    Fail("Path/File access error", *entry);
  }
  return TextFile(file, *entry);
}

}  // namespace tolmerak

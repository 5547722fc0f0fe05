#include "cli/console_output.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

#include "pc/cp865.h"

namespace tolmerak {
namespace {

// Writes what it can. A signal that comes while the write waits (a pipe nobody reads) ends it:
// the run has been asked to end or break, and the text would never get out.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = write(fd, bytes.data(), bytes.size());
    if (done <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(done));
  }
}

bool LocaleIsUtf8() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset && std::strcmp(codeset, "UTF-8") == 0;
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}

}  // namespace

std::string ForTerminal(std::string_view cp865, TerminalTraits traits) {
  std::string text;
  for (size_t i = 0; i < cp865.size(); ++i) {
    if (traits.addsCarriageReturn && cp865[i] == '\r' && i + 1 < cp865.size() &&
        cp865[i + 1] == '\n')
      continue;
    text.push_back(cp865[i]);
  }
  return traits.utf8 ? Cp865ToUtf8(text) : text;
}

void PrintConsole(std::string_view cp865) {
  termios settings{};
  if (isatty(STDOUT_FILENO) && tcgetattr(STDOUT_FILENO, &settings) == 0) {
    const TerminalTraits traits{(settings.c_oflag & OPOST) && (settings.c_oflag & ONLCR),
                                LocaleIsUtf8()};
    WriteAll(STDOUT_FILENO, ForTerminal(cp865, traits));
  } else {
    WriteAll(STDOUT_FILENO, cp865);
  }
}

void LogLine(std::string_view line) {
  std::string text = "tolmerak: ";
  text.append(line);
  text.push_back('\n');
  WriteAll(STDERR_FILENO, text);
}

}  // namespace tolmerak

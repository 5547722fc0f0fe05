#pragma once
// The three ways the program stops. They are thrown, never exit(): unwinding closes files and
// finishes recordings on the way to main, which turns them into messages and exit codes.

#include <cstdint>
#include <string>
#include <string_view>

namespace tolmerak {

// A platform service failed. `message` is the runtime's own text ("File not found", "Overflow");
// `hostDetail`, when not empty, is one line for standard error that names what the host tried.
struct ErrorStop {
  std::string message;
  std::string hostDetail;
  uint16_t segment = 0x1F3A;
  uint16_t offset = 0;
};

ErrorStop MakeErrorStop(std::string message, std::string hostDetail = {});

// Ctrl+Break was pressed: "*Break*", the key prompt, the end.
struct Break {};

// The program ended normally, or the person closed the window: nothing printed, exit 0.
struct EndOfProgram {};

// What the error stop writes: CR LF, the message and where it happened, CR LF.
std::string ErrorStopText(const ErrorStop& stop);

// The break's text and the key prompt the console shows after a stop.
inline constexpr std::string_view kBreakText = "*Break*";
inline constexpr std::string_view kHitAnyKeyText = "\r\nHit any key to return to system";

}  // namespace tolmerak

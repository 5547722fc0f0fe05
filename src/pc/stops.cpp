/*
 * Builds error stops and their closing text. MakeErrorStop finds the offset by the message, and
 * ErrorStopText prints it after the segment.
 */
#include "pc/stops.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "pc/numbers.h"

namespace tolmerak {

namespace {
// Where in the runtime each failure is raised; the error stop reports it as segment:offset.
struct Place {
  std::string_view message;
  uint16_t offset;
};
constexpr std::array<Place, 8> kPlaces = {{{"Overflow", 0x0042},
                                           {"Illegal function call", 0x0057},
                                           {"Subscript out of range", 0x0069},
                                           {"File not found", 0x0A1C},
                                           {"Path not found", 0x0A1C},
                                           {"Path/File access error", 0x0A1C},
                                           {"Input past end of file", 0x0B3E},
                                           {"Device I/O error", 0x0B3E}}};
}  // namespace

ErrorStop MakeErrorStop(std::string message, std::string hostDetail) {
  ErrorStop stop{std::move(message), std::move(hostDetail)};
  for (const auto& place : kPlaces) {
    // Compares with stop.message because the parameter has been moved from. The match is exact: a
    // message not in the table keeps the offset ErrorStop starts with.
    if (place.message == stop.message) stop.offset = place.offset;
  }
  return stop;
}

void ThrowOverflow() { throw MakeErrorStop("Overflow"); }

std::string ErrorStopText(const ErrorStop& stop) {
  // Four hex digits, a colon, four more and the closing NUL fill all ten bytes; offset 0x42 prints
  // as 0042.
  char address[10];
  std::snprintf(address, sizeof address, "%04X:%04X", stop.segment, stop.offset);
  // Adding stop.message first makes a std::string, so the literals after it can be appended with
  // +.
  return "\r\n" + stop.message + " in " + "line " + "No line number in " + "module " + "TOLMERAK" +
         " at address " + address + "\r\n";
}

}  // namespace tolmerak

/*
 * Finds out whether an X server answers at a display name, by opening a connection and sending the
 * start of the protocol. The name is parsed into a host and a number, which lead to a local socket
 * or a TCP port. Connecting and waiting for the reply share one deadline, so time spent on one
 * address is gone for the next. An empty result means that a server answered; otherwise the text
 * says what went wrong, worded to follow the display's name.
 */
#include "host/window/display_probe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "pc/dos/unique_fd.h"

namespace tolmerak {
namespace {

using Clock = std::chrono::steady_clock;

// The start of an X connection: little-endian, protocol 11.0, no authorisation. Any server
// answers it, if only to say that it wants one.
constexpr unsigned char kSetup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};

struct Place {
  std::string host;  // empty or "unix": this machine's socket
  int number = 0;
};

std::optional<Place> Parse(const std::string& display) {
  // The last colon counts, and what follows the number is ignored: "localhost:10.0" gives host
  // "localhost" and number 10.
  const size_t colon = display.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  Place place;
  place.host = display.substr(0, colon);
  if (const size_t slash = place.host.find('/'); slash != std::string::npos)
    place.host = place.host.substr(slash + 1);  // "tcp/host"
  size_t digits = colon + 1;
  while (digits < display.size() && display[digits] >= '0' && display[digits] <= '9') ++digits;
  // At least one digit and at most five, so std::stoi below can neither fail nor overflow:
  // ":123456" is refused.
  if (digits == colon + 1 || digits - colon > 6) return std::nullopt;
  place.number = std::stoi(display.substr(colon + 1, digits - colon - 1));
  return place;
}

int MillisLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // Never negative, as poll would take that for no time limit. With 0 it looks once and returns.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for `events` on the socket until the deadline; true if they came.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    // The time left is worked out anew on each turn, so a signal that interrupts poll doesn't
    // start the whole wait again.
    const int ready = ::poll(&p, 1, MillisLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// Connects without blocking beyond the deadline: 0, or an errno value.
int Connect(int fd, const sockaddr* address, socklen_t length, Clock::time_point deadline) {
  if (::connect(fd, address, length) == 0) return 0;
  if (errno != EINPROGRESS && errno != EAGAIN) return errno;
  if (!WaitFor(fd, POLLOUT, deadline)) return ETIMEDOUT;
  int error = 0;
  socklen_t size = sizeof error;
  // poll also reports a socket as ready when its connection failed, so the outcome has to be read
  // from SO_ERROR: 0 when connected, or else the reason.
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
  return error;
}

UniqueFd LocalSocket(int number, Clock::time_point deadline, int& error) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  // The abstract name first, as Xlib tries it, then the file.
  for (const bool abstract : {true, false}) {
    // Each name gets a socket of its own. When both fail, the error left for the caller is the one
    // from the file, tried last.
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) {
      error = errno;
      return fd;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a NUL byte, which the zeroed address already has; the path goes
    // in after it.
    const size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // The exact length matters, since in an abstract name every byte counts, trailing zeros too.
    // For display 0 the path has 17 bytes, so the name takes 18 as abstract and 17 as a file.
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    error = Connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), length, deadline);
    if (error == 0) return fd;
  }
  return UniqueFd();
}

UniqueFd TcpSocket(const std::string& host, int number, Clock::time_point deadline, int& error) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  // Display N listens on port 6000 + N, so display 10 is port 6010.
  const std::string port = std::to_string(6000 + number);
  if (const int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    // Only EAI_SYSTEM leaves its cause in errno. The other codes are not errno values and
    // std::strerror couldn't word them.
    error = rc == EAI_SYSTEM ? errno : EHOSTUNREACH;
    return UniqueFd();
  }
  UniqueFd fd;
  error = EHOSTUNREACH;
  // Tries the addresses in the order found until one connects. If none does, the last connection
  // error is kept, or EHOSTUNREACH when no socket could be made at all.
  for (const addrinfo* a = found; a && !fd; a = a->ai_next) {
    UniqueFd attempt(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!attempt) continue;
    error = Connect(attempt.get(), a->ai_addr, a->ai_addrlen, deadline);
    if (error == 0) fd = std::move(attempt);
  }
  ::freeaddrinfo(found);
  return fd;
}

}  // namespace

std::string XDisplayProblem(const std::string& display, std::chrono::milliseconds timeout) {
  const auto place = Parse(display);
  if (!place) return "is not a display name";
  const Clock::time_point deadline = Clock::now() + timeout;
  int error = 0;
  const bool local = place->host.empty() || place->host == "unix";
  const UniqueFd fd = local ? LocalSocket(place->number, deadline, error)
                            : TcpSocket(place->host, place->number, deadline, error);
  if (!fd) {
    if (error == ETIMEDOUT) return "does not answer";
    return std::string("can't be reached (") + std::strerror(error) + ")";
  }
  // MSG_NOSIGNAL turns a connection already closed by the server into an error here, where SIGPIPE
  // would by default end the program.
  if (::send(fd.get(), kSetup, sizeof kSetup, MSG_NOSIGNAL) != sizeof kSetup)
    return "does not answer";
  if (!WaitFor(fd.get(), POLLIN, deadline)) return "does not answer";
  unsigned char reply = 0;
  // A close also ends the wait above, and recv then gives 0. One byte is enough, whether the
  // server accepts or refuses.
  if (::recv(fd.get(), &reply, 1, 0) != 1) return "closed the connection at once";
  return {};
}

}  // namespace tolmerak

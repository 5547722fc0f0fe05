/*
 * Turns SIGINT and SIGTERM into input events that the program polls for. The handler only sets a
 * bit in one atomic shared by the whole process, and TakeSignal() fetches and clears the bits in
 * one step. The constructor installs the handlers and the destructor puts the old ones back.
 */
#include "host/terminal/signal_watch.h"

#include <atomic>
#include <system_error>

namespace tolmerak {
namespace {

constexpr unsigned kInterrupted = 1;
constexpr unsigned kTerminated = 2;

// Set from the signal handler, read and cleared by TakeSignal.
std::atomic<unsigned> signalsSeen{0};
// A handler may interrupt any code, so the atomic must not rest on a lock.
static_assert(std::atomic<unsigned>::is_always_lock_free);

extern "C" void NoteSignal(int number) {
  signalsSeen.fetch_or(number == SIGTERM ? kTerminated : kInterrupted);
}

void Install(int number, struct sigaction& old) {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // Blocking calls that sleep (poll, select, nanosleep) still return early with EINTR.
  action.sa_flags = SA_RESTART;
  if (sigaction(number, &action, &old) != 0)
    throw std::system_error(errno, std::generic_category(), "sigaction");
}

}  // namespace

SignalWatch::SignalWatch() {
  // Drops signals noted under an earlier watch.
  signalsSeen.store(0);
  Install(SIGINT, oldInterrupt_);
  try {
    Install(SIGTERM, oldTerminate_);
  } catch (...) {
    // The destructor does not run when the constructor throws, so SIGINT is put back here.
    sigaction(SIGINT, &oldInterrupt_, nullptr);
    throw;
  }
}

SignalWatch::~SignalWatch() {
  sigaction(SIGTERM, &oldTerminate_, nullptr);
  sigaction(SIGINT, &oldInterrupt_, nullptr);
}

std::optional<InputEvent::Kind> SignalWatch::TakeSignal() {
  const unsigned seen = signalsSeen.exchange(0);
  if (seen & kTerminated) return InputEvent::Kind::kQuit;
  if (seen & kInterrupted) return InputEvent::Kind::kBreak;
  return std::nullopt;
}

}  // namespace tolmerak

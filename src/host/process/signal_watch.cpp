#include "host/process/signal_watch.h"

#include <atomic>
#include <system_error>

namespace tolmerak {
namespace {

constexpr unsigned kInterrupted = 1;
constexpr unsigned kTerminated = 2;

// Set from the signal handler, read and cleared by TakeSignal.
std::atomic<unsigned> signalsSeen{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

extern "C" void NoteSignal(int number) {
  signalsSeen.fetch_or(number == SIGINT ? kInterrupted : kTerminated);
}

}  // namespace

SignalWatch::SignalWatch() {
  signalsSeen.store(0);
  for (size_t i = 0; i < kSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = kSignals[i] == SIGPIPE ? SIG_IGN : NoteSignal;
    sigemptyset(&action.sa_mask);
    // No restart: a call that blocks (a write to a pipe nobody reads, poll, nanosleep) returns
    // early with EINTR, so that the signal is answered.
    action.sa_flags = 0;
    if (sigaction(kSignals[i], &action, &old_[i]) != 0) {
      const int error = errno;
      while (i-- > 0) sigaction(kSignals[i], &old_[i], nullptr);
      throw std::system_error(error, std::generic_category(), "sigaction");
    }
  }
}

SignalWatch::~SignalWatch() {
  for (size_t i = kSignals.size(); i-- > 0;) sigaction(kSignals[i], &old_[i], nullptr);
}

std::optional<InputEvent::Kind> SignalWatch::TakeSignal() {
  const unsigned seen = signalsSeen.exchange(0);
  if (seen & kTerminated) return InputEvent::Kind::kQuit;
  if (seen & kInterrupted) return InputEvent::Kind::kBreak;
  return std::nullopt;
}

}  // namespace tolmerak

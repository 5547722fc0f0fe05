#include "host/process/signal_watch.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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

#ifdef __EMSCRIPTEN__
// Under node the program runs in a worker thread, and the process's signals reach the main
// thread's handlers, which note them in a shared word (see the node build's tolmerak.js) as
// NoteSignal would: read and cleared here. Nothing where there is no such word (the page).
// clang-format off
EM_JS(unsigned, TakeNodeSignals, (), {
  if (typeof require != 'function') return 0;
  var shared = require('worker_threads').workerData;
  return shared && shared.signals ? Atomics.exchange(shared.signals, 0, 0) : 0;
});
// clang-format on
#endif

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
  unsigned seen = signalsSeen.exchange(0);
#ifdef __EMSCRIPTEN__
  seen |= TakeNodeSignals();
#endif
  if (seen & kTerminated) return InputEvent::Kind::kQuit;
  if (seen & kInterrupted) return InputEvent::Kind::kBreak;
  return std::nullopt;
}

}  // namespace tolmerak

/*
 * Raises real signals in the test process to check which single event a SignalWatch hands out, and
 * that its destruction brings back the handlers installed before it.
 */
#include "host/process/signal_watch.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>

namespace tolmerak {
namespace {

std::atomic<int> earlierHandlerCalls{0};
extern "C" void EarlierHandler(int) { ++earlierHandlerCalls; }

TEST(SignalWatch, InterruptIsBreakTheOthersEndTheRun) {
  SignalWatch watch;
  EXPECT_EQ(watch.TakeSignal(), std::nullopt);
  raise(SIGINT);
  // Two interrupts before a take merge into one break, so the second take is empty.
  raise(SIGINT);
  EXPECT_EQ(watch.TakeSignal(), InputEvent::Kind::kBreak);
  EXPECT_EQ(watch.TakeSignal(), std::nullopt);
  for (int ending : {SIGTERM, SIGHUP, SIGQUIT}) {
    // The pending break gives way to the quit, and one take clears both.
    raise(SIGINT);
    raise(ending);
    EXPECT_EQ(watch.TakeSignal(), InputEvent::Kind::kQuit) << ending;
    EXPECT_EQ(watch.TakeSignal(), std::nullopt) << ending;
  }
  // SIGPIPE neither ends the process nor asks for anything.
  raise(SIGPIPE);
  EXPECT_EQ(watch.TakeSignal(), std::nullopt);
}

TEST(SignalWatch, RestoresTheHandlersItFound) {
  struct sigaction mine {};
  mine.sa_handler = EarlierHandler;
  sigemptyset(&mine.sa_mask);
  std::array<struct sigaction, SignalWatch::kSignals.size()> old{};
  for (size_t i = 0; i < old.size(); ++i) {
    ASSERT_EQ(sigaction(SignalWatch::kSignals[i], &mine, &old[i]), 0);
  }
  earlierHandlerCalls = 0;
  {
    // The inner scope destroys the watch before the signals are raised again below.
    SignalWatch watch;
    for (int signal : SignalWatch::kSignals) raise(signal);
    EXPECT_EQ(earlierHandlerCalls, 0);
    EXPECT_EQ(watch.TakeSignal(), InputEvent::Kind::kQuit);
  }
  for (int signal : SignalWatch::kSignals) raise(signal);
  EXPECT_EQ(earlierHandlerCalls, static_cast<int>(SignalWatch::kSignals.size()));
  // Handlers are process-wide, so the counting one must not stay for later tests.
  for (size_t i = 0; i < old.size(); ++i) sigaction(SignalWatch::kSignals[i], &old[i], nullptr);
}

}  // namespace
}  // namespace tolmerak

/*
 * Raises real signals in the test process and checks what SignalWatch reports and that its end
 * brings back the earlier handlers. raise returns only after the handler has run, so no check has
 * to wait.
 */
#include "host/terminal/signal_watch.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>

namespace tolmerak {
namespace {

std::atomic<int> earlierHandlerCalls{0};
extern "C" void EarlierHandler(int) { ++earlierHandlerCalls; }

TEST(SignalWatch, InterruptIsBreakTerminateIsQuit) {
  SignalWatch watch;
  // Nothing is pending at first, and taking a signal clears it: two interrupts give a single
  // break.
  EXPECT_EQ(watch.TakeSignal(), std::nullopt);
  raise(SIGINT);
  raise(SIGINT);
  EXPECT_EQ(watch.TakeSignal(), InputEvent::Kind::kBreak);
  EXPECT_EQ(watch.TakeSignal(), std::nullopt);
  raise(SIGINT);
  raise(SIGTERM);
  // Quit wins over a pending break, and taking it drops the break as well.
  EXPECT_EQ(watch.TakeSignal(), InputEvent::Kind::kQuit);
  EXPECT_EQ(watch.TakeSignal(), std::nullopt);
}

TEST(SignalWatch, RestoresTheHandlersItFound) {
  struct sigaction mine {
  }, oldInterrupt{}, oldTerminate{};
  mine.sa_handler = EarlierHandler;
  sigemptyset(&mine.sa_mask);
  ASSERT_EQ(sigaction(SIGINT, &mine, &oldInterrupt), 0);
  ASSERT_EQ(sigaction(SIGTERM, &mine, &oldTerminate), 0);
  earlierHandlerCalls = 0;
  {
    SignalWatch watch;
    raise(SIGINT);
    raise(SIGTERM);
    // While the watch lives, the earlier handler must not run; after the block, the same two
    // signals must reach it once each.
    EXPECT_EQ(earlierHandlerCalls, 0);
    EXPECT_EQ(watch.TakeSignal(), InputEvent::Kind::kQuit);
  }
  raise(SIGINT);
  raise(SIGTERM);
  EXPECT_EQ(earlierHandlerCalls, 2);
  // Puts back what the process had before, so that later tests don't inherit EarlierHandler.
  sigaction(SIGINT, &oldInterrupt, nullptr);
  sigaction(SIGTERM, &oldTerminate, nullptr);
}

}  // namespace
}  // namespace tolmerak

// The interval timer on the application's context.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/ui/scaled_time.h"
#include "tests/ui/ui_fixture.h"
#include "ui/CTimer.h"

namespace {

int g_fired = 0;
void Count(CTimer*) { ++g_fired; }

// A timer whose interval is set in milliseconds, so tests need not wait
// minutes.
class ShortTimer : public CTimer {
 public:
  ShortTimer(uint32_t ms, Callback callback) : CTimer(0, callback) { SetIntervalMs(ms); }
};

class Timer : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    g_fired = 0;
  }
};

TEST_F(Timer, IntervalIsMinutesTimesSixtyThousand) {
  EXPECT_EQ(CTimer(2, Count).GetInterval(), 120000u);
  EXPECT_EQ(CTimer(65535, Count).GetInterval(), 65535u * 60000u);
}

TEST_F(Timer, ANeverStartedTimerStaysStoppedOnRestart) {
  CTimer timer(0, Count);
  EXPECT_FALSE(timer.RestartIfRunning());
  EXPECT_FALSE(timer.IsRunning());
  qv::WaitUntil([] { return g_fired > 0; }, 300);
  EXPECT_EQ(g_fired, 0);
}

TEST_F(Timer, ZeroMinutesFiresAtTheNextPassOnceAndForgetsItsId) {
  CTimer timer(0, Count);
  ASSERT_TRUE(timer.Start());
  EXPECT_TRUE(timer.IsRunning());
  ASSERT_TRUE(qv::WaitUntil([] { return g_fired > 0; }, 2000));
  // The expired id is dropped before the callback: the timer is stopped,
  // Stop and RestartIfRunning find nothing to hand back to the toolkit.
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_FALSE(timer.Stop());
  EXPECT_FALSE(timer.RestartIfRunning());
  qv::WaitUntil([] { return g_fired > 1; }, 300);
  EXPECT_EQ(g_fired, 1);
}

TEST_F(Timer, StartOnARunningTimerRestartsTheWholeInterval) {
  // Restarted 600 ms into a 1000 ms interval, the timer must not fire at
  // the first interval's end: checked 300 ms either side of it.
  ShortTimer timer(1000, Count);
  ASSERT_TRUE(timer.Start());
  qv::WaitUntil([] { return false; }, 600);
  ASSERT_EQ(g_fired, 0);
  ASSERT_TRUE(timer.Start());
  qv::WaitUntil([] { return g_fired > 0; }, 700);
  EXPECT_EQ(g_fired, 0) << "fired at the first interval's end";
  EXPECT_TRUE(qv::WaitUntil([] { return g_fired > 0; }, 3000));
}

TEST_F(Timer, StopAndDestructionCancelThePendingTimeOut) {
  {
    ShortTimer running(50, Count);
    ASSERT_TRUE(running.Start());
  }
  ShortTimer stopped(50, Count);
  ASSERT_TRUE(stopped.Start());
  EXPECT_TRUE(stopped.Stop());
  EXPECT_FALSE(stopped.Stop());
  qv::WaitUntil([] { return g_fired > 0; }, 300);
  EXPECT_EQ(g_fired, 0);
}

// A periodic user restarts the timer from its callback.
TEST_F(Timer, ACallbackMayStartItsTimerAgain) {
  static ShortTimer* periodic = nullptr;
  ShortTimer timer(20, [](CTimer* t) {
    ++g_fired;
    if (g_fired < 3) {
      EXPECT_TRUE(t->Start());
    }
  });
  periodic = &timer;
  ASSERT_TRUE(periodic->Start());
  EXPECT_TRUE(qv::WaitUntil([] { return g_fired == 3; }, 3000));
  EXPECT_FALSE(timer.IsRunning());
}

// A wait of the GUI tests keeps its bound while a timer is always due (a
// scaled clock's ticks behind a slow condition): it answers false then,
// rather than turning the timer over for ever.
TEST_F(Timer, AWaitEndsAtItsBoundWhileATimerIsAlwaysDue) {
  static bool going = true;
  static XtTimerCallbackProc again = [](XtPointer, XtIntervalId*) {
    ++g_fired;
    if (going) XtAppAddTimeOut(qv::TestAppContext(), 0, again, nullptr);
  };
  going = true;
  XtAppAddTimeOut(qv::TestAppContext(), 0, again, nullptr);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(qv::WaitUntil([] { return false; }, 200));
  const auto took = std::chrono::steady_clock::now() - start;
  going = false;
  qv::ProcessPending();
  EXPECT_GT(g_fired, 0);
  EXPECT_LT(took, std::chrono::seconds(20));
}

// Timers register through the program's one time-out seam: a test's clock
// moves on by each interval that fires, and a stopped timer leaves nothing
// pending there.
TEST_F(Timer, TimersGoThroughTheTimeOutSeamAndMoveItsClock) {
  const uint32_t kMinute = 18910000;
  ScaledTime time(kMinute, 1000);
  CTimer timer(1, Count);
  ASSERT_TRUE(timer.Start());
  ASSERT_EQ(ScaledTime::Asked(), std::vector<unsigned long>{60000ul});
  EXPECT_EQ(KDR_DateAndTime::GetUnixOffsetSeconds(), kMinute * 60u);
  ASSERT_TRUE(qv::WaitUntil([] { return g_fired > 0; }, 2000));
  EXPECT_EQ(KDR_DateAndTime::GetUnixOffsetSeconds(), (kMinute + 1) * 60u);
  EXPECT_EQ(ScaledTime::Pending(), 0u);
  ASSERT_TRUE(timer.Start());
  EXPECT_TRUE(timer.Stop());
  EXPECT_EQ(ScaledTime::Pending(), 0u);
  EXPECT_EQ(ScaledTime::Asked().size(), 2u);
}

}  // namespace

/*
 * Drives MessageLoop, Timer and VirtualClock together. The clock moves only when told, and timers
 * and posted tasks run only when the loop is entered through DoEvents, RunDue or FastForwardBy.
 * Timers are built without naming a loop and still fire from loop_, the loop the fixture installs.
 * DoEvents also calls the platform pump when one is set, and RunDue does not.
 */
#include "base/MessageLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kov {
namespace {

class MessageLoopTest : public ::testing::Test {
 protected:
  VirtualClock clock_;
  // Members are built in declaration order, so the clock exists before the loop that reads it, and
  // the loop exists before scoped_ installs it.
  MessageLoop loop_{clock_};
  ScopedMessageLoop scoped_{loop_};
};

TEST_F(MessageLoopTest, TimersFireOnlyInsideTheLoop) {
  Timer timer;
  int fired = 0;
  timer.OnTimer = [&](int32_t) { ++fired; };
  timer.SetInterval(10);
  timer.SetEnabled(true);
  // Moving the clock alone runs nothing.
  clock_.Advance(50);
  EXPECT_EQ(fired, 0);
  loop_.DoEvents();
  EXPECT_EQ(fired, 1);  // one firing per yield, however late
}

TEST_F(MessageLoopTest, PeriodicTimerFiresEveryIntervalUntilSwitchedOff) {
  Timer timer;
  std::vector<int64_t> at;
  std::vector<int32_t> elapsed;
  timer.OnTimer = [&](int32_t ms) {
    at.push_back(clock_.NowMs());
    elapsed.push_back(ms);
    if (at.size() == 3) timer.SetEnabled(false);
  };
  timer.SetInterval(100);
  timer.SetEnabled(true);
  // An interval of 100 over 1000 ms could fire ten times, but the handler switches off at the
  // third firing, so it fires at 100, 200 and 300.
  loop_.FastForwardBy(1000);
  EXPECT_EQ(at, (std::vector<int64_t>{100, 200, 300}));
  EXPECT_EQ(elapsed, (std::vector<int32_t>{100, 100, 100}));
}

TEST_F(MessageLoopTest, ChangingTheIntervalInTheHandlerAppliesToTheNextFiring) {
  Timer timer;
  std::vector<int64_t> at;
  timer.OnTimer = [&](int32_t) {
    at.push_back(clock_.NowMs());
    timer.SetInterval(100);
    if (at.size() == 2) timer.SetEnabled(false);
  };
  // The first firing comes at 1, and the handler's new interval of 100 then sets the next one at 1
  // + 100 = 101.
  timer.SetInterval(1);
  timer.SetEnabled(true);
  loop_.FastForwardBy(500);
  EXPECT_EQ(at, (std::vector<int64_t>{1, 101}));
}

TEST_F(MessageLoopTest, TimersFireInOrderOfDueTime) {
  Timer slow;
  Timer fast;
  std::string order;
  slow.OnTimer = [&](int32_t) {
    order += "s";
    slow.SetEnabled(false);
  };
  fast.OnTimer = [&](int32_t) {
    order += "f";
    fast.SetEnabled(false);
  };
  slow.SetInterval(30);
  fast.SetInterval(10);
  slow.SetEnabled(true);
  fast.SetEnabled(true);
  // fast is due at 10 and slow at 30, so f comes first.
  loop_.FastForwardBy(100);
  EXPECT_EQ(order, "fs");
}

TEST_F(MessageLoopTest, DoEventsRunsPostedTasksButNotTheOnesTheyPost) {
  std::string order;
  loop_.Post([&] {
    order += "a";
    // Posted while DoEvents is running, this task waits for the next call.
    loop_.Post([&] { order += "c"; });
  });
  loop_.Post([&] { order += "b"; });
  loop_.DoEvents();
  EXPECT_EQ(order, "ab");
  loop_.DoEvents();
  EXPECT_EQ(order, "abc");
}

TEST_F(MessageLoopTest, EachYieldLetsThePlatformsMessagesRunFirst) {
  std::vector<std::string> order;
  loop_.Post([&] { order.push_back("task"); });
  loop_.DoEvents();  // without a pump only the loop's own messages run
  loop_.SetPlatformPump([&] { order.push_back("platform"); });
  loop_.Post([&] { order.push_back("task"); });
  loop_.DoEvents();
  loop_.DoEvents();
  // Once the pump is set, each DoEvents runs it before the posted task, and again on a call with
  // nothing posted.
  EXPECT_EQ(order, (std::vector<std::string>{"task", "platform", "task", "platform"}));
}

TEST_F(MessageLoopTest, RunningWhatIsDueLeavesThePlatformsMessagesToThePlatform) {
  std::vector<std::string> order;
  loop_.SetPlatformPump([&] { order.push_back("platform"); });
  Timer timer;
  timer.OnTimer = [&](int32_t) { order.push_back("timer"); };
  timer.SetInterval(10);
  timer.SetEnabled(true);
  loop_.Post([&] { order.push_back("task"); });
  clock_.Advance(10);
  // The posted task runs before the due timer, and the pump is not called.
  loop_.RunDue();
  EXPECT_EQ(order, (std::vector<std::string>{"task", "timer"}));
}

TEST_F(MessageLoopTest, ADisabledOrDestroyedTimerDoesNotFire) {
  int fired = 0;
  {
    Timer timer;
    timer.OnTimer = [&](int32_t) { ++fired; };
    timer.SetInterval(5);
    timer.SetEnabled(true);
    timer.SetEnabled(false);
    loop_.FastForwardBy(50);
    // The timer is enabled again only just before it is destroyed at the end of the block, so the
    // next 50 ms find nothing to fire.
    timer.SetEnabled(true);
  }
  loop_.FastForwardBy(50);
  EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace kov

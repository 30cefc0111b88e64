// Time for tests of timed work: every time-out the program registers
// through CTimeOut is recorded with the interval asked for and fires after
// that interval divided by a scale, and the local clock (KDR_DateAndTime's
// source) starts at a given minute and moves on by the whole interval
// asked for each time one fires: with the scale 1000, a minute passes in
// 60 ms.
#ifndef QV_TESTS_UI_SCALED_TIME_H
#define QV_TESTS_UI_SCALED_TIME_H

#include <X11/Intrinsic.h>

#include <ctime>
#include <map>
#include <vector>

#include "foundation/KDR_DateAndTime.h"
#include "ui/CTimeOut.h"

class ScaledTime {
 public:
  // The clock at the UTC minute (minutes since 1991); time-outs divided by
  // scale.
  ScaledTime(uint32_t minute, unsigned long scale) {
    State& s = Get();
    s.now = static_cast<time_t>(minute) * 60 + KDR_UNIX_1991;
    s.scale = scale == 0 ? 1 : scale;
    s.asked.clear();
    KDR_DateAndTime::SetClockSource(Clock);
    CTimeOut::Install(Add, Remove);
  }
  ~ScaledTime() {
    CTimeOut::Install(nullptr, nullptr);
    KDR_DateAndTime::SetClockSource(nullptr);
    for (auto& pending : Get().pending) XtRemoveTimeOut(pending.first);
    Get().pending.clear();
  }
  ScaledTime(const ScaledTime&) = delete;
  ScaledTime& operator=(const ScaledTime&) = delete;

  // The intervals asked for, in milliseconds, in order.
  static const std::vector<unsigned long>& Asked() { return Get().asked; }
  static size_t Pending() { return Get().pending.size(); }
  static uint32_t NowMinute() {
    return static_cast<uint32_t>((Get().now - KDR_UNIX_1991) / 60);
  }
  // Moves the clock by hand (seconds).
  static void Advance(long seconds) { Get().now += seconds; }

 private:
  struct Waiting {
    XtTimerCallbackProc proc;
    XtPointer data;
    unsigned long ms;
  };
  struct State {
    time_t now = 0;
    unsigned long scale = 1;
    std::vector<unsigned long> asked;
    std::map<XtIntervalId, Waiting> pending;
  };
  static State& Get() {
    static State state;
    return state;
  }
  static time_t Clock() { return Get().now; }
  static void Fired(XtPointer, XtIntervalId* id) {
    State& s = Get();
    auto found = s.pending.find(*id);
    if (found == s.pending.end()) return;
    Waiting p = found->second;
    s.pending.erase(found);
    s.now += static_cast<time_t>(p.ms / 1000);
    XtIntervalId same = *id;
    p.proc(p.data, &same);
  }
  static XtIntervalId Add(XtAppContext context, unsigned long ms, XtTimerCallbackProc proc,
                          XtPointer data) {
    State& s = Get();
    s.asked.push_back(ms);
    XtIntervalId id = XtAppAddTimeOut(context, ms / s.scale, Fired, nullptr);
    s.pending[id] = Waiting{proc, data, ms};
    return id;
  }
  static void Remove(XtIntervalId id) {
    State& s = Get();
    auto found = s.pending.find(id);
    if (found == s.pending.end()) return;
    s.pending.erase(found);
    XtRemoveTimeOut(id);
  }
};

#endif

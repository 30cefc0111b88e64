// CTimer: one toolkit time-out of a number of minutes that calls its
// callback once when it expires. A periodic user restarts it from the
// callback.
//
// Stop answers true when a pending time-out was removed; Start answers
// whether a time-out was added; RestartIfRunning restarts only a pending
// timer. The pending id is forgotten when the time-out fires, before the
// callback runs, so a fired timer counts as stopped.
#ifndef QV_UI_CTIMER_H
#define QV_UI_CTIMER_H

#include <X11/Intrinsic.h>

#include <cstdint>

class CTimer {
 public:
  typedef void (*Callback)(CTimer* timer);

  CTimer(uint16_t minutes, Callback callback);
  virtual ~CTimer();
  CTimer(const CTimer&) = delete;
  CTimer& operator=(const CTimer&) = delete;

  virtual bool RestartIfRunning();
  virtual bool Stop();
  virtual bool Start();
  virtual void Fire();

  bool IsRunning() const { return m_id != 0; }
  uint32_t GetInterval() const { return m_interval; }

 protected:
  // For tests and special users: the interval in milliseconds.
  void SetIntervalMs(uint32_t ms) { m_interval = ms; }

 private:
  static void OnTimeout(XtPointer clientData, XtIntervalId* id);

  XtIntervalId m_id = 0;
  uint32_t m_interval;
  Callback m_callback;
};

#endif

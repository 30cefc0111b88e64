// CBroadcaster: the sending side of a broadcast channel. It sends a message
// number and a parameter to the listeners registered with it, the listener
// registered last first. Registration is two-way (see CListener.h).
//
// Calls: AddListener (nothing when already registered), RemoveListener
// (harmless when not registered), BroadcastMessage (no result; dropped while
// broadcasting is stopped), StopBroadcasting / StartBroadcasting.
//
// A broadcast reads the list afresh at each step, from the end to the front,
// and never reads a position at or beyond the list's current size: listeners
// may remove or delete themselves, add listeners, or broadcast again from
// inside ListenToMessage. Listeners added during a broadcast do not get it;
// listeners removed during it that were not told yet are not told, and
// removals never make the walk tell a listener twice. A broadcaster
// destroyed inside one of its own broadcasts ends that walk safely (nothing
// of it is read afterwards).
#ifndef QV_UI_CBROADCASTER_H
#define QV_UI_CBROADCASTER_H

#include <cstdint>

// X.h defines DestroyAll (a close-down mode), which is a member name of
// the array template.
#pragma push_macro("DestroyAll")
#undef DestroyAll
#include "foundation/KDR_TArray.h"
#pragma pop_macro("DestroyAll")

class CListener;

class CBroadcaster {
 public:
  CBroadcaster();
  // Copies only the broadcasting flag: the copy has no listeners.
  CBroadcaster(const CBroadcaster& other);
  CBroadcaster& operator=(const CBroadcaster&) = delete;
  // Unhooks every listener, last to first; the listeners stay alive.
  virtual ~CBroadcaster();

  void AddListener(CListener* listener);
  void RemoveListener(CListener* listener);
  void BroadcastMessage(uint32_t message, uintptr_t param);

  void StopBroadcasting() { m_broadcasting = 0; }
  void StartBroadcasting() { m_broadcasting = 1; }
  bool IsBroadcasting() const { return m_broadcasting != 0; }

  uint32_t GetListenerCount() const { return m_listeners.GetSize(); }
  bool HasListener(const CListener* listener) const;

 private:
  KDR_TArray<CListener*> m_listeners;
  uint32_t m_broadcasting;
  // The broadcasts of this object under way, innermost first; the
  // destructor marks each so that its walk stops without touching the
  // freed object.
  struct Walk {
    bool destroyed;
    Walk* outer;
    uint32_t untold;  // positions 0 .. untold-1 are still to be visited
  };
  Walk* m_walks = nullptr;
};

#endif

// CListener: the receiving side of a broadcast channel. A listener keeps
// the list of broadcasters it is registered with so that whichever side is
// destroyed first unhooks itself from the other.
//
// Calls: AddBroadcaster / RemoveBroadcaster (no result; only CBroadcaster
// calls them); IsListening answers the listening flag; StopListening /
// StartListening clear / set it. A listener that is not listening stays
// registered and is passed by. ListenToMessage is what each concrete
// listener implements (message number and parameter; the parameter is
// often a pointer: a widget or a command-state record).
#ifndef QV_UI_CLISTENER_H
#define QV_UI_CLISTENER_H

#include <cstdint>

// X.h defines DestroyAll (a close-down mode), which is a member name of
// the array template.
#pragma push_macro("DestroyAll")
#undef DestroyAll
#include "foundation/KDR_TArray.h"
#pragma pop_macro("DestroyAll")

class CBroadcaster;

class CListener {
 public:
  CListener();
  // Copies only the listening flag: the copy is registered nowhere.
  CListener(const CListener& other);
  CListener& operator=(const CListener&) = delete;
  // Unregisters from every broadcaster, last to first.
  virtual ~CListener();

  virtual void ListenToMessage(uint32_t message, uintptr_t param) = 0;

  // Appends (no duplicate test; only CBroadcaster::AddListener calls it).
  void AddBroadcaster(CBroadcaster* broadcaster);
  // Removes every occurrence, last to first.
  void RemoveBroadcaster(CBroadcaster* broadcaster);

  bool IsListening() const { return m_listening != 0; }
  void StopListening() { m_listening = 0; }
  void StartListening() { m_listening = 1; }

  // The broadcasters this listener is registered with (for tests and
  // diagnostics).
  uint32_t GetBroadcasterCount() const { return m_broadcasters.GetSize(); }

 private:
  KDR_TArray<CBroadcaster*> m_broadcasters;
  uint32_t m_listening;
};

#endif

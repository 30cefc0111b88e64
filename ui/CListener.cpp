/*
 * Keeps a listener's half of each registration, a list that broadcasters fill and empty through
 * AddBroadcaster and RemoveBroadcaster. The destructor works from the end of that list, relying on
 * those callbacks to shrink it.
 */
#include "ui/CListener.h"

#include "ui/CBroadcaster.h"

namespace {
const uint32_t kMaxEntries = 32767;
}

CListener::CListener() : m_listening(1) { m_broadcasters.SetQuantum(4); }

CListener::CListener(const CListener& other) : m_listening(other.m_listening) {
  m_broadcasters.SetQuantum(4);
}

CListener::~CListener() {
  // Each RemoveListener calls back RemoveBroadcaster, which shrinks the list.
  while (m_broadcasters.GetSize() > 0) {
    uint32_t last = m_broadcasters.GetSize() - 1;
    CBroadcaster* broadcaster = m_broadcasters[last];
    broadcaster->RemoveListener(this);
    if (m_broadcasters.GetSize() > last && m_broadcasters[last] == broadcaster)
      m_broadcasters.RemoveAt(last);  // an entry the broadcaster did not hold
  }
}

void CListener::AddBroadcaster(CBroadcaster* broadcaster) {
  if (m_broadcasters.GetSize() >= kMaxEntries) return;
  m_broadcasters.Add(broadcaster);
}

void CListener::RemoveBroadcaster(CBroadcaster* broadcaster) {
  // Counting down means a removal shifts only entries already tested, and the unsigned index stops
  // at 0 without wrapping.
  for (uint32_t i = m_broadcasters.GetSize(); i > 0; --i)
    if (m_broadcasters[i - 1] == broadcaster) m_broadcasters.RemoveAt(i - 1);
}

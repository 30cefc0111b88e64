#include "ui/CBroadcaster.h"

#include "ui/CListener.h"

namespace {
// Positions are 16-bit signed numbers.
const uint32_t kMaxEntries = 32767;
}

CBroadcaster::CBroadcaster() : m_broadcasting(1) { m_listeners.SetQuantum(4); }

CBroadcaster::CBroadcaster(const CBroadcaster& other)
    : m_broadcasting(other.m_broadcasting) {
  m_listeners.SetQuantum(4);
}

CBroadcaster::~CBroadcaster() {
  for (Walk* w = m_walks; w != nullptr; w = w->outer) w->destroyed = true;
  for (uint32_t i = m_listeners.GetSize(); i > 0; --i) {
    // A listener's RemoveBroadcaster never calls back here, so the list
    // keeps its size during this loop.
    m_listeners[i - 1]->RemoveBroadcaster(this);
  }
  m_listeners.RemoveAll();
}

bool CBroadcaster::HasListener(const CListener* listener) const {
  for (uint32_t i = 0; i < m_listeners.GetSize(); ++i)
    if (m_listeners[i] == listener) return true;
  return false;
}

void CBroadcaster::AddListener(CListener* listener) {
  if (listener == nullptr || HasListener(listener)) return;
  if (m_listeners.GetSize() >= kMaxEntries) return;
  m_listeners.Add(listener);
  listener->AddBroadcaster(this);
}

void CBroadcaster::RemoveListener(CListener* listener) {
  bool found = false;
  for (uint32_t i = m_listeners.GetSize(); i > 0; --i) {
    if (m_listeners[i - 1] == listener) {
      m_listeners.RemoveAt(i - 1);
      found = true;
      // A listener not yet told leaves the walks under way: the entries
      // above it, already told, move down into the visited range.
      for (Walk* w = m_walks; w != nullptr; w = w->outer)
        if (i - 1 < w->untold) --w->untold;
    }
  }
  if (found) listener->RemoveBroadcaster(this);
}

void CBroadcaster::BroadcastMessage(uint32_t message, uintptr_t param) {
  if (!m_broadcasting) return;
  Walk walk{false, m_walks, m_listeners.GetSize()};
  m_walks = &walk;
  while (walk.untold > 0) {
    uint32_t p = --walk.untold;
    if (p >= m_listeners.GetSize()) continue;  // never past the current end
    CListener* listener = m_listeners[p];
    if (listener->IsListening()) listener->ListenToMessage(message, param);
    if (walk.destroyed) return;  // this object is gone
  }
  m_walks = walk.outer;
}

/*
 * Sends busy begin and end calls to the application services for nested scoped markers.
 * Construction links a marker into the static chain and destruction unlinks it, so markers must
 * die in reverse order of creation.
 */
#include "data/CBusyCursor.h"

#include "foundation/KDR_AppServices.h"

CBusyCursor* CBusyCursor::s_head = nullptr;
uint32_t CBusyCursor::s_enabled = 1;

// Construction only links the marker; the cursor changes when Begin runs.
CBusyCursor::CBusyCursor(bool keepBusy)
    : m_previous(s_head), m_endInDestructor(keepBusy ? 0 : 1) {
  s_head = this;
}

CBusyCursor::~CBusyCursor() {
  if (m_endInDestructor) End();
  s_head = m_previous;
}

void CBusyCursor::Begin() { Broadcast(this, true); }
void CBusyCursor::Resume() { Broadcast(this, true); }
void CBusyCursor::Poll() {}
void CBusyCursor::End() { Broadcast(this, false); }

void CBusyCursor::ResetChain() { s_head = nullptr; }
void CBusyCursor::Enable(bool on) { s_enabled = on ? 1 : 0; }

void CBusyCursor::Broadcast(const CBusyCursor* marker, bool on) {
  if (!s_enabled || marker->m_previous != nullptr) return;
  if (on)
    KDR_GetAppServices().BusyBegin();
  else
    KDR_GetAppServices().BusyEnd();
}

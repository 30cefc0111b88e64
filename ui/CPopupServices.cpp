/*
 * Keeps one process-wide pointer to the installed services, and gives chained services a default
 * for each question: pass it to the next link, or answer null, false or nothing at the end of the
 * chain. Installing replaces the pointer without deleting the old object, so a new link must be
 * given its predecessor beforehand.
 */
#include "ui/CPopupServices.h"

namespace {
CPopupServices* g_services = nullptr;
}

CPopupServices::~CPopupServices() {
  // Services that have since been replaced leave the newer installation in place when destroyed;
  // only the installed object resets the pointer.
  if (g_services == this) g_services = nullptr;
}

CPopupServices* GetPopupServices() { return g_services; }

void SetPopupServices(CPopupServices* services) { g_services = services; }

CPopupHost* CChainedPopupServices::GetAgendaViewHost(XtPointer view) {
  return m_next != nullptr ? m_next->GetAgendaViewHost(view) : nullptr;
}

bool CChainedPopupServices::IsNoteListInMonthDay(CPopupHost* host) {
  return m_next != nullptr && m_next->IsNoteListInMonthDay(host);
}

void CChainedPopupServices::SetNoteListActive(CPopupHost* host) {
  if (m_next != nullptr) m_next->SetNoteListActive(host);
}

CEventWindowPopup* CChainedPopupServices::ShowEntryPopup(Widget parent, KDR_Event* entry,
                                                         XEvent* event) {
  return m_next != nullptr ? m_next->ShowEntryPopup(parent, entry, event) : nullptr;
}

void CChainedPopupServices::CloseEntryPopup(CEventWindowPopup* popup) {
  if (m_next != nullptr) m_next->CloseEntryPopup(popup);
}

bool CChainedPopupServices::HasMailApp() { return m_next != nullptr && m_next->HasMailApp(); }

bool CChainedPopupServices::ShowsIcons() { return m_next != nullptr && m_next->ShowsIcons(); }

bool CChainedPopupServices::RemindersOn() { return m_next != nullptr && m_next->RemindersOn(); }

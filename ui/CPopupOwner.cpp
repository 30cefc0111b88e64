#include "ui/CPopupOwner.h"

CPopupOwner::CPopupOwner(const char* name) : BxUIComponent(name) {}

CPopupOwner::~CPopupOwner() { delete[] m_hostRecord; }

void CPopupOwner::CreatePopupMenu(Widget) {
  if (m_hostRecord == nullptr) {
    m_hostRecord = new void*[2];
    m_hostRecord[0] = this;
    m_hostRecord[1] = nullptr;
  }
}

void CPopupOwner::SetPopupSource(PopupSource) {}
void CPopupOwner::SetPopupKind(uint32_t) {}
void CPopupOwner::PopupMenu(XEvent*) {}
void CPopupOwner::ShowEventPopup(XEvent*) {}
CEventWindowPopup* CPopupOwner::GetEventPopup() { return m_eventPopup; }
void CPopupOwner::SetCurrentObject(CAgendaObjectBase*) {}
void CPopupOwner::ClearEventPopup() { m_eventPopup = nullptr; }

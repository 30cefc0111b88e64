// CPopupHost: the small part of a view that tells the popup actions which
// window the view belongs to. The agenda view, the day frame, the note view
// and the drag source carry one; the window that creates them calls
// SetWindow with itself. The view's widget has the host (for the agenda
// view: the view, see CPopupServices::GetAgendaViewHost) as userData.
//
// GetWindow: the owning window, null until SetWindow. No results otherwise.
#ifndef QV_UI_CPOPUPHOST_H
#define QV_UI_CPOPUPHOST_H

class CPopupOwner;

class CPopupHost {
 public:
  CPopupHost() = default;
  virtual ~CPopupHost() = default;
  virtual CPopupOwner* GetWindow() { return m_window; }
  virtual void SetWindow(CPopupOwner* window) { m_window = window; }

 private:
  CPopupOwner* m_window = nullptr;
};

#endif

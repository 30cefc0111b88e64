/*
 * Holds what the agenda frames share: the panes beside the time grid, the factories that fill them
 * and the listeners told of date and zone changes. The factories are process-wide and a pane
 * factory is read when its pane is made, so it must be set before the frame builds its widgets; a
 * later change leaves existing panes as they are. On a change, the views rebuild before the
 * listener hears of it.
 */
#include "views/motif/CAgendaFrame.h"

#include <Xm/Form.h>

#include <vector>

#include "ui/CPopupOwner.h"
#include "views/core/KDR_DataView.h"

namespace {
// A static inside the function is built at first use, so a factory can be registered even while
// other files' globals are being initialised.
CAgendaFrame::MonthFactory& MonthFactoryRef() {
  static CAgendaFrame::MonthFactory factory;
  return factory;
}
CAgendaFrame::PaneFactory& NoteFactory() {
  static CAgendaFrame::PaneFactory factory;
  return factory;
}
CAgendaFrame::PaneFactory& TaskFactory() {
  static CAgendaFrame::PaneFactory factory;
  return factory;
}

CAgendaPane* MakePane(Widget parent, const char* name, CPopupOwner* window,
                      KDR_AgendaFrame* frame, const CAgendaFrame::PaneFactory& factory) {
  CAgendaPane* pane = new CAgendaPane(parent, name);
  // Set before the factory runs, so the pane handed to it already has its window.
  pane->SetWindow(window);
  if (factory) pane->SetView(factory(pane->GetWidget(), frame, pane));
  // An empty pane would stand as a grey band beside the grid.
  if (pane->GetView() == nullptr) XtUnmanageChild(pane->GetWidget());
  return pane;
}
}  // namespace

CAgendaPane::CAgendaPane(Widget parent, const char* name) {
  // The userData is converted to CPopupHost first, so readers must cast it back to CPopupHost and
  // not to CAgendaPane.
  m_form = XtVaCreateManagedWidget(name, xmFormWidgetClass, parent, XmNuserData,
                                   static_cast<XtPointer>(static_cast<CPopupHost*>(this)),
                                   nullptr);
  // The form may be destroyed along with its parent before the pane is deleted. The callback then
  // clears m_form, and the destructor leaves the widget alone.
  XtAddCallback(m_form, XmNdestroyCallback, FormDestroyed, this);
}

void CAgendaPane::FormDestroyed(Widget, XtPointer client, XtPointer) {
  static_cast<CAgendaPane*>(client)->m_form = nullptr;
}

CAgendaPane::~CAgendaPane() {
  delete m_view;
  m_view = nullptr;
  if (m_form != nullptr) {
    // Xt may put off the destruction until the current event is done; the callback would then
    // write into a deleted pane.
    XtRemoveCallback(m_form, XmNdestroyCallback, FormDestroyed, this);
    XtDestroyWidget(m_form);
  }
}

CAgendaFrame::CAgendaFrame(KDR_Database* database, const VELAPI_xItemId& owner,
                           uint32_t accessMode, uint32_t viewKind, const BK_DATE& date)
    : KDR_AgendaFrame(database, owner, accessMode, viewKind, date) {}

CAgendaFrame::~CAgendaFrame() = default;

void CAgendaFrame::OnCurrentDateChanged() {
  std::vector<KDR_DataView*> views = GetViews();
  for (KDR_DataView* view : views) {
    // The list is read again for each view, because a rebuild may close others: if A's rebuild
    // closes B, B is skipped and C still rebuilds.
    const std::vector<KDR_DataView*>& now = GetViews();
    bool live = false;
    for (KDR_DataView* v : now) live = live || v == view;
    if (live) view->Rebuild();
  }
  if (m_dateListener) m_dateListener();
}

void CAgendaFrame::OnTimeZoneChanged(const KDR_String& zone) {
  KDR_AgendaFrame::OnTimeZoneChanged(zone);
  if (m_zoneListener) m_zoneListener();
}

void CAgendaFrame::SetMonthFactory(MonthFactory factory) { MonthFactoryRef() = std::move(factory); }
const CAgendaFrame::MonthFactory& CAgendaFrame::GetMonthFactory() { return MonthFactoryRef(); }
void CAgendaFrame::SetNoteAreaFactory(PaneFactory factory) { NoteFactory() = std::move(factory); }
const CAgendaFrame::PaneFactory& CAgendaFrame::GetNoteAreaFactory() { return NoteFactory(); }
void CAgendaFrame::SetTaskAreaFactory(PaneFactory factory) { TaskFactory() = std::move(factory); }
const CAgendaFrame::PaneFactory& CAgendaFrame::GetTaskAreaFactory() { return TaskFactory(); }

CAgendaPane* CAgendaFrame::MakeNoteArea(Widget parent, CPopupOwner* window) {
  m_noteArea = MakePane(parent, "CNoteView", window, this, NoteFactory());
  return m_noteArea;
}

void CAgendaFrame::SetShown(bool shown) {
  // Null until MakeNoteArea has run, so frames without a note area ignore the call.
  if (m_noteArea != nullptr) m_noteArea->SetShown(shown);
}

CAgendaPane* CAgendaFrame::MakeTaskArea(Widget parent, CPopupOwner* window) {
  // Another's agenda whose tasks the user may not see has no task list.
  static const PaneFactory none;
  // With the empty factory the caller still gets a pane, not null, but its form is unmanaged.
  return MakePane(parent, "taskForm", window, this, MayShowOwnersTasks() ? TaskFactory() : none);
}

/*
 * Shows a row of day lists under the agenda's time grid and routes their messages. The base class
 * decides when lists are made and dropped, and calls back into CreateList and DeleteList, which
 * keep m_uiLists in step by index. A click or selection in a list arrives in ListenToMessage,
 * which changes the active list or the window's current object. Size changes of the form lead to
 * AlignWithGrid and then to new column widths. Slots of m_uiLists can be null, so every loop over
 * them checks.
 */
#include "entries/CNoteView.h"

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <algorithm>

#include "app/CApplication.h"
#include "app/CHelp.h"
#include "entries/CNoteListBox.h"
#include "entries/CNoteListData.h"
#include "foundation/KDR_CDate.h"
#include "foundation/KDR_DateAndTime.h"
#include "platform/epak/epak.h"
#include "ui/CApplicationBase.h"
#include "ui/CPopupOwner.h"
#include "views/agenda/KDR_AgendaFrame.h"
#include "views/motif/CAgendaFrame.h"
#include "views/motif/CAgendaView.h"
#include "views/motif/CAgendaWindow.h"

namespace {
enum : uint32_t { kMsgRowSelected = 21, kMsgRowDeselected = 22 };
}  // namespace

CNoteView::CNoteView(Widget parent, KDR_AgendaFrame* frame, int leftOffset, int rightOffset,
                     bool upcoming)
    : KDR_NoteView(frame), m_upcoming(upcoming) {
  m_form = XtVaCreateManagedWidget("CNoteView", xmFormWidgetClass, parent, XmNresizePolicy,
                                   XmRESIZE_ANY, XmNuserData, static_cast<XtPointer>(this),
                                   nullptr);
  // The parent can destroy the form before this object goes; the callback then clears the widget
  // pointers, and the other methods test them.
  XtAddCallback(m_form, XmNdestroyCallback, FormDestroyed, this);
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  // Attachments are constraint resources that only a form parent understands.
  if (XmIsForm(parent))
    XtVaSetValues(m_form, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  Arg args[12];
  Cardinal n = 0;
  // The increment stands outside XtSetArg because that macro evaluates its first argument twice;
  // args[n++] would skip slots. Eleven of the twelve slots are filled.
  XtSetArg(args[n], const_cast<char*>("equalSize"), True), ++n;
  XtSetArg(args[n], const_cast<char*>("fillOption"), xi::FillAll), ++n;
  XtSetArg(args[n], XmNorientation, XmHORIZONTAL), ++n;
  XtSetArg(args[n], XmNmarginHeight, 0), ++n;
  XtSetArg(args[n], XmNmarginWidth, 1), ++n;
  XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNleftOffset, leftOffset), ++n;
  XtSetArg(args[n], XmNrightOffset, rightOffset), ++n;
  m_container = XiCreateButtonBox(m_form, "noteContainer", args, n);
  XtManageChild(m_container);
  XtAddEventHandler(m_form, StructureNotifyMask, False, OnFormConfigure, this);
}

CNoteView::~CNoteView() {
  // Broadcasting ends before anything is torn down, so no listener hears from a half-destroyed
  // view. The lists must be deleted here and not in the base destructor, where the DeleteList
  // override could no longer be reached.
  StopBroadcasting();
  // The lists go first, each with its grid, while the form stands.
  DeleteLists();
  m_uiLists.clear();
  // A null form was already destroyed by the toolkit. Otherwise the callbacks come off first:
  // XtDestroyWidget may finish its work later, and FormDestroyed would then write into a freed
  // object.
  if (m_form != nullptr) {
    XtRemoveEventHandler(m_form, StructureNotifyMask, False, OnFormConfigure, this);
    XtRemoveCallback(m_form, XmNdestroyCallback, FormDestroyed, this);
    XtDestroyWidget(m_form);
  }
}

KDR_DataView* CNoteView::Make(Widget form, KDR_AgendaFrame* frame, CAgendaPane* pane) {
  const bool day = frame->GetViewKind() == KDR_VIEW_DAY;
  // The offsets can start at 0 because AlignWithGrid works out the real ones once the form has a
  // window.
  CNoteView* view = new CNoteView(form, frame, 0, 0, day);
  view->Rebuild();
  if (pane != nullptr) {
    // Rebuild ran before the window was known, so SetWindow hands it on to the lists already made.
    // The listener keeps a bare pointer to the view and must not be called after the view is
    // deleted.
    view->SetWindow(pane->GetWindow());
    pane->SetShownListener([view](bool shown) { view->SetDropActive(shown); });
  }
  return view;
}

void CNoteView::FormDestroyed(Widget, XtPointer client, XtPointer) {
  CNoteView* self = static_cast<CNoteView*>(client);
  self->m_form = nullptr;
  self->m_container = nullptr;
}

void CNoteView::HelpCB(Widget, XtPointer client, XtPointer) {
  static_cast<CNoteView*>(client)->DoHelp();
}

void CNoteView::DoHelp() {
  if (m_form != nullptr) ShowHelpForWidget(m_form, 10161);
}

void CNoteView::OnFormConfigure(Widget, XtPointer client, XEvent* event, Boolean*) {
  // The structure mask also delivers unmap, reparent and destroy events, which change no layout.
  // Alignment comes first, since it sets the width that the columns are then fitted to.
  if (event->type != ConfigureNotify && event->type != MapNotify) return;
  CNoteView* self = static_cast<CNoteView*>(client);
  self->AlignWithGrid();
  self->FitAllColumns();
}

void CNoteView::AlignWithGrid() {
  auto* frame = dynamic_cast<CAgendaFrame*>(GetAgendaFrame());
  CAgendaView* view = frame != nullptr ? frame->GetAgendaView() : nullptr;
  if (view == nullptr || m_form == nullptr || m_container == nullptr) return;
  Widget canvas = view->GetCanvas();
  // Translating coordinates needs real windows on both sides, so nothing is aligned before both
  // widgets are realized.
  if (canvas == nullptr || !XtIsRealized(canvas) || !XtIsRealized(m_form)) return;
  Window child = None;
  int x = 0, y = 0;
  XTranslateCoordinates(XtDisplay(m_form), XtWindow(canvas), XtWindow(m_form), 0, 0, &x, &y,
                        &child);
  Dimension canvasWidth = 0, formWidth = 0;
  XtVaGetValues(canvas, XmNwidth, &canvasWidth, nullptr);
  XtVaGetValues(m_form, XmNwidth, &formWidth, nullptr);
  // The lists stand under the day columns: right of the hours, and in the
  // week view left of the grid's scroll bar.
  const int left = std::max(0, x + view->GetHoursWidth());
  // With the canvas at x 10 and 600 wide, hours 50 wide and a form of 630, left is 10 + 50 = 60
  // and right is 630 - 610 = 20 in the week view, 0 in the day view. The widths are promoted to
  // int, so a canvas reaching past the form gives a negative number that max turns into 0.
  const int right =
      GetAgendaFrame()->GetViewKind() == KDR_VIEW_DAY ? 0 : std::max(0, formWidth - (x + canvasWidth));
  int oldLeft = 0, oldRight = 0;
  XtVaGetValues(m_container, XmNleftOffset, &oldLeft, XmNrightOffset, &oldRight, nullptr);
  // Unchanged offsets are not set again, which spares the form a new layout at each event.
  if (oldLeft != left || oldRight != right)
    XtVaSetValues(m_container, XmNleftOffset, left, XmNrightOffset, right, nullptr);
}

void CNoteView::AllocateLists() {
  // The base call must come before the slots are sized, because it settles the list count.
  m_activeList = nullptr;
  KDR_NoteView::AllocateLists();
  m_uiLists.assign(GetListCount(), nullptr);
}

void CNoteView::DeleteList(KDR_NoteListBox* list) {
  CNoteListBox* ui = static_cast<CNoteListBox*>(list);
  if (ui == m_activeList) m_activeList = nullptr;
  // The slot is emptied, not erased, so the other lists keep their day indexes. Both pointers to
  // the list are cleared before it is deleted.
  std::replace(m_uiLists.begin(), m_uiLists.end(), ui, static_cast<CNoteListBox*>(nullptr));
  delete ui;
}

KDR_NoteListBox* CNoteView::CreateList(uint16_t index, const KDR_Column&, const BK_DATE& date,
                                       const VELAPI_xItemId& owner) {
  if (m_container == nullptr) return nullptr;
  char name[20];
  KDR_DateAndTime::FormatDayId(KDR_CDate(date).GetDayId(), 20106, name, sizeof name);
  CNoteListBox* list = new CNoteListBox(name, m_container, this);
  if (index < m_uiLists.size()) m_uiLists[index] = list;
  list->SetupForNoteView(GetAgendaFrame(), owner, m_upcoming);
  list->AddListener(this);
  list->SetWindow(m_window);
  list->SetDate(date);
  if (GetAgendaFrame()->GetViewKind() == KDR_VIEW_DAY) {
    m_activeList = list;
    // Activated directly: SetActiveList would also set the frame's date and move the window's
    // focus area.
    list->SetActive(true);
  }
  return list;
}

void CNoteView::Rebuild() {
  KDR_NoteView::Rebuild();
  // Lists made again over a laid-out form take their columns at once.
  if (m_form != nullptr && XtIsRealized(m_form)) {
    AlignWithGrid();
    FitAllColumns();
  }
  // The note view's bindings: the right button's popup and entry tip, the
  // middle button's drag.
  auto* app = dynamic_cast<CApplication*>(CApplicationBase::GetApplication());
  XtTranslations translations = app != nullptr ? app->GetNoteViewTranslations() : nullptr;
  if (translations == nullptr) return;
  // Done after each rebuild, because newly made grids lack these bindings. Overriding merges them
  // in and keeps the grid's other translations.
  for (CNoteListBox* list : m_uiLists)
    if (list != nullptr && list->GetGridWidget() != nullptr)
      XtOverrideTranslations(list->GetGridWidget(), translations);
}

CNoteListBox* CNoteView::GetNoteList(uint16_t index) const {
  return index < m_uiLists.size() ? m_uiLists[index] : nullptr;
}

void CNoteView::SetActiveList(CNoteListBox* list) {
  // Choosing the active list again changes neither date nor focus. A null list only deactivates
  // the old one.
  if (list == m_activeList) return;
  if (m_activeList != nullptr) m_activeList->SetActive(false);
  m_activeList = list;
  if (list == nullptr) return;
  list->SetActive(true);
  BK_DATE date{};
  list->GetDate(&date);
  GetAgendaFrame()->SetCurrentDate(date);
  if (auto* window = dynamic_cast<CAgendaWindow*>(m_window)) window->SetFocusArea(3);
}

void CNoteView::SetWindow(CPopupOwner* window) {
  m_window = window;
  for (CNoteListBox* list : m_uiLists)
    if (list != nullptr) list->SetWindow(window);
}

void CNoteView::ListenToMessage(uint32_t message, uintptr_t param) {
  // The parameter may not be a list at all, so it is only compared with the known lists until a
  // match shows that it can be dereferenced.
  CNoteListBox* list = reinterpret_cast<CNoteListBox*>(param);
  // A row's own deselection notice comes without its list (a row being
  // opened, or moved by the Move dialog): the selection goes all the same.
  const bool rowNotice = message == kListRowDeselected && param == 0;
  if (!rowNotice && std::find(m_uiLists.begin(), m_uiLists.end(), list) == m_uiLists.end()) {
    // From a list's own broadcasts (through this view's broadcaster).
    return;
  }
  switch (message) {
    case kListRowDeselected:
      BroadcastMessage(kMsgRowDeselected, 0);
      if (m_window != nullptr) {
        CAgendaObject* main = nullptr;
        if (auto* frame = dynamic_cast<CAgendaFrame*>(GetAgendaFrame()))
          main = frame->GetMainObject();
        m_window->SetCurrentObject(main);
      }
      return;
    case kListButtonReleased:
      SetActiveList(list);
      return;
    case kListRowSelected: {
      // The list handles the message before it is asked for its selected data.
      list->HandleMessage(message);
      KDR_NoteListData* data = list->GetSelectedData();
      if (data == nullptr || m_window == nullptr) return;
      CAgendaObjectBase* object = nullptr;
      if (KDR_NoteListEventData* e = data->GetEventData())
        object = static_cast<CAgendaObject*>(static_cast<CNoteListEventData*>(e));
      else if (KDR_NoteListTaskData* t = data->GetTaskData())
        object = static_cast<CAgendaObject*>(static_cast<CNoteListTaskData*>(t));
      m_window->SetCurrentObject(object);
      return;
    }
    default:
      list->HandleMessage(message);
      return;
  }
}

void CNoteView::SetDropActive(bool active) {
  for (CNoteListBox* list : m_uiLists) {
    if (list == nullptr) continue;
    list->SetDropActive(active);
    if (active) list->FitColumns();
  }
}

void CNoteView::FitAllColumns() {
  for (CNoteListBox* list : m_uiLists)
    if (list != nullptr) list->FitColumns();
}

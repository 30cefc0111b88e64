// "Upload Conflict(s) Found...".
#include "offline/CUploadConflict.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "lists/TIconListBox.h"
#include "lists/TListBox.h"
#include "ui/CUtils.h"

namespace {
// The slot is a local static, built on first use, so a hook can be stored even while other files'
// static objects are still being set up. The setter, the getter and the dialog all reach the same
// object through the returned reference, which starts empty.
CUploadConflict::MoveHook& MoveHookSlot() {
  static CUploadConflict::MoveHook hook;
  return hook;
}
CUploadConflict::DeleteHook& DeleteHookSlot() {
  static CUploadConflict::DeleteHook hook;
  return hook;
}

// Labels stack downwards: with no widget above, the label sits 10 pixels from the form's top,
// otherwise 4 below that widget.
Widget Label(const char* name, Widget form, Widget above) {
  Widget w =
      XtVaCreateManagedWidget(name, xmLabelWidgetClass, form, XmNalignment, XmALIGNMENT_BEGINNING,
                              XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
                              XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  if (above == nullptr)
    XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, nullptr);
  else
    XtVaSetValues(w, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, XmNtopOffset, 4,
                  nullptr);
  return w;
}

// The list object is allocated here and belongs to the caller; the destructor deletes both lists
// made this way.
template <class T>
TListBox<T>* List(const char* name, Widget form, Widget above, int height) {
  TListBox<T>* list = new TListBox<T>(name);
  list->Create(form);
  list->InitColumns();
  list->SetSelectionMode(0);
  XtVaSetValues(list->GetWidget(), XmNheight, height, XmNtopAttachment, XmATTACH_WIDGET,
                XmNtopWidget, above, XmNtopOffset, 4, XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  list->Manage();
  return list;
}
// The least width of a form whose buttons start at the given per cents of
// its width: each button whole before the next one's start, the last
// inside the form's right side.
int WidthForButtons(const std::vector<std::pair<Widget, int>>& row, int gap) {
  // Takes the largest width any single button demands. For example, a button 120 wide with gap 10,
  // starting at 3 with the next at 36, has a span of 33 per cent, and 130 * 100 / 33 rounds up to
  // 394. The last button's span runs to 100.
  int need = 0;
  for (size_t i = 0; i < row.size(); ++i) {
    XtWidgetGeometry preferred{};
    XtQueryGeometry(row[i].first, nullptr, &preferred);
    const int span = (i + 1 < row.size() ? row[i + 1].second : 100) - row[i].second;
    // Adding span - 1 rounds the division up, since rounding down could leave a button a pixel
    // short. A zero or negative span, from equal or descending positions, is skipped and so never
    // divides.
    if (span > 0) need = std::max(need, ((preferred.width + gap) * 100 + span - 1) / span);
  }
  return need;
}
}  // namespace

// Called by Run once the dialog is filled and before its modal loop starts; constructing a dialog
// directly does not trigger it.
void (*CUploadConflict::s_onCreated)(CUploadConflict* dialog) = nullptr;

void CUploadConflict::SetMoveHook(MoveHook hook) { MoveHookSlot() = std::move(hook); }
void CUploadConflict::SetDeleteHook(DeleteHook hook) { DeleteHookSlot() = std::move(hook); }
const CUploadConflict::MoveHook& CUploadConflict::GetMoveHook() { return MoveHookSlot(); }
const CUploadConflict::DeleteHook& CUploadConflict::GetDeleteHook() { return DeleteHookSlot(); }

CUploadConflict::CUploadConflict(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true), KDR_UploadConflictDlg(GetDatabase()) {
  create(m_shell);
}

// The rows go first, then the widget tree, and the list objects last, so they still exist while
// their widgets are being destroyed.
CUploadConflict::~CUploadConflict() {
  if (list_events != nullptr) list_events->DeleteAll();
  if (list_people != nullptr) list_people->DeleteAll();
  destroyWidget();
  m_form = nullptr;
  delete list_events;
  delete list_people;
}

// Each child is attached below the one made before it, so the order of creation is the layout from
// top to bottom. XmNautoUnmanage is off because Motif would otherwise take the form down at any
// button press, even when the dialog has to stay up.
void CUploadConflict::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNdialogStyle,
                            XmDIALOG_FULL_APPLICATION_MODAL, XmNresizePolicy, XmRESIZE_GROW,
                            XmNnoResize, True, XmNautoUnmanage, False, XmNwidth, 460, nullptr);
  _w = m_form;
  installDestroyHandler();
  Widget w = Label("s_entry", m_form, nullptr);
  data_entry = Label("data_entry", m_form, w);
  w = Label("s_time", m_form, data_entry);
  data_time = Label("data_time", m_form, w);
  w = Label("s_conflictEntries", m_form, data_time);
  list_events = List<VELAPI_xInstanceId>("list_events", m_form, w, 120);
  w = Label("s_people", m_form, list_events->GetWidget());
  list_people = List<VELAPI_xItemId>("list_people", m_form, w, 90);
  // Only the entry list reports to the dialog; selecting a person triggers nothing here.
  list_events->AddListener(this);

  // Only the left edge is tied to a percentage of the form's width. The right edge is free, so a
  // button keeps its own width and could run into the next one on a narrow form.
  auto button = [&](const char* name, int position, XtCallbackProc proc) {
    Widget b = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, m_form, XmNtopAttachment,
                                       XmATTACH_WIDGET, XmNtopWidget, list_people->GetWidget(),
                                       XmNtopOffset, 12, XmNbottomAttachment, XmATTACH_FORM,
                                       XmNbottomOffset, 10, XmNleftAttachment, XmATTACH_POSITION,
                                       XmNleftPosition, position, nullptr);
    XtAddCallback(b, XmNactivateCallback, proc, this);
    return b;
  };
  btn_ignoreConflicts = button("btn_ignoreConflicts", 3, IgnoreCallback);
  btn_reshedule = button("btn_reshedule", 36, RescheduleCallback);
  btn_removeEntry = button("btn_removeEntry", 63, RemoveCallback);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ignoreConflicts, nullptr);
  // Wider than its 460 when its buttons ask for more (with the room a
  // default button's shadow takes, which the default button gives each).
  const int wanted = WidthForButtons(
      {{btn_ignoreConflicts, 3}, {btn_reshedule, 36}, {btn_removeEntry, 63}}, 10);
  if (wanted > 460) XtVaSetValues(m_form, XmNwidth, static_cast<Dimension>(wanted), nullptr);
}

// A selection message is consumed here even while m_filling is set; other messages go on to
// CDialog.
void CUploadConflict::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kListRowSelected) {
    if (!m_filling) OnEntrySelected();
    return;
  }
  CDialog::ListenToMessage(message, param);
}

void CUploadConflict::OnResize() {
  list_events->AdjustColumns();
  list_people->AdjustColumns();
}

// Sizes the columns before the first showing, without waiting for a resize.
void CUploadConflict::OnBeforePopup() { OnResize(); }

void CUploadConflict::SetEntryText(const KDR_String& text) { ::SetLabelString(data_entry, text); }
void CUploadConflict::SetTimeText(const KDR_String& text) { ::SetLabelString(data_time, text); }

// The new row's index is the current row count, so the logic must already hold the matching entry:
// with two rows shown, the third takes GetEntryRows()[2].id. The index is not checked, so list and
// entries must stay in step.
void CUploadConflict::AddEntryRow(const KDR_String& text) {
  const size_t row = static_cast<size_t>(list_events->GetRowCount());
  list_events->InsertItem(static_cast<uint16_t>(row), text, GetEntryRows()[row].id);
}

void CUploadConflict::SetEntryRowText(int row, const KDR_String& text) {
  list_events->SetRow(static_cast<uint16_t>(row), text,
                      GetEntryRows()[static_cast<size_t>(row)].id);
}

void CUploadConflict::ClearEntryRows() { list_events->DeleteAll(); }

// The flag keeps a selection made by code from reaching OnEntrySelected as if the user had clicked
// the row.
void CUploadConflict::SelectEntryRow(int row) {
  m_filling = true;
  list_events->SelectRow(static_cast<uint16_t>(row));
  m_filling = false;
}

int CUploadConflict::GetSelectedEntryRow() {
  uint16_t row = 0;
  if (!list_events->HasSelection() || !list_events->GetSelectedRow(row)) return -1;
  return row;
}

// Follows the same rule as AddEntryRow: the id must be in GetPeopleIds() before its row is added.
void CUploadConflict::AddPersonRow(const KDR_String& text) {
  const size_t row = static_cast<size_t>(list_people->GetRowCount());
  list_people->InsertItem(static_cast<uint16_t>(row), text, GetPeopleIds()[row]);
}

void CUploadConflict::ClearPeopleRows() { list_people->DeleteAll(); }

void CUploadConflict::EndDialog() { SetResult(kResultDone); }

// Acts on the uploaded instance that Run stored in m_uploaded, whereas ConfirmRemove is told which
// instance to ask about.
bool CUploadConflict::RescheduleEntry() {
  MoveHook& hook = MoveHookSlot();
  return hook ? hook(m_shell, m_uploaded) : false;
}

bool CUploadConflict::ConfirmRemove(const VELAPI_xInstanceId& id) {
  DeleteHook& hook = DeleteHookSlot();
  return hook ? hook(m_shell, id) : false;
}

// The client data is the CUploadConflict pointer registered in create, and must be cast back to
// exactly that type because the class has several bases.
void CUploadConflict::IgnoreCallback(Widget, XtPointer self, XtPointer) {
  static_cast<CUploadConflict*>(self)->OnIgnoreConflicts();
}
void CUploadConflict::RescheduleCallback(Widget, XtPointer self, XtPointer) {
  static_cast<CUploadConflict*>(self)->OnReschedule();
}
void CUploadConflict::RemoveCallback(Widget, XtPointer self, XtPointer) {
  static_cast<CUploadConflict*>(self)->OnRemoveEntry();
}

// The data is set before Fill builds the rows from it. The dialog is destroyed on return, so only
// the modal result outlives the call.
int CUploadConflict::Run(Widget parent, const VELAPI_Event& event,
                         const VELAPI_EventInstance& instance, BK_LIST conflicts,
                         BK_LIST attendees) {
  std::unique_ptr<CUploadConflict> dialog(new CUploadConflict("CUploadConflict", parent));
  dialog->m_uploaded = instance.xInstanceId;
  dialog->SetData(event, instance, conflicts, attendees);
  dialog->Fill();
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  return dialog->RunModal(dialog.get());
}

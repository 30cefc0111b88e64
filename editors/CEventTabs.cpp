// The event window's tabs and reply panel on Motif.
#include "editors/CEventTabs.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include "controls/C3stageToggleButton.h"
#include "controls/CAttachmentCtrl.h"
#include "controls/CPeltoReminder.h"
#include "controls/CU32ComboBox.h"
#include "controls/ControlMessages.h"
#include "data/KDR_Attachment.h"
#include "data/KDR_Database.h"
#include "editors/CEventWindow.h"
#include "editors/CEventWindowHooks.h"
#include "editors/core/KDR_Event_Editor.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "lists/TIconListBox.h"
#include "people/CNameCtrl.h"
#include "people/CNameVariants.h"
#include "prefs/CDefPrefs.h"
#include "ui/CUtils.h"
#include "ui/CWindowCore.h"

namespace {
// Distance from the top of the attendee tab to the list. The name row's form is 6 pixels less, 48,
// which leaves a gap of 6 between the two.
constexpr int kListTop = 54;

// A null widget is passed over, so callers need not check whether a control exists.
void SetManaged(Widget w, bool managed) {
  if (w == nullptr) return;
  if (managed) XtManageChild(w);
  else XtUnmanageChild(w);
}

// Runs an action started from the toolkit and keeps int exceptions from unwinding through the Xt
// dispatch code, which is C. A service failure is reported and other int kinds are dropped. In
// both cases the caller carries on with its next statement, as though the action had returned.
template <class F>
void Guarded(F f) {
  try {
    f();
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
  }
}

// Modes 2 and 3 are read-only, and having no editor counts as read-only too.
bool Editable(KDR_Event_Editor* editor) {
  return editor != nullptr && editor->GetMode() != 2 && editor->GetMode() != 3;
}

// 100 pixels wide, or as wide as its label needs in a larger font.
Widget PushButton(const char* name, Widget parent, int margin) {
  // With XmNrecomputeSize off the button keeps its 100 pixels whatever its label is, so
  // WidenToLabel has to do any widening. Discarding multiple clicks makes a double click act once.
  Widget button = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, parent, XmNwidth, 100,
                                          XmNheight, 30, XmNmarginWidth, margin, XmNmultiClick,
                                          XmMULTICLICK_DISCARD, XmNnavigationType, XmTAB_GROUP,
                                          XmNrecomputeSize, False, nullptr);
  WidenToLabel(button);
  return button;
}

KDR_String Message(uint16_t id) {
  KDR_String text;
  text.LoadString(id);
  return text;
}
}  // namespace

// --- Attendee tab ----------------------------------------------------------------------------------

CEventTabAttendee::CEventTabAttendee(const char* name, CEventWindow* window)
    : BxUIComponent(name), m_window(window) {
  // Messages stay off until create has built and connected the controls, which ends with
  // StartListening.
  StopListening();
}

CEventTabAttendee::~CEventTabAttendee() {
  delete nc_people;
  delete list_people;
}

void CEventTabAttendee::create(Widget parent) {
  // Created unmanaged, so the page stays hidden until it is managed from outside this method.
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_ANY,
                        nullptr);
  installDestroyHandler();
  s_add = XtVaCreateManagedWidget("s_add", xmLabelWidgetClass, _w, XmNtopAttachment,
                                  XmATTACH_FORM, XmNtopOffset, 15, XmNleftAttachment,
                                  XmATTACH_FORM, XmNleftOffset, 5, nullptr);
  nc_form = XtVaCreateManagedWidget(
      "nc_form", xmFormWidgetClass, _w, XmNresizePolicy, XmRESIZE_NONE, XmNheight,
      kListTop - 6, XmNtopAttachment,
      XmATTACH_FORM, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, s_add, XmNleftOffset,
      6, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  nc_people = new CNameAllBtn("nc_people");
  nc_people->create(nc_form);
  XtVaSetValues(nc_people->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                XmATTACH_FORM, nullptr);
  nc_people->manage();
  // The order of creation follows the attachments: Delete sits on top of this button and the list
  // ends at Delete, so each widget must exist before the next one names it.
  btn_conflicts = PushButton("btn_conflicts", _w, 4);
  XtVaSetValues(btn_conflicts, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  btn_delete = PushButton("btn_delete", _w, 2);
  XtVaSetValues(btn_delete, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 80,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, XmNbottomAttachment,
                XmATTACH_WIDGET, XmNbottomWidget, btn_conflicts, XmNbottomOffset, 10, nullptr);
  list_people = new CAttendeeListBox("list_people");
  list_people->GetComponent()->Create(_w, "list_people");
  // Below the name row, which is as high as the name control's field.
  XtVaSetValues(list_people->GetWidget(), XmNheight, 110, XmNtopAttachment, XmATTACH_FORM,
                XmNtopOffset, kListTop, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 5,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5, XmNrightAttachment,
                XmATTACH_WIDGET, XmNrightWidget, btn_delete, XmNrightOffset, 5, nullptr);
  list_people->Manage();
  XtAddCallback(btn_delete, XmNactivateCallback, DeleteCB, this);
  XtAddCallback(btn_conflicts, XmNactivateCallback, ConflictsCB, this);
  // The place of the Delete button depends on the real widths, which are known only once the form
  // has been laid out and change with each resize.
  XtAddEventHandler(_w, StructureNotifyMask, False, StructureEH, this);

  nc_people->AddListener(this);
  list_people->SetSorted(true);
  list_people->AddListener(this);
  list_people->SetSelectionPolicy(3);
  // Without the people dialogs their buttons stay insensitive.
  const CEventWindowHooks& hooks = CEventWindowHooks::Get();
  if (!hooks.searchMany) nc_people->SetSearchSensitive(false);
  if (!hooks.selectGroup && nc_people->GetGroupsButton() != nullptr)
    XtSetSensitive(nc_people->GetGroupsButton(), False);
  StartListening();
}

// Sets which controls can be used from the current list: the list and the conflict check need at
// least one person, Delete needs a selected row. Listening is switched back on only if it was on
// at entry, so a caller that had paused it stays paused.
void CEventTabAttendee::FillUI() {
  const bool listening = IsListening();
  StopListening();
  const bool people = GetCount() != 0;
  list_people->SetSensitive(people);
  XtSetSensitive(btn_conflicts, people ? True : False);
  XtSetSensitive(btn_delete, list_people->GetSelectedCount() != 0 ? True : False);
  if (listening) StartListening();
}

// Fits the tab to the editor's event class and mode. Classes 3 and 4 have no conflict check,
// classes 1 and 2 hide the whole tab, and a read-only editor loses the name row and the Delete
// button. The base class attaches last, when the controls are already in their final arrangement.
void CEventTabAttendee::Attach() {
  KDR_Event_Editor* editor = m_editor;
  const uint16_t cls = editor != nullptr ? editor->GetEventClass() : 0;
  const bool editable = Editable(editor);
  if (cls == 3 || cls == 4) XtUnmanageChild(btn_conflicts);
  if (cls == 1 || cls == 2) unmanage();
  SetManaged(btn_delete, editable);
  SetManaged(s_add, editable);
  SetManaged(nc_people->baseWidget(), editable);
  list_people->SetSelectionPolicy(3);
  if (!editable) {
    // The list takes the name row's room and ends short of Check
    // Conflicts, which stays at the bottom right.
    SetManaged(nc_form, false);
    // The list's right edge was tied to the Delete button, which is hidden in this case, so it
    // needs a new neighbour: the conflicts button if that is shown, else the form's edge.
    if (XtIsManaged(btn_conflicts))
      XtVaSetValues(list_people->GetWidget(), XmNtopOffset, 5, XmNrightAttachment,
                    XmATTACH_WIDGET, XmNrightWidget, btn_conflicts, XmNrightOffset, 5, nullptr);
    else
      XtVaSetValues(list_people->GetWidget(), XmNtopOffset, 5, XmNrightAttachment,
                    XmATTACH_FORM, XmNrightOffset, 5, nullptr);
  }
  list_people->Manage();
  list_people->SetIconColumns(2);
  // Must follow the managing above, because the placement depends on whether the conflicts button
  // is managed.
  PlaceDeleteButton();
  KDR_Event_TabAttendee::Attach();
}

// Check Conflicts, widened to its label in a large font, can be wider than
// the column that Delete... takes from position 80 to the right edge; it
// would then cover the list's lower right corner, its scroll bar's arrow
// among it. While that is so, Delete... (and with it the list's right
// edge) starts where Check Conflicts starts.
void CEventTabAttendee::PlaceDeleteButton() {
  if (_w == nullptr || btn_delete == nullptr) return;
  Dimension formWidth = 0, conflictsWidth = 0;
  XtVaGetValues(_w, XmNwidth, &formWidth, nullptr);
  XtVaGetValues(btn_conflicts, XmNwidth, &conflictsWidth, nullptr);
  // Room between position 80 and the right offset of 10. A form 500 wide leaves 500 - 10 - 400 =
  // 90, so a button of 100 is too wide; a form 600 wide leaves 110 and the button fits.
  const int column = formWidth - 10 - formWidth * 80 / 100;
  const bool over = XtIsManaged(btn_conflicts) && conflictsWidth > column;
  // Attachments are touched only when the answer changes. Setting them lays the form out again,
  // which can bring another ConfigureNotify and lead back here.
  if (over == m_deleteOverConflicts) return;
  m_deleteOverConflicts = over;
  if (over)
    XtVaSetValues(btn_delete, XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET, XmNleftWidget,
                  btn_conflicts, XmNleftOffset, 0, nullptr);
  else
    XtVaSetValues(btn_delete, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 80,
                  XmNleftOffset, 0, nullptr);
}

// Mapping is handled as well as resizing, so the placement is also checked when the page appears
// without a change of size.
void CEventTabAttendee::StructureEH(Widget, XtPointer self, XEvent* event, Boolean*) {
  if (event->type == ConfigureNotify || event->type == MapNotify)
    static_cast<CEventTabAttendee*>(self)->PlaceDeleteButton();
}

void CEventTabAttendee::FocusNameField() {
  // In a read-only window the name control is unmanaged and must not be given the focus.
  if (nc_people != nullptr && XtIsManaged(nc_people->baseWidget())) nc_people->FocusText();
}

KDR_NameCtrl* CEventTabAttendee::GetNameControl() { return nc_people; }

void CEventTabAttendee::SetListSensitive(bool sensitive) { list_people->SetSensitive(sensitive); }

void CEventTabAttendee::SetRemoveSensitive(bool sensitive) {
  XtSetSensitive(btn_delete, sensitive ? True : False);
}

// Runs the group dialog over the active shell and answers 0 when no such dialog is installed. The
// search below works the same way, and create greys out the matching buttons for that case.
int CEventTabAttendee::RunSelectGroup(VELAPI_xGroupId& group) {
  const CEventWindowHooks& hooks = CEventWindowHooks::Get();
  return hooks.selectGroup ? hooks.selectGroup(CWindowCore::GetActiveShell(), group) : 0;
}

int CEventTabAttendee::RunSearchPeople(KDR_ItemMap& chosen) {
  const CEventWindowHooks& hooks = CEventWindowHooks::Get();
  return hooks.searchMany ? hooks.searchMany(CWindowCore::GetActiveShell(), chosen, 0, 7, 1) : 0;
}

void CEventTabAttendee::ShowUnableToInvite(KDR_ItemMap& refused) {
  const CEventWindowHooks& hooks = CEventWindowHooks::Get();
  // Without this hook the refused people are not shown, and the caller gets no sign of it.
  if (hooks.showUsers) hooks.showUsers(CWindowCore::GetActiveShell(), refused, 4435, 4436);
}

void CEventTabAttendee::SetRowReplyIcons(uint16_t row, uint16_t reply, uint16_t time) {
  // Rows past the end are ignored. Columns 0 and 1 are the two icon columns that Attach sets up.
  if (row >= list_people->GetRowCount()) return;
  list_people->SetCellIcon(row, 0, reply);
  list_people->SetCellIcon(row, 1, time);
}

void CEventTabAttendee::OnDeleteButton() {
  Guarded([&] { RemoveSelected(); });
  // Outside the guard on purpose of order: the send command is brought up to date even when the
  // removal failed part of the way.
  m_window->UpdateSendCommand();
}

void CEventTabAttendee::OnConflictsButton() {
  Guarded([&] { CheckConflicts(); });
}

// Sorts messages by sender and number. Selecting a row goes through UpdateButtons, while
// deselecting sets just the Delete button. The three name control messages can add people, so each
// of them refreshes the send command afterwards, whether or not the action succeeded.
void CEventTabAttendee::ListenToMessage(uint32_t message, uintptr_t param) {
  if (m_editor == nullptr) return;
  // The sender is known by its address alone. A base class part may lie at another address than
  // the whole object, so each cast has to yield the same pointer type that the sender passes;
  // changing one can silently stop the match.
  const bool fromList = param == reinterpret_cast<uintptr_t>(static_cast<void*>(list_people));
  const bool fromName = param == reinterpret_cast<uintptr_t>(static_cast<CNameCtrl*>(nc_people));
  if (fromList && message == kListRowSelected) {
    Guarded([&] { UpdateButtons(); });
  } else if (fromList && message == kListRowDeselected) {
    const Boolean some = list_people->GetSelectedCount() != 0 ? True : False;
    // Set only on a real change, which spares the button needless redrawing while rows are being
    // deselected.
    if (XtIsSensitive(btn_delete) != some) XtSetSensitive(btn_delete, some);
  } else if (fromName && message == kNameMsgSearch) {
    Guarded([&] { AddFromSearch(); });
    m_window->UpdateSendCommand();
  } else if (fromName && message == kNameMsgGroups) {
    Guarded([&] { AddGroupFromPicker(); });
    m_window->UpdateSendCommand();
  } else if (fromName && message == kNameMsgResolved) {
    Guarded([&] { AddByName(); });
    m_window->UpdateSendCommand();
  }
}

// Xt calls a plain function, so the object travels as the client data given to XtAddCallback.
void CEventTabAttendee::DeleteCB(Widget, XtPointer self, XtPointer) {
  static_cast<CEventTabAttendee*>(self)->OnDeleteButton();
}

void CEventTabAttendee::ConflictsCB(Widget, XtPointer self, XtPointer) {
  static_cast<CEventTabAttendee*>(self)->OnConflictsButton();
}

// --- Option tab ------------------------------------------------------------------------------------

CEventTabOption::CEventTabOption(const char* name) : BxUIComponent(name) {}

CEventTabOption::~CEventTabOption() {
  delete reminder;
  delete combo_access;
  delete combo_importance;
}

// The list shows levels 2, 1, 0, 3 from top to bottom. Swapping 0 and 2 undoes itself, which is
// why LevelOfIndex has the same table: level 0 is row 2, and row 2 is level 0. A level above 3
// gives -1, and callers must test for that before selecting a row.
int CEventTabOption::IndexOfLevel(uint32_t level) {
  static const int kIndex[4] = {2, 1, 0, 3};
  return level < 4 ? kIndex[level] : -1;
}

int CEventTabOption::LevelOfIndex(int index) {
  static const int kLevel[4] = {2, 1, 0, 3};
  return index >= 0 && index < 4 ? kLevel[index] : -1;
}

void CEventTabOption::create(Widget parent) {
  // The tab's resource lines are those of "tab_option". The tab stack
  // gives every page its own size: a page that asked it for more would be
  // refused, and so would the rows and the reminder panel inside it, which
  // then stayed one pixel high. The page lays them out in the size it has.
  _w = XtVaCreateWidget("tab_option", xmFormWidgetClass, parent, XmNmarginHeight, 5,
                        XmNresizePolicy, XmRESIZE_NONE, nullptr);
  installDestroyHandler();
  // Builds one row: a right-aligned label that ends at 40 of 100 parts of the width, with the
  // combo box directly after it. The widgets are handed back through the pointers, and the form is
  // returned so that the next row can hang below it.
  auto row = [&](const char* formName, Widget top, const char* labelName, Widget* label,
                 CU32ComboBox** combo, const char* comboName, int visible, uint16_t first,
                 uint16_t last) {
    Widget form = XtVaCreateManagedWidget(
        formName, xmFormWidgetClass, _w, XmNfractionBase, 100, XmNleftAttachment,
        XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNtopAttachment,
        top != nullptr ? XmATTACH_WIDGET : XmATTACH_FORM, XmNtopOffset, 5, nullptr);
    // The first row hangs from the page itself and has no widget above it to name.
    if (top != nullptr) XtVaSetValues(form, XmNtopWidget, top, nullptr);
    *label = XtVaCreateManagedWidget(
        labelName, xmLabelWidgetClass, form, XmNalignment, XmALIGNMENT_END, XmNleftAttachment,
        XmATTACH_FORM, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 40,
        XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 5, nullptr);
    *combo = new CU32ComboBox(comboName);
    (*combo)->set_cu32combobox_visibleItemCount(visible);
    (*combo)->create(form);
    (*combo)->AppendMessages(first, last);
    (*combo)->SetColumns(12);
    XtVaSetValues((*combo)->baseWidget(), XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                  *label, XmNleftOffset, 5, XmNtopAttachment, XmATTACH_FORM, nullptr);
    (*combo)->manage();
    return form;
  };
  importance_form = row("importance_form", nullptr, "lblImportance", &lblImportance,
                        &combo_importance, "combo_importance", 5, 4080, 4084);
  // These four message ids supply the rows that IndexOfLevel and LevelOfIndex count, so their
  // order and the two tables must change together.
  access_form = row("access_form", importance_form, "lblAccess", &lblAccess, &combo_access,
                    "combo_access", 4, 4070, 4073);
  reminder = new CPeltoReminder("reminder");
  reminder->create(_w);
  XtVaSetValues(reminder->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                access_form, XmNtopOffset, 10, XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, 10, nullptr);
  reminder->manage();
  // The page starts to listen after all three controls have been built and filled, so their setup
  // does not come back as messages.
  combo_access->AddListener(this);
  combo_importance->AddListener(this);
  reminder->AddListener(this);
}

// Copies the controls into the tab's fields. If no access row is selected, or the row has no
// level, the access field keeps its earlier value.
void CEventTabOption::ReadUI() {
  int on = 0;
  int32_t kind = 0, unit = 0;
  uint16_t count = 0;
  reminder->GetValues(on, kind, count, unit);
  reminderOn = on;
  reminderKind = kind;
  leadCount = count;
  leadUnit = unit;
  uint16_t index = 0;
  if (combo_access->GetSelectedIndex(index)) {
    const int level = LevelOfIndex(index);
    if (level >= 0) access = static_cast<uint32_t>(level);
  }
  // Importance is read for class 0 alone, the one class for which Attach shows that combo box; for
  // the others the field stays as it was.
  if (m_editor != nullptr && m_editor->GetEventClass() == 0) {
    // Starts from the present importance, which therefore remains if the call does not set a
    // value.
    int32_t value = static_cast<int32_t>(importance);
    CDefPrefs::GetImportance(*combo_importance, value);
    importance = static_cast<uint32_t>(value);
  }
}

// Copies the fields into the controls. Listening is paused meanwhile so that these settings are
// not taken for changes by the user, and it resumes only if it was on before.
void CEventTabOption::FillUI() {
  const bool listening = IsListening();
  StopListening();
  XtSetSensitive(reminder->baseWidget(), IsEnabled() != 0 ? True : False);
  reminder->SetValues(reminderOn, reminderKind, leadCount, leadUnit);
  const int index = IndexOfLevel(access);
  // A level without a row leaves the selection as it stands.
  if (index >= 0) combo_access->SelectIndex(static_cast<uint16_t>(index));
  if (m_editor != nullptr && m_editor->GetEventClass() == 0)
    CDefPrefs::SetImportance(*combo_importance, static_cast<int32_t>(importance));
  if (listening) StartListening();
}

// Class 0 shows importance and access, classes 1 and 2 show neither, and the remaining classes
// show access alone. A read-only editor still shows its values, but the combo boxes cannot be
// edited.
void CEventTabOption::Attach() {
  const uint16_t cls = m_editor != nullptr ? m_editor->GetEventClass() : 0;
  const bool editable = Editable(m_editor);
  if (cls == 0) {
    for (Widget w : {combo_importance->baseWidget(), lblImportance, combo_access->baseWidget(),
                     lblAccess})
      SetManaged(w, true);
    if (!editable) {
      combo_access->SetEditable(false);
      combo_importance->SetEditable(false);
    }
  } else if (cls == 1 || cls == 2) {
    for (Widget w : {combo_importance->baseWidget(), lblImportance, combo_access->baseWidget(),
                     lblAccess})
      SetManaged(w, false);
  } else {
    SetManaged(combo_importance->baseWidget(), false);
    SetManaged(lblImportance, false);
    if (!editable) combo_access->SetEditable(false);
  }
  // Mode 3 hides the reminder panel; mode 2 keeps it, although Editable treats both as read-only.
  SetManaged(reminder->baseWidget(), m_editor == nullptr || m_editor->GetMode() != 3);
  KDR_Event_TabOption::Attach();
}

void CEventTabOption::FocusLeadTime() { reminder->FocusLeadTime(); }

void CEventTabOption::ListenToMessage(uint32_t message, uintptr_t param) {
  if (m_editor == nullptr) return;
  // Accepts the address of the combo box as well as that of its TComboBox base, since the two can
  // differ and either identifies the same control.
  const bool fromAccess = param == reinterpret_cast<uintptr_t>(combo_access) ||
                          param == reinterpret_cast<uintptr_t>(
                                       static_cast<TComboBox<unsigned int>*>(combo_access));
  const bool fromImportance =
      param == reinterpret_cast<uintptr_t>(combo_importance) ||
      param == reinterpret_cast<uintptr_t>(static_cast<TComboBox<unsigned int>*>(combo_importance));
  Guarded([&] {
    // A value change can come from either combo box and needs the sender test. The reminder
    // messages each have their own number and the page holds one reminder panel, so the number is
    // enough.
    switch (message) {
      case kMsgValueChanged:
        if (fromAccess) OnAccessChanged();
        else if (fromImportance) OnImportanceChanged();
        break;
      case kMsgReminderDisplay:
        OnReminderToggled();
        break;
      case kMsgReminderType:
        OnReminderKindChanged();
        break;
      case kMsgReminderUnit:
        OnLeadUnitChanged();
        break;
      case kMsgReminderCount:
        OnLeadCountChanged();
        break;
      default:
        break;
    }
  });
}

// --- Attachment tab --------------------------------------------------------------------------------

CEventTabAttachment::CEventTabAttachment(const char* name) : BxUIComponent(name) {}

CEventTabAttachment::~CEventTabAttachment() { delete attachment; }

void CEventTabAttachment::create(Widget parent) {
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNmarginHeight, 5, XmNresizePolicy,
                        XmRESIZE_ANY, nullptr);
  installDestroyHandler();
  attachment = new CAttachmentCtrl("attachment");
  attachment->create(_w);
  XtVaSetValues(attachment->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 11, XmNrightAttachment, XmATTACH_FORM,
                XmNrightOffset, 11, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10,
                nullptr);
  attachment->manage();
  attachment->AddListener(this);
}

// Decides which of attach, save and remove are offered, in that order in the result. State 1 means
// that there is an attachment: mode 0 can then remove it, other modes can save it, and both need
// to be online. Otherwise attaching is offered in modes 0 and 1 if allowed, online or not.
CEventTabAttachment::Buttons CEventTabAttachment::ButtonsFor(int state, int mode, bool online,
                                                             bool changed, bool canAttach) {
  const bool editing = mode == 0 || mode == 1;
  if (state == 1) {
    if (mode == 0) return {false, false, online};
    // In mode 1 a changed attachment gets no button at all: state 1, online and changed gives
    // false three times, while the same unchanged gives save alone.
    if (mode == 1) return {false, online && !changed, false};
    return {false, online, false};
  }
  return {editing && canAttach, false, false};
}

void CEventTabAttachment::FillUI() {
  if (m_editor == nullptr) return;
  const bool listening = IsListening();
  StopListening();
  // The tab's own database comes first and the application's is the fallback. With neither, the
  // tab counts as offline, which rules out saving and removing.
  KDR_Database* database = m_database != nullptr ? m_database : KDR_Database::GetDatabase();
  const bool online = database != nullptr && database->IsOnlineAsPerson();
  const Buttons b = ButtonsFor(m_editor->GetAttachmentState(), m_editor->GetMode(), online,
                               m_editor->IsAttachmentChanged() != 0, m_editor->CanAttach());
  attachment->SetButtons(b.attach, b.saveAs, b.remove);
  KDR_AttachType type;
  type.kind = m_editor->GetAttachmentTypeByte();
  type.code1 = m_editor->GetAttachmentTypeWord1();
  type.code2 = m_editor->GetAttachmentTypeWord2();
  // The name is blanked unless the state is 1, so a name still held by the editor is not shown for
  // an attachment that is not there.
  attachment->ShowName(m_editor->GetAttachmentState() == 1 ? m_editor->GetAttachmentName()
                                                           : KDR_String(),
                       type);
  if (listening) StartListening();
}

void CEventTabAttachment::ListenToMessage(uint32_t message, uintptr_t) {
  if (m_editor == nullptr) return;
  // The message number alone decides, since one control reports to this page; other numbers fall
  // through without effect.
  Guarded([&] {
    if (message == kMsgAttach) AttachFile();
    else if (message == kMsgSaveAs) FetchAttachment();
    else if (message == kMsgRemove) RemoveAttachment();
  });
}

// --- Reply panel ---------------------------------------------------------------------------------

CEventTabReply::CEventTabReply(const char* name, CEventWindow* window)
    : BxUIComponent(name), m_window(window) {}

CEventTabReply::~CEventTabReply() {
  delete btn_otherTime;
  delete btn_confirmLater;
  delete btn_notAttend;
  delete btn_attend;
}

void CEventTabReply::create(Widget parent) {
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_GROW,
                        nullptr);
  installDestroyHandler();
  // The reply frame is made before the summary frame, although it stands to its right, because the
  // summary's right edge is attached to it.
  frame = XtVaCreateManagedWidget("frame", xmFrameWidgetClass, _w, XmNtopAttachment,
                                  XmATTACH_FORM, XmNtopOffset, 5, XmNbottomAttachment,
                                  XmATTACH_FORM, XmNbottomOffset, 5, XmNrightAttachment,
                                  XmATTACH_FORM, XmNrightOffset, 5, nullptr);
  s_userName = XtVaCreateManagedWidget("s_userName", xmLabelWidgetClass, frame,
                                       XmNchildType, XmFRAME_TITLE_CHILD, nullptr);
  form = XtVaCreateManagedWidget("form", xmFormWidgetClass, frame, XmNresizePolicy,
                                 XmRESIZE_GROW, nullptr);
  Widget above = nullptr;
  // Stacks the buttons from top to bottom. The variable above is captured by reference and moves
  // on to each new button, so the order of the calls below is the order on screen.
  auto button = [&](const char* name, C3stageToggleButton** out) {
    *out = new C3stageToggleButton(name);
    (*out)->create(form);
    XtVaSetValues((*out)->baseWidget(), XmNleftAttachment, XmATTACH_FORM, XmNtopAttachment,
                  above != nullptr ? XmATTACH_WIDGET : XmATTACH_FORM, nullptr);
    if (above != nullptr) XtVaSetValues((*out)->baseWidget(), XmNtopWidget, above, nullptr);
    (*out)->manage();
    above = (*out)->baseWidget();
    (*out)->AddListener(this);
  };
  button("btn_attend", &btn_attend);
  button("btn_notAttend", &btn_notAttend);
  button("btn_confirmLater", &btn_confirmLater);
  button("btn_otherTime", &btn_otherTime);
  // The radio style does not by itself tie the three answers together, as they are separate
  // controls; FillReply is what leaves at most one of them on. The fourth button is a check box
  // because it can go along with an answer.
  btn_attend->SetRadioStyle();
  btn_notAttend->SetRadioStyle();
  btn_confirmLater->SetRadioStyle();
  btn_otherTime->SetCheckStyle();

  frame2 = XtVaCreateManagedWidget(
      "frame2", xmFrameWidgetClass, _w, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 5,
      XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 5, XmNleftAttachment, XmATTACH_FORM,
      XmNleftOffset, 5, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, frame,
      XmNrightOffset, 5, nullptr);
  lblSummary = XtVaCreateManagedWidget("lblSummary", xmLabelWidgetClass, frame2, XmNchildType,
                                       XmFRAME_TITLE_CHILD, nullptr);
  form4 = XtVaCreateManagedWidget("form4", xmFormWidgetClass, frame2, XmNresizePolicy,
                                  XmRESIZE_GROW, nullptr);
  form2 = XtVaCreateManagedWidget("form2", xmFormWidgetClass, form4, XmNresizePolicy,
                                  XmRESIZE_ANY, XmNtopAttachment, XmATTACH_FORM,
                                  XmNleftAttachment, XmATTACH_FORM, XmNbottomAttachment,
                                  XmATTACH_FORM, nullptr);
  form3 = XtVaCreateManagedWidget("form3", xmFormWidgetClass, form4, XmNresizePolicy,
                                  XmRESIZE_ANY, XmNtopAttachment, XmATTACH_FORM,
                                  XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, form2,
                                  XmNleftOffset, 5, XmNrightAttachment, XmATTACH_FORM,
                                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
  // Captions and values stand in two separate forms, each a chain of labels 10 pixels apart.
  // Nothing ties a caption to its value except equal heights and the same order of calls, so a row
  // has to be added to both chains at the same point.
  Widget captionAbove = nullptr, valueAbove = nullptr;
  auto caption = [&](const char* name) {
    Widget w = XtVaCreateManagedWidget(
        name, xmLabelWidgetClass, form2, XmNalignment, XmALIGNMENT_END, XmNrightAttachment,
        XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNtopAttachment,
        captionAbove != nullptr ? XmATTACH_WIDGET : XmATTACH_FORM, XmNtopOffset, 10, nullptr);
    if (captionAbove != nullptr) XtVaSetValues(w, XmNtopWidget, captionAbove, nullptr);
    captionAbove = w;
    return w;
  };
  auto value = [&](const char* name) {
    // With XmNrecomputeSize off a long text does not push the label wider. Its width comes from
    // the form, and that is the width FitTitle reads.
    Widget w = XtVaCreateManagedWidget(
        name, xmLabelWidgetClass, form3, XmNalignment, XmALIGNMENT_BEGINNING,
        XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
        XmNrecomputeSize, False, XmNtopAttachment,
        valueAbove != nullptr ? XmATTACH_WIDGET : XmATTACH_FORM, XmNtopOffset, 10, nullptr);
    if (valueAbove != nullptr) XtVaSetValues(w, XmNtopWidget, valueAbove, nullptr);
    valueAbove = w;
    return w;
  };
  lblTitle = caption("lblTitle");
  s_title = value("s_title");
  lblLocation = caption("lblLocation");
  s_location = value("s_location");
  lblTime = caption("lblTime");
  s_time = value("s_time");
  lblOwner = caption("lblOwner");
  s_owner = value("s_owner");
  // Watches the form that holds the values, since its width decides how the title and the time
  // have to be fitted.
  XtAddEventHandler(form3, StructureNotifyMask, False, StructureEH, this);
}

void CEventTabReply::ResolveReply(int32_t savedA, int32_t savedN, int32_t savedL, int32_t& a,
                                  int32_t& n, int32_t& l) {
  // Three times -1 means that no answer has been stored, so there is nothing to compare with and
  // the button states are taken as they are.
  if (savedA == -1 && savedN == -1 && savedL == -1) return;
  if (a != savedA) {
    l = 0;
    n = 1;
  } else if (n != savedN) {
    l = 0;
    a = 0;
  } else if (l != savedL) {
    a = 0;
    n = 1;
  }
  // With all three off there would be no answer, so the saved one returns. If 0, 1, 0 was saved
  // and the second button is switched off, the states are all 0 and become 0, 1, 0 again: the
  // click does not clear the answer.
  if (a == 0 && n == 0 && l == 0) {
    a = savedA;
    n = savedN;
    l = savedL;
  }
}

// Takes the buttons' states into the window, which is where the reply is kept. The saved values
// are fetched before anything is written, because ResolveReply finds the button that changed by
// comparing old with new.
void CEventTabReply::ReadReply() {
  const int32_t savedA = m_window->GetReplyAttend();
  const int32_t savedN = m_window->GetReplyNotAttend();
  const int32_t savedL = m_window->GetReplyLater();
  KDR_Event_Editor* editor = m_window->GetEditor();
  // Only class 0 has the other time button; Arrange takes it away for the rest, so its state must
  // not be read into the reply there.
  if (editor != nullptr && editor->GetEventClass() == 0)
    m_window->SetReplyOtherTime(btn_otherTime->GetState());
  int32_t a = btn_attend->GetState();
  int32_t n = btn_notAttend->GetState();
  int32_t l = btn_confirmLater->GetState();
  ResolveReply(savedA, savedN, savedL, a, n, l);
  m_window->SetReplyAttend(a);
  m_window->SetReplyNotAttend(n);
  m_window->SetReplyLater(l);
}

void CEventTabReply::FitTitle() {
  Dimension width = 0;
  XtVaGetValues(s_title, XmNwidth, &width, nullptr);
  // Starts from the window's full title and not from the label's present text, so a title
  // shortened earlier can grow again when there is more room.
  SetLabelStringFitted(s_title, m_window->GetTitleText(), width);
}

// The date and time on as many lines as the summary's width asks, broken
// between words; the caption of the row grows below its text by as much,
// so that the rows below keep beside their captions.
void CEventTabReply::FitTime() {
  SetLabelStringWrapped(s_time, m_time);
  Dimension timeHeight = 0, captionHeight = 0, captionMargin = 0;
  XtVaGetValues(s_time, XmNheight, &timeHeight, nullptr);
  XtVaGetValues(lblTime, XmNheight, &captionHeight, XmNmarginBottom, &captionMargin, nullptr);
  // The difference in height is added to the margin already there. Margin 2, caption 20 and time
  // 50 give 32, which makes the caption 50 high; the next run gives 32 + 50 - 50 = 32 and changes
  // nothing. Back at a time height of 20 it gives 2 again.
  const int margin = captionMargin + timeHeight - captionHeight;
  // Dimension is unsigned, so a negative margin must not reach the cast; it would turn into a huge
  // one.
  if (margin >= 0 && margin != captionMargin)
    XtVaSetValues(lblTime, XmNmarginBottom, static_cast<Dimension>(margin), nullptr);
}

// Brings the panel in line with the window's reply and texts. For class 0 it also tidies the reply
// itself, writing to the window before the flags are read again further down to set the buttons.
void CEventTabReply::FillReply() {
  KDR_Event_Editor* editor = m_window->GetEditor();
  if (editor == nullptr) return;
  const uint16_t cls = editor->GetEventClass();
  if (cls == 0) {
    const KDR_String where = m_window->GetLocationText();
    if (!where.IsEmpty()) SetLabelString(s_location, where);
    else if (XtIsManaged(s_location)) SetLabelString(s_location, KDR_String("   "));
    btn_otherTime->SetState(m_window->GetReplyOtherTime());
    // The first flag found at 1, in the order attend, not attend, later, clears the other two in
    // the window. The other time button can be used with the first two answers but not while the
    // decision is put off.
    if (m_window->GetReplyAttend() == 1) {
      btn_otherTime->SetSensitive(true);
      m_window->SetReplyNotAttend(0);
      m_window->SetReplyLater(0);
    } else if (m_window->GetReplyNotAttend() == 1) {
      btn_otherTime->SetSensitive(true);
      m_window->SetReplyAttend(0);
      m_window->SetReplyLater(0);
    } else if (m_window->GetReplyLater() == 1) {
      btn_otherTime->SetSensitive(false);
      m_window->SetReplyAttend(0);
      m_window->SetReplyNotAttend(0);
    }
  }
  if (cls != 1 && cls != 2) {
    // Starts at 0, so if the guarded call fails the caption falls back to message 4383.
    int flag = 0;
    Guarded([&] { editor->GetCommonInstanceFlag(flag, 2); });
    SetLabelString(lblTime, Message(flag != 0 ? 4384 : 4383));
  }
  FitTitle();
  // The last text shown is remembered for each label, so that a refresh with the same text does
  // not set the label again.
  auto setIfChanged = [](Widget w, KDR_String& last, const KDR_String& text) {
    if (last == text) return;
    last = text;
    SetLabelString(w, text);
  };
  setIfChanged(s_userName, m_userName, m_window->GetReplyUserName());
  setIfChanged(s_owner, m_owner, m_window->GetOwnerName());
  const KDR_String time = m_window->GetTimeRangeText();
  if (!(time == m_time)) {
    // Stored before the call because FitTime takes its text from this member. OnFormResized relies
    // on it too when it wraps the same time to a new width.
    m_time = time;
    FitTime();
  }
  const int32_t a = m_window->GetReplyAttend();
  const int32_t n = m_window->GetReplyNotAttend();
  const int32_t l = m_window->GetReplyLater();
  // No stored answer: each button gets the state -1, which is neither on nor off, and the normal
  // on and off handling is skipped.
  if (a == -1 && n == -1 && l == -1) {
    btn_attend->SetState(-1);
    btn_notAttend->SetState(-1);
    btn_confirmLater->SetState(-1);
    return;
  }
  // All three are switched off first and then at most one is switched on, so no earlier choice
  // stays lit.
  btn_attend->SetState(0);
  btn_notAttend->SetState(0);
  btn_confirmLater->SetState(0);
  if (a == 1) btn_attend->SetState(1);
  else if (n == 1) btn_notAttend->SetState(1);
  else if (l == 1) btn_confirmLater->SetState(1);
}

void CEventTabReply::RunMailMessage(int first, const VELAPI_xInstanceId& instance,
                                    const KDR_String& text, uint32_t recipients) {
  const CEventWindowHooks& hooks = CEventWindowHooks::Get();
  // Without this hook the call does nothing. The dialog is placed over this event's own window,
  // not over whichever shell is active.
  if (hooks.mailMessage) hooks.mailMessage(m_window->GetShell(), first, instance, text, recipients);
}

// Fits the panel to the editor's mode and class, and does nothing as long as the window has no
// editor.
void CEventTabReply::Arrange() {
  KDR_Event_Editor* editor = m_window->GetEditor();
  if (editor == nullptr) return;
  // The answer buttons belong to mode 2. In other modes their frame goes, and the summary must be
  // attached to the page's edge because its right side was tied to that frame.
  if (editor->GetMode() != 2) {
    XtUnmanageChild(frame);
    XtVaSetValues(frame2, XmNrightAttachment, XmATTACH_FORM, nullptr);
  }
  // Classes other than 0 get their own button labels, and lose the other time button and the
  // location and owner rows.
  if (editor->GetEventClass() != 0) {
    btn_attend->SetLabel(Message(4380).GetBuffer());
    btn_notAttend->SetLabel(Message(4381).GetBuffer());
    btn_confirmLater->SetLabel(Message(4382).GetBuffer());
    btn_otherTime->unmanage();
    for (Widget w : {lblLocation, s_location, lblOwner, s_owner}) SetManaged(w, false);
  }
}

void CEventTabReply::OnFormResized() {
  // Before it is realized the form has no window and its labels have no settled width to fit to.
  if (!XtIsRealized(form3)) return;
  FitTitle();
  // Wrapping the time can resize the form and bring this handler back, but FitTime sets the
  // caption's margin only when it differs, so that part settles.
  FitTime();
}

void CEventTabReply::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message != kMsgThreeState) return;
  // All four buttons send the same message number, so the sender's address, as a
  // C3stageToggleButton pointer, tells them apart. Each one leads to its own handler in the
  // window.
  auto is = [param](C3stageToggleButton* b) {
    return param == reinterpret_cast<uintptr_t>(b);
  };
  Guarded([&] {
    if (is(btn_otherTime)) m_window->OnReplyOtherTime();
    else if (is(btn_attend)) m_window->OnReplyAttend();
    else if (is(btn_notAttend)) m_window->OnReplyNotAttend();
    else if (is(btn_confirmLater)) m_window->OnReplyDecideLater();
  });
}

void CEventTabReply::StructureEH(Widget, XtPointer self, XEvent* event, Boolean*) {
  // Other structure events, such as mapping, leave the width alone and need no new fitting.
  if (event->type == ConfigureNotify) static_cast<CEventTabReply*>(self)->OnFormResized();
}

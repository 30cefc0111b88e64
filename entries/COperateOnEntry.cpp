/*
 * Presents the modal dialogs that move or copy an entry, one for timed entries and one for entries
 * with only a day, and moves an entry dropped by a drag without a dialog. The rules live in the
 * KDR base classes; the code here supplies the widgets, the field access and the messages they ask
 * for. Run builds a dialog, loads the entry with Init, enters the modal loop and deletes the
 * dialog. The button callbacks end that loop with result 2 for OK or 3 for Cancel. Steps that can
 * throw a service failure go through Guarded.
 */
#include "entries/COperateOnEntry.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include "app/CHelp.h"
#include "controls/CDateControl.h"
#include "controls/CDuration.h"
#include "controls/CTimeControl.h"
#include "controls/ControlMessages.h"
#include "entries/CEntryListHooks.h"
#include "entries/core/KDR_DropMove.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "ui/CAlert.h"
#include "ui/CApplicationBase.h"
#include "ui/CBroadcaster.h"
#include "ui/CIconTable.h"
#include "ui/CUtils.h"

namespace {
constexpr uint16_t kBlankTitle = 1131;

Widget Button(Widget form, const char* name, int left, int right) {
  // Left and right are positions out of 100 across the form, the default fraction base. With
  // recomputing off, a longer label does not resize the button.
  return XtVaCreateManagedWidget(
      name, xmPushButtonWidgetClass, form, XmNwidth, 100, XmNheight, 30, XmNrecomputeSize, False,
      XmNnavigationType, XmTAB_GROUP, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 8,
      XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, left, XmNrightAttachment,
      XmATTACH_POSITION, XmNrightPosition, right, nullptr);
}

Widget Label(const char* name, Widget parent) {
  return XtVaCreateManagedWidget(name, xmLabelWidgetClass, parent, XmNalignment,
                                 XmALIGNMENT_BEGINNING, nullptr);
}

// The dialog's form with its bottom buttons, the icon and title on top and
// the frame between (returned with its inner form).
Widget MakeForm(BxUIComponent* self, const char* name, Widget parent, Widget& pixmap,
                Widget& title, Widget& ok, Widget& cancel, Widget& help, Widget& inner) {
  // Created unmanaged, so nothing appears while the children are added. Auto-unmanage is off
  // because a bulletin board would otherwise take the dialog down on a button press by itself;
  // here closing is left to SetResult.
  Widget form = XtVaCreateWidget(name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_GROW,
                                 XmNautoUnmanage, False, XmNnoResize, True, XmNdialogStyle,
                                 XmDIALOG_FULL_APPLICATION_MODAL, nullptr);
  (void)self;
  // The buttons are made first because the frame is attached to the top of OK, just as the title
  // and the frame need the pixmap label to exist.
  ok = Button(form, "btn_ok", 2, 30);
  cancel = Button(form, "btn_cancel", 32, 60);
  help = Button(form, "btn_help", 63, 90);
  // The default button's ring leaves the buttons 100 wide, so that they do
  // not widen the form past what the frame asks for.
  SetDefaultButtonKeepingWidths(form, ok, {ok, cancel, help});
  // Lets the cancel key act as the Cancel button.
  XtVaSetValues(form, XmNcancelButton, cancel, nullptr);
  pixmap = XtVaCreateManagedWidget("pixmap", xmLabelWidgetClass, form, XmNlabelType, XmPIXMAP,
                                   XmNwidth, 40, XmNheight, 40, XmNrecomputeSize, False,
                                   XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 8,
                                   XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 8, nullptr);
  title = XtVaCreateManagedWidget("data_title", xmLabelWidgetClass, form, XmNalignment,
                                  XmALIGNMENT_BEGINNING, XmNtopAttachment, XmATTACH_FORM,
                                  XmNtopOffset, 18, XmNleftAttachment, XmATTACH_WIDGET,
                                  XmNleftWidget, pixmap, XmNleftOffset, 8, XmNrightAttachment,
                                  XmATTACH_FORM, XmNrightOffset, 8, nullptr);
  Widget frame = XtVaCreateManagedWidget(
      "frame", xmFrameWidgetClass, form, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, pixmap,
      XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 8, XmNrightAttachment,
      XmATTACH_FORM, XmNrightOffset, 8, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
      ok, XmNbottomOffset, 10, nullptr);
  XtVaCreateManagedWidget("s_change", xmLabelWidgetClass, frame, XmNchildType,
                          XmFRAME_TITLE_CHILD, nullptr);
  inner = XtVaCreateManagedWidget("form1", xmFormWidgetClass, frame, nullptr);
  return form;
}

void ShowEntryIcon(Widget pixmap, int icon, Pixmap& held) {
  CApplicationBase* app = CApplicationBase::GetApplication();
  // Without an icon table, or for icon 0, the label and the held pixmap stay as they were.
  if (app == nullptr || app->GetIconTable() == nullptr || icon == 0) return;
  Pixel background = 0;
  XtVaGetValues(pixmap, XmNbackground, &background, nullptr);
  // The icon is drawn over the label's own background color. The label does not own the pixmap, so
  // it is handed back in held, and the dialog must release it with FreeIcon.
  held = app->GetIconTable()->GetIconOnBackground(icon, background);
  if (held != 0 && held != XmUNSPECIFIED_PIXMAP) XtVaSetValues(pixmap, XmNlabelPixmap, held, nullptr);
}

// The entry's title beside its kind's icon (by class: meeting, holiday,
// daily note, day event) and the shell's title.
void ShowTitleAndIcon(Widget shell, Widget titleLabel, Widget pixmap, const KDR_String& entry,
                      const KDR_String& title, uint16_t eventClass, const int icons[4],
                      Pixmap& held) {
  XmString label = XmStringCreateLocalized(const_cast<char*>(entry.GetBuffer()));
  XtVaSetValues(titleLabel, XmNlabelString, label, nullptr);
  // The label keeps its own copy of the compound string, so this one is freed at once.
  XmStringFree(label);
  XtVaSetValues(shell, XmNtitle, title.GetBuffer(), nullptr);
  // Classes 1 and 2 share the second icon. Class 2 with the timed dialog's table {196, 198, 199,
  // 197} gives 198, class 4 gives 197. A class above 4 leaves 0, and no icon is shown.
  int icon = 0;
  if (eventClass == 0) icon = icons[0];
  if (eventClass == 1 || eventClass == 2) icon = icons[1];
  if (eventClass == 3) icon = icons[2];
  if (eventClass == 4) icon = icons[3];
  ShowEntryIcon(pixmap, icon, held);
}

void ShowRefused(Widget parent, KDR_ItemMap& refused) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  // Without the hook the user still learns of the refusal, but from a plain error box that does
  // not name the refused items.
  if (hooks.showUninvitable)
    hooks.showUninvitable(parent, refused);
  else
    CAlert::ShowError(parent, 4436, 4435);
}

void FreeIcon(Widget w, Pixmap& held) {
  // The widget only supplies the display, so this must run before it is destroyed. The unspecified
  // value is a marker, not a pixmap to free. Clearing held makes a second call harmless.
  if (w != nullptr && held != 0 && held != XmUNSPECIFIED_PIXMAP) XFreePixmap(XtDisplay(w), held);
  held = 0;
}

// The rows of the frame's form, 380 x 202: the first control 6 from the
// top, each control 4 under the one above, its label 4 lower on its line
// (controls are taller than their labels), and Suggest Another Date... 8
// under the last control. Four rows and the button then end well inside
// the form in the fonts of 75 and of 100 dots to the inch.
constexpr int kFirstRowTop = 6;
constexpr int kRowGap = 4;
constexpr int kLabelDrop = 4;
constexpr int kSuggestGap = 8;

// A row of a label and a control in the inner form, the control under the
// control of the row above (`above`), so that rows keep apart in any font.
void PlaceRow(Widget label, Widget control, Widget above) {
  // With no row above, the top attachment is the form and the null top widget plays no part. The
  // control starts 35 percent across.
  XtVaSetValues(control, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 35,
                XmNtopAttachment, above != nullptr ? XmATTACH_WIDGET : XmATTACH_FORM, XmNtopWidget,
                above, XmNtopOffset, above != nullptr ? kRowGap : kFirstRowTop, nullptr);
  // The label hangs from its control's top edge, so it follows when the control moves. In the
  // first row the control is at 6 and the label at 10; if that control is 30 high, the next one is
  // at 6 + 30 + 4 = 40 and its label at 44.
  XtVaSetValues(label, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, XmNtopAttachment,
                XmATTACH_OPPOSITE_WIDGET, XmNtopWidget, control, XmNtopOffset, kLabelDrop, nullptr);
}

// Runs a step of the OK button: a service failure is reported and ends
// the dialog as Cancel; false then.
template <class F>
bool Guarded(const char* module, F f) {
  // Only thrown ints are caught; other exception types pass through. A service failure is reported
  // from the static line and code, so it must be read before another failure overwrites them. Any
  // other int gives false without a report. What false leads to is up to the caller: only the OK
  // callbacks close the dialog on it.
  try {
    f();
    return true;
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE) ReportError(module, KDR_Except::s_line, KDR_Except::s_code);
    return false;
  }
}
}  // namespace

// --- Timed entries ---------------------------------------------------------------------------

void (*COperateOnEntry::s_onShown)(COperateOnEntry* dialog) = nullptr;

COperateOnEntry::COperateOnEntry(const char* name, Widget parent, CBroadcaster* notify)
    : BxUIComponent(name),
      CDialog(name, parent, true),
      KDR_OperateOnEntryDialog(CDialog::GetDatabase()),
      m_notify(notify) {
  // All widgets and controls exist once the constructor is done, so Init can fill them straight
  // away. The notify broadcaster may be null.
  create(m_shell);
}

COperateOnEntry::~COperateOnEntry() {
  // Listening stops first, so no control reaches a dialog that is being taken apart. The icon goes
  // while the form can still supply its display, then the widget tree, and last the control
  // objects.
  StopListening();
  Widget form = m_form;
  FreeIcon(form, m_icon);
  destroyWidget();
  m_form = nullptr;
  delete date;
  delete time_start;
  delete time_end;
  delete duration;
}

void COperateOnEntry::create(Widget parent) {
  // Defaults must be in place before any widget is created, because widgets read their resources
  // at creation.
  setDefaultResources(XtParent(parent), XtName(parent));
  Widget inner = nullptr;
  m_form = MakeForm(this, _name, parent, pixmap, data_title, btn_ok, btn_cancel, btn_help, inner);
  _w = m_form;
  installDestroyHandler();
  XtVaSetValues(inner, XmNwidth, 380, XmNheight, 202, nullptr);
  // The rows are made from top to bottom, since each is attached below the base widget of the
  // control before it.
  Widget label1 = Label("label1", inner);
  date = new CDateControl("date");
  date->create(inner);
  PlaceRow(label1, date->baseWidget(), nullptr);
  date->manage();
  Widget label = Label("label", inner);
  time_start = new CTimeControl("time_start");
  time_start->create(inner);
  PlaceRow(label, time_start->baseWidget(), date->baseWidget());
  time_start->manage();
  Widget label2 = Label("label2", inner);
  time_end = new CTimeControl("time_end");
  time_end->create(inner);
  PlaceRow(label2, time_end->baseWidget(), time_start->baseWidget());
  time_end->manage();
  Widget label3 = Label("label3", inner);
  duration = new CDuration("duration");
  duration->create(inner);
  PlaceRow(label3, duration->baseWidget(), time_end->baseWidget());
  duration->manage();
  btn_suggest = XtVaCreateManagedWidget(
      "btn_suggest", xmPushButtonWidgetClass, inner, XmNwidth, 251, XmNheight, 30, XmNrecomputeSize,
      False, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, duration->baseWidget(), XmNtopOffset,
      kSuggestGap, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 20, nullptr);
  // Without the scheduling aids there is nothing to suggest with.
  XtSetSensitive(btn_suggest, CEntryListHooks::Get().suggestTime ? True : False);
  // Start, end and duration depend on each other, so their changes are listened to. The date has
  // no listener here; its value is reached through GetDateControl.
  time_start->AddListener(this);
  time_end->AddListener(this);
  duration->AddListener(this);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  XtAddCallback(btn_suggest, XmNactivateCallback, SuggestCB, this);
}

bool COperateOnEntry::Run(Widget parent, CBroadcaster* notify, const VELAPI_xInstanceId& instance,
                          uint32_t mode) {
  COperateOnEntry* dialog = new COperateOnEntry("COperateOnEntry", parent, notify);
  uint32_t applied = 0;
  // If loading fails the dialog is never shown, and the function returns false after deleting it.
  if (Guarded("COperateOnEntry", [&] { dialog->Init(instance, mode); })) {
    dialog->SetTitleAndIcon();
    // The hook runs before the modal loop starts, with the fields and title already filled.
    if (s_onShown != nullptr) s_onShown(dialog);
    // True needs both the OK result and a nonzero value from Apply. An OK whose Apply returned 0
    // closes the dialog but returns false.
    if (dialog->RunModal(dialog) == 2) applied = dialog->m_applied;
  }
  delete dialog;
  return applied != 0;
}

namespace {
// The drag's move: the mail offer as the Move dialog makes it.
class DragMove : public KDR_DropMove {
 public:
  DragMove(KDR_Database* database, Widget parent) : KDR_DropMove(database), m_parent(parent) {}

 protected:
  void OfferMail(uint16_t eventClass) override {
    const CEntryListHooks& hooks = CEntryListHooks::Get();
    // Kind 2 marks a move, and the id is that of the instance moved, as in the timed dialog's own
    // OfferMail.
    if (hooks.mailEntryChange)
      hooks.mailEntryChange(m_parent, 2, GetInstance().xInstanceId, GetEvent(), eventClass);
  }

 private:
  Widget m_parent;
};
}  // namespace

bool COperateOnEntry::MoveByDrag(Widget parent, const VELAPI_xInstanceId& instance,
                                 uint32_t localStart) {
  KDR_Database* database = KDR_Database::GetDatabase();
  if (database == nullptr) return false;
  DragMove move(database, parent);
  uint32_t moved = 0;
  // A throw leaves moved at 0, so a failed drag returns false just like a move that was not made.
  // The parent widget is needed only for the mail offer.
  Guarded("COperateOnEntry", [&] { moved = move.MoveTo(instance, localStart); });
  return moved != 0;
}

void COperateOnEntry::SetTitleAndIcon() {
  static const int kIcons[] = {196, 198, 199, 197};
  KDR_String entry;
  GetEntryTitle(entry);
  ShowTitleAndIcon(m_shell, data_title, pixmap, entry, GetTitle(), GetEvent().event_class, kIcons,
                   m_icon);
}

void COperateOnEntry::FillFields() {
  // Listening is off while the fields are set, otherwise each setter could come back as a change
  // message and make the base class recompute from half-filled fields.
  StopListening();
  date->SetMinutes(GetStart());
  // Start and end count minutes across days, while the time fields want minutes within a day. A
  // start of 14970 is ten whole days (14400) plus 570, shown as 9:30.
  time_start->SetTime(static_cast<uint16_t>(GetStart() % 1440));
  time_end->SetTime(static_cast<uint16_t>(GetEnd() % 1440));
  time_end->SetMinimumTime(GetStart() + kMinimumDuration);
  duration->SetDuration(GetDuration());
  StartListening();
}

uint32_t COperateOnEntry::GetDurationField() { return duration->GetDuration(); }
KDR_DateControl& COperateOnEntry::GetDateControl() { return *date; }
KDR_TimeControl& COperateOnEntry::GetStartTimeControl() { return *time_start; }
KDR_TimeControl& COperateOnEntry::GetEndTimeControl() { return *time_end; }

bool COperateOnEntry::RunSuggestTime(BK_LIST items, uint32_t& day, uint32_t& timeOfDay,
                                     uint32_t& minutes) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  // Without the hook the three results are left untouched.
  if (!hooks.suggestTime) return false;
  const uint32_t end = GetEnd();
  // The hook takes minutes before timeOfDay, the reverse of this method's own order. Both are
  // uint32_t, so a swap would compile without complaint. The end day is passed as its midnight: an
  // end of 15030 has 630 minutes within the day and gives 14400.
  return hooks.suggestTime(m_form, KDR_OperateOnEntryDialog::m_database, items, day, end - end % 1440, minutes, timeOfDay);
}

void COperateOnEntry::WarnShortDuration() { CAlert::ShowError(m_form, 4403, kBlankTitle); }

void COperateOnEntry::OfferMail(uint16_t eventClass) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  if (!hooks.mailEntryChange) return;
  // A move reports kind 2 with the original instance, a copy kind 0 with the new one, so the mail
  // refers to the entry that now exists.
  const bool move = GetMode() == kOperateMove;
  hooks.mailEntryChange(m_form, move ? 2 : 0,
                        move ? GetInstance().xInstanceId : GetCopy().xInstanceId, GetEvent(),
                        eventClass);
}

void COperateOnEntry::ShowUninvitable(KDR_ItemMap& refused) {
  ShowRefused(m_form, refused);
}

void COperateOnEntry::ShowBusyResources() { ShowMessageBox(0, 22837, 0, nullptr); }

bool COperateOnEntry::PrefaceMove() {
  // Message 22 makes listeners drop their selection before the entry moves, so none keeps a row
  // for the old place. A dialog without a broadcaster skips this, and the answer is true either
  // way.
  if (m_notify != nullptr) m_notify->BroadcastMessage(22, 0);
  return true;
}

void COperateOnEntry::ListenToMessage(uint32_t message, uintptr_t param) {
  // Both time controls send the same message, so the sender's address tells them apart. The
  // duration message needs no such test with a single duration control. A failure in these
  // handlers is reported at most, and the dialog stays open.
  if (message == kMsgTimeChanged && param == reinterpret_cast<uintptr_t>(time_start)) {
    Guarded("COperateOnEntry", [this] { OnStartTimeChanged(); });
    return;
  }
  if (message == kMsgTimeChanged && param == reinterpret_cast<uintptr_t>(time_end)) {
    Guarded("COperateOnEntry", [this] { OnEndTimeChanged(); });
    return;
  }
  if (message == kMsgDurationChanged) {
    Guarded("COperateOnEntry", [this] { OnDurationChanged(); });
    return;
  }
  CDialog::ListenToMessage(message, param);
}

void COperateOnEntry::OkCB(Widget, XtPointer client, XtPointer) {
  COperateOnEntry* self = static_cast<COperateOnEntry*>(client);
  const bool done = Guarded("COperateOnEntry", [self] { self->m_applied = self->Apply(); });
  // The result says only whether Apply finished without throwing; what it achieved is kept in
  // m_applied for Run. A failure ends the dialog with the same 3 as Cancel.
  self->SetResult(done ? 2 : 3);
}

void COperateOnEntry::CancelCB(Widget, XtPointer client, XtPointer) {
  static_cast<COperateOnEntry*>(client)->SetResult(3);
}

void COperateOnEntry::SuggestCB(Widget, XtPointer client, XtPointer) {
  COperateOnEntry* self = static_cast<COperateOnEntry*>(client);
  // A failed suggestion leaves the dialog open with the user free to go on.
  Guarded("COperateOnEntry", [self] { self->Suggest(); });
}

void COperateOnEntry::HelpCB(Widget, XtPointer client, XtPointer) {
  COperateOnEntry* self = static_cast<COperateOnEntry*>(client);
  ShowHelpForWidget(self->m_form, self->GetMode() == kOperateMove ? 10195 : 10033);
}

// --- Daily notes and day events ---------------------------------------------------------------

void (*COperateOnNote::s_onShown)(COperateOnNote* dialog) = nullptr;

COperateOnNote::COperateOnNote(const char* name, Widget parent, CBroadcaster* notify)
    : BxUIComponent(name),
      CDialog(name, parent, true),
      KDR_OperateOnNoteDialog(CDialog::GetDatabase()),
      m_notify(notify) {
  create(m_shell);
}

COperateOnNote::~COperateOnNote() {
  StopListening();
  // Same order as in the timed dialog: the icon needs the form's display, so it is freed before
  // the widgets go.
  FreeIcon(m_form, m_icon);
  destroyWidget();
  m_form = nullptr;
  delete date;
}

void COperateOnNote::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  Widget inner = nullptr;
  m_form = MakeForm(this, _name, parent, pixmap, data_title, btn_ok, btn_cancel, btn_help, inner);
  _w = m_form;
  installDestroyHandler();
  // One row instead of four, hence 60 high. With a single field nothing has to be recomputed, so
  // no control listener is added.
  XtVaSetValues(inner, XmNwidth, 380, XmNheight, 60, nullptr);
  Widget label1 = Label("label1", inner);
  date = new CDateControl("date");
  date->create(inner);
  PlaceRow(label1, date->baseWidget(), nullptr);
  date->manage();
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
}

bool COperateOnNote::Run(Widget parent, CBroadcaster* notify, const VELAPI_xInstanceId& instance,
                         uint32_t mode) {
  COperateOnNote* dialog = new COperateOnNote("COperateOnNote", parent, notify);
  bool ok = false;
  if (Guarded("COperateOnNote", [&] { dialog->Init(instance, mode); })) {
    dialog->SetTitleAndIcon();
    if (s_onShown != nullptr) s_onShown(dialog);
    // Any OK whose Apply did not throw counts as success here; no applied value is kept, unlike in
    // the timed dialog.
    ok = dialog->RunModal(dialog) == 2;
  }
  delete dialog;
  return ok;
}

void COperateOnNote::SetTitleAndIcon() {
  static const int kIcons[] = {1080, 1082, 1083, 1081};
  KDR_String entry;
  GetEntryTitle(entry);
  ShowTitleAndIcon(m_shell, data_title, pixmap, entry, GetTitle(), GetEvent().event_class, kIcons,
                   m_icon);
}

void COperateOnNote::FillFields() {
  StopListening();
  // Only the start day is shown; an entry handled here has no time or duration field.
  date->SetMinutes(GetStart());
  StartListening();
}

KDR_DateControl& COperateOnNote::GetDateControl() { return *date; }

void COperateOnNote::OfferMail(uint16_t eventClass) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  if (!hooks.mailEntryChange) return;
  const bool move = GetMode() == kOperateMove;
  // The id comes from GetCopy for a move as well as for a copy; only the kind, 2 or 0, tells them
  // apart.
  hooks.mailEntryChange(m_form, move ? 2 : 0, GetCopy().xInstanceId, GetEvent(), eventClass);
}

void COperateOnNote::ShowUninvitable(KDR_ItemMap& refused) {
  ShowRefused(m_form, refused);
}

bool COperateOnNote::PrefaceMove() {
  if (m_notify != nullptr) m_notify->BroadcastMessage(22, 0);
  return true;
}

void COperateOnNote::OkCB(Widget, XtPointer client, XtPointer) {
  COperateOnNote* self = static_cast<COperateOnNote*>(client);
  // Apply's outcome is not stored, so a throw is the only thing that turns OK into result 3.
  const bool done = Guarded("COperateOnNote", [self] { self->Apply(); });
  self->SetResult(done ? 2 : 3);
}

void COperateOnNote::CancelCB(Widget, XtPointer client, XtPointer) {
  static_cast<COperateOnNote*>(client)->SetResult(3);
}

void COperateOnNote::HelpCB(Widget, XtPointer client, XtPointer) {
  COperateOnNote* self = static_cast<COperateOnNote*>(client);
  const uint16_t cls = self->GetEvent().event_class;
  const bool move = self->GetMode() == kOperateMove;
  // Only classes 3 and 4 have help topics here: class 4 gives 10200 for a move and 10034 for a
  // copy. For other classes the topic stays 0 and the help button does nothing.
  uint16_t topic = 0;
  if (cls == 3) topic = move ? 10300 : 10299;
  if (cls == 4) topic = move ? 10200 : 10034;
  if (topic != 0) ShowHelpForWidget(self->m_form, topic);
}

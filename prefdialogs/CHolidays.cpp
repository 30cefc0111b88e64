// The "Manage Holidays" dialog.
#include "prefdialogs/CHolidays.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/CHelp.h"
#include "controls/CDateControl.h"
#include "controls/CTextField.h"
#include "controls/ControlMessages.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_DateAndTime.h"
#include "lists/TIconStringArrayLB.h"
#include "platform/epak/epak.h"
#include "prefdialogs/PrefDialogSupport.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "ui/CAlert.h"
#include "ui/CApplicationBase.h"
#include "ui/CIconTable.h"

namespace {
// Runs a modal dialog in which holidays are listed, added and deleted. Run builds the window,
// loads the list and stays in RunModal until the dialog ends. The work on the holidays is done by
// the KDR_HolidaysDialog base, which reads the title and date and reports errors through the
// overrides here, and reaches the list through the Rows adapter. Loading, adding and deleting go
// through Guarded, which reports a failure and then brings buttons and columns back in line with
// the contents.
constexpr uint16_t kHelpTopic = 10135;
constexpr uint16_t kBlankTitle = 1131;
constexpr int kCheckIcon = 180;
constexpr int kXIcon = 181;
// Shares for date and title, adding up to 100. InitColumns and AdjustColumns both get this array
// with a count of 2, so the array and those counts must change together.
const int kColumnWidths[] = {35, 65};
}  // namespace

// Adapter that lets the base class work on the list through KDR_HolidayList. It only borrows the
// list pointer, so the list must outlive it.
class CHolidays::Rows : public KDR_HolidayList {
 public:
  explicit Rows(TIconStringArrayLB<VELAPI_EventInstance>* list) : m_list(list) {}
  uint16_t AddRow(const KDR_String& date, const KDR_String& title,
                  const VELAPI_EventInstance& instance) override {
    // The order must match the headings and kColumnWidths set up for the list: date first, then
    // title.
    const KDR_String texts[] = {date, title};
    return m_list->AddItem(instance, texts, 2);
  }
  void SelectAll(bool select) override { m_list->SelectAll(select); }
  // The list takes the flag first and the row second, the reverse of this interface. Both types
  // convert to each other silently, so a swapped call would still compile.
  void SetRowSelected(uint16_t row, bool select) override { m_list->SetRowSelected(select, row); }
  void Freeze() override { m_list->Freeze(); }
  void Thaw() override { m_list->Thaw(); }
  std::vector<uint16_t> GetSelectedRows() override {
    uint16_t count = 0;
    // The list returns an array that the caller must free with delete[], and puts its length in
    // count. It is copied into a vector so that callers have nothing to free. With a count of 0
    // the vector is empty.
    uint16_t* rows = m_list->GetSelectedRows(count);
    std::vector<uint16_t> out(rows, rows + count);
    delete[] rows;
    return out;
  }
  bool GetRowItem(uint16_t row, VELAPI_EventInstance& instance) override {
    // Rows count from 0: with 5 rows, row 4 is read and row 5 returns false, leaving instance
    // untouched.
    if (row >= m_list->GetRowCount()) return false;
    m_list->GetItem(row, instance);
    return true;
  }
  void DeleteRow(uint16_t row) override { m_list->DeleteRow(row); }
  void DeleteAllRows() override { m_list->DeleteAll(); }

 private:
  TIconStringArrayLB<VELAPI_EventInstance>* m_list;
};

// Optional hook. Run calls it once the widgets exist but before the holidays are loaded, so it
// sees an empty list.
void (*CHolidays::s_onCreated)(CHolidays* dialog) = nullptr;

// The bases are constructed first, so the inherited m_shell is ready when create uses it. A
// virtual call made in a constructor stays in this class, so a derived class's create would not
// run here.
CHolidays::CHolidays(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true),
      KDR_HolidaysDialog(KDR_Database::GetDatabase()) {
  create(m_shell);
}

CHolidays::~CHolidays() {
  // Stops the field from sending messages to this object while its parts are being taken down.
  if (edit_holidays != nullptr) edit_holidays->RemoveListener(this);
  // The pictures are freed once no widget shows them; the display is
  // taken while the form still stands.
  Display* display = m_form != nullptr ? XtDisplay(m_form) : nullptr;
  destroyWidget();
  m_form = nullptr;
  // The adapter goes before the list it points to.
  delete m_rows;
  delete list_holidays;
  delete dc_date;
  delete edit_holidays;
  // Either 0 or XmUNSPECIFIED_PIXMAP means that no picture was made. The second is a nonzero
  // marker and not a server resource, so testing for 0 alone would pass it to XFreePixmap.
  for (Pixmap p : {m_checkPixmap, m_xPixmap})
    if (display != nullptr && p != 0 && p != XmUNSPECIFIED_PIXMAP) XFreePixmap(display, p);
}

void CHolidays::create(Widget parent) {
  // Has to come before the widgets are created, because Xt reads a widget's resources at creation.
  setDefaultResources(XtParent(parent), XtName(parent));
  // With XmNautoUnmanage left at its default, Motif would take the form down after a button press.
  // Turning it off keeps the dialog up while holidays are added and deleted.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNwidth, 490, XmNheight, 380,
                            XmNnoResize, True, XmNautoUnmanage, False, XmNdialogStyle,
                            XmDIALOG_FULL_APPLICATION_MODAL, nullptr);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);

  Widget frame = prefdlg::Frame("frame", m_form, "s_addHoliday");
  XtVaSetValues(frame, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 8, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 8, XmNrightAttachment, XmATTACH_FORM,
                XmNrightOffset, 8, nullptr);
  // The user data is how DoCheck finds the dialog again, so it must remain this pointer.
  form1 = XtVaCreateManagedWidget("form1", xmFormWidgetClass, frame, XmNuserData, this, nullptr);
  Widget title = prefdlg::Label("s_title", form1);
  XtVaSetValues(title, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 4, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 6, nullptr);
  edit_holidays = new CTextField("edit_holidays");
  edit_holidays->create(form1);
  edit_holidays->SetMaxLength(50);
  XtVaSetValues(edit_holidays->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                title, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 6, XmNrightAttachment,
                XmATTACH_POSITION, XmNrightPosition, 50, XmNbottomAttachment, XmATTACH_FORM,
                XmNbottomOffset, 6, nullptr);
  edit_holidays->manage();
  edit_holidays->AddListener(this);
  dc_date = new CDateControl("dc_date");
  dc_date->create(form1);
  XtVaSetValues(dc_date->baseWidget(), XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget,
                edit_holidays->baseWidget(), XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                edit_holidays->baseWidget(), XmNleftOffset, 8, nullptr);
  dc_date->manage();

  CApplicationBase* app = CApplicationBase::GetApplication();
  const Dimension size = app != nullptr ? app->GetSmallIconButtonSize() : 24;
  Arg args[8];
  Cardinal n = 0;
  // Wide enough for two square buttons: with the fallback size of 24 the toolbar gets 48. The
  // counter is raised outside XtSetArg because that macro evaluates its first argument more than
  // once.
  XtSetArg(args[n], XmNwidth, 2 * size), ++n;
  XtSetArg(args[n], XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET), ++n;
  XtSetArg(args[n], XmNtopWidget, edit_holidays->baseWidget()), ++n;
  XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNrightOffset, 6), ++n;
  Widget toolbar = XiCreateToolbar(form1, "toolbar", args, n);
  XtManageChild(toolbar);
  Arg iconOnly[1];
  XtSetArg(iconOnly[0], const_cast<char*>("iconPlacement"), 4);  // the icon alone
  btn_checkMark = XiCreateIconButton(toolbar, "btn_checkMark", iconOnly, 1);
  btn_XMark = XiCreateIconButton(toolbar, "btn_XMark", iconOnly, 1);
  for (Widget b : {btn_checkMark, btn_XMark}) {
    XtVaSetValues(b, XmNwidth, size, XmNheight, size, nullptr);
    XtManageChild(b);
  }
  if (app != nullptr && app->GetIconTable() != nullptr) {
    Pixel background = 0;
    // The icons are drawn for the button's actual background colour, so it is read back from the
    // widget first. Without an application or icon table the buttons simply keep no picture.
    XtVaGetValues(btn_checkMark, XmNbackground, &background, nullptr);
    m_checkPixmap = app->GetIconTable()->GetIconOnBackground(kCheckIcon, background);
    m_xPixmap = app->GetIconTable()->GetIconOnBackground(kXIcon, background);
    if (m_checkPixmap != 0 && m_checkPixmap != XmUNSPECIFIED_PIXMAP)
      XtVaSetValues(btn_checkMark, "pixmap", m_checkPixmap, nullptr);
    if (m_xPixmap != 0 && m_xPixmap != XmUNSPECIFIED_PIXMAP)
      XtVaSetValues(btn_XMark, "pixmap", m_xPixmap, nullptr);
  }
  XtAddCallback(btn_checkMark, XmNactivateCallback, AddCB, this);
  XtAddCallback(btn_XMark, XmNactivateCallback, ClearCB, this);

  btn_ok = prefdlg::BottomButton(m_form, "btn_ok", 26, 48);
  btn_help = prefdlg::BottomButton(m_form, "btn_help", 53, 75);
  // The frame and the bottom buttons are made before the list, since the list is attached to the
  // frame, btn_delete and btn_ok and needs those widgets to exist.
  btn_delete = XtVaCreateManagedWidget(
      "btn_delete", xmPushButtonWidgetClass, m_form, XmNwidth, 100, XmNheight, 30,
      XmNrecomputeSize, False, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, frame,
      XmNtopOffset, 10, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 8, nullptr);
  XtSetSensitive(btn_delete, False);
  list_holidays = new TIconStringArrayLB<VELAPI_EventInstance>("list_holidays");
  list_holidays->Create(m_form);
  const KDR_String headings[] = {KDR_String().LoadString(4370), KDR_String().LoadString(4371)};
  list_holidays->InitColumns(0, 2, kColumnWidths, headings);
  list_holidays->SetSorted(true);
  list_holidays->SetSelectionMode(1);
  XtVaSetValues(list_holidays->GetWidget(), XmNwidth, 350, XmNheight, 215, XmNtopAttachment,
                XmATTACH_WIDGET, XmNtopWidget, frame, XmNtopOffset, 10, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 8, XmNrightAttachment, XmATTACH_WIDGET,
                XmNrightWidget, btn_delete, XmNrightOffset, 10, XmNbottomAttachment,
                XmATTACH_WIDGET, XmNbottomWidget, btn_ok, XmNbottomOffset, 10, nullptr);
  list_holidays->Manage();
  list_holidays->AddListener(this);
  m_rows = new Rows(list_holidays);
  XtAddCallback(btn_delete, XmNactivateCallback, DeleteCB, this);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, nullptr);
}

// Runs f and turns a thrown int into a message, so the dialog carries on. The refresh below
// follows both success and a reported failure, because a failed step may have changed some rows
// already. An exception of another type is not caught and skips the refresh.
template <class F>
void CHolidays::Guarded(F f) {
  try {
    f();
  } catch (int kind) {
    prefdlg::ReportFailure(kind);
  }
  UpdateAddButtons();
  prefdlg::SetSensitive(btn_delete, list_holidays->GetSelectedCount() != 0);
  OnResize();
}

void CHolidays::Run(Widget parent) {
  // Owns the dialog for the whole call: its destructor runs after RunModal returns, or if
  // something throws before that.
  std::unique_ptr<CHolidays> dialog(new CHolidays("CHolidays", parent));
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  // A failed load is only reported, so the dialog still opens, with whatever rows were added.
  dialog->Guarded([&] { dialog->LoadHolidays(); });
  dialog->RunModal(dialog.get());
}

void CHolidays::LoadHolidays() {
  KDR_HolidaysDialog::LoadHolidays();
  // Column 0 is the date, so the list starts out in date order.
  list_holidays->SetSortColumn(0);
  prefdlg::SetSensitive(btn_checkMark, false);
  prefdlg::SetSensitive(btn_XMark, false);
}

void CHolidays::ReportInputError(uint32_t code) {
  // The texts of the catalogue's date-range error need the range's ends.
  if (code == kEmptyTitle) {
    CAlert::ShowError(m_form, 26051, kBlankTitle);
  } else if (code == kDateOutOfRange) {
    // Cleared first, so a field that MinutesToDate might not fill is zero when the date is
    // formatted.
    BK_DATE first, last;
    std::memset(&first, 0, sizeof first);
    std::memset(&last, 0, sizeof last);
    // Both ends are minute counts: 44940 is 31 days and 300 minutes, 24674700 is 17135 days and
    // 300 minutes. They only serve the message text, so they must be kept equal to the limits of
    // the check that reports kDateOutOfRange.
    KDR_DateAndTime::MinutesToDate(44940, first);
    KDR_DateAndTime::MinutesToDate(24674700, last);
    KDR_String a, b, text;
    KDR_GenPrefsDlog::FormatShortDate(first, a);
    KDR_GenPrefsDlog::FormatShortDate(last, b);
    text.FormatMessage(26052, a.GetBuffer(), b.GetBuffer());
    CAlert::ShowError(m_form, text, kBlankTitle);
  }
}

void CHolidays::ClearTitle() {
  edit_holidays->SetText(KDR_String(""));
  // Called directly, so the buttons are right even if SetText sends no change message.
  UpdateAddButtons();
}

KDR_HolidayList* CHolidays::GetListBox() { return m_rows; }

void CHolidays::GetTitle(KDR_String& title) {
  edit_holidays->GetText(title);
  title.Trim();
  // The trimmed title is written back, so the field shows exactly the text the caller receives.
  edit_holidays->SetText(title);
}

uint32_t CHolidays::GetDate() { return dc_date->GetMinutes(); }

bool CHolidays::AskYesNo(const KDR_String& text) {
  // Only answer 0 counts as yes; every other result is a no.
  return CAlert::AskQuestion(m_shell, text, kBlankTitle, 1, false) == 0;
}

void CHolidays::UpdateAddButtons() {
  const bool text = !edit_holidays->IsEmpty();
  prefdlg::SetSensitive(btn_checkMark, text);
  prefdlg::SetSensitive(btn_XMark, text);
}

void CHolidays::ListenToMessage(uint32_t message, uintptr_t param) {
  // The title field is recognised by its address in param, while the list's messages are told
  // apart by number alone. Other messages from the field skip the list branches and go on to
  // CDialog.
  if (param == reinterpret_cast<uintptr_t>(edit_holidays)) {
    if (message == kMsgValueChanged) {
      KDR_String text;
      edit_holidays->GetText(text);
      KDR_String trimmed = text;
      trimmed.TrimLeft();
      // Writes the field only if leading blanks were cut: " May" (4 characters) becomes "May" (3),
      // while "May" is left alone. Without the test every change would set the text again. Blanks
      // inside or at the end stay, so that a second word can be typed; GetTitle trims later.
      if (trimmed.GetLength() != text.GetLength()) edit_holidays->SetText(trimmed);
      UpdateAddButtons();
      return;
    }
  } else if (message == 21 || message == 22) {
    prefdlg::SetSensitive(btn_delete, list_holidays->GetSelectedCount() != 0);
    return;
  } else if (message == 23) {
    // Emptied before refilling, as the rows would otherwise appear twice.
    m_rows->DeleteAllRows();
    AddAllRows();
    return;
  } else if (message == 25) {
    // Goes through the button's own action, so that DeleteCB and its error handling run just as
    // for a click.
    XtCallActionProc(btn_delete, "ArmAndActivate", nullptr, nullptr, 0);
    return;
  }
  CDialog::ListenToMessage(message, param);
}

void CHolidays::OnResize() {
  // Needs list_holidays to exist. Guarded calls this after every load, add and delete, not only
  // when the window changes size.
  list_holidays->GetComponent()->AdjustColumns(2, kColumnWidths);
}

void CHolidays::OnBeforePopup() {
  OnResize();
  // Puts the keyboard focus in the title field, so typing can start at once.
  XmProcessTraversal(edit_holidays->GetTextWidget(), XmTRAVERSE_CURRENT);
}

void CHolidays::AddCB(Widget, XtPointer self, XtPointer) {
  CHolidays* d = static_cast<CHolidays*>(self);
  d->Guarded([d] { d->AddHoliday(); });
}
void CHolidays::ClearCB(Widget, XtPointer self, XtPointer) {
  CHolidays* d = static_cast<CHolidays*>(self);
  d->ClearTitle();
  // The click moved attention to the button; focus returns to the emptied field for the next
  // title.
  d->edit_holidays->SetFocus();
}
void CHolidays::DeleteCB(Widget, XtPointer self, XtPointer) {
  CHolidays* d = static_cast<CHolidays*>(self);
  d->Guarded([d] { d->DeleteSelectedHolidays(); });
}
void CHolidays::OkCB(Widget, XtPointer self, XtPointer) { static_cast<CHolidays*>(self)->SetResult(2); }
void CHolidays::HelpCB(Widget, XtPointer self, XtPointer) {
  ShowHelpForWidget(static_cast<CHolidays*>(self)->m_form, kHelpTopic);
}

// An Xt action gets no client data, so the dialog is fetched from the user data of the widget's
// parent. The action therefore has to be bound to a direct child of form1. A parent with no user
// data makes it do nothing, but any other non-null value would be taken for a CHolidays.
void CHolidays::DoCheck(Widget w, XEvent*, String*, Cardinal*) {
  Widget parent = w != nullptr ? XtParent(w) : nullptr;
  if (parent == nullptr) return;
  XtPointer data = nullptr;
  XtVaGetValues(parent, XmNuserData, &data, nullptr);
  CHolidays* d = static_cast<CHolidays*>(data);
  if (d != nullptr) d->Guarded([d] { d->AddHoliday(); });
}

// Call this before the title field is realized, when Xt binds the action names in translations to
// procedures. The name must match the one used there.
void CHolidays::RegisterActions(XtAppContext context) {
  static XtActionsRec actions[] = {{const_cast<char*>("CHolidaysDoCheck"), DoCheck}};
  XtAppAddActions(context, actions, XtNumber(actions));
}

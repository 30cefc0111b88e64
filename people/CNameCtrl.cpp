/*
 * Builds the name control's widgets and turns what the user does in them into broadcasts to the
 * owner. Text changes, Return in the field and button presses arrive through Xt callbacks, the
 * registered action or the text field's messages, and end in the On... methods, which update the
 * control and then broadcast with the control's own address. The checking itself is in
 * KDR_NameCtrl, which calls back into the overrides here to read, write, choose and report.
 * Choices among several matches and help go through hooks shared by all controls in the process.
 * create must run before the control has any widgets.
 */
#include "people/CNameCtrl.h"

#include <Xm/Form.h>
#include <Xm/TextF.h>

#include "controls/CTextField.h"
#include "data/KDR_ErrorCodes.h"
#include "foundation/KDR_AppServices.h"
#include "platform/epak/epak.h"
#include "ui/CApplicationBase.h"
#include "ui/CIconTable.h"
#include "ui/CWindowCore.h"
#include "ui/KDR_ErrorMotif.h"

namespace {

// These are positions, not the kNameBtn... bits: each one indexes m_pixmaps directly and
// m_callbacks with 1 added.
enum { kCheckMark = 0, kGroups = 1, kSearch = 2 };

// The hook is a local static, so it is constructed on first use and can be set during start-up
// whatever the order of static initialization. It stays empty until a setter fills it.
CNameCtrl::SelectNameHook& SelectNameHookRef() {
  static CNameCtrl::SelectNameHook hook;
  return hook;
}

CNameCtrl::ChooseGroupHook& ChooseGroupHookRef() {
  static CNameCtrl::ChooseGroupHook hook;
  return hook;
}

CNameCtrl::HelpHook& HelpHookRef() {
  static CNameCtrl::HelpHook hook;
  return hook;
}

// The large icon-button size of the "preferences" sub-resources.
int LargeIconButtonSize(Widget w) {
  // 0 means not looked up yet. The first widget that asks settles the size for the whole process,
  // so later resource changes have no effect.
  static int size = 0;
  if (size != 0) return size;
  // The lookup starts at the root of the widget tree, so the resource is found under the
  // application and not under one dialog.
  Widget top = w;
  while (XtParent(top) != nullptr) top = XtParent(top);
  static XtResource resource = {const_cast<char*>("largeIconButtonSize"),
                                const_cast<char*>("LargeIconButtonSize"), XtRInt, sizeof(int), 0,
                                XtRImmediate, reinterpret_cast<XtPointer>(42)};
  int value = 42;
  // The resource's offset is 0, so Xt writes straight into `value`. With no such resource set, the
  // immediate default of 42 applies.
  XtGetSubresources(top, &value, const_cast<char*>("preferences"),
                    const_cast<char*>("Preferences"), &resource, 1, nullptr, 0);
  size = value;
  return size;
}

}  // namespace

void CNameCtrl::SetSelectNameHook(SelectNameHook hook) { SelectNameHookRef() = std::move(hook); }
const CNameCtrl::SelectNameHook& CNameCtrl::GetSelectNameHook() { return SelectNameHookRef(); }
void CNameCtrl::SetChooseGroupHook(ChooseGroupHook hook) {
  ChooseGroupHookRef() = std::move(hook);
}
const CNameCtrl::ChooseGroupHook& CNameCtrl::GetChooseGroupHook() { return ChooseGroupHookRef(); }
void CNameCtrl::SetHelpHook(HelpHook hook) { HelpHookRef() = std::move(hook); }
const CNameCtrl::HelpHook& CNameCtrl::GetHelpHook() { return HelpHookRef(); }

void CNameCtrl::RegisterActions(XtAppContext context) {
  static XtActionsRec actions[] = {{const_cast<char*>("CNameCtrlDoCheck"), DoCheckAction}};
  XtAppAddActions(context, actions, 1);
}

CNameCtrl::CNameCtrl(const char* name, uint32_t checkFlag, uint16_t buttonSet)
    : BxUIComponent(name),
      KDR_NameCtrl(KDR_Database::GetDatabase()),
      m_buttonSet(buttonSet),
      m_checkFlag(checkFlag) {
  // The addresses of these entries are handed to Xt as client data, so the control must stay at
  // one address while its widgets live. Entry 0 serves the form and entry 1 + which serves a
  // button.
  for (int i = 0; i < 8; ++i) m_callbacks[i] = {this, i};
  // Without an application the icon table stays null and MakeButton creates its buttons without
  // pictures.
  if (CApplicationBase* app = CApplicationBase::GetApplication())
    m_iconTable = app->GetIconTable();
}

CNameCtrl::~CNameCtrl() {
  // The form first, in one piece: the text field's widget goes with it, and
  // no button shows a pixmap any more when the pixmaps are freed.
  destroyWidget();
  delete m_textField;
  m_textField = nullptr;
  for (Pixmap& p : m_pixmaps) {
    if (p != 0 && p != XmUNSPECIFIED_PIXMAP && m_display != nullptr) XFreePixmap(m_display, p);
    p = 0;
  }
}

const char* CNameCtrl::className() { return "CNameCtrl"; }

void CNameCtrl::create(Widget parent) {
  m_parent = parent;
  // The user data leads from the form back to this object; DoCheckAction depends on it. The form
  // is created unmanaged, so managing it is left to the owner.
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNuserData,
                        static_cast<XtPointer>(this), nullptr);
  installDestroyHandler();
  m_display = XtDisplay(_w);
  XtAddCallback(_w, XmNfocusCallback, FocusCallback, &m_callbacks[0]);

  const bool withCheck = (m_buttonSet & kNameBtnCheckMark) != 0;
  // The widget name decides which resources apply, so a field without a check mark can go without
  // the check action in its translations.
  m_textField = new CTextField(withCheck ? "nc_edit_name" : "nc_nocheck_edit_name");
  m_textField->AddListener(this);
  m_textField->create(_w);
  XtManageChild(m_textField->baseWidget());

  m_toolbar = XiCreateToolbar(_w, "toolbar", nullptr, 0);
  XtVaSetValues(m_toolbar, xi::NgroupSpacing, 10, xi::NpopupLabelDelay, 750,
                xi::NpopupLabelEnabled, True, nullptr);
  XtManageChild(m_toolbar);
  // The toolbar has to exist by now, because MakeButton uses it as the parent. The call is
  // virtual, so a subclass can supply other buttons.
  CreateButtons();

  XtVaSetValues(m_textField->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 6,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 0, XmNrightAttachment,
                XmATTACH_WIDGET, XmNrightWidget, m_toolbar, XmNrightOffset, 0, nullptr);
  int small = 26;
  if (CApplicationBase* app = CApplicationBase::GetApplication())
    small = app->GetSmallIconButtonSize();
  const int large = LargeIconButtonSize(_w);
  XtVaSetValues(m_toolbar, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 0,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 0, nullptr);
  // Centres small buttons in the height of a large one: with sizes 42 and 26 the toolbar moves
  // down (42 - 26) / 2 = 8 pixels.
  XtVaSetValues(m_toolbar, XmNtopOffset, (large - small) / 2, nullptr);
  XtAddCallback(_w, XmNhelpCallback, HelpCallback, &m_callbacks[0]);
}

// `which` picks the pixmap slot and the callback entry, so two buttons must not share a value; a
// second picture would overwrite the first and the destructor could not free it.
Widget CNameCtrl::MakeButton(const char* name, int icon, bool sensitive, int which) {
  Dimension size = 26;
  if (CApplicationBase* app = CApplicationBase::GetApplication())
    size = app->GetSmallIconButtonSize();
  // The owner's background is used both behind the icon and as the arm colour, so a pressed button
  // keeps the colour around it.
  Pixel background = 0;
  XtVaGetValues(m_parent, XmNbackground, &background, nullptr);
  Arg args[4];
  Cardinal n = 0;
  XtSetArg(args[n], XmNiconPlacement, xi::IconOnly); n++;
  XtSetArg(args[n], XmNwidth, size); n++;
  XtSetArg(args[n], XmNheight, size); n++;
  XtSetArg(args[n], XmNarmColor, background); n++;
  Widget button = XiCreateIconButton(m_toolbar, name, args, n);
  if (m_iconTable != nullptr) {
    Pixmap picture = m_iconTable->GetIconOnBackground(icon, background);
    // Stored even when the icon could not be made; the destructor skips XmUNSPECIFIED_PIXMAP.
    m_pixmaps[which] = picture;
    if (picture != XmUNSPECIFIED_PIXMAP) XtVaSetValues(button, XmNpixmap, picture, nullptr);
  }
  XtSetSensitive(button, sensitive ? True : False);
  XtAddCallback(button, XmNactivateCallback, ButtonCallback, &m_callbacks[1 + which]);
  XtManageChild(button);
  return button;
}

void CNameCtrl::CreateButtons() {
  // Each bit is tested separately. A set of 27 (16 + 8 + 2 + 1) gives check mark and search, but
  // no groups button because 4 is not in it. The check mark starts insensitive as the field is
  // empty, and OnTextChanged turns it on.
  if (m_buttonSet & kNameBtnCheckMark) m_checkMark = MakeButton("btn_checkMark", 180, false, kCheckMark);
  if (m_buttonSet & kNameBtnGroups) m_groups = MakeButton("btn_groups", 129, true, kGroups);
  if (m_buttonSet & kNameBtnSearch) m_search = MakeButton("btn_search", 179, true, kSearch);
}

void CNameCtrl::SetColumns(int columns) {
  if (m_textField) m_textField->SetColumns(columns);
}

void CNameCtrl::SetMaxLength(int length) {
  if (m_textField) m_textField->SetMaxLength(length);
}

void CNameCtrl::SetControlSensitive(bool sensitive) {
  // Xt passes insensitivity down the tree, so this covers the text field and the buttons together.
  if (_w) XtSetSensitive(_w, sensitive ? True : False);
}

void CNameCtrl::SetSearchSensitive(bool sensitive) {
  if (m_search) XtSetSensitive(m_search, sensitive ? True : False);
}

void CNameCtrl::FocusOnForm() {
  if (m_textField) m_textField->SetFocus();
}

void CNameCtrl::ClearText() { Clear(); }

void CNameCtrl::OnCheckMark() {
  if (m_checkFlag != 0) {
    // An int exception ends here and does not travel on through the Xt callback that led to this
    // call. A cancelled service call is dropped silently, since the user asked for it; others are
    // reported, with file and line where a service exception supplies them.
    try {
      Check();
    } catch (int kind) {
      // What the check does not show itself goes to the error report.
      if (!IsServiceException(kind) || GetExceptionCode(kind) != KDR_CODE_CANCELLED)
        ReportError(IsServiceException(kind) ? GetExceptionFile(kind) : "CNameCtrl",
                    IsServiceException(kind) ? GetExceptionLine(kind) : 0,
                    ExceptionReportCode(kind));
    }
  }
  // Sent whether or not the check succeeded or even ran. An owner that needs a resolved name must
  // go by kNameMsgResolved.
  BroadcastMessage(kNameMsgCheckMark, reinterpret_cast<uintptr_t>(this));
}

void CNameCtrl::ShowControlHelp() {
  if (HelpHookRef()) HelpHookRef()(_w, 10160);
}

void CNameCtrl::OnSearchButton() {
  BroadcastMessage(kNameMsgSearch, reinterpret_cast<uintptr_t>(this));
}

void CNameCtrl::OnGroupsButton() {
  BroadcastMessage(kNameMsgGroups, reinterpret_cast<uintptr_t>(this));
}

void CNameCtrl::OnTextChanged() {
  // Runs before the broadcast, so an owner reacting to the change already finds the control
  // invalidated.
  Invalidate();
  if ((m_buttonSet & kNameBtnCheckMark) != 0 && m_checkMark != nullptr && m_textField != nullptr)
    XtSetSensitive(m_checkMark, m_textField->IsEmpty() ? False : True);
  BroadcastMessage(kNameMsgTextChanged, reinterpret_cast<uintptr_t>(this));
}

void CNameCtrl::FocusText() {
  if (!m_textField) return;
  m_textField->SetFocus();
  // With everything selected, the next key typed replaces the old name.
  m_textField->SelectAll();
}

void CNameCtrl::ReadText(KDR_String& text) {
  if (m_textField)
    m_textField->GetText(text);
  else
    text = "";
}

void CNameCtrl::WriteText(const KDR_String& text) {
  if (m_textField) m_textField->SetText(text);
  // Text written by the program takes the same path as typed text. This also holds before create,
  // when there is no field to write to but the owner is still told.
  OnTextChanged();
}

void CNameCtrl::NotifyResolved() {
  BroadcastMessage(kNameMsgResolved, reinterpret_cast<uintptr_t>(this));
}

void CNameCtrl::ShowError(int code) {
  // Indexed by the code itself; a 0 entry has no directory error. Code 8 is reported as 0x13671,
  // while code 6 finds 0 and goes to the general report as 6, as does any code outside 1 to 9.
  static const uint32_t kReported[] = {0,       0x30001, 0x30002, 0x30003, 0x30004,
                                       0x30005, 0,       0,       0x13671, 0x30008};
  if (code >= 1 && code <= 9 && kReported[code] != 0) {
    ReportDirectoryError(kReported[code]);
  } else {
    ReportError("CNameCtrl", 0, static_cast<uint32_t>(code));
  }
}

// Prefers the application's active shell and otherwise climbs from the form to the shell around
// it. The result is null when there is neither an active shell nor a form.
Widget CNameCtrl::ActiveShell() const {
  Widget shell = CWindowCore::GetActiveShell();
  if (shell == nullptr && _w != nullptr) {
    shell = _w;
    while (!XtIsShell(shell)) shell = XtParent(shell);
  }
  return shell;
}

bool CNameCtrl::SelectName(int kind, KDR_ItemMap& items, VELAPI_xItemId& chosen) {
  // Calling an empty std::function would throw, so a missing hook is answered as a cancelled
  // choice.
  if (!SelectNameHookRef()) return false;
  return SelectNameHookRef()(ActiveShell(), kind, items, chosen);
}

bool CNameCtrl::ChooseGroup(KDR_GroupMap& groups, VELAPI_xGroupId& chosen) {
  if (!ChooseGroupHookRef()) return false;
  return ChooseGroupHookRef()(ActiveShell(), GetDatabase(), groups, chosen);
}

void CNameCtrl::ListenToMessage(uint32_t message, uintptr_t) {
  if (message == kNameMsgTextChanged) {
    OnTextChanged();
  } else {
    // The text field's other messages, such as the focus ones, are passed on with this control as
    // the parameter, so the owner can tell several name controls apart.
    BroadcastMessage(message, reinterpret_cast<uintptr_t>(this));
  }
}

void CNameCtrl::FocusCallback(Widget, XtPointer data, XtPointer) {
  static_cast<CallbackData*>(data)->control->FocusOnForm();
}

void CNameCtrl::HelpCallback(Widget, XtPointer data, XtPointer) {
  static_cast<CallbackData*>(data)->control->ShowControlHelp();
}

void CNameCtrl::ButtonCallback(Widget, XtPointer data, XtPointer) {
  auto* d = static_cast<CallbackData*>(data);
  // Undoes the 1 added in MakeButton. The form's entry 0 would give -1 and match no case.
  switch (d->which - 1) {
    case kCheckMark: d->control->OnCheckMark(); break;
    case kGroups: d->control->OnGroupsButton(); break;
    case kSearch: d->control->OnSearchButton(); break;
  }
}

void CNameCtrl::DoCheckAction(Widget w, XEvent*, String*, Cardinal*) {
  if (w == nullptr || XtParent(w) == nullptr) return;
  XtPointer data = nullptr;
  // The action runs in the text widget, whose parent must be the control's form for the user data
  // to be found. An extra container in between would break this link.
  XtVaGetValues(XtParent(w), XmNuserData, &data, nullptr);
  if (data != nullptr) static_cast<CNameCtrl*>(data)->OnCheckMark();
}

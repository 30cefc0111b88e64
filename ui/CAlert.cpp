/*
 * Builds a Motif message box with an icon, a wrapped text and up to three buttons, runs it and
 * turns the pressed button into an answer. The message, question and error functions load their
 * texts by id where needed and end in CAlert::Show, which creates the box, sets the icon, fills in
 * the texts, runs it and deletes it. Button presses go through static callbacks to virtual
 * handlers that set the result. OnBeforePopup then fits the height to the wrapped message. The
 * free functions at the end choose a box by kind, place it over the active shell and reduce its
 * result to a small number.
 */
#include "ui/CAlert.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Separator.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include "platform/epak/epak.h"
#include "ui/CUtils.h"
#include "ui/CWindowCore.h"

namespace {

// Message ids of the button texts and titles.
enum : uint16_t {
  kMsgBlankTitle = 1131,
  kMsgHelpTitle = 1132,
  kMsgOK = 4140,
  kMsgCancel = 4141,
  kMsgNo = 4143,
  kMsgYes = 4144,
  kMsgHelpNotImplemented = 4480,
};

// The left offset of btn1 for one, two and three labelled buttons.
const int kOneButtonLeft = 169;
// With 100-wide buttons and gaps of 32, btn1 spans 87 to 187 and btn2 219 to 319 of the 450-wide
// form.
const int kTwoButtonsLeft = 87;
// The same widths put the three buttons at 20, 152 and 284.
const int kThreeButtonsLeft = 20;

KDR_String Load(uint16_t id) {
  KDR_String text;
  text.LoadString(id);
  return text;
}

// The result is dropped: with a single button, pressing OK and closing the box mean the same to
// the caller.
void ShowOk(Widget parent, const KDR_String& message, const KDR_String& title,
            int kind, bool modal) {
  // A named local, so the buffer handed to Show stays valid until the box is gone.
  KDR_String ok = Load(kMsgOK);
  CAlert::Show(parent, title.GetBuffer(), message.GetBuffer(), ok.GetBuffer(),
               nullptr, nullptr, kind, 1, modal);
}

// Only the first button gives false; the second button and a closed box both give true.
bool ShowErrorBox(Widget parent, const KDR_String& message,
                  const KDR_String& title, uint16_t secondButtonId) {
  KDR_String ok = Load(kMsgOK);
  // Stays empty for id 0, and null is passed instead of its buffer: an empty text would still show
  // a button, null leaves it out.
  KDR_String second;
  if (secondButtonId != 0) second.LoadString(secondButtonId);
  int result = CAlert::Show(parent, title.GetBuffer(), message.GetBuffer(),
                            ok.GetBuffer(),
                            secondButtonId != 0 ? second.GetBuffer() : nullptr,
                            nullptr, kAlertError, 1, true);
  return result != kAlertButton1;
}

// Takes a default counted from 0, while Show counts from 1: a defaultButton of 1 is passed as 2
// and makes No the default.
int AskBox(Widget parent, const KDR_String& message, const KDR_String& title,
           int defaultButton, bool withCancel) {
  KDR_String yes = Load(kMsgYes);
  KDR_String no = Load(kMsgNo);
  // Loaded even when it is not wanted; withCancel decides below whether its buffer or null is
  // passed.
  KDR_String cancel = Load(kMsgCancel);
  int result = CAlert::Show(parent, title.GetBuffer(), message.GetBuffer(),
                            yes.GetBuffer(), no.GetBuffer(),
                            withCancel ? cancel.GetBuffer() : nullptr,
                            kAlertQuestion, defaultButton + 1, true);
  // Without a Cancel button the answer 2 is still possible, because the box can be closed through
  // the window manager.
  switch (result) {
    case kAlertButton1:
      return 0;
    case kAlertButton2:
      return 1;
    default:
      return 2;  // Cancel, or closed through the window manager
  }
}

}  // namespace

// CDialog is initialised first, since create needs m_shell as the parent of the form. Called from
// a constructor, the virtual create runs CAlert's own version even when a subclass overrides it.
CAlert::CAlert(const char* name, Widget parent, bool modal)
    : BxUIComponent(name), CDialog(name, parent, false), m_modal(modal ? 1 : 0) {
  create(m_shell);
}

CAlert::~CAlert() = default;

const char* CAlert::className() { return "CAlert"; }

// Builds from the bottom up: buttons, separator, then the box with icon and message. A form
// attachment names its neighbour, so the neighbour has to exist first.
void CAlert::create(Widget parent) {
  // Comes before the first widget, because Xt looks up a widget's resources while creating it.
  setDefaultResources(parent, _name);
  // Left unmanaged here. With XmNautoUnmanage off, Motif does not take the form down by itself
  // when a button is pressed; the handlers and the modal run decide that.
  m_form = XtVaCreateWidget(
      _name, xmFormWidgetClass, parent, XmNmarginHeight, 15, XmNresizePolicy,
      XmRESIZE_GROW, XmNnoResize, True, XmNwidth, 450, XmNautoUnmanage, False,
      nullptr);
  _w = m_form;
  installDestroyHandler();

  // btn1 anchors the row: btn2 hangs on btn1 and btn3 on btn2, so changing the left offset of btn1
  // moves all of them, as SetContents does. XmNrecomputeSize is off, so a new label does not
  // change the width; SetButtonLabel does that. Discarding multi-clicks makes a double click count
  // as one press.
  btn1 = XtVaCreateManagedWidget(
      "btn1", xmPushButtonWidgetClass, m_form, XmNwidth, 100, XmNheight, 30,
      XmNrecomputeSize, False, XmNnavigationType, XmTAB_GROUP,
      XmNmultiClick, XmMULTICLICK_DISCARD, XmNleftAttachment, XmATTACH_FORM,
      XmNleftOffset, kThreeButtonsLeft, XmNbottomAttachment, XmATTACH_FORM,
      XmNbottomOffset, 10, nullptr);
  btn2 = XtVaCreateManagedWidget(
      "btn2", xmPushButtonWidgetClass, m_form, XmNwidth, 100, XmNheight, 30,
      XmNrecomputeSize, False, XmNnavigationType, XmTAB_GROUP,
      XmNmultiClick, XmMULTICLICK_DISCARD, XmNleftAttachment, XmATTACH_WIDGET,
      XmNleftWidget, btn1, XmNleftOffset, 32, XmNbottomAttachment,
      XmATTACH_FORM, XmNbottomOffset, 10, nullptr);
  btn3 = XtVaCreateManagedWidget(
      "btn3", xmPushButtonWidgetClass, m_form, XmNwidth, 100, XmNheight, 30,
      XmNrecomputeSize, False, XmNnavigationType, XmTAB_GROUP,
      XmNmultiClick, XmMULTICLICK_DISCARD, XmNleftAttachment, XmATTACH_WIDGET,
      XmNleftWidget, btn2, XmNleftOffset, 32, XmNbottomAttachment,
      XmATTACH_FORM, XmNbottomOffset, 10, nullptr);
  // Xt callbacks are plain functions, so the object travels as client data and has to outlive the
  // buttons' use.
  XtAddCallback(btn1, XmNactivateCallback, Button1Callback, this);
  XtAddCallback(btn2, XmNactivateCallback, Button2Callback, this);
  XtAddCallback(btn3, XmNactivateCallback, Button3Callback, this);

  // Attached to the top of btn1, it forms the lower edge for the button box above.
  separator = XtVaCreateManagedWidget(
      "separator", xmSeparatorWidgetClass, m_form, XmNleftAttachment,
      XmATTACH_FORM, XmNleftOffset, 20, XmNrightAttachment, XmATTACH_FORM,
      XmNrightOffset, 20, XmNbottomAttachment, XmATTACH_WIDGET,
      XmNbottomWidget, btn1, XmNbottomOffset, 10, nullptr);

  // Exactly nine entries are filled below; another argument needs a larger array. The bottom
  // offset is set separately after creation.
  Arg args[9];
  Cardinal n = 0;
  XtSetArg(args[n], XmNtraversalOn, False); ++n;
  XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM); ++n;
  XtSetArg(args[n], XmNtopOffset, 10); ++n;
  XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM); ++n;
  XtSetArg(args[n], XmNleftOffset, 15); ++n;
  XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM); ++n;
  XtSetArg(args[n], XmNrightOffset, 15); ++n;
  XtSetArg(args[n], XmNbottomAttachment, XmATTACH_WIDGET); ++n;
  XtSetArg(args[n], XmNbottomWidget, separator); ++n;
  buttonBox = XiCreateButtonBox(m_form, "buttonBox", args, n);
  XtVaSetValues(buttonBox, XmNbottomOffset, 15, nullptr);
  // The create function returns the box unmanaged, so it would stay invisible without this.
  XtManageChild(buttonBox);

  data_icon = XtVaCreateManagedWidget(
      "data_icon", xmLabelWidgetClass, buttonBox, XmNlabelType, XmPIXMAP,
      XmNalignment, XmALIGNMENT_BEGINNING, nullptr);

  // The message takes the form's background and has no shadow or margin, so the text widget looks
  // like a plain label.
  Pixel background = 0;
  XtVaGetValues(m_form, XmNbackground, &background, nullptr);
  // A text widget is used for its word wrap, which needs multi-line mode and no horizontal
  // scrolling. It takes neither input nor focus. The height of 16 is only a start; OnBeforePopup
  // raises it to what the wrapped lines need.
  data_message = XtVaCreateManagedWidget(
      "data_message", xmTextWidgetClass, buttonBox, XmNeditMode,
      XmMULTI_LINE_EDIT, XmNeditable, False, XmNwordWrap, True,
      XmNscrollHorizontal, False, XmNresizeHeight, True, XmNresizeWidth,
      False, XmNcursorPositionVisible, False, XmNmarginWidth, 0,
      XmNmarginHeight, 0, XmNshadowThickness, 0, XmNtraversalOn, False,
      XmNnavigationType, XmNONE, XmNwidth, 324, XmNheight, 16,
      XmNbackground, background, nullptr);

  // Motif accepts a new dialog style only while the form is unmanaged, so this must stay ahead of
  // managing it.
  XtVaSetValues(m_form, XmNdialogStyle,
                m_modal ? XmDIALOG_FULL_APPLICATION_MODAL : XmDIALOG_MODELESS,
                nullptr);
}

Widget CAlert::GetButton(int index) const {
  switch (index) {
    case 1:
      return btn1;
    case 2:
      return btn2;
    case 3:
      return btn3;
    default:
      return nullptr;
  }
}

// The icon kind is ignored here; SetIconKind handles it. Null title and message are shown as empty
// texts.
void CAlert::SetContents(const char* title, const char* message,
                         const char* button1, const char* button2,
                         const char* button3, int, int defaultButton) {
  // Both arrays share one index, which pairs each text with its button.
  const char* texts[3] = {button1, button2, button3};
  Widget buttons[3] = {btn1, btn2, btn3};
  m_buttonCount = 0;
  for (int i = 0; i < 3; ++i) {
    // Only null leaves a button out; an empty text keeps it, with an empty label.
    if (texts[i] != nullptr) {
      XtManageChild(buttons[i]);
      SetButtonLabel(buttons[i], texts[i]);
      ++m_buttonCount;
    } else {
      XtUnmanageChild(buttons[i]);
    }
  }
  // The row is placed by the number of labelled buttons. Three keep the offset of 20 that create
  // gave btn1.
  if (m_buttonCount == 1)
    XtVaSetValues(btn1, XmNleftOffset, kOneButtonLeft, nullptr);
  else if (m_buttonCount == 2)
    XtVaSetValues(btn1, XmNleftOffset, kTwoButtonsLeft, nullptr);

  SetShellTitle(m_shell, KDR_String(title != nullptr ? title : ""));
  CUtils::SetString(data_message, message != nullptr ? message : "");

  // Outside 1 to 3 this stays null, so no button becomes the default.
  Widget chosen = nullptr;
  if (defaultButton >= 1 && defaultButton <= 3)
    chosen = buttons[defaultButton - 1];
  // Follows the labelling loop, because SetButtonLabel may have widened buttons.
  SetDefaultButtonKeepingWidths(m_form, chosen, {btn1, btn2, btn3});
}

// Only ever widens for a long text. With width 100, border 0 and shadow 2 the limit is 98: a text
// of 78 needs 98 and fits, while a text of 90 needs 110 and sets the width to 90 + 0 + 20 + 2 =
// 112.
void CAlert::SetButtonLabel(Widget button, const char* text) {
  Dimension width = 0, border = 0, shadow = 0;
  XmFontList fonts = nullptr;
  XtVaGetValues(button, XmNwidth, &width, XmNborderWidth, &border,
                XmNshadowThickness, &shadow, XmNfontList, &fonts, nullptr);
  XmString label = XmStringCreateLocalized(const_cast<char*>(text));
  // Without a font list the text counts as 0 wide, and a 100-wide button keeps its width.
  int textWidth = fonts != nullptr ? XmStringWidth(fonts, label) : 0;
  if (textWidth + 20 > int(width) - int(border) - int(shadow)) {
    Dimension wider = static_cast<Dimension>(textWidth + border + 20 + shadow);
    XtVaSetValues(button, XmNwidth, wider, nullptr);
  }
  // Turning XmNrecomputeSize off along with the label keeps the width chosen above.
  XtVaSetValues(button, XmNrecomputeSize, False, XmNlabelString, label,
                nullptr);
  // The button keeps its own copy of the label, so this one is released here.
  XmStringFree(label);
}

// For a question btn2 also becomes the form's cancel button, so Escape presses it; in the boxes of
// AskBox that is No, even when Cancel is shown.
void CAlert::SetIconKind(int kind) {
  SetIconPixmap(data_icon, kind);
  if (kind == kAlertQuestion)
    XtVaSetValues(m_form, XmNcancelButton, btn2, nullptr);
}

void CAlert::SetIconPixmap(Widget label, int kind) {
  const char* name = nullptr;
  switch (kind) {
    case kAlertError:
      name = "xm_error";
      break;
    case kAlertInformation:
      name = "xm_information";
      break;
    case kAlertQuestion:
      name = "xm_question";
      break;
    case kAlertWarning:
      name = "xm_warning";
      break;
    case kAlertWorking:
      name = "xm_working";
      break;
    // Other kinds leave the label untouched; AskThreeWay relies on this when it passes 0.
    default:
      return;
  }
  // The image is drawn in the label's own colours, so it blends with the box.
  Pixel foreground = 0, background = 0;
  XtVaGetValues(label, XmNforeground, &foreground, XmNbackground, &background,
                nullptr);
  Pixmap image = XmGetPixmap(XtScreen(label), const_cast<char*>(name),
                             foreground, background);
  // A second try under the prefixed name, for example "default_xm_error" after "xm_error".
  if (image == XmUNSPECIFIED_PIXMAP) {
    KDR_String fallback("default_");
    fallback += name;
    image = XmGetPixmap(XtScreen(label),
                        const_cast<char*>(fallback.GetBuffer()), foreground,
                        background);
  }
  // When both names fail, the label keeps what it had.
  if (image != XmUNSPECIFIED_PIXMAP)
    XtVaSetValues(label, XmNlabelPixmap, image, nullptr);
}

// The handlers are virtual, so a subclass can change what a press does; these only record which
// button it was.
void CAlert::OnButton3() { SetResult(kAlertButton3); }
void CAlert::OnButton2() { SetResult(kAlertButton2); }
void CAlert::OnButton1() { SetResult(kAlertButton1); }

// Brings the object back from the client data and calls the virtual handler.
void CAlert::Button1Callback(Widget, XtPointer clientData, XtPointer) {
  static_cast<CAlert*>(clientData)->OnButton1();
}
void CAlert::Button2Callback(Widget, XtPointer clientData, XtPointer) {
  static_cast<CAlert*>(clientData)->OnButton2();
}
void CAlert::Button3Callback(Widget, XtPointer clientData, XtPointer) {
  static_cast<CAlert*>(clientData)->OnButton3();
}

// Adds just the height the message lacks. A text 16 high that wants 48 in a form 150 high makes
// shell and form 150 + 48 - 16 = 182 and the text 48.
void CAlert::OnBeforePopup() {
  // The text wraps at the width the box lays it out with: laid out first,
  // the box grows by the lines the text lacks.
  XtRealizeWidget(m_shell);
  XtWidgetGeometry wanted{};
  // A null request asks the text for its preferred size; the CWHeight bit tells whether it named a
  // height.
  XtQueryGeometry(data_message, nullptr, &wanted);
  Dimension height = 0, formHeight = 0;
  XtVaGetValues(data_message, XmNheight, &height, nullptr);
  XtVaGetValues(m_form, XmNheight, &formHeight, nullptr);
  // The box only grows; a shorter message keeps the height it was laid out with.
  if (!(wanted.request_mode & CWHeight) || wanted.height <= height) return;
  const Dimension taller = static_cast<Dimension>(formHeight + wanted.height - height);
  // Outer widgets first, so the text grows into room that is already there.
  XtVaSetValues(m_shell, XmNheight, taller, nullptr);
  XtVaSetValues(m_form, XmNheight, taller, nullptr);
  XtVaSetValues(data_message, XmNheight, wanted.height, nullptr);
}

// The modal flag only picks the dialog style. A modeless box also goes through RunModal and is
// deleted before this returns, so no caller ever owns a box.
int CAlert::Show(Widget parent, const char* title, const char* message,
                 const char* button1, const char* button2,
                 const char* button3, int iconKind, int defaultButton,
                 bool modal) {
  CAlert* alert = new CAlert("CAlert", parent, modal);
  alert->SetIconKind(iconKind);
  alert->SetContents(title, message, button1, button2, button3, iconKind,
                     defaultButton);
  int result = alert->RunModal(alert);
  delete alert;
  return result;
}

// --- The static boxes ----------------------------------------------------------

void CAlert::ShowWarning(Widget parent, uint16_t messageId, uint16_t titleId) {
  // The loaded temporaries live until the call ends, which covers the whole run of the box.
  ShowOk(parent, Load(messageId), Load(titleId), kAlertWarning, true);
}
void CAlert::ShowWarning(Widget parent, const KDR_String& message,
                         uint16_t titleId) {
  ShowOk(parent, message, Load(titleId), kAlertWarning, true);
}
void CAlert::ShowWarning(Widget parent, const KDR_String& message,
                         const KDR_String& title) {
  ShowOk(parent, message, title, kAlertWarning, true);
}

void CAlert::ShowInformation(Widget parent, uint16_t messageId,
                             uint16_t titleId) {
  ShowOk(parent, Load(messageId), Load(titleId), kAlertInformation, true);
}
void CAlert::ShowInformation(Widget parent, const KDR_String& message,
                             uint16_t titleId) {
  ShowOk(parent, message, Load(titleId), kAlertInformation, true);
}
void CAlert::ShowInformation(Widget parent, const KDR_String& message,
                             const KDR_String& title) {
  ShowOk(parent, message, title, kAlertInformation, true);
}

void CAlert::ShowInformationModeless(Widget parent, uint16_t messageId,
                                     uint16_t titleId) {
  // Differs from ShowInformation only in the last argument.
  ShowOk(parent, Load(messageId), Load(titleId), kAlertInformation, false);
}
void CAlert::ShowInformationModeless(Widget parent, const KDR_String& message,
                                     uint16_t titleId) {
  ShowOk(parent, message, Load(titleId), kAlertInformation, false);
}

void CAlert::ShowHelpNotImplemented(Widget parent) {
  ShowInformation(parent, kMsgHelpNotImplemented, kMsgHelpTitle);
}

// The overloads load whatever came as an id and leave the rest to ShowErrorBox.
bool CAlert::ShowError(Widget parent, uint16_t messageId, uint16_t titleId,
                       uint16_t secondButtonId) {
  return ShowErrorBox(parent, Load(messageId), Load(titleId), secondButtonId);
}
bool CAlert::ShowError(Widget parent, const KDR_String& message,
                       uint16_t titleId, uint16_t secondButtonId) {
  return ShowErrorBox(parent, message, Load(titleId), secondButtonId);
}
bool CAlert::ShowError(Widget parent, const KDR_String& message,
                       const KDR_String& title, uint16_t secondButtonId) {
  return ShowErrorBox(parent, message, title, secondButtonId);
}

// All overloads end in AskBox, so the default and the answers are numbered alike in each.
int CAlert::AskQuestion(Widget parent, uint16_t messageId,
                        const KDR_String& title, int defaultButton,
                        bool withCancel) {
  return AskBox(parent, Load(messageId), title, defaultButton, withCancel);
}
int CAlert::AskQuestion(Widget parent, const KDR_String& message,
                        uint16_t titleId, int defaultButton, bool withCancel) {
  return AskBox(parent, message, Load(titleId), defaultButton, withCancel);
}
int CAlert::AskQuestion(Widget parent, uint16_t messageId, uint16_t titleId,
                        int defaultButton, bool withCancel) {
  return AskBox(parent, Load(messageId), Load(titleId), defaultButton,
                withCancel);
}
int CAlert::AskQuestion(Widget parent, const KDR_String& message,
                        const KDR_String& title, int defaultButton,
                        bool withCancel) {
  return AskBox(parent, message, title, defaultButton, withCancel);
}

// --- Boxes over the active shell -------------------------------------------------

int ShowMessageBox(int kind, const KDR_String& message,
                   const KDR_String& title) {
  Widget parent = CWindowCore::GetActiveShell();
  // These kinds are not the icon kinds: 1 is a warning here, but as an icon kind it is an error.
  switch (kind) {
    case 0:
      CAlert::ShowInformation(parent, message, title);
      return 0;
    case 1:
      CAlert::ShowWarning(parent, message, title);
      return 0;
    case 2:
      // The answer is dropped, since a box with only OK offers no choice.
      CAlert::ShowError(parent, message, title, 0);
      return 0;
    case 3:
      // AskQuestion gives 2 for a closed box; it is folded into 1, the same as No.
      return CAlert::AskQuestion(parent, message, title, 0, false) == 0 ? 0
                                                                        : 1;
    default:
      // An unknown kind gives the same 0 as Yes or an acknowledged message, without showing a box.
      return 0;
  }
}

namespace {

KDR_String TitleText(uint16_t titleId) {
  return Load(titleId != 0 ? titleId : uint16_t(kMsgBlankTitle));
}

// The caller's text used as a message format, through the checked
// formatter only.
KDR_String Formatted(const KDR_String& format, const char* insert) {
  // Without an insert the text skips the formatter, so percent signs in it stay as written. An
  // empty insert is still formatted.
  if (insert == nullptr) return format;
  KDR_String text;
  text.FormatMessage(format, insert);
  return text;
}

}  // namespace

// This and the overloads below prepare the texts and end in the version taking two strings, where
// the kind is decided.
int ShowMessageBox(int kind, const KDR_String& message, uint16_t titleId) {
  return ShowMessageBox(kind, message, TitleText(titleId));
}

int ShowMessageBox(int kind, uint16_t messageId, uint16_t titleId,
                   const char* insert) {
  // The text is loaded first and formatted afterwards, so the insert lands in the loaded message.
  return ShowMessageBox(kind, Formatted(Load(messageId), insert),
                        TitleText(titleId));
}

int ShowMessageBox(int kind, uint16_t messageId, const KDR_String& title,
                   const char* insert) {
  return ShowMessageBox(kind, Formatted(Load(messageId), insert), title);
}

int ShowMessageBox(int kind, const KDR_String& message, uint16_t titleId,
                   const char* insert) {
  return ShowMessageBox(kind, Formatted(message, insert), TitleText(titleId));
}

int ShowMessageBox(int kind, const KDR_String& message,
                   const KDR_String& title, const char* insert) {
  return ShowMessageBox(kind, Formatted(message, insert), title);
}

// Unlike AskBox, takes its button texts from the caller's ids and numbers the answers 0 to 2 by
// position.
int AskThreeWay(int kind, uint16_t messageId, uint16_t button1Id,
                uint16_t button2Id, uint16_t button3Id, int,
                const char* insert) {
  KDR_String message = Formatted(Load(messageId), insert);
  KDR_String title = Load(kMsgBlankTitle);
  // Named locals keep the three buffers valid while the box runs.
  KDR_String b1 = Load(button1Id), b2 = Load(button2Id), b3 = Load(button3Id);
  // Any kind but 4 passes 0, which SetIconPixmap ignores, so no image is set.
  int icon = kind == 4 ? kAlertWarning : 0;
  int result = CAlert::Show(CWindowCore::GetActiveShell(), title.GetBuffer(),
                            message.GetBuffer(), b1.GetBuffer(),
                            b2.GetBuffer(), b3.GetBuffer(), icon, 1, true);
  // Closing the box lands in the default branch and counts as the second button.
  switch (result) {
    case kAlertButton1:
      return 0;
    case kAlertButton3:
      return 2;
    default:
      return 1;  // the second button (Cancel), or closed
  }
}

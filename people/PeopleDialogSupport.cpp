// Helpers shared by the people dialogs.
#include "data/KDR_ErrorCodes.h"
#include "people/PeopleDialogSupport.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <string>

#include "foundation/KDR_Except.h"
#include "foundation/KDR_String.h"
#include "platform/epak/epak.h"
#include "ui/KDR_ExceptMotif.h"

namespace {
constexpr uint16_t kBlankTitle = 1131;
// The top caption's room to the form's left and right sides.
constexpr int kCaptionOffset = 10;
}  // namespace

// The static object is built on first use, so the hooks can be filled at start-up whatever the
// order in which other static objects are initialised.
PeopleHooks& PeopleHooks::Get() {
  static PeopleHooks hooks;
  return hooks;
}

namespace peopledlg {

// The form is returned unmanaged, so its children can be built first; the caller manages it when
// it is ready. With XmNautoUnmanage off, a button's callback decides whether the dialog closes.
Widget DialogForm(const char* name, Widget shell, int width, int height) {
  return XtVaCreateWidget(name, xmFormWidgetClass, shell, XmNwidth, width, XmNheight, height,
                          XmNnoResize, True, XmNautoUnmanage, False, XmNdialogStyle,
                          XmDIALOG_FULL_APPLICATION_MODAL, nullptr);
}

// Positions count in the form's fraction base, 100 by default, hence percentages.
// XmMULTICLICK_DISCARD ignores the second click of a double click, which would otherwise run the
// callback twice. With XmNrecomputeSize off, a new label does not resize the button.
Widget BottomButton(Widget form, const char* name, int left, int right) {
  return XtVaCreateManagedWidget(
      name, xmPushButtonWidgetClass, form, XmNheight, 30, XmNmultiClick, XmMULTICLICK_DISCARD,
      XmNnavigationType, XmTAB_GROUP, XmNrecomputeSize, False, XmNbottomAttachment,
      XmATTACH_FORM, XmNbottomOffset, 8, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition,
      left, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, right, nullptr);
}

// Each button takes 25 percent of the width: 5 to 30, 37 to 62 and 70 to 95, leaving 5 at both
// sides and gaps of 7 and 8.
void OkCancelHelp(Widget form, Widget* ok, Widget* cancel, Widget* help) {
  *ok = BottomButton(form, "btn_ok", 5, 30);
  *cancel = BottomButton(form, "btn_cancel", 37, 62);
  *help = BottomButton(form, "btn_help", 70, 95);
}

// The neighbours must be children of the same form as w, and below must already exist. The top gap
// is 8 pixels under a widget but 10 under the form's edge; a null above goes with XmATTACH_FORM,
// which needs no widget.
void FillBetween(Widget w, Widget above, Widget below) {
  XtVaSetValues(w, XmNtopAttachment, above != nullptr ? XmATTACH_WIDGET : XmATTACH_FORM,
                XmNtopWidget, above, XmNtopOffset, above != nullptr ? 8 : 10, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM,
                XmNrightOffset, 10, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, below,
                XmNbottomOffset, 10, nullptr);
}

Widget TabStack(Widget form) {
  Arg args[4];
  Cardinal n = 0;
  // The increment stands outside XtSetArg because that macro uses its first argument twice. The
  // array has room for exactly these four resources, so a fifth needs a larger one.
  XtSetArg(args[n], XmNmarginWidth, 0), ++n;
  XtSetArg(args[n], XmNmarginHeight, 0), ++n;
  XtSetArg(args[n], const_cast<char*>("tabOffset"), 5), ++n;
  XtSetArg(args[n], const_cast<char*>("tabStyle"), xi::TabsBeveled), ++n;
  return XiCreateTabStack(form, "tabStack", args, n);
}

Widget Toggle(const char* name, Widget parent) {
  return XtVaCreateManagedWidget(name, xmToggleButtonWidgetClass, parent, nullptr);
}

// A null toggle reads as off, so callers need not test for one that was not created.
bool IsSet(Widget toggle) { return toggle != nullptr && XmToggleButtonGetState(toggle); }

// With notify set, the toggle's value-changed callback runs as if the user had clicked; without
// it, code can set the state and not trigger its own handler.
void SetToggle(Widget toggle, bool on, bool notify) {
  if (toggle != nullptr) XmToggleButtonSetState(toggle, on ? True : False, notify ? True : False);
}

void SetSensitive(Widget w, bool on) {
  if (w != nullptr) XtSetSensitive(w, on ? True : False);
}

Widget Label(const char* name, Widget parent) {
  return XtVaCreateManagedWidget(name, xmLabelWidgetClass, parent, XmNalignment,
                                 XmALIGNMENT_BEGINNING, nullptr);
}

// A text widget is used because a Motif label does not wrap. It would have a background of its
// own, so the form's is read first and passed on. Traversal is off to keep the keyboard focus from
// stopping here.
Widget Caption(const char* name, Widget form, int rows) {
  Pixel background = 0;
  XtVaGetValues(form, XmNbackground, &background, nullptr);
  return XtVaCreateManagedWidget(
      name, xmTextWidgetClass, form, XmNeditMode, XmMULTI_LINE_EDIT, XmNrows, rows, XmNwordWrap,
      True, XmNeditable, False, XmNcursorPositionVisible, False, XmNmarginHeight, 0,
      XmNmarginWidth, 0, XmNshadowThickness, 0, XmNhighlightThickness, 0, XmNtraversalOn, False,
      XmNbackground, background, nullptr);
}

Widget TopCaption(const char* name, Widget form) {
  Widget caption = Caption(name, form, 2);
  // WidenForTopCaption counts kCaptionOffset twice for these two sides, so a change of the
  // attachments here must be matched there. No bottom is attached: the two rows set the height.
  XtVaSetValues(caption, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, kCaptionOffset, XmNrightAttachment, XmATTACH_FORM,
                XmNrightOffset, kCaptionOffset, nullptr);
  return caption;
}

// Call this once the caption has its text, since an empty one leaves the form as it is. Widths are
// measured with the caption's own render table, so they follow the font in use.
void WidenForTopCaption(Widget form, Widget caption) {
  if (form == nullptr || caption == nullptr) return;
  XmRenderTable table = nullptr;
  XtVaGetValues(caption, XmNrenderTable, &table, nullptr);
  // XmTextGetString returns an allocated copy, which is freed as soon as the std::string has its
  // own; XtFree accepts null.
  char* value = XmTextGetString(caption);
  const std::string text = value != nullptr ? value : "";
  XtFree(value);
  if (table == nullptr || text.empty()) return;
  auto width = [&](const std::string& line) {
    XmString s = XmStringCreateLocalized(const_cast<char*>(line.c_str()));
    const Dimension w = XmStringWidth(table, s);
    XmStringFree(s);
    return static_cast<int>(w);
  };
  // The wrap fills the first row as far as it can: the text fits two rows
  // as wide as the wider half at its best break.
  int need = width(text);
  // Tries a break at each space and keeps the one whose wider row is narrowest. At 10 pixels a
  // character, "aaa bb cccc" needs 110 unbroken, 70 when broken after "aaa" and 60 after "bb", so
  // need ends at 60.
  for (size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
    // The second row starts at the next word, so a run of spaces adds nothing to its width. Spaces
    // at the end of the text have no word after them and end the search.
    const size_t next = text.find_first_not_of(' ', at);
    if (next == std::string::npos) break;
    need = std::min(need, std::max(width(text.substr(0, at)), width(text.substr(next))));
  }
  // The caption's offsets from the form's sides, and a little room for the
  // wrap's own reckoning.
  const int wanted = need + 2 * kCaptionOffset + 4;
  Dimension formWidth = 0;
  XtVaGetValues(form, XmNwidth, &formWidth, nullptr);
  if (formWidth < wanted) XtVaSetValues(form, XmNwidth, static_cast<Dimension>(wanted), nullptr);
}

void SetText(Widget text, const KDR_String& value) {
  if (text != nullptr) XmTextSetString(text, const_cast<char*>(value.GetBuffer()));
}

void SetLabel(Widget label, const KDR_String& value) {
  if (label == nullptr) return;
  XmString s = XmStringCreateLocalized(const_cast<char*>(value.GetBuffer()));
  XtVaSetValues(label, XmNlabelString, s, nullptr);
  // The label keeps its own copy of the compound string, so this one must be freed here or each
  // call would leak it.
  XmStringFree(s);
}

void SetTitle(Widget form, uint16_t id) {
  KDR_String title;
  title.LoadString(id != 0 ? id : kBlankTitle);
  XmString s = XmStringCreateLocalized(const_cast<char*>(title.GetBuffer()));
  XtVaSetValues(form, XmNdialogTitle, s, nullptr);
  XmStringFree(s);
}

// Running the action, not the callback alone, also gives the button its pressed look.
// XtCallActionProc does not check sensitivity itself, so without the test a disabled button would
// fire.
void Press(Widget button) {
  if (button != nullptr && XtIsSensitive(button))
    XtCallActionProc(button, const_cast<char*>("ArmAndActivate"), nullptr, nullptr, 0);
}

void ShowHelp(Widget w, uint16_t topic) {
  // Calling an empty std::function throws, so until the hook is filled a help request does
  // nothing.
  if (PeopleHooks::Get().showHelp) PeopleHooks::Get().showHelp(w, topic);
}

// The static s_code is consulted only for a service failure, and it must still be that failure's
// code: call this before anything else that could raise another.
void ReportFailure(int kind) {
  if (kind == KDR_EXCEPT_SERVICE && KDR_Except::s_code == KDR_CODE_CANCELLED) return;
  ReportException(0, 0, kind);
}

}  // namespace peopledlg

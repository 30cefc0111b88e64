// Text pasted from other programs into the text fields.
#include "app/PasteHook.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Transfer.h>

#include <algorithm>
#include <cstring>

#include "lib/vobject/vlatin1.h"

namespace {

// One paste on its way: the field (null once it is gone), the selection it
// comes from, for the primary selection the pointer's place in the field
// when given, the form of text asked for and the time of the paste.
struct Paste {
  Widget field;
  Atom selection;
  bool atPointer;
  XPoint pointer;
  Atom target;
  Time time;
};

// The paste on its way (one at a time), and the widget that asks the owner
// for its text: it lives as long as the display, so an answer, however
// late, finds it; the field may have gone by then.
Paste* s_paste = nullptr;
Widget s_requestor = nullptr;

Atom Intern(Widget w, const char* name) { return XInternAtom(XtDisplay(w), name, False); }

bool IsField(Widget w) { return XmIsTextField(w); }

bool Editable(Widget w) { return IsField(w) ? XmTextFieldGetEditable(w) : XmTextGetEditable(w); }

bool OneLine(Widget w) {
  if (IsField(w)) return true;
  int mode = XmMULTI_LINE_EDIT;
  XtVaGetValues(w, XmNeditMode, &mode, nullptr);
  return mode != XmMULTI_LINE_EDIT;
}

XmTextPosition Cursor(Widget w) {
  return IsField(w) ? XmTextFieldGetInsertionPosition(w) : XmTextGetInsertionPosition(w);
}

XmTextPosition LastPosition(Widget w) {
  return IsField(w) ? XmTextFieldGetLastPosition(w) : XmTextGetLastPosition(w);
}

// The field's selection, when it has one that is not empty.
bool Selection(Widget w, XmTextPosition* left, XmTextPosition* right) {
  const bool has = IsField(w) ? XmTextFieldGetSelectionPosition(w, left, right)
                              : XmTextGetSelectionPosition(w, left, right);
  return has && *left < *right;
}

// The most characters one line drawn at once can have: a text drawing
// request of the X server carries a 16-byte head, then pieces of at most
// 254 characters, each after 2 bytes of its own. A longer line could not
// be drawn, and the server's refusal would end the program.
long DrawableLine(Widget w) {
  const long request = static_cast<long>(XMaxRequestSize(XtDisplay(w))) * 4 - 16;
  return request / 256 * 254;
}

// The most characters a field can hold: its own limit, and for a one-line
// field never more than one line drawn at once.
long LongestText(Widget w) {
  int limit = 0;
  XtVaGetValues(w, XmNmaxLength, &limit, nullptr);
  long longest = limit > 0 ? limit : 0;
  if (OneLine(w)) longest = std::min(longest, DrawableLine(w));
  return longest;
}

// The text put in at the field's paste place, as its own paste would: whole
// or, when it does not fit in the field's limit, not at all (with the
// field's bell).
void Insert(const Paste& paste, const std::string& text) {
  Widget w = paste.field;
  const bool field = IsField(w);
  const bool clipboard = paste.selection != XA_PRIMARY;
  XmTextPosition left = 0, right = 0;
  const bool selected = Selection(w, &left, &right);
  XmTextPosition from = Cursor(w);
  if (!clipboard && paste.atPointer) {
    from = field ? XmTextFieldXYToPos(w, paste.pointer.x, paste.pointer.y)
                 : XmTextXYToPos(w, paste.pointer.x, paste.pointer.y);
  }
  XmTextPosition to = from;
  if (clipboard) {
    Boolean pendingDelete = True;
    XtVaGetValues(w, XmNpendingDelete, &pendingDelete, nullptr);
    if (selected && pendingDelete && left <= from && from <= right) {
      from = left;
      to = right;
    }
  } else if (selected && left < from && from < right) {
    return;  // into the field's own selection: the field takes nothing
  }
  const XmTextPosition before = LastPosition(w);
  const long room = LongestText(w) - (before - (to - from));
  if (static_cast<long>(text.size()) > room) {
    Boolean bell = True;
    XtVaGetValues(w, XmNverifyBell, &bell, nullptr);
    if (bell) XBell(XtDisplay(w), 0);
    return;
  }
  char* value = const_cast<char*>(text.c_str());
  if (field)
    XmTextFieldReplace(w, from, to, value);
  else
    XmTextReplace(w, from, to, value);
  // A verification that refused the text leaves the cursor where it was;
  // one that cut it puts the cursor after what it kept.
  const XmTextPosition inserted = LastPosition(w) - before + (to - from);
  if (inserted <= 0) return;
  const XmTextPosition after = from + inserted;
  if (field) {
    XmTextFieldSetInsertionPosition(w, after);
    if (clipboard && selected) XmTextFieldClearSelection(w, XtLastTimestampProcessed(XtDisplay(w)));
  } else {
    XmTextSetInsertionPosition(w, after);
    if (clipboard && selected) XmTextClearSelection(w, XtLastTimestampProcessed(XtDisplay(w)));
  }
}

// The Latin-1 text of compound text; false when it cannot be read.
bool FromCompoundText(Display* display, XtPointer value, unsigned long length, Atom compound,
                      std::string* text) {
  XTextProperty property{};
  property.value = static_cast<unsigned char*>(value);
  property.encoding = compound;
  property.format = 8;
  property.nitems = length;
  char** list = nullptr;
  int count = 0;
  if (Xutf8TextPropertyToTextList(display, &property, &list, &count) < Success ||
      list == nullptr)
    return false;
  std::string utf8Text;
  for (int i = 0; i < count; ++i) utf8Text += list[i];
  XFreeStringList(list);
  *text = Latin1TextOfPaste(utf8Text.c_str(), utf8Text.size());
  return true;
}

// The owner's text in the program's Latin-1, by the form it came in: UTF-8,
// compound text or Latin-1 (STRING); false for no text or another form.
bool TextOfAnswer(Display* display, Atom type, XtPointer value, unsigned long length, int format,
                  std::string* text) {
  if (value == nullptr || format != 8) return false;
  const char* bytes = static_cast<const char*>(value);
  if (type == XInternAtom(display, "UTF8_STRING", False)) {
    *text = Latin1TextOfPaste(bytes, length);
    return true;
  }
  const Atom compound = XInternAtom(display, "COMPOUND_TEXT", False);
  if (type == compound) return FromCompoundText(display, value, length, compound, text);
  if (type == XA_STRING) {
    text->assign(bytes, strnlen(bytes, length));
    return true;
  }
  return false;
}

// The form asked for after `target` was refused: UTF-8, then compound
// text, then Latin-1; None after Latin-1.
Atom NextTarget(Display* display, Atom target) {
  if (target == XInternAtom(display, "UTF8_STRING", False))
    return XInternAtom(display, "COMPOUND_TEXT", False);
  if (target == XInternAtom(display, "COMPOUND_TEXT", False)) return XA_STRING;
  return None;
}

void FieldGone(Widget, XtPointer client, XtPointer) {
  static_cast<Paste*>(client)->field = nullptr;
}

void RequestorGone(Widget, XtPointer, XtPointer) { s_requestor = nullptr; }

// The widget that asks the owners, made once: a shell never shown.
Widget Requestor(Widget field) {
  if (s_requestor != nullptr) return s_requestor;
  s_requestor = XtVaAppCreateShell("pasteRequestor", "PasteRequestor", overrideShellWidgetClass,
                                   XtDisplay(field), XtNmappedWhenManaged, False, XtNwidth, 1,
                                   XtNheight, 1, nullptr);
  XtRealizeWidget(s_requestor);
  XtAddCallback(s_requestor, XtNdestroyCallback, RequestorGone, nullptr);
  return s_requestor;
}

// The paste is over: the field is no longer watched, and the next paste
// may begin.
void End(Paste* paste) {
  if (paste->field != nullptr) XtRemoveCallback(paste->field, XtNdestroyCallback, FieldGone, paste);
  if (s_paste == paste) s_paste = nullptr;
  delete paste;
}

// The owner's answer has come: its text, a refusal (the next form is asked
// for), or nothing within the toolkit's selection time (the paste ends
// with nothing put in; an answer after it is not read). The text goes only
// into a field that is still there.
void TextCame(Widget requestor, XtPointer client, Atom*, Atom* type, XtPointer value,
              unsigned long* length, int* format) {
  auto* paste = static_cast<Paste*>(client);
  Display* display = XtDisplay(requestor);
  std::string text;
  const bool read = TextOfAnswer(display, *type, value, *length, *format, &text);
  if (value != nullptr) XtFree(static_cast<char*>(value));
  if (!read && *type != XT_CONVERT_FAIL && paste->field != nullptr) {
    const Atom next = NextTarget(display, paste->target);
    if (next != None) {
      paste->target = next;
      XtGetSelectionValue(requestor, paste->selection, next, TextCame, paste, paste->time);
      return;
    }
  }
  Widget w = paste->field;
  if (read && w != nullptr && !text.empty() && Editable(w))
    Insert(*paste, OneLine(w) ? OneLineTextOfPaste(text) : text);
  End(paste);
}

// A paste into the field begins. The text of another program is asked for
// here, in UTF-8 first, with one request of the requestor's; the toolkit's
// own transfer ends at once, asking nothing (it would wait for the owner
// in an event loop of its own and hold the clipboard meanwhile). While a
// paste is on its way, another is not begun. The program's own text goes
// through the toolkit as it is.
void Destination(Widget w, XtPointer, XtPointer call) {
  auto* ds = static_cast<XmDestinationCallbackStruct*>(call);
  Display* display = XtDisplay(w);
  if (ds->operation != XmCOPY) return;
  if (ds->selection != XA_PRIMARY && ds->selection != Intern(w, "CLIPBOARD")) return;
  if (!Editable(w)) return;
  const Window owner = XGetSelectionOwner(display, ds->selection);
  if (owner == None || XtWindowToWidget(display, owner) != nullptr) return;
  XmTransferDone(ds->transfer_id, XmTRANSFER_DONE_FAIL);
  if (s_paste != nullptr) return;
  const Atom utf8 = Intern(w, "UTF8_STRING");
  const Time time = ds->time != 0 ? ds->time : XtLastTimestampProcessed(display);
  s_paste = new Paste{w, ds->selection, false, {0, 0}, utf8, time};
  if (ds->selection == XA_PRIMARY && ds->location_data != nullptr) {
    s_paste->atPointer = true;
    s_paste->pointer = *static_cast<XPoint*>(ds->location_data);
  }
  XtAddCallback(w, XtNdestroyCallback, FieldGone, s_paste);
  XtGetSelectionValue(Requestor(w), ds->selection, utf8, TextCame, s_paste, time);
}

void Created(Widget, XtPointer, XtPointer call) {
  auto* data = static_cast<XtCreateHookDataRec*>(call);
  if (data != nullptr && data->widget != nullptr) AddPasteHook(data->widget);
}

}  // namespace

bool PasteOnItsWay() { return s_paste != nullptr; }

std::string Latin1TextOfPaste(const char* utf8, size_t length) {
  std::string text(utf8 != nullptr ? utf8 : "", utf8 != nullptr ? strnlen(utf8, length) : 0);
  if (text.empty()) return text;
  VLIB_utf8ToLatin1(&text[0]);
  text.resize(std::strlen(text.c_str()));
  return text;
}

std::string OneLineTextOfPaste(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
  std::string line;
  line.reserve(end);
  for (size_t i = 0; i < end; ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < end && text[i + 1] == '\n') continue;
    line += (c == '\r' || c == '\n') ? ' ' : c;
  }
  return line;
}

void AddPasteHook(Widget field) {
  if (!XmIsText(field) && !XmIsTextField(field)) return;
  XtAddCallback(field, XmNdestinationCallback, Destination, nullptr);
  // A one-line field holds no more than one line drawn at once, however
  // its text comes in (the toolkit's own paste and drop keep this limit).
  if (!OneLine(field)) return;
  int limit = 0;
  XtVaGetValues(field, XmNmaxLength, &limit, nullptr);
  if (limit > DrawableLine(field))
    XtVaSetValues(field, XmNmaxLength, static_cast<int>(DrawableLine(field)), nullptr);
}

void InstallPasteHook(Display* display) {
  XtAddCallback(XtHooksOfDisplay(display), XtNcreateHook, Created, nullptr);
}

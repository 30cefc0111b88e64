// Text pasted from other programs into the text fields.
#include "app/PasteHook.h"

#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Transfer.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "lib/vobject/vlatin1.h"

namespace {

// One paste on its way: the field, the selection it comes from, for the
// primary selection the pointer's place in the field when given, and the
// form of text asked for.
struct Paste {
  Widget field;
  Atom selection;
  bool atPointer;
  XPoint pointer;
  Atom target;
};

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

// The most characters a one-line field can hold: its own limit, and never
// more than one drawing request of the X server carries (a longer line
// could not be drawn, and the server's refusal would end the program).
long LongestText(Widget w) {
  int limit = 0;
  XtVaGetValues(w, XmNmaxLength, &limit, nullptr);
  long longest = limit > 0 ? limit : 0;
  if (OneLine(w)) {
    // A text drawing request: a 16-byte head, then pieces of at most 254
    // characters, each after 2 bytes of its own.
    const long request = static_cast<long>(XMaxRequestSize(XtDisplay(w))) * 4 - 16;
    longest = std::min(longest, request / 256 * 254);
  }
  return longest;
}

// The text put in at the field's paste place, as its own paste would,
// within the field's limit.
void Insert(const Paste& paste, std::string text) {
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
  // The field keeps at most its limit: the text is cut to the room left.
  const long room = LongestText(w) - (before - (to - from));
  if (room <= 0) return;
  if (static_cast<long>(text.size()) > room) text.resize(static_cast<size_t>(room));
  char* value = &text[0];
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
bool FromCompoundText(Widget w, XmSelectionCallbackStruct* sel, Atom compound, std::string* text) {
  XTextProperty property{};
  property.value = static_cast<unsigned char*>(sel->value);
  property.encoding = compound;
  property.format = 8;
  property.nitems = sel->length;
  char** list = nullptr;
  int count = 0;
  if (Xutf8TextPropertyToTextList(XtDisplay(w), &property, &list, &count) < Success ||
      list == nullptr)
    return false;
  std::string utf8Text;
  for (int i = 0; i < count; ++i) utf8Text += list[i];
  XFreeStringList(list);
  *text = Latin1TextOfPaste(utf8Text.c_str(), utf8Text.size());
  return true;
}

// The selection's answer has come: its text in UTF-8 or compound text, a
// refusal, or nothing within the toolkit's time (the paste is given up).
void TextCame(Widget w, XtPointer client, XtPointer call) {
  std::unique_ptr<Paste> paste(static_cast<Paste*>(client));
  auto* sel = static_cast<XmSelectionCallbackStruct*>(call);
  const Atom utf8 = Intern(w, "UTF8_STRING");
  const Atom compound = Intern(w, "COMPOUND_TEXT");
  std::string text;
  bool read = false;
  if (sel->value != nullptr && sel->format == 8 && sel->type == utf8) {
    text = Latin1TextOfPaste(static_cast<const char*>(sel->value), sel->length);
    read = true;
  } else if (sel->value != nullptr && sel->format == 8 && sel->type == compound) {
    read = FromCompoundText(w, sel, compound, &text);
  }
  if (sel->value != nullptr) XtFree(static_cast<char*>(sel->value));
  sel->value = nullptr;
  if (sel->type == XT_CONVERT_FAIL) {
    // The owner did not answer in time: the paste ends here, with nothing
    // asked again and nothing put in later.
    XmTransferDone(sel->transfer_id, XmTRANSFER_DONE_FAIL);
    return;
  }
  if (!read) {
    // Refused: compound text next, then the field's own paste.
    if (paste->target == utf8) {
      paste->target = compound;
      XmTransferValue(sel->transfer_id, compound, TextCame, paste.release(),
                      XtLastTimestampProcessed(XtDisplay(w)));
    }
    return;
  }
  if (!text.empty() && Editable(w)) {
    if (OneLine(w)) text = OneLineTextOfPaste(text);
    Insert(*paste, text);
  }
  XmTransferDone(sel->transfer_id, XmTRANSFER_DONE_SUCCEED);
}

// A paste into the field begins: the owner is asked for its text in UTF-8
// at once (a single request, as the field's own paste makes).
void Destination(Widget w, XtPointer, XtPointer call) {
  auto* ds = static_cast<XmDestinationCallbackStruct*>(call);
  Display* display = XtDisplay(w);
  if (ds->operation != XmCOPY) return;
  if (ds->selection != XA_PRIMARY && ds->selection != Intern(w, "CLIPBOARD")) return;
  if (!Editable(w)) return;
  const Window owner = XGetSelectionOwner(display, ds->selection);
  if (owner == None || XtWindowToWidget(display, owner) != nullptr) return;
  const Atom utf8 = Intern(w, "UTF8_STRING");
  auto* paste = new Paste{w, ds->selection, false, {0, 0}, utf8};
  if (ds->selection == XA_PRIMARY && ds->location_data != nullptr) {
    paste->atPointer = true;
    paste->pointer = *static_cast<XPoint*>(ds->location_data);
  }
  const Time time = ds->time != 0 ? ds->time : XtLastTimestampProcessed(display);
  XmTransferValue(ds->transfer_id, utf8, TextCame, paste, time);
}

void Created(Widget, XtPointer, XtPointer call) {
  auto* data = static_cast<XtCreateHookDataRec*>(call);
  if (data != nullptr && data->widget != nullptr) AddPasteHook(data->widget);
}

}  // namespace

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
  if (XmIsText(field) || XmIsTextField(field))
    XtAddCallback(field, XmNdestinationCallback, Destination, nullptr);
}

void InstallPasteHook(Display* display) {
  XtAddCallback(XtHooksOfDisplay(display), XtNcreateHook, Created, nullptr);
}

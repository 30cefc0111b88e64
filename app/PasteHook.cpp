// Text pasted from other programs into the text fields.
#include "app/PasteHook.h"

#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Transfer.h>

#include <cstring>
#include <memory>

#include "lib/vobject/vlatin1.h"

namespace {

// One paste on its way: the field, the selection it comes from, and for
// the primary selection the pointer's place in the field, when given.
struct Paste {
  Widget field;
  Atom selection;
  bool atPointer;
  XPoint pointer;
};

Atom Intern(Widget w, const char* name) { return XInternAtom(XtDisplay(w), name, False); }

bool IsField(Widget w) { return XmIsTextField(w); }

bool Editable(Widget w) { return IsField(w) ? XmTextFieldGetEditable(w) : XmTextGetEditable(w); }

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

// The text put in at the field's paste place, as its own paste would.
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

// The selection's text, in UTF-8 or compound text, has come.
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
    XTextProperty property{};
    property.value = static_cast<unsigned char*>(sel->value);
    property.encoding = compound;
    property.format = 8;
    property.nitems = sel->length;
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(XtDisplay(w), &property, &list, &count) >= Success &&
        list != nullptr) {
      std::string utf8Text;
      for (int i = 0; i < count; ++i) utf8Text += list[i];
      XFreeStringList(list);
      text = Latin1TextOfPaste(utf8Text.c_str(), utf8Text.size());
      read = true;
    }
  }
  if (sel->value != nullptr) XtFree(static_cast<char*>(sel->value));
  sel->value = nullptr;
  if (!read) return;  // the field's own paste tries then
  if (!text.empty() && Editable(w)) Insert(*paste, text);
  XmTransferDone(sel->transfer_id, XmTRANSFER_DONE_SUCCEED);
}

// The owner's targets have come: its text in UTF-8, else in compound text,
// else as the field's own paste takes it.
void TargetsCame(Widget w, XtPointer client, XtPointer call) {
  std::unique_ptr<Paste> paste(static_cast<Paste*>(client));
  auto* sel = static_cast<XmSelectionCallbackStruct*>(call);
  const Atom utf8 = Intern(w, "UTF8_STRING");
  const Atom compound = Intern(w, "COMPOUND_TEXT");
  bool hasUtf8 = false, hasCompound = false;
  if (sel->value != nullptr && sel->format == 32 && sel->type == XA_ATOM) {
    const Atom* targets = static_cast<const Atom*>(sel->value);
    for (unsigned long i = 0; i < sel->length; ++i) {
      hasUtf8 = hasUtf8 || targets[i] == utf8;
      hasCompound = hasCompound || targets[i] == compound;
    }
  }
  if (sel->value != nullptr) XtFree(static_cast<char*>(sel->value));
  sel->value = nullptr;
  if (!hasUtf8 && !hasCompound) return;
  XmTransferValue(sel->transfer_id, hasUtf8 ? utf8 : compound, TextCame, paste.release(),
                  XtLastTimestampProcessed(XtDisplay(w)));
}

// A paste into the field begins.
void Destination(Widget w, XtPointer, XtPointer call) {
  auto* ds = static_cast<XmDestinationCallbackStruct*>(call);
  Display* display = XtDisplay(w);
  if (ds->operation != XmCOPY) return;
  if (ds->selection != XA_PRIMARY && ds->selection != Intern(w, "CLIPBOARD")) return;
  if (!Editable(w)) return;
  const Window owner = XGetSelectionOwner(display, ds->selection);
  if (owner == None || XtWindowToWidget(display, owner) != nullptr) return;
  auto* paste = new Paste{w, ds->selection, false, {0, 0}};
  if (ds->selection == XA_PRIMARY && ds->location_data != nullptr) {
    paste->atPointer = true;
    paste->pointer = *static_cast<XPoint*>(ds->location_data);
  }
  const Time time = ds->time != 0 ? ds->time : XtLastTimestampProcessed(display);
  XmTransferValue(ds->transfer_id, Intern(w, "TARGETS"), TargetsCame, paste, time);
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

void AddPasteHook(Widget field) {
  if (XmIsText(field) || XmIsTextField(field))
    XtAddCallback(field, XmNdestinationCallback, Destination, nullptr);
}

void InstallPasteHook(Display* display) {
  XtAddCallback(XtHooksOfDisplay(display), XtNcreateHook, Created, nullptr);
}

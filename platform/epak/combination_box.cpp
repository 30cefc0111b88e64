// Combination box: an XmComboBox, editable with a text field, or a drop-down
// list when the arguments say "useTextField" False. The helpers below change
// the items and the selection without calling the box's callbacks, which
// are kept for the user's own picks and typing.
#include "platform/epak/epak.h"

#include <Xm/ComboBox.h>
#include <Xm/List.h>
#include <Xm/TextF.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr const char* kUseTextField = "useTextField";

}  // namespace

// "useTextField" is taken out of the arguments and turned into the combo box type. If it is given
// more than once the last value counts, and without it the box is editable.
Widget XiCreateCombinationBox(Widget parent, const char* name, ArgList args, Cardinal n) {
  std::vector<Arg> all;
  bool text_field = true;
  for (Cardinal i = 0; i < n; ++i) {
    if (std::strcmp(args[i].name, kUseTextField) == 0)
      text_field = args[i].value != 0;
    else
      all.push_back(args[i]);
  }
  Arg type;
  XtSetArg(type, XmNcomboBoxType, text_field ? XmDROP_DOWN_COMBO_BOX : XmDROP_DOWN_LIST);
  all.insert(all.begin(), type);
  return XmCreateComboBox(parent, const_cast<char*>(name), all.data(),
                          static_cast<Cardinal>(all.size()));
}

Widget XiCombinationBoxGetText(Widget combo) {
  Widget text = nullptr;
  XtVaGetValues(combo, XmNtextField, &text, nullptr);
  return text;
}

Widget XiCombinationBoxGetList(Widget combo) {
  Widget list = nullptr;
  XtVaGetValues(combo, XmNlist, &list, nullptr);
  return list;
}

// The list keeps its own copy, so the string is freed here. The final False lets an item be added
// even if an equal one exists.
void XiCombinationBoxAddItem(Widget combo, const char* text, int position) {
  XmString s = XmStringCreateLocalized(const_cast<char*>(text));
  XmComboBoxAddItem(combo, s, position, False);
  XmStringFree(s);
}

void XiCombinationBoxDeletePos(Widget combo, int position) {
  if (position >= 1 && position <= XiCombinationBoxItemCount(combo))
    XmComboBoxDeletePos(combo, position);
}

// Emptying the list leaves the text field as it was; selecting position 0 clears that too.
void XiCombinationBoxDeleteAllItems(Widget combo) {
  XmListDeleteAllItems(XiCombinationBoxGetList(combo));
  XiCombinationBoxSelectPos(combo, 0);
}

int XiCombinationBoxItemCount(Widget combo) {
  int count = 0;
  XtVaGetValues(combo, XmNitemCount, &count, nullptr);
  return count;
}

// Positions count from 1 but the item table from 0, so position 3 reads items[2]. A position
// outside 1 to the item count clears the selection and the text.
void XiCombinationBoxSelectPos(Widget combo, int position) {
  Widget list = XiCombinationBoxGetList(combo);
  if (position < 1 || position > XiCombinationBoxItemCount(combo)) {
    XmListDeselectAllItems(list);
    XiCombinationBoxSetString(combo, "");
    return;
  }
  // False keeps the list from calling its selection callbacks.
  XmListSelectPos(list, position, False);
  XmListSetBottomPos(list, position);
  XmStringTable items = nullptr;
  // The table belongs to the list and must not be freed; the unparsed text is a new string and is
  // freed below.
  XtVaGetValues(list, XmNitems, &items, nullptr);
  char* text = static_cast<char*>(
      XmStringUnparse(items[position - 1], nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0,
                      XmOUTPUT_ALL));
  XiCombinationBoxSetString(combo, text != nullptr ? text : "");
  XtFree(text);
}

int XiCombinationBoxSelectedPos(Widget combo) {
  int* positions = nullptr;
  int count = 0;
  int pos = 0;
  // The positions array is allocated only on success; otherwise the pointer stays null, which
  // XtFree accepts.
  if (XmListGetSelectedPos(XiCombinationBoxGetList(combo), &positions, &count) && count > 0)
    pos = positions[0];
  XtFree(reinterpret_cast<char*>(positions));
  return pos;
}

char* XiCombinationBoxGetString(Widget combo) {
  Widget text = XiCombinationBoxGetText(combo);
  return text != nullptr ? XmTextFieldGetString(text) : XtNewString("");
}

void XiCombinationBoxSetString(Widget combo, const char* value) {
  Widget text = XiCombinationBoxGetText(combo);
  if (text != nullptr) XmTextFieldSetString(text, const_cast<char*>(value));
}

void XiCombinationBoxSetEditable(Widget combo, Boolean editable) {
  Widget text = XiCombinationBoxGetText(combo);
  if (text != nullptr) XtVaSetValues(text, XmNeditable, editable, nullptr);
}

// The arrow's size while hidden, per box, to give it back.
std::map<Widget, Dimension>& HiddenArrows() {
  static std::map<Widget, Dimension> sizes;
  return sizes;
}

// Without this, a new box created at a destroyed one's address would seem to be hidden already.
void ForgetArrow(Widget combo, XtPointer, XtPointer) { HiddenArrows().erase(combo); }

// An entry in the map means the arrow is hidden. With an arrow of 16, the first hide stores 16, a
// second hide does nothing, so 0 is never saved over it, and showing restores 16.
void XiCombinationBoxShowArrow(Widget combo, Boolean show) {
  auto& hidden = HiddenArrows();
  auto it = hidden.find(combo);
  if (show) {
    if (it == hidden.end()) return;
    XtVaSetValues(combo, XmNarrowSize, it->second, nullptr);
    hidden.erase(it);
    // Removed with the entry, so repeated hiding and showing does not pile up callbacks.
    XtRemoveCallback(combo, XmNdestroyCallback, ForgetArrow, nullptr);
  } else if (it == hidden.end()) {
    Dimension size = 0;
    XtVaGetValues(combo, XmNarrowSize, &size, nullptr);
    hidden[combo] = size;
    XtAddCallback(combo, XmNdestroyCallback, ForgetArrow, nullptr);
    XtVaSetValues(combo, XmNarrowSize, 0, nullptr);
  }
}

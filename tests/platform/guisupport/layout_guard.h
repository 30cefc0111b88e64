// The layout guard: walks a shown window's widget tree and names every
// control that the window cuts. A label, button or toggle narrower or
// shorter than its text (or picture) with its margins needs, a text field
// shorter than its font needs, a combo box narrower than one of its
// items, a toggle's indicator smaller than two thirds of a line of its
// font, a tab narrower than its label, two siblings that show text
// (themselves or in their parts) lying over one another, two controls
// that show text or rows lying over one another as drawn, any managed
// widget that reaches outside its shell, or outside the parent that shows
// it (work areas inside a scrolled window excepted), or a window larger
// than a 1280x1024 screen or running off its screen, is a fault; so are a
// row of a list (a grid, not a tree) whose text its column or the list's
// visible area cuts, a label and its value both blank making a row between
// two rows that show text, and a window whose controls leave more than a
// quarter of its height empty below them. Widgets that are not managed,
// not mapped or inside a menu are not looked at.
#ifndef QV_TESTS_PLATFORM_GUISUPPORT_LAYOUT_GUARD_H
#define QV_TESTS_PLATFORM_GUISUPPORT_LAYOUT_GUARD_H

#include <functional>
#include <string>
#include <vector>

// As the toolkit declares them, so that this header brings no X macros.
typedef struct _WidgetRec* Widget;
typedef struct _XDisplay Display;

namespace qv {

// One line per fault: the widget's path below the shell and what is cut.
std::vector<std::string> LayoutFaults(Widget shell);

// The same over every page of every tab stack of the shell, each page
// selected in turn as a click on its tab selects it, the window's own
// callbacks told (the page shown at the start is selected again at the
// end); each fault names the page. `shown`, when given, is called with the
// name of each page but the one shown at the start while that page is
// shown (to picture it).
std::vector<std::string> LayoutFaultsOfEveryPage(
    Widget shell, const std::function<void(const std::string& page)>& shown = nullptr);

// The shown (viewable) shells of this process other than those given,
// top-level windows of the screen and their transients alike.
std::vector<Widget> ShownShells(Display* display, const std::vector<Widget>& except = {});

// Resizes a shown shell to its smallest size: its minimum size hints
// when it has them, else the size it was laid out at; waits for the
// layout. True when the shell took that size.
bool ShrinkToMinimum(Widget shell);

// Where a widget is to stand in its form, as a window's layout table gives
// it. Each side names how it is attached, as PlaceOf() writes it: "form
// 10" (10 pixels from the form's edge), "pos 35 0" (at 35 per cent of the
// form's width or height, 0 pixels off), "widget btn_cancel 7" (7 pixels
// from that sibling), "opposite rowColumn 0" (in line with that sibling's
// same edge), "opposite-form 0", "self", "none"; a "*" of the table
// stands for any one word ("widget label5 *"). An empty side, or a size
// or position of -1, is one the table does not give and is not read.
struct Place {
  // The widget below the root as XtNameToWidget takes it ("*btn_ok",
  // "tab_margins*frame1"); "" for the root itself. A control made of
  // several widgets is read at its widget that stands in the form.
  std::string path;
  std::string top, bottom, left, right;
  int width = -1, height = -1;
  int x = -1, y = -1;
};

// The sides, size and position of a widget in its form, as the table's
// entries are written (sides "top ... | bottom ... | left ... | right ...").
std::string PlaceOf(Widget w);

// One line per entry of the table that the shown widget tree does not
// keep: the path, what differs, what the table gives and what the widget
// has ("tab_margins*frame1: left: pos 51 0 (has widget frame 6)"); a
// widget the tree lacks is named as missing.
std::vector<std::string> PlaceDifferences(Widget root, const std::vector<Place>& table);

}  // namespace qv

#endif

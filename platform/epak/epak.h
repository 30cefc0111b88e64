// Enhancement widgets used by the windows: tab stack, paned window, button
// box, icon button, tool bar, stretch frame, porthole and combination box.
//
// The tab stack, paned window, button box and icon button are thin Xt
// subclasses of the Motif 2.3 widgets of the same family; they exist so that
// resource lines naming the classes "XiTabStack", "XiPaned", "XiButtonBox"
// and "XiIconButton" apply, and so that the few values that differ from
// Motif's are mapped in one place. The tool bar and the stretch frame are
// widgets of our own; the porthole and the combination box are thin layers
// over XmScrolledWindow and XmComboBox.
//
// Resource names are the plain strings ("tabLabelString", "equalSize", ...);
// the ones Motif's headers do not define are in namespace xi below.
#ifndef QV_PLATFORM_EPAK_EPAK_H
#define QV_PLATFORM_EPAK_EPAK_H

#include <Xm/Xm.h>

extern "C" {
extern WidgetClass xiTabStackWidgetClass;
extern WidgetClass xiPanedWidgetClass;
extern WidgetClass xiButtonBoxWidgetClass;
extern WidgetClass xiIconButtonWidgetClass;
extern WidgetClass xiToolbarWidgetClass;
extern WidgetClass xiStretchWidgetClass;
extern WidgetClass xiPannerWidgetClass;
}

namespace xi {

// Resource names as modifiable arrays, so they go into XtSetArg as Motif's
// own names do.
// Resources of the tool bar and its children (constraints).
inline char NgroupSpacing[] = "groupSpacing";          // Dimension
inline char NpopupLabelEnabled[] = "popupLabelEnabled"; // Boolean
inline char NpopupLabelDelay[] = "popupLabelDelay";     // int, ms; 0 = shell default
inline char NverticalMargin[] = "verticalMargin";       // Dimension
inline char NtoolbarGroup[] = "toolbarGroup";           // int (constraint)
inline char NgroupPosition[] = "groupPosition";         // int (constraint)

// Panner: the canvas (the whole scrolled area) and the slider (the visible
// part of it), all in the canvas's pixels (int). The slider is kept inside
// the canvas.
inline char NcanvasWidth[] = "canvasWidth";
inline char NcanvasHeight[] = "canvasHeight";
inline char NsliderX[] = "sliderX";
inline char NsliderY[] = "sliderY";
inline char NsliderWidth[] = "sliderWidth";
inline char NsliderHeight[] = "sliderHeight";

// Paned window: the window-wide "allowResize" (Boolean) is handed to every
// pane as its constraint of the same name.
inline char NallowResize[] = "allowResize";

// "tabStyle" values as the windows give them in code. Resource files use
// Motif's names ("beveled", "XmTABS_BEVELED") and are not mapped.
enum TabStyle : unsigned char { TabsSquared = 0, TabsBeveled = 1, TabsRounded = 2 };

// "iconPlacement" of the icon button.
enum IconPlacement : unsigned char {
  IconTop = 0,     // picture above the label
  IconLeft = 1,    // picture beside the label
  IconRight = 2,
  IconBottom = 3,
  IconOnly = 4,    // picture only
  IconNone = 5     // label only
};

// "fillOption" of the button box.
enum FillOption : unsigned char {
  FillNone = 0,
  FillMajor = 1,   // along the orientation
  FillMinor = 2,   // across the orientation
  FillAll = 3
};

}  // namespace xi

// Create functions (Xt argument lists; the widgets are created unmanaged).
Widget XiCreateTabStack(Widget parent, const char* name, ArgList args, Cardinal n);
Widget XiCreatePaned(Widget parent, const char* name, ArgList args, Cardinal n);
Widget XiCreateButtonBox(Widget parent, const char* name, ArgList args, Cardinal n);
Widget XiCreateIconButton(Widget parent, const char* name, ArgList args, Cardinal n);
Widget XiCreateToolbar(Widget parent, const char* name, ArgList args, Cardinal n);
Widget XiCreateStretch(Widget parent, const char* name, ArgList args, Cardinal n);

// Tab stack.
// Shows `page` (a managed child of `tab_stack`) and, with `notify`, calls the
// "tabSelectedCallback" with an XmTabStackCallbackStruct whose third word is
// the page. Before the tab stack is realized the choice is remembered and
// shown (and reported) at realization. A page that is not a managed child
// has no tab: the call does nothing and returns False.
//
// Reports: the first selection is reported once, when the tab stack is
// realized, so that every page exists by then; afterwards every change of
// page (by the user, by this call with `notify`, or because the shown page
// was unmanaged) is reported.
Boolean XiTabStackSelectTab(Widget tab_stack, Widget page, Boolean notify);
// The page shown (or to be shown at realization), or NULL.
Widget XiTabStackGetCurrentTab(Widget tab_stack);

// Porthole: a scrolled window with automatic scrolling whose work area is
// kept at least as large as the viewport.
Widget XiCreatePorthole(Widget parent, const char* name, ArgList args, Cardinal n);
// The scroll position of the porthole's work area (how far it is moved up and
// to the left).
void XiPortholeGetScroll(Widget porthole, int* x, int* y);
// Scrolls the work area to (x, y), kept within the scroll bars' range, as
// if the user had moved the scroll bars (their callbacks are called).
void XiPortholeSetScroll(Widget porthole, int x, int y);

// Panner: a picture of a canvas with the visible part as a rectangle the
// user drags with the first button. Each move of the rectangle by the user
// calls the "valueChangedCallback" with an XiPannerCallbackStruct
// (XmCR_VALUE_CHANGED); setting the slider's resources calls nothing.
struct XiPannerCallbackStruct {
  int reason;
  XEvent* event;
  int slider_x;  // the rectangle's new place on the canvas
  int slider_y;
};
Widget XiCreatePanner(Widget parent, const char* name, ArgList args, Cardinal n);
// Links a panner with a porthole so that each follows the other: dragging
// in the panner scrolls the porthole, and the panner shows the porthole's
// work area, viewport and scroll whenever they change (also when the work
// area is created or moved later). The link ends when either is destroyed.
void XiPannerLinkPorthole(Widget panner, Widget porthole);

// Combination box: an XmComboBox, editable with a text field, or a
// drop-down list without one ("useTextField" False in the arguments).
// The user's pick from the list, and text typed and ended with Return, call
// the box's "selectionCallback" (XmComboBoxCallbackStruct). Its
// item_position counts from 0 in Motif 2.3 and is 0 for typed text too, so
// ask XiCombinationBoxSelectedPos instead (1 for the first item, 0 for
// typed text).
Widget XiCreateCombinationBox(Widget parent, const char* name, ArgList args, Cardinal n);
// The text field (Motif's "Text", an XmTextField; read-only in a drop-down
// list), or NULL.
Widget XiCombinationBoxGetText(Widget combo);
Widget XiCombinationBoxGetList(Widget combo);   // the list of items
// Items: position 1 is the first; 0 appends.
void XiCombinationBoxAddItem(Widget combo, const char* text, int position);
void XiCombinationBoxDeletePos(Widget combo, int position);
void XiCombinationBoxDeleteAllItems(Widget combo);
int XiCombinationBoxItemCount(Widget combo);
// Selects the item at `position` without calling any callback and shows its
// text. 0 clears the selection (and the text).
void XiCombinationBoxSelectPos(Widget combo, int position);
int XiCombinationBoxSelectedPos(Widget combo);   // 0 when none
// The text shown (a new string the caller frees with XtFree).
char* XiCombinationBoxGetString(Widget combo);
void XiCombinationBoxSetString(Widget combo, const char* text);
void XiCombinationBoxSetEditable(Widget combo, Boolean editable);
// Hides the arrow (read-only look) or shows it again.
void XiCombinationBoxShowArrow(Widget combo, Boolean show);

#endif

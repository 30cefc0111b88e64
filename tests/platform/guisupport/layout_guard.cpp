// GoogleTest first: X11's macros would break it.
#include "tests/platform/guisupport/gui_test.h"
#include "tests/platform/guisupport/layout_guard.h"

#include <X11/IntrinsicP.h>
#include <X11/CompositeP.h>
#include <X11/Shell.h>
#include <Xm/ClipWindowP.h>
#include <Xm/ComboBox.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/List.h>
#include <Xm/Label.h>
#include <Xm/LabelG.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrolledW.h>
#include <Xm/TabBoxP.h>
#include <Xm/TabStack.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/ToggleBG.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "platform/grid/GridP.h"
#include "tests/platform/guisupport/label_text.h"

namespace qv {

namespace {

std::string PathOf(Widget w, Widget shell) {
  std::string path;
  for (Widget p = w; p != nullptr && p != shell; p = XtParent(p))
    path = std::string(XtName(p)) + (path.empty() ? "" : "." + path);
  return path;
}

bool Viewable(Widget w) {
  if (!XtIsWidget(w)) return XtIsManaged(w) && Viewable(XtParent(w));
  if (!XtIsRealized(w)) return false;
  XWindowAttributes a;
  if (!XGetWindowAttributes(XtDisplay(w), XtWindow(w), &a)) return false;
  return a.map_state == IsViewable;
}

// The root position of a widget's inner top-left corner (a gadget's from
// its parent's window).
void RootPosition(Widget w, int* x, int* y) {
  Position px = 0, py = 0;
  if (XtIsWidget(w)) {
    XtTranslateCoords(w, 0, 0, &px, &py);
  } else {
    XtTranslateCoords(XtParent(w), w->core.x, w->core.y, &px, &py);
  }
  *x = px;
  *y = py;
}

bool IsMenu(Widget w) {
  if (!XmIsRowColumn(w)) return false;
  unsigned char type = 0;
  XtVaGetValues(w, XmNrowColumnType, &type, nullptr);
  return type == XmMENU_PULLDOWN || type == XmMENU_POPUP || type == XmMENU_OPTION;
}

// A parent whose children are placed beyond its edges on purpose: a
// scrolled window's viewport.
bool Scrolls(Widget parent) {
  return XmIsClipWindow(parent) || XmIsScrolledWindow(parent);
}

// What a label needs so that all of its text or picture shows: the
// content with its shadows, highlight and every margin. The toolkit clips
// a label's content to the area inside its margin width and height, so a
// centred text in a label that lacks them loses a letter at each end.
bool LabelNeed(Widget w, Dimension* width, Dimension* height) {
  unsigned char type = XmSTRING;
  XmString text = nullptr;
  XmRenderTable table = nullptr;
  Pixmap pixmap = XmUNSPECIFIED_PIXMAP;
  Dimension ml = 0, mr = 0, mt = 0, mb = 0, mw = 0, mh = 0, shadow = 0, highlight = 0;
  XtVaGetValues(w, XmNlabelType, &type, XmNlabelString, &text, XmNrenderTable, &table,
                XmNlabelPixmap, &pixmap, XmNmarginLeft, &ml, XmNmarginRight, &mr,
                XmNmarginTop, &mt, XmNmarginBottom, &mb, XmNmarginWidth, &mw,
                XmNmarginHeight, &mh, XmNshadowThickness, &shadow,
                XmNhighlightThickness, &highlight, nullptr);
  Dimension cw = 0, ch = 0;
  if (type == XmPIXMAP) {
    if (pixmap == XmUNSPECIFIED_PIXMAP || pixmap == 0) {
      if (text != nullptr) XmStringFree(text);
      return false;
    }
    Window root;
    int x, y;
    unsigned pw = 0, ph = 0, bw, depth;
    if (XGetGeometry(XtDisplay(w), pixmap, &root, &x, &y, &pw, &ph, &bw, &depth)) {
      cw = static_cast<Dimension>(pw);
      ch = static_cast<Dimension>(ph);
    }
  } else if (text != nullptr && table != nullptr && !XmStringEmpty(text)) {
    XmStringExtent(table, text, &cw, &ch);
  }
  if (text != nullptr) XmStringFree(text);
  if (cw == 0 && ch == 0) return false;
  const int frame = 2 * (shadow + highlight);
  *width = static_cast<Dimension>(cw + frame + 2 * mw + ml + mr);
  *height = static_cast<Dimension>(ch + frame + 2 * mh + mt + mb);
  return true;
}

// A text field or text shows at least one whole line.
bool TextNeed(Widget w, Dimension* height) {
  XtWidgetGeometry asked{};
  XtQueryGeometry(w, nullptr, &asked);
  Dimension margin = 0;
  XtVaGetValues(w, XmNmarginHeight, &margin, nullptr);
  if (!(asked.request_mode & CWHeight)) return false;
  *height = static_cast<Dimension>(asked.height > 2 * margin ? asked.height - 2 * margin : 0);
  return true;
}

// Each tab's width as laid out, against the width its label asks for.
void TabFaults(Widget box, const std::string& path, std::vector<std::string>* faults) {
  const XRectangle* wanted = XmTabBox__wanted(box);
  const int count = XmTabBox__num_wanted(box);
  if (wanted == nullptr || count <= 0) return;
  std::map<int, int> widest;
  const int width = box->core.width, height = box->core.height;
  for (int y = 1; y < height; y += 2) {
    int run = 0, last = -1;
    for (int x = 0; x <= width; ++x) {
      const int index = x < width ? XmTabBoxGetIndex(box, x, y) : -1;
      if (index == last) {
        ++run;
        continue;
      }
      if (last >= 0) widest[last] = std::max(widest[last], run);
      last = index;
      run = 1;
    }
  }
  for (int i = 0; i < count; ++i) {
    const int shown = widest.count(i) ? widest[i] : 0;
    if (shown + 1 < wanted[i].width) {
      std::ostringstream out;
      out << path << ": tab " << i << " is " << shown << " wide, its label asks for "
          << wanted[i].width;
      faults->push_back(out.str());
    }
  }
}

// A combo box's text field narrower than one of its list's items: the
// item reads cut once chosen ("In a pop-up w").
void ComboFaults(Widget combo, std::vector<std::string>* faults, const std::string& path) {
  Widget text = XtNameToWidget(combo, "*Text");
  if (text == nullptr) return;
  XmStringTable items = nullptr;
  int count = 0;
  XtVaGetValues(combo, XmNitems, &items, XmNitemCount, &count, nullptr);
  XmRenderTable table = nullptr;
  Dimension width = 0, shadow = 0, highlight = 0, margin = 0;
  XtVaGetValues(text, XmNrenderTable, &table, XmNwidth, &width, XmNshadowThickness, &shadow,
                XmNhighlightThickness, &highlight, XmNmarginWidth, &margin, nullptr);
  if (table == nullptr) return;
  const int inner = width - 2 * (shadow + highlight + margin);
  for (int i = 0; i < count; ++i) {
    Dimension w = 0, h = 0;
    XmStringExtent(table, items[i], &w, &h);
    if (w <= inner) continue;
    char* plain = static_cast<char*>(
        XmStringUnparse(items[i], nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    std::ostringstream out;
    out << path << ": item \"" << (plain != nullptr ? plain : "") << "\" is " << w
        << " wide, the combo box's text shows " << inner;
    XtFree(plain);
    faults->push_back(out.str());
  }
}

// A toggle's indicator smaller than two thirds of a line of its font: a
// mark too small to see or hit, as when its label is left empty.
void ToggleFaults(Widget toggle, std::vector<std::string>* faults, const std::string& path) {
  Boolean on = False;
  Dimension size = 0;
  XmRenderTable table = nullptr;
  XtVaGetValues(toggle, XmNindicatorOn, &on, XmNindicatorSize, &size, XmNrenderTable, &table,
                nullptr);
  if (!on || table == nullptr) return;
  XmString line = XmStringCreateLocalized(const_cast<char*>("Xg"));
  Dimension w = 0, h = 0;
  XmStringExtent(table, line, &w, &h);
  XmStringFree(line);
  if (3 * size >= 2 * h) return;
  std::ostringstream out;
  out << path << ": indicator is " << size << " wide, a line of its font is " << h << " high";
  faults->push_back(out.str());
}

// A widget of the grid (or tree) class.
bool IsGrid(Widget w) {
  for (WidgetClass c = XtClass(w); c != nullptr; c = c->core_class.superclass)
    if (std::string(c->core_class.class_name) == "XmLGrid") return true;
  return false;
}

// Rows of a list whose text its column cuts, as the grid draws it: the
// text starts 2 pixels into its cell (after the cell's picture when it has
// one) and ends short of the cell's right edge, or of the list's visible
// area when the column runs past it ("Weekly planning Wednesday, 16 Dec"
// with the rest of the line gone). Trees, whose columns cut a text short
// of the next column on purpose, are left alone.
void GridTextFaults(Widget grid, const std::string& path, std::vector<std::string>* faults) {
  using namespace gridimpl;
  if (!XtIsSubclass(grid, xmlGridWidgetClass) || IsTree(grid) || G(grid).model == nullptr) return;
  const Area area = CellArea(grid);
  const int visibleRight = area.x + area.width;
  const int columns = static_cast<int>(M(grid).columns.size());
  int cut = 0;
  std::string first;
  for (int type : {static_cast<int>(xml::Heading), static_cast<int>(xml::Content)}) {
    for (int r = 0; r < RowCount(grid, type); ++r) {
      const XmLGridRowRec* row = RowAt(grid, type, r);
      for (int c = 0; c < columns && c < static_cast<int>(row->cells.size()); ++c) {
        const XmLGridCell& cell = row->cells[c];
        if (cell.string == nullptr || cell.text.empty()) continue;
        if (cell.type == xml::PixmapCell || cell.type == xml::IconCell) continue;
        const int left = ColumnX(grid, c);
        const int right = std::min(ColumnX(grid, std::min(columns, c + 1 + cell.columnSpan)),
                                   visibleRight);
        int textX = left + 2;
        if (cell.pixmap != XmUNSPECIFIED_PIXMAP && cell.pixmap != None)
          textX = left + 4 + G(grid).globalPixmapWidth;
        XmFontList font = cell.fontList != nullptr ? cell.fontList : G(grid).fontList;
        if (font == nullptr) continue;
        const int need = XmStringWidth(font, cell.string);
        const int room = right - xml::CellTextRightMargin - textX;
        if (need <= room) continue;
        if (cut++ == 0) {
          std::ostringstream out;
          out << (type == xml::Heading ? "heading " : "row ") << r << " column " << c << " \""
              << cell.text << "\" is " << need << " wide, its cell shows " << std::max(room, 0);
          first = out.str();
        }
      }
    }
  }
  if (cut == 0) return;
  std::ostringstream out;
  out << path << ": " << first;
  if (cut > 1) out << " (and " << cut - 1 << " more cut)";
  faults->push_back(out.str());
}

// A page of a tab stack other than the one shown (the tab stack moves
// those out of sight).
bool HiddenPage(Widget w) {
  Widget parent = XtParent(w);
  return parent != nullptr && XmIsTabStack(parent) && !XmIsTabBox(w) &&
         XmTabStackGetSelectedTab(parent) != w;
}

// Looked at: managed, shown, not a menu nor a page out of sight, and more
// than a line or a point (collapsed on purpose: an editor waiting to be
// placed).
bool Shown(Widget w) {
  if (!XtIsManaged(w) || !Viewable(w) || IsMenu(w) || HiddenPage(w)) return false;
  return w->core.width > 1 || w->core.height > 1;
}

// A control that shows text: a label, button or toggle with a text, or a
// text field or text.
bool ShowsTextItself(Widget w) {
  if (XmIsTextField(w) || XmIsText(w)) return true;
  if (!XmIsLabel(w) && !XmIsLabelGadget(w)) return false;
  unsigned char type = XmSTRING;
  XtVaGetValues(w, XmNlabelType, &type, nullptr);
  return type == XmSTRING && !LabelText(w).empty();
}

// The control itself, or a shown part of it, shows text.
bool ShowsText(Widget w) {
  if (ShowsTextItself(w)) return true;
  if (!XtIsComposite(w)) return false;
  CompositeWidget c = reinterpret_cast<CompositeWidget>(w);
  for (Cardinal i = 0; i < c->composite.num_children; ++i) {
    Widget child = c->composite.children[i];
    if (Shown(child) && ShowsText(child)) return true;
  }
  return false;
}

// Siblings that show text and lie over one another: one hides part of the
// other's text. Children of a scrolled window's viewport are left alone.
void OverlapFaults(Widget parent, Widget shell, std::vector<std::string>* faults) {
  if (!XtIsComposite(parent) || Scrolls(parent)) return;
  CompositeWidget c = reinterpret_cast<CompositeWidget>(parent);
  std::vector<Widget> texts;
  for (Cardinal i = 0; i < c->composite.num_children; ++i) {
    Widget child = c->composite.children[i];
    if (Shown(child) && ShowsText(child)) texts.push_back(child);
  }
  auto right = [](Widget w) { return w->core.x + w->core.width + 2 * w->core.border_width; };
  auto bottom = [](Widget w) { return w->core.y + w->core.height + 2 * w->core.border_width; };
  for (size_t i = 0; i < texts.size(); ++i) {
    for (size_t j = i + 1; j < texts.size(); ++j) {
      Widget a = texts[i], b = texts[j];
      const int across = std::min(right(a), right(b)) - std::max<int>(a->core.x, b->core.x);
      const int down = std::min(bottom(a), bottom(b)) - std::max<int>(a->core.y, b->core.y);
      if (across <= 0 || down <= 0) continue;
      std::ostringstream out;
      out << PathOf(a, shell) << ": at " << a->core.x << "," << a->core.y << " size "
          << a->core.width << "x" << a->core.height << " overlaps " << XtName(b) << " at "
          << b->core.x << "," << b->core.y << " size " << b->core.width << "x"
          << b->core.height << " by " << across << "x" << down;
      faults->push_back(out.str());
    }
  }
}

// A plain label that shows nothing (no text but blanks, no picture).
bool BlankLabel(Widget w) {
  if (XtClass(w) != xmLabelWidgetClass && XtClass(w) != xmLabelGadgetClass) return false;
  unsigned char type = XmSTRING;
  XtVaGetValues(w, XmNlabelType, &type, nullptr);
  if (type != XmSTRING) return false;
  return LabelText(w).find_first_not_of(' ') == std::string::npos;
}

// A row of blank labels (a label and its value, both emptied) between two
// rows that show text: the rows around it read as if something were
// missing between them (a gap between Start Time and End Time where an
// emptied End Date stands).
void BlankRowFaults(Widget parent, Widget shell, std::vector<std::string>* faults) {
  if (!XtIsComposite(parent) || Scrolls(parent)) return;
  CompositeWidget c = reinterpret_cast<CompositeWidget>(parent);
  std::vector<Widget> shown;
  for (Cardinal i = 0; i < c->composite.num_children; ++i)
    if (Shown(c->composite.children[i])) shown.push_back(c->composite.children[i]);
  auto bottom = [](Widget w) { return w->core.y + w->core.height + 2 * w->core.border_width; };
  auto across = [](Widget a, Widget b) {
    return std::min(a->core.x + a->core.width, b->core.x + b->core.width) >
           std::max(a->core.x, b->core.x);
  };
  for (Widget blank : shown) {
    if (!BlankLabel(blank) || blank->core.height < 4) continue;
    // A label and its value both blank and nothing else in their row,
    // text above and text below them.
    bool alone = true, pair = false, above = false, below = false;
    for (Widget other : shown) {
      if (other == blank) continue;
      const bool inRow = other->core.y < bottom(blank) && bottom(other) > blank->core.y;
      if (inRow && !BlankLabel(other)) alone = false;
      if (inRow && BlankLabel(other)) pair = true;
      if (!ShowsText(other) || !across(blank, other)) continue;
      if (bottom(other) <= blank->core.y) above = true;
      if (other->core.y >= bottom(blank)) below = true;
    }
    if (!alone || !pair || !above || !below) continue;
    std::ostringstream out;
    out << PathOf(blank, shell) << ": a blank row at " << blank->core.x << "," << blank->core.y
        << " size " << blank->core.width << "x" << blank->core.height
        << " between rows that show text";
    faults->push_back(out.str());
  }
}

// A caption (a text the user cannot edit, wrapped over its rows, with no
// scroll bar to bring the rest in) shows its text from the first character
// to the last: a word wrapped to a row below its last is cut.
template <class Fault>
void CaptionFaults(Widget w, Widget parent, const Fault& fault) {
  if (!XmIsText(w) || XmIsScrolledWindow(parent)) return;
  Boolean editable = True, wrap = False;
  int mode = XmSINGLE_LINE_EDIT;
  XtVaGetValues(w, XmNeditable, &editable, XmNwordWrap, &wrap, XmNeditMode, &mode, nullptr);
  if (editable || !wrap || mode != XmMULTI_LINE_EDIT) return;
  const XmTextPosition last = XmTextGetLastPosition(w);
  Position x = 0, y = 0;
  if (XmTextPosToXY(w, 0, &x, &y) && XmTextPosToXY(w, last, &x, &y) && y < w->core.height)
    return;
  char* value = XmTextGetString(w);
  std::ostringstream out;
  out << "caption \"" << (value != nullptr ? value : "") << "\" is " << w->core.width << "x"
      << w->core.height << " and does not show it to its end";
  XtFree(value);
  fault(out.str());
}

void Walk(Widget w, Widget shell, int sx, int sy, int sw, int sh,
          std::vector<std::string>* faults) {
  if (!Shown(w)) return;
  const std::string path = PathOf(w, shell);
  const int width = w->core.width, height = w->core.height;
  auto fault = [&](const std::string& what) { faults->push_back(path + ": " + what); };

  Widget parent = XtParent(w);
  if (parent != shell && !Scrolls(parent)) {
    const int pw = parent->core.width, ph = parent->core.height;
    const int right = w->core.x + width + 2 * w->core.border_width;
    const int bottom = w->core.y + height + 2 * w->core.border_width;
    if (w->core.x < 0 || w->core.y < 0 || right > pw || bottom > ph) {
      std::ostringstream out;
      out << "at " << w->core.x << "," << w->core.y << " size " << width << "x" << height
          << " reaches outside its parent of " << pw << "x" << ph;
      fault(out.str());
    }
  }
  bool inScrolled = false;
  for (Widget p = parent; p != nullptr && p != shell; p = XtParent(p))
    inScrolled = inScrolled || XmIsClipWindow(p);
  if (!inScrolled) {
    int x = 0, y = 0;
    RootPosition(w, &x, &y);
    if (x < sx || y < sy || x + width > sx + sw || y + height > sy + sh) {
      std::ostringstream out;
      out << "at " << x - sx << "," << y - sy << " size " << width << "x" << height
          << " reaches outside its shell of " << sw << "x" << sh;
      fault(out.str());
    }
  }

  Dimension needW = 0, needH = 0;
  // The status bar's reminder indicator is 18 by 18 and shows the middle
  // of its 32-pixel bell: both sizes are the window's own.
  const bool reminderIndicator = std::string(XtName(w)) == "statusReminder";
  if ((XmIsLabel(w) || XmIsLabelGadget(w)) && !reminderIndicator &&
      LabelNeed(w, &needW, &needH)) {
    if (width < needW || height < needH) {
      std::ostringstream out;
      out << "\"" << LabelText(w) << "\" is " << width << "x" << height << ", needs " << needW
          << "x" << needH;
      fault(out.str());
    }
  } else if ((XmIsTextField(w) || XmIsText(w)) && TextNeed(w, &needH)) {
    if (height < needH) {
      std::ostringstream out;
      out << "text is " << width << "x" << height << ", a line needs " << needH << " high";
      fault(out.str());
    }
    CaptionFaults(w, parent, fault);
  }
  if (XmIsTabBox(w)) TabFaults(w, path, faults);
  if (XmIsComboBox(w)) ComboFaults(w, faults, path);
  if (IsGrid(w)) GridTextFaults(w, path, faults);
  if (XmIsToggleButton(w) || XmIsToggleButtonGadget(w)) ToggleFaults(w, faults, path);

  if (XtIsComposite(w)) {
    CompositeWidget c = reinterpret_cast<CompositeWidget>(w);
    for (Cardinal i = 0; i < c->composite.num_children; ++i)
      Walk(c->composite.children[i], shell, sx, sy, sw, sh, faults);
    OverlapFaults(w, shell, faults);
    BlankRowFaults(w, shell, faults);
  }
}

// A control whose content the user reads: a text, a label or button with
// a text, a list or a grid.
struct Leaf {
  Widget w;
  XRectangle seen;  // on the root, inside every parent
};

bool Intersect(const XRectangle& a, const XRectangle& b, XRectangle* out) {
  const int x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width);
  const int bottom = std::min(a.y + a.height, b.y + b.height);
  if (right <= x || bottom <= y) return false;
  *out = {static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(right - x),
          static_cast<unsigned short>(bottom - y)};
  return true;
}

XRectangle RootRectangle(Widget w) {
  int x = 0, y = 0;
  RootPosition(w, &x, &y);
  return {static_cast<short>(x), static_cast<short>(y), w->core.width, w->core.height};
}

void Leaves(Widget w, const XRectangle& inside, std::vector<Leaf>* leaves) {
  if (!Shown(w)) return;
  XRectangle seen;
  if (!Intersect(RootRectangle(w), inside, &seen)) return;
  if (ShowsTextItself(w) || XmIsList(w) || IsGrid(w)) {
    leaves->push_back({w, seen});
    return;
  }
  if (!XtIsComposite(w)) return;
  CompositeWidget c = reinterpret_cast<CompositeWidget>(w);
  for (Cardinal i = 0; i < c->composite.num_children; ++i)
    Leaves(c->composite.children[i], XtIsWidget(w) ? seen : inside, leaves);
}

// Controls of different parents that lie over one another as shown (a
// button drawn inside a list's box hides the list's rows). Siblings that
// both show text are named by OverlapFaults.
void LeafOverlapFaults(Widget shell, std::vector<std::string>* faults) {
  std::vector<Leaf> leaves;
  CompositeWidget c = reinterpret_cast<CompositeWidget>(shell);
  const XRectangle all = RootRectangle(shell);
  for (Cardinal i = 0; i < c->composite.num_children; ++i)
    Leaves(c->composite.children[i], all, &leaves);
  for (size_t i = 0; i < leaves.size(); ++i) {
    for (size_t j = i + 1; j < leaves.size(); ++j) {
      const Leaf& a = leaves[i];
      const Leaf& b = leaves[j];
      if (XtParent(a.w) == XtParent(b.w) && ShowsText(a.w) && ShowsText(b.w)) continue;
      XRectangle both;
      if (!Intersect(a.seen, b.seen, &both)) continue;
      std::ostringstream out;
      out << PathOf(a.w, shell) << ": lies over " << PathOf(b.w, shell) << " by " << both.width
          << "x" << both.height;
      faults->push_back(out.str());
    }
  }
}

// A window whose controls leave more than a quarter of its height empty
// below them: laid out for a height it does not fill.
// The lowest root y that a shown control of `w` reaches, as far as its
// parents show it: every widget that is no manager (a label, button,
// text, picture) but blank labels, and every list or grid.
void LowestControl(Widget w, const XRectangle& inside, int* lowest) {
  if (!Shown(w)) return;
  XRectangle seen;
  if (!Intersect(RootRectangle(w), inside, &seen)) return;
  const bool manager = XtIsComposite(w) && !IsGrid(w) && !XmIsList(w);
  if (!manager) {
    if (!BlankLabel(w)) *lowest = std::max(*lowest, seen.y + seen.height);
    return;
  }
  CompositeWidget c = reinterpret_cast<CompositeWidget>(w);
  for (Cardinal i = 0; i < c->composite.num_children; ++i)
    LowestControl(c->composite.children[i], XtIsWidget(w) ? seen : inside, lowest);
}

// A window whose controls leave more than a quarter of its height empty
// below them: laid out for a height it does not fill.
void EmptyRoomFaults(Widget shell, std::vector<std::string>* faults) {
  CompositeWidget c = reinterpret_cast<CompositeWidget>(shell);
  const XRectangle all = RootRectangle(shell);
  int lowest = all.y;
  for (Cardinal i = 0; i < c->composite.num_children; ++i)
    LowestControl(c->composite.children[i], all, &lowest);
  if (lowest == all.y) return;
  const int empty = all.y + all.height - lowest;
  if (4 * empty <= all.height) return;
  std::ostringstream out;
  out << "the window is " << all.width << "x" << all.height << ", its lowest control ends at "
      << lowest - all.y << ", leaving " << empty << " empty below";
  faults->push_back(out.str());
}

// The screen a user has: a window larger than it cannot be seen whole.
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;

void ShellFaults(Widget shell, int sx, int sy, std::vector<std::string>* faults) {
  const int width = shell->core.width, height = shell->core.height;
  const int screenWidth = WidthOfScreen(XtScreen(shell));
  const int screenHeight = HeightOfScreen(XtScreen(shell));
  // A window that reaches from its place to the screen's far edges takes
  // its size from the screen it is on, whatever that screen's size.
  const bool followsScreen = sx + width == screenWidth && sy + height == screenHeight;
  std::ostringstream out;
  if (!followsScreen && (width > kScreenWidth || height > kScreenHeight))
    out << "the window is " << width << "x" << height << ", larger than a " << kScreenWidth << "x"
        << kScreenHeight << " screen";
  else if (sx < 0 || sy < 0 || sx + width > screenWidth || sy + height > screenHeight)
    out << "the window at " << sx << "," << sy << " size " << width << "x" << height
        << " runs off the " << screenWidth << "x" << screenHeight << " screen";
  if (!out.str().empty()) faults->push_back(out.str());
}

}  // namespace

std::vector<std::string> LayoutFaults(Widget shell) {
  std::vector<std::string> faults;
  if (shell == nullptr || !XtIsRealized(shell)) return faults;
  int sx = 0, sy = 0;
  RootPosition(shell, &sx, &sy);
  ShellFaults(shell, sx, sy, &faults);
  CompositeWidget c = reinterpret_cast<CompositeWidget>(shell);
  for (Cardinal i = 0; i < c->composite.num_children; ++i)
    Walk(c->composite.children[i], shell, sx, sy, shell->core.width, shell->core.height,
         &faults);
  LeafOverlapFaults(shell, &faults);
  EmptyRoomFaults(shell, &faults);
  return faults;
}

namespace {

void TabStacks(Widget w, std::vector<Widget>* stacks) {
  if (!XtIsManaged(w) && !XtIsShell(w)) return;
  if (XmIsTabStack(w)) stacks->push_back(w);
  if (!XtIsComposite(w)) return;
  CompositeWidget c = reinterpret_cast<CompositeWidget>(w);
  for (Cardinal i = 0; i < c->composite.num_children; ++i) TabStacks(c->composite.children[i], stacks);
}

std::vector<Widget> Pages(Widget stack) {
  std::vector<Widget> pages;
  CompositeWidget c = reinterpret_cast<CompositeWidget>(stack);
  for (Cardinal i = 0; i < c->composite.num_children; ++i) {
    Widget w = c->composite.children[i];
    if (XtIsManaged(w) && !XmIsTabBox(w)) pages.push_back(w);
  }
  return pages;
}

}  // namespace

std::vector<std::string> LayoutFaultsOfEveryPage(
    Widget shell, const std::function<void(const std::string& page)>& shown) {
  std::vector<std::string> faults = LayoutFaults(shell);
  std::vector<Widget> stacks;
  TabStacks(shell, &stacks);
  for (Widget stack : stacks) {
    // The page shown at the start was looked at above; a window may open
    // on another than the first.
    const Widget first = XmTabStackGetSelectedTab(stack);
    for (Widget page : Pages(stack)) {
      if (page == first) continue;
      // As the user's click selects it: the window fills the page.
      XmTabStackSelectTab(page, True);
      Settle();
      if (shown) shown(XtName(page));
      for (const std::string& f : LayoutFaults(shell))
        if (std::find(faults.begin(), faults.end(), f) == faults.end()) faults.push_back(f);
    }
    if (first != nullptr) XmTabStackSelectTab(first, True);
  }
  Settle();
  return faults;
}

std::vector<Widget> ShownShells(Display* display, const std::vector<Widget>& except) {
  std::vector<Widget> shells;
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return shells;
  for (unsigned i = 0; i < count; ++i) {
    Widget w = XtWindowToWidget(display, children[i]);
    if (w == nullptr || !XtIsShell(w) || !Viewable(w)) continue;
    if (std::find(except.begin(), except.end(), w) != except.end()) continue;
    shells.push_back(w);
  }
  if (children != nullptr) XFree(children);
  return shells;
}

bool ShrinkToMinimum(Widget shell) {
  int minWidth = XtUnspecifiedShellInt, minHeight = XtUnspecifiedShellInt;
  XtVaGetValues(shell, XtNminWidth, &minWidth, XtNminHeight, &minHeight, nullptr);
  Dimension width = shell->core.width, height = shell->core.height;
  if (minWidth > 0) width = static_cast<Dimension>(minWidth);
  if (minHeight > 0) height = static_cast<Dimension>(minHeight);
  XtVaSetValues(shell, XtNwidth, width, XtNheight, height, nullptr);
  return WaitUntil(
      [&] { return shell->core.width == width && shell->core.height == height; }, 3000);
}

namespace {

// A per-cent position of a form whose fraction base may be other than 100.
std::string Percent(int position, int base) {
  if (base <= 0) base = 100;
  std::ostringstream out;
  if ((position * 100) % base == 0)
    out << position * 100 / base;
  else
    out << static_cast<double>(position) * 100.0 / base;
  return out.str();
}

std::string SideOf(Widget w, const char* attachment, const char* position, const char* offset,
                   const char* sibling) {
  unsigned char kind = XmATTACH_NONE;
  int pos = 0, off = 0;
  Widget other = nullptr;
  XtVaGetValues(w, attachment, &kind, position, &pos, offset, &off, sibling, &other, nullptr);
  int base = 100;
  XtVaGetValues(XtParent(w), XmNfractionBase, &base, nullptr);
  const std::string name = other != nullptr ? XtName(other) : "?";
  switch (kind) {
    case XmATTACH_FORM: return "form " + std::to_string(off);
    case XmATTACH_OPPOSITE_FORM: return "opposite-form " + std::to_string(off);
    case XmATTACH_WIDGET: return "widget " + name + " " + std::to_string(off);
    case XmATTACH_OPPOSITE_WIDGET: return "opposite " + name + " " + std::to_string(off);
    case XmATTACH_POSITION: return "pos " + Percent(pos, base) + " " + std::to_string(off);
    case XmATTACH_SELF: return "self";
    default: return "none";
  }
}

struct Sides {
  std::string top, bottom, left, right;
};

Sides SidesOf(Widget w) {
  Sides s;
  if (XtParent(w) == nullptr || !XmIsForm(XtParent(w))) {
    s.top = s.bottom = s.left = s.right = "not in a form";
    return s;
  }
  s.top = SideOf(w, XmNtopAttachment, XmNtopPosition, XmNtopOffset, XmNtopWidget);
  s.bottom = SideOf(w, XmNbottomAttachment, XmNbottomPosition, XmNbottomOffset, XmNbottomWidget);
  s.left = SideOf(w, XmNleftAttachment, XmNleftPosition, XmNleftOffset, XmNleftWidget);
  s.right = SideOf(w, XmNrightAttachment, XmNrightPosition, XmNrightOffset, XmNrightWidget);
  return s;
}

// The widget of a control that stands in a form: itself, or the
// ancestor whose parent is a form. What a frame holds is no part of a
// control but a widget of its own (the form inside a titled frame), and
// is read as itself.
Widget InForm(Widget w) {
  Widget inner = w;
  while (inner != nullptr && XtParent(inner) != nullptr && !XmIsForm(XtParent(inner)) &&
         !XmIsFrame(XtParent(inner)) && !XtIsShell(XtParent(inner)))
    inner = XtParent(inner);
  return inner != nullptr && XtParent(inner) != nullptr && XmIsForm(XtParent(inner)) ? inner : w;
}

// A side as the table gives it against the side the widget has: word by
// word, a "*" of the table taking any one word.
bool SideMatches(const std::string& want, const std::string& has) {
  std::istringstream a(want), b(has);
  std::string x, y;
  while (true) {
    const bool moreA = static_cast<bool>(a >> x), moreB = static_cast<bool>(b >> y);
    if (!moreA || !moreB) return moreA == moreB;
    if (x != "*" && x != y) return false;
  }
}

}  // namespace

std::string PlaceOf(Widget w) {
  const Sides s = SidesOf(w);
  std::ostringstream out;
  out << "top " << s.top << " | bottom " << s.bottom << " | left " << s.left << " | right "
      << s.right << " | " << w->core.width << "x" << w->core.height << " at " << w->core.x << ","
      << w->core.y;
  return out.str();
}

std::vector<std::string> PlaceDifferences(Widget root, const std::vector<Place>& table) {
  std::vector<std::string> differences;
  for (const Place& p : table) {
    const std::string name = p.path.empty() ? XtName(root) : p.path;
    Widget w = p.path.empty() ? root : XtNameToWidget(root, p.path.c_str());
    if (w == nullptr) {
      differences.push_back(name + ": missing");
      continue;
    }
    if (!p.path.empty()) w = InForm(w);
    const Sides s = SidesOf(w);
    auto side = [&](const char* what, const std::string& want, const std::string& has) {
      if (!want.empty() && !SideMatches(want, has))
        differences.push_back(name + ": " + what + ": " + want + " (has " + has + ")");
    };
    side("top", p.top, s.top);
    side("bottom", p.bottom, s.bottom);
    side("left", p.left, s.left);
    side("right", p.right, s.right);
    auto number = [&](const char* what, int want, int has) {
      if (want >= 0 && want != has)
        differences.push_back(name + ": " + what + ": " + std::to_string(want) + " (has " +
                              std::to_string(has) + ")");
    };
    number("width", p.width, w->core.width);
    number("height", p.height, w->core.height);
    number("x", p.x, w->core.x);
    number("y", p.y, w->core.y);
  }
  return differences;
}

}  // namespace qv

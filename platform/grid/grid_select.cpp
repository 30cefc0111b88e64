// Row selection and the select/deselect/activate callbacks.
//
// Callbacks run during the call that changed the selection; a handler may
// change the grid (even delete rows), so loops re-check the row count on
// every step.
#include <algorithm>

#include "platform/grid/GridP.h"

using namespace gridimpl;

namespace gridimpl {

void Notify(Widget w, XtCallbackList list, int reason, XEvent *event, int rowType,
            int row, int column) {
  if (!list) return;
  XmLGridCallbackStruct cbs = {};
  cbs.reason = reason;
  cbs.event = event;
  cbs.rowType = static_cast<unsigned char>(rowType);
  cbs.row = row;
  cbs.columnType = xml::Content;
  cbs.column = column;
  XtCallCallbackList(w, list, &cbs);
}

// Changes one content row; notifies only when the state changed.
void SetRowSelected(Widget w, int row, bool on, bool notify, XEvent *event) {
  XmLGridRowRec *r = RowAt(w, xml::Content, row);
  if (!r || r->selected == on) return;
  r->selected = on;
  M(w).selectedCount += on ? 1 : -1;
  DrawRow(w, xml::Content, row);
  if (notify)
    Notify(w, on ? G(w).selectCallback : G(w).deselectCallback,
           on ? xml::CrSelectRow : xml::CrDeselectRow, event, xml::Content, row, 0);
}

// Selects rows from..to (either order); with `exclusive` every other row is
// deselected first.  Each changed row is notified.
void SelectRange(Widget w, int from, int to, bool exclusive, XEvent *event) {
  int lo = std::min(from, to), hi = std::max(from, to);
  if (exclusive) {
    for (int i = 0; i < RowCount(w, xml::Content); i++)
      if (i < lo || i > hi) SetRowSelected(w, i, false, true, event);
  }
  for (int i = lo; i <= hi && i < RowCount(w, xml::Content); i++)
    SetRowSelected(w, i, true, true, event);
}

void ApplyAutoSelect(Widget w) {
  XmLGridPart &g = G(w);
  if (!g.autoSelect || g.selectionPolicy != xml::SelectBrowseRow) return;
  if (M(w).selectedCount == 0 && RowCount(w, xml::Content) > 0) {
    SetRowSelected(w, 0, true, true, nullptr);
    if (g.focusRow < 0) g.focusRow = 0;
  }
}

}  // namespace gridimpl

extern "C" {

void XmLGridSelectRow(Widget w, int row, Boolean notify) {
  if (!IsGrid(w) || !RowAt(w, xml::Content, row)) return;
  unsigned char policy = G(w).selectionPolicy;
  if (policy == xml::SelectSingleRow || policy == xml::SelectBrowseRow) {
    for (int i = 0; i < RowCount(w, xml::Content); i++)
      if (i != row) SetRowSelected(w, i, false, notify, nullptr);
  }
  XmLGridRowRec *r = RowAt(w, xml::Content, row);
  if (!r) return;
  if (r->selected) {
    // Re-selecting still tells the owner, so it can make the row current.
    if (notify) Notify(w, G(w).selectCallback, xml::CrSelectRow, nullptr, xml::Content, row, 0);
  } else {
    SetRowSelected(w, row, true, notify, nullptr);
  }
}

void XmLGridDeselectRow(Widget w, int row, Boolean notify) {
  if (IsGrid(w)) SetRowSelected(w, row, false, notify, nullptr);
}

void XmLGridSelectAllRows(Widget w, Boolean notify) {
  if (!IsGrid(w)) return;
  for (int i = 0; i < RowCount(w, xml::Content); i++) SetRowSelected(w, i, true, notify, nullptr);
}

void XmLGridDeselectAllRows(Widget w, Boolean notify) {
  if (!IsGrid(w)) return;
  for (int i = 0; i < RowCount(w, xml::Content) && M(w).selectedCount > 0; i++)
    SetRowSelected(w, i, false, notify, nullptr);
}

int XmLGridGetSelectedRowCount(Widget w) {
  return IsGrid(w) ? M(w).selectedCount : 0;
}

int XmLGridGetSelectedRows(Widget w, int *rows, int count) {
  if (!IsGrid(w) || !rows) return 0;
  int n = 0;
  auto &list = M(w).rows[xml::Content];
  int total = M(w).selectedCount;
  for (int i = 0; i < static_cast<int>(list.size()) && n < count && n < total; i++)
    if (list[i]->selected) rows[n++] = i;
  return n;
}

}  // extern "C"

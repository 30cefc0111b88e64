#include "views/motif/CMonthView.h"

#include <Xm/Form.h>
#include <Xm/Label.h>

#include <algorithm>
#include <cstdio>

#include "app/CApplication.h"
#include "foundation/KDR_String.h"
#include "platform/grid/XmLGrid.h"
#include "ui/CColorTable.h"
#include "views/agenda/KDR_AgendaFrame.h"
#include "views/motif/CAgendaHooks.h"

namespace {
constexpr uint16_t kFirstShortWeekday = 20037;  // "Sun" .. "Sat"

Pixel NamedPixel(Widget w, const char* spec, Pixel fallback) {
  Display* d = XtDisplay(w);
  int screen = DefaultScreen(d);
  Pixel p = fallback;
  if (AllocNamedOrClosest(d, DefaultColormap(d, screen), DefaultVisual(d, screen), spec, &p) != 0)
    return fallback;
  return p;
}

void Attach(Widget w, int left, int right, int top, int bottom) {
  XtVaSetValues(w, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, left,
                XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, right,
                XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition, top, XmNbottomAttachment,
                XmATTACH_POSITION, XmNbottomPosition, bottom, nullptr);
}
}  // namespace

// --- CMonthDay -------------------------------------------------------------------------

CMonthDay::CMonthDay(CMonthView* view, Widget parent, int index)
    : m_view(view), m_index(index), m_dayId(0), m_rows(0) {
  m_form = XtVaCreateWidget("CMonthDay", xmFormWidgetClass, parent, XmNshadowThickness, 1,
                            XmNshadowType, XmSHADOW_IN, nullptr);
  const int column = index % 7, row = index / 7;
  // The days form has a fraction base of 42: six parts a column, seven a row.
  Attach(m_form, column * 6, (column + 1) * 6, row * 7, (row + 1) * 7);
  m_label = XtVaCreateManagedWidget(
      "dayNumber", xmLabelWidgetClass, m_form, XmNalignment, XmALIGNMENT_END, XmNmarginHeight, 0,
      XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
      XmATTACH_FORM, XmNtopOffset, 1, XmNrightOffset, 2, nullptr);
  Arg args[8];
  Cardinal n = 0;
  XtSetArg(args[n], xml::res::columns, 1), ++n;
  XtSetArg(args[n], xml::res::selectionPolicy, xml::SelectSingleRow), ++n;
  XtSetArg(args[n], xml::res::vsbDisplayPolicy, xml::DisplayAsNeeded), ++n;
  XtSetArg(args[n], xml::res::shadowRegions, 0), ++n;
  XtSetArg(args[n], XmNshadowThickness, 0), ++n;
  XtSetArg(args[n], XmNhighlightThickness, 0), ++n;
  m_grid = XmLCreateGrid(m_form, "entries", args, n);
  XtVaSetValues(m_grid, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, m_label,
                XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                XmNrightAttachment, XmATTACH_FORM, XmNleftOffset, 1, XmNrightOffset, 1,
                XmNbottomOffset, 1, nullptr);
  xml::CellSelector defaults;
  defaults.defaults = true;
  xml::CellValues values;
  values.set = xml::CellValues::kColumnSizePolicy | xml::CellValues::kLeftBorderType |
               xml::CellValues::kRightBorderType | xml::CellValues::kTopBorderType |
               xml::CellValues::kBottomBorderType | xml::CellValues::kAlignment;
  values.columnSizePolicy = xml::ColumnConstant;
  values.alignment = xml::AlignmentLeft;
  xml::GridSetCells(m_grid, defaults, values);
  // The day cells' bindings of the preferences (the popup menus, deleting
  // with Ctrl+Delete, dragging with button 2).
  if (CApplication* app = dynamic_cast<CApplication*>(CApplicationBase::GetApplication())) {
    XtTranslations cells = app->GetTranslations(CApplication::kMonthViewTranslations);
    if (cells != nullptr) XtOverrideTranslations(m_grid, cells);
  }
  XtAddCallback(m_grid, xml::res::selectCallback, OnSelect, this);
  XtAddEventHandler(m_grid, StructureNotifyMask, False, GridResized, this);
  XtManageChild(m_grid);
  XtManageChild(m_form);
}

// The grid goes with the frame's widgets, perhaps only when the current
// event is done: what comes to it until then does not reach this cell, nor
// (its userData) the view.
CMonthDay::~CMonthDay() {
  XtRemoveCallback(m_grid, xml::res::selectCallback, OnSelect, this);
  XtRemoveEventHandler(m_grid, StructureNotifyMask, False, GridResized, this);
  XtVaSetValues(m_grid, XmNuserData, nullptr, nullptr);
}

void CMonthDay::Fill(const KDR_MonthCell& cell, const KDR_MonthModel& model, CColorTable* colors,
                     Pixel inMonth, Pixel outOfMonth) {
  if (cell.dayId != m_dayId) {
    char number[8];
    std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(cell.date.day));
    XmString s = XmStringCreateLocalized(number);
    XtVaSetValues(m_label, XmNlabelString, s, XmNforeground,
                  cell.inMonth ? inMonth : outOfMonth, nullptr);
    XmStringFree(s);
    m_dayId = cell.dayId;
  }
  XtVaSetValues(m_grid, xml::res::layoutFrozen, True, nullptr);
  XmLGridDeleteAllRows(m_grid, xml::Content);
  m_rows = static_cast<int>(cell.entries.size());
  if (m_rows > 0) XmLGridAddRows(m_grid, xml::Content, -1, m_rows);
  FitColumn();
  for (int r = 0; r < m_rows; ++r) {
    const KDR_MonthEntry& e = cell.entries[static_cast<size_t>(r)];
    std::string text = model.EntryText(e);
    xml::CellSelector at;
    at.rowType = xml::Content;
    at.row = r;
    at.column = 0;
    xml::CellValues v;
    v.set = xml::CellValues::kString;
    v.string = XmStringCreateLocalized(const_cast<char*>(text.c_str()));
    if (colors != nullptr) {
      Pixel fill = 0, frame = 0, ink = 0;
      colors->GetSchemePixels(e.scheme, fill, frame, ink);
      v.set |= xml::CellValues::kBackground | xml::CellValues::kForeground;
      v.background = fill;
      v.foreground = ink;
    }
    xml::GridSetCells(m_grid, at, v);
    XmStringFree(v.string);
  }
  XtVaSetValues(m_grid, xml::res::layoutFrozen, False, nullptr);
}

void CMonthDay::FitColumn() {
  Dimension width = 0;
  XtVaGetValues(m_grid, XmNwidth, &width, nullptr);
  xml::CellSelector column;
  column.column = 0;
  xml::CellValues value;
  value.set = xml::CellValues::kColumnWidth;
  value.columnWidth = std::max<Dimension>(width, 10);
  xml::GridSetCells(m_grid, column, value);
}

void CMonthDay::GridResized(Widget, XtPointer client, XEvent* event, Boolean*) {
  // A window made at its size reports no configure: its map fits it too.
  if (event->type == ConfigureNotify || event->type == MapNotify)
    static_cast<CMonthDay*>(client)->FitColumn();
}

void CMonthDay::ShowSelected(int row) {
  if (row >= 0 && row < m_rows)
    XmLGridSelectRow(m_grid, row, False);
  else
    XmLGridDeselectAllRows(m_grid, False);
}

std::vector<std::string> CMonthDay::GetLines() const {
  std::vector<std::string> lines;
  for (int r = 0; r < m_rows; ++r) lines.push_back(xml::GridCellText(m_grid, xml::Content, r, 0));
  return lines;
}

bool CMonthDay::RowPosition(int row, int& x, int& y) const {
  if (row < 0 || row >= m_rows || !XmLGridRowIsVisible(m_grid, row)) return false;
  Dimension width = 0, height = 0;
  XtVaGetValues(m_grid, XmNwidth, &width, XmNheight, &height, nullptr);
  // Rows have one height: find the row's band by asking the grid.
  for (int py = 1; py < height; ++py) {
    unsigned char rowType = 0, columnType = 0;
    int r = -1, c = -1;
    if (XmLGridXYToRowColumn(m_grid, 4, py, &rowType, &r, &columnType, &c) == 0 &&
        rowType == xml::Content && r == row) {
      x = std::min<int>(8, width - 1);
      y = py + 3;
      return true;
    }
  }
  return false;
}

void CMonthDay::OnSelect(Widget, XtPointer client, XtPointer call) {
  CMonthDay* self = static_cast<CMonthDay*>(client);
  const XmLGridCallbackStruct* cb = static_cast<XmLGridCallbackStruct*>(call);
  if (cb == nullptr || cb->reason != xml::CrSelectRow || cb->rowType != xml::Content) return;
  self->m_view->OnCellSelected(self->m_index, cb->row);
}

// --- CMonthView ---------------------------------------------------------------------

CMonthView::CMonthView(Widget parent, KDR_AgendaFrame* frame, KDR_SharedData* cache,
                       CColorTable* colors)
    : KDR_DataView(frame),
      m_agendaFrame(frame),
      m_cache(cache),
      m_colors(colors),
      m_model(frame),
      m_filling(false) {
  SetEventsInterest(true);
  m_form = XtVaCreateWidget("CMonthView", xmFormWidgetClass, parent, XmNuserData,
                            static_cast<XtPointer>(static_cast<CPopupHost*>(this)), nullptr);
  m_weekdays = XtVaCreateWidget("weekdays", xmFormWidgetClass, m_form, XmNfractionBase, 7,
                                XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                                XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  for (int i = 0; i < 7; ++i) {
    Widget label = XtVaCreateManagedWidget(
        "weekday", xmLabelWidgetClass, m_weekdays, XmNleftAttachment, XmATTACH_POSITION,
        XmNleftPosition, i, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, i + 1,
        XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    m_weekdayLabels.push_back(label);
  }
  XtManageChild(m_weekdays);
  m_daysForm = XtVaCreateWidget("days", xmFormWidgetClass, m_form, XmNfractionBase, 42,
                                XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, m_weekdays,
                                XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
                                XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  for (int i = 0; i < KDR_MONTH_CELLS; ++i) m_days.push_back(new CMonthDay(this, m_daysForm, i));
  XtManageChild(m_daysForm);
  const Pixel black = BlackPixelOfScreen(XtScreen(m_form));
  m_inMonth = black;
  m_outOfMonth = NamedPixel(m_form, "grey60", black);
  XtManageChild(m_form);
  Rebuild();
}

CMonthView::~CMonthView() {
  for (CMonthDay* day : m_days) delete day;
  m_model.Clear();
}

std::vector<std::string> CMonthView::GetWeekdayNames() const {
  std::vector<std::string> names;
  const uint16_t first = m_agendaFrame->GetFirstWeekday();
  for (uint16_t i = 0; i < 7; ++i) {
    KDR_String s;
    s.LoadString(static_cast<uint16_t>(kFirstShortWeekday + (first + i) % 7));
    names.push_back(s.GetBuffer());
  }
  return names;
}

void CMonthView::FillWeekdays() {
  std::vector<std::string> names = GetWeekdayNames();
  for (size_t i = 0; i < names.size() && i < m_weekdayLabels.size(); ++i) {
    XmString s = XmStringCreateLocalized(const_cast<char*>(names[i].c_str()));
    XtVaSetValues(m_weekdayLabels[i], XmNlabelString, s, nullptr);
    XmStringFree(s);
  }
}

void CMonthView::Rebuild() {
  m_model.Load(m_cache);
  FillWeekdays();
  m_filling = true;
  const std::vector<KDR_MonthCell>& cells = m_model.GetCells();
  for (size_t i = 0; i < cells.size() && i < m_days.size(); ++i)
    m_days[i]->Fill(cells[i], m_model, m_colors, m_inMonth, m_outOfMonth);
  for (CMonthDay* day : m_days)
    day->ShowSelected(day->GetIndex() == m_model.GetSelectedCell() ? m_model.GetSelectedRow() : -1);
  m_filling = false;
  UpdateFlags();
}

void CMonthView::OnEventsChanged(KDR_DataView* sender) {
  (void)sender;
  Rebuild();
}

void CMonthView::OnPreferencesChanged(const KDR_CalPrefsChanges& changes) {
  (void)changes;
  Rebuild();
}

void CMonthView::Select(int cell, int row) {
  const int oldCell = m_model.GetSelectedCell();
  m_model.Select(cell, row);
  if (oldCell >= 0 && oldCell != m_model.GetSelectedCell())
    m_days[static_cast<size_t>(oldCell)]->ShowSelected(-1);
  if (m_model.GetSelectedCell() >= 0)
    m_days[static_cast<size_t>(m_model.GetSelectedCell())]->ShowSelected(m_model.GetSelectedRow());
  UpdateFlags();
}

void CMonthView::ClearSelection() { Select(-1, -1); }

void CMonthView::PrintSelection() {
  const CAgendaHooks::SelectionHook& hook = GetAgendaHooks().printSelection;
  if (CanPrint() && hook && m_model.GetSelected() != nullptr) hook(GetWindow(), this);
}

void CMonthView::OnCellSelected(int cell, int row) {
  if (m_filling) return;
  Select(cell, row);
}

void CMonthView::UpdateFlags() {
  const KDR_MonthEntry* e = m_model.GetSelected();
  SetDataWord(kWordOpen, e != nullptr);
  SetDataWord(kWordPrint, e != nullptr);
  SetDataWord(kWordDelete, e != nullptr && e->editable);
  SetDataWord(kWordDuplicate, e != nullptr);
}

/*
 * Draws six weeks of day cells and keeps their entry lists filled from the agenda cache. Rebuild
 * is the main path: it loads the model, rewrites the weekday names, dates the cells and their
 * lists, then has LoadEntries hand out the cached events. Change notices go straight to the lists
 * while the frame still starts on the day in m_loadedStart, and lead to Rebuild otherwise. The
 * lists come from one shared factory, which has to be set before a view is built because a cell
 * asks for its list once, in its constructor.
 */
#include "views/motif/CMonthView.h"

#include <Xm/Form.h>
#include <Xm/Label.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_String.h"
#include "lib/base/bk_list.h"
#include "ui/CColorTable.h"
#include "views/agenda/KDR_AgendaFrame.h"
#include "views/motif/CAgendaHooks.h"

namespace {
constexpr uint16_t kFirstShortWeekday = 20037;  // "Sun" .. "Sat"

// Falls back when the allocation answers anything but 0, so callers get a usable pixel without
// testing for failure.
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
    : m_view(view), m_index(index), m_list(nullptr), m_dayId(0) {
  m_form = XtVaCreateWidget("CMonthDay", xmFormWidgetClass, parent, XmNshadowThickness, 1,
                            XmNshadowType, XmSHADOW_IN, nullptr);
  // Cells run row by row. Index 16 is column 2, row 2, so it spans 12 to 18 across and 14 to 21
  // down; 42 divides evenly by both seven columns and six rows.
  const int column = index % 7, row = index / 7;
  // The days form has a fraction base of 42: six parts a column, seven a row.
  Attach(m_form, column * 6, (column + 1) * 6, row * 7, (row + 1) * 7);
  m_label = XtVaCreateManagedWidget(
      "dayNumber", xmLabelWidgetClass, m_form, XmNalignment, XmALIGNMENT_END, XmNmarginHeight, 0,
      XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
      XmATTACH_FORM, XmNtopOffset, 1, XmNrightOffset, 2, nullptr);
  const CMonthView::CellListFactory& factory = CMonthView::GetCellListFactory();
  if (factory) m_list = factory(this, m_form);
  // An empty factory, or one that answers null, leaves m_list null, which is why the uses of the
  // list test it first.
  if (m_list != nullptr && m_list->GetWidget() != nullptr) {
    XtVaSetValues(m_list->GetWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, m_label,
                  XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, XmNleftOffset, 1, XmNrightOffset, 1,
                  XmNbottomOffset, 1, nullptr);
    XtManageChild(m_list->GetWidget());
  }
  XtManageChild(m_form);
}

CMonthDay::~CMonthDay() { delete m_list; }

void CMonthDay::SetDay(const KDR_MonthCell& cell, Pixel inMonth, Pixel outOfMonth) {
  // Today's number stands out, framed in the selection colour.
  if (cell.today != m_today || m_dayId == 0) {
    // m_dayId is 0 until a day has been shown, so the label's own background is read before the
    // mark can be painted over it. Read later, it could save the mark as the plain colour.
    if (m_dayId == 0) XtVaGetValues(m_label, XmNbackground, &m_plainBackground, nullptr);
    static Pixel mark = 0;
    static Display* markOf = nullptr;
    // The mark is shared by the cells and looked up again only when the display differs from the
    // last one used.
    if (markOf != XtDisplay(m_label)) {
      mark = NamedPixel(m_label, "#b4cdee", m_plainBackground);
      markOf = XtDisplay(m_label);
    }
    XtVaSetValues(m_label, XmNbackground, cell.today ? mark : m_plainBackground, nullptr);
    XtVaSetValues(m_form, XmNshadowThickness, cell.today ? 2 : 1, XmNshadowType,
                  cell.today ? XmSHADOW_OUT : XmSHADOW_IN, nullptr);
    m_today = cell.today;
  }
  if (cell.dayId != m_dayId) {
    char number[8];
    std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(cell.date.day));
    XmString s = XmStringCreateLocalized(number);
    XtVaSetValues(m_label, XmNlabelString, s, XmNforeground,
                  cell.inMonth ? inMonth : outOfMonth, nullptr);
    // The label keeps its own copy of the string, so this one is freed here.
    XmStringFree(s);
    m_dayId = cell.dayId;
  }
  // Done even when the day is unchanged, because dating the list also empties it. Without that,
  // the refill in LoadEntries would add the same entries a second time.
  if (m_list != nullptr) m_list->SetDay(cell.date);
}

std::vector<std::string> CMonthDay::GetLines() const {
  return m_list != nullptr ? m_list->GetLines() : std::vector<std::string>();
}

// --- CMonthView ---------------------------------------------------------------------

namespace {
// The static is built on first use, so a factory may be set during another unit's static
// initialisation.
CMonthView::CellListFactory& CellLists() {
  static CMonthView::CellListFactory factory;
  return factory;
}
}  // namespace

// Cells that already exist keep the lists they were built with.
void CMonthView::SetCellListFactory(CellListFactory factory) { CellLists() = std::move(factory); }

const CMonthView::CellListFactory& CMonthView::GetCellListFactory() { return CellLists(); }

CMonthView::CMonthView(Widget parent, KDR_AgendaFrame* frame, KDR_SharedData* cache,
                       CColorTable* colors)
    : KDR_DataView(frame),
      m_agendaFrame(frame),
      m_cache(cache),
      m_colors(colors),
      m_model(frame) {
  std::memset(&m_loadedStart, 0xFF, sizeof m_loadedStart);
  SetEventsInterest(true);
  // The cast to CPopupHost comes before the one to XtPointer because, with several base classes,
  // that base can lie at another address than the view. Code reading XmNuserData must cast back to
  // CPopupHost*.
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
  // Managed after its cells, and m_form last, so the layout is worked out once instead of after
  // each child.
  XtManageChild(m_daysForm);
  const Pixel black = BlackPixelOfScreen(XtScreen(m_form));
  m_inMonth = black;
  m_outOfMonth = NamedPixel(m_form, "grey60", black);
  XtManageChild(m_form);
  // Comes last: it needs the labels, the cells and both text colours in place.
  Rebuild();
}

CMonthView::~CMonthView() {
  for (CMonthDay* day : m_days) delete day;
  m_days.clear();
  m_model.Clear();
}

std::vector<std::string> CMonthView::GetWeekdayNames() const {
  std::vector<std::string> names;
  const uint16_t first = m_agendaFrame->GetFirstWeekday();
  for (uint16_t i = 0; i < 7; ++i) {
    KDR_String s;
    // The ids start at Sunday and wrap. With a first weekday of 1, i = 0 gives 20038 and i = 6
    // gives 20037, which puts Sunday last.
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

// The order matters: the model supplies the dates, SetDay empties the lists, and only then may
// LoadEntries fill them. m_loadedStart records which weeks are on show for OnEventsChanged.
void CMonthView::Rebuild() {
  m_model.Load();
  m_loadedStart = m_agendaFrame->GetStartDate();
  FillWeekdays();
  const std::vector<KDR_MonthCell>& cells = m_model.GetCells();
  for (size_t i = 0; i < cells.size() && i < m_days.size(); ++i)
    m_days[i]->SetDay(cells[i], m_inMonth, m_outOfMonth);
  LoadEntries();
}

void CMonthView::LoadEntries() {
  if (m_cache == nullptr) return;
  BK_LIST out = nullptr;
  m_cache->GetEventsOfItem(m_agendaFrame->GetOwnerId(), m_model.GetFirstDay(),
                           m_model.GetLastDay(), &out, 0);
  if (out == nullptr) return;
  std::vector<KDR_Event*> events;
  VELAPI_xEvInstAttId id;
  KDR_Event* e = nullptr;
  for (uint32_t rc = BK_ListGetFirst(out, &id, &e); rc == 0; rc = BK_ListGetNext(out, &id, &e))
    if (e != nullptr) events.push_back(e);
  // The event pointers are used after the list is gone, so this relies on the events not belonging
  // to it.
  BK_ListDestroy(&out);
  // The lists are empty: only the list of the entry's day can take it. Its
  // cell and the two beside it are asked (each list decides by its own
  // day's bounds, whatever the zone).
  const int first = m_model.GetFirstDay();
  const int cells = static_cast<int>(m_days.size());
  for (KDR_Event* event : events) {
    // Start times are in minutes and day ids count from 1. With first = 100, a start of 144000
    // gives 100 + 1 - 100 = 1, so cells 0, 1 and 2 are asked. A result of -1 still asks cell 0 and
    // 42 still asks cell 41; anything further out asks none.
    const int day = static_cast<int>(event->GetStartTime() / 1440 + 1) - first;
    for (int c = std::max(day - 1, 0); c <= day + 1 && c < cells; ++c)
      if (CMonthCellList* list = m_days[static_cast<size_t>(c)]->GetList())
        list->OnEventChanged(event, KDR_CHANGE_ADDED);
  }
}

void CMonthView::OnEventsChanged(KDR_DataView* sender) {
  (void)sender;
  // Another month: every cell re-dated and refilled.
  if (!KDR_DateAndTime::IsSameDay(m_agendaFrame->GetStartDate(), m_loadedStart) ||
      m_cache == nullptr) {
    Rebuild();
    return;
  }
  uint32_t flags = 0;
  KDR_Event* event = nullptr;
  // Here the lists already hold rows, so a change goes to all of them and not just to the cells
  // near its start: an entry that moved must also leave the list of its old day.
  for (uint32_t rc = m_cache->ChangedEventFirst(flags, event, 0); rc == 0 && event != nullptr;
       rc = m_cache->ChangedEventNext(flags, event, 0))
    for (CMonthDay* day : m_days)
      if (day->GetList() != nullptr) day->GetList()->OnEventChanged(event, flags);
}

void CMonthView::OnPreferencesChanged(const KDR_CalPrefsChanges& changes) {
  for (CMonthDay* day : m_days)
    if (day->GetList() != nullptr) day->GetList()->OnPreferencesChanged(changes);
  // The first weekday, the weekend days and the show values take effect
  // in a rebuild.
  Rebuild();
}

// The rows are the selected objects: the view holds no selection of its
// own, and a row that takes over from it keeps its selection.
void CMonthView::ClearSelection() {}

bool CMonthView::GetSelectedInstance(VELAPI_xInstanceId& id) const {
  for (CMonthDay* day : m_days)
    if (day->GetList() != nullptr && day->GetList()->GetSelectedInstance(id)) return true;
  return false;
}

// The id serves only to check that a row is selected; the hook gets the view and can ask it for
// the instance.
void CMonthView::PrintSelection() {
  const CAgendaHooks::SelectionHook& hook = GetAgendaHooks().printSelection;
  VELAPI_xInstanceId id{};
  if (CanPrint() && hook && GetSelectedInstance(id)) hook(GetWindow(), this);
}

void CMonthView::SetActiveCell(int cell) {
  if (cell == m_activeCell) return;
  if (m_activeCell >= 0 && m_activeCell < static_cast<int>(m_days.size()) &&
      m_days[static_cast<size_t>(m_activeCell)]->GetList() != nullptr)
    m_days[static_cast<size_t>(m_activeCell)]->GetList()->SetActive(false);
  // The old list has been switched off by now, so two lists are not active at once. An index
  // outside the cells, such as 42, is stored as -1 and leaves none active.
  m_activeCell = cell >= 0 && cell < static_cast<int>(m_days.size()) ? cell : -1;
  if (m_activeCell >= 0 && m_days[static_cast<size_t>(m_activeCell)]->GetList() != nullptr)
    m_days[static_cast<size_t>(m_activeCell)]->GetList()->SetActive(true);
}

// The lists are made in the constructor, before the window is known, so it is passed on to them
// here.
void CMonthView::SetWindow(CPopupOwner* window) {
  CPopupHost::SetWindow(window);
  for (CMonthDay* day : m_days)
    if (day->GetList() != nullptr) day->GetList()->SetWindow(window);
}

// Deselect does not tell the window, so the newly selected row stays its selected object.
void CMonthView::OnCellSelected(int cell) {
  for (CMonthDay* day : m_days)
    if (day->GetIndex() != cell && day->GetList() != nullptr) day->GetList()->Deselect();
}

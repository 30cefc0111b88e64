/*
 * Shows a reminder as a three-state button, a count, a unit list and a kind list. The unit list
 * depends on the kind, so m_unitsKind remembers which list is loaded, and units are read and
 * written against it. SetValues fills the controls from the owner's values, while ListenToMessage
 * turns changes in the member controls into this panel's own messages.
 */
#include "controls/CPeltoReminder.h"

#include <Xm/RowColumn.h>

#include "controls/ControlMessages.h"
#include "prefs/CDefPrefs.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"

namespace {
enum : uint16_t { kPopup = 4060, kDailyNote = 4061 };
}  // namespace

CPeltoReminder::CPeltoReminder(const char* name)
    : BxUIComponent(name),
      m_display("btn_display"),
      m_count("edit_num"),
      m_unit("combo_period"),
      m_kind("combo_type") {
  m_display.AddListener(this);
  m_count.AddListener(this);
  m_unit.AddListener(this);
  m_kind.AddListener(this);
}

CPeltoReminder::~CPeltoReminder() {
  // The row in one piece, before the members are destroyed: the widgets of the member controls go with it.
  destroyWidget();
}

const char* CPeltoReminder::className() { return "CPeltoReminder"; }

void CPeltoReminder::create(Widget parent) {
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmRowColumnWidgetClass, parent, XmNorientation, XmHORIZONTAL,
                        XmNmarginWidth, 0, XmNmarginHeight, 0, nullptr);
  installDestroyHandler();
  m_display.create(_w);
  m_display.SetCheckStyle();
  m_display.manage();
  m_count.create(_w);
  m_count.SetMaxLength(3);
  m_count.SetColumns(3);
  m_count.manage();
  m_unit.create(_w);
  // Wide enough for the longest unit of either list.
  uint16_t first = 0, last = 0;
  // List 1 is loaded here just for measuring: m_unitsKind is still -1, so the FillUnits call at
  // the end loads the list that is really wanted.
  GetUnitMessages(1, first, last);
  m_unit.AppendMessages(first, last);
  m_unit.SetColumnsToItems();
  m_unit.manage();
  m_kind.create(_w);
  m_kind.AppendMessages(kPopup, kDailyNote);
  m_kind.SetColumnsToItems();
  // No kind until the owner sets the values.
  m_kind.ClearSelection();
  m_kind.manage();
  // With the kind cleared, ShownKind gives 8 and the day-based list is loaded.
  FillUnits(ShownKind(), 2);
}

int32_t CPeltoReminder::ShownKind() {
  uint16_t index = 0;
  // The index only tells whether anything is selected; the kind itself comes from GetReminderType.
  if (!m_kind.GetSelectedIndex(index)) return 8;
  int32_t kind = 1;
  CDefPrefs::GetReminderType(m_kind, kind);
  return kind;
}

void CPeltoReminder::FillUnits(int32_t kind, int32_t unit) {
  int32_t listKind = kind == 8 ? 8 : 1;
  // The list is reloaded only when it differs, so going from kind 1 to 3 keeps it. The unit is set
  // again in either case, after FitUnit has adapted it to the list.
  if (listKind != m_unitsKind) {
    uint16_t first = 0, last = 0;
    GetUnitMessages(listKind, first, last);
    m_unit.AppendMessages(first, last);
    m_unitsKind = listKind;
  }
  CDefPrefs::SetReminderUnit(m_unit, listKind, FitUnit(listKind, unit));
}

void CPeltoReminder::SetValues(int on, int32_t kind, uint32_t count, int32_t unit) {
  // This must come first, because it replaces the -1 with a real unit and turns the minutes into a
  // count of that unit.
  if (unit == -1) count = ReminderUnitFromMinutes(static_cast<uint32_t>(kind), unit, count);
  m_display.SetState(on);
  m_count.SetValue(static_cast<uint16_t>(ShownCount(count)));
  CDefPrefs::SetReminderType(m_kind, kind);
  FillUnits(ShownKind(), unit);
}

void CPeltoReminder::GetValues(int& on, int32_t& kind, uint16_t& count, int32_t& unit) {
  on = m_display.GetState();
  kind = ShownKind();
  count = m_count.GetValue();
  CDefPrefs::GetReminderUnit(m_unit, m_unitsKind, unit);
}

void CPeltoReminder::ListenToMessage(uint32_t message, uintptr_t param) {
  if (param == reinterpret_cast<uintptr_t>(&m_display) && message == kMsgThreeState) {
    BroadcastMessage(kMsgReminderDisplay, reinterpret_cast<uintptr_t>(this));
  } else if (message != kMsgValueChanged) {
    return;
  } else if (param == reinterpret_cast<uintptr_t>(&m_kind)) {
    int32_t unit = 2;
    // The unit is read while the old list is still loaded; FillUnits then carries it over to the
    // new one.
    CDefPrefs::GetReminderUnit(m_unit, m_unitsKind, unit);
    FillUnits(ShownKind(), unit);
    BroadcastMessage(kMsgReminderType, reinterpret_cast<uintptr_t>(this));
  } else if (param == reinterpret_cast<uintptr_t>(&m_unit)) {
    BroadcastMessage(kMsgReminderUnit, reinterpret_cast<uintptr_t>(this));
  } else if (param == reinterpret_cast<uintptr_t>(&m_count)) {
    BroadcastMessage(kMsgReminderCount, reinterpret_cast<uintptr_t>(this));
  }
}

/*
 * Shows the days of a week as a row of seven toggle buttons that can start on a chosen weekday.
 * The on/off states are stored by weekday and the buttons by position, with m_first converting
 * between them. Setters change the stored state and redraw through Show; a click goes the other
 * way, through ToggleCB, and is broadcast.
 */
#include "controls/CWeekControl.h"

#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

#include <cstdio>

#include "controls/ControlMessages.h"
#include "ui/CUtils.h"

namespace {
// Message id of weekday 0's name; the other six must follow it in weekday order, as Show adds the
// weekday to it.
enum : uint16_t { kFirstDayName = 20037 };
}  // namespace

CWeekControl::CWeekControl(const char* name) : BxUIComponent(name) {}

CWeekControl::~CWeekControl() = default;

const char* CWeekControl::className() { return "CWeekControl"; }

void CWeekControl::create(Widget parent) {
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmRowColumnWidgetClass, parent, XmNorientation, XmHORIZONTAL,
                        XmNpacking, XmPACK_TIGHT, nullptr);
  installDestroyHandler();
  for (int i = 0; i < 7; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "btn_day%d", i);
    m_buttons[i] = XtVaCreateManagedWidget(name, xmToggleButtonWidgetClass, _w, XmNindicatorOn,
                                           False, XmNfillOnSelect, True, XmNshadowThickness, 2,
                                           nullptr);
    XtAddCallback(m_buttons[i], XmNvalueChangedCallback, ToggleCB, this);
  }
  // Brings in the first weekday and days that were set before the widgets existed.
  Show();
}

void CWeekControl::Show() {
  if (!_w) return;
  for (uint32_t i = 0; i < 7; ++i) {
    // With m_first 1, button 0 shows weekday 1 and button 6 shows (1 + 6) % 7 = 0.
    uint32_t weekday = (m_first + i) % 7;
    KDR_String label;
    label.LoadString(static_cast<uint16_t>(kFirstDayName + weekday));
    SetLabelString(m_buttons[i], label);
    // The last False suppresses the value-changed callback, so redrawing broadcasts nothing.
    XmToggleButtonSetState(m_buttons[i], m_days[weekday] ? True : False, False);
  }
}

void CWeekControl::SetFirstWeekday(uint32_t weekday) {
  // Out-of-range values become 0, keeping m_first within 0 to 6.
  m_first = weekday > 6 ? 0 : weekday;
  Show();
}

void CWeekControl::SetWeekday(uint32_t weekday, bool on) {
  if (weekday > 6) return;
  m_days[weekday] = on;
  Show();
}

bool CWeekControl::IsWeekdaySet(uint32_t weekday) const { return weekday <= 6 && m_days[weekday]; }

bool CWeekControl::GetButton(uint32_t n, uint32_t& weekday) const {
  // Positions past 6 wrap: with m_first 1, n = 9 gives 2 + 1 = weekday 3. Reducing n first keeps
  // the sum from overflowing.
  weekday = (m_first + (n % 7)) % 7;
  return m_days[weekday];
}

void CWeekControl::SetSensitive(bool sensitive) {
  if (_w) XtSetSensitive(_w, sensitive ? True : False);
}

void CWeekControl::ToggleCB(Widget w, XtPointer client, XtPointer) {
  CWeekControl* self = static_cast<CWeekControl*>(client);
  for (uint32_t i = 0; i < 7; ++i) {
    if (self->m_buttons[i] != w) continue;
    uint32_t weekday = (self->m_first + i) % 7;
    self->m_days[weekday] = XmToggleButtonGetState(w) != 0;
  }
  // Sent after the state is stored, so listeners that query the control see the new day.
  self->BroadcastMessage(kMsgWeekButton, reinterpret_cast<uintptr_t>(self));
}

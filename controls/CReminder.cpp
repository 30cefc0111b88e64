/*
 * Shows a reminder as an on/off toggle followed by type, count and unit controls and a message
 * label. The toggle and m_enabled together decide which controls can be used, and
 * UpdateSensitivity applies that after either changes. The unit list follows the type through
 * FillUnits, with m_unitsType recording the list that is loaded. A user's change in any of the
 * controls is broadcast as one value-changed message with this object.
 */
#include "controls/CReminder.h"

#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

#include "controls/ControlMessages.h"
#include "prefs/CDefPrefs.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "ui/CUtils.h"

namespace {
enum : uint16_t { kPopup = 4060, kDailyNote = 4061 };
}  // namespace

CReminder::CReminder(const char* name)
    : BxUIComponent(name), m_type("combo_type"), m_count("edit_num"), m_unit("combo_period") {
  m_type.AddListener(this);
  m_count.AddListener(this);
  m_unit.AddListener(this);
}

CReminder::~CReminder() {
  // The row in one piece, before the members are destroyed: the widgets of the member controls go with it.
  destroyWidget();
}

const char* CReminder::className() { return "CReminder"; }

void CReminder::create(Widget parent) {
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmRowColumnWidgetClass, parent, XmNorientation, XmHORIZONTAL,
                        XmNmarginWidth, 0, XmNmarginHeight, 0, nullptr);
  installDestroyHandler();
  m_toggle = XtVaCreateManagedWidget("btn_on", xmToggleButtonWidgetClass, _w, XmNindicatorOn,
                                     XmINDICATOR_CHECK_BOX, nullptr);
  XtAddCallback(m_toggle, XmNvalueChangedCallback, ToggleCB, this);
  m_type.create(_w);
  m_type.AppendMessages(kPopup, kDailyNote);
  m_type.manage();
  m_count.create(_w);
  m_count.SetMaxLength(3);
  m_count.SetColumns(3);
  m_count.manage();
  m_unit.create(_w);
  // The unit list starts as the one for type 1, with unit 2 selected.
  FillUnits(1, 2);
  m_unit.manage();
  m_message = XtVaCreateManagedWidget("label_message", xmLabelWidgetClass, _w, nullptr);
  m_type.FitToItems();
  UpdateSensitivity();
}

void CReminder::FillUnits(int32_t type, int32_t unit) {
  uint16_t first = 0, last = 0;
  GetUnitMessages(type, first, last);
  int32_t listType = type == 8 ? 8 : 1;
  // Types other than 8 share list 1, so the items are reloaded only on a move to or from type 8.
  if (listType != m_unitsType) {
    m_unit.AppendMessages(first, last);
    m_unit.FitToItems();
    m_unitsType = listType;
  }
  CDefPrefs::SetReminderUnit(m_unit, listType, FitUnit(listType, unit));
}

void CReminder::UpdateSensitivity() {
  // Before create there is no toggle to ask. A SetEnabled call made that early still takes effect,
  // since create ends by calling this method.
  if (!m_toggle) return;
  bool on = XmToggleButtonGetState(m_toggle) != 0;
  // The toggle depends on m_enabled alone; if it also followed its own state, a reminder switched
  // off could not be switched on again.
  XtSetSensitive(m_toggle, m_enabled ? True : False);
  m_type.SetSensitive(m_enabled && on);
  m_count.SetSensitive(m_enabled && on);
  m_unit.SetSensitive(m_enabled && on);
}

void CReminder::SetValue(bool on, int32_t type, uint32_t value, int32_t unit) {
  uint32_t count = value;
  // Minutes are converted first, because this call also supplies the unit that FillUnits selects
  // below.
  if (unit == -1) count = ReminderUnitFromMinutes(static_cast<uint32_t>(type), unit, value);
  count = ShownCount(count);
  // The last argument False suppresses the value-changed callback, so ToggleCB does not run and
  // the sensitivity has to be updated at the end here.
  if (m_toggle) XmToggleButtonSetState(m_toggle, on ? True : False, False);
  m_count.SetValue(static_cast<uint16_t>(count));
  CDefPrefs::SetReminderType(m_type, type);
  FillUnits(type, unit);
  UpdateSensitivity();
}

void CReminder::GetValue(bool& on, int32_t& type, uint16_t& count, int32_t& unit) {
  on = m_toggle != nullptr && XmToggleButtonGetState(m_toggle) != 0;
  int32_t shownType = 1;
  CDefPrefs::GetReminderType(m_type, shownType);
  // A reminder that is off answers type 0, but the unit is still looked up with the type shown in
  // the list, because 0 names no unit list.
  type = on ? shownType : 0;
  CDefPrefs::GetReminderUnit(m_unit, shownType, unit);
  count = m_count.GetValue();
}

void CReminder::SetToggleLabel(const KDR_String& text) {
  if (m_toggle) SetLabelString(m_toggle, text);
}

void CReminder::SetMessage(uint16_t messageId) {
  KDR_String text;
  text.LoadString(messageId);
  if (m_message) SetLabelString(m_message, text);
}

void CReminder::SetEnabled(bool enabled) {
  m_enabled = enabled;
  UpdateSensitivity();
}

void CReminder::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message != kMsgValueChanged) return;
  if (param == reinterpret_cast<uintptr_t>(&m_type)) {
    // The selected unit has to be read with the type of the list still loaded, before FillUnits
    // may replace the items.
    int32_t oldType = m_unitsType, type = 1, unit = 2;
    CDefPrefs::GetReminderUnit(m_unit, oldType, unit);
    CDefPrefs::GetReminderType(m_type, type);
    FillUnits(type, unit);
  }
  BroadcastMessage(kMsgValueChanged, reinterpret_cast<uintptr_t>(this));
}

void CReminder::ToggleCB(Widget, XtPointer client, XtPointer) {
  CReminder* self = static_cast<CReminder*>(client);
  // The sensitivity is settled before the broadcast, so listeners find the controls already
  // matching the toggle.
  self->UpdateSensitivity();
  self->BroadcastMessage(kMsgValueChanged, reinterpret_cast<uintptr_t>(self));
}

/*
 * Puts a label, a number field and a unit list in one horizontal row and makes them act as one
 * control. It listens to both inputs and turns a value change in either into one message of its
 * own, so that its listeners need not know the parts.
 */
#include "controls/CDatePeriod.h"

#include <Xm/Label.h>
#include <Xm/RowColumn.h>

#include "controls/ControlMessages.h"

namespace {
enum : uint16_t { kDays = 4011, kYears = 4014 };
}  // namespace

CDatePeriod::CDatePeriod(const char* name)
    : BxUIComponent(name), m_number("edit_num"), m_unit("combo_period") {
  m_number.AddListener(this);
  m_unit.AddListener(this);
}

CDatePeriod::~CDatePeriod() {
  // The row in one piece, before the members are destroyed: the number field's and the unit box's widgets go with it.
  destroyWidget();
}

const char* CDatePeriod::className() { return "CDatePeriod"; }

void CDatePeriod::create(Widget parent) {
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmRowColumnWidgetClass, parent, XmNorientation, XmHORIZONTAL,
                        XmNmarginWidth, 0, XmNmarginHeight, 0, nullptr);
  installDestroyHandler();
  m_label = XtVaCreateManagedWidget("label", xmLabelWidgetClass, _w, nullptr);
  m_number.create(_w);
  m_number.SetMaxLength(3);
  m_number.SetColumns(3);
  m_number.manage();
  m_unit.create(_w);
  // List positions follow the message numbers: 4011 stands at position 0 and 4014 at 3, the range
  // SetUnit accepts.
  m_unit.AppendMessages(kDays, kYears);
  m_unit.FitToItems();
  m_unit.manage();
}

void CDatePeriod::GetUnit(int32_t& unit, int) {
  uint16_t index = 0;
  // With nothing selected the unit counts as 0, days.
  unit = m_unit.GetSelectedIndex(index) ? index : 0;
}

void CDatePeriod::SetUnit(int32_t unit, int) {
  // The range is tested before the cast, which would turn -1 into 65535; -1 selects position 0
  // instead.
  m_unit.SelectIndex(static_cast<uint16_t>(unit >= 0 && unit <= 3 ? unit : 0));
}

void CDatePeriod::SetSensitive(bool sensitive) {
  m_number.SetSensitive(sensitive);
  m_unit.SetSensitive(sensitive);
}

void CDatePeriod::HideLabel() {
  // A row-column lays out managed children only, so the count moves up into the label's place.
  if (m_label) XtUnmanageChild(m_label);
}

void CDatePeriod::ListenToMessage(uint32_t message, uintptr_t) {
  if (message == kMsgValueChanged)
    BroadcastMessage(kMsgPeriodChanged, reinterpret_cast<uintptr_t>(this));
}

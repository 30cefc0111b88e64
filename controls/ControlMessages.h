// The message numbers the controls broadcast; the parameter is always the
// control itself (its address as a uintptr_t).
#ifndef QV_CONTROLS_CONTROLMESSAGES_H
#define QV_CONTROLS_CONTROLMESSAGES_H

#include <cstdint>

enum : uint32_t {
  kMsgValueChanged = 27,     // text, value or selection changed
  kMsgDateChanged = 28,
  kMsgTimeChanged = 29,
  kMsgDurationChanged = 30,
  kMsgPeriodChanged = 31,
  kMsgPhoneChanged = 32,
  kMsgFocusIn = 38,          // a text field got the keyboard focus
  kMsgFocusOut = 39,         // ... and lost it
  kMsgDateFocused = 41,
  kMsgTimeFocused = 43,
  kMsgAttach = 50,
  kMsgSaveAs = 51,
  kMsgRemove = 52,
  kMsgReminderDisplay = 53,  // the event window's reminder panel
  kMsgReminderType = 54,
  kMsgReminderUnit = 55,
  kMsgReminderCount = 56,
  kMsgThreeState = 57,
  kMsgWeekButton = 58,
};

#endif

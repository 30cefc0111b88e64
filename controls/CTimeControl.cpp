#include "controls/CTimeControl.h"

#include "controls/ControlMessages.h"
#include "prefs/KDR_GenPrefsDlog.h"

CTimeControl::CTimeControl(const char* name) : CSpinField(name) {
  const KDR_GenPrefs* prefs = KDR_GenPrefsDlog::GetGenPrefs();
  // A block that was never loaded (all zero) keeps the 24-hour clock.
  bool loaded = prefs->TimeFormat[0] != '\0';
  Set24Hour(!loaded || prefs->Use24Hour != 0);
  // The 12-hour clock writes times as the rest of the program does.
  if (loaded && prefs->Use24Hour == 0) SetTwelveHourFormat(prefs->TimeFormat);
}

CTimeControl::~CTimeControl() = default;

const char* CTimeControl::className() { return "CTimeControl"; }

void CTimeControl::create(Widget parent) {
  CSpinField::create(parent);
  // Wide enough for the longest time the field shows.
  short columns = 5;
  for (uint16_t hour = 0; hour < 24; ++hour) {
    KDR_String text;
    FormatTime(static_cast<uint16_t>(hour * 60 + 59), text);
    if (text.GetLength() > static_cast<uint32_t>(columns)) columns = static_cast<short>(text.GetLength());
  }
  XtVaSetValues(GetTextWidget(), XmNcolumns, columns, nullptr);
  KDR_String text;
  GetText(text);
  ShowWidgetText(text);
}

void CTimeControl::SelectField(int part, bool select, bool focus) {
  uint32_t start = 0, end = 0;
  GetPartRange(part, start, end);
  SelectRange(start, end, select, focus);
}

void CTimeControl::OnTimeChanged() {
  BroadcastMessage(kMsgTimeChanged, reinterpret_cast<uintptr_t>(this));
}

void CTimeControl::CommitTyped(const KDR_String& text) {
  KDR_String shown;
  GetText(shown);
  if (shown.Compare(text) == 0) return;
  CommitText(text);
}

void CTimeControl::FocusTaken() {
  BroadcastMessage(kMsgTimeFocused, reinterpret_cast<uintptr_t>(this));
}

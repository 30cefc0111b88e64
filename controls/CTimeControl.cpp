#include "controls/CTimeControl.h"

#include "controls/ControlMessages.h"
#include "prefs/KDR_GenPrefsDlog.h"

CTimeControl::CTimeControl(const char* name) : CSpinField(name) {
  const KDR_GenPrefs* prefs = KDR_GenPrefsDlog::GetGenPrefs();
  // A block that was never loaded (all zero) keeps the 24-hour clock.
  bool loaded = prefs->TimeFormat[0] != '\0';
  Set24Hour(!loaded || prefs->Use24Hour != 0);
}

CTimeControl::~CTimeControl() = default;

const char* CTimeControl::className() { return "CTimeControl"; }

void CTimeControl::create(Widget parent) {
  CSpinField::create(parent);
  XtVaSetValues(GetTextWidget(), XmNcolumns, Is24Hour() ? 5 : 8, nullptr);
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

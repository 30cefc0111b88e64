/*
 * Joins a spin field to the duration logic: typed text goes down to it, and changes come back as
 * text and as a broadcast.
 */
#include "controls/CDuration.h"

#include "controls/ControlMessages.h"

CDuration::CDuration(const char* name) : CSpinField(name) {}

CDuration::~CDuration() = default;

const char* CDuration::className() { return "CDuration"; }

void CDuration::create(Widget parent) {
  CSpinField::create(parent);
  // Exactly the length of a text such as "12 h: 30".
  XtVaSetValues(GetTextWidget(), XmNcolumns, 8, nullptr);
  KDR_String text;
  GetText(text);
  ShowWidgetText(text);
}

void CDuration::OnDurationChanged() {
  BroadcastMessage(kMsgDurationChanged, reinterpret_cast<uintptr_t>(this));
}

void CDuration::CommitTyped(const KDR_String& text) {
  KDR_String shown;
  GetText(shown);
  // Unchanged text is not parsed again.
  if (shown.Compare(text) == 0) return;
  CommitText(text);
}

#include "ui/CApplicationBase.h"

namespace {
CApplicationBase* g_application = nullptr;
}

CApplicationBase* CApplicationBase::GetApplication() { return g_application; }

CApplicationBase::CApplicationBase() { g_application = this; }

CApplicationBase::~CApplicationBase() {
  if (g_application == this) g_application = nullptr;
}

void CApplicationBase::BroadcastBusyOn() { BroadcastMessage(kAppMsgBusyOn, 0); }

void CApplicationBase::BroadcastBusyOff() {
  BroadcastMessage(kAppMsgBusyOff, 0);
}

void CApplicationBase::BroadcastCloseShell(Widget shell) {
  BroadcastMessage(kAppMsgCloseShell, reinterpret_cast<uintptr_t>(shell));
}

#include "ui/CPopupServices.h"

namespace {
CPopupServices* g_services = nullptr;
}

CPopupServices::~CPopupServices() {
  if (g_services == this) g_services = nullptr;
}

CPopupServices* GetPopupServices() { return g_services; }

void SetPopupServices(CPopupServices* services) { g_services = services; }

/*
 * Holds the installed data layer in a global pointer that does not own it; the object's destructor
 * clears it so it cannot dangle.
 */
#include "foundation/KDR_DataServices.h"

#include "foundation/KDR_Except.h"

namespace {
KDR_DataServices* g_data = nullptr;
}

KDR_DataServices::~KDR_DataServices() {
  if (g_data == this) g_data = nullptr;
}

KDR_DataServices* KDR_GetDataServices() { return g_data; }

void KDR_SetDataServices(KDR_DataServices* services) { g_data = services; }

KDR_DataServices& KDR_RequireDataServices() {
  if (g_data == nullptr) KDR_Except::ResourceException();
  return *g_data;
}

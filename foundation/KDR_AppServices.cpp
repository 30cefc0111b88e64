#include "foundation/KDR_AppServices.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/KDR_String.h"

namespace {
KDR_AppServices g_default;
KDR_AppServices* g_services = nullptr;
}  // namespace

KDR_AppServices::~KDR_AppServices() = default;

bool KDR_AppServices::UseExternalStringsFile() { return false; }

bool KDR_AppServices::FindFile(const char*, const char*, KDR_String&) {
  return false;
}

void KDR_AppServices::ReportInternalError(const char* module, int label) {
  KDR_String text;
  text.FormatMessage(1142, module, label);
  fprintf(stderr, "%s\n", text.GetBuffer());
}

void KDR_AppServices::ReportError(const char* file, int label, uint32_t code) {
  KDR_String text;
  text.FormatMessage(1177, file, label, static_cast<unsigned long>(code));
  fprintf(stderr, "%s\n", text.GetBuffer());
}

void KDR_AppServices::Exit(int status) { exit(status); }

KDR_AppServices& KDR_GetAppServices() {
  return g_services != nullptr ? *g_services : g_default;
}

void KDR_SetAppServices(KDR_AppServices* services) { g_services = services; }

void ReportInternalError(const char* module, int label) {
  KDR_GetAppServices().ReportInternalError(module, label);
}

void ReportError(const char* file, int label, uint32_t code) {
  KDR_GetAppServices().ReportError(file, label, code);
}

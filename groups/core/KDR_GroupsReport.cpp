/*
 * Sorts a caught failure by the thrown kind and the code left in KDR_Except, then passes it to a
 * reporter or drops it. Report reads KDR_Except::s_code, so it must run before another failure
 * overwrites that value. The directory callback is one pointer for the whole process, and null
 * selects ReportError.
 */
#include "data/KDR_ErrorCodes.h"
#include "groups/core/KDR_GroupsReport.h"

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"

namespace groupsreport {

namespace {
DirectoryReport g_directory = nullptr;
}  // namespace

void SetDirectoryReport(DirectoryReport report) { g_directory = report; }

bool IsDirectoryCode(uint32_t code) { return code >= 0x30001 && code <= 0x30008; }

void ReportDirectory(uint32_t code) {
  if (g_directory != nullptr)
    g_directory(code);
  else
    ReportError("KDR_NameCtrl", 0, code);
}

void Report(int kind, const char* module, int location, bool thrower) {
  if (kind != KDR_EXCEPT_SERVICE) {
    ReportInternalError(module, location);
    return;
  }
  const uint32_t code = KDR_Except::s_code;
  if (IsDirectoryCode(code)) {
    ReportDirectory(code);
  } else if (code != KDR_CODE_CANCELLED) {
    // Without a recorded file the caller's module and location stand in, even when thrower is set.
    if (thrower && KDR_Except::s_file != nullptr)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, code);
    else
      ReportError(module, location, code);
  }
}

void ReportUncaught(int kind) { Report(kind, "CApplication", 10); }

}  // namespace groupsreport

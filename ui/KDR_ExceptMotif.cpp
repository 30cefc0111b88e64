/*
 * Fills the internal-error box from a module name and label, and turns a caught failure kind into
 * a ReportError call.
 */
#include "ui/KDR_ExceptMotif.h"

#include "data/KDR_ErrorCodes.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_String.h"
#include "ui/CAlert.h"
#include "ui/CWindowCore.h"

namespace {
enum : uint16_t {
  kMsgInternalError = 1142,
  kMsgUnexpectedErrorTitle = 1129,
  kMsgIgnore = 4142,
};
}  // namespace

bool ShowInternalErrorReport(const char* module, int label) {
  KDR_String text;
  // A null module prints as an empty string, so the format still gets a valid pointer.
  text.FormatMessage(kMsgInternalError, module != nullptr ? module : "",
                     label);
  return CAlert::ShowError(CWindowCore::GetActiveShell(), text,
                           kMsgUnexpectedErrorTitle, kMsgIgnore);
}

// The first two arguments are ignored; the kind alone selects what is reported.
bool ReportException(uint32_t, uint32_t, int kind) {
  return ReportError(GetExceptionFile(kind), GetExceptionLine(kind),
                     ExceptionReportCode(kind));
}

// How the agenda and group dialogs report a failure caught in a callback:
// the name codes 0x30001 to 0x30008 through the directory report (the
// message boxes the Motif side installs, or ReportError without them),
// KDR_CODE_CANCELLED not at all (the data layer has already told the user), other service failures
// with ReportError at the given site or at the thrower's, anything else
// with ReportInternalError.
#ifndef QV_GROUPS_CORE_KDR_GROUPSREPORT_H
#define QV_GROUPS_CORE_KDR_GROUPSREPORT_H

#include <cstdint>

namespace groupsreport {

using DirectoryReport = void (*)(uint32_t code);
void SetDirectoryReport(DirectoryReport report);

bool IsDirectoryCode(uint32_t code);
void ReportDirectory(uint32_t code);
// `kind` is the int thrown (KDR_EXCEPT_*). With thrower set a service
// failure is shown at the site recorded where it was raised.
void Report(int kind, const char* module, int location, bool thrower = false);
// A failure no operation of a dialog catches: reported as the
// application's main loop would (CApplication, 10).
void ReportUncaught(int kind);

}  // namespace groupsreport

#endif

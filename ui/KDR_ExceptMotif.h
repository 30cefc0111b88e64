// Reports of unexpected failures: the internal-error box and the report of
// a caught failure kind.
#ifndef QV_UI_KDR_EXCEPTMOTIF_H
#define QV_UI_KDR_EXCEPTMOTIF_H

#include <cstdint>

// Message "Module: <module>, Label: <label>", title "Unexpected Error",
// buttons "OK" and "Ignore": true when "Ignore" was chosen (or the box
// closed). What the installed services answer for the foundation's
// ReportInternalError.
bool ShowInternalErrorReport(const char* module, int label);
// ReportError with the stored file, line and report code of the kind.
bool ReportException(uint32_t, uint32_t, int kind);

#endif

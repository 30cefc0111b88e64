// Error reports: the boxes for service errors, sign-in and connection
// errors and directory-search errors, all error boxes over the active
// shell.
//
// A lost connection is reported once per run of the program: the first
// report stops the session's periodic work and shows the connection box;
// every report of a lost connection (the first included) then throws the
// service failure ("KDR_ExceptMotif", 0, code) so the operation in progress
// ends.
#ifndef QV_UI_KDR_ERRORMOTIF_H
#define QV_UI_KDR_ERRORMOTIF_H

#include <cstdint>

// The service error box (what the installed services answer for the
// foundation's ReportError): title "Unexpected Service Error", buttons "OK"
// and "Retry". True unless "OK" was pressed. Throws for connection-lost
// codes (except 0x11405, a time-out, which is shown and returns).
bool ShowServiceErrorReport(const char* file, int label, uint32_t code);
// The box for a sign-in or connection error; codes of no listed kind go to
// ReportError ("KDR_ErrorMotif", 10, code).
void ReportConnectionError(uint32_t code);
// The box for a directory-search error; codes of no listed kind go to
// ReportError ("KDR_ErrorMotif", 20, code).
void ReportDirectoryError(uint32_t code);

// Whether a lost connection has been reported in this run.
bool HasReportedConnectionLoss();
// Test support: forgets that a lost connection was reported.
void ResetConnectionLossForTesting();

#endif

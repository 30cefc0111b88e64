// The program's built-in time-zone file: entry 0 of the table is the region
// the local configuration selects first, entries 1 to g_defaultTimeZoneLines
// are the lines of the file. The writers put an empty line before every
// section but the first.
#ifndef QV_OFFLINE_CORE_KDR_DEFAULTTIMEZONES_H
#define QV_OFFLINE_CORE_KDR_DEFAULTTIMEZONES_H

class CFile;

extern const char* const g_defaultTimeZoneTable[];
extern const int g_defaultTimeZoneLines;

// Writes the built-in file into an open file. 0, or the CFile code of the
// first write that failed (nothing further is written then).
int KDR_WriteDefaultTimeZones(CFile& file);

// Creates or truncates the file at `path` and writes the built-in content.
// 0, or the CFile code of the open, of the first failed write or of the
// close.
int KDR_WriteDefaultTimeZoneFile(const char* path);

#endif

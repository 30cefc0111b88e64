/*
 * Copies the table's lines to a file, adding a line end after each one, and stops at the first
 * write that fails.
 */
#include "offline/core/KDR_DefaultTimeZones.h"

#include "foundation/CFile.h"

int KDR_WriteDefaultTimeZones(CFile& file) {
  for (int line = 1; line <= g_defaultTimeZoneLines; ++line) {
    const char* text = g_defaultTimeZoneTable[line];
    int code = CFILE_OK;
    if (line > 1 && text[0] == '[') code = file.PutString("\n");
    if (code == CFILE_OK) code = file.PutString(text);
    if (code == CFILE_OK) code = file.PutString("\n");
    if (code != CFILE_OK) return code;
  }
  return CFILE_OK;
}

int KDR_WriteDefaultTimeZoneFile(const char* path) {
  CFile file(path);
  int code = file.Open("w");
  if (code != CFILE_OK) return code;
  int written = KDR_WriteDefaultTimeZones(file);
  int closed = file.Close();
  // The file is closed even after a failed write, whose code takes precedence over the close's.
  return written != CFILE_OK ? written : closed;
}

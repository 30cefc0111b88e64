// COutputFile: a CFile written as the file writer BK_OutFile writes
// (lib/base/bk_outfile.h): Open with a mode "w" or "w+" replaces the file
// only when the text is whole, "a" or "a+" appends to it; the name is
// opened without waiting for a FIFO's reader (none: the open fails). Close
// puts the text in place (101 when that or a write fails, the file then as
// it was). Discard, or the object destroyed before a Close, leaves the file
// as it was before the writing: a file the writing made is removed, one
// it replaces keeps its text; one written in place, whose text is gone
// already, is removed as a CFile's Discard removes it.
#ifndef QV_FOUNDATION_COUTPUTFILE_H
#define QV_FOUNDATION_COUTPUTFILE_H

#include <sys/types.h>

#include <cstdio>

#include "foundation/CFile.h"
#include "lib/base/bk_outfile.h"

class COutputFile : public CFile {
 public:
  explicit COutputFile(const char* path) : CFile(path) {}
  explicit COutputFile(const KDR_String& path) : CFile(path) {}
  ~COutputFile() override;
  // Other modes open the file as a CFile does.
  int Open(const char* mode) override;
  int Discard() override;
  int Close() override;

 private:
  static ssize_t WriteOut(void* self, const char* data, size_t size);
  void DropStream();

  BK_OutFile m_out;
  bool m_append = false;
  bool m_wrote = false;     // the stream has handed text to the writer
  bool m_dropping = false;  // the stream goes without its text
};

#endif

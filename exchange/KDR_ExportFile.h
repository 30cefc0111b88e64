// KDR_ExportFile: an export's output file. The text goes to a temporary
// file made exclusively (mode 0600) in the directory of the chosen path and
// replaces the chosen file only at Commit; a file discarded, or destroyed
// before Commit, leaves no trace and the chosen file as it was.
#ifndef QV_EXCHANGE_KDR_EXPORTFILE_H
#define QV_EXCHANGE_KDR_EXPORTFILE_H

#include <string>

#include "foundation/KDR_Stream.h"

class KDR_ExportFile : public KDR_OutStream {
 public:
  KDR_ExportFile();
  ~KDR_ExportFile() override;
  KDR_ExportFile(const KDR_ExportFile&) = delete;
  KDR_ExportFile& operator=(const KDR_ExportFile&) = delete;

  // Makes the temporary file beside `path`; false (errno set) when it
  // cannot be made.
  bool Create(const std::string& path);
  uint32_t Write(const void* buffer, uint32_t count) override;
  KDR_OutStream& DoSync() override;
  // True while every write went through.
  bool IsGood() const { return m_fd >= 0 && !m_failed; }
  // Writes what is buffered and puts the file in place of the chosen one;
  // false (nothing replaced) after any failure.
  bool Commit();
  // Removes the temporary file.
  void Discard();

 private:
  bool Flush();

  int m_fd = -1;
  bool m_failed = false;
  std::string m_path;
  std::string m_temp;
  std::string m_buffer;
};

#endif

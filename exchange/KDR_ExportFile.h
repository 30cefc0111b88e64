// KDR_ExportFile: an export's output file, opened as an open of the chosen
// file for writing opens it (the kernel follows its links and checks the
// rights; a new file gets mode 0664 less the umask). Where the file that
// was reached can be replaced whole, the text goes to a temporary file
// that takes its place only at Commit, so that a failed or discarded
// export leaves it as it was; any other file (reached through a link, with
// other hard links, another user's, with an ACL or a security label that a
// new file cannot be given, or in a folder that takes no new file) is
// written in place. A file the export made, also at the end of a link that
// led to no file, is removed when the export is discarded. See BK_OutFile.
#ifndef QV_EXCHANGE_KDR_EXPORTFILE_H
#define QV_EXCHANGE_KDR_EXPORTFILE_H

#include <string>

#include "foundation/KDR_Stream.h"
#include "lib/base/bk_outfile.h"

class KDR_ExportFile : public KDR_OutStream {
 public:
  KDR_ExportFile();
  ~KDR_ExportFile() override;
  KDR_ExportFile(const KDR_ExportFile&) = delete;
  KDR_ExportFile& operator=(const KDR_ExportFile&) = delete;

  // Opens `path`; false (errno set) when it cannot be written.
  bool Create(const std::string& path);
  uint32_t Write(const void* buffer, uint32_t count) override;
  KDR_OutStream& DoSync() override;
  // True while every write went through.
  bool IsGood() const { return m_file.IsOpen() && !m_failed; }
  // Writes what is buffered and puts the text in place; false after any
  // failure, the chosen file then as Discard leaves it.
  bool Commit();
  // Drops the text.
  void Discard();

 private:
  bool Flush();

  BK_OutFile m_file;
  bool m_failed = false;
  std::string m_buffer;
};

#endif

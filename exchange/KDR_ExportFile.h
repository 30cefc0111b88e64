// KDR_ExportFile: an export's output file. The text goes to a temporary
// file made exclusively in the directory of the chosen file and replaces it
// only at Commit; a file discarded, or destroyed before Commit, leaves no
// trace and the chosen file as it was.
//
// The chosen file is the one a plain open for writing would reach: a
// symbolic link is followed (the link stays, the file it names gets the
// text). A new file gets mode 0664 less the umask; an existing one keeps
// its mode and must be writable. An existing file that a new one could not
// stand in for (not a regular file, another user's, one with other hard
// links, or one in a folder that takes no new file) is written in place,
// truncated at Create.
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

  // Makes the temporary file for `path`; false (errno set) when the file
  // cannot be written.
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

  // The file `path` names once symbolic links are followed (it need not
  // exist); false (errno ELOOP or the system's) when the links cannot be
  // followed.
  static bool FollowLinks(const std::string& path, std::string& target);

 private:
  bool Flush();

  int m_fd = -1;
  bool m_failed = false;
  bool m_inPlace = false;
  std::string m_path;
  std::string m_temp;
  std::string m_buffer;
};

#endif

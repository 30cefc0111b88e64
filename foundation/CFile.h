// CFile: a thin wrapper over a standard I/O stream and the path operations
// the program needs. Every operation answers 0 or a result number 100-127
// (below); every path is tilde-expanded first. CTempFile: a CFile on a new,
// exclusively created file in the user's private cache directory that is
// removed again when the object is destroyed. COutputFile
// (foundation/COutputFile.h): a CFile whose writing puts the file in
// place only when it is whole.
#ifndef QV_FOUNDATION_CFILE_H
#define QV_FOUNDATION_CFILE_H

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "foundation/KDR_String.h"

enum : int {
  CFILE_OK = 0,
  CFILE_OPEN = 100,
  CFILE_CLOSE = 101,
  CFILE_PUTSTRING = 102,
  CFILE_GETLINE = 103,
  CFILE_PUTCHAR = 104,
  CFILE_GETCHAR = 105,
  CFILE_REOPEN = 106,
  CFILE_SETPOS = 107,
  CFILE_GETPOS = 108,
  CFILE_SEEK = 109,
  CFILE_TELL = 110,
  CFILE_FLUSH = 111,
  CFILE_PRINTF = 112,
  CFILE_READ = 114,
  CFILE_WRITE = 115,
  CFILE_REMOVE = 116,
  CFILE_MODE = 118,
  CFILE_STATUS = 119,
  CFILE_COPY_MEMORY = 120,
  CFILE_COPY_OPEN = 121,
  CFILE_COPY_READ = 122,
  CFILE_COPY_WRITE = 123,
  CFILE_COPY_CLOSE = 124,
  CFILE_DIR_OPEN = 125,
  CFILE_DIR_CLOSE = 126,
  CFILE_DIR_READ = 127,
};

// One name of a directory listing and what it names; a symbolic link is
// reported as a link, not followed.
enum : uint8_t {
  CFILE_KIND_OTHER = 0,
  CFILE_KIND_FILE = 1,
  CFILE_KIND_DIRECTORY = 2,
  CFILE_KIND_LINK = 3,
};

struct CFileDirEntry {
  KDR_String name;
  uint8_t kind;
};

class CFile {
 public:
  enum : uint32_t { kPathSize = 256 };

  // Trims and expands the path; a path that does not fit the buffer is
  // refused (the file then has an empty path and cannot be opened).
  explicit CFile(const char* path);
  explicit CFile(const KDR_String& path);
  virtual int Open(const char* mode);
  virtual ~CFile();
  virtual bool CreateDirectoryPath(KDR_String& created);
  // Ends the writing without keeping it: the file is closed and removed (a
  // file already gone is no failure). 0 or 116.
  virtual int Discard();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  virtual int Close();
  int PutString(const char* text);
  int GetLine(char* buffer, int size);
  int PutChar(int c);
  int GetChar(int& c);
  int Reopen(const char* mode);
  int SetPos(const fpos_t& position);
  int GetPos(fpos_t& position);
  int Seek(long offset, int whence);
  int SeekToStart() { return Seek(0, SEEK_SET); }
  int SeekToEnd() { return Seek(0, SEEK_END); }
  int Tell(long& position);
  bool IsEof();
  int Flush();
  int Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int Read(void* buffer, size_t itemSize, size_t count);
  int Write(const void* buffer, size_t itemSize, size_t count);
  const char* GetPath() const { return m_path; }
  FILE* GetStream() const { return m_stream; }

  bool Exists() const;
  bool IsReadable() const;
  bool IsWritable() const;
  bool IsExecutable() const;
  bool IsDirectory() const;
  int Remove();
  int SetMode(uint16_t mode);
  int Rename(const char* newPath);
  bool FindExistingAncestor(KDR_String& found);
  // The names in the directory of this path, "." and ".." left out, in
  // byte order of the names. 125 when the directory cannot be opened, 127
  // when reading it fails, 126 when closing it fails; `entries` is empty
  // after 125 and 127.
  int ListDirectory(std::vector<CFileDirEntry>& entries) const;

  static bool Exists(const KDR_String& path);
  static int RemoveFile(const char* path);
  static int GetStatus(const char* path, struct stat& status);
  static int GetFileSize(const char* path, uint64_t& size);
  // Same device and same inode; false when either cannot be examined.
  static bool IsSameFile(const char* a, const char* b);
  // Copies a regular file (anything else is refused with 121) to the
  // destination, as the file writer BK_OutFile writes it (new files 0600):
  // a copy that fails leaves the destination as it was. 119 when the
  // source is missing; nothing when both name the same file.
  static int CopyFile(const char* source, const char* destination, bool removeSource);
  static void GetDirectory(const KDR_String& path, KDR_String& out);
  static void GetFileName(const KDR_String& path, KDR_String& out);
  static KDR_String ExpandTilde(const KDR_String& path);
  static void GetUserDirectory(KDR_String& out);
  static void GetCacheDirectory(KDR_String& out);
  // Makes sure the directory exists and is writable (created 0700); shows
  // message 4525 and answers false when it cannot.
  static bool EnsureDirectory(const KDR_String& path);

 protected:
  void SetPath(const KDR_String& path);

  FILE* m_stream;
  uint32_t m_closed;
  char m_path[kPathSize];
};

class CTempFile : public CFile {
 public:
  // Creates the file exclusively (mode 0600) in the cache directory, which
  // is made private (0700) when it is missing, and opens it for writing.
  CTempFile();
  int Open(const char* mode) override;
  ~CTempFile() override;
};

#endif

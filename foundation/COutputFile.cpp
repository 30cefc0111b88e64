#include "foundation/COutputFile.h"

#include <cstring>

COutputFile::~COutputFile() {
  // Not closed: what was written is not put in place.
  DropStream();
  m_out.Discard();
  m_closed = 1;
}

int COutputFile::Open(const char* mode) {
  if (mode == nullptr || (mode[0] != 'w' && mode[0] != 'a')) return CFile::Open(mode);
  DropStream();
  m_out.Discard();
  m_append = mode[0] == 'a';
  if (m_path[0] == '\0' ||
      !m_out.Open(m_path, m_append ? BK_OutFile::kAppend : BK_OutFile::kReplace, 0666))
    return CFILE_OPEN;
  cookie_io_functions_t io{};
  io.write = WriteOut;
  m_stream = fopencookie(this, "w", io);
  if (m_stream == nullptr) {
    m_out.Discard();
    return CFILE_OPEN;
  }
  m_closed = 0;
  m_wrote = false;
  return CFILE_OK;
}

ssize_t COutputFile::WriteOut(void* self, const char* data, size_t size) {
  COutputFile* file = static_cast<COutputFile*>(self);
  if (file->m_dropping) return 0;
  file->m_wrote = true;
  // The stream counts a short write as an error.
  return file->m_out.Write(data, size) ? static_cast<ssize_t>(size) : 0;
}

int COutputFile::Close() {
  if (!m_out.IsOpen()) return CFile::Close();
  const bool flushed = m_stream == nullptr || std::fclose(m_stream) == 0;
  m_stream = nullptr;
  m_closed = 1;
  if (!flushed) {
    m_out.Discard();
    return CFILE_CLOSE;
  }
  return m_out.Commit() ? CFILE_OK : CFILE_CLOSE;
}

void COutputFile::DropStream() {
  // What the stream still holds is not written.
  m_dropping = true;
  if (m_stream != nullptr) std::fclose(m_stream);
  m_stream = nullptr;
  m_dropping = false;
}

int COutputFile::Discard() {
  if (!m_out.IsOpen()) return CFile::Discard();
  const bool inPlace = m_out.InPlace();
  DropStream();
  m_out.Discard();
  m_closed = 1;
  // Text written in place has cut the file: it goes, as a CFile's would
  // (an append is cut back to its old end).
  return inPlace && m_wrote && !m_append ? CFile::Discard() : CFILE_OK;
}

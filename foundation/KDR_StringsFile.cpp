#include "foundation/KDR_StringsFile.h"

#include <cstring>

KDR_StringsFile::KDR_StringsFile() : m_file(), m_open(false) {}

KDR_StringsFile::~KDR_StringsFile() { Close(); }

uint32_t KDR_StringsFile::Open(const char* path) {
  Close();
  memset(&m_file, 0, sizeof m_file);
  // The handle stays "open" after a failure too: reads then answer the
  // error, and Close reports it once.
  m_open = true;
  return BK_HashFileOpen(&m_file, path, nullptr, BK_HF_MODE_READ);
}

uint32_t KDR_StringsFile::Read(uint32_t id, char* buffer, uint32_t size) {
  if (!m_open) return KDR_HF_READ_ERROR;
  return BK_HashFileRead(&m_file, id, buffer, size, nullptr, 0);
}

uint32_t KDR_StringsFile::Close() {
  if (!m_open) return 0;
  m_open = false;
  return BK_HashFileClose(&m_file);
}

/*
 * Gathers an export's text in memory and hands it to the output file once 64 KB have collected, at
 * a sync or at Commit. The first failed write sets m_failed; from then on Write answers 0 and
 * Commit discards the file. Create clears both the flag and the buffer for a new file.
 */
#include "exchange/KDR_ExportFile.h"

namespace {
const size_t kFlushAt = 64 * 1024;
}

KDR_ExportFile::KDR_ExportFile() : KDR_OutStream(KDR_BYTEORDER_HOST) {}

KDR_ExportFile::~KDR_ExportFile() { Discard(); }

bool KDR_ExportFile::Create(const std::string& path) {
  Discard();
  m_failed = false;
  return m_file.Open(path.c_str(), BK_OutFile::kReplace, 0664);
}

bool KDR_ExportFile::Flush() {
  if (!m_failed && !m_file.Write(m_buffer.data(), m_buffer.size())) m_failed = true;
  m_buffer.clear();
  return !m_failed;
}

uint32_t KDR_ExportFile::Write(const void* buffer, uint32_t count) {
  if (!IsGood()) return 0;
  m_buffer.append(static_cast<const char*>(buffer), count);
  if (m_buffer.size() >= kFlushAt && !Flush()) return 0;
  return count;
}

KDR_OutStream& KDR_ExportFile::DoSync() {
  if (IsGood()) Flush();
  return *this;
}

bool KDR_ExportFile::Commit() {
  if (!IsGood() || !Flush() || !m_file.Commit()) {
    m_failed = true;
    Discard();
    return false;
  }
  return true;
}

void KDR_ExportFile::Discard() {
  m_file.Discard();
  m_buffer.clear();
}

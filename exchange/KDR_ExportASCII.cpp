/*
 * Sends export text either to a file the user picks for each output or to a stream owned by the
 * caller. Open prepares the target, Put writes to it, and CloseOutput reports the result. The
 * first failure sets m_outFailed, after which further text is dropped until the next Open.
 */
#include "exchange/KDR_ExportASCII.h"

#include <cstring>

#include "foundation/KDR_Stream.h"

KDR_ExportASCII::KDR_ExportASCII(KDR_Database* database)
    : KDR_ExportBase(database), m_interactive(true) {}

KDR_ExportASCII::KDR_ExportASCII(KDR_Database* database, KDR_OutStream& out)
    : KDR_ExportBase(database), m_out(&out), m_interactive(false) {}

KDR_ExportASCII::~KDR_ExportASCII() = default;

uint32_t KDR_ExportASCII::Open(const KDR_String& suggested) {
  m_outFailed = false;
  if (!m_interactive) return 0;
  // An output still open is dropped before the user is asked, so a cancelled choice leaves no
  // target behind.
  DiscardOutput();
  ReadExportPath();
  KDR_String path;
  if (!AskFileName(m_directory, suggested, path)) return kExportNotOpened;
  m_path = path;
  m_file.reset(new KDR_ExportFile);
  // A file that cannot be made shows as a failed output at close.
  if (!m_file->Create(m_path.GetBuffer())) m_outFailed = true;
  m_out = m_file.get();
  return 0;
}

uint32_t KDR_ExportASCII::OpenForItem(const VELAPI_xItemId& item) {
  return Open(m_interactive ? SuggestedName(item) : KDR_String());
}

uint32_t KDR_ExportASCII::OpenOutput() { return Open(KDR_String()); }

void KDR_ExportASCII::Put(const char* text, uint32_t length) {
  if (m_out == nullptr || m_outFailed || length == 0) return;
  if (m_out->Write(text, length) != length) m_outFailed = true;
}

void KDR_ExportASCII::Put(const char* text) {
  if (text != nullptr) Put(text, static_cast<uint32_t>(std::strlen(text)));
}

uint32_t KDR_ExportASCII::CloseOutput() {
  if (!m_interactive) {
    if (m_out != nullptr) m_out->Sync();
    return m_outFailed ? static_cast<uint32_t>(kExportWriteError) : 0u;
  }
  // Commit runs only if no write failed, and it must come before the reset that destroys the file
  // object. The caller's stream, handled above, is only synced and shows no message.
  bool good = !m_outFailed && m_file != nullptr && m_file->Commit();
  m_file.reset();
  m_out = nullptr;
  if (!good) {
    ShowMessage(2, 22827, nullptr);
    return kExportWriteError;
  }
  ++m_written;
  return 0;
}

void KDR_ExportASCII::DiscardOutput() {
  if (!m_interactive) return;
  m_file.reset();
  m_out = nullptr;
}

void KDR_ExportASCII::DeleteOutputFile() { DiscardOutput(); }

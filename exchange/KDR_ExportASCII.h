// KDR_ExportASCII: an export driver that writes text, either to a file per
// output chosen by the user (interactive) or to a stream handed in by the
// caller (the clipboard copy). Write errors show at close, message 22827
// "An error occurred while exporting.", and answer 2.
#ifndef QV_EXCHANGE_KDR_EXPORTASCII_H
#define QV_EXCHANGE_KDR_EXPORTASCII_H

#include <memory>

#include "exchange/KDR_ExportBase.h"
#include "exchange/KDR_ExportFile.h"

class KDR_OutStream;

class KDR_ExportASCII : public KDR_ExportBase {
 public:
  explicit KDR_ExportASCII(KDR_Database* database);
  KDR_ExportASCII(KDR_Database* database, KDR_OutStream& out);
  ~KDR_ExportASCII() override;

  void DeleteOutputFile() override;
  bool IsInteractive() const { return m_interactive; }

 protected:
  uint32_t OpenForItem(const VELAPI_xItemId& item) override;
  uint32_t OpenOutput() override;
  uint32_t CloseOutput() override;
  void DiscardOutput() override;
  virtual uint32_t GetOpenMode() const { return 18; }

  // Writes text to the output; a short write marks the output failed.
  void Put(const char* text, uint32_t length);
  void Put(const char* text);
  void Put(const KDR_String& text) { Put(text.GetBuffer(), text.GetLength()); }
  void EndLine() { Put("\n", 1); }
  bool IsOutputGood() const { return m_out != nullptr && !m_outFailed; }

 private:
  uint32_t Open(const KDR_String& suggested);

  KDR_OutStream* m_out = nullptr;
  std::unique_ptr<KDR_ExportFile> m_file;
  bool m_interactive;
  bool m_outFailed = false;
};

#endif

// Address-book exports on the text driver: KDR_ExportAddressBookBase runs
// the entries of one address book through WriteEntry in batches, from the
// work callback of a progress dialog; KDR_ExportAB writes each entry as one
// line of comma- or tab-delimited text, the fields in the order the export
// page chose. There is no header line.
//
// ExportAddressBook answers 0 success, 1 the file choice was cancelled,
// 2 the user stopped the run, a write failed or the entries could not be
// read (reported). A run that does not end cleanly leaves no file.
#ifndef QV_EXCHANGE_KDR_EXPORTADDRESSBOOK_H
#define QV_EXCHANGE_KDR_EXPORTADDRESSBOOK_H

#include <cstdint>

#include "exchange/KDR_ExportASCII.h"
#include "exchange/KDR_TransferRecords.h"

class KDR_ABEntry;
class KDR_ProgressDlog;

class KDR_ExportAddressBookBase : public KDR_ExportASCII {
 public:
  enum : uint32_t { kSelectBatch = 100, kFetchGroup = 20 };

  // The settings stay the caller's.
  KDR_ExportAddressBookBase(KDR_Database* database, const KDR_TransferABSettings* settings);
  KDR_ExportAddressBookBase(KDR_Database* database, KDR_OutStream& out,
                            const KDR_TransferABSettings* settings);

  uint32_t ExportAddressBook(uint32_t value) override;
  // One batch of entries; true to be called again.
  virtual bool ExportEntries(KDR_ProgressDlog* progress);
  // The work callback of the progress dialog: 0 again, 2 finished.
  static int ProgressCallback(KDR_ProgressDlog* progress, uintptr_t driver);

  uint32_t GetEntriesWritten() const { return m_entriesWritten; }
  uint32_t GetTotal() const { return m_total; }

 protected:
  // One line (or record) for the entry; false when the output failed.
  virtual bool WriteEntry(KDR_ABEntry& entry) = 0;
  // The progress dialog the run goes through, set up by the caller; null
  // when none could be made.
  virtual KDR_ProgressDlog* CreateProgress();

  const KDR_TransferABSettings* m_settings;

 private:
  VELAPI_xFHId m_firstId{};
  VELAPI_xFHId m_lastId{};
  bool m_started = false;
  uint32_t m_value = 0;
  uint32_t m_entriesWritten = 0;
  uint32_t m_total = 0;
  bool m_writeFailed = false;
  bool m_readFailed = false;
};

class KDR_ExportAB : public KDR_ExportAddressBookBase {
 public:
  KDR_ExportAB(KDR_Database* database, const KDR_TransferABSettings* settings, char separator);
  KDR_ExportAB(KDR_Database* database, KDR_OutStream& out,
               const KDR_TransferABSettings* settings, char separator);

  // The line of one entry as written, without the final LF.
  static std::string FormatLine(const char* const* texts, const uint32_t* fields,
                                uint16_t fieldCount, char separator);

 protected:
  bool WriteEntry(KDR_ABEntry& entry) override;

 private:
  char m_separator;
};

#endif

// Delimited address-book import: KDR_ImportAddressBookBase holds the loop,
// run from the work callback of a progress dialog in batches of five
// records; KDR_ImportAB reads the records of a comma- or tab-delimited file
// and makes one entry of the chosen address book from each, its columns
// mapped to entry fields by the settings.
//
// An empty record is skipped. A record the data layer refuses, or one too
// long to be read, is counted as not added and the run goes on. At the end an information box gives the records
// added and not added.
#ifndef QV_EXCHANGE_KDR_IMPORTADDRESSBOOK_H
#define QV_EXCHANGE_KDR_IMPORTADDRESSBOOK_H

#include <cstdint>
#include <memory>

#include "exchange/KDR_ImportBase.h"
#include "exchange/KDR_InputRecordFStream.h"
#include "exchange/KDR_TransferRecords.h"

class KDR_ProgressDlog;

class KDR_ImportAddressBookBase : public KDR_ImportBase {
 public:
  enum : uint32_t { kLimitUnknown = 0xFFFFFFFFu, kBatch = 5 };

  // The settings stay the caller's.
  KDR_ImportAddressBookBase(KDR_Database* database, const KDR_TransferABSettings* settings);

  // How many entries the run may make; unset, the room of the book.
  virtual void SetEntryLimit(uint32_t limit) { m_entryLimit = limit; }
  bool Read() override;
  bool Confirm() override { return true; }
  bool Store() override { return true; }

  // One record: false when the run is over.
  virtual bool ImportNextRecord(KDR_ProgressDlog* progress);
  // The work callback: up to five records, 0 again, 2 finished.
  static int ImportWorkProc(KDR_ProgressDlog* progress, uintptr_t importer);

  uint32_t GetEntriesAdded() const { return m_entriesAdded; }
  uint32_t GetRefused() const { return m_refused; }
  uint32_t GetEmptySkipped() const { return m_emptySkipped; }
  uint32_t GetEntryLimit() const { return m_entryLimit; }
  bool WasStopped() const { return m_stopped; }

 protected:
  // True when a record was read (an empty one too); false at the end.
  virtual bool ReadFirstRecord() = 0;
  virtual bool ReadNextRecord() = 0;
  // The fields of the record last read; 0 for an empty record.
  virtual uint32_t GetRecordFieldCount() const = 0;
  // Makes the entry of the record last read; false when it was refused.
  virtual bool StoreRecord() = 0;
  // The records of the whole input, for the closing summary.
  virtual uint32_t CountAllRecords() = 0;
  // Records too long to be read, met so far (read as empty records).
  virtual uint32_t GetUnreadableCount() const { return 0; }

  virtual KDR_ProgressDlog* CreateProgress();
  // The information box of the end of a run that left records out.
  virtual void ShowSummary(uint32_t added, uint32_t notAdded);
  virtual void NotifyViews();

  const KDR_TransferABSettings* m_settings;
  uint32_t m_entriesAdded = 0;
  uint32_t m_entryLimit = kLimitUnknown;

 private:
  bool m_readAny = false;
  uint32_t m_refused = 0;
  uint32_t m_emptySkipped = 0;
  bool m_stopped = false;
};

class KDR_ImportAB : public KDR_ImportAddressBookBase {
 public:
  // The file name is the caller's and must outlive the importer.
  KDR_ImportAB(KDR_Database* database, const char* fileName, char separator,
               const KDR_TransferABSettings* settings);
  ~KDR_ImportAB() override;

  bool Open() override;
  void Close() override;

  // The records of a file; 0 for an empty file or one that cannot be read.
  static uint32_t CountRecords(const char* fileName, char separator);
  // The 81 texts in field-table order for the fields of one record, mapped
  // by the settings; a later column mapped to the same field wins.
  static void MapFields(const KDR_FieldTable& fields, uint32_t fieldCount,
                        const KDR_TransferABSettings& settings, const char* texts[]);

 protected:
  bool ReadFirstRecord() override;
  bool ReadNextRecord() override;
  uint32_t GetRecordFieldCount() const override { return m_fieldCount; }
  bool StoreRecord() override;
  uint32_t CountAllRecords() override;
  uint32_t GetUnreadableCount() const override;
  void FreeFields();

 private:
  bool Take(bool read, const KDR_String& record);

  const char* m_fileName;
  char m_separator;
  std::unique_ptr<KDR_InputRecordFStream> m_reader;
  uint32_t m_fieldCount = 0;
  KDR_FieldTable m_fields;
  bool m_holding = false;
};

#endif

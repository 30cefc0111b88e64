// KDR_TransferDialog: the logic of the transfer-kind dialog that the Export
// and Import commands show first. It fills the list of kinds (for an export
// the five agenda kinds, for an import the vCalendar file), preselects the
// kind remembered in the profile ("EXPORTTYPE" or "IMPORTTYPE"), gives the
// description of the selected kind and, on OK, the choice, which the
// dialog then remembers.
#ifndef QV_EXCHANGE_KDR_TRANSFERDIALOG_H
#define QV_EXCHANGE_KDR_TRANSFERDIALOG_H

#include <cstdint>

#include "exchange/KDR_TransferRecords.h"

// The transfer kinds: the message ids of their captions; the description
// is the id plus one.
enum : uint32_t {
  kKindVCalendar = 22543,
  kKindCommaAgenda = 22545,
  kKindTabAgenda = 22547,
  kKindCommaAddressBook = 22549,
  kKindTabAddressBook = 22551,
  kKindActivityByDate = 22557,
  kKindActivityByPerson = 22559,
};

class KDR_TransferDialog {
 public:
  explicit KDR_TransferDialog(KDR_Database* database);
  virtual ~KDR_TransferDialog();
  KDR_TransferDialog(const KDR_TransferDialog&) = delete;
  KDR_TransferDialog& operator=(const KDR_TransferDialog&) = delete;

  // The list's rows: appends one (text and kind).
  virtual void AddKindRow(const KDR_String& text, uint32_t kind) = 0;
  // The kind of the selected row; false when none is selected.
  virtual bool GetSelectedKind(uint32_t& kind) = 0;
  // Remembers the row of the record's kind (none when it is not listed).
  virtual void SelectKind(const KDR_TransferType& type) = 0;
  virtual void ShowNoDataWarning(bool) = 0;

  // Whether the selected kind carries agenda data, and its description
  // id; false and 0 with no row selected or a kind not known.
  bool GetKindInfo(bool& isCalendar, uint16_t& descriptionId);
  void GetResult(KDR_TransferType& type);
  // The list holds the agenda kinds only, whichever window the command
  // came from: five for an export, the vCalendar file for an import.
  void Init(const KDR_TransferType& request);
  // The choice into the edited record; false (after the warning) when it
  // carries no data.
  bool Validate();

  void FillKindList();
  void Load();
  void Save();

  bool IsImport() const { return m_import; }
  const KDR_TransferType& GetEdited() const { return m_edited; }

 private:
  const char* Section() const;

  bool m_import = false;
  KDR_Database* m_database;
  KDR_TransferType m_edited;
};

#endif

// KDR_ImportABPage: the logic of the address-book tab of the import dialog:
// the target book (chosen or made with New...), the records of the file
// browsed one by one, each position of a record mapped to an entry field,
// and the room the book has left. Its options live in the profile section
// "IMPORTABOPTIONS". Widget work is left to the pure operations.
//
// The field list has one row per position of the current record (at most
// 81): column 0 the record's text, column 1 the label of the field mapped
// to it; the row's value is that field's id, 0 for none.
#ifndef QV_EXCHANGE_KDR_IMPORTABPAGE_H
#define QV_EXCHANGE_KDR_IMPORTABPAGE_H

#include <cstdint>
#include <memory>

#include "exchange/KDR_ABFieldRows.h"
#include "exchange/KDR_EPageBase.h"
#include "exchange/KDR_InputRecordFStream.h"
#include "exchange/KDR_TransferRecords.h"

class KDR_ImportABPage : public KDR_ImportPageBase {
 public:
  enum : uint32_t { kLimitUnknown = 0xFFFFFFFFu };

  // Loads the options.
  explicit KDR_ImportABPage(KDR_Database* database);
  ~KDR_ImportABPage() override;

  virtual void LoadOptions();
  virtual void SaveOptions();
  // Opens the file of the run and shows its first record, the books and
  // the mapping.
  virtual void SetTransferType(const KDR_TransferType& type);
  // Reads the controls, then the settings record.
  virtual KDR_TransferABSettings* GetSettings();
  virtual uint32_t GetEntryLimit() const { return m_entryLimit; }
  virtual bool IsComplete();
  // The question before a run with more records than room; fixes the
  // entry limit. False when the user answered No.
  virtual bool ConfirmEntryLimit();
  virtual void SelectAddressBook(const VELAPI_xAddressBookId& book);
  // The rows' values into the settings (at most 81); their number.
  virtual uint16_t CollectFields();
  virtual void ShowRecord();
  virtual void ShowInputFields();
  virtual void FreeInputFields();
  virtual void UpdateLimitWarning();
  virtual void RefreshControls() { UpdateControls(); }
  virtual void ShowPreviousRecord();
  virtual void ShowNextRecord();
  virtual void ResetSelectedRows();
  virtual void UpdateControls();
  virtual void CreateAddressBook();
  virtual void MapRow(uint16_t row, uint32_t fieldId);
  virtual void OnAddressBookChanged();
  virtual void RelabelUserFields(const VELAPI_xAddressBookId& book);

  void FillAddressBooks();
  // The tab is shown: the chooser's book becomes the target.
  void OnPageShown();
  // A field chosen in the Map To menu goes to the one selected row.
  void OnMapToMenuItem(uint32_t fieldId);
  // New...: a new book, chosen.
  void OnNewAddressBook();
  // The chooser's selection changed.
  void OnChooserChanged();

  bool ReadControls() override;
  bool WriteControls() override;
  const KDR_TransferType& GetTransferType() const { return m_type; }
  KDR_InputRecordFStream* GetReader() const { return m_reader.get(); }

  static const char kSection[];

 protected:
  virtual void EnableNext() = 0;
  virtual void DisableNext() = 0;
  virtual void EnablePrevious() = 0;
  virtual void DisablePrevious() = 0;
  virtual void EnableReset() = 0;
  virtual void DisableReset() = 0;
  virtual void EnableMapTo() = 0;
  virtual void DisableMapTo() = 0;
  virtual void EnableAddressBookChoice() = 0;
  virtual void DisableAddressBookChoice() = 0;
  virtual void DisableFieldMenuItem(uint32_t fieldId) = 0;
  virtual void EnableFieldMenuItem(uint32_t fieldId) = 0;
  virtual void SetFieldMenuLabel(uint32_t fieldId, const KDR_String& label) = 0;
  virtual void SetRecordText(const KDR_String& text) = 0;
  // The dialog for a new address book; true with its id when one was made.
  virtual bool RunAddressBookDialog(VELAPI_xAddressBookId& book) = 0;
  virtual KDR_ABChooser* GetAddressBookMenu() = 0;
  virtual KDR_FieldRows* GetFieldList() = 0;
  virtual void SetLimitWarning(const KDR_String& text) = 0;
  virtual void ClearLimitWarning() = 0;
  // A Yes/No question; true for Yes.
  virtual bool AskQuestion(const KDR_String& text) = 0;

  bool TakeChosenBook();
  // The record after (or before) the current one on show.
  void ShowRecordBeside(bool next);
  // The room of the target book: entries left, the limit and the kind
  // word. False when the book cannot be read.
  bool GetRoom(uint32_t& left, uint32_t& maximum, KDR_String& kind);
  uint32_t CountRecords();

  KDR_TransferABSettings m_settings;
  uint32_t m_ids[KDR_ABFields::kMaxPositions] = {};
  KDR_TransferType m_type;
  KDR_FieldTable m_fields;
  uint16_t m_fieldCount = 0;
  std::unique_ptr<KDR_InputRecordFStream> m_reader;
  bool m_loaded = false;
  uint32_t m_entryLimit = kLimitUnknown;
};

#endif

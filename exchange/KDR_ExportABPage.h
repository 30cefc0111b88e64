// KDR_ExportABPage: the logic of the address-book tab of the export dialog:
// which book is exported and which fields, in which order, become the
// columns of the delimited file. Its options live in the profile section
// "EXPORTABOPTIONS". Widget work is left to the pure operations.
#ifndef QV_EXCHANGE_KDR_EXPORTABPAGE_H
#define QV_EXCHANGE_KDR_EXPORTABPAGE_H

#include <cstdint>

#include "exchange/KDR_ABFieldRows.h"
#include "exchange/KDR_EPageBase.h"
#include "exchange/KDR_TransferRecords.h"

class KDR_ExportABPage : public KDR_EPageBase {
 public:
  explicit KDR_ExportABPage(KDR_Database* database);
  ~KDR_ExportABPage() override;

  // The settings record, the options, the books in the chooser.
  virtual void Init();
  virtual void LoadOptions();
  // After an address-book export that succeeded.
  virtual void SaveOptions();
  virtual void SetTransferType(const KDR_TransferType& type) { m_type = type; }
  // At least one field and a book that can be read.
  virtual bool IsComplete();
  // Selects the book in the chooser when it is offered.
  virtual void SelectAddressBook(const VELAPI_xAddressBookId& book);
  // The rows' field ids into the settings (at most 81); their number.
  virtual uint16_t CollectFields();
  virtual void OnAddressBookChanged();
  virtual void MoveUp();
  virtual void MoveDown();
  virtual void AddAllFields();
  virtual void DeleteSelectedFields();
  // Lists a field once: above the last selected row, else at the end.
  virtual void AddField(uint32_t fieldId);
  // The tab is shown: lists the settings' fields, takes the chosen book
  // and relabels the user fields.
  void SetModified(bool modified) override;
  // The add menu's item of a field was chosen.
  void OnAddMenuItem(uint32_t fieldId);
  // The chooser's selection changed.
  void OnChooserChanged();

  bool ReadControls() override;
  bool WriteControls() override;
  // Reads the controls, then copies the settings (the ids stay the page's).
  void GetSettings(KDR_TransferABSettings& out);
  KDR_TransferABSettings* GetSettings();
  void UpdateButtons();
  const KDR_TransferType& GetTransferType() const { return m_type; }

  static const char kSection[];

 protected:
  virtual void EnableUp() = 0;
  virtual void DisableUp() = 0;
  virtual void EnableDown() = 0;
  virtual void DisableDown() = 0;
  virtual void EnableDelete() = 0;
  virtual void DisableDelete() = 0;
  virtual KDR_ABChooser* GetAddressBookMenu() = 0;
  virtual KDR_FieldRows* GetFieldList() = 0;
  virtual void EnableFieldMenuItem(uint32_t fieldId, bool enable) = 0;
  virtual void SetFieldMenuLabel(uint32_t fieldId, const KDR_String& label) = 0;

  void FillAddressBooks();
  void ShowFieldList();
  void RelabelUserFields();
  bool TakeChosenBook();

  KDR_TransferABSettings m_settings;
  uint32_t m_ids[KDR_ABFields::kMaxPositions] = {};
  KDR_TransferType m_type;
  bool m_loaded = false;
  uint16_t m_rowCount = 0;
};

#endif

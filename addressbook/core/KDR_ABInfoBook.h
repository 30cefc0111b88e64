// KDR_ABInfoBook: the logic of the address-book information dialog, which
// creates a book (loaded from a null id: "Untitled", labels "User1" to
// "User4", personal) or shows and changes one book's name and the labels
// of its four user fields. The pages read the working record when their
// tab is shown and write it back when it is left.
//
// A public book is editable only with bit 0x20 of the node-wide rights
// record; Save then writes nothing. A new name equal (case counts) to one
// of the user's own or the public books' is refused; renaming a book to
// another book's name asks first. A book that cannot be read is reported
// and IsLoaded answers false: the dialog is not shown.
#ifndef QV_ADDRESSBOOK_CORE_KDR_ABINFOBOOK_H
#define QV_ADDRESSBOOK_CORE_KDR_ABINFOBOOK_H

#include <cstdint>

#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"

class KDR_ABInfoPageBase {
 public:
  explicit KDR_ABInfoPageBase(KDR_Database* database) : m_database(database) {}
  virtual ~KDR_ABInfoPageBase() = default;
  // Fills the page from the record and shows it.
  virtual void ReadBook(const VELAPI_AddressBook& record) = 0;
  // Takes the page's controls into the record; false (record untouched)
  // when they are not valid.
  virtual bool WriteBook(VELAPI_AddressBook& record) = 0;

 protected:
  KDR_Database* m_database;
};

class KDR_ABInfoPageGeneral : public KDR_ABInfoPageBase {
 public:
  using KDR_ABInfoPageBase::KDR_ABInfoPageBase;
  void ReadBook(const VELAPI_AddressBook& record) override;
  bool WriteBook(VELAPI_AddressBook& record) override;
  // The controls into the page's data; false keeps the page.
  virtual bool ReadControls() = 0;
  // The page's data into the controls.
  virtual void WriteControls() = 0;

  void SetNew(bool isNew) { m_new = isNew; }
  void SetEditable(bool editable) { m_editable = editable; }
  bool IsNew() const { return m_new; }
  bool IsEditable() const { return m_editable; }
  const KDR_String& GetName() const { return m_name; }
  uint32_t GetEntryCount() const { return m_entries; }

 protected:
  // The typed name, trimmed, as the page's name; an empty one is refused
  // with message 22464 (ReportMissingName).
  bool AcceptName(const KDR_String& typed);
  virtual void ReportMissingName() = 0;

  KDR_String m_name;
  uint32_t m_security = 0;
  uint32_t m_entries = 0;
  bool m_new = false;
  bool m_editable = true;
};

class KDR_ABInfoPageLabels : public KDR_ABInfoPageBase {
 public:
  using KDR_ABInfoPageBase::KDR_ABInfoPageBase;
  void ReadBook(const VELAPI_AddressBook& record) override;
  bool WriteBook(VELAPI_AddressBook& record) override;
  virtual bool ReadControls() = 0;
  virtual void WriteControls() = 0;
  const KDR_String& GetLabel(uint32_t i) const { return m_labels[i < 4 ? i : 3]; }

 protected:
  KDR_String m_labels[4];
};

class KDR_ABInfoBook {
 public:
  explicit KDR_ABInfoBook(KDR_Database* database) : m_database(database) {}
  virtual ~KDR_ABInfoBook() = default;

  void Load(const VELAPI_xAddressBookId& id);
  void ReadPage(KDR_ABInfoPageBase* page);
  bool WritePage(KDR_ABInfoPageBase* page);
  // Creates the book or writes the changed one; false keeps the dialog
  // open (a name already taken, or a rename the user declined).
  bool Save();
  void GetId(VELAPI_xAddressBookId& id) const { id = m_id; }
  bool IsNew() const { return m_new; }
  bool IsEditable() const { return m_editable; }
  bool IsLoaded() const { return m_loaded; }
  const VELAPI_AddressBook& GetRecord() const { return m_record; }

 protected:
  // A box over the dialog: kind 2 an error, kind 3 a Yes/No question (1
  // for No). The dialog shows them; tests record them.
  virtual int ShowMessage(int kind, const KDR_String& message) = 0;

 private:
  // The first book of the user's own and the public ones named exactly
  // `name` other than `self` (null id: any); false when none.
  bool FindNameTaken(const char* name, const VELAPI_xAddressBookId& self);

  KDR_Database* m_database;
  VELAPI_xAddressBookId m_id{};
  VELAPI_AddressBook m_record{};
  VELAPI_AddressBook m_loaded_record{};
  bool m_new = false;
  bool m_editable = false;
  bool m_loaded = false;
};

#endif

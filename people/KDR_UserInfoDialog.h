// The logic of the user and resource information dialogs.
//
// KDR_UserInfoDialog shows a person's record in nine fields. The own
// record is the signed-on item when it is the store owner's record; it is
// editable while working on the local store and while the profile
// remembers at most one server host. Save stores the own record, editable
// or not, and nothing else; a failed write is reported and keeps the
// dialog open.
//
// KDR_ResInfoDialog shows a resource's record; nothing can be changed.
#ifndef QV_PEOPLE_KDR_USERINFODIALOG_H
#define QV_PEOPLE_KDR_USERINFODIALOG_H

#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"

class KDR_UserInfoDialog {
 public:
  enum Field {
    kSurname, kGivenName, kInitials, kEmployee, kPhone, kExtension, kFax, kJobTitle, kAddress,
    kFieldCount
  };
  KDR_UserInfoDialog(KDR_Database* database, const VELAPI_Item& record);
  virtual ~KDR_UserInfoDialog() = default;
  virtual void SetFields() = 0;
  virtual void GetFields() = 0;
  void Load(const VELAPI_Item& record);
  // 1 when the dialog may close.
  int Save();
  bool IsEditable() const { return m_editable; }
  const VELAPI_Item& GetRecord() const { return m_record; }
  bool IsOwn() const { return m_own; }
  // Whether the record is the store owner's and the signed-on user's.
  static bool IsOwnRecord(KDR_Database* database, const VELAPI_Item& record);
  // Whether the database's session may edit this record.
  static bool MayEdit(KDR_Database* database, const VELAPI_Item& record);

 protected:
  KDR_Database* m_database;
  bool m_own;
  bool m_editable;
  VELAPI_Item m_record;
  KDR_String m_fields[kFieldCount];
};

class KDR_ResInfoDialog {
 public:
  explicit KDR_ResInfoDialog(KDR_Database* database) : m_database(database) {}
  virtual ~KDR_ResInfoDialog() = default;
  virtual void SetResourceName(const KDR_String& text) = 0;
  virtual void SetResourceNumber(const KDR_String& text) = 0;
  virtual void SetCapacity(const KDR_String& text) = 0;
  virtual void SetLocation(const KDR_String& text) = 0;
  virtual void SetLastName(const KDR_String& text) = 0;
  virtual void SetFirstName(const KDR_String& text) = 0;
  virtual void SetPhone(const KDR_String& text) = 0;
  virtual void SetExtension(const KDR_String& text) = 0;
  virtual void SetFax(const KDR_String& text) = 0;
  void Load(const VELAPI_Item& record);

 protected:
  KDR_Database* m_database;
};

#endif

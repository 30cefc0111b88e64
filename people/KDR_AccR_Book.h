// KDR_AccR_Book: the logic of the access-rights dialog. It loads the
// rights records the signed-on user has granted, keeps them per kind
// (0 designate, 1 viewing, 2 tasks, 3 scheduling) and per grantee while the
// user edits them, and Save writes every listed person back for all four
// kinds. Row 0 of the people list is the default entry (the null id) for
// everybody unlisted.
//
// A kind whose default entry the server lacks gets one in memory with that
// kind's "no rights" word, written by Save like the others. When Load
// fails to read, it answers false: the dialog is not shown and nothing is
// written. Failures are reported with the module "KDR_AccR_Book" and the
// location of the step.
#ifndef QV_PEOPLE_KDR_ACCR_BOOK_H
#define QV_PEOPLE_KDR_ACCR_BOOK_H

#include <cstdint>
#include <map>

#include "data/KDR_Database.h"
#include "lists/KDR_TListBox.h"

class KDR_NameCtrl;

// What the book asks of the rights page shown.
class KDR_AccR_PageBase {
 public:
  virtual ~KDR_AccR_PageBase() = default;
  // Writes what the page shows into the book; true when it may be left.
  virtual bool Apply() = 0;
  // Shows the selected person's rights.
  virtual void Load() = 0;
};

class KDR_AccR_Book {
 public:
  enum : int { kDesignate = 0, kViewing = 1, kTasks = 2, kScheduling = 3, kKinds = 4 };
  // The access type of each kind on the server.
  static uint32_t AccessType(int kind);
  // A kind's word of no rights.
  static uint32_t NoRights(int kind);

  explicit KDR_AccR_Book(KDR_Database* database);
  virtual ~KDR_AccR_Book() = default;
  // The name control takes people and groups; then Load. False when the
  // records could not be read.
  virtual bool Init();
  virtual KDR_AccR_PageBase* GetCurrentPage() = 0;
  virtual KDR_NameCtrl* GetNameCtrl() = 0;
  virtual bool RunSearch(KDR_ItemMap& chosen) = 0;
  virtual KDR_TListBox<VELAPI_xItemId>* GetPeopleList() = 0;
  // A typed name that does not resolve (0x30001 to 0x30008).
  virtual void ReportNameFailure(uint32_t code) = 0;

  bool Load();
  void PersonSelected();
  void AddFromNameCtrl();
  void AddFromSearch();
  void RemovePerson();
  void Save();
  bool ApplyPage(KDR_AccR_PageBase* page);
  void LoadPage(KDR_AccR_PageBase* page);
  void GetRights(int kind, uint32_t& rights, bool& isDefault, bool& usesDefaults);
  void UseDefaults(int kind);
  void SetRights(int kind, uint32_t rights);
  uint32_t GetDefaultRights(int kind);

  const VELAPI_xItemId& GetSelectedPerson() const { return m_selected; }
  bool HasOwnEntry(int kind, const VELAPI_xItemId& grantee) const;

 protected:
  typedef std::map<uint32_t, VELAPI_ItemSecurity> Entries;
  static uint32_t Key(const VELAPI_xItemId& id) {
    return static_cast<uint32_t>(id.node) << 16 | id.number;
  }
  // Adds a person unless it is the signed-on user, already listed or a
  // resource; the row, or -1.
  int AddPerson(const VELAPI_xItemId& id, const VELAPI_Item* record);
  void Drop(int kind, const VELAPI_xItemId& grantee);
  void Report(int location);
  // Row 0 out of the list (the default row takes no part in the sorted
  // insertions) and back.
  void TakeDefaultRow();
  void PutDefaultRow();

  KDR_Database* m_database;
  VELAPI_xItemId m_me{0, 0};
  VELAPI_xItemId m_selected{0, 0};
  Entries m_current[kKinds];
  Entries m_toDelete[kKinds];
  Entries m_added[kKinds];
  KDR_String m_defaultText;
  bool m_layoutLive = true;
};

#endif

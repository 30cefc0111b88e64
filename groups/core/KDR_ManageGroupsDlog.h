// KDR_ManageGroupsDlog: the logic of "Manage Groups": the groups the
// signed-on user may manage (his own, and the administrator groups when
// the node-wide rights allow them; no group of kind 0 without the public
// right), one row each ("[PRV] Sales"), sorted by text; New, Edit, Delete
// and Print. Every change goes to the server at once.
//
// The placeholder "(None)" is the row whose key is the null group id; it
// stands whenever the list holds no group. The node-wide rights are read
// once, when the list is filled: the user's own access type 7 record from
// item 1 of the node, else the default one of the null item; bit 0 public
// groups, bit 1 administrator groups; neither record, neither right.
//
// Failures are reported with the module "KDR_ManageGroupsDlog" and the
// operation's location: fill 105, delete 110, print 116, new 125, new
// record 145 (New then ends), kind code 155 (the kind then comes from the
// group's type alone). Edit catches nothing.
#ifndef QV_GROUPS_CORE_KDR_MANAGEGROUPSDLOG_H
#define QV_GROUPS_CORE_KDR_MANAGEGROUPSDLOG_H

#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"
#include "lib/base/bk_list.h"
#include "lists/KDR_TListBox.h"

class KDR_ManageGroupsDlog {
 public:
  explicit KDR_ManageGroupsDlog(KDR_Database* database);
  virtual ~KDR_ManageGroupsDlog();
  KDR_ManageGroupsDlog(const KDR_ManageGroupsDlog&) = delete;
  KDR_ManageGroupsDlog& operator=(const KDR_ManageGroupsDlog&) = delete;

  virtual void FillGroupList();
  // The group editor over the record; true when it ended with OK.
  virtual bool RunGroupEditor(VELAPI_Group* group, KDR_TListBox<VELAPI_xGroupId>* list,
                              bool isNew) = 0;
  // Code 0: "Are you sure you want to delete the selected groups?" as a
  // question; true for Yes.
  virtual bool ShowGroupMessage(int code, const KDR_String* text = nullptr);
  virtual KDR_TListBox<VELAPI_xGroupId>* GetGroupListBox() = 0;
  virtual bool BeforeListChange() = 0;
  virtual void UpdateButtons() = 0;
  virtual void PrintGroups(BK_LIST groups) = 0;

  void NewGroup();
  void EditGroup();
  void DeleteGroups();
  void PrintGroupList();
  // False when the user's id could not be read (reported, 145).
  bool InitNewGroupRecord(VELAPI_Group& group);
  void GetGroupPrefix(const VELAPI_Group& group, KDR_String& prefix);
  int GetGroupLevel(const VELAPI_Group& group);

  bool MayManagePublic() const { return m_mayPublic; }
  bool MayManageAdmin() const { return m_mayAdmin; }
  // The list shows the placeholder row.
  bool HasPlaceholder();
  // The include and exclude masks of the group selection for the rights.
  static void MasksFor(bool mayPublic, bool mayAdmin, uint32_t& include, uint32_t& exclude);
  // The node-wide rights of the signed-on user (both false without a
  // record).
  static void ReadRights(KDR_Database* database, bool& mayPublic, bool& mayAdmin);

 protected:
  void AddPlaceholder();
  void AddGroupRow(const VELAPI_Group& group);

  KDR_Database* m_database;
  bool m_mayPublic = false;
  bool m_mayAdmin = false;
};

// The row text of a group: its kind's prefix and its name.
void KDR_GroupRowText(const KDR_String& prefix, const VELAPI_Group& group, KDR_String& text);

#endif

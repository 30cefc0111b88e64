// KDR_SelectGroupDialog: the logic of the group picker. It lists the groups
// the user may see of the chosen kinds (1 private, 2 members only, 4
// public; private alone at first), the first of them selected, and for the
// selected group its name, its owner and its members. The placeholder row
// "(None)" is the row whose key is the null id: a group that happens to be
// named "(None)" is an ordinary group.
//
// Data-layer failures leave as its service exception; the print requests
// report a failure to build their list (locations 116 and 118).
#ifndef QV_PEOPLE_KDR_SELECTGROUPDIALOG_H
#define QV_PEOPLE_KDR_SELECTGROUPDIALOG_H

#include <cstdint>

#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"
#include "lib/base/bk_list.h"
#include "lists/KDR_TListBox.h"

class KDR_SelectGroupDialog {
 public:
  enum : uint8_t { kPrivate = 1, kMembersOnly = 2, kPublic = 4 };

  explicit KDR_SelectGroupDialog(KDR_Database* database) : m_database(database) {}
  virtual ~KDR_SelectGroupDialog() = default;
  // Private groups, shown and loaded.
  virtual void Init();
  virtual void LoadGroups();
  // Shows the state: the kind toggles, the lists' and buttons' sensitivity
  // (HasGroups), the selected group's name and owner.
  virtual void WriteControls() = 0;
  // Reads the kinds and the selected group (null when no row is selected).
  virtual void ReadControls() = 0;
  virtual KDR_TListBox<VELAPI_xItemId>* GetMemberListBox() = 0;
  virtual KDR_TListBox<VELAPI_xGroupId>* GetGroupListBox() = 0;
  virtual void PrintGroupList(BK_LIST groups) = 0;
  virtual void PrintOneGroup(BK_LIST groups) = 0;

  void OnKindsChanged();
  void OnGroupSelected();
  void OnPrintGroups();
  void OnPrintMembers();

  const VELAPI_xGroupId& GetSelectedGroup() const { return m_selected; }
  uint8_t GetKinds() const { return m_kinds; }
  const KDR_String& GetGroupName() const { return m_groupName; }
  const KDR_String& GetOwnerName() const { return m_ownerName; }
  // The include and exclude masks of the group selection for the kinds.
  static void MasksFor(uint8_t kinds, bool newServer, uint32_t& include, uint32_t& exclude);

 protected:
  // The group list holds groups: rows, none of them the placeholder.
  bool HasGroups();
  void FetchGroups(KDR_GroupMap& groups);
  void FetchMembers(const VELAPI_xGroupId& group, KDR_ItemMap& members);
  void FillGroupList(KDR_GroupMap& groups);
  void FillMemberList(KDR_ItemMap& members);

  KDR_Database* m_database;
  uint8_t m_kinds = kPrivate;
  VELAPI_xGroupId m_selected{0, 0};
  KDR_String m_groupName;
  KDR_String m_ownerName;
};

#endif

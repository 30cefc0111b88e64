// KDR_ManageGroupsEditorDlog: the logic of "Group Properties", the editor
// of one group's name, type and members. Every change stays in memory (the
// name, the type code, the members added and removed since opening) until
// OK, which checks the name, the type against the node-wide rights and a
// second group of the same name and type, then writes the removed members,
// the added ones and the record, and replaces the group's row in the
// caller's list. A member is in at most one of the two maps.
//
// Type codes: 1 public, 2 private, 3 administrator, 4 members only (0: none,
// which leaves the record's type and owner alone). The placeholder
// "(None)" is the member row whose key is the null id.
//
// Failures are reported with the module "KDR_ManageGroupsEditorDlog" and
// the operation's location: remove 115, print 118, search 120, open 130,
// OK 135 (the editor stays open: the user retries or cancels), a typed
// name 140, type 147, kind code 155 (then no code; the prefix comes from
// the type alone).
#ifndef QV_GROUPS_CORE_KDR_MANAGEGROUPSEDITORDLOG_H
#define QV_GROUPS_CORE_KDR_MANAGEGROUPSEDITORDLOG_H

#include <memory>

#include "data/KDR_Database.h"
#include "data/KDR_SharedDataScope.h"
#include "foundation/KDR_String.h"
#include "lib/base/bk_list.h"
#include "lists/KDR_TListBox.h"
#include "people/KDR_NameCtrl.h"

class KDR_ManageGroupsEditorDlog {
 public:
  explicit KDR_ManageGroupsEditorDlog(KDR_Database* database);
  virtual ~KDR_ManageGroupsEditorDlog();
  KDR_ManageGroupsEditorDlog(const KDR_ManageGroupsEditorDlog&) = delete;
  KDR_ManageGroupsEditorDlog& operator=(const KDR_ManageGroupsEditorDlog&) = delete;

  virtual void Init(bool mayPublic, bool mayAdmin, const VELAPI_Group* group,
                    KDR_TListBox<VELAPI_xGroupId>* callerList, bool isNew);
  // 1 "You are not authorized to change the group type ...", 2 "Please
  // enter a valid group name." (errors, true), 3 "A group with this name
  // and type already exists. Create a duplicate?" (true for Yes).
  virtual bool ShowEditorMessage(int code, const KDR_String* text = nullptr);
  virtual bool SearchMembers(KDR_ItemMap& found) = 0;
  virtual bool ChooseGroup(VELAPI_xGroupId& group) = 0;
  virtual KDR_TListBox<VELAPI_xItemId>* GetMembersListBox() = 0;
  virtual KDR_NameCtrl* GetNameCtrl() = 0;
  // Reads the name field and the type combo into m_name and m_typeCode.
  virtual bool GetData() = 0;
  // Shows the name and type; sensitivity as ListSensitive, CanSave and
  // CanRemove say.
  virtual void UpdateControls() = 0;
  virtual void PrintGroup(BK_LIST members) = 0;

  bool OnOK();
  void OnCancel() {}
  void RemoveMembers();
  void PrintMembers();
  void OnSearch();
  void OnNameResolved();
  void AddMembers(KDR_ItemMap& items);
  void Save(const KDR_String& name);
  void SetRecordType(VELAPI_Group& group, int code);
  int GetGroupLevel(const VELAPI_Group& group);
  void GetGroupPrefix(const VELAPI_Group& group, KDR_String& prefix);
  static void AddIfAbsent(KDR_ItemMap& map, const VELAPI_xItemId& id, const VELAPI_Item& record);
  void AddById(KDR_ItemMap& map, const VELAPI_xItemId& id);
  static bool RemoveIfPresent(KDR_ItemMap& map, const VELAPI_xItemId& id);

  // What the controls show: the members list is live, the group can be
  // saved and printed, members can be removed.
  bool HasPlaceholder();
  bool ListSensitive();
  bool CanSave();
  bool CanRemove();

  // The combo's value (message id) for a type code and back (0: none).
  static uint32_t MessageOfCode(int code);
  static int CodeOfMessage(uint32_t message);

  const KDR_String& GetName() const { return m_name; }
  int GetTypeCode() const { return m_typeCode; }
  const VELAPI_Group& GetGroup() const { return m_group; }
  const KDR_ItemMap& GetAdded() const { return m_added; }
  const KDR_ItemMap& GetRemoved() const { return m_removed; }
  bool MayManagePublic() const { return m_mayPublic; }
  bool MayManageAdmin() const { return m_mayAdmin; }

 protected:
  // Leaves out of `items` those already in the members list.
  void DropListed(KDR_ItemMap& items);

  KDR_String m_openingName;
  KDR_String m_name;
  int32_t m_typeCode = 0;
  KDR_ItemMap m_removed;
  KDR_ItemMap m_added;
  VELAPI_Group m_group;
  KDR_Database* m_database;
  std::unique_ptr<KDR_SharedDataScope> m_scope;
  KDR_TListBox<VELAPI_xGroupId>* m_callerList = nullptr;
  bool m_mayPublic = false;
  bool m_mayAdmin = false;
};

#endif

// KDR_SelGrpAgendaDlog: the logic of the group-view member dialog ("Open
// Group View", "Act as Designate", "Modify Group"). It edits the caller's
// member map in place (also when the user cancels) within the server's
// group-view limit, and in designate mode chooses between the grantor's
// own agenda (group-view flag 0) and a group view (flag 1).
//
// Modes: 0 act as designate, 1 open a group view, 2 modify a group view of
// the user's own, 3 modify one opened as designate.
//
// The limit rule of every way of adding: candidates in order; before each,
// a map already holding the limit or more shows the limit message once and
// drops the rest; otherwise a candidate not yet a member is added, at the
// head of the map.
#ifndef QV_GROUPS_CORE_KDR_SELGRPAGENDADLOG_H
#define QV_GROUPS_CORE_KDR_SELGRPAGENDADLOG_H

#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"
#include "lists/KDR_TListBox.h"

class KDR_SelGrpAgendaDlog {
 public:
  enum : int { kDesignate = 0, kGroupView = 1, kModify = 2, kModifyDesignate = 3 };

  explicit KDR_SelGrpAgendaDlog(KDR_Database* database);
  virtual ~KDR_SelGrpAgendaDlog();
  KDR_SelGrpAgendaDlog(const KDR_SelGrpAgendaDlog&) = delete;
  KDR_SelGrpAgendaDlog& operator=(const KDR_SelGrpAgendaDlog&) = delete;

  virtual void EnableNameCtrl() = 0;
  virtual void DisableNameCtrl() = 0;
  virtual void EnableRemove() = 0;
  virtual void DisableRemove() = 0;
  virtual void EnableList() = 0;
  virtual void DisableList() = 0;
  // Keeps the map (the caller's), the owner and the mode; with clear set
  // the owner becomes the only member.
  virtual void Init(KDR_ItemMap* members, const VELAPI_xItemId& owner, bool clear, int mode);
  // The name control's resolution: 1 when resolved (into the resolved id,
  // group and flag), 0 when the user cancelled; name failures are thrown.
  virtual int ResolveName() = 0;
  virtual bool SearchMany(KDR_ItemMap& found) = 0;
  virtual bool ChooseGroup(VELAPI_xGroupId& group) = 0;
  virtual KDR_TListBox<VELAPI_xItemId>* GetListBox() = 0;
  // "A maximum of %1!d! people or resources can be displayed in a Group
  // Agenda." with the limit.
  virtual void ShowTooManyMembers() = 0;
  virtual void OnListFilled() = 0;
  virtual void FocusNameCtrl() = 0;
  virtual bool IsGroupView() const { return m_groupView != 0; }

  // The check mark resolved the typed name: a group adds its members, a
  // person or resource itself. Name failures are reported and the list
  // stays; other failures leave.
  void AddTypedName();
  // The search button and the groups button; service failures reported at
  // the data layer's site.
  void AddFromSearch();
  void AddGroupMembers();
  void RemoveSelected();
  void RefreshList();
  void SelectSingleAgenda();
  void SelectGroupView();

  int GetMode() const { return m_mode; }
  const KDR_String& GetOwnerName() const { return m_ownerName; }
  const VELAPI_xItemId& GetOwnerId() const { return m_ownerId; }

 protected:
  void AddByLimit(KDR_ItemMap& candidates);
  void ExpandGroup(const VELAPI_xGroupId& group, KDR_ItemMap& candidates);

  KDR_ItemMap* m_members = nullptr;
  VELAPI_xItemId m_resolvedId{};
  VELAPI_xItemId m_ownerId{};
  VELAPI_xGroupId m_resolvedGroup{};
  uint32_t m_resolvedIsGroup = 0;
  KDR_Database* m_database;
  int m_mode = kGroupView;
  KDR_String m_ownerName;
  uint32_t m_groupView = 1;
};

#endif

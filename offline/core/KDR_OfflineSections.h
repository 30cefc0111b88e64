// The list pages of the off-line preferences dialog and the profile
// sections that list what goes off-line, as the pages read and rewrite
// them: the people and resources
// (OFFLINEITEMS, keys "User1".. and "grpCount"), the groups (OFFLINEGROUPS,
// "Grp1".. and "grpCount") and the personal address books
// (OFFLINEADDRESSBOOKS, "AddrBook0".. and "addrBookCount"). A value that
// does not read as two numbers is skipped, and so is a person, resource or
// group the server no longer has.
#ifndef QV_OFFLINE_CORE_KDR_OFFLINESECTIONS_H
#define QV_OFFLINE_CORE_KDR_OFFLINESECTIONS_H

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "data/KDR_Database.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_types.h"
#include "lists/KDR_TListBox.h"
#include "offline/core/KDR_OPPageBase.h"


struct KDR_OfflineIdLess {
  template <class Id>
  bool operator()(const Id& a, const Id& b) const {
    return a.node != b.node ? a.node < b.node : a.number < b.number;
  }
};

using KDR_OfflineItemMap = std::map<VELAPI_xItemId, VELAPI_Item, KDR_OfflineIdLess>;
using KDR_OfflineGroupMap = std::map<VELAPI_xGroupId, VELAPI_Group, KDR_OfflineIdLess>;
using KDR_OfflineBookSet = std::set<VELAPI_xAddressBookId, KDR_OfflineIdLess>;

// The Participants page: the people and resources whose agendas a
// download takes. Its map changes only through the add and delete
// operations; Load leaves it, Store refuses an empty one, Save writes it.
class KDR_OPPagePR : public KDR_OPPageBase {
 public:
  explicit KDR_OPPagePR(KDR_Database* database) : KDR_OPPageBase(database) {}
  // The listed items with their records, the signed-on user always among
  // them.
  void ReadOfflineItems();
  // The section replaced by the map, keys from 1.
  void WriteOfflineItems();
  KDR_OfflineItemMap& GetItems() { return m_items; }

  // Reads the section and fills the list, once.
  void Init() override;
  void Load(KDR_OFFLINE_PREFS&) override {}
  bool Store(KDR_OFFLINE_PREFS& prefs) override;
  void Save() override { WriteOfflineItems(); }

  // The rows rebuilt from the map, in its order.
  void FillList();
  // The search's chosen people and resources that are not listed yet.
  void AddFromSearch();
  // The members of a chosen group that are not listed yet.
  void AddGroupMembers();
  // The name control resolved its text: a group adds its members, a
  // person or resource itself; the control is emptied.
  void AddResolvedName();
  // The selected rows and their items.
  void DeleteSelected();
  uint16_t GetRowCount() const { return m_rows; }

  // --- What the Motif page supplies ---
  virtual KDR_TListBox<VELAPI_xItemId>* GetList() = 0;
  // The multiple search; true when it ended with OK.
  virtual bool SearchPeople(KDR_ItemMap& chosen) = 0;
  // The group choice; true with the chosen group.
  virtual bool SelectGroup(VELAPI_xGroupId& group) = 0;
  // Reads the name control's result into m_resolvedItem, m_resolvedGroup
  // and m_resolvedIsGroup; false when it holds none.
  virtual bool ResolveName() = 0;
  virtual void ClearName() = 0;
  virtual void SetDeleteSensitive(bool sensitive) = 0;
  virtual void ShowError(uint16_t message) = 0;

 protected:
  void AddMembersOf(const VELAPI_xGroupId& group);
  void UpdateDeleteButton();

  KDR_OfflineItemMap m_items;
  VELAPI_xItemId m_resolvedItem = {0, 0};
  VELAPI_xGroupId m_resolvedGroup = {0, 0};
  bool m_resolvedIsGroup = false;
  uint16_t m_rows = 0;
};

// The Groups page: which groups a download takes (none, all readable, the
// listed ones) and the listed groups, chosen by kind from the server.
class KDR_OPPageGroups : public KDR_OPPageBase {
 public:
  explicit KDR_OPPageGroups(KDR_Database* database) : KDR_OPPageBase(database) {}
  void ReadOfflineGroups();
  // The section replaced: the groups of other server nodes that the page
  // does not show are kept, ahead of the page's groups.
  void WriteOfflineGroups();
  KDR_OfflineGroupMap& GetGroups() { return m_groups; }

  void Init() override;
  void Load(KDR_OFFLINE_PREFS& prefs) override;
  bool Store(KDR_OFFLINE_PREFS& prefs) override;
  void Save() override { WriteOfflineGroups(); }

  // The map replaced by the server's groups of the chosen kinds.
  void FillByFilter();
  void FillList();
  void DeleteSelected();
  // One of "No Group", "All Groups", "Select Groups" changed.
  void OnSelectionChanged();
  // A kind's toggle changed.
  void OnFilterChanged();
  // The list's selection changed.
  void OnRowSelection();
  // The radio box and the kinds' toggles show the page's code and kinds.
  void ShowControls();
  bool ReadControls();
  void ReadFilters();
  // The selection words for a mask of kinds (public 4, private 1, members
  // only 2) on an older or a newer server.
  static void SelectionWords(uint32_t mask, bool newServer, uint32_t& a, uint32_t& b);
  uint16_t GetRowCount() const { return m_rows; }

  uint32_t Private = 0;
  uint32_t Public = 0;
  uint32_t MembersOnly = 0;
  uint32_t Selection = 0;  // 0 none, 1 all, 2 the listed ones

  // --- What the Motif page supplies ---
  virtual KDR_TListBox<VELAPI_xGroupId>* GetList() = 0;
  // 0 "No Group", 1 "All Groups", 2 "Select Groups".
  virtual uint32_t GetChoice() = 0;
  virtual void SetChoice(uint32_t code) = 0;
  virtual void GetFilterToggles(bool& isPublic, bool& isPrivate, bool& membersOnly) = 0;
  virtual void SetFilterToggles(bool isPublic, bool isPrivate, bool membersOnly) = 0;
  virtual void SetFiltersSensitive(bool sensitive) = 0;
  virtual void SetDeleteSensitive(bool sensitive) = 0;
  virtual void ReportError(const char* file, int label, uint32_t code);

 protected:
  void UpdateDeleteButton();

  KDR_OfflineGroupMap m_groups;
  uint16_t m_rows = 0;
  // The kinds as the last Load found them: public, private, members only.
  uint32_t m_storedKinds[3] = {0, 0, 0};
};

// The Address Books page's collection: the ids read, and the page's rows
// with their included mark, which the writer walks in order. The dialog
// keeps this page hidden.
class KDR_OPPageADBook : public KDR_OPPageBase {
 public:
  explicit KDR_OPPageADBook(KDR_Database* database) : KDR_OPPageBase(database) {}
  // Reads only once the page has been initialised; the set is emptied
  // either way.
  void ReadOfflineAddressBooks();
  void WriteOfflineAddressBooks();
  void SetInitialised(bool initialised) { m_initialised = initialised; }
  KDR_OfflineBookSet& GetBooks() { return m_books; }
  std::vector<std::pair<VELAPI_xAddressBookId, bool>>& GetRows() { return m_rows; }

  void Load(KDR_OFFLINE_PREFS&) override {}
  bool Store(KDR_OFFLINE_PREFS&) override { return true; }
  // Writes only when the page was shown.
  void Save() override {
    if (m_shown) WriteOfflineAddressBooks();
  }
  void Activate() { m_shown = true; }

 protected:
  bool m_shown = false;
  KDR_OfflineBookSet m_books;
  std::vector<std::pair<VELAPI_xAddressBookId, bool>> m_rows;
};

#endif

/*
 * Fills a group list and a member list from the database and keeps the selected group's name and
 * owner beside them. The chosen kinds become an include and an exclude mask, the masks select a
 * set, and the set is read in batches into a map that fills the list box. Selecting a row runs the
 * same path for that group's members. User actions call ReadControls first, because the later
 * steps work from the members it refreshes, and end in WriteControls or a print call.
 */
#include "people/KDR_SelectGroupDialog.h"

#include "data/CBusyCursor.h"
#include "data/KDR_AutoSet.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "lib/api/velapi_lists.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {
constexpr uint16_t kNone = 21211;
constexpr uint16_t kSystemAdministrator = 22812;
constexpr uint32_t kBatch = 20;
constexpr char kModule[] = "KDR_SelectGroupDialog";
}  // namespace

// Only the low three bits of kinds count. Kinds 0 and 7 reach the default and leave both masks 0.
// Kinds 5, for example, gives 0 and 0 on an older server but excludes 4 on a newer one.
void KDR_SelectGroupDialog::MasksFor(uint8_t kinds, bool newServer, uint32_t& include,
                                     uint32_t& exclude) {
  include = 0;
  exclude = 0;
  switch (kinds & 7) {
    case 1:
      exclude = newServer ? 6 : 2;
      break;
    case 2:
      include = 4;
      exclude = 2;
      break;
    case 3:
      exclude = 2;
      break;
    case 4:
      include = newServer ? 0 : 2;
      exclude = newServer ? 36 : 0;
      break;
    case 5:
      exclude = newServer ? 4 : 0;
      break;
    case 6:
      include = newServer ? 22 : 2;
      exclude = newServer ? 32 : 0;
      break;
    default:
      break;
  }
}

void KDR_SelectGroupDialog::Init() {
  m_kinds = kPrivate;
  // Shows the initial kind before the load; the second call is needed because sensitivity depends
  // on the rows LoadGroups has added.
  WriteControls();
  LoadGroups();
  WriteControls();
}

bool KDR_SelectGroupDialog::HasGroups() {
  KDR_TListBox<VELAPI_xGroupId>* list = GetGroupListBox();
  const uint16_t rows = list->GetRowCount();
  for (uint16_t r = 0; r < rows; ++r) {
    VELAPI_xGroupId id{0, 0};
    list->GetItem(r, id);
    if (xGroupIdIsNull(&id)) return false;
  }
  // An empty list counts as having no groups, just like one with a null id in some row.
  return rows != 0;
}

void KDR_SelectGroupDialog::LoadGroups() {
  KDR_TListBox<VELAPI_xGroupId>* list = GetGroupListBox();
  KDR_GroupMap groups;
  list->DeleteAll();
  // With no kind chosen the database is not asked at all; the map stays empty and the placeholder
  // branch below runs.
  if (m_kinds != 0) {
    FetchGroups(groups);
    FillGroupList(groups);
  }
  if (groups.GetSize() != 0) {
    list->SelectRow(0);
  } else {
    VELAPI_xGroupId none{0, 0};
    list->AddItem(KDR_String().LoadString(kNone), none);
    KDR_TListBox<VELAPI_xItemId>* members = GetMemberListBox();
    members->DeleteAll();
    members->AddItem(KDR_String().LoadString(kNone), xItemIdNull());
  }
}

void KDR_SelectGroupDialog::OnKindsChanged() {
  ReadControls();
  LoadGroups();
  WriteControls();
}

void KDR_SelectGroupDialog::FetchGroups(KDR_GroupMap& groups) {
  uint32_t include = 0, exclude = 0;
  MasksFor(m_kinds, m_database->IsServerA0253OrLater(), include, exclude);
  CBusyCursor busy;
  KDR_AutoSet set(m_database);
  uint32_t count = 0, end = 0;
  m_database->GroupSelect(include, exclude, set, count);
  m_database->GroupEnum(set.Get(), true, kBatch, groups, end);
  // The first call, with true, starts the enumeration and the later ones, with false, continue it
  // until end becomes nonzero. Each later batch arrives in its own map and is merged, so earlier
  // groups are kept.
  while (end == 0) {
    busy.Poll();
    KDR_GroupMap next;
    m_database->GroupEnum(set.Get(), false, kBatch, next, end);
    groups.Merge(next);
  }
}

void KDR_SelectGroupDialog::FillGroupList(KDR_GroupMap& groups) {
  KDR_TListBox<VELAPI_xGroupId>* list = GetGroupListBox();
  list->DeleteAll();
  VELAPI_xGroupId id;
  VELAPI_Group record;
  for (bool more = groups.IterStart(id, record); more; more = groups.IterContinue(id, record)) {
    // Forces a terminator into the last byte, so that building the string cannot run past the
    // array when the name fills it.
    record.name[sizeof record.name - 1] = '\0';
    list->AddItem(KDR_String(record.name), id);
  }
}

void KDR_SelectGroupDialog::FetchMembers(const VELAPI_xGroupId& group, KDR_ItemMap& members) {
  CBusyCursor busy;
  KDR_AutoSet set(m_database);
  uint32_t count = 0, end = 0;
  m_database->ItemSelectByGroupId(group, set, count);
  m_database->ItemEnum(set.Get(), true, members, end, kBatch);
  while (end == 0) {
    busy.Poll();
    KDR_ItemMap next;
    m_database->ItemEnum(set.Get(), false, next, end, kBatch);
    members.Merge(next);
  }
}

void KDR_SelectGroupDialog::FillMemberList(KDR_ItemMap& members) {
  KDR_TListBox<VELAPI_xItemId>* list = GetMemberListBox();
  list->DeleteAll();
  VELAPI_xItemId id;
  VELAPI_Item record;
  for (bool more = members.IterStart(id, record); more; more = members.IterContinue(id, record)) {
    KDR_String name;
    KDR_GenPrefsDlog::FormatItemDisplayName(record, m_database, name);
    list->AddItem(name, id);
  }
  // A group without members still gets one row, which carries the null id.
  if (members.GetSize() == 0) list->AddItem(KDR_String().LoadString(kNone), xItemIdNull());
}

void KDR_SelectGroupDialog::OnGroupSelected() {
  KDR_TListBox<VELAPI_xGroupId>* groups = GetGroupListBox();
  KDR_TListBox<VELAPI_xItemId>* members = GetMemberListBox();
  ReadControls();
  // Remembers whether the layout was active, so that a list the caller had already frozen stays
  // frozen on both the normal and the failing path.
  const bool live = members->IsLayoutActive();
  members->FreezeLayout();
  uint16_t row = 0;
  try {
    if (groups->GetSelectedRow(row)) {
      groups->GetRow(row, m_groupName, m_selected);
      if (xGroupIdIsNull(&m_selected)) {
        // The placeholder: no group to read.
        m_groupName = "";
        m_ownerName = "";
      } else {
        VELAPI_Group group;
        m_database->GroupGetById(m_selected, group);
        VELAPI_xItemId system;
        m_database->NodeSystemItemIdGet(system);
        // A group owned by the node's system item gets a fixed label, and the owner's record is
        // not read.
        if (xItemIdIsEqual(&group.item2, &system)) {
          m_ownerName.LoadString(kSystemAdministrator);
        } else {
          VELAPI_Item owner;
          m_database->ItemGetById(group.item2, owner);
          KDR_GenPrefsDlog::FormatOrgName(owner, m_database, m_ownerName);
        }
        // The old rows go only after the group and owner lookups have succeeded; a failure in
        // FetchMembers, however, leaves the list empty.
        members->DeleteAll();
        KDR_ItemMap map;
        FetchMembers(m_selected, map);
        FillMemberList(map);
      }
    } else {
      m_groupName = "";
      m_ownerName = "";
      members->DeleteAll();
    }
  } catch (...) {
    // Restores the layout before passing the failure on; the redraw and WriteControls are then
    // skipped.
    if (live) members->ThawLayout();
    throw;
  }
  if (live) {
    members->ThawLayout();
    members->Redraw();
  }
  WriteControls();
}

void KDR_SelectGroupDialog::OnPrintGroups() {
  ReadControls();
  WriteControls();
  BK_LIST ids = nullptr;
  KDR_AutoList hold(ids);
  uint32_t code = GroupListCreate(&ids);
  KDR_TListBox<VELAPI_xGroupId>* list = GetGroupListBox();
  const uint16_t rows = list->GetRowCount();
  // A failed creation skips the loop and a failed add ends it, so code keeps the first error and
  // no partial list is printed.
  for (uint16_t r = 0; code == 0 && r < rows; ++r) {
    VELAPI_xGroupId id{0, 0};
    list->GetItem(r, id);
    code = BK_ListAddLast(ids, &id, nullptr);
  }
  if (code != 0) {
    ReportError(kModule, 116, code);
    return;
  }
  PrintGroupList(ids);
}

void KDR_SelectGroupDialog::OnPrintMembers() {
  ReadControls();
  WriteControls();
  BK_LIST ids = nullptr;
  KDR_AutoList hold(ids);
  uint32_t code = GroupListCreate(&ids);
  // Uses the id ReadControls has just refreshed, as a list of one entry.
  if (code == 0) code = BK_ListAddLast(ids, &m_selected, nullptr);
  if (code != 0) {
    ReportError(kModule, 118, code);
    return;
  }
  PrintOneGroup(ids);
}

/*
 * Holds a working copy of one group and gathers the user's edits until OnOK writes them. Init must
 * run first: it copies the record, fills the members list and keeps the caller's list. Searches,
 * typed names and removals change the list box and the two maps together, so the maps hold the
 * difference between what is shown and what the server has. GetData refreshes the name and type
 * code before an operation uses them. OnOK checks the input, sets the type, calls Save and then
 * replaces the caller's row.
 */
#include "groups/core/KDR_ManageGroupsEditorDlog.h"

#include <cstring>
#include <vector>

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "groups/core/KDR_GroupKinds.h"
#include "groups/core/KDR_GroupsReport.h"
#include "groups/core/KDR_ManageGroupsDlog.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_ids.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {
constexpr const char* kModule = "KDR_ManageGroupsEditorDlog";
constexpr uint32_t kPrintListFlags = 128;

bool IsNullItem(const VELAPI_xItemId& id) { return id.number == 0 && id.node == 0; }
}  // namespace

KDR_ManageGroupsEditorDlog::KDR_ManageGroupsEditorDlog(KDR_Database* database)
    : m_database(database) {
  std::memset(&m_group, 0, sizeof m_group);
  // Opened only when there is a database, and held by m_scope for as long as the editor lives.
  if (m_database != nullptr) m_scope.reset(new KDR_SharedDataScope(m_database, 1, 0));
}

KDR_ManageGroupsEditorDlog::~KDR_ManageGroupsEditorDlog() = default;

// Must stay in step with CodeOfMessage: code 3 gives 21115, and 21115 gives 3 again. An unknown
// value gives 0 in both directions.
uint32_t KDR_ManageGroupsEditorDlog::MessageOfCode(int code) {
  switch (code) {
    case groupkinds::kPublic: return 21113;
    case groupkinds::kPrivate: return 21114;
    case groupkinds::kAdmin: return 21115;
    case groupkinds::kMembersOnly: return 21116;
    default: return 0;
  }
}

int KDR_ManageGroupsEditorDlog::CodeOfMessage(uint32_t message) {
  switch (message) {
    case 21113: return groupkinds::kPublic;
    case 21114: return groupkinds::kPrivate;
    case 21115: return groupkinds::kAdmin;
    case 21116: return groupkinds::kMembersOnly;
    default: return groupkinds::kNone;
  }
}

void KDR_ManageGroupsEditorDlog::Init(bool mayPublic, bool mayAdmin, const VELAPI_Group* group,
                                      KDR_TListBox<VELAPI_xGroupId>* callerList, bool isNew) {
  // Borrowed, not owned, and used again in OnOK, so the list has to live until then. With null,
  // OnOK skips both the duplicate check and the row update.
  m_callerList = callerList;
  m_group = *group;
  m_mayPublic = mayPublic;
  m_mayAdmin = mayAdmin;
  try {
    KDR_TListBox<VELAPI_xItemId>* list = GetMembersListBox();
    list->DeleteAll();
    KDR_ItemMap members;
    if (!isNew) groupkinds::ReadMembers(m_database, m_group.xGroupId, members);
    VELAPI_xItemId id{};
    VELAPI_Item record;
    for (bool more = members.IterStart(id, record); more;
         more = members.IterContinue(id, record)) {
      KDR_String text;
      KDR_GenPrefsDlog::FormatItemDisplayName(record, m_database, text);
      list->AddItem(text, id);
    }
    // A new group opens with the user as its one member. He is put in m_added as well as in the
    // list, so Save writes him unless he is removed again first.
    if (isNew) {
      const VELAPI_xItemId self = m_database->GetItemId();
      KDR_String text;
      KDR_GenPrefsDlog::GetItemDisplayName(self, m_database, text);
      list->AddItem(text, self);
      AddById(m_added, self);
    }
    if (list->GetRowCount() != 0) {
      list->SelectRange(true, 0, 0);
    } else {
      VELAPI_xItemId none{};
      list->AddItem(KDR_String().LoadString(21211), none);
    }
    char name[GROUP_NAME_SIZE];
    std::memcpy(name, m_group.name, sizeof name);
    name[sizeof name - 1] = '\0';
    m_openingName = name;
    m_name = name;
    m_typeCode = GetGroupLevel(m_group);
    UpdateControls();
  } catch (int kind) {
    groupsreport::Report(kind, kModule, 130);
  }
}

bool KDR_ManageGroupsEditorDlog::ShowEditorMessage(int code, const KDR_String* text) {
  uint16_t id = code == 1 ? 22384 : code == 2 ? 22387 : code == 3 ? 22388 : 0;
  // A code outside 1 to 3 ends here with nothing shown.
  if (id == 0) return false;
  KDR_String message;
  if (text != nullptr)
    message.FormatMessage(id, text->GetBuffer());
  else
    message.LoadString(id);
  if (code == 3) return KDR_GetAppServices().AskQuestion(message, 1131, 0, false) == 0;
  KDR_GetAppServices().ShowError(message, 1131);
  return true;
}

bool KDR_ManageGroupsEditorDlog::HasPlaceholder() {
  VELAPI_xItemId none{};
  uint16_t row = 0;
  return GetMembersListBox()->FindItem(none, row);
}

bool KDR_ManageGroupsEditorDlog::ListSensitive() {
  // The placeholder is itself a row, so the count alone would take an empty group for a filled
  // one. The count covers the list that RemoveMembers has emptied, where no placeholder is put
  // back.
  return !HasPlaceholder() && GetMembersListBox()->GetRowCount() != 0;
}

bool KDR_ManageGroupsEditorDlog::CanSave() { return ListSensitive() && !m_name.IsEmpty(); }

bool KDR_ManageGroupsEditorDlog::CanRemove() {
  return ListSensitive() && GetMembersListBox()->HasSelection();
}

void KDR_ManageGroupsEditorDlog::AddIfAbsent(KDR_ItemMap& map, const VELAPI_xItemId& id,
                                             const VELAPI_Item& record) {
  if (!map.Contains(id)) map.Add(id, record);
}

void KDR_ManageGroupsEditorDlog::AddById(KDR_ItemMap& map, const VELAPI_xItemId& id) {
  // An id already present costs no database read. If the read below throws, the map is unchanged.
  if (map.Contains(id)) return;
  VELAPI_Item record;
  m_database->ItemGetById(id, record);
  map.Add(id, record);
}

// The result tells AddMembers and RemoveMembers whether a pending change was cancelled, and so
// whether the other map needs an entry.
bool KDR_ManageGroupsEditorDlog::RemoveIfPresent(KDR_ItemMap& map, const VELAPI_xItemId& id) {
  if (!map.Contains(id)) return false;
  map.Delete(id);
  return true;
}

// Adds a row for each item without looking for one already there, so callers run DropListed first.
void KDR_ManageGroupsEditorDlog::AddMembers(KDR_ItemMap& items) {
  KDR_TListBox<VELAPI_xItemId>* list = GetMembersListBox();
  if (items.GetSize() != 0) {
    VELAPI_xItemId none{};
    uint16_t row = 0;
    if (list->FindItem(none, row)) list->DeleteRow(row);
  }
  std::vector<KDR_String> names;
  VELAPI_xItemId id{};
  VELAPI_Item record;
  for (bool more = items.IterStart(id, record); more; more = items.IterContinue(id, record)) {
    KDR_String text;
    KDR_GenPrefsDlog::FormatItemDisplayName(record, m_database, text);
    list->AddItem(text, id);
    names.push_back(text);
    // Adding back a member whose removal is pending only cancels the removal, as the server still
    // has him. A member present at opening, removed and then added again, ends in neither map.
    if (!RemoveIfPresent(m_removed, id)) AddIfAbsent(m_added, id, record);
  }
  list->SelectAll(false);
  // Rows are selected after the last insert, since an insert can shift the numbers of rows added
  // before it.
  for (const KDR_String& name : names) {
    uint16_t row = 0;
    if (list->FindString(name, row)) list->SetRowSelected(true, row);
  }
}

void KDR_ManageGroupsEditorDlog::DropListed(KDR_ItemMap& items) {
  KDR_TListBox<VELAPI_xItemId>* list = GetMembersListBox();
  KDR_ItemMap rest;
  VELAPI_xItemId id{};
  VELAPI_Item record;
  for (bool more = items.IterStart(id, record); more; more = items.IterContinue(id, record)) {
    uint16_t row = 0;
    if (!list->FindItem(id, row)) rest.AddTail(id, record);
  }
  // The result is gathered in rest and assigned at the end, so the map does not change while it is
  // being walked.
  items = rest;
}

void KDR_ManageGroupsEditorDlog::OnSearch() {
  try {
    GetData();
    KDR_ItemMap found;
    if (SearchMembers(found)) {
      DropListed(found);
      AddMembers(found);
    }
    UpdateControls();
  } catch (int kind) {
    groupsreport::Report(kind, kModule, 120);
  }
}

void KDR_ManageGroupsEditorDlog::OnNameResolved() {
  try {
    GetData();
    KDR_NameCtrl* control = GetNameCtrl();
    VELAPI_xItemId id{};
    VELAPI_xGroupId group{};
    bool isGroup = false;
    // Leaves before Clear, so a name that did not resolve stays in the field.
    if (control->Resolve(id, group, isGroup) == 0) return;
    KDR_ItemMap items;
    if (isGroup) {
      // A group's name stands for its current members: they are added one by one, and the group
      // itself is not recorded.
      groupkinds::ReadMembers(m_database, group, items);
    } else {
      VELAPI_Item record;
      m_database->ItemGetById(id, record);
      items.Add(id, record);
    }
    DropListed(items);
    // When everyone named is already listed, skipping the call keeps the present selection, which
    // AddMembers would reset.
    if (items.GetSize() != 0) AddMembers(items);
    control->Clear();
    UpdateControls();
  } catch (int kind) {
    groupsreport::Report(kind, kModule, 140);
  }
}

void KDR_ManageGroupsEditorDlog::RemoveMembers() {
  try {
    GetData();
    KDR_TListBox<VELAPI_xItemId>* list = GetMembersListBox();
    uint16_t count = 0;
    uint16_t* rows = list->GetSelectedRows(count);
    // Ids are collected before any row goes, since each deletion would make the remaining row
    // numbers stale. The placeholder's null id is passed over and so cannot reach m_removed.
    std::vector<VELAPI_xItemId> ids;
    for (uint16_t i = 0; i < count; ++i) {
      VELAPI_xItemId id{};
      list->GetItem(rows[i], id);
      if (!IsNullItem(id)) ids.push_back(id);
    }
    delete[] rows;
    for (const VELAPI_xItemId& id : ids) {
      // A member added since opening just leaves m_added; one the server already has goes into
      // m_removed. This comes before the row is deleted, so a failed read leaves that row in
      // place.
      if (!RemoveIfPresent(m_added, id)) AddById(m_removed, id);
      uint16_t row = 0;
      if (list->FindItem(id, row)) list->DeleteRow(row);
    }
    const uint16_t left = list->GetRowCount();
    if (count != 0 && left != 0) list->SelectRange(false, 0, static_cast<uint16_t>(left - 1));
    UpdateControls();
  } catch (int kind) {
    groupsreport::Report(kind, kModule, 115);
  }
}

void KDR_ManageGroupsEditorDlog::SetRecordType(VELAPI_Group& group, int code) {
  try {
    switch (code) {
      case groupkinds::kPublic:
        group.kind = GROUP_PUBLIC;
        m_database->SessionItemIdGet(group.item2);
        break;
      case groupkinds::kPrivate:
        group.kind = GROUP_PRIVATE;
        m_database->SessionItemIdGet(group.item2);
        break;
      case groupkinds::kAdmin:
        // The same kind as public; item2 makes the difference, as CodeOf answers 3 when it equals
        // the system item. A public group gets the user's own id there instead.
        group.kind = GROUP_PUBLIC;
        m_database->NodeSystemItemIdGet(group.item2);
        break;
      case groupkinds::kMembersOnly:
        group.kind = GROUP_MEMBER;
        m_database->SessionItemIdGet(group.item2);
        break;
      default: break;
    }
  } catch (int kind) {
    groupsreport::Report(kind, kModule, 147);
  }
}

int KDR_ManageGroupsEditorDlog::GetGroupLevel(const VELAPI_Group& group) {
  try {
    VELAPI_xItemId system{};
    m_database->NodeSystemItemIdGet(system);
    return groupkinds::CodeOf(group, system);
  } catch (int kind) {
    groupsreport::Report(kind, kModule, 155);
    // Code 0 makes SetRecordType leave kind and owner alone. Falling back on the kind would read
    // an administrator group as public, and saving that code would replace its owner.
    return groupkinds::kNone;
  }
}

void KDR_ManageGroupsEditorDlog::GetGroupPrefix(const VELAPI_Group& group, KDR_String& prefix) {
  int code = groupkinds::kNone;
  try {
    VELAPI_xItemId system{};
    m_database->NodeSystemItemIdGet(system);
    code = groupkinds::CodeOf(group, system);
  } catch (int kind) {
    groupsreport::Report(kind, kModule, 155);
    // The kind is enough here, unlike in GetGroupLevel, because the result goes into row text and
    // not into the record.
    code = groupkinds::CodeOfKind(group);
  }
  try {
    groupkinds::PrefixOf(code, prefix);
  } catch (int kind) {
    groupsreport::Report(kind, kModule, 150);
    prefix = "";
  }
}

void KDR_ManageGroupsEditorDlog::Save(const KDR_String& name) {
  if (m_removed.GetSize() != 0) {
    KDR_ItemMap present;
    // The members are read afresh, so those added by others since opening are kept. With A, B and
    // C on the server and B removed here, A and C are written back.
    groupkinds::ReadMembers(m_database, m_group.xGroupId, present);
    VELAPI_xItemId id{};
    VELAPI_Item record;
    for (bool more = m_removed.IterStart(id, record); more;
         more = m_removed.IterContinue(id, record))
      RemoveIfPresent(present, id);
    m_database->GroupSetMembers(m_group.xGroupId, present);
  }
  // Additions go out on their own after the removals, because the set written above was read from
  // the server and does not include them.
  if (m_added.GetSize() != 0)
    m_database->GroupAddTo(m_database->GetSession(), m_group.xGroupId, m_added);
  if (!(name == m_openingName)) {
    std::memset(m_group.name, 0, sizeof m_group.name);
    std::strncpy(m_group.name, name.GetBuffer(), sizeof m_group.name - 1);
  }
  // Written even when members and name are unchanged, since the type and owner may differ.
  m_database->GroupWrite(m_group);
}

bool KDR_ManageGroupsEditorDlog::OnOK() {
  try {
    GetData();
    // The checks work on a copy, so a refused OK leaves m_group as it was. The copy needs the new
    // name and type, because the prefix and row text below are derived from them.
    VELAPI_Group copy = m_group;
    std::memset(copy.name, 0, sizeof copy.name);
    std::strncpy(copy.name, m_name.GetBuffer(), sizeof copy.name - 1);
    SetRecordType(copy, m_typeCode);
    if (m_name.IsEmpty()) {
      ShowEditorMessage(2);
      return false;
    }
    // Private and members only need no right, so they pass for everyone.
    if ((m_typeCode == groupkinds::kPublic && !m_mayPublic) ||
        (m_typeCode == groupkinds::kAdmin && !m_mayAdmin)) {
      ShowEditorMessage(1);
      return false;
    }
    KDR_String prefix, text;
    GetGroupPrefix(copy, prefix);
    KDR_GroupRowText(prefix, copy, text);
    if (m_callerList != nullptr) {
      const uint16_t rows = m_callerList->GetRowCount();
      for (uint16_t r = 0; r < rows; ++r) {
        KDR_String rowText;
        VELAPI_xGroupId id{};
        m_callerList->GetRow(r, rowText, id);
        // Prefix and name are compared together, ignoring case: "[PRV] sales" matches "[PRV]
        // Sales" but not "[PUB] Sales".
        if (rowText.CompareNoCase(text) != 0) continue;
        // An edited group still has its own row in the list, which must not count as a duplicate.
        if (id.number == m_group.xGroupId.number && id.node == m_group.xGroupId.node) continue;
        if (!ShowEditorMessage(3)) return false;
        // One Yes is enough; further matches are not asked about.
        break;
      }
    }
    // The checks are passed, so the name and type now go into the record that Save writes.
    std::memset(m_group.name, 0, sizeof m_group.name);
    std::strncpy(m_group.name, m_name.GetBuffer(), sizeof m_group.name - 1);
    SetRecordType(m_group, m_typeCode);
    Save(m_name);
    if (m_callerList != nullptr) {
      uint16_t row = 0;
      // The list changes only after Save has returned, so a failed save leaves the old row
      // standing. A new group has no row yet, and then the text is simply added.
      if (m_callerList->FindItem(m_group.xGroupId, row)) {
        m_callerList->DeleteRow(row);
        m_callerList->Redraw();
      }
      m_callerList->AddItem(text, m_group.xGroupId);
      const uint16_t rows = m_callerList->GetRowCount();
      if (rows != 0) m_callerList->SelectRange(false, 0, static_cast<uint16_t>(rows - 1));
      m_callerList->Redraw();
    }
    UpdateControls();
    return true;
  } catch (int kind) {
    groupsreport::Report(kind, kModule, 135);
    return false;
  }
}

void KDR_ManageGroupsEditorDlog::PrintMembers() {
  BK_LIST members = nullptr;
  uint32_t code = BK_ListCreate(&members, sizeof(VELAPI_xItemId), sizeof(VELAPI_Item),
                                kPrintListFlags, nullptr, nullptr);
  try {
    GetData();
    KDR_TListBox<VELAPI_xItemId>* list = GetMembersListBox();
    const uint16_t rows = list->GetRowCount();
    // A list that could not be created leaves code nonzero, which skips this loop and the printing
    // and is reported at the end.
    for (uint16_t r = 0; code == 0 && r < rows; ++r) {
      VELAPI_xItemId id{};
      list->GetItem(r, id);
      VELAPI_Item record;
      m_database->ItemGetById(id, record);
      code = BK_ListAddLast(members, &id, &record);
    }
    UpdateControls();
    if (code == 0) PrintGroup(members);
  } catch (...) {
    // This method owns the list, so it is destroyed before the exception goes on to the caller;
    // thrown failures are not reported here.
    if (members != nullptr) BK_ListDestroy(&members);
    throw;
  }
  if (members != nullptr) {
    uint32_t destroyed = BK_ListDestroy(&members);
    // The first failure is the one reported; the result of destroying the list counts only if
    // everything before it succeeded.
    if (code == 0) code = destroyed;
  }
  if (code != 0) ReportError(kModule, 118, code);
}

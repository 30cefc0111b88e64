/*
 * Fills a list with the groups the user's rights let through, then creates, edits, deletes and
 * prints from its rows. Each row carries its group id as key; edit and delete read the records
 * again from the database by that key. The two rights are set by FillGroupList and stay false
 * until it has run. Row text passes from GetGroupLevel through GetGroupPrefix to KDR_GroupRowText.
 * The subclass supplies the list box, the editor, the printing and the button state.
 */
#include "groups/core/KDR_ManageGroupsDlog.h"

#include <cstring>

#include "data/CBusyCursor.h"
#include "data/KDR_AutoSet.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "groups/core/KDR_GroupKinds.h"
#include "groups/core/KDR_GroupsReport.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_lists.h"
#include "lib/api/velapi_security.h"

namespace {
constexpr const char* kModule = "KDR_ManageGroupsDlog";
constexpr uint32_t kNodeWide = 7;
constexpr uint32_t kBatch = 20;

// Both ends count: 60000 and 60015 are foreign, 59999 and 60016 are not.
bool IsForeignNode(uint16_t node) { return node >= 60000 && node <= 60015; }
}  // namespace

void KDR_GroupRowText(const KDR_String& prefix, const VELAPI_Group& group, KDR_String& text) {
  char name[GROUP_NAME_SIZE];
  // The local copy is terminated by force, so a name that fills the whole field cannot run past it
  // when appended.
  std::memcpy(name, group.name, sizeof name);
  name[sizeof name - 1] = '\0';
  text = prefix;
  text += name;
}

KDR_ManageGroupsDlog::KDR_ManageGroupsDlog(KDR_Database* database) : m_database(database) {}

KDR_ManageGroupsDlog::~KDR_ManageGroupsDlog() = default;

void KDR_ManageGroupsDlog::MasksFor(bool mayPublic, bool mayAdmin, uint32_t& include,
                                    uint32_t& exclude) {
  // Bit value 1 is included in every case, and a missing right moves its bit into exclude. With
  // the public right alone the masks are 1 and 8, with both rights 9 and 0, with neither 1 and 10.
  include = 1 | (mayAdmin ? 8u : 0u);
  exclude = (mayPublic ? 0u : 2u) | (mayAdmin ? 0u : 8u);
}

void KDR_ManageGroupsDlog::ReadRights(KDR_Database* database, bool& mayPublic, bool& mayAdmin) {
  mayPublic = mayAdmin = false;
  VELAPI_xItemId system{};
  database->NodeSystemItemIdGet(system);
  VELAPI_ItemSecurity record;
  std::memset(&record, 0, sizeof record);
  // The user's own record wins outright; the default is asked for only when there is none, and the
  // two are not combined. An own record with bits 0 and 1 clear therefore denies both rights even
  // where the default would grant them.
  bool found = database->SecurityGet(system, database->GetItemId(), kNodeWide, record);
  if (!found) {
    VELAPI_xItemId everybody;
    xItemIdSetNull(&everybody);
    found = database->SecurityGet(system, everybody, kNodeWide, record);
  }
  if (!found) return;
  mayPublic = (record.rights[0] & 1u) != 0;
  mayAdmin = (record.rights[0] & 2u) != 0;
}

bool KDR_ManageGroupsDlog::HasPlaceholder() {
  VELAPI_xGroupId none{};
  uint16_t row = 0;
  return GetGroupListBox()->FindItem(none, row);
}

void KDR_ManageGroupsDlog::AddPlaceholder() {
  VELAPI_xGroupId none{};
  GetGroupListBox()->AddItem(KDR_String().LoadString(21211), none);
}

void KDR_ManageGroupsDlog::AddGroupRow(const VELAPI_Group& group) {
  KDR_String prefix, text;
  GetGroupPrefix(group, prefix);
  KDR_GroupRowText(prefix, group, text);
  GetGroupListBox()->AddItem(text, group.xGroupId);
}

void KDR_ManageGroupsDlog::FillGroupList() {
  try {
    ReadRights(m_database, m_mayPublic, m_mayAdmin);
    uint32_t include = 0, exclude = 0;
    MasksFor(m_mayPublic, m_mayAdmin, include, exclude);
    KDR_GroupMap groups;
    {
      // The inner block ends the busy cursor and the set before the rows are built; only the
      // merged map outlives it.
      CBusyCursor busy;
      KDR_AutoSet set(m_database);
      uint32_t count = 0, end = 0;
      m_database->GroupSelect(include, exclude, set, count);
      m_database->GroupEnum(set.Get(), true, kBatch, groups, end);
      while (end == 0) {
        busy.Poll();
        KDR_GroupMap next;
        m_database->GroupEnum(set.Get(), false, kBatch, next, end);
        groups.Merge(next);
      }
    }
    KDR_TListBox<VELAPI_xGroupId>* list = GetGroupListBox();
    if (groups.GetSize() == 0) {
      AddPlaceholder();
    } else {
      // Groups on foreign nodes are not listed; when they are all there is,
      // the list stays empty.
      VELAPI_xGroupId id{};
      VELAPI_Group group;
      for (bool more = groups.IterStart(id, group); more; more = groups.IterContinue(id, group)) {
        if (IsForeignNode(id.node)) continue;
        // AddGroupRow takes the row's key from the record, so the map's key is written into it
        // first.
        group.xGroupId = id;
        AddGroupRow(group);
      }
      if (list->GetRowCount() != 0) list->SelectRange(true, 0, 0);
    }
    UpdateButtons();
  } catch (int kind) {
    groupsreport::Report(kind, kModule, 105);
  }
}

bool KDR_ManageGroupsDlog::ShowGroupMessage(int code, const KDR_String* text) {
  // Any other code shows nothing and counts as No. For code 0, the answer 0 from AskQuestion means
  // Yes.
  if (code != 0) return false;
  KDR_String message;
  if (text != nullptr)
    message.FormatMessage(22777, text->GetBuffer());
  else
    message.LoadString(22777);
  return KDR_GetAppServices().AskQuestion(message, 1131, 0, false) == 0;
}

bool KDR_ManageGroupsDlog::InitNewGroupRecord(VELAPI_Group& group) {
  // Zeroing also terminates the name, which NewGroup fills with strncpy to one byte less than the
  // field.
  std::memset(&group, 0, sizeof group);
  group.kind = GROUP_PRIVATE;
  try {
    m_database->SessionItemIdGet(group.item1);
    group.item2 = group.item1;
  } catch (int kind) {
    groupsreport::Report(kind, kModule, 145);
    return false;
  }
  return true;
}

void KDR_ManageGroupsDlog::NewGroup() {
  try {
    BeforeListChange();
    VELAPI_Group group;
    if (!InitNewGroupRecord(group)) {
      UpdateButtons();
      return;
    }
    KDR_String untitled;
    untitled.LoadString(21132);
    std::strncpy(group.name, untitled.GetBuffer(), sizeof group.name - 1);
    // The group is created before the editor opens, because the editor saves members and record
    // under an existing id. A cancelled editor is therefore undone with GroupDelete below.
    group.xGroupId = m_database->GroupCreate(group);
    KDR_TListBox<VELAPI_xGroupId>* list = GetGroupListBox();
    VELAPI_xGroupId none{};
    uint16_t row = 0;
    const bool hadPlaceholder = list->FindItem(none, row);
    // Goes before the editor runs, since OK adds the real row from inside the editor;
    // hadPlaceholder brings it back after a cancel.
    if (hadPlaceholder) list->DeleteRow(row);
    if (!RunGroupEditor(&group, list, true)) {
      m_database->GroupDelete(group.xGroupId);
      if (hadPlaceholder) AddPlaceholder();
    }
    list->Redraw();
    UpdateButtons();
  } catch (int kind) {
    groupsreport::Report(kind, kModule, 125);
    UpdateButtons();
  }
}

void KDR_ManageGroupsDlog::EditGroup() {
  KDR_TListBox<VELAPI_xGroupId>* list = GetGroupListBox();
  uint16_t count = 0;
  uint16_t* rows = list->GetSelectedRows(count);
  // With no row or several rows selected, nothing happens.
  if (count == 1) {
    VELAPI_xGroupId id{};
    list->GetItem(rows[0], id);
    VELAPI_Group group;
    try {
      // This method owns the rows array, so a failed read frees it before the exception goes on to
      // the caller.
      m_database->GroupGetById(id, group);
    } catch (...) {
      delete[] rows;
      throw;
    }
    if (RunGroupEditor(&group, list, false) && HasPlaceholder()) {
      VELAPI_xGroupId none{};
      uint16_t row = 0;
      if (list->FindItem(none, row)) list->DeleteRow(row);
    }
  }
  delete[] rows;
}

void KDR_ManageGroupsDlog::DeleteGroups() {
  try {
    BeforeListChange();
    KDR_TListBox<VELAPI_xGroupId>* list = GetGroupListBox();
    uint16_t count = 0;
    uint16_t* rows = list->GetSelectedRows(count);
    // All the records are read before the question is asked, so a failed read ends the operation
    // with nothing deleted.
    KDR_GroupMap groups;
    for (uint16_t i = 0; i < count; ++i) {
      VELAPI_xGroupId id{};
      list->GetItem(rows[i], id);
      VELAPI_Group group;
      try {
        m_database->GroupGetById(id, group);
      } catch (...) {
        delete[] rows;
        throw;
      }
      groups.Add(id, group);
    }
    delete[] rows;
    if (count != 0 && ShowGroupMessage(0)) {
      VELAPI_xGroupId id{};
      VELAPI_Group group;
      for (bool more = groups.IterStart(id, group); more;
           more = groups.IterContinue(id, group)) {
        // The server comes first: if this throws, the group's row is still in the list, while
        // those deleted before it are gone from both.
        m_database->GroupDelete(id);
        // Looked up again by id, because each deleted row shifts the numbers of those after it.
        uint16_t row = 0;
        if (list->FindItem(id, row)) list->DeleteRow(row);
      }
      const uint16_t left = list->GetRowCount();
      // Zero rows must take the other branch, as left - 1 would become row 65535.
      if (left != 0)
        list->SelectRange(false, 0, static_cast<uint16_t>(left - 1));
      else
        AddPlaceholder();
    }
    UpdateButtons();
  } catch (int kind) {
    groupsreport::Report(kind, kModule, 110);
  }
}

void KDR_ManageGroupsDlog::PrintGroupList() {
  BK_LIST ids = nullptr;
  KDR_AutoList hold(ids);
  uint32_t code = GroupListCreate(&ids);
  KDR_TListBox<VELAPI_xGroupId>* list = GetGroupListBox();
  const uint16_t rows = list->GetRowCount();
  // Copies the keys in row order; the first failing code ends the loop and prevents printing.
  for (uint16_t r = 0; code == 0 && r < rows; ++r) {
    VELAPI_xGroupId id{};
    list->GetItem(r, id);
    code = BK_ListAddLast(ids, &id, nullptr);
  }
  if (code != 0) {
    ReportError(kModule, 116, code);
    return;
  }
  PrintGroups(ids);
}

int KDR_ManageGroupsDlog::GetGroupLevel(const VELAPI_Group& group) {
  try {
    VELAPI_xItemId system{};
    m_database->NodeSystemItemIdGet(system);
    return groupkinds::CodeOf(group, system);
  } catch (int kind) {
    groupsreport::Report(kind, kModule, 155);
    // Without the system id an administrator group comes out as 1 instead of 3, so its row still
    // gets a prefix, the public one.
    return groupkinds::CodeOfKind(group);
  }
}

void KDR_ManageGroupsDlog::GetGroupPrefix(const VELAPI_Group& group, KDR_String& prefix) {
  prefix = "";
  try {
    groupkinds::PrefixOf(GetGroupLevel(group), prefix);
  } catch (int kind) {
    groupsreport::Report(kind, kModule, 150);
    prefix = "";
  }
}

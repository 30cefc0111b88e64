/*
 * Loads the rights records one user has granted, edits them in memory and writes them back to the
 * database. Load fills one map per kind and the people list; the page on display reads and changes
 * entries through GetRights, SetRights and UseDefaults, which act on the person in m_selected. Two
 * side maps remember which entries the server does not have yet and which it must lose. A page
 * therefore has to be applied before m_selected moves on, and Save deletes the queued entries
 * before it walks the list.
 */
#include "data/KDR_ErrorCodes.h"
#include "lib/api/velapi_ids.h"
#include "people/KDR_AccR_Book.h"

#include <vector>

#include "data/KDR_AutoSet.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "people/KDR_NameCtrl.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {

constexpr char kModule[] = "KDR_AccR_Book";
// Service code for a missing record: Save takes it as success when deleting and as the cue to
// create when updating.
constexpr uint32_t kNoRecord = 0x1324B;
constexpr uint16_t kDefaultRow = 22316;
constexpr uint32_t kBatch = 20;
constexpr uint32_t kDesignateNone = 0x3FFFFCu;
constexpr uint32_t kDesignateFull = 0x2u;

bool IsService(int kind) { return kind == KDR_EXCEPT_SERVICE; }

}  // namespace

uint32_t KDR_AccR_Book::AccessType(int kind) {
  static const uint32_t kTypes[kKinds] = {2, 1, 3, 6};
  return kind >= 0 && kind < kKinds ? kTypes[kind] : 0;
}

// The words differ because the bits do: designate rights are denied by setting bits 2 to 21, while
// a viewing word grants by setting bits, so nothing granted is 0.
uint32_t KDR_AccR_Book::NoRights(int kind) {
  switch (kind) {
    case kDesignate:
      return kDesignateNone;
    case kTasks:
      return 1;
    default:
      return 0;
  }
}

KDR_AccR_Book::KDR_AccR_Book(KDR_Database* database) : m_database(database) {}

void KDR_AccR_Book::Report(int location) {
  // Called inside a catch block with the failure kind rethrown to here.
  try {
    // The bare throw raises the caller's exception again to learn its int kind; with no exception
    // in flight it would end the program. A cancelled service call is passed over silently.
    throw;
  } catch (int kind) {
    if (IsService(kind)) {
      if (KDR_Except::s_code != KDR_CODE_CANCELLED) ReportError(kModule, location, KDR_Except::s_code);
    } else {
      ReportInternalError(kModule, location);
    }
  }
}

bool KDR_AccR_Book::Init() {
  if (KDR_NameCtrl* names = GetNameCtrl()) names->SetOptions(5, 0, 1);
  return Load();
}

bool KDR_AccR_Book::Load() {
  KDR_TListBox<VELAPI_xItemId>* list = GetPeopleList();
  std::vector<VELAPI_xItemId> grantees;
  try {
    // Comes first: the select below and the keys of the made-up default entries both use m_me.
    m_database->SessionItemIdGet(m_me);
    KDR_AutoSet set(m_database);
    uint32_t count = 0, end = 0;
    m_database->SecuritySelect(m_me, set, count);
    BK_LIST records = nullptr;
    KDR_AutoList hold(records);
    for (bool first = true; end == 0; first = false)
      m_database->SecurityEnum(set.Get(), first, kBatch, &records, end);
    VELAPI_SecurityKey key;
    VELAPI_ItemSecurity record;
    // A result of 0 means an entry was delivered, so starting from 1 skips the loop when the list
    // is null.
    for (uint32_t w = records != nullptr ? BK_ListGetFirst(records, &key, &record) : 1; w == 0;
         w = BK_ListGetNext(records, &key, &record)) {
      const VELAPI_xItemId& grantee = record.key.grantee;
      if (grantee.number >= 1 && grantee.number <= 255) continue;
      int kind = -1;
      for (int k = 0; k < kKinds; ++k)
        if (AccessType(k) == record.key.access_type) kind = k;
      if (kind < 0) continue;
      // The default designate entry is forced to deny everything, whatever the server holds: 0x2
      // becomes 0x3FFFFC. Save later writes the changed word back.
      if (kind == kDesignate && grantee.number == 0)
        record.rights[0] = (record.rights[0] | kDesignateNone) & ~kDesignateFull;
      m_current[kind][Key(grantee)] = record;
      bool listed = false;
      // A person may have a record for each kind but gets one row; the null id is left out because
      // its row is inserted last.
      for (const VELAPI_xItemId& g : grantees) listed = listed || xItemIdIsEqual(&g, &grantee);
      if (!listed && !xItemIdIsNull(&grantee)) grantees.push_back(grantee);
    }
    // A default entry the server lacks: no rights of that kind.
    VELAPI_xItemId none{0, 0};
    for (int k = 0; k < kKinds; ++k) {
      if (m_current[k].count(Key(none)) != 0) continue;
      VELAPI_ItemSecurity made = {};
      made.key.grantor = m_me;
      made.key.grantee = none;
      made.key.access_type = AccessType(k);
      made.rights[0] = NoRights(k);
      m_current[k][Key(none)] = made;
      m_added[k][Key(none)] = made;
    }
    for (const VELAPI_xItemId& id : grantees) {
      KDR_String name;
      KDR_GenPrefsDlog::GetItemDisplayName(id, m_database, name);
      list->AddItem(name, id);
    }
  } catch (int) {
    Report(35);
    return false;
  }
  m_defaultText.LoadString(kDefaultRow);
  list->InsertItem(0, m_defaultText, xItemIdNull());
  return true;
}

bool KDR_AccR_Book::ApplyPage(KDR_AccR_PageBase* page) {
  return page != nullptr ? page->Apply() : true;
}

void KDR_AccR_Book::LoadPage(KDR_AccR_PageBase* page) {
  if (page != nullptr) page->Load();
}

void KDR_AccR_Book::PersonSelected() {
  // Must run before m_selected changes: the page stores its word under m_selected, so a later call
  // would give the old person's rights to the new one.
  ApplyPage(GetCurrentPage());
  KDR_TListBox<VELAPI_xItemId>* list = GetPeopleList();
  uint16_t row = 0;
  if (list->GetSelectedRow(row)) {
    list->GetItem(row, m_selected);
    LoadPage(GetCurrentPage());
  }
}

void KDR_AccR_Book::TakeDefaultRow() {
  KDR_TListBox<VELAPI_xItemId>* list = GetPeopleList();
  // The state is remembered before freezing so that PutDefaultRow thaws only a layout that was
  // live; the two calls belong in pairs.
  m_layoutLive = list->IsLayoutActive();
  list->FreezeLayout();
  if (list->GetRowCount() != 0) list->DeleteRow(0);
}

void KDR_AccR_Book::PutDefaultRow() {
  KDR_TListBox<VELAPI_xItemId>* list = GetPeopleList();
  list->InsertItem(0, m_defaultText, xItemIdNull());
  if (m_layoutLive) list->ThawLayout();
}

int KDR_AccR_Book::AddPerson(const VELAPI_xItemId& id, const VELAPI_Item* record) {
  KDR_TListBox<VELAPI_xItemId>* list = GetPeopleList();
  if (xItemIdIsEqual(&id, &m_me) || xItemIdIsNull(&id)) return -1;
  uint16_t row = 0;
  if (list->FindItem(id, row)) return -1;
  KDR_String name;
  if (record != nullptr) {
    if (record->item_class == 1) return -1;
    KDR_GenPrefsDlog::FormatItemDisplayName(*record, m_database, name);
  } else {
    uint16_t type = 0;
    m_database->ItemTypeGet(id, type);
    if (type == 1) return -1;
    KDR_GenPrefsDlog::GetItemDisplayName(id, m_database, name);
  }
  list->AddItem(name, id);
  // The row the sorted insertion chose.
  return list->FindItem(id, row) ? row : -1;
}

void KDR_AccR_Book::AddFromNameCtrl() {
  KDR_NameCtrl* names = GetNameCtrl();
  VELAPI_xItemId item{0, 0};
  VELAPI_xGroupId group{0, 0};
  bool isGroup = false;
  try {
    if (names == nullptr || names->Resolve(item, group, isGroup) != 1) return;
  } catch (int kind) {
    // A name that does not resolve is the name control's to tell.
    if (IsService(kind) && KDR_Except::s_code >= 0x30001 && KDR_Except::s_code <= 0x30008) {
      ReportNameFailure(KDR_Except::s_code);
      return;
    }
    throw;
  }
  KDR_TListBox<VELAPI_xItemId>* list = GetPeopleList();
  TakeDefaultRow();
  int first = -1;
  VELAPI_xItemId firstId{0, 0};
  try {
    if (isGroup) {
      KDR_AutoSet set(m_database);
      uint32_t count = 0, end = 0;
      m_database->ItemSelectByGroupId(group, set, count);
      KDR_ItemMap members;
      if (count != 0) m_database->ItemEnum(set.Get(), true, members, end, count + 1);
      VELAPI_xItemId id;
      VELAPI_Item record;
      for (bool more = members.IterStart(id, record); more;
           more = members.IterContinue(id, record)) {
        int row = AddPerson(id, &record);
        // Later sorted insertions can shift this row, so the id is kept as well and looked up
        // again once the default row is back.
        if (first < 0 && row >= 0) {
          first = row;
          firstId = id;
        }
      }
    } else {
      first = AddPerson(item, nullptr);
      firstId = item;
    }
  } catch (int) {
    Report(40);
  }
  // Reached after a failure too, as the catch above does not return; otherwise the list would stay
  // frozen and lack its row 0.
  PutDefaultRow();
  // The first person added, or the default row when nobody was.
  uint16_t row = 0;
  if (first < 0 || !list->FindItem(firstId, row)) row = 0;
  list->SetRowSelected(true, row);
  list->Redraw();
  names->Clear();
}

void KDR_AccR_Book::AddFromSearch() {
  KDR_ItemMap chosen;
  if (!RunSearch(chosen)) return;
  KDR_TListBox<VELAPI_xItemId>* list = GetPeopleList();
  TakeDefaultRow();
  try {
    VELAPI_xItemId id;
    VELAPI_Item record;
    // Class and name read by id, as a typed name is: an item gone since
    // the search is reported, never listed without a name.
    for (bool more = chosen.IterStart(id, record); more; more = chosen.IterContinue(id, record))
      AddPerson(id, nullptr);
  } catch (int) {
    Report(40);
  }
  PutDefaultRow();
  list->Redraw();
}

void KDR_AccR_Book::Drop(int kind, const VELAPI_xItemId& grantee) {
  auto it = m_current[kind].find(Key(grantee));
  if (it == m_current[kind].end()) return;
  // An entry still in m_added was never on the server, so forgetting it is enough; any other is
  // copied to m_toDelete, which must happen before the erase below invalidates the iterator.
  if (m_added[kind].erase(Key(grantee)) == 0) m_toDelete[kind][Key(grantee)] = it->second;
  m_current[kind].erase(it);
}

void KDR_AccR_Book::RemovePerson() {
  KDR_TListBox<VELAPI_xItemId>* list = GetPeopleList();
  uint16_t row = 0;
  if (!list->GetSelectedRow(row) || row == 0) return;
  try {
    VELAPI_xItemId id{0, 0};
    list->GetItem(row, id);
    for (int k = 0; k < kKinds; ++k) Drop(k, id);
    list->DeleteRow(row);
    const uint16_t rows = list->GetRowCount();
    // The row that moves up takes the selection, or else the new last row: removing row 4 of rows
    // 0 to 4 leaves four, so next is 3. Row 0 is refused above, so at least one row remains.
    const uint16_t next = row < rows ? row : static_cast<uint16_t>(rows - 1);
    list->GetItem(next, m_selected);
    // Loaded without Apply, because the page still holds the removed person's word while
    // m_selected already names the neighbour.
    LoadPage(GetCurrentPage());
    list->SelectRow(next);
  } catch (int) {
    Report(45);
  }
}

void KDR_AccR_Book::GetRights(int kind, uint32_t& rights, bool& isDefault, bool& usesDefaults) {
  isDefault = xItemIdIsNull(&m_selected);
  if (kind < 0 || kind >= kKinds) return;
  auto it = m_current[kind].find(Key(m_selected));
  usesDefaults = it == m_current[kind].end();
  rights = usesDefaults ? GetDefaultRights(kind) : it->second.rights[0];
}

bool KDR_AccR_Book::HasOwnEntry(int kind, const VELAPI_xItemId& grantee) const {
  return kind >= 0 && kind < kKinds && m_current[kind].count(Key(grantee)) != 0;
}

void KDR_AccR_Book::UseDefaults(int kind) {
  // The default entry itself is never dropped.
  if (kind < 0 || kind >= kKinds || xItemIdIsNull(&m_selected)) return;
  Drop(kind, m_selected);
}

void KDR_AccR_Book::SetRights(int kind, uint32_t rights) {
  if (kind < 0 || kind >= kKinds) return;
  auto it = m_current[kind].find(Key(m_selected));
  if (it != m_current[kind].end()) {
    it->second.rights[0] = rights;
    auto added = m_added[kind].find(Key(m_selected));
    if (added != m_added[kind].end()) added->second.rights[0] = rights;
    return;
  }
  VELAPI_ItemSecurity record = {};
  record.key.grantor = m_me;
  record.key.grantee = m_selected;
  record.key.access_type = AccessType(kind);
  record.rights[0] = rights;
  m_current[kind][Key(m_selected)] = record;
  // An entry taken back out of m_toDelete still exists on the server, so it is not marked as
  // added. Dropping it again then queues the deletion once more.
  if (m_toDelete[kind].erase(Key(m_selected)) == 0) m_added[kind][Key(m_selected)] = record;
}

uint32_t KDR_AccR_Book::GetDefaultRights(int kind) {
  if (kind < 0 || kind >= kKinds) return 0;
  auto it = m_current[kind].find(0);
  return it != m_current[kind].end() ? it->second.rights[0] : NoRights(kind);
}

void KDR_AccR_Book::Save() {
  ApplyPage(GetCurrentPage());
  static const int kDeleteOrder[kKinds] = {kDesignate, kTasks, kScheduling, kViewing};
  try {
    // Removed people are no longer in the list, so the row loop below cannot reach their records;
    // only this pass deletes them.
    for (int k : kDeleteOrder) {
      for (const auto& e : m_toDelete[k]) {
        try {
          m_database->SecurityDeleteByKey(m_me, e.second.key.grantee, AccessType(k));
        } catch (int kind) {
          // Already gone on the server: that is what was wanted.
          if (!IsService(kind) || KDR_Except::s_code != kNoRecord) throw;
        }
      }
    }
    KDR_TListBox<VELAPI_xItemId>* list = GetPeopleList();
    const uint16_t rows = list->GetRowCount();
    for (uint16_t r = 0; r < rows; ++r) {
      VELAPI_xItemId id{0, 0};
      list->GetItem(r, id);
      for (int k = 0; k < kKinds; ++k) {
        auto it = m_current[k].find(Key(id));
        if (it != m_current[k].end()) {
          // Update is tried first, and create follows only when the record is missing. A create
          // that fails leaves this handler for the outer catch, which reports 50 and ends the row
          // loop.
          try {
            m_database->SecurityUpdate(it->second);
          } catch (int kind) {
            if (!IsService(kind)) throw;
            if (KDR_Except::s_code == kNoRecord)
              m_database->SecurityCreate(it->second);
            else if (KDR_Except::s_code != KDR_CODE_CANCELLED)
              ReportError(kModule, 52 + 2 * k, KDR_Except::s_code);
          }
        } else {
          // No own entry means the defaults apply, so a record on the server must go. Failure
          // locations here are 51, 53, 55 and 57 by kind; updates use 52, 54, 56 and 58.
          try {
            m_database->SecurityDeleteByKey(m_me, id, AccessType(k));
          } catch (int kind) {
            if (!IsService(kind)) throw;
            if (KDR_Except::s_code != kNoRecord && KDR_Except::s_code != KDR_CODE_CANCELLED)
              ReportError(kModule, 51 + 2 * k, KDR_Except::s_code);
          }
        }
      }
    }
  } catch (int) {
    Report(50);
  }
  GetPeopleList()->DeleteAll();
}

/*
 * Lists the resources that can be invited and have no blocking entry at the planned times, and
 * hands back the selected ones. Loading searches the server, enumerates the matches, and tests
 * each one first for permission and then against every planned time through IsBusy. The planned
 * instances must therefore be set before loading; without them no resource counts as busy. The
 * derived class supplies the list box, the notices and the permission test.
 */
#include "data/KDR_ErrorCodes.h"
#include "scheduling/core/KDR_AvailableRoomsDialog.h"

#include "data/KDR_AutoSet.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_lists.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "scheduling/core/KDR_ConflictEntries.h"

namespace {
const char kFile[] = "KDR_AvailableRoomsDialog";
constexpr uint32_t kRefusedName = 0x13671;
}  // namespace

KDR_AvailableRoomsDialog::KDR_AvailableRoomsDialog(KDR_Database* database)
    : m_database(database) {}

KDR_AvailableRoomsDialog::~KDR_AvailableRoomsDialog() {}

void KDR_AvailableRoomsDialog::SetPlannedInstances(BK_LIST instances) {
  // Only the handle is kept, so the caller's list must stay alive while loading uses it.
  m_planned = instances;
  UpdateControls();
}

void KDR_AvailableRoomsDialog::GetSelectedResources(BK_LIST* list) {
  uint32_t code = 0;
  // An existing list is reused and must hold keys of type VELAPI_xItemId; a new one is left to the
  // caller through the pointer.
  if (*list != nullptr) {
    code = BK_ListDeleteAll(*list);
    if (code != 0) KDR_Except::ServiceException(kFile, 1, code);
  } else {
    code = BK_ListCreate(list, sizeof(VELAPI_xItemId), 0, BK_LIST_PLAIN, nullptr, nullptr);
    if (code != 0) KDR_Except::ServiceException(kFile, 2, code);
  }
  KDR_TListBox<VELAPI_xItemId>& rows = GetResourceList();
  for (uint16_t row = 0; row < rows.GetRowCount(); ++row) {
    if (!rows.IsRowSelected(row)) continue;
    VELAPI_xItemId id{};
    rows.GetItem(row, id);
    code = BK_ListAddLast(*list, &id, nullptr);
    if (code != 0) KDR_Except::ServiceException(kFile, 2001, code);
  }
}

bool KDR_AvailableRoomsDialog::IsBusy(const VELAPI_xItemId& item) {
  // With no planned times there is nothing to clash with.
  if (m_planned == nullptr) return false;
  KDR_SharedData* cache = m_database->GetSharedData();
  // The conflict reader takes a list of items, so the single resource is wrapped in a list of one.
  BK_LIST one = nullptr;
  KDR_AutoList oneHolder(one);
  uint32_t code = ItemListCreate(&one);
  VELAPI_Item record{};
  record.ItemKey = item;
  if (code == 0) code = BK_ListAddLast(one, &item, &record);
  if (code != 0) KDR_Except::ServiceException(kFile, 300, code);
  VELAPI_xInstanceId id{};
  // Receives the two data words of each planned instance: span[0] is the start and span[1] the
  // duration.
  uint32_t span[2] = {0, 0};
  for (uint32_t c = BK_ListGetFirst(m_planned, &id, span); c == 0;
       c = BK_ListGetNext(m_planned, &id, span)) {
    BK_LIST entries = nullptr;
    KDR_AutoList entriesHolder(entries);
    code = kdr_conflicts::Read(cache, one, span[0], span[1], &entries);
    if (code != 0) KDR_Except::ServiceException(kFile, 310, code);
    // Filter answers how many blocking entries remain; one is enough, so the later times are not
    // read.
    if (kdr_conflicts::Filter(cache, entries, &id, kFile, 399) != 0) return true;
  }
  return false;
}

bool KDR_AvailableRoomsDialog::LoadAvailableResources() {
  KDR_TListBox<VELAPI_xItemId>& list = GetResourceList();
  uint32_t listed = 0;
  {
    KDR_BusyScope busy;
    try {
      KDR_AutoSet set(m_database);
      uint32_t count = 0;
      uint8_t more = 0;
      const uint32_t limit = m_database->GetMaxSearchResult();
      m_database->ResourceSelect(0, "*", "*", set, count, more, 0, limit);
      if (count == 0) {
        ShowNotice(0);
      } else {
        // Reaching the limit is only a notice: the matches that were returned are still checked
        // and listed.
        if (more != 0) ShowNotice(1);
        KDR_ItemMap resources;
        uint32_t end = 0;
        m_database->ItemEnum(set.Get(), true, resources, end, count);
        VELAPI_xItemId id{};
        VELAPI_Item record;
        for (bool next = resources.IterStart(id, record); next;
             next = resources.IterContinue(id, record)) {
          busy.Poll();
          // The permission test comes first and spares the agenda reads of IsBusy. Of three
          // resources, one not invitable and one busy, only the third is added and listed becomes
          // 1.
          if (CannotInvite(id) || IsBusy(id)) continue;
          KDR_String name;
          KDR_GenPrefsDlog::FormatItemDisplayName(record, m_database, name);
          list.AddItem(name, id);
          ++listed;
        }
        if (list.GetRowCount() != 0) list.SelectRow(0);
      }
    } catch (int kind) {
      // Only service failures are handled here. Cancelling is silent, and rows added before a
      // failure stay in the list and still count in the answer.
      if (kind != KDR_EXCEPT_SERVICE) throw;
      if (KDR_Except::s_code == kRefusedName)
        ShowNotice(2);
      else if (KDR_Except::s_code != KDR_CODE_CANCELLED)
        ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
    }
  }
  if (listed != 0) UpdateControls();
  return listed != 0;
}

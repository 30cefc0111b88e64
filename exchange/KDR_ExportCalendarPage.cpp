/*
 * Collects the people whose agendas an export covers. Typed names, search results and group
 * members all pass through AddParticipant, which keeps the visible rows and m_participants in
 * step. The settings point at that same set, so a reader of the settings sees the list as it
 * stands. Each public action that changes the list ends in UpdateBook or UpdateControls, which
 * lets the dialog test the page again.
 */
#include "data/KDR_ErrorCodes.h"
#include "exchange/KDR_ExportCalendarPage.h"

#include "data/KDR_AutoSet.h"
#include "exchange/KDR_TransferDialog.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {
const uint32_t kMemberBatch = 20;
}  // namespace

KDR_ExportCalendarPage::KDR_ExportCalendarPage(KDR_Database* database)
    : KDR_CalendarRangePage<KDR_EPageBase>(database, "EXPORTCALOPTIONS", "Export") {
  LoadOptions();
  // The settings borrow the member set, so later additions and deletions need no copying back.
  m_settings.agendas = &m_participants;
}

KDR_ExportCalendarPage::~KDR_ExportCalendarPage() = default;

void KDR_ExportCalendarPage::ApplyTransferType(const KDR_TransferType& type) {
  const bool text = type.kind == kKindCommaAgenda || type.kind == kKindTabAgenda ||
                    type.kind == kKindActivityByDate || type.kind == kKindActivityByPerson;
  if (text) {
    m_settings.events = 1;
    m_settings.tasks = 0;
    SetKindToggles(true, false, false);
  }
  WriteControls();
  AddTypedParticipant();
}

bool KDR_ExportCalendarPage::IsComplete() {
  return IsRangeComplete() && m_participants.GetSize() != 0;
}

void KDR_ExportCalendarPage::UpdateOwnControls() {
  EnableDelete(HasSelectedRows());
  EnableGroupAction(true);
  EnableSearchAction(true);
}

void KDR_ExportCalendarPage::AddParticipant(const VELAPI_xItemId& id) {
  // The rows decide what counts as a duplicate, so a group that overlaps the list adds only the
  // people not yet shown.
  if (HasParticipantRow(id)) return;
  KDR_String name;
  KDR_GenPrefsDlog::GetItemDisplayName(id, GetDatabase(), name);
  InsertParticipantRow(name, id);
  m_participants.Add(id);
}

void KDR_ExportCalendarPage::AddTypedParticipant() {
  VELAPI_xItemId item{};
  VELAPI_xGroupId group{};
  bool isGroup = false;
  // A name that does not resolve stays in the field, since ClearName runs only after a successful
  // resolve.
  if (ResolveName(item, group, isGroup)) {
    if (isGroup)
      AddMembers(group);
    else
      AddParticipant(item);
    ClearName();
  }
  UpdateBook();
}

// The group is read to its end before the first row is inserted, so an exception during the
// enumeration leaves the list as it was.
void KDR_ExportCalendarPage::AddMembers(const VELAPI_xGroupId& group) {
  KDR_BusyScope busy;
  KDR_Database* db = GetDatabase();
  KDR_AutoSet set(db);
  uint32_t count = 0;
  db->ItemSelectByGroupId(group, set, count);
  KDR_ItemMap members;
  uint32_t end = 0;
  for (bool first = true; end == 0; first = false) {
    KDR_ItemMap batch;
    db->ItemEnum(set.Get(), first, batch, end, kMemberBatch);
    VELAPI_xItemId id;
    VELAPI_Item record;
    uint32_t taken = 0;
    for (bool more = batch.IterStart(id, record); more; more = batch.IterContinue(id, record)) {
      members.Add(id, record);
      ++taken;
    }
    busy.Poll();
    // An empty batch ends the loop even while `end` is still 0; otherwise it could go round
    // without progress.
    if (taken == 0) break;
  }
  VELAPI_xItemId id;
  VELAPI_Item record;
  for (bool more = members.IterStart(id, record); more; more = members.IterContinue(id, record))
    AddParticipant(id);
}

void KDR_ExportCalendarPage::AddSearchedParticipants() {
  KDR_ItemMap chosen;
  if (RunSearchDialog(chosen)) {
    VELAPI_xItemId id;
    VELAPI_Item record;
    for (bool more = chosen.IterStart(id, record); more; more = chosen.IterContinue(id, record))
      AddParticipant(id);
  }
  UpdateControls();
}

void KDR_ExportCalendarPage::AddGroupMembers() {
  try {
    VELAPI_xGroupId group{};
    if (RunGroupDialog(group)) AddMembers(group);
  } catch (int kind) {
    if (kind != KDR_EXCEPT_SERVICE) throw;
    // A cancelled call needs no error box; exceptions of other kinds go on to the caller.
    if (KDR_Except::s_code != KDR_CODE_CANCELLED)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
  }
  UpdateControls();
}

void KDR_ExportCalendarPage::DeleteSelectedParticipants() {
  // RemoveSelectedRows answers the ids it removed, so the set loses the same entries as the list.
  for (const VELAPI_xItemId& id : RemoveSelectedRows()) m_participants.Delete(id);
  UpdateBook();
}

// vCalendar conversions of the data-access object: a task or one occurrence
// into a parse tree, and the entries of a parse tree into an agenda.
#include "data/KDR_Database.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_TimeZones.h"
#include "lib/vobject/vcal_export.h"
#include "lib/vobject/vcal_import.h"

namespace {
const char kFile[] = "KDR_Database";
void Raise(int location, uint32_t code) { KDR_Except::ServiceException(kFile, location, code); }

// The writer's item lookup reads through the agenda cache. A failure of that
// read must not unwind through the library (it would leak the records it
// holds): it is kept here, handed to the library as a code, and thrown again
// once the library has cleaned up.
struct ItemLookup {
  KDR_Database* database;
  int kind;  // 0 while nothing failed, else the thrown kind
  const char* file;
  int32_t line;
  uint32_t code;
};

uint32_t LookupItem(void* context, const VELAPI_xItemId* id, VELAPI_Item* item) {
  ItemLookup* lookup = static_cast<ItemLookup*>(context);
  try {
    lookup->database->ItemGetById(*id, *item);
    return 0;
  } catch (int kind) {
    lookup->kind = kind;
    lookup->file = KDR_Except::s_file;
    lookup->line = KDR_Except::s_line;
    lookup->code = KDR_Except::s_code;
    return kind == KDR_EXCEPT_SERVICE && lookup->code != 0 ? lookup->code
                                                           : static_cast<uint32_t>(kind);
  }
}
}  // namespace

void KDR_Database::TaskToParseTree(ParseTreeHandle** tree, uint32_t unused,
                                   const VELAPI_Task& task, const char* version) {
  (void)unused;
  uint32_t code = vCal_PutTaskIntoPTree(tree, m_session, 0, task, nullptr, 0, 0, version, 0);
  if (code != 0) Raise(809, code);
}

void KDR_Database::InstanceToParseTree(ParseTreeHandle** tree, uint32_t unused,
                                       const VELAPI_Event& event,
                                       const VELAPI_EventInstance& instance,
                                       const char* version) {
  (void)unused;
  ItemLookup lookup = {this, 0, nullptr, 0, 0};
  ItemGetByIdCallback callback = {&lookup, LookupItem};
  uint32_t code = vCal_PutInstanceIntoPtreeCB(tree, m_session, 0, &event, instance, nullptr,
                                              version, 0, &callback);
  if (lookup.kind == KDR_EXCEPT_SERVICE)
    KDR_Except::ServiceException(lookup.file, lookup.line, lookup.code);
  if (lookup.kind != 0) throw int(lookup.kind);
  if (code != 0) Raise(811, code);
}

void KDR_Database::ParseTreeToAgenda(ParseTreeHandle** tree, uint32_t unused,
                                     const VELAPI_xItemId& owner, int16_t offset,
                                     AgendaAddResult& result, const char* version) {
  (void)unused;
  uint32_t code = vCal_AgendaFromParseTreeForXItemIdAddExt(
      tree != nullptr ? *tree : nullptr, m_session, owner, 0, &offset, version, nullptr, 0,
      &result);
  if (code != 0) Raise(812, code);
}

namespace {
uint32_t OffsetOfDate(void* context, uint32_t localMinutes, int32_t* offset) {
  *offset = static_cast<KDR_Database*>(context)->GetLocalOffsetAt(localMinutes);
  return 0;
}
}  // namespace

int32_t KDR_Database::GetLocalOffsetAt(uint32_t localMinutes) {
  KDR_TimeZones* zones = GetTimeZones();
  if (zones == nullptr) return 0;
  int64_t diff = 0;
  try {
    uint32_t utc = zones->LocalToUtc(localMinutes, 0);
    diff = static_cast<int64_t>(localMinutes) - static_cast<int64_t>(utc);
  } catch (int) {
    // A date the zone table does not cover takes the offset of now.
    uint32_t now = GetServerTimeDiv60();
    try {
      diff = static_cast<int64_t>(zones->UtcToLocal(now, nullptr)) - static_cast<int64_t>(now);
    } catch (int) {
      diff = 0;
    }
  }
  return diff < -1440 || diff > 1440 ? 0 : static_cast<int32_t>(diff);
}

void KDR_Database::ParseTreeToAgenda(ParseTreeHandle** tree, const VELAPI_xItemId& owner,
                                     AgendaAddResult& result, const char* version) {
  uint32_t code = vCal_AgendaFromParseTreeForXItemIdAddZone(
      tree != nullptr ? *tree : nullptr, m_session, owner, OffsetOfDate, this, version, nullptr,
      &result);
  if (code != 0) Raise(813, code);
}

/*
 * Gathers what the tip of an entry shows: its comment, cut to a limit, and its attendees with
 * their reply icons. Load reads both from the database into the members, and the row functions
 * then work on that stored attendance list without reading it again. The list widget comes from
 * GetAttendeeList, and FillAttendees does nothing while it or the attendance list is null.
 */
#include "editors/core/KDR_EventWindowPopUp.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "editors/core/KDR_Event_Window.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {
constexpr uint16_t kMoreMessage = 22493;  // "%1!d! more..."
}

// The database and event are only borrowed: the destructor frees just the comment and the list.
// The comment object must exist before Load, which writes through it.
KDR_EventWindowPopUp::KDR_EventWindowPopUp(KDR_Database* database, KDR_Event* event)
    : m_database(database), m_comment(new KDR_String()), m_event(event) {
  Load();
}

KDR_EventWindowPopUp::~KDR_EventWindowPopUp() {
  delete m_comment;
  if (m_attendances != nullptr) BK_ListDestroy(&m_attendances);
}

void KDR_EventWindowPopUp::Load() {
  *m_comment = KDR_String();
  // Earlier results are dropped first, so Load can run again and a null event leaves an empty tip.
  if (m_attendances != nullptr) BK_ListDestroy(&m_attendances);
  m_count = 0;
  if (m_event == nullptr || m_database == nullptr) return;
  KDR_SharedData* cache = m_database->GetSharedData();
  // A comment that cannot be read shows as none.
  try {
    uint32_t size = 0;
    std::unique_ptr<char[]> text(m_event->GetComment(cache, UINT32_MAX - 1, size));
    if (text) *m_comment = text.get();
  } catch (int) {
    *m_comment = KDR_String();
  }
  if (m_comment->GetLength() > KDR_TIP_COMMENT_LIMIT)
    m_comment->TruncateToSize(KDR_TIP_COMMENT_LIMIT);
  // A separate try block, so that a failed comment does not cost the attendees.
  try {
    m_attendances = m_event->ReadAttendances(cache);
  } catch (int) {
    m_attendances = nullptr;
  }
  if (m_attendances != nullptr) BK_ListGetElemNum(m_attendances, &m_count);
}

void KDR_EventWindowPopUp::IconsFor(const VELAPI_EventAttendance& a, uint16_t& reply,
                                    uint16_t& time) {
  time = KDR_ICON_NONE;
  // An unconfirmed reply returns before the other reply fields are looked at, so it never gets a
  // time icon.
  if (a.reply[EVATT_REPLY_CONFIRMED] == 0) {
    reply = KDR_ICON_NO_ANSWER;
    return;
  }
  reply = a.reply[EVATT_REPLY_ATTENDING] == 1 ? KDR_ICON_ATTENDING : KDR_ICON_DECLINED;
  if (a.reply[EVATT_REPLY_TIME_ACCEPTED] != 1) time = KDR_ICON_OTHER_TIME;
}

void KDR_EventWindowPopUp::SetStatusIcons(KDR_TipAttendeeList* list, uint16_t row,
                                          const VELAPI_EventAttendance& attendance) {
  uint16_t reply = 0, time = 0;
  IconsFor(attendance, reply, time);
  list->SetCellIcon(row, 0, reply);
  list->SetCellIcon(row, 1, time);
}

// Counts distinct items, where m_count counts attendance records.
uint32_t KDR_EventWindowPopUp::CountRows() const {
  if (m_attendances == nullptr) return 0;
  std::vector<VELAPI_xItemId> seen;
  VELAPI_EventAttendance record;
  for (uint32_t rc = BK_ListGetFirst(m_attendances, nullptr, &record); rc == 0;
       rc = BK_ListGetNext(m_attendances, nullptr, &record)) {
    const VELAPI_xItemId& item = record.xEvInstAttId.xItemId;
    if (std::none_of(seen.begin(), seen.end(),
                     [&](const VELAPI_xItemId& s) { return xItemIdIsEqual(&s, &item); }))
      seen.push_back(item);
  }
  return static_cast<uint32_t>(seen.size());
}

void KDR_EventWindowPopUp::FillAttendees(uint16_t maximum) {
  KDR_TipAttendeeList* list = GetAttendeeList();
  if (list == nullptr || m_attendances == nullptr) return;
  const bool cut = maximum != 0 && maximum < m_count;
  // One row is set aside for the "more" line. A maximum of 0 means no limit: 0 minus 1 wraps to
  // 65535 in 16 bits.
  if (maximum < m_count) maximum = static_cast<uint16_t>(maximum - 1);
  uint32_t rows = 0;
  uint16_t last = 0;
  VELAPI_xEvInstAttId key{};
  VELAPI_EventAttendance record;
  for (uint32_t rc = BK_ListGetFirst(m_attendances, &key, &record); rc == 0 && rows <= maximum;
       rc = BK_ListGetNext(m_attendances, &key, &record)) {
    VELAPI_xEvInstAttId row = record.xEvInstAttId;
    // With the instance part nulled, attendances of one item in several instances share a key. The
    // first one makes the row and sets its icons; later ones are skipped.
    xInstanceIdSetNull(&row.xInstanceId);
    uint16_t found = 0;
    if (list->FindItem(row, found)) continue;
    KDR_String name;
    KDR_GenPrefsDlog::GetItemDisplayName(record.xEvInstAttId.xItemId, m_database, name);
    last = list->AddItem(name, row);
    ++rows;
    SetStatusIcons(list, last, record);
  }
  if (cut && rows > 0) {
    KDR_String more;
    // For 10 different attendees and a maximum of 5, maximum is now 4 and the loop has added 5
    // rows. The fifth is overwritten with a count of 6, which with the 4 names makes 10.
    more.FormatMessage(kMoreMessage, static_cast<int>(m_count - maximum));
    list->SetRowString(last, more);
    list->SetCellIcon(last, 0, KDR_ICON_NONE);
  }
}

/*
 * Takes the day chosen in the date control and writes it either as a move of the instance or as a
 * new copy. Init has to run first: it fills three copies of the instance, of which m_unchanged
 * stays as read while Apply changes m_instance in one mode and m_copy in the other. Apply reads
 * the control again, writes through the database, decides about mail and ends with the cache, so a
 * service exception on the way skips the refresh and the notification.
 */
#include "entries/core/KDR_OperateOnNoteDialog.h"

#include <cstring>

#include "controls/core/KDR_DateControl.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_lists.h"
#include "people/KDR_UnableToInviteDialog.h"

KDR_OperateOnNoteDialog::KDR_OperateOnNoteDialog(KDR_Database* database)
    : m_database(database) {}

KDR_OperateOnNoteDialog::~KDR_OperateOnNoteDialog() {
  if (m_attendances != nullptr) BK_ListDestroy(&m_attendances);
}

void KDR_OperateOnNoteDialog::Init(const VELAPI_xInstanceId& instance, uint32_t mode) {
  m_mode = mode;
  kdr_operate::ReadInstance(m_database, instance, m_event, m_instance, &m_attendances,
                            "KDR_OperateOnNoteDialog");
  m_unchanged = m_instance;
  m_copy = m_instance;
  // Local minutes while FillFields runs; ReadDate later replaces them with UTC, the form Apply
  // compares with m_unchanged.start.
  m_start = KDR_DateAndTime::UtcToLocal(m_instance.start);
  FillFields();
  kdr_operate::MakeTitle(mode, m_event.event_class, m_title);
}

void KDR_OperateOnNoteDialog::GetEntryTitle(KDR_String& out) const {
  kdr_operate::EntryTitle(m_event, m_instance, out);
}

void KDR_OperateOnNoteDialog::ReadDate() {
  m_start = KDR_DateAndTime::LocalToUtc(GetDateControl().GetMinutes());
}

uint32_t KDR_OperateOnNoteDialog::Apply() {
  ReadDate();
  KDR_SharedData* cache = m_database->GetSharedData();
  const bool holiday = m_event.event_class == 1 || m_event.event_class == 2;
  bool moved = false;
  uint32_t removed = 0;
  if (m_mode == kOperateMove) {
    m_instance.start = m_start;
    if (m_start != m_unchanged.start) {
      PrefaceMove();
      m_database->EvInstSimpleTimeChg(m_instance.xInstanceId, m_start, m_instance.duration);
      moved = true;
    }
  } else {
    m_copy.start = m_start;
    const VELAPI_xInstanceId copy =
        m_database->EvInstCreateCopy(m_instance.xInstanceId, m_start, 0x80000000u);
    m_copy.xInstanceId = copy;
    VELAPI_Event event;
    KDR_AttendanceMap attendances;
    // m_copy is passed in to be filled again, so the time change further down works with the copy
    // as it was read back.
    m_database->EvInstGetByIdAnyNode(copy, event, m_copy, attendances);
    KDR_ItemMap people;
    VELAPI_xEvInstAttId key;
    VELAPI_EventAttendance attendance;
    for (bool more = attendances.IterStart(key, attendance); more;
         more = attendances.IterContinue(key, attendance)) {
      VELAPI_Item record{};
      m_database->ItemGetById(key.xItemId, record);
      people.Add(key.xItemId, record);
    }
    KDR_ItemMap refused;
    KDR_UnableToInviteDialog::SplitMap(m_database, people, refused);
    if (refused.GetSize() != 0) ShowUninvitable(refused);
    VELAPI_xItemId id;
    VELAPI_Item record;
    for (bool more = refused.IterStart(id, record); more; more = refused.IterContinue(id, record)) {
      m_database->EventDeleteAttendance(copy.xEventId, copy.instance, id);
      // Counted for the mail question: with three attendances read at open and two removed here,
      // one is left, and whose it is decides.
      ++removed;
    }
    m_database->EvInstSimpleTimeChg(copy, m_copy.start, m_copy.duration);
    moved = true;
  }
  if (moved && !holiday && kdr_operate::MayOfferMail(m_database) &&
      kdr_operate::InvolvesOthers(m_database, m_attendances, removed))
    OfferMail(m_event.event_class);
  if (cache != nullptr) {
    if (m_mode == kOperateMove)
      cache->RefreshInstance(m_instance.xInstanceId, 1);
    else
      cache->RefreshInstance(m_copy.xInstanceId, 0);
    cache->NotifyChanges(nullptr, true);
  }
  return 1;
}

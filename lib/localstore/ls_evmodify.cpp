// Changes to existing events, instances and attendances, comments, and the
// modify-right checks and record checks they share with creation and
// copies.
#include <cstdlib>
#include <cstring>

#include "lib/api/api_item_read.h"
#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_oputil.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_records.h"

namespace {

// Covers both holiday classes. LST_CanModifyEvent uses it to refuse changes, EventRecFixedSame to
// keep a holiday's class fixed.
bool IsHoliday(uint16_t event_class) {
  return event_class == EVENT_CLASS_HOLIDAY || event_class == EVENT_CLASS_HOLIDAY_ALL;
}

// Compares against the room left above a, so the test itself cannot wrap. With a at 0xFFFFFFF0, a
// b of 15 fits and 16 does not.
bool NoSumOverflow(uint32_t a, uint32_t b) { return b <= 0xFFFFFFFFu - a; }

}  // namespace

// A fixed-size field is good only if a zero byte lies within its size, so text that fills the
// field completely is rejected, as is a null pointer.
int StrFieldTerminated(const char* field, uint32_t size) {
  return field != nullptr && memchr(field, 0, size) != nullptr ? 1 : 0;
}

// Modes 2 and 5 both drop the attachment, and mode 2 also tidies the title. Other modes leave the
// record alone. Copies use mode 5.
void EventRecPrepare(VELAPI_Event* event, uint32_t mode) {
  if (mode != 2 && mode != 5) return;
  memset(&event->attachment, 0, sizeof event->attachment);
  if (mode == 2) {
    size_t n = strnlen(event->title, sizeof event->title);
    // Bytes behind the terminator are zeroed so that leftovers do not end up in the record. A
    // title without a terminator is left as it is, and EventRecIsValid then refuses it.
    if (n < sizeof event->title) memset(event->title + n, 0, sizeof event->title - n);
  }
}

void InstanceRecPrepare(VELAPI_EventInstance* instance, uint32_t mode) {
  if (mode == 2 || mode == 5) instance->word6_4 = 0;
}

// Puts a record into the state of a fresh attendance, in mode 2 only. The id, times and reminder
// are not touched, so the caller must set them, as LST_EvInstAttAdd does.
void AttendRecPrepare(VELAPI_EventAttendance* a, uint32_t mode) {
  if (mode != 2) return;
  a->word2 = 0;
  a->word3 = 0;
  a->word8 = 0;
  xItemIdSetNull(&a->items4[0]);
  xItemIdSetNull(&a->items4[1]);
  a->flags9 = EVATT_FLAG_NEW;
  // The replies are wiped first, because the one set next must be the only one left standing.
  memset(a->reply, 0, sizeof a->reply);
  a->reply[EVATT_REPLY_TIME_ACCEPTED] = 1;
}

// Both modes check the ranges and the title; mode 1 adds stricter demands on further fields. An
// unknown mode makes the record invalid instead of skipping the checks.
int EventRecIsValid(const VELAPI_Event* e, uint32_t mode) {
  if (mode != 1 && mode != 2) return 0;
  if (e->security_level > 4 || e->event_class > 4 || e->priority > 4) return 0;
  if (!StrFieldTerminated(e->title, sizeof e->title)) return 0;
  if (mode == 1) {
    // Mode 2 does not look at these fields. On a change, EventRecFixedSame instead holds offset 40
    // to its stored value.
    if (LsAt<uint32_t>(e, 40) != 0 || e->word12 != 0) return 0;
    if (e->byte14 != 1 && e->byte14 != 2) return 0;
    if (e->byte15 > 24) return 0;
  }
  return 1;
}

// The three accepted modes run the same checks. Start and duration must be nonzero and their sum
// must fit in 32 bits, so a duration of 0 is invalid even for a day event.
int InstanceRecIsValid(const VELAPI_EventInstance* i, uint32_t mode) {
  if (mode != 1 && mode != 2 && mode != 6) return 0;
  if (i->start == 0 || i->duration == 0 || !NoSumOverflow(i->start, i->duration)) return 0;
  return StrFieldTerminated(i->location, sizeof i->location) &&
         StrFieldTerminated(i->title, sizeof i->title);
}

int AttendRecIsValid(const VELAPI_EventAttendance* a, uint32_t mode) {
  if (mode != 3 && mode != 4) return 0;
  if (a->start == 0 || a->duration == 0 || !NoSumOverflow(a->start, a->duration)) return 0;
  // The flags must stay below bit 14: 16383 passes and 16384 does not.
  if (a->word3 > 2 || a->flags9 >= 16384) return 0;
  // Replies are stored one per byte as 0 or 1, and any other value spoils the record.
  for (uint8_t b : a->reply)
    if (b > 1) return 0;
  return 1;
}

// Compares the caller's record with the stored one at the places a write may not change. The
// fields are reached by byte offset, so a change to the record layout must be carried over here.
int EventRecFixedSame(const VELAPI_Event* a, const VELAPI_Event* s, uint32_t mode) {
  if (mode != 2) return 0;
  for (uint32_t off : {8u, 12u, 28u, 40u, 48u})
    if (LsAt<uint32_t>(a, off) != LsAt<uint32_t>(s, off)) return 0;
  if (LsAt<uint16_t>(a, 54) != LsAt<uint16_t>(s, 54)) return 0;
  // The class is frozen only when the stored event is a holiday; the class of other events may
  // change.
  if (IsHoliday(s->event_class) && a->event_class != s->event_class) return 0;
  return 1;
}

// The attendee count cannot be changed by a write. It follows the adding and deleting of
// attendances, and a caller's own figure would break the count-down in LST_AnInstAnAtndDel.
int InstanceRecFixedSame(const VELAPI_EventInstance* a, const VELAPI_EventInstance* s,
                         uint32_t mode) {
  return mode == 2 && a->attendees == s->attendees ? 1 : 0;
}

// Mode 4 is for an attendee who does not own the event. The offsets again depend on the record
// layout, first as 32-bit words and then as single bytes.
int AttendRecFixedSame(const VELAPI_EventAttendance* a, const VELAPI_EventAttendance* s,
                       uint32_t mode) {
  if (mode != 4) return 0;
  for (uint32_t off : {16u, 20u, 24u, 28u, 48u})
    if (LsAt<uint32_t>(a, off) != LsAt<uint32_t>(s, off)) return 0;
  for (uint32_t off : {56u, 57u, 60u, 62u})
    if (LsAt<uint8_t>(a, off) != LsAt<uint8_t>(s, off)) return 0;
  return 1;
}

// Reads the event and refuses holidays. *out is written only on success, and null is accepted when
// the caller needs just the verdict.
uint32_t LST_CanModifyEvent(BA_PTR session, VELAPI_xEvendId id, VELAPI_Event* out) {
  VELAPI_Event event;
  uint32_t rc = LST_EventRecGetById(session, &id, &event);
  if (rc != 0) {
    static const uint32_t quiet[] = {LS_NO_EVENT, LS_NOT_ALLOWED, 0};
    return LsFail(rc, quiet, "LST_CanModifyEvent", "EventRecGetById");
  }
  if (IsHoliday(event.event_class)) return LS_NOT_ALLOWED;
  if (out != nullptr) *out = event;
  return 0;
}

// An item may change its own attendance without a look at the event, so this works for a holiday
// too. For someone else's attendance the event must pass LST_CanModifyEvent.
uint32_t LST_CanModifyAttendee(BA_PTR session, VELAPI_xEvInstAttId id,
                               VELAPI_EventAttendance* out) {
  static const uint32_t quiet[] = {LS_NO_ATTEND, LS_NOT_ALLOWED, 0};
  const char* op = "LST_CanModifyAttendee";
  VELAPI_EventAttendance att;
  uint32_t rc = LST_EvInstAttGetById(session, &id, nullptr, nullptr, &att);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_EvInstAttGetById");
  VELAPI_xItemId me = LsMe(session);
  if (!xItemIdIsEqual(&att.xEvInstAttId.xItemId, &me)) {
    rc = LST_CanModifyEvent(session, att.xEvInstAttId.xInstanceId.xEventId, nullptr);
    if (rc != 0) return LsFail(rc, quiet, op, "LST_CanModifyEvent");
  }
  if (out != nullptr) *out = att;
  return 0;
}

// Replaces an event record after comparing it with the stored one. Steps up to the write only
// read, so a refusal leaves the store as it was.
uint32_t LST_EventWrite(BA_PTR session, uint32_t mode, VELAPI_Event* event) {
  static const uint32_t quiet[] = {LS_NOT_OPEN,  LS_BAD_EVENT, LS_NO_EVENT, LS_NOT_ALLOWED,
                                   LS_NO_STREAM, 0x13227,      0x13264,     LS_BAD_MODE, 0};
  const char* op = "LST_EventWrite";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  uint32_t checksum = 0;
  // Taken before the write, so the queued change carries the checksum of the state being replaced.
  rc = LST_QAPI_EventCheckSumGet(session, 0, &event->xEventId, &checksum);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_QAPI_EventCheckSumGet");
  VELAPI_Event stored;
  rc = LST_CanModifyEvent(session, event->xEventId, &stored);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_CanModifyEvent");
  if (!EventRecFixedSame(event, &stored, 2) || !EventRecIsValid(event, 2)) return LS_BAD_EVENT;
  // Neither the comment stream number nor this attachment word can be changed here. Comments go
  // through LST_EvInstCommentReplace and LST_EvInstCommentRemove, which keep the stream and the
  // event in step.
  if (event->comment_size != stored.comment_size ||
      event->attachment.words[2] != stored.attachment.words[2])
    return LS_UNSUPPORTED;
  // Mode 1 updates an existing record; adding a new one takes mode 2, as in LST_EvInstAttAdd.
  rc = LST_EventAddOrUpdate(session, 1, event);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_EventAddOrUpdate");
  LS_QEVENT q{event->xEventId, 4, checksum};
  rc = LST_QAPI_EventModified(session, 0, &q);
  return LsFail(rc, quiet, op, "LST_QAPI_EventModified");
}

// Writes the instance record and no attendance. To move an instance together with the times of its
// attendees, LST_EvInstSimpleTimeChg is the way. The caller's record may come back with its
// duration changed.
uint32_t LST_EvInstWrite(BA_PTR session, uint32_t mode, VELAPI_EventInstance* instance) {
  static const uint32_t quiet[] = {LS_NOT_OPEN, LS_NOT_ALLOWED, LS_NO_INSTANCE, LS_INST_REFUSED,
                                   0x13264,     LS_BAD_MODE,    0};
  const char* op = "LST_EvInstWrite";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  uint32_t checksum = 0;
  rc = LST_QAPI_EvInstCheckSumGet(session, 0, &instance->xInstanceId, &checksum);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_QAPI_EvInstCheckSumGet");
  VELAPI_EventInstance stored;
  rc = LST_EventInstanceRecGetById(session, &instance->xInstanceId, &stored);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_EventInstanceRecGetById");
  VELAPI_Event event;
  // The event is needed for its class, which decides whether the duration may be chosen freely.
  rc = LST_EventRecGetById(session, &instance->xInstanceId.xEventId, &event);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_EventRecGetById");
  // Holidays, notes and day events stay one minute long.
  if (event.event_class != EVENT_CLASS_NORMAL) instance->duration = 1;
  // The check follows the duration rule, so a day event sent with duration 0 has already become 1
  // and passes, while a normal event with 0 is refused.
  if (!InstanceRecFixedSame(instance, &stored, 2) || !InstanceRecIsValid(instance, 2))
    return LS_INST_REFUSED;
  rc = LST_InstanceAddOrUpdate(session, 1, instance);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_EventInstanceAddOrUpdate");
  LS_QEVINST q{instance->xInstanceId, 256, checksum};
  rc = LST_QAPI_EvInstModified(session, 0, &q);
  return LsFail(rc, quiet, op, "LST_QAPI_EvInstModified");
}

// Changes one attendance. How much may change depends on whether the writer attends, owns the
// event, or both, so the stored attendance and the event are read before the record is judged.
uint32_t LST_EvInstAttWrite(BA_PTR session, uint32_t mode, VELAPI_EventAttendance* att) {
  static const uint32_t quiet[] = {LS_NOT_OPEN, LS_NOT_ALLOWED, LS_NO_ATTEND, LS_ATT_REFUSED,
                                   0x13252,     0x13264,        LS_BAD_MODE,  0};
  const char* op = "LST_EvInstAttWrite";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  uint32_t checksum = 0;
  rc = LST_QAPI_EvInstAttCheckSumGet(session, 0, &att->xEvInstAttId, &checksum);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_QAPI_EvInstAttCheckSumGet");
  VELAPI_EventAttendance stored;
  rc = LST_CanModifyAttendee(session, att->xEvInstAttId, &stored);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_CanModifyAttendee");
  VELAPI_Event event;
  rc = LST_EventRecGetById(session, &stored.xEvInstAttId.xInstanceId.xEventId, &event);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_EventRecGetById");
  // The same one-minute rule as in LST_EvInstWrite, applied before the validity check so that a
  // zero duration on such an event does not fail it.
  if (event.event_class != EVENT_CLASS_NORMAL) att->duration = 1;
  VELAPI_xItemId me = LsMe(session);
  bool writer_is_owner = xItemIdIsEqual(&event.owner, &me);
  bool own = xItemIdIsEqual(&att->xEvInstAttId.xItemId, &me);
  if (own) {
    // The event's owner needs only a valid record for the own attendance. Another attendee must
    // also leave the fields compared by AttendRecFixedSame as stored.
    bool ok = writer_is_owner
                  ? AttendRecIsValid(att, 3) != 0
                  : AttendRecFixedSame(att, &stored, 4) != 0 && AttendRecIsValid(att, 4) != 0;
    if (!ok) return LS_ATT_REFUSED;
  }
  rc = LST_AttendAddOrUpdate(session, 1, att);
  if (rc != 0) return LsFail(rc, quiet, op, "");
  LS_QEVINSTATT q{att->xEvInstAttId, 8192, checksum};
  rc = LST_QAPI_EvInstAttModified(session, 0, &q);
  return LsFail(rc, quiet, op, "LST_QAPI_EvInstAttModified");
}

// Adds an attendee to an existing instance. The rights and duplicate checks come before the first
// write, then the raised count is stored, then the attendance itself.
uint32_t LST_EvInstAttAdd(BA_PTR session, int32_t mode, const VELAPI_xInstanceId* instance_id,
                          const VELAPI_xItemId* attendee) {
  static const uint32_t quiet[] = {LS_NOT_OPEN, LS_NOT_ALLOWED, LS_NO_INSTANCE, LS_NO_ITEM,
                                   0x1325C,     LS_ATTENDING,   LS_IS_RESOURCE, 0x13252,
                                   0x13264,     LS_BAD_MODE,    0};
  const char* op = "LST_EvInstAttAdd";
  // The top bit of mode is dropped, so 0x80000000 is accepted as 0.
  uint32_t m = static_cast<uint32_t>(mode) & 0x7FFFFFFFu;
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (m != 0) return LS_BAD_MODE;
  VELAPI_xItemId me = LsMe(session);
  VELAPI_Item item;
  // This is the session's own item, which must not be a resource. The attendee is looked up
  // separately below and has no such test.
  rc = LST_ItemGetById(session, &me, &item);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_ItemGetById(1)");
  if (item.item_class == ITEM_CLASS_RESOURCE) return LS_IS_RESOURCE;
  VELAPI_EventInstance instance;
  rc = LST_EventInstanceRecGetById(session, instance_id, &instance);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_EvInstRecGetById");
  VELAPI_Item who;
  rc = ItemGetById(session, attendee, &who);
  if (rc != 0) return LsFail(rc, quiet, op, "ItemGetById(2)");
  rc = LST_CanModifyEvent(session, instance_id->xEventId, nullptr);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_CanModifyEvent");
  VELAPI_EventAttendance att;
  memset(&att, 0, sizeof att);
  // The preparation must come before the fields below are filled, and the zeroing before it covers
  // what it does not set, such as the reminder.
  AttendRecPrepare(&att, 2);
  att.xEvInstAttId.xInstanceId = *instance_id;
  att.xEvInstAttId.xItemId = *attendee;
  rc = LST_EvInstAttGetById(session, &att.xEvInstAttId, nullptr, nullptr, nullptr);
  // The lookup is meant to fail: success means the item already attends, and LS_NO_ATTEND is the
  // signal to go on. It has to come before the count is raised, or a repeated call would count the
  // same item twice.
  if (rc == 0) return LS_ATTENDING;
  if (rc != LS_NO_ATTEND) return LsFail(rc, quiet, op, "EvInstAttGetById");
  instance.attendees++;
  rc = LST_InstanceAddOrUpdate(session, 1, &instance);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_InstanceAddOrUpdate");
  // The reminder is the attendee's own first default, not that of the item doing the adding.
  att.reminder.flags = who.reminders[0].flags;
  att.reminder.value = who.reminders[0].lead_minutes;
  // The attendance keeps its own copy of the times, which is why LST_EvInstSimpleTimeChg has to
  // rewrite each attendance later.
  att.start = instance.start;
  att.duration = instance.duration;
  rc = LST_AttendAddOrUpdate(session, 2, &att);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_AttendAddOrUpdate");
  // There was no earlier record, so the checksum is 0.
  LS_QEVINSTATT q{att.xEvInstAttId, 16384, 0};
  rc = LST_QAPI_EvInstAttModified(session, 0, &q);
  return LsFail(rc, quiet, op, "LST_QAPI_EvInstAttModified");
}

// Moves an instance and gives its attendances the same start and duration, as each record stores
// the times itself. A single instance entry is queued for the whole move.
uint32_t LST_EvInstSimpleTimeChg(BA_PTR session, uint32_t mode,
                                 const VELAPI_xInstanceId* instance_id, uint32_t start,
                                 uint32_t duration) {
  static const uint32_t quiet[] = {LS_NOT_OPEN, LS_NOT_ALLOWED, LS_NO_INSTANCE, 0x1323B,
                                   0x13264,     LS_BAD_MODE,    0};
  const char* op = "LST_EvInstSimpleTimeChg";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  uint32_t checksum = 0;
  rc = LST_QAPI_EvInstCheckSumGet(session, 0, instance_id, &checksum);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_QAPI_EvInstCheckSumGet");
  VELAPI_EventInstance instance;
  BK_LIST atts = nullptr;
  // Fetches the record and its attendance list together. From here on the list belongs to this
  // method and must be destroyed on each way out, the failures included.
  rc = LST_EvInstGetById(session, instance_id, nullptr, &instance, &atts);
  if (rc != 0) {
    BK_ListDestroy(&atts);
    return LsFail(rc, quiet, op, "LST_EvInstGetById");
  }
  VELAPI_Event event;
  // The event is kept after the check because its owner is needed in the loop below.
  rc = LST_CanModifyEvent(session, instance_id->xEventId, &event);
  if (rc != 0) {
    BK_ListDestroy(&atts);
    return LsFail(rc, quiet, op, "LST_CanModifyEvent");
  }
  instance.start = start;
  instance.duration = duration;
  rc = LST_InstanceAddOrUpdate(session, 1, &instance);
  if (rc != 0) {
    BK_ListDestroy(&atts);
    return LsFail(rc, quiet, op, "LST_EventInstanceAddOrUpdate");
  }
  VELAPI_xEvInstAttId id;
  VELAPI_EventAttendance att;
  for (uint32_t r = BK_ListGetFirst(atts, &id, &att); r == 0;
       r = BK_ListGetNext(atts, &id, &att)) {
    // The owner's own attendance is marked confirmed and attending, and bit 0 of its flags is
    // cleared. The other attendees keep their replies and flags and get only the new times.
    if (xItemIdIsEqual(&att.xEvInstAttId.xItemId, &event.owner)) {
      att.reply[EVATT_REPLY_CONFIRMED] = 1;
      att.reply[EVATT_REPLY_ATTENDING] = 1;
      att.flags9 &= ~1u;
    }
    att.start = start;
    att.duration = duration;
    rc = LST_AttendAddOrUpdate(session, 1, &att);
    if (rc != 0) {
      BK_ListDestroy(&atts);
      return LsFail(rc, quiet, op, "");
    }
  }
  BK_ListDestroy(&atts);
  LS_QEVINST q{*instance_id, 512, checksum};
  rc = LST_QAPI_EvInstModified(session, 0, &q);
  return LsFail(rc, quiet, op, "LST_QAPI_EvInstModified");
}

namespace {

// The event whose comment an instance shows; with `checksum`, also the
// event's checksum as it stands before a change, for the change queue.
uint32_t CommentEvent(BA_PTR session, uint32_t mode, const VELAPI_xInstanceId* id,
                      VELAPI_Event* event, uint32_t* checksum) {
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  rc = LST_EvInstGetById(session, id, event, nullptr, nullptr);
  // A null checksum means the caller only reads, so the extra lookup is skipped.
  if (rc != 0 || checksum == nullptr) return rc;
  return LST_QAPI_EventCheckSumGet(session, 0, &event->xEventId, checksum);
}

// Finds the header of the cell that holds the comment, which gives its length without reading the
// text. The stream number sits in comment_size, and 0 there is reported as LS_NO_COMMENT.
uint32_t CommentCell(BA_PTR session, uint32_t mode, const VELAPI_xInstanceId* id,
                     const char* op, bool check_id, LS_CELLHDR* cell) {
  VELAPI_Event event;
  uint32_t rc = CommentEvent(session, mode, id, &event, nullptr);
  if (rc != 0) return rc;
  if (event.comment_size == 0) return LS_NO_COMMENT;
  return LsStreamCell(session, event.comment_size, cell, op, check_id);
}

// Queues the comment change of the event.
uint32_t CommentQueued(BA_PTR session, const char* op, const VELAPI_Event& event,
                       uint32_t checksum) {
  // The entry names the event although callers pass an instance, because the comment is stored
  // once for the event and shared by its instances.
  LS_QEVENT q{event.xEventId, 8, checksum};
  uint32_t rc = LST_QAPI_EventModified(session, 0, &q);
  if (rc != 0) LsLog(2, rc, op, "LST_QAPI_EventModified");
  return rc;
}

}  // namespace

uint32_t LST_EvInstCommentSizeGet(BA_PTR session, uint32_t mode, const VELAPI_xInstanceId* id,
                                  uint32_t* size) {
  // A null session passes this test and is left to LsOpCheck further down.
  if (session != nullptr && !session->local) {
    WriteErrLog(2, LS_NOT_LOCAL, "LST_EvInstCommentSizeGet");
    return LS_NOT_LOCAL;
  }
  LS_CELLHDR cell;
  uint32_t rc = CommentCell(session, mode, id, "LST_EvInstCommentSizeGet", false, &cell);
  if (rc != 0) return rc;
  if (size != nullptr) *size = cell.length;
  return 0;
}

// Copies exactly the stored length and adds no terminator itself, so callers should go by *length.
uint32_t LST_EvInstCommentGet(BA_PTR session, uint32_t mode, const VELAPI_xInstanceId* id,
                              char* buffer, uint32_t size, uint32_t* length) {
  const char* op = "LST_EvInstCommentGet";
  LS_CELLHDR cell;
  uint32_t rc = CommentCell(session, mode, id, op, true, &cell);
  if (rc != 0) return rc;
  // A comment of 40 bytes fits a size of 40, while 39 gives LS_SMALL_BUFFER. *length is not set in
  // that case; LST_EvInstCommentSizeGet tells the size needed.
  if (cell.length > size || buffer == nullptr) return LS_SMALL_BUFFER;
  rc = LsEleReadByAddr(static_cast<LS_FILE*>(session->lst_data), &cell, 0, cell.length, buffer);
  if (rc != 0) {
    LsLog(2, rc, op, "LsEleReadByAddr");
    return rc;
  }
  if (length != nullptr) *length = cell.length;
  return 0;
}

// Deletes the stream and then clears its number in the event, which affects every instance of that
// event. Without a comment nothing is deleted, yet the change is still queued and the call
// succeeds.
uint32_t LST_EvInstCommentRemove(BA_PTR session, uint32_t mode, const VELAPI_xInstanceId* id) {
  const char* op = "LST_EvInstCommentRemove";
  VELAPI_Event event;
  uint32_t checksum = 0;
  uint32_t rc = CommentEvent(session, mode, id, &event, &checksum);
  if (rc != 0) return rc;
  if (event.comment_size != 0) {
    rc = LST_StreamDel(session, 0, event.comment_size);
    if (rc != 0) {
      LsLog(2, rc, op, "LST_StreamDel");
      return rc;
    }
    // The number must be cleared once the stream is gone, or later reads and the event's deletion
    // would go after a stream that no longer exists.
    event.comment_size = 0;
    rc = LST_EventAddOrUpdate(session, 1, &event);
    if (rc != 0) return rc;
  }
  return CommentQueued(session, op, event, checksum);
}

// An existing comment is overwritten under its old stream number, so the event record needs no
// change. A first comment needs a free number, a new stream and an update of the event.
uint32_t LST_EvInstCommentReplace(BA_PTR session, uint32_t mode, const VELAPI_xInstanceId* id,
                                  const char* text, uint32_t* stream_id) {
  const char* op = "LST_EvInstCommentReplace";
  VELAPI_Event event;
  uint32_t checksum = 0;
  uint32_t rc = CommentEvent(session, mode, id, &event, &checksum);
  if (rc != 0) return rc;
  uint32_t sid = event.comment_size;
  bool fresh = sid == 0;
  if (fresh) {
    rc = StreamIdFreeGet(session, &sid);
    if (rc != 0) {
      LsLog(2, rc, op, "StreamIdFreeGet");
      return rc;
    }
  }
  // The stream is stored before the event refers to it, so a failure here leaves the event without
  // a dangling number. Null text is stored as an empty comment, which is not the same as removing
  // it, since the event keeps its stream number.
  rc = LST_StreamAddOrUpdate(session, fresh ? 2 : 1, sid, text != nullptr ? text : "");
  if (rc != 0) {
    LsLog(2, rc, op, "LST_StreamAddOrUpdate");
    return rc;
  }
  if (fresh) {
    event.comment_size = sid;
    rc = LST_EventAddOrUpdate(session, 1, &event);
    if (rc != 0) {
      WriteErrLog(2, rc, "LST_EvInstCommentReplace:LST_EventAddOrUpdate");
      return rc;
    }
  }
  // Handed out before queuing, so the caller has the number even when the queue entry fails.
  if (stream_id != nullptr) *stream_id = sid;
  return CommentQueued(session, op, event, checksum);
}

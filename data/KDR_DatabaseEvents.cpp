// Entry operations of the data-access object: events, instances,
// attendances, comments, rights records and mail notices.
#include <new>

#include "data/KDR_Database.h"
#include "data/KDR_LocalOrRemoteCalls.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_event.h"
#include "lib/api/api_tz.h"
#include "lib/api/api_security.h"
#include "lib/api/api_task.h"

namespace {
const char kFile[] = "KDR_Database";
// The location number tells which operation failed, so a new operation needs a number of its own.
void Raise(int location, uint32_t code) { KDR_Except::ServiceException(kFile, location, code); }
// Both codes are answers and not failures: the comment readers turn them into size 0 or an empty
// text, and have to test them before the general check for a nonzero code.
bool NoComment(uint32_t code) { return code == 0x13209 || code == 0x13236; }
}  // namespace

// Works on a copy because the event is const here and the call takes a pointer it may write
// through; the caller's record stays as it was. Failure raises, so the zero id set below is not
// what a caller gets back from a failed call.
VELAPI_xEvendId KDR_Database::EventCreate(uint32_t flags, const VELAPI_Event& event,
                                          BK_LIST attendees, BK_LIST times, const char* comment) {
  VELAPI_Event copy = event;
  VELAPI_xEvendId id = {0, 0};
  uint32_t code = ::EventCreate(m_session, flags, 0, &copy, attendees, times, comment, nullptr,
                                &id, nullptr);
  if (code != 0) Raise(600, code);
  return id;
}

// What the call may change in its copy does not come back; a caller that needs the stored state
// has to read the event again. EvInstWrite and EvInstAttWrite work the same way.
void KDR_Database::EventWrite(const VELAPI_Event& event) {
  VELAPI_Event copy = event;
  uint32_t code = ::EventWrite(m_session, 0, &copy);
  if (code != 0) Raise(601, code);
}

void KDR_Database::EvInstWrite(const VELAPI_EventInstance& instance) {
  VELAPI_EventInstance copy = instance;
  uint32_t code = ::EvInstWrite(m_session, 0, &copy);
  if (code != 0) Raise(602, code);
}

void KDR_Database::EvInstAttReminderForItemSet(const VELAPI_xInstanceId& id,
                                               const VELAPI_xItemId& item, uint8_t flags,
                                               uint32_t lead) {
  // The call wants flags and lead by address, so it gets the addresses of the local parameters.
  uint32_t code = ::EvInstAttReminderForItemSet(m_session, &id, &item, &flags, &lead);
  if (code != 0) Raise(603, code);
}

void KDR_Database::EvInstAttWrite(const VELAPI_EventAttendance& attendance) {
  VELAPI_EventAttendance copy = attendance;
  uint32_t code = ::EvInstAttWrite(m_session, 0, &copy);
  if (code != 0) Raise(608, code);
}

// The three delete methods share one API call and differ in its last two arguments. Instance 0
// with no attendee, as here, takes the whole event.
void KDR_Database::EventDeleteById(const VELAPI_xEvendId& id) {
  uint32_t code = ::EventDeleteById(m_session, 0, &id, 0, nullptr);
  if (code != 0) Raise(610, code);
}

// The instance must not be 0: with 0 this would be the very call EventDeleteById makes, and the
// whole event would go.
void KDR_Database::EventDeleteInstance(const VELAPI_xEvendId& id, uint16_t instance) {
  uint32_t code = ::EventDeleteById(m_session, 0, &id, instance, nullptr);
  if (code != 0) Raise(625, code);
}

// Naming an attendee narrows the deletion to that item's attendance of the given instance.
void KDR_Database::EventDeleteAttendance(const VELAPI_xEvendId& id, uint16_t instance,
                                         const VELAPI_xItemId& attendee) {
  uint32_t code = ::EventDeleteById(m_session, 0, &id, instance, &attendee);
  if (code != 0) Raise(630, code);
}

void KDR_Database::EvInstAttAdd(uint32_t flags, const VELAPI_xInstanceId& id,
                                const VELAPI_xItemId& item) {
  uint32_t code = ::EvInstAttAdd(m_session, flags, &id, &item);
  if (code != 0) Raise(613, code);
}

// Works on the caller's own record, unlike the write methods, because the point is to change it.
void KDR_Database::EventSetNull(VELAPI_Event& event) {
  uint32_t code = ::EventSetNull(m_session, &event);
  if (code != 0) Raise(614, code);
}

void KDR_Database::MailMessagePost(BK_LIST recipients, const KDR_String& text) {
  // The call needs somewhere to put its request number; it is not passed on, so callers cannot
  // follow the message up.
  uint32_t request = 0;
  uint32_t code = ::MailMessagePost(m_session, 0, "velden", "velden", recipients,
                                    text.GetBuffer(), &request);
  if (code != 0) Raise(615, code);
}

// Answers whether the event repeats, not how often: 5 instances give 1, while 1 or 0 instances
// give 0. Do not use the result as a count.
uint32_t KDR_Database::EventNumInstGet(const VELAPI_xEvendId& id) {
  uint16_t count = 0;
  uint32_t code = ::EventNumInstGet(m_session, 0, &id, 2, &count);
  if (code != 0) Raise(620, code);
  return count > 1 ? 1 : 0;
}

void KDR_Database::EvInstSimpleTimeChg(const VELAPI_xInstanceId& id, uint32_t start,
                                       uint32_t duration) {
  uint32_t code = ::EvInstSimpleTimeChg(m_session, 0, &id, start, duration);
  if (code != 0) Raise(621, code);
}

// The three output pointers are passed on unchanged, as in the other read methods. Failure raises;
// EvInstGetByIdNoThrow makes the same call and returns the code for the caller to judge.
void KDR_Database::EvInstGetById(const VELAPI_xInstanceId& id, VELAPI_Event* event,
                                 VELAPI_EventInstance* instance, BK_LIST* attendances) {
  uint32_t code = ::EvInstGetById(m_session, &id, event, instance, attendances);
  if (code != 0) Raise(675, code);
}

uint32_t KDR_Database::EvInstGetByIdNoThrow(const VELAPI_xInstanceId& id, VELAPI_Event* event,
                                            VELAPI_EventInstance* instance,
                                            BK_LIST* attendances) {
  return ::EvInstGetById(m_session, &id, event, instance, attendances);
}

// Reads through the LocalOrRemote call, as do EvInstGetByIdAnyNodeRaw and EvInstAttGetById,
// whereas EvInstGetById goes to the API directly.
void KDR_Database::EventGetByIdRaw(const VELAPI_xEvendId& id, VELAPI_Event* event,
                                   BK_LIST* instances, BK_LIST* attendances) {
  uint32_t code = LocalOrRemote_EventGetById(m_session, &id, event, instances, attendances);
  if (code != 0) Raise(702, code);
}

void KDR_Database::EvInstGetByIdAnyNodeRaw(const VELAPI_xInstanceId& id, VELAPI_Event* event,
                                           VELAPI_EventInstance* instance, BK_LIST* attendances) {
  uint32_t code = LocalOrRemote_EvInstGetById(m_session, &id, event, instance, attendances);
  if (code != 0) Raise(703, code);
}

void KDR_Database::EvInstAttGetById(const VELAPI_xEvInstAttId& id, VELAPI_Event* event,
                                    VELAPI_EventInstance* instance,
                                    VELAPI_EventAttendance* attendance) {
  uint32_t code = LocalOrRemote_EvInstAttGetById(m_session, &id, event, instance, attendance);
  if (code != 0) Raise(799, code);
}

// A size of 0 covers both an empty comment and none at all.
uint32_t KDR_Database::EvInstCommentSizeGet(const VELAPI_xInstanceId& id) {
  uint32_t size = 0;
  uint32_t code = LocalOrRemote_EvInstCommentSizeGet(m_session, &id, &size);
  if (NoComment(code)) return 0;
  if (code != 0) Raise(704, code);
  return size;
}

void KDR_Database::EvInstCommentGet(const VELAPI_xInstanceId& id, KDR_String& text) {
  // Cleared first, so the early return for a missing comment leaves an empty text and not the
  // caller's old one.
  text = "";
  uint32_t size = 0;
  uint32_t code = LocalOrRemote_EvInstCommentSizeGet(m_session, &id, &size);
  if (NoComment(code)) return;
  if (code != 0) Raise(707, code);
  // Rounds up to the next multiple of 1024 above the size, which leaves room for at least one
  // terminator: 0 and 1023 give 1024, and 1024 gives 2048.
  uint32_t capacity = (size / 1024 + 1) * 1024;
  char* buffer = new (std::nothrow) char[capacity];
  if (buffer == nullptr) KDR_Except::MemoryException();
  // If the call succeeds without writing anything, the text comes out empty and not as
  // uninitialised bytes.
  buffer[0] = '\0';
  uint32_t length = 0;
  code = LocalOrRemote_EvInstCommentGet(m_session, &id, buffer, capacity, &length);
  if (code != 0 && !NoComment(code)) {
    // The buffer has no owner object, so it must be freed before the raise leaves the method.
    delete[] buffer;
    Raise(707, code);
  }
  // The assignment below reads up to the first zero byte; this one stops it inside the buffer even
  // if the call filled it completely.
  buffer[capacity - 1] = '\0';
  // A code other than 0 can only be "no comment" at this point, and the text is already empty.
  if (code == 0) text = buffer;
  delete[] buffer;
}

void KDR_Database::EvInstCommentReplace(const VELAPI_xInstanceId& id, const KDR_String& text) {
  // Only there because the call writes a value back; it is not used.
  uint32_t word = 0;
  uint32_t code = ::EvInstCommentReplace(m_session, 0, &id, text.GetBuffer(), &word);
  if (code != 0) Raise(711, code);
}

void KDR_Database::EvInstCommentRemove(const VELAPI_xInstanceId& id) {
  uint32_t code = ::EvInstCommentRemove(m_session, 0, &id);
  if (code != 0) Raise(710, code);
}

// The new instance's id comes back through the call's output. A failure raises before the return,
// so the zero id does not pass for a real copy.
VELAPI_xInstanceId KDR_Database::EvInstCreateCopy(const VELAPI_xInstanceId& source,
                                                  uint32_t start, uint32_t mode) {
  VELAPI_xInstanceId id = {{0, 0}, 0};
  uint32_t code = LocalOrRemote_EvInstCreateCopy(m_session, &id, &source, start, mode);
  if (code != 0) Raise(725, code);
  return id;
}

VELAPI_xInstanceId KDR_Database::EvInstAdd(const VELAPI_xEvendId& event,
                                           const VELAPI_EventInstance& instance,
                                           BK_LIST attendees) {
  VELAPI_xInstanceId id = {{0, 0}, 0};
  uint32_t code = ::EvInstAdd(m_session, 0, event, instance, attendees, &id);
  if (code != 0) Raise(2100, code);
  return id;
}

// Creating and updating take a complete rights record, while SecurityDeleteByKey needs only the
// grantor, the grantee and the access type to name one.
void KDR_Database::SecurityCreate(const VELAPI_ItemSecurity& record) {
  uint32_t code = ::SecurityCreate(m_session, 0, &record);
  if (code != 0) Raise(755, code);
}

void KDR_Database::SecurityUpdate(const VELAPI_ItemSecurity& record) {
  uint32_t code = ::SecurityUpdate(m_session, 0, &record);
  if (code != 0) Raise(754, code);
}

void KDR_Database::SecurityDeleteByKey(const VELAPI_xItemId& grantor,
                                       const VELAPI_xItemId& grantee, uint32_t accessType) {
  uint32_t code = ::SecurityDeleteByKey(m_session, 0, &grantor, &grantee, accessType);
  if (code != 0) Raise(753, code);
}

// Links the task to one item's attendance of one instance, not to the event as a whole, so the id
// has to carry all three parts.
void KDR_Database::TaskLinkToEvent(const VELAPI_xTaskId& task,
                                   const VELAPI_xEvInstAttId& attendance) {
  uint32_t code = ::TaskLinkToEvent(m_session, 0, task, attendance);
  if (code != 0) Raise(805, code);
}

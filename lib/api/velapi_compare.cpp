// Record comparisons of items, events, instances and attendances, and the
// field comparisons they share.
#include "lib/api/velapi_compare.h"

#include "lib/api/velapi_compare_util.h"
#include "lib/base/bk_list.h"

// Tells whether two copies of an item, event, instance, attendance or item-pair record differ, and
// by its sign which comes first. The record compares cast their untyped pointers, which must both
// point to records, and walk a fixed chain of fields that ends at the first difference, so the
// order of the lines is also the sort order. The chains share the small helpers for pairs, flagged
// values, X.400 blocks and attachments, and the task compare uses some of them too. A 0 means
// equal in the compared fields, not byte for byte.
int U16PairCompare(const uint16_t* a, const uint16_t* b) {
  // The first number outranks the second: {1, 9} against {2, 0} gives -1 here and the 9 is not
  // looked at.
  int r = U32Compare(a[0], b[0]);
  return r != 0 ? r : U32Compare(a[1], b[1]);
}

// Passes the two members separately, so the three padding bytes between the flag byte and the
// aligned u32 play no part, as they would in a memory compare of the 8 bytes.
int ByteLongCompare(const VELAPI_ByteLong* a, const VELAPI_ByteLong* b) {
  return CmpByteLong(a->flags, a->value, b->flags, b->value);
}

int X400PersonalNameCompare(const char* a, const char* b) {
  // Surname, given name, initials, generation: widths 41, 17, 6, 4.
  static const uint32_t kWidths[] = {41, 17, 6, 4};
  // The widths must add up to the 68-byte block, because each one also moves to the next text: the
  // four start at 0, 41, 58 and 64.
  return CmpTexts(a, b, kWidths, sizeof kWidths / sizeof kWidths[0]);
}

int X400AddressCompare(const char* a, const char* b) {
  // Units 1 to 4, organisation, country, administration and private domain.
  static const uint32_t kWidths[] = {33, 33, 33, 33, 65, 4, 17, 17};
  // The texts start at 0, 33, 66, 99, 132, 197, 201 and 218 and end at 235. A changed width in the
  // record must be changed here too, or the later texts are read from the wrong place.
  return CmpTexts(a, b, kWidths, sizeof kWidths / sizeof kWidths[0]);
}

int AttachmentDescCompare(const VELAPI_Attachment* a, const VELAPI_Attachment* b) {
  int r;
  if ((r = U32Compare(a->words[0], b->words[0])) != 0) return r;
  // This word is zero when no attachment exists, so a copy that has one differs here from a copy
  // without, even when the names are equal.
  if ((r = U32Compare(a->words[2], b->words[2])) != 0) return r;
  if ((r = U32Compare(a->flag, b->flag)) != 0) return r;
  if ((r = U32Compare(a->word4, b->word4)) != 0) return r;
  return BK_CmpText(a->name, b->name, 32);
}

int ItemCompare(const void* pa, const void* pb, uint32_t) {
  const VELAPI_Item* a = static_cast<const VELAPI_Item*>(pa);
  const VELAPI_Item* b = static_cast<const VELAPI_Item*>(pb);
  // Widths of the ten texts of the text block.
  static const uint32_t kTexts[] = {
      ITEM_T_PASSWORD, ITEM_T_ADDRESS,   ITEM_T_EMPLOYEE,      ITEM_T_PHONE,
      ITEM_T_FAX,      ITEM_T_EXTENSION, ITEM_T_JOB_TITLE,     ITEM_T_RESOURCE_NAME,
      ITEM_T_RESOURCE_NUMBER, ITEM_T_FURTHER};
  int r;
  // The id comes first, so copies of different items are told apart before their contents are
  // looked at.
  if ((r = xItemIdCompare(&a->ItemKey, &b->ItemKey)) != 0) return r;
  if ((r = U32Compare(a->item_class, b->item_class)) != 0) return r;
  if ((r = U32Compare(a->word, b->word)) != 0) return r;
  if ((r = U32Compare(a->new_entries_check.flag, b->new_entries_check.flag)) != 0)
    return r;
  if ((r = U32Compare(a->new_entries_check.interval,
                      b->new_entries_check.interval)) != 0)
    return r;
  // The work hours and the agenda settings are never compared.
  if ((r = U32Compare(a->notification, b->notification)) != 0) return r;
  if ((r = X400PersonalNameCompare(a->x400_name, b->x400_name)) != 0) return r;
  if ((r = X400AddressCompare(a->x400_org, b->x400_org)) != 0) return r;
  // Only the first reminder default takes part.
  if ((r = CmpByteLong(a->reminders[0].flags, a->reminders[0].lead_minutes,
                       b->reminders[0].flags, b->reminders[0].lead_minutes)) != 0)
    return r;
  if ((r = U32Compare(a->password_required, b->password_required)) != 0) return r;
  if ((r = U32Compare(a->byte13, b->byte13)) != 0) return r;
  // CmpTexts steps through the block by these widths, so kTexts must keep the order of the texts
  // in the record. The count is taken from the array and follows it when a width is added.
  if ((r = CmpTexts(a->texts, b->texts, kTexts, sizeof kTexts / sizeof kTexts[0])) != 0)
    return r;
  if ((r = U32Compare(a->byte16, b->byte16)) != 0) return r;
  return U32Compare(a->time_zone, b->time_zone);
}

int EventCompare(const void* pa, const void* pb, uint32_t) {
  const VELAPI_Event* a = static_cast<const VELAPI_Event*>(pa);
  const VELAPI_Event* b = static_cast<const VELAPI_Event*>(pb);
  int r;
  if ((r = xEventIdCompare(&a->xEventId, &b->xEventId)) != 0) return r;
  if ((r = xItemIdCompare(&a->owner, &b->owner)) != 0) return r;
  if ((r = xItemIdCompare(&a->creator, &b->creator)) != 0) return r;
  if ((r = xItemIdCompare(&a->last_writer, &b->last_writer)) != 0) return r;
  // Only the size stands for the comment here: a comment replaced by another of the same size does
  // not show as a difference in this field.
  if ((r = U32Compare(a->comment_size, b->comment_size)) != 0) return r;
  if ((r = U32Compare(a->word5, b->word5)) != 0) return r;
  if ((r = U32Compare(a->word6, b->word6)) != 0) return r;
  if ((r = U32Compare(a->word8, b->word8)) != 0) return r;
  if ((r = U32Compare(a->security_level, b->security_level)) != 0) return r;
  if ((r = U16PairCompare(a->pair10, b->pair10)) != 0) return r;
  if ((r = U32Compare(a->event_class, b->event_class)) != 0) return r;
  if ((r = U32Compare(a->word12, b->word12)) != 0) return r;
  if ((r = U32Compare(a->priority, b->priority)) != 0) return r;
  // EventSetNull puts 1 here, so an event it has prepared differs in this member from a record
  // filled with plain zeros.
  if ((r = U32Compare(a->byte14, b->byte14)) != 0) return r;
  if ((r = U32Compare(a->byte15, b->byte15)) != 0) return r;
  if ((r = AttachmentDescCompare(&a->attachment, &b->attachment)) != 0) return r;
  // The bound is 64 of the 65 bytes, which leaves out the last byte, kept for the terminator.
  return BK_CmpText(a->title, b->title, EVENT_TITLE_SIZE - 1);
}

int EventInstanceCompare(const void* pa, const void* pb, uint32_t) {
  const VELAPI_EventInstance* a = static_cast<const VELAPI_EventInstance*>(pa);
  const VELAPI_EventInstance* b = static_cast<const VELAPI_EventInstance*>(pb);
  int r;
  if ((r = xInstanceIdCompare(&a->xInstanceId, &b->xInstanceId)) != 0) return r;
  // Title and location come before the start, so of two copies with the same id the texts decide
  // the order before the time does. Both bounds are the full field widths, 65 and 33, and stay
  // inside the fields.
  if ((r = BK_CmpText(a->title, b->title, EVINST_TITLE_SIZE)) != 0) return r;
  if ((r = BK_CmpText(a->location, b->location, EVINST_LOCATION_SIZE)) != 0) return r;
  if ((r = U32Compare(a->start, b->start)) != 0) return r;
  if ((r = U32Compare(a->word1, b->word1)) != 0) return r;
  if ((r = U32Compare(a->word3, b->word3)) != 0) return r;
  // The whole status byte is compared, not just the tentative bit, so a change in another bit also
  // counts.
  if ((r = U32Compare(a->status_flags, b->status_flags)) != 0) return r;
  if ((r = U32Compare(a->byte5, b->byte5)) != 0) return r;
  if ((r = U32Compare(a->duration, b->duration)) != 0) return r;
  return U32Compare(a->attendees, b->attendees);
}

namespace {

// Common body of the two attendance compares. They differ only in with_reminder, so a field added
// here takes part in both.
int AttendCompare(const VELAPI_EventAttendance* a, const VELAPI_EventAttendance* b,
                  bool with_reminder) {
  // Reply bytes 1, 2, 3 (confirmed), 4 (attending) and 6 (time accepted).
  static const uint32_t kReplies[] = {0, 1, EVATT_REPLY_CONFIRMED,
                                      EVATT_REPLY_ATTENDING,
                                      EVATT_REPLY_TIME_ACCEPTED};
  int r;
  if ((r = xEvInstAttIdCompare(&a->xEvInstAttId, &b->xEvInstAttId)) != 0) return r;
  if ((r = xItemIdCompare(&a->items4[0], &b->items4[0])) != 0) return r;
  if ((r = U32Compare(a->start, b->start)) != 0) return r;
  if ((r = U32Compare(a->duration, b->duration)) != 0) return r;
  // With with_reminder false the reminder is skipped before it is compared, and r keeps the 0 left
  // by the duration compare.
  if (with_reminder && (r = ByteLongCompare(&a->reminder, &b->reminder)) != 0)
    return r;
  // The word is compared whole, so two copies that differ only in EVATT_FLAG_NEW count as
  // different.
  if ((r = U32Compare(a->flags9, b->flags9)) != 0) return r;
  // kReplies holds indexes counted from zero: 0, 1, 2, 3 and 5. Index 5 is therefore reply byte 6,
  // and indexes 4, 6 and 7 are passed over.
  for (uint32_t i : kReplies)
    if ((r = U32Compare(a->reply[i], b->reply[i])) != 0) return r;
  return 0;
}

}  // namespace

int EventAttendCompare(const void* a, const void* b, uint32_t) {
  return AttendCompare(static_cast<const VELAPI_EventAttendance*>(a),
                       static_cast<const VELAPI_EventAttendance*>(b), true);
}

// Copies that differ only in the reminder, say a lead of 10 against 15 with the same flags, give 0
// here but -1 in EventAttendCompare.
int EventAttendCompareBrief(const void* a, const void* b, uint32_t) {
  return AttendCompare(static_cast<const VELAPI_EventAttendance*>(a),
                       static_cast<const VELAPI_EventAttendance*>(b), false);
}

// The order of the ids matters: the pair (A, B) does not equal (B, A) unless A and B are the same
// item.
bool xItemPairKeyIsEqual(const VELAPI_ItemPairKey* a, const VELAPI_ItemPairKey* b) {
  return xItemIdIsEqual(&a->first, &b->first) &&
         xItemIdIsEqual(&a->second, &b->second) && a->word == b->word;
}

int ItemPairRecCompare(const void* pa, const void* pb, uint32_t) {
  const VELAPI_ItemPairRec* a = static_cast<const VELAPI_ItemPairRec*>(pa);
  const VELAPI_ItemPairRec* b = static_cast<const VELAPI_ItemPairRec*>(pb);
  int r;
  if ((r = xItemIdCompare(&a->first, &b->first)) != 0) return r;
  if ((r = xItemIdCompare(&a->second, &b->second)) != 0) return r;
  // The bound must match the length of words. An earlier word outranks the later ones, so {1, 9,
  // ...} comes before {2, 0, ...}.
  for (uint32_t i = 0; i < 5; ++i)
    if ((r = U32Compare(a->words[i], b->words[i])) != 0) return r;
  return 0;
}

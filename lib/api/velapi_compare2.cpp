// Record comparisons of tasks, groups, group members and address books.
#include "lib/api/velapi_compare.h"

#include "lib/api/velapi_compare_util.h"
#include "lib/base/bk_list.h"

// Compares two copies of a task, group, group member or address book field by field and returns at
// the first difference, so the first fields listed weigh most in the sort order. Tasks and members
// start with an id, while groups and address books start with two plain numbers and reach their id
// third. The compares keep no state and read both records in place. The task compare borrows the
// attachment and reminder helpers of the event records, so a change to those helpers also changes
// when tasks count as different.
int TaskCompare(const void* pa, const void* pb, uint32_t) {
  const VELAPI_Task* a = static_cast<const VELAPI_Task*>(pa);
  const VELAPI_Task* b = static_cast<const VELAPI_Task*>(pb);
  int r;
  if ((r = xTaskIdCompare(&a->xTaskId, &b->xTaskId)) != 0) return r;
  if ((r = xItemIdCompare(&a->owner, &b->owner)) != 0) return r;
  // The three item ids are compared in array order, so the same ids in other positions count as a
  // difference.
  for (uint32_t i = 0; i < 3; ++i)
    if ((r = xItemIdCompare(&a->items[i], &b->items[i])) != 0) return r;
  for (uint32_t i = 0; i < 2; ++i)
    if ((r = xTaskIdCompare(&a->task_ids[i], &b->task_ids[i])) != 0) return r;
  if ((r = U32Compare(a->word8, b->word8)) != 0) return r;
  if ((r = U32Compare(a->security_level, b->security_level)) != 0) return r;
  if ((r = U32Compare(a->word10, b->word10)) != 0) return r;
  if ((r = U32Compare(a->word11, b->word11)) != 0) return r;
  if ((r = U32Compare(a->word12, b->word12)) != 0) return r;
  if ((r = U32Compare(a->byte13, b->byte13)) != 0) return r;
  if ((r = U32Compare(a->word14, b->word14)) != 0) return r;
  // The number and the node are compared directly, number first: number 5 on node 9 comes before
  // number 6 on node 1.
  if ((r = U32Compare(a->id15.number, b->id15.number)) != 0) return r;
  if ((r = U32Compare(a->id15.node, b->id15.node)) != 0) return r;
  // Member 16 is not compared.
  if ((r = AttachmentDescCompare(&a->attachment, &b->attachment)) != 0) return r;
  if ((r = U32Compare(a->word18, b->word18)) != 0) return r;
  // The bound leaves out the last byte of the field, so a title that differs only there counts as
  // equal.
  if ((r = BK_CmpText(a->title, b->title, TASK_TITLE_SIZE - 1)) != 0) return r;
  for (uint32_t i = 0; i < 4; ++i)
    if ((r = U32Compare(a->words20[i], b->words20[i])) != 0) return r;
  if ((r = U32Compare(a->priority, b->priority)) != 0) return r;
  if ((r = U32Compare(a->completion_time, b->completion_time)) != 0) return r;
  if ((r = U32Compare(a->must_start_time, b->must_start_time)) != 0) return r;
  // Each reminder follows the time it belongs to, flags before lead. Moving the start time alone
  // already decides above, before the reminder is reached.
  if ((r = ByteLongCompare(&a->start_reminder, &b->start_reminder)) != 0) return r;
  if ((r = U32Compare(a->due_time, b->due_time)) != 0) return r;
  if ((r = ByteLongCompare(&a->due_reminder, &b->due_reminder)) != 0) return r;
  if ((r = U32Compare(a->byte30, b->byte30)) != 0) return r;
  if ((r = U32Compare(a->status, b->status)) != 0) return r;
  if ((r = U32Compare(a->byte32, b->byte32)) != 0) return r;
  if ((r = U32Compare(a->word33, b->word33)) != 0) return r;
  // The linked attendance comes last, so its result is returned as it stands: 0 here means that
  // all compared members matched.
  return xEvInstAttIdCompare(&a->linked, &b->linked);
}

int GroupCompare(const void* pa, const void* pb, uint32_t) {
  const VELAPI_Group* a = static_cast<const VELAPI_Group*>(pa);
  const VELAPI_Group* b = static_cast<const VELAPI_Group*>(pb);
  int r;
  // These two numbers outrank the group id, so two copies of one group with different kinds are
  // ordered by kind. A list sorted with this compare is not in plain id order.
  if ((r = U32Compare(a->word, b->word)) != 0) return r;
  if ((r = U32Compare(a->kind, b->kind)) != 0) return r;
  if ((r = xGroupIdCompare(&a->xGroupId, &b->xGroupId)) != 0) return r;
  if ((r = xItemIdCompare(&a->item1, &b->item1)) != 0) return r;
  if ((r = xItemIdCompare(&a->item2, &b->item2)) != 0) return r;
  if ((r = BK_CmpText(a->name, b->name, GROUP_NAME_SIZE - 1)) != 0) return r;
  return BK_CmpText(a->text, b->text, GROUP_TEXT_SIZE);
}

// Orders members by item first and by group last, so the same item in two groups differs only at
// the final line when its two words agree.
int MemberCompare(const void* pa, const void* pb, uint32_t) {
  const VELAPI_GroupMember* a = static_cast<const VELAPI_GroupMember*>(pa);
  const VELAPI_GroupMember* b = static_cast<const VELAPI_GroupMember*>(pb);
  int r;
  if ((r = xItemIdCompare(&a->xItemId, &b->xItemId)) != 0) return r;
  if ((r = U32Compare(a->word1, b->word1)) != 0) return r;
  if ((r = U32Compare(a->word2, b->word2)) != 0) return r;
  return xGroupIdCompareByNumber(&a->xGroupId, &b->xGroupId);
}

int AddressBookCompare(const void* pa, const void* pb, uint32_t) {
  const VELAPI_AddressBook* a = static_cast<const VELAPI_AddressBook*>(pa);
  const VELAPI_AddressBook* b = static_cast<const VELAPI_AddressBook*>(pb);
  int r;
  if ((r = U32Compare(a->word, b->word)) != 0) return r;
  if ((r = U32Compare(a->type, b->type)) != 0) return r;
  if ((r = xAddressBookIdCompare(&a->xAddressBookId, &b->xAddressBookId)) != 0)
    return r;
  if ((r = xItemIdCompare(&a->item, &b->item)) != 0) return r;
  if ((r = xItemIdCompare(&a->owner, &b->owner)) != 0) return r;
  // These four texts decide before the name, although the name lies earlier in the record (offset
  // 28 against 222). Each is compared over 64 of its 65 bytes.
  for (uint32_t i = 0; i < 4; ++i)
    if ((r = BK_CmpText(a->texts9[i], b->texts9[i], ADDRBOOK_NAME_SIZE - 1)) != 0)
      return r;
  return BK_CmpText(a->name, b->name, ADDRBOOK_NAME_SIZE - 1);
}

// Unlike AddressBookCompare, this accepts null records, leaves out the item and members 9 to 12,
// and takes in member 8. The two can therefore disagree on whether the same pair of books differs.
int AddressBookCompareWithNull(const void* pa, const void* pb, uint32_t) {
  // Must stay ahead of the field reads, which need two records. Two nulls give 0, null against a
  // book -1 and a book against null 1, so swapping the arguments flips the sign.
  if (pa == nullptr || pb == nullptr) return pa == pb ? 0 : pa == nullptr ? -1 : 1;
  const VELAPI_AddressBook* a = static_cast<const VELAPI_AddressBook*>(pa);
  const VELAPI_AddressBook* b = static_cast<const VELAPI_AddressBook*>(pb);
  int r;
  if ((r = U32Compare(a->word, b->word)) != 0) return r;
  if ((r = U32Compare(a->type, b->type)) != 0) return r;
  if ((r = xAddressBookIdCompare(&a->xAddressBookId, &b->xAddressBookId)) != 0)
    return r;
  if ((r = xItemIdCompare(&a->owner, &b->owner)) != 0) return r;
  // A changed member 8 shows up here but not in AddressBookCompare. It also outranks the name,
  // which decides only when all the rest is equal.
  if ((r = BK_CmpText(a->text8, b->text8, ADDRBOOK_TEXT_SIZE - 1)) != 0) return r;
  return BK_CmpText(a->name, b->name, ADDRBOOK_NAME_SIZE - 1);
}

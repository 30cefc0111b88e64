// The items of a vCalendar text that did not become agenda entries, each
// with its line number, its summary and a reason a user understands
// ("starts before 1991", "no start time", "not a vCalendar 1.0 item").
// An item the reader keeps while leaving one of its values out (a line
// without its ':', a STATUS word it does not know) is listed too, marked
// itemKept: the item goes on, only that value is lost.
// The reader keeps the items it drops in the tree (ParseTreeHandle's
// notTaken); the import hands the whole list, the reader's and its own, to
// its caller (AgendaAddResult's notTaken), in the order of the text.
//
// Codes: 0, 0x17618 (out of memory; the list keeps what it held).
#ifndef QV_LIB_VOBJECT_VCAL_NOTTAKEN_H
#define QV_LIB_VOBJECT_VCAL_NOTTAKEN_H

#include <cstdint>

struct VEventNode;

struct vCalNotTaken {
  uint32_t line;       // line of the item's BEGIN line (0: not from a text)
  uint16_t kind;       // 2 VEVENT, 3 VTODO, 0 another component
  char* summary;       // owned; "" when the item has none
  char* reason;        // owned
  vCalNotTaken* next;
  uint8_t itemKept;    // 1: a value was left out, the item itself was kept
};

// Appends one record at the end of the list.
uint32_t vCal_AddNotTaken(vCalNotTaken** list, uint32_t line, uint16_t kind,
                          const char* summary, const char* reason);
// The same for a value left out of an item that is kept (itemKept 1).
uint32_t vCal_AddDroppedValue(vCalNotTaken** list, uint32_t line, uint16_t kind,
                              const char* summary, const char* reason);
// Appends copies of every record of `from`, keeping the list ordered by
// line (records of equal lines keep their order).
uint32_t vCal_MergeNotTaken(vCalNotTaken** list, const vCalNotTaken* from);
// Frees the list and sets the head to null.
void vCal_FreeNotTaken(vCalNotTaken** list);
// Number of records.
uint32_t vCal_CountNotTaken(const vCalNotTaken* list);
// Number of records of items that were not kept (itemKept 0).
uint32_t vCal_CountItemsNotTaken(const vCalNotTaken* list);

// The summary of an item node (SUMMARY value, quoted-printable decoded;
// at most 200 characters), "" when it has none; allocated, the caller
// frees it. Null when memory runs out.
char* vCal_ItemSummary(const VEventNode* item);

#endif

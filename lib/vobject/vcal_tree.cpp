// The vCalendar parse tree: node creation, freeing, walks and the upkeep of
// the flat item record.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "lib/base/errlog.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_arena.h"
#include "lib/vobject/vcal_internal.h"
#include "lib/vobject/vcal_nottaken.h"
#include "lib/vobject/vcal_text.h"

// The order is shared with vCal_PropertySlots, which has one extra entry in front: the name at
// index i belongs to the slot at index i + 1. "DUE" stands at 10 here and VCAL_S_DUE at 11 there,
// so a name put in the middle needs its slot put in at the matching place.
const char* const vCal_PropertyNames[VCAL_P_COUNT] = {
    "AALARM",     "ATTACH",   "ATTENDEE",    "CATEGORIES",    "CLASS",
    "COMPLETED",  "DALARM",   "DAYLIGHT",    "DCREATED",      "DESCRIPTION",
    "DUE",        "DTEND",    "DTSTART",     "EXDATE",        "EXNUM",
    "GEO",        "LAST-MODIFIED", "LOCATION", "MALARM",      "PALARM",
    "PRIORITY",   "PRODID",   "RDATE",       "RELATED-TO",    "RESOURCES",
    "RNUM",       "RRULE",    "SEQUENCE",    "STATUS",        "SUMMARY",
    "TRANSP",     "TZ",       "UID",         "URL",           "VERSION",
    "EXRULE",     "X-"};

// A 0 means that no presence slot is reached through this table: vCal_ValidatePropertyAt then
// neither marks the property nor looks for a duplicate. VERSION has a slot all the same, but the
// validator tests VCAL_S_VERSION by name.
const uint8_t vCal_PropertySlots[VCAL_P_COUNT + 1] = {
    0,
    VCAL_S_AALARM,     VCAL_S_ATTACH,    VCAL_S_ATTENDEE,
    VCAL_S_CATEGORIES, VCAL_S_CLASS,     VCAL_S_COMPLETED,
    VCAL_S_DALARM,     VCAL_S_DAYLIGHT,  VCAL_S_DCREATED,
    VCAL_S_DESCRIPTION, VCAL_S_DUE,      VCAL_S_DTEND,
    VCAL_S_DTSTART,    VCAL_S_EXDATE,    0 /* EXNUM */,
    VCAL_S_GEO,        VCAL_S_LAST_MODIFIED, VCAL_S_LOCATION,
    VCAL_S_MALARM,     VCAL_S_PALARM,    VCAL_S_PRIORITY,
    VCAL_S_PRODID,     VCAL_S_RDATE,     VCAL_S_RELATED_TO,
    VCAL_S_RESOURCES,  VCAL_S_RNUM,      VCAL_S_RRULE,
    VCAL_S_SEQUENCE,   VCAL_S_STATUS,    VCAL_S_SUMMARY,
    VCAL_S_TRANSP,     VCAL_S_TZ,        VCAL_S_UID,
    VCAL_S_URL,        0 /* VERSION */,  VCAL_S_EXRULE,
    VCAL_S_X};

uint32_t vCal_SlotOfProperty(uint16_t id) { return vCal_SlotOf(id); }

namespace {
// One counter for the whole process, not one per tree. DestroyParseTree compares it with the value
// kept at the read, so an edit to another tree also costs this one a full walk, which is slower
// but frees the same memory. Relaxed order is enough because the count publishes no other data.
std::atomic<unsigned long long> g_treeEdits{0};
inline void CountEdit() { g_treeEdits.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

unsigned long long vCal_TreeEdits() { return g_treeEdits.load(std::memory_order_relaxed); }

// No edit is counted here: calendars are walked at every destroy, so a calendar made with calloc
// is found whatever the counter says.
uint32_t vCal_CreateVCalendarNode(VCalendarNode** node) {
  *node = static_cast<VCalendarNode*>(calloc(1, sizeof(VCalendarNode)));
  if (*node == nullptr) {
    WriteErrLog(2, VCAL_NO_MEMORY, "vCal_CreateVCalendarNode (malloc)");
    return VCAL_NO_MEMORY;
  }
  return 0;
}

static uint32_t CreateItemNode(VEventNode** node, const char* name) {
  // Counted before the allocation, so a failed one counts as well. That only makes a later destroy
  // walk more than it had to; an uncounted node could be skipped by DestroyParseTree and leak.
  CountEdit();
  *node = static_cast<VEventNode*>(calloc(1, sizeof(VEventNode)));
  if (*node == nullptr) {
    WriteErrLog(2, VCAL_NO_MEMORY, name);
    return VCAL_NO_MEMORY;
  }
  (*node)->usable = 1;
  return 0;
}

uint32_t vCal_CreateVEventNode(VEventNode** node) {
  return CreateItemNode(node, "vCal_CreateVEventNode (malloc)");
}

uint32_t vCal_CreateVTodoNode(VEventNode** node) {
  return CreateItemNode(node, "vCal_CreateVTodoNode (malloc)");
}

// The node starts with no text and no successor. It counts as an edit because it may be hung under
// an item whose tree would otherwise be freed without a walk of its items.
uint32_t vCal_CreatePropertyNode(PropertyNode** node) {
  CountEdit();
  *node = static_cast<PropertyNode*>(calloc(1, sizeof(PropertyNode)));
  if (*node == nullptr) {
    WriteErrLog(2, VCAL_NO_MEMORY, "vCal_CreatePropertyNode (malloc)");
    return VCAL_NO_MEMORY;
  }
  return 0;
}

// A fresh handle has neither block memory nor a cursor, so vCal_GetNextCalendar reports
// VCAL_NO_MORE on it and DestroyParseTree takes the full walk.
uint32_t vCal_CreateParseTreeHandle(ParseTreeHandle** handle) {
  *handle = static_cast<ParseTreeHandle*>(calloc(1, sizeof(ParseTreeHandle)));
  if (*handle == nullptr) {
    WriteErrLog(2, VCAL_NO_MEMORY, "vCal_CreateParseTreeHandle (malloc)");
    return VCAL_NO_MEMORY;
  }
  return 0;
}

namespace {

// The frees of a list walk: what lies in block memory stays for its tree.
void FreeProperties(PropertyNode* node, vCalArenaProbe* probe) {
  while (node != nullptr) {
    // The successor is read first, since the node may be gone after the probe's Free. The text
    // goes before its node because only the node points to it.
    PropertyNode* next = node->next;
    probe->Free(node->text);
    probe->Free(node);
    node = next;
  }
}

void FreeItems(VEventNode* node, vCalArenaProbe* probe) {
  while (node != nullptr) {
    VEventNode* next = node->next;
    // The properties hang on the item alone, so they have to go while the item can still be read.
    FreeProperties(node->properties, probe);
    probe->Free(node);
    node = next;
  }
}

// items: false when the items hold nothing but block memory, which goes
// with its tree without a walk.
void FreeCalendars(VCalendarNode* node, vCalArenaProbe* probe, bool items = true) {
  while (node != nullptr) {
    VCalendarNode* next = node->next;
    FreeProperties(node->properties, probe);
    if (items) {
      FreeItems(node->firstEvent, probe);
      FreeItems(node->firstTodo, probe);
    }
    probe->Free(node);
    node = next;
  }
}

}  // namespace

// Frees from *first to the end of the list. To drop a single node, the caller must unlink it and
// clear its next first.
uint32_t vCal_DestroyPropertyList(PropertyNode** first) {
  if (first == nullptr) {
    WriteErrLog(2, VCAL_NULL_ARG, "vCal_DestroyPropertyList (first)");
    return VCAL_NULL_ARG;
  }
  // The caller's pointer is cleared before the frees, so it is not left pointing at released
  // nodes.
  PropertyNode* node = *first;
  *first = nullptr;
  vCalArenaProbe probe(nullptr);
  FreeProperties(node, &probe);
  return 0;
}

// The node takes over the pointer itself; nothing is copied. The text must therefore be malloc or
// block memory that the later walk can free, and must not be the node's present text, which is
// released first. Null is allowed: the walks in this code skip a property without text.
uint32_t vCal_ReplacePropertyText(PropertyNode* node, char* text) {
  if (node == nullptr) {
    WriteErrLog(2, VCAL_NULL_ARG, "vCal_ReplacePropertyText (node)");
    return VCAL_NULL_ARG;
  }
  // The new text may come from malloc although its item lies in block memory. Without the count,
  // DestroyParseTree could skip the item and lose the text.
  CountEdit();
  vCal_FreeUnlessArena(node->text);
  node->text = text;
  return 0;
}

// Serves both item kinds; name is used only when first itself is null. An empty list is no error
// and returns 0.
static uint32_t DestroyItems(VEventNode** first, const char* name) {
  if (first == nullptr) {
    WriteErrLog(2, VCAL_NULL_ARG, name);
    return VCAL_NULL_ARG;
  }
  VEventNode* node = *first;
  *first = nullptr;
  vCalArenaProbe probe(nullptr);
  FreeItems(node, &probe);
  return 0;
}

uint32_t vCal_DestroyVEventList(VEventNode** first) {
  return DestroyItems(first, "vCal_DestroyVEventList (first)");
}

uint32_t vCal_DestroyVTodoList(VEventNode** first) {
  return DestroyItems(first, "vCal_DestroyVTodoList (first)");
}

uint32_t DestroyVCalendarList(VCalendarNode** first) {
  if (first == nullptr) {
    WriteErrLog(2, VCAL_NULL_ARG, "DestroyVCalendarList (first)");
    return VCAL_NULL_ARG;
  }
  VCalendarNode* node = *first;
  *first = nullptr;
  vCalArenaProbe probe(nullptr);
  FreeCalendars(node, &probe);
  return 0;
}

uint32_t DestroyParseTree(ParseTreeHandle** handle) {
  if (handle == nullptr) {
    WriteErrLog(2, VCAL_NO_HANDLE, "DestroyParseTree (phandle)");
    return VCAL_NO_HANDLE;
  }
  // The caller's handle is cleared before the null test. A second call with the same variable thus
  // ends in VCAL_NO_TREE instead of a double free.
  ParseTreeHandle* h = *handle;
  *handle = nullptr;
  if (h == nullptr) {
    WriteErrLog(2, VCAL_NO_TREE, "DestroyParseTree (handle)");
    return VCAL_NO_TREE;
  }
  // The walk frees only what was put into the tree with malloc; the block
  // memory goes after it at once. Items and their properties are walked only
  // when a node or text may have been made with malloc since the read began
  // (the reader's own completions count too); the calendars always are.
  vCalArenaProbe probe(h->blocks);
  // A tree without block memory has no recorded count to compare, so it gets the full walk.
  const bool itemsUntouched =
      h->blocks != nullptr && h->blocks->editsAtRead == vCal_TreeEdits();
  FreeCalendars(h->firstCalendar, &probe, !itemsUntouched);
  h->firstCalendar = nullptr;
  // Must follow the walk, which reads next and text pointers out of nodes that may lie in these
  // blocks.
  vCal_ArenaDestroy(h->blocks);
  vCal_FreeNotTaken(&h->notTaken);
  free(h);
  return 0;
}

uint32_t vCal_GetFirstCalendar(ParseTreeHandle* handle,
                               VCalendarNode** calendar) {
  if (handle == nullptr) {
    WriteErrLog(2, VCAL_NO_HANDLE, "vCal_GetFirstCalendar (phandle)");
    return VCAL_NO_HANDLE;
  }
  if (calendar == nullptr) {
    WriteErrLog(2, VCAL_NO_CALENDAR, "vCal_GetFirstCalendar (pvcalendar)");
    return VCAL_NO_CALENDAR;
  }
  // The end of the list is a normal outcome and is not logged; *calendar and the cursor keep their
  // old values.
  if (handle->firstCalendar == nullptr) return VCAL_NO_MORE;
  *calendar = handle->firstCalendar;
  handle->currentCalendar = *calendar;
  // The cursor runs one calendar ahead of the one handed out, ready for vCal_GetNextCalendar.
  handle->calendarCursor = (*calendar)->next;
  return 0;
}

uint32_t vCal_GetNextCalendar(ParseTreeHandle* handle,
                              VCalendarNode** calendar) {
  if (handle == nullptr) {
    WriteErrLog(2, VCAL_NO_HANDLE, "vCal_GetNextCalendar (phandle)");
    return VCAL_NO_HANDLE;
  }
  if (calendar == nullptr) {
    WriteErrLog(2, VCAL_NO_CALENDAR, "vCal_GetNextCalendar (pvcalendar)");
    return VCAL_NO_CALENDAR;
  }
  // Once the list is used up, each further call ends here, and currentCalendar stays on the last
  // calendar until vCal_GetFirstCalendar starts again.
  if (handle->calendarCursor == nullptr) return VCAL_NO_MORE;
  *calendar = handle->calendarCursor;
  handle->currentCalendar = *calendar;
  handle->calendarCursor = (*calendar)->next;
  return 0;
}

uint32_t vCal_GetThisCalendarVersion(VCalendarNode* calendar, char* buffer,
                                     uint32_t size, uint32_t* found) {
  // Eight bytes hold the seven characters copied at most and the closing NUL.
  if (buffer == nullptr || size < 8 || found == nullptr) {
    WriteErrLog(2, VCAL_BAD_VERSION_ARG,
                "vCal_GetThisCalendarVersion (version buffer)");
    return VCAL_BAD_VERSION_ARG;
  }
  // The zero fill also ends the string, as the copy loop below writes no NUL.
  memset(buffer, 0, size);
  *found = 0;
  if (calendar == nullptr) {
    WriteErrLog(2, VCAL_NO_CALENDAR, "vCal_GetThisCalendarVersion (calendar)");
    return VCAL_NO_CALENDAR;
  }
  for (PropertyNode* p = calendar->properties; p != nullptr; p = p->next) {
    // VERSION is recognised by the name in the text, not by the node's id.
    if (p->text == nullptr ||
        vCal_FindPropertyId(vCal_PropertyNames, p->text) != VCAL_P_VERSION)
      continue;
    const char* s = p->text;
    while (*s != '\0' && *s != ':' && *s != '\r' && *s != '\n') ++s;
    // A VERSION line without a colon ends the search: the result is 0 with *found at 0, and later
    // properties are not tried.
    if (*s != ':') return 0;
    ++s;
    while (*s == ' ' || *s == '\t') ++s;
    // Copying stops at the first character that is neither alphanumeric nor a dot, or after seven:
    // "1.0 beta" gives "1.0" and "12.34.567" gives "12.34.5".
    uint32_t n = 0;
    while (n < 7 && (vCal_IsAlnum(*s) || *s == '.')) buffer[n++] = *s++;
    *found = n > 0 ? 1 : 0;
    return 0;
  }
  return 0;
}

uint32_t vCal_GetOriginalDateString(VEventNode* item, uint16_t kind,
                                    uint16_t id, char* buffer, uint32_t size,
                                    uint32_t* found) {
  if (kind != VCAL_ITEM_EVENT && kind != VCAL_ITEM_TODO) {
    WriteErrLog(2, VCAL_BAD_KIND, "vCal_GetOriginalDateString: type");
    return VCAL_BAD_KIND;
  }
  if (id != VCAL_P_COMPLETED && id != VCAL_P_DCREATED && id != VCAL_P_DUE &&
      id != VCAL_P_DTEND && id != VCAL_P_DTSTART &&
      id != VCAL_P_LAST_MODIFIED) {
    WriteErrLog(2, VCAL_NOT_DATE_PROPERTY, "vCal_GetOriginalDateString: id");
    return VCAL_NOT_DATE_PROPERTY;
  }
  // Sixteen bytes fit the 15 characters of yyyymmddThhmmss and the NUL.
  if (size < 16) {
    WriteErrLog(2, VCAL_SMALL_BUFFER,
                "vCal_GetOriginalDateString: SizeOfDateStr");
    return VCAL_SMALL_BUFFER;
  }
  if (item == nullptr) {
    WriteErrLog(2, VCAL_NULL_ARG, "vCal_GetOriginalDateString: item");
    return VCAL_NULL_ARG;
  }
  if (buffer == nullptr || found == nullptr) {
    WriteErrLog(2, VCAL_NO_TEXT, "vCal_GetOriginalDateString: DateStr");
    return VCAL_NO_TEXT;
  }
  *found = 0;
  for (PropertyNode* p = item->properties; p != nullptr; p = p->next) {
    // The first property with this id and a colon decides; those without text or colon are passed
    // over. If none is left, the call returns 0 with *found at 0 and the buffer unwritten.
    if (p->id != id || p->text == nullptr) continue;
    const char* colon = strchr(p->text, ':');
    if (colon == nullptr) continue;
    char token[VCAL_TOKEN_SIZE];
    uint32_t pos = static_cast<uint32_t>(colon - p->text) + 1;
    vCal_CopyToken(token, p->text, &pos);
    // A 16-character token needs 17 bytes; a smaller buffer gets it cut.
    size_t n = strlen(token);
    if (n > size - 1) n = size - 1;
    memcpy(buffer, token, n);
    buffer[n] = '\0';
    *found = 1;
    return 0;
  }
  return 0;
}

bool vCal_TreeHasUsableItem(const ParseTreeHandle* handle) {
  if (handle == nullptr) return false;
  for (const VCalendarNode* c = handle->firstCalendar; c != nullptr;
       c = c->next) {
    for (const VEventNode* e = c->firstEvent; e != nullptr; e = e->next)
      if (e->usable) return true;
    for (const VEventNode* t = c->firstTodo; t != nullptr; t = t->next)
      if (t->usable) return true;
  }
  return false;
}

void vCal_ClearPresenceBlock(PresenceBlock* block) {
  if (block != nullptr) memset(block, 0, sizeof(*block));
}

// Frees nothing. Texts and lists the block owns have to go through vCal_ReleasePropertyParam
// first, or their pointers are lost in the memset. Present is carried over the clearing.
void vCal_ClearPropertyParam(PropertyParam* param) {
  if (param == nullptr) return;
  PresenceBlock keep = param->Present;
  memset(param, 0, sizeof(*param));
  param->Present = keep;
}

// The head is part of its owner (ExDate and RDate in PropertyParam), so only the cells linked
// after it are freed. The head's own values stay; just its link is cleared.
void vCal_FreeTimeCells(TimeCell* head) {
  if (head == nullptr) return;
  TimeCell* cell = head->next;
  head->next = nullptr;
  while (cell != nullptr) {
    TimeCell* next = cell->next;
    free(cell);
    cell = next;
  }
}

void vCal_ClearCreateExtra(VCalCreateExtra* extra) {
  if (extra != nullptr) memset(extra, 0, sizeof(*extra));
}

// A list is destroyed only when its given flag is set as well as its pointer. The extra block
// itself is left to the caller.
void vCal_ReleaseCreateExtra(VCalCreateExtra* extra) {
  if (extra == nullptr) return;
  if (extra->eventTimesGiven && extra->eventTimes != nullptr)
    BK_ListDestroy(&extra->eventTimes);
  if (extra->taskDatesGiven && extra->taskDates != nullptr)
    BK_ListDestroy(&extra->taskDates);
}

// Releases what the block owns, not the block. Each text is set to null after its free, so a
// repeated call meets null pointers, on which free does nothing.
void vCal_ReleasePropertyParam(PropertyParam* param) {
  if (param == nullptr) return;
  char** texts[] = {&param->AAlarm.text, &param->DAlarm.text, &param->Attach,
                    &param->Attendee,    &param->Description, &param->Location,
                    &param->RelatedTo,   &param->Resources,   &param->Summary,
                    &param->Uid};
  for (char** t : texts) {
    free(*t);
    *t = nullptr;
  }
  if (param->CreateExtra != nullptr) {
    // The block's lists stay with whoever made them.
    free(param->CreateExtra);
    param->CreateExtra = nullptr;
  }
  vCal_FreeTimeCells(&param->ExDate);
  vCal_FreeTimeCells(&param->RDate);
  // Nobody reads the rule dates after the release.
  if (param->RRuleDates != nullptr) BK_ListDestroy(&param->RRuleDates);
  if (param->ExRuleDates != nullptr) BK_ListDestroy(&param->ExRuleDates);
}

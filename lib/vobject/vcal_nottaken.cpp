// The list of items that did not become agenda entries.
#include "lib/vobject/vcal_nottaken.h"

#include <cstdlib>
#include <cstring>

#include "lib/base/errlog.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_convert.h"
#include "lib/vobject/vcal_text.h"

namespace {

char* Copy(const char* text) {
  if (text == nullptr) text = "";
  size_t n = strlen(text);
  char* out = static_cast<char*>(malloc(n + 1));
  if (out != nullptr) memcpy(out, text, n + 1);
  return out;
}

vCalNotTaken* Make(uint32_t line, uint16_t kind, const char* summary,
                   const char* reason, uint8_t itemKept) {
  vCalNotTaken* r = static_cast<vCalNotTaken*>(calloc(1, sizeof(vCalNotTaken)));
  if (r == nullptr) return nullptr;
  r->line = line;
  r->kind = kind;
  r->itemKept = itemKept;
  r->summary = Copy(summary);
  r->reason = Copy(reason);
  if (r->summary == nullptr || r->reason == nullptr) {
    free(r->summary);
    free(r->reason);
    free(r);
    return nullptr;
  }
  return r;
}

uint32_t Add(vCalNotTaken** list, uint32_t line, uint16_t kind,
             const char* summary, const char* reason, uint8_t itemKept,
             const char* name) {
  if (list == nullptr) return VCAL_NULL_ARG;
  vCalNotTaken* r = Make(line, kind, summary, reason, itemKept);
  if (r == nullptr) {
    WriteErrLog(2, VCAL_NO_MEMORY, name);
    return VCAL_NO_MEMORY;
  }
  while (*list != nullptr) list = &(*list)->next;
  *list = r;
  return 0;
}

}  // namespace

uint32_t vCal_AddNotTaken(vCalNotTaken** list, uint32_t line, uint16_t kind,
                          const char* summary, const char* reason) {
  return Add(list, line, kind, summary, reason, 0, "vCal_AddNotTaken (malloc)");
}

uint32_t vCal_AddDroppedValue(vCalNotTaken** list, uint32_t line, uint16_t kind,
                              const char* summary, const char* reason) {
  return Add(list, line, kind, summary, reason, 1, "vCal_AddDroppedValue (malloc)");
}

uint32_t vCal_MergeNotTaken(vCalNotTaken** list, const vCalNotTaken* from) {
  if (list == nullptr) return VCAL_NULL_ARG;
  for (; from != nullptr; from = from->next) {
    vCalNotTaken* r = Make(from->line, from->kind, from->summary, from->reason,
                           from->itemKept);
    if (r == nullptr) {
      WriteErrLog(2, VCAL_NO_MEMORY, "vCal_MergeNotTaken (malloc)");
      return VCAL_NO_MEMORY;
    }
    vCalNotTaken** at = list;
    while (*at != nullptr && (*at)->line <= r->line) at = &(*at)->next;
    r->next = *at;
    *at = r;
  }
  return 0;
}

void vCal_FreeNotTaken(vCalNotTaken** list) {
  if (list == nullptr) return;
  vCalNotTaken* r = *list;
  *list = nullptr;
  while (r != nullptr) {
    vCalNotTaken* next = r->next;
    free(r->summary);
    free(r->reason);
    free(r);
    r = next;
  }
}

uint32_t vCal_CountNotTaken(const vCalNotTaken* list) {
  uint32_t n = 0;
  for (; list != nullptr; list = list->next) ++n;
  return n;
}

uint32_t vCal_CountItemsNotTaken(const vCalNotTaken* list) {
  uint32_t n = 0;
  for (; list != nullptr; list = list->next) n += list->itemKept ? 0 : 1;
  return n;
}

char* vCal_ItemSummary(const VEventNode* item) {
  char* text = nullptr;
  for (const PropertyNode* p = item != nullptr ? item->properties : nullptr;
       p != nullptr; p = p->next) {
    if (p->id != VCAL_P_SUMMARY || p->text == nullptr) continue;
    if (vCal_mallocCopy2ndStrValueInFirst_QP(&text, p->text, item->otherProgram != 0) != 0) {
      free(text);
      text = nullptr;
    }
    break;
  }
  if (text == nullptr) return Copy("");
  if (strlen(text) > 200) text[200] = '\0';
  return text;
}

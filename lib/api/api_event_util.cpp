// Pieces the event calls of the home node and of remote nodes share.
#include "lib/api/api_event_util.h"

#include <cstring>

#include "lib/api/api_item.h"
#include "lib/base/errlog.h"

// Success here does not prove that a list exists: a null out->handle and a list the caller brought
// both return 0 with created still false, which later tells EvOutDrop to leave them alone.
uint32_t EvOutPrepare(EvOutList* out, uint32_t (*create)(BK_LIST*), uint32_t code,
                      const std::string& step) {
  out->created = false;
  if (out->handle == nullptr || *out->handle != nullptr) return 0;
  if (create(out->handle) != 0) {
    WriteErrLog(2, code, step.c_str());
    // The caller gets code, not the value create returned.
    return code;
  }
  out->created = true;
  return 0;
}

void EvOutDrop(EvOutList* out) {
  if (out->created && *out->handle != nullptr) BK_ListDestroy(out->handle);
  if (out->created) *out->handle = nullptr;
}

VELAPI_xEvInstAttId EvAttId(const VELAPI_xInstanceId* id, const VELAPI_xItemId* item) {
  VELAPI_xEvInstAttId a;
  memset(&a, 0, sizeof a);
  if (id != nullptr) a.xInstanceId = *id;
  if (item != nullptr) a.xItemId = *item;
  return a;
}

uint32_t EvInstInfosFill(BA_PTR s, const VELAPI_Event& event, const VELAPI_EventInstance& instance,
                         char* title, uint32_t* start, uint32_t* duration, char* name,
                         uint32_t name_size, uint32_t* creator, uint16_t* priority,
                         const char* fn) {
  if (title != nullptr) {
    memcpy(title, event.title, EVENT_TITLE_SIZE);
    // The copy has a fixed size, so title must have room for EVENT_TITLE_SIZE bytes; a title that
    // fills them all loses its last character to the zero.
    title[EVENT_TITLE_SIZE - 1] = '\0';
  }
  if (start != nullptr) *start = instance.start;
  if (duration != nullptr) *duration = instance.duration;
  if (creator != nullptr) memcpy(creator, &event.creator, sizeof *creator);
  if (priority != nullptr) *priority = event.priority;
  if (name != nullptr && name_size > 0) {
    // The cap must come before the cast: 70000 becomes 65535, while a bare cast would leave 4464.
    uint16_t size = name_size > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(name_size);
    // The name comes last, so when it fails the other outputs are already filled.
    uint32_t rc = ItemNameFormat(s, &event.creator, name, size, 0);
    if (rc != 0) {
      WriteErrLog(2, rc, (std::string(fn) + ": ItemNameFormat").c_str());
      return rc;
    }
  }
  return 0;
}

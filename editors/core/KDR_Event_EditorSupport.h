// What the parts of the event editor model share (editors/core internal):
// the module name of its reports, its codes and small helpers over the
// client library's lists and records.
#ifndef QV_EDITORS_CORE_KDR_EVENT_EDITORSUPPORT_H
#define QV_EDITORS_CORE_KDR_EVENT_EDITORSUPPORT_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "editors/core/KDR_Event_Editor.h"
#include "editors/core/KDR_LabelledStep.h"
#include "lib/api/velapi_compare.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"

namespace event_editor {

constexpr char kModule[] = "KDR_Event_Editor";
constexpr uint32_t kTemporary = 32000;
constexpr uint32_t kAttendanceThere = 0x13235;
constexpr uint16_t kResourceClass = 1;

inline bool SameInstance(const VELAPI_xInstanceId& a, const VELAPI_xInstanceId& b) {
  return xInstanceIdCompare(&a, &b, 0) == 0;
}

// Copies at most `limit` characters of text into a field of `size` bytes.
inline void PutText(char* field, size_t size, const char* text, size_t limit) {
  std::memset(field, 0, size);
  size_t n = std::min(std::strlen(text), std::min(limit, size - 1));
  std::memcpy(field, text, n);
}

inline void AddItem(BK_LIST items, const VELAPI_xItemId& id) {
  VELAPI_Item record;
  std::memset(&record, 0, sizeof record);
  record.ItemKey = id;
  BK_ListAddLast(items, &id, &record);
}

inline bool ListHasItem(BK_LIST items, const VELAPI_xItemId& id) {
  VELAPI_Item record;
  return BK_ListGet(items, &id, &record) == 0;
}

template <class Map>
inline bool AnyNonEmpty(const Map& map) {
  for (const auto& e : map)
    if (!e.second.empty()) return true;
  return false;
}

}  // namespace event_editor

template <class Step>
void KDR_Event_Editor::Labelled(int label, Step step) {
  KDR_RunLabelled(event_editor::kModule, label, step);
}

#endif

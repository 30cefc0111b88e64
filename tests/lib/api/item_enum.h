// An item set enumerated to its end, for the client-API and calserver tests.
#ifndef QV_TESTS_LIB_API_ITEM_ENUM_H
#define QV_TESTS_LIB_API_ITEM_ENUM_H

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "lib/api/api_item.h"
#include "lib/api/velapi_lists.h"

// Enumerates a set to its end in batches of two; the ids in order. The
// list is handed to `keep` when given, else destroyed.
inline std::vector<std::pair<int, int>> EnumerateAll(BA_PTR s, uint32_t set_id,
                                                     BK_LIST* keep = nullptr) {
  std::vector<std::pair<int, int>> ids;
  BK_LIST list = nullptr;
  uint32_t end = 0;
  for (uint32_t step = 1; end == 0; step = 2) {
    uint32_t rc = ItemEnum(s, step, 0, set_id, 2, &list, &end);
    EXPECT_EQ(rc, 0u);
    if (rc != 0) break;
  }
  VELAPI_xItemId id;
  for (uint32_t w = BK_ListGetFirst(list, &id, nullptr); w == 0;
       w = BK_ListGetNext(list, &id, nullptr))
    ids.emplace_back(id.number, id.node);
  if (keep != nullptr)
    *keep = list;
  else if (list != nullptr)
    BK_ListDestroy(&list);
  return ids;
}

#endif

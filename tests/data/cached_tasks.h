// The titles of the tasks a cache read answers, for tests that tell their
// own tasks by a two-character title prefix.
#ifndef QV_TESTS_DATA_CACHED_TASKS_H
#define QV_TESTS_DATA_CACHED_TASKS_H

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "data/KDR_SharedData.h"

// Checks that the key names the task it points to and that this is the
// cache's own copy; then adds its title, prefix cut, when it has `prefix`.
inline void AddCachedTaskTitle(KDR_SharedData* cache, const VELAPI_xTaskId& id, KDR_Task* task,
                               const char* prefix, std::set<std::string>& titles) {
  const VELAPI_Task& record = *task;
  EXPECT_TRUE(record.xTaskId == id);
  KDR_Task* cached = nullptr;
  EXPECT_EQ(cache->FindTask(id, cached), 0u);
  EXPECT_EQ(cached, task);
  const size_t length = std::strlen(prefix);
  if (std::strncmp(record.title, prefix, length) == 0) titles.insert(record.title + length);
}

#endif

// What the tests do on calserver as its administrator.
#ifndef QV_TESTS_LIB_API_CALSERVER_ADMIN_H
#define QV_TESTS_LIB_API_CALSERVER_ADMIN_H

#include <gtest/gtest.h>

#include <cstdint>

#include "lib/api/api_connect.h"
#include "lib/api/api_signon.h"
#include "lib/api/api_tstamp.h"

// Marks a node reachable (state 2), signed on as the administrator through
// the connection settings of `profileFile`.
inline void MarkNodeConnected(const char* profileFile, uint16_t node) {
  BA_PTR admin = nullptr;
  ASSERT_EQ(ConnectToService(&admin, 1, profileFile, "BKSCHED", nullptr), 0u);
  uint16_t base = 1;
  ASSERT_EQ(BaseOpen(admin, 1, &base), 0u);
  VELAPI_xItemId adminId = {1, 1};
  ASSERT_EQ(SchedBaseOpenForItem(admin, &adminId, "admin-sample", 1), 0u);
  VELAPI_Node record;
  ASSERT_EQ(NodeGetById(admin, 0, node, &record), 0u);
  record.node_type = 2;
  ASSERT_EQ(NodeUpdate(admin, 0, &record), 0u);
  DisconnectFromSerice(&admin);
}

#endif

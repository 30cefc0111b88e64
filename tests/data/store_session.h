// A second session on a store's files, as another client of the same store
// opens it, signed on as `who`; the caller closes it (DisconnectFromLst).
#ifndef QV_TESTS_DATA_STORE_SESSION_H
#define QV_TESTS_DATA_STORE_SESSION_H

#include <gtest/gtest.h>

#include "data/KDR_Database.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_signon.h"

inline BA_PTR OpenSecondStoreSession(KDR_Database& db, const char* profileFile,
                                     const VELAPI_xItemId& who, const char* password) {
  BA_PTR other = nullptr;
  KDR_String data = db.GetDataFilePath(false);
  KDR_String index = db.GetIndexFilePath(false);
  EXPECT_EQ(ConnectToLst(&other, 0, profileFile, "BKSCHED", data.GetBuffer(), index.GetBuffer()),
            0u);
  uint16_t node = 1;
  EXPECT_EQ(BaseOpen(other, 1, &node), 0u);
  EXPECT_EQ(SchedBaseOpenForItem(other, &who, password, 0), 0u);
  return other;
}

#endif

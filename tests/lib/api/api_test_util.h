// Helpers of the client-API tests: the data layer's sign-on sequence.
#ifndef QV_TESTS_LIB_API_API_TEST_UTIL_H
#define QV_TESTS_LIB_API_API_TEST_UTIL_H

#include <string>

#include "lib/api/api_connect.h"
#include "lib/api/api_signon.h"
#include "lib/api/api_srvinfo.h"
#include "lib/api/api_version.h"

// The sample user of the tests and the sample password (server/sample).
constexpr VELAPI_xItemId kMaren = {300, 1};
constexpr const char* kMarenPassword = "maren-sample";

// ConnectToService with section "BKSCHED", version, identification,
// version check, base open and sign-on, as the program makes them. Returns
// the first failing code; the session is left for the caller to end. The
// base opens on the item's node unless base_node is given.
inline uint32_t ConnectAndSignOn(BA_PTR* session, const std::string& profile,
                                 VELAPI_xItemId item, const char* password,
                                 uint32_t flags = SIGNON_SCRAMBLE, uint16_t base_node = 0) {
  uint32_t rc = ConnectToService(session, 1, profile.c_str(), "BKSCHED", nullptr);
  if (rc != 0) return rc;
  uint32_t letter, first, second;
  char text[VERSION_TEXT_SIZE];
  rc = VelVersionGet(*session, 0, PRODUCT_SERVER, &letter, &first, &second, nullptr, text);
  if (rc != 0) return rc;
  rc = ClientIdentifyToServer(*session, 0, "tests", "Quorvane Calendar", "");
  if (rc != 0) return rc;
  rc = CurrentVersionAtLeastExt(*session, 0, PRODUCT_SERVER, MIN_EXTENDED_VERSION);
  if (rc != 0 && rc != API_VERSION_OLDER) return rc;
  uint16_t node = base_node != 0 ? base_node : item.node;
  rc = BaseOpen(*session, 1, &node);
  if (rc != 0) return rc;
  return SchedBaseOpenForItem(*session, &item, password, flags);
}

#endif

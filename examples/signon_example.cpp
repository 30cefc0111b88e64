// signon_example: signs on to a calendar server the way the program does at
// sign-in, prints the server's versions and the signed-on person's name,
// and signs off again.
//
//   signon_example PROFILE ITEM       (ITEM as number:node, e.g. 300:1)
//
// The connection settings come from section "BKSCHED" of the profile file;
// the password is read from the first line of standard input.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "lib/api/api_connect.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_signon.h"
#include "lib/api/api_srvinfo.h"
#include "lib/api/api_version.h"

namespace {

bool ParseItem(const char* text, VELAPI_xItemId* id) {
  unsigned number = 0, node = 0;
  char extra = 0;
  if (sscanf(text, "%u:%u%c", &number, &node, &extra) != 2 || number > 65535 || node > 65535)
    return false;
  id->number = static_cast<uint16_t>(number);
  id->node = static_cast<uint16_t>(node);
  return true;
}

std::string Field(const char* p, size_t n) { return std::string(p, strnlen(p, n)); }

int Fail(const char* step, uint32_t code, BA_PTR* session) {
  fprintf(stderr, "signon_example: %s failed with code 0x%X\n", step, code);
  if (*session != nullptr) SessionDisconnect(session);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  VELAPI_xItemId item = {0, 0};
  if (argc != 3 || !ParseItem(argv[2], &item)) {
    fprintf(stderr, "usage: signon_example PROFILE ITEM (number:node); password on stdin\n");
    return 2;
  }
  std::string password;
  std::getline(std::cin, password);

  BA_PTR session = nullptr;
  uint32_t rc = ConnectToService(&session, 1, argv[1], "BKSCHED", nullptr);
  if (rc != 0) return Fail("ConnectToService", rc, &session);

  printf("Server versions:\n");
  const uint32_t products[] = {2, 4, 10, 18, 19, 20, 21};
  for (uint32_t product : products) {
    uint32_t letter, first, second;
    char text[VERSION_TEXT_SIZE];
    rc = VelVersionGet(session, 0, product, &letter, &first, &second, nullptr, text);
    if (rc != 0) return Fail("VelVersionGet", rc, &session);
    printf("  product %2u: %s\n", product, text);
  }
  rc = ClientIdentifyToServer(session, 0, "signon_example", "Quorvane Calendar", "");
  if (rc != 0) return Fail("ClientIdentifyToServer", rc, &session);
  rc = CurrentVersionAtLeastExt(session, 0, PRODUCT_SERVER, MIN_EXTENDED_VERSION);
  if (rc != 0 && rc != API_VERSION_OLDER) return Fail("CurrentVersionAtLeastExt", rc, &session);

  uint16_t node = item.node;
  rc = BaseOpen(session, 1, &node);
  if (rc != 0) return Fail("BaseOpen", rc, &session);
  rc = SchedBaseOpenForItem(session, &item, password.c_str(), SIGNON_SCRAMBLE);
  password.assign(password.size(), '\0');
  if (rc != 0) return Fail("SchedBaseOpenForItem", rc, &session);

  VELAPI_Item record;
  rc = ItemGetById(session, &item, &record);
  if (rc != 0) return Fail("ItemGetById", rc, &session);
  // The personal name: surname (41), given name (17), initials (6).
  std::string surname = Field(record.x400_name, 41);
  std::string given = Field(record.x400_name + 41, 17);
  printf("Signed on as %s %s (item %u on node %u)\n", given.c_str(), surname.c_str(),
         item.number, item.node);

  rc = BaseClose(session);
  if (rc != 0) return Fail("BaseClose", rc, &session);
  rc = SessionDisconnect(&session);
  if (rc != 0) {
    fprintf(stderr, "signon_example: SessionDisconnect failed with code 0x%X\n", rc);
    return 1;
  }
  printf("Signed off.\n");
  return 0;
}

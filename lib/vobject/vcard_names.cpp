// The address-book vCard operations under the names the data layer's
// address-book code uses.
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/base/bk_list.h"
#include "lib/vobject/vcimpexp.h"

// Registration and import only forward to the AB functions, while export walks the entry list,
// converts each entry to its own card and joins the cards into one malloc'd text.
uint32_t VCARD_registerExtensions(VCARD_Context* context) {
  return ABRegisterVCardTokens(context);
}

uint32_t VCARD_importABEntries(BA_PTR session, VCARD_Context* context, uint32_t length,
                               const VELAPI_xAddressBookId* book, const char* text,
                               BK_LIST* ids, uint16_t* failed, uint32_t* count) {
  return ABEntriesFromVCardText(session, context, text, book, length, ids, failed, count);
}

uint32_t VCARD_exportABEntries(BA_PTR session, VCARD_Context* context, BK_LIST entries,
                               char** text, uint32_t* length) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (entries == nullptr || text == nullptr || length == nullptr) return VCARD_MISSING_ARG;
  // The old text is freed, so *text must be null or malloc'd on entry; every later failure leaves
  // it null with length 0.
  free(*text);
  *text = nullptr;
  *length = 0;
  std::string all;
  VELAPI_xFHId id;
  VELAPI_AddressBookEntry entry;
  uint32_t walk = BK_ListGetFirst(entries, &id, &entry);
  for (; walk == 0; walk = BK_ListGetNext(entries, &id, &entry)) {
    char* card = nullptr;
    uint32_t size = 0;
    uint32_t rc = ABEntryToVCardText(session, context, &entry, &card, &size);
    if (rc != 0) {
      free(card);
      return rc;
    }
    all.append(card, size);
    free(card);
  }
  // Only BK_LIST_EOL ends the walk normally; any other code discards the cards joined so far.
  if (walk != BK_LIST_EOL) return walk;
  *text = static_cast<char*>(malloc(all.size() + 1));
  if (*text == nullptr) return 0x1367B;
  memcpy(*text, all.data(), all.size());
  (*text)[all.size()] = '\0';
  *length = static_cast<uint32_t>(all.size());
  return 0;
}

// Building a new card.
#include "lib/vobject/vcard.h"
#include "lib/vobject/vcard_internal.h"

// Makes an empty vCard 2.1 card and releases cards again. A new card gets its VERSION first and
// then a REV property with a formatted time stamp. When a step after the allocation fails, *card
// still holds the unfinished card, and the caller has to destroy it.
uint32_t VCARD_createCard(VCARD_Context* context, vComponent** card) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (card == nullptr) return VCARD_MISSING_ARG;
  VCARD_traceEntry(context, "VCARD_createCard");
  *card = VLIB_new_vComponent(VCARD_COMP_VCARD, "VCARD", nullptr, nullptr,
                              nullptr);
  if (*card == nullptr) {
    VLIB_reportError("VCARD_createCard", VCARD_NEW_CARD_FAILED,
                     "Failed to create new vCard");
    return VCARD_NEW_CARD_FAILED;
  }
  uint32_t rc = VCARD_addProperty(context, *card, VCARD_VERSION, "2.1", -1,
                                  nullptr);
  if (rc != 0) return rc;
  VLIB_DateTime stamp;
  rc = VCARD_createTimestamp(context, &stamp);
  if (rc != 0) return rc;
  char text[64];
  rc = VLIB_formatDateTime(text, 63, &stamp);
  if (rc != 0) return rc;
  return VCARD_addProperty(context, *card, VCARD_REV, text, -1, nullptr);
}

// A null *card is refused, so a caller that may hold no card must expect VCARD_MISSING_ARG here.
uint32_t VCARD_destroyCard(VCARD_Context* context, vComponent** card) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (card == nullptr || *card == nullptr) return VCARD_MISSING_ARG;
  VCARD_traceEntry(context, "VCARD_destroyCard");
  VLIB_destroy_vComponentList(card);
  return 0;
}

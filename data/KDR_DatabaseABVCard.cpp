// Address-book entries as vCard text and back, on the address-book
// session, with the agenda cache's vCard context.
#include <cstdlib>
#include <cstring>

#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "lib/vobject/vcard.h"
#include "lib/vobject/vcimpexp.h"

namespace {
const char kFile[] = "KDR_DatabaseAB.cpp";
void Raise(int location, uint32_t code) { KDR_Except::ServiceException(kFile, location, code); }
void Check(int location, uint32_t code) {
  if (code != 0) Raise(location, code);
}

// The cache's context; a cache without one raises "no context".
VCARD_Context* Context(KDR_SharedData* cache, int location) {
  // A null cache and a cache whose context could not be built raise the same code; only the
  // location tells which operation asked.
  VCARD_Context* context = cache != nullptr ? cache->GetVCardContext() : nullptr;
  if (context == nullptr) Raise(location, VCARD_NO_CONTEXT);
  return context;
}
}  // namespace

// VCARD_destroyContext takes the address of a pointer. Here that is the address of the parameter,
// so whatever it writes there does not reach the caller's pointer.
void KDR_VCardContextFree::operator()(VCARD_Context* context) const {
  if (context != nullptr) VCARD_destroyContext(&context);
}

// Builds the context on first use and keeps it for later calls. It is stored only once creation
// and token registration have both succeeded, so after a failure the member is still empty and the
// next call tries again.
VCARD_Context* KDR_SharedData::GetVCardContext() {
  if (m_vcardContext != nullptr) return m_vcardContext.get();
  VCARD_Context* context = nullptr;
  uint32_t code = VCARD_createContext(&context);
  if (code == 0) code = ABRegisterVCardTokens(context);
  if (code != 0) {
    // When registration fails, the context exists but m_vcardContext does not own it yet, so it
    // has to be destroyed here.
    if (context != nullptr) VCARD_destroyContext(&context);
    Fail(2700, code);
    return nullptr;
  }
  m_vcardContext.reset(context);
  return context;
}

uint32_t KDR_Database::ABCountVCards(const char* text, uint32_t length) {
  VCARD_Context* context = Context(m_sharedData, 1300);
  uint32_t count = 0;
  Check(1300, ::VCARD_countCardsInTextBuffer(context, text, length, &count));
  return count;
}

void KDR_Database::ABEntriesFromVCards(const char* text, uint32_t length,
                                       const VELAPI_xAddressBookId& book, BK_LIST* ids,
                                       uint16_t& failed, uint32_t maximum) {
  failed = 0;
  uint32_t count = ABCountVCards(text, length);
  if (count == 0) Raise(1310, VCARD_NO_CARD);
  // A maximum of 0 means no limit. With 5 cards in the text, a maximum of 3 lowers count to 3 and
  // a maximum of 8 leaves it at 5.
  if (maximum != 0 && maximum < count) count = maximum;
  VCARD_Context* context = Context(m_sharedData, 1310);
  Check(1310,
        ::ABEntriesFromVCardText(m_abSession, context, text, &book, length, ids, &failed, &count));
}

// A failure at entry 2 raises with the cards of entries 0 and 1 already in text.
void KDR_Database::ABEntriesToVCards(const VELAPI_AddressBookEntry* entries, uint32_t count,
                                     KDR_String& text) {
  text = "";
  VCARD_Context* context = Context(m_sharedData, 1320);
  for (uint32_t i = 0; i < count; ++i) {
    char* card = nullptr;
    uint32_t length = 0;
    uint32_t code = ::ABEntryToVCardText(m_abSession, context, &entries[i], &card, &length);
    if (code == 0 && card != nullptr) text += KDR_String(card, length);
    // Freed before the check, because a raise would skip the free and leak the card. Freeing null
    // does nothing.
    std::free(card);
    Check(1320, code);
  }
}

// The vCard layer's import on arbitrary text: every card of the text is
// imported (parsed, verified, given its default TYPE parameters), read
// through the property getters and exported again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/vobject/vcard.h"
#include "lib/vobject/vobject.h"

namespace {

constexpr int kMaxCards = 8;

void Fail(const char* what) {
  fprintf(stderr, "fuzz_vcard: %s\n", what);
  abort();
}

void ReadCard(VCARD_Context* context, vComponent* card) {
  static const uint32_t codes[] = {VCARD_FN, VCARD_N, VCARD_ADR, VCARD_TEL,
                                   VCARD_EMAIL, VCARD_ORG, VCARD_NOTE, VCARD_PHOTO};
  for (uint32_t code : codes) {
    uint32_t count = 0;
    VCARD_countProperty(context, card, code, &count);
    // These pointers are not freed, unlike the copies below, which belong to the caller.
    const char* texts[4];
    uint32_t lengths[4];
    VCARD_getPropertyValue(context, card, code, texts, lengths, 4, &count);
    // Null entries let the loop free all four slots however many the call filled.
    char* copies[4] = {nullptr, nullptr, nullptr, nullptr};
    VCARD_getPropertyValueCopy(context, card, code, copies, lengths, 4, &count);
    for (char* copy : copies) free(copy);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Created on the first input and shared by later ones, so state kept in the context carries over
  // between inputs.
  static VCARD_Context* context = [] {
    VCARD_Context* c = nullptr;
    if (VCARD_createContext(&c) != 0 || c == nullptr) Fail("context");
    return c;
  }();
  char* text = static_cast<char*>(malloc(size + 1));
  memcpy(text, data, size);
  text[size] = '\0';
  const char* cursor = text;
  // Import stops at the first NUL: ten input bytes with a NUL at index 4 leave a budget of 4.
  uint32_t remaining = static_cast<uint32_t>(strlen(text));
  for (int i = 0; i < kMaxCards && cursor != nullptr && remaining > 0; ++i) {
    vComponent* card = nullptr;
    const char* rest = nullptr;
    uint32_t before = remaining;
    VCARD_importObjectFromBuffer(context, &card, cursor, remaining, &rest, &remaining);
    // The call updates the budget itself, so it is compared with the value saved before; growth
    // would let the next import read past the text.
    if (remaining > before) Fail("byte budget grew");
    if (card != nullptr) {
      ReadCard(context, card);
      char* exported = nullptr;
      VCARD_exportObjectToBuffer(context, card, &exported);
      free(exported);
      VCARD_destroyCard(context, &card);
    }
    // Without progress the next round would import the same text again.
    if (rest == nullptr || rest == cursor) break;
    cursor = rest;
  }
  // The cursor points into this buffer, so it is freed only after the loop.
  free(text);
  return 0;
}

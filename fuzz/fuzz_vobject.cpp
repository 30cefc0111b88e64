// The vObject parser on arbitrary text: every object of the text is read
// (byte 0 gives the parse options), written back out through the writer,
// and the written text read again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/vobject/vgen.h"
#include "lib/vobject/vobject.h"
#include "lib/vobject/vparse.h"

namespace {

constexpr int kMaxObjects = 8;

void Fail(const char* what) {
  fprintf(stderr, "fuzz_vobject: %s\n", what);
  abort();
}

// Reads every object of text (exactly length bytes and a NUL, on the heap
// so that a read past the end is caught), writes each back and, when
// `again`, parses the written text too.
void ParseAll(const char* text, size_t length, uint32_t options, bool again) {
  int32_t remaining = static_cast<int32_t>(length);
  const char* cursor = text;
  for (int i = 0; i < kMaxObjects && cursor != nullptr && remaining > 0; ++i) {
    vComponent* component = nullptr;
    const char* rest = nullptr;
    int32_t before = remaining;
    VLIB_parseObject(&component, cursor, options, &remaining, &rest);
    if (remaining > before || remaining < 0) Fail("byte budget grew or went negative");
    if (rest != nullptr && (rest < text || rest > text + length)) Fail("rest outside the text");
    if (component != nullptr) {
      uint32_t measured = VLIB_measureComponents(component, VLIB_GEN_FIRST_ONLY);
      std::vector<char> out(static_cast<size_t>(measured) + 2, '\x7f');
      VLIB_writeComponentsToBuffer(out.data(), component, VLIB_GEN_FIRST_ONLY);
      if (out[measured] != '\0' || out[measured + 1] != '\x7f')
        Fail("written text does not match its measure");
      if (again) {
        char* copy = static_cast<char*>(malloc(measured + 1));
        memcpy(copy, out.data(), measured + 1);
        ParseAll(copy, measured, options, false);
        free(copy);
      }
      VLIB_destroy_vComponentList(&component);
    }
    if (rest == nullptr || rest == cursor) break;
    cursor = rest;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  uint32_t options = data[0] & (VLIB_PARSE_KEEP_ENCODED | VLIB_PARSE_SPLIT |
                                VLIB_PARSE_NO_COMMA | VLIB_PARSE_RRULE);
  size_t length = size - 1;
  char* text = static_cast<char*>(malloc(length + 1));
  memcpy(text, data + 1, length);
  text[length] = '\0';
  ParseAll(text, strlen(text), options, true);
  free(text);
  return 0;
}

// The profile-file reader on arbitrary files: every section is listed, its
// keys and values read, and each key read again through every getter.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lib/base/bk_list.h"
#include "lib/base/bk_profile.h"

namespace {

// Aborting makes libFuzzer record the current input as a crash, and callers rely on this not
// returning.
void Fail(const char* what) {
  fprintf(stderr, "fuzz_profile: %s\n", what);
  abort();
}

// The text ids of a list (ids of id_size bytes, NUL-terminated).
std::vector<std::string> Ids(BK_LIST list, uint32_t id_size) {
  std::vector<std::string> out;
  // The buffer is one byte longer than id_size, yet the NUL must lie within the first id_size
  // bytes: with 32-byte ids, a first NUL at index 32 fails the check below. That check comes
  // before the text is copied as a C string.
  std::vector<char> id(id_size + 1, '\0');
  for (uint32_t rc = BK_ListGetFirst(list, id.data(), nullptr); rc == 0;
       rc = BK_ListGetNext(list, id.data(), nullptr)) {
    if (memchr(id.data(), '\0', id_size) == nullptr) Fail("list id not terminated");
    out.emplace_back(id.data());
  }
  return out;
}

void CheckTerminated(const char* text, size_t size, const char* what) {
  if (memchr(text, '\0', size) == nullptr) Fail(what);
}

void ReadKey(const char* file, const char* section, const char* key, uint32_t flags) {
  // Eight bytes hold seven characters and a NUL, so longer values have to be cut; "default" just
  // fits. The return codes are ignored, so both buffers must come back terminated even when the
  // key is missing or the read fails.
  char small[8], large[1024];
  BK_GetProfileStr(file, section, key, small, sizeof small, "default");
  CheckTerminated(small, sizeof small, "short value not terminated");
  BK_GetProfileStr(file, section, key, large, sizeof large, nullptr);
  CheckTerminated(large, sizeof large, "value not terminated");
  uint16_t u16;
  uint32_t u32;
  int16_t i16;
  int32_t i32;
  BK_GetProfileU16(file, section, key, &u16, 1);
  BK_GetProfileU32(file, section, key, &u32, 1);
  BK_GetProfileUInt(file, section, key, &u32, 1);
  BK_GetProfileI16(file, section, key, &i16, 1);
  BK_GetProfileI32(file, section, key, &i32, 1);
  BK_GetProfileInt(file, section, key, &i32, 1);
  BK_GetProfileBool(file, section, key, &u32, 1);
  // The value is judged only after a zero code; a refused read may leave anything in u32.
  if (BK_GetProfileBool(file, section, key, &u32, 0) == 0 && u32 > 1) Fail("boolean not 0 or 1");

  typedef uint32_t (*ListGetter)(const char*, const char*, const char*, BK_LIST*, uint32_t);
  static const ListGetter getters[] = {BK_GetProfileTextList, BK_GetProfileU32List,
                                       BK_GetProfileU16List, BK_GetProfileI16List,
                                       BK_GetProfileI32List, BK_GetProfileBoolList};
  for (ListGetter get : getters) {
    // Starting from null for each getter means that a pointer found after a failure was set by
    // that very call. A list that was handed out is destroyed before the next getter runs.
    BK_LIST list = nullptr;
    uint32_t rc = get(file, section, key, &list, flags);
    if (rc != 0 && list != nullptr) Fail("failed list getter left a list");
    if (list != nullptr) BK_ListDestroy(&list);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = FuzzWriteTempFile("profile.ini", data, size);
  const char* file = path.c_str();

  std::vector<std::string> sections;
  BK_LIST list = nullptr;
  if (BK_GetProfileSectionList(file, &list) == 0) {
    sections = Ids(list, 32);
    BK_ListDestroy(&list);
  } else if (list != nullptr) {
    Fail("failed section list left a list");
  }
  if (BK_GetProfileNumericSectionList(file, &list) == 0) BK_ListDestroy(&list);
  // A few sections that may or may not be there, besides the listed ones.
  sections.push_back("BKSCHED");
  sections.push_back("");
  // The two fixed names stand last, so the cut drops them first: five listed sections keep BKSCHED
  // and lose the empty name, six or more lose both.
  if (sections.size() > 6) sections.resize(6);

  for (const std::string& section : sections) {
    uint32_t has = 2;
    BK_ProfileHasSection(file, section.c_str(), &has);
    std::vector<std::string> keys;
    if (BK_GetProfileSection(file, section.c_str(), &list) == 0) {
      std::vector<char> key(33, '\0');
      std::vector<char> value(801, '\0');
      for (uint32_t rc = BK_ListGetFirst(list, key.data(), value.data()); rc == 0;
           rc = BK_ListGetNext(list, key.data(), value.data())) {
        CheckTerminated(key.data(), 32, "key not terminated");
        CheckTerminated(value.data(), 800, "section value not terminated");
        keys.emplace_back(key.data());
      }
      BK_ListDestroy(&list);
    }
    keys.push_back("host");
    // "host" gives ReadKey something to look up even if the section could not be read or has no
    // keys. It is cut off once eight keys were listed.
    if (keys.size() > 8) keys.resize(8);
    // Lists are read plain or sorted without duplicates, by the input's length.
    uint32_t flags = size % 2 == 0 ? 0u : BK_LIST_SORTED | BK_LIST_NODUPS;
    for (const std::string& key : keys) ReadKey(file, section.c_str(), key.c_str(), flags);
  }
  return 0;
}

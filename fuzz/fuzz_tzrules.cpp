// The time-zone-file reader on arbitrary files: every zone is loaded, its
// information read, and a few times converted both ways.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lib/base/bk_tzrules.h"

namespace {

void Fail(const char* what) {
  fprintf(stderr, "fuzz_tzrules: %s\n", what);
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = FuzzWriteTempFile("timezone.ini", data, size);
  // Times: minutes since 1991, around the switches of a few years, the
  // ends of the range, and two taken from the input's first bytes.
  FuzzReader reader(data, size);
  // The entries of a braced list are evaluated in order, so the last two times are input bytes 0
  // to 3 and 4 to 7, high byte first. An input of just 01 02 gives 0x01020000 and then 0. The
  // third entry is 122520, two hours into day 85 counted from 0.
  std::vector<uint32_t> times = {0,        1,           60 * 24 * 85 + 120,
                                 60 * 24 * 300 + 60,    60 * 24 * 365 * 10 + 60 * 24 * 88,
                                 60 * 24 * 365 * 84,    0xFFFFFFFFu,
                                 reader.U32(),          reader.U32()};

  BK_TZRULES rules = nullptr;
  uint32_t rc = BK_TZRulesCreate(&rules, path.c_str(), nullptr);
  if (rc != 0) {
    // A refused file is a normal outcome, but it must leave the handle null, since nothing is
    // freed on this path.
    if (rules != nullptr) Fail("failed load left rules");
    return 0;
  }
  std::vector<std::string> zones;
  char id[BK_TZ_ID_SIZE], name[BK_TZ_TEXT_SIZE], country[BK_TZ_TEXT_SIZE];
  uint32_t end = 0;
  // The walk ends on an error code, on the end flag or after four zones. Ids are copied because
  // each step reuses the same buffers.
  for (rc = BK_TZEnum(rules, BK_TZ_ENUM_FIRST, id, sizeof id, name, sizeof name,
                      country, sizeof country, &end);
       rc == 0 && end == 0 && zones.size() < 4;
       rc = BK_TZEnum(rules, BK_TZ_ENUM_NEXT, id, sizeof id, name, sizeof name,
                      country, sizeof country, &end)) {
    if (memchr(id, '\0', sizeof id) == nullptr || memchr(name, '\0', sizeof name) == nullptr ||
        memchr(country, '\0', sizeof country) == nullptr)
      Fail("zone texts not terminated");
    zones.emplace_back(id);
  }
  for (const std::string& zone : zones) {
    const char* z = zone.c_str();
    BK_TZGetInfo(rules, z, name, sizeof name, country, sizeof country);
    for (uint32_t t : times) {
      uint32_t type = 0, utc = 0, local = 0;
      char abbreviation[16];
      BK_TZGetLocalType(rules, z, &type, t);
      // The same number t serves as a local time here and as UTC below, so one table of times
      // drives both directions.
      for (uint32_t want : {0u, static_cast<uint32_t>(BK_TZ_STANDARD),
                            static_cast<uint32_t>(BK_TZ_DAYLIGHT)})
        BK_TZFromLocalTimeToUTC(rules, z, &utc, t, want);
      // The abbreviation starts uninitialised, so it is searched for its NUL only when the
      // conversion succeeded.
      if (BK_TZFromUTCToLocalTime(rules, z, &local, &type, t, abbreviation,
                                  sizeof abbreviation) == 0 &&
          memchr(abbreviation, '\0', sizeof abbreviation) == nullptr)
        Fail("abbreviation not terminated");
    }
  }
  BK_TZRulesFree(&rules);
  if (rules != nullptr) Fail("rules not cleared");
  return 0;
}

// The server-held profile files.
#include <cstdlib>
#include <cstring>

#include "server/srv_handlers.h"

namespace calserver {
namespace {

// Finds file, section and key; the result code says what was missing.
uint32_t Lookup(const Data& d, const std::string& file, const std::string& section,
                const std::string& key, std::string* value) {
  auto pf = d.profiles.find(file);
  if (pf == d.profiles.end()) return R_NO_PROFILE_FILE;
  const ProfileSection* s = pf->second.Find(section);
  if (s == nullptr) return R_NO_SECTION;
  // Keys are compared exactly and in stored order, so the first of two equal keys wins. The output
  // is written only on a hit; after a miss it still holds what the caller put there, which
  // ProfileStr uses for its default.
  for (const auto& kv : s->keys) {
    if (kv.first == key) {
      *value = kv.second;
      return R_OK;
    }
  }
  return R_NO_KEY;
}

bool AllDigits(const std::string& s) {
  // Without this test an empty name would pass the loop and count as a number.
  if (s.empty()) return false;
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  return true;
}

// 329: mode, file, section, key, type (130), default (130) -> value (130).
void ProfileBasic(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  // Declarators are initialised left to right, so these reads follow the order of the request;
  // swapping them would take one field's text for another.
  std::string file = in.Str(1024), section = in.Str(256), key = in.Str(256);
  uint32_t type = in.U32();
  uint32_t def = in.U32();
  uint32_t value = def;
  if (c.Go(in)) {
    std::string text;
    c.result = Lookup(c.data, file, section, key, &text);
    if (c.result == R_OK) {
      // The type is looked at only once the key is found: an unknown type with a missing key gives
      // R_NO_KEY, not R_BAD_REQUEST.
      if (type == 3) {
        // Only these exact spellings count, so "True" ends in R_NOT_BOOL.
        if (text == "TRUE" || text == "true" || text == "1")
          value = 1;
        else if (text == "FALSE" || text == "false" || text == "0")
          value = 0;
        else
          c.result = R_NOT_BOOL;
      } else if (type == 5) {
        char* end = nullptr;
        // Base 0 lets the prefix choose the radix: "0x10" gives 16, "010" gives 8 and "10" gives
        // 10. "-1" goes out as 4294967295 after the cast.
        long v = strtol(text.c_str(), &end, 0);
        // Trailing text such as "12a" leaves end at the 'a' and is refused. Empty text needs its
        // own test, since end then already stands at the terminator.
        if (text.empty() || *end != '\0')
          c.result = R_BAD_REQUEST;
        else
          value = static_cast<uint32_t>(v);
      } else {
        c.result = R_BAD_REQUEST;
      }
    }
  }
  // A value is written on failure too, so the reply keeps its shape and carries the caller's
  // default.
  out.U32(c.result == R_OK ? value : def);
}

// 330: mode, file, section, key, default -> text.
void ProfileStr(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  std::string file = in.Str(1024), section = in.Str(256), key = in.Str(256);
  std::string def = in.Str();
  std::string value = def;
  if (c.Go(in)) {
    c.result = Lookup(c.data, file, section, key, &value);
    if (c.result != R_OK) value = def;
  }
  out.Str(value);
}

// 331: mode, file, section -> count (130), key and value texts.
void ProfileSectionGet(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  std::string file = in.Str(1024), section = in.Str(256);
  // Stays null on every failure, so one test below covers them all.
  const ProfileSection* s = nullptr;
  if (c.Go(in)) {
    auto pf = c.data.profiles.find(file);
    if (pf == c.data.profiles.end())
      c.result = R_NO_PROFILE_FILE;
    else if ((s = pf->second.Find(section)) == nullptr)
      c.result = R_NO_SECTION;
  }
  // Counts pairs, not texts: 3 keys give a count of 3 and six texts. An empty section also gives
  // 0, and only the result tells it from a missing one.
  out.U32(s != nullptr ? static_cast<uint32_t>(s->keys.size()) : 0);
  if (s == nullptr) return;
  for (const auto& kv : s->keys) {
    out.Str(kv.first);
    out.Str(kv.second);
  }
}

// 332: mode, file -> count (130), section names. Mode bit 0: only the
// sections named by digits.
void ProfileSections(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  std::string file = in.Str(1024);
  // Collected first because the count precedes the names and is known only after the filter:
  // sections "12", "misc" and "7" give 2 with mode 1, but 3 with mode 2.
  std::vector<std::string> names;
  if (c.Go(in)) {
    auto pf = c.data.profiles.find(file);
    if (pf == c.data.profiles.end()) {
      c.result = R_NO_PROFILE_FILE;
    } else {
      for (const ProfileSection& s : pf->second.sections)
        if (!(mode & 1) || AllDigits(s.name)) names.push_back(s.name);
    }
  }
  out.U32(static_cast<uint32_t>(names.size()));
  for (const std::string& n : names) out.Str(n);
}

// 327: two texts -> one text. The stand-in answers the server profile's
// key: the first text names the section, the second the key.
void ServerText(Ctx& c, Reader& in, Writer& out) {
  std::string section = in.Str(256), key = in.Str(256);
  std::string value;
  if (c.Go(in)) c.result = Lookup(c.data, "/users/velden/misc/velden.ini", section, key, &value);
  // A key with an empty value and a failed look-up send the same empty text; the result code tells
  // them apart.
  out.Str(c.result == R_OK ? value : std::string());
}

}  // namespace

void RegisterProfileHandlers(HandlerTable* t) {
  (*t)[329] = {ProfileBasic, true};
  (*t)[330] = {ProfileStr, true};
  (*t)[331] = {ProfileSectionGet, true};
  (*t)[332] = {ProfileSections, true};
  (*t)[327] = {ServerText, false};
}

}  // namespace calserver

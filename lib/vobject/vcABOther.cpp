// Entry fields from other programs' cards: vCard 3.0 dates and NICKNAME,
// and the spouse, assistant and anniversary extensions of desktop programs.
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/vobject/vcab_other.h"
#include "lib/vobject/vdata.h"

namespace {

// The first value of the first property named `name` (any case, after a
// group prefix such as "item1."), unescaped; "" when there is none.
std::string FirstValue(vComponent* card, const char* name) {
  for (vProperty* p = card->properties; p != nullptr; p = p->next) {
    if (p->name == nullptr) continue;
    const char* dot = strchr(p->name, '.');
    const char* bare = dot != nullptr ? dot + 1 : p->name;
    if (strcasecmp(bare, name) != 0) continue;
    if (p->values == nullptr || p->values->text == nullptr) continue;
    std::vector<char> copy(p->values->text,
                           p->values->text + strlen(p->values->text) + 1);
    vcUnescapeInPlace(copy.data());
    return copy.data();
  }
  return "";
}

// The first of the names that the card holds with a value.
std::string AnyOf(vComponent* card, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    std::string value = FirstValue(card, name);
    if (!value.empty()) return value;
  }
  return "";
}

template <size_t N>
bool FillEmpty(char (&field)[N], const std::string& text) {
  if (text.empty() || field[0] != '\0') return false;
  vcAppendLimited(field, N - 1, text.c_str());
  return true;
}

}  // namespace

bool vcParseCardDate(const char* text, VELAPI_Date* date) {
  if (text == nullptr) return false;
  std::string digits;
  const char* p = text;
  while (*p == ' ') ++p;
  // yyyy-mm-dd: dashes only at those two places.
  if (strlen(p) >= 10 && p[4] == '-' && p[7] == '-') {
    digits.assign(p, 4);
    digits.append(p + 5, 2);
    digits.append(p + 8, 2);
    p += 10;
  } else {
    while (*p != '\0' && *p != 'T' && *p != 't') digits += *p++;
  }
  if (*p != '\0' && *p != 'T' && *p != 't') return false;
  VLIB_Date d{};
  if (VLIB_parseAsDate(digits.c_str(), &d) != 0 || d.year < 0 ||
      d.year > 0xFFFF) {
    return false;
  }
  date->day = static_cast<uint8_t>(d.day);
  date->month = static_cast<uint8_t>(d.month - 1);
  date->year = static_cast<uint16_t>(d.year);
  return true;
}

std::string vcOtherProgramsNote(vComponent* card) {
  for (vProperty* p = card != nullptr ? card->properties : nullptr; p != nullptr;
       p = p->next) {
    if (p->code != VCARD_NOTE) continue;
    bool typed = false;
    for (vParameter* a = p->parameters; a != nullptr; a = a->next)
      typed = typed || a->code == VCARD_AB_PARM_TYPE;
    if (typed || p->values == nullptr || p->values->text == nullptr) continue;
    std::string text;
    for (const char* s = p->values->text; *s != '\0'; ++s) {
      if (s[0] == '\\' && (s[1] == 'n' || s[1] == 'N')) {
        text += "\r\n";
        ++s;
      } else if (s[0] == '\\' && s[1] != '\0' && strchr("\\:;,\"\t", s[1]) != nullptr) {
        text += *++s;
      } else {
        text += *s;
      }
    }
    return text;
  }
  return "";
}

bool vcEntryFieldsFromOtherNames(vComponent* card,
                                 VELAPI_AddressBookEntry* entry) {
  bool found = false;
  const std::string nickname = FirstValue(card, "NICKNAME");
  if (!nickname.empty()) {
    // The whole field: nothing of N's third name stays behind the text.
    memset(entry->alias_name, 0, sizeof entry->alias_name);
    found = FillEmpty(entry->alias_name, nickname);
  }
  found |= FillEmpty(entry->personal.spouse_name,
                     AnyOf(card, {"X-EVOLUTION-SPOUSE", "X-MS-SPOUSE",
                                  "X-SPOUSE"}));
  found |= FillEmpty(entry->company.assistant,
                     AnyOf(card, {"X-EVOLUTION-ASSISTANT", "X-MS-ASSISTANT",
                                  "X-ASSISTANT"}));
  VELAPI_Date& anniversary = entry->personal.anniversary;
  if (anniversary.day == 0 && anniversary.year == 0) {
    found |= vcParseCardDate(
        AnyOf(card, {"X-EVOLUTION-ANNIVERSARY", "X-MS-ANNIVERSARY",
                     "X-ANNIVERSARY", "ANNIVERSARY"})
            .c_str(),
        &anniversary);
  }
  return found;
}

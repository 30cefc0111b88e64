// The fields of an address-book entry from a card.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/vobject/vcab_other.h"
#include "lib/vobject/vcab_phones.h"
#include "lib/vobject/vcimpexp.h"

namespace {

// Fills an address-book entry from a card in two passes. Reader first takes the extension
// properties, noting in its present flags which of them it met, and then the standard ones. The
// second pass consults those flags, so phones, mail and web addresses that came from an extension
// are not overwritten by TEL, EMAIL or URL; Extensions must therefore run before Standard. Query
// results are held in Values, which frees them, and texts are split at ";" before each piece is
// unescaped. A query that hits its limit still gives usable values and is reported at the end as
// VCARD_ARRAY_FULL.
constexpr uint32_t kMost = 16;  // properties looked at per query

// The highest security level an entry may have, and the bits of the first
// flag word that the store keeps for itself.
constexpr uint32_t kMaxSecurity = 4;
constexpr uint32_t kReservedFlags = 0xFF;

template <size_t N>
void Put(char (&field)[N], const char* text) {
  // Emptied first because the text is appended; the limit N - 1 leaves a byte for the NUL.
  field[0] = '\0';
  vcAppendLimited(field, N - 1, text);
}

// Unescaped copy.
std::string Unescaped(const char* text) {
  // Unescaping rewrites its buffer, so it works on a copy that includes the NUL.
  std::vector<char> copy(text, text + strlen(text) + 1);
  vcUnescapeInPlace(copy.data());
  return copy.data();
}

template <size_t N>
void PutUnescaped(char (&field)[N], const char* text) {
  // Unescaping comes before the cut, so the limit counts stored characters and cannot split a
  // backslash from the character it protects.
  Put(field, Unescaped(text).c_str());
}

// Copies of the first values of the first properties of a code.
struct Values {
  char* texts[kMost + 1] = {};
  uint32_t count = 0;
  uint32_t status = 0;
  // The texts belong to this object and go with it, as does the pointer from first(). Hand it on
  // by pointer or reference: a copy would free the same texts twice.
  ~Values() {
    for (uint32_t i = 0; i < count; ++i) free(texts[i]);
  }
  const char* first() const { return count > 0 ? texts[0] : nullptr; }
};

// Expects a fresh Values, since the texts of an earlier query would be overwritten without being
// freed. The outcome is left in status for Ext or Found to judge.
void Query(VCARD_Context* c, vComponent* card, uint32_t code, Values* v) {
  v->status =
      VCARD_getPropertyValueCopy(c, card, code, v->texts, nullptr, kMost,
                                 &v->count);
}

void QueryByType(VCARD_Context* c, vComponent* card, uint32_t code,
                 std::initializer_list<uint32_t> wanted, Values* v) {
  std::vector<uint32_t> list(wanted);
  v->status = VCARD_getPropertyValueCopyByType(
      c, card, code, VCARD_PARM_TYPE, 2, list.data(),
      static_cast<uint32_t>(list.size()), v->texts, nullptr, kMost, &v->count);
}

// Fields split at unescaped ";" (each still escaped).
std::vector<std::string> Fields(VCARD_Context* c, const char* text) {
  std::vector<char> copy(text, text + strlen(text) + 1);
  char** array = nullptr;
  uint32_t count = 0;
  std::vector<std::string> out;
  if (VCARD_getFieldEntriesFromCopy(c, copy.data(), &array, &count) == 0) {
    // Each piece becomes a string of its own before the buffer and the array go away. A failed
    // split gives an empty vector, so callers test the size or resize before indexing.
    for (uint32_t i = 0; i < count; ++i) out.push_back(array[i]);
  }
  free(array);
  return out;
}

uint32_t Decimal(const char* text) {
  // Reading stops at the first character that is no digit: "12x" gives 12, and a text without a
  // number gives 0.
  return static_cast<uint32_t>(strtoul(text, nullptr, 10));
}

// Days from 1 January 1970 of a civil date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day within the March-based year: 1 January gives (153 * 10 + 2) / 5 + 0 = 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1 January 1970, era is 4, yoe 369 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
  return era * 146097 + doe - 719468;
}

// State of one reading. The three pointers are borrowed, and the entry is written in place, so a
// field for which the card has nothing keeps what the caller put there.
struct Reader {
  VCARD_Context* context;
  vComponent* card;
  VELAPI_AddressBookEntry* e;
  // Has room for 40 codes: whatever goes to Present, Ext or Phone must lie between
  // VCARD_AB_VERSION and 39 above it.
  bool present[0x28] = {};  // by extension code - 0x3264
  uint32_t taken = 0;       // values taken from the extensions
  uint32_t finds = 0;       // standard queries that answered
  // Set when a query reported VCARD_ARRAY_FULL; reading goes on, and the caller learns of it from
  // the final status.
  bool cutShort = false;

  bool Present(uint32_t code) const { return present[code - VCARD_AB_VERSION]; }

  // The first value of the first property of an extension; the status
  // ends the reading unless it is 0 or "nothing found".
  uint32_t Ext(uint32_t code, std::string* text) {
    Values v;
    Query(context, card, code, &v);
    // Cleared before the status is looked at, because Extensions reuses one string for all codes
    // and must not see the previous value.
    text->clear();
    if (v.status != 0 && v.status != VCARD_NOT_FOUND) return v.status;
    // An empty value does not count as present, which lets a standard property fill the field
    // later.
    if (v.first() != nullptr && v.first()[0] != '\0') {
      *text = v.first();
      present[code - VCARD_AB_VERSION] = true;
      ++taken;
    }
    return 0;
  }

  uint32_t Phone(VELAPI_ABPhone* phone, char* extension, uint32_t code) {
    char* texts[6] = {};
    uint32_t count = 0;
    uint32_t rc = VCARD_getPropertyValueCopy(context, card, code, texts,
                                             nullptr, 5, &count);
    // Unlike Ext, this marks the phone even when its value is empty, so Standard then leaves the
    // matching TELs alone.
    if (rc != VCARD_NOT_FOUND) present[code - VCARD_AB_VERSION] = true;
    if (count > 0 && texts[0] != nullptr) {
      // The order is country, area, number, extension. A shorter value leaves the later parts of
      // the phone as they were.
      std::vector<std::string> f = Fields(context, texts[0]);
      if (f.size() > 0) PutUnescaped(phone->country, f[0].c_str());
      if (f.size() > 1) PutUnescaped(phone->area, f[1].c_str());
      if (f.size() > 2) PutUnescaped(phone->number, f[2].c_str());
      if (extension != nullptr) {
        extension[0] = '\0';
        if (f.size() > 3) {
          // The field arrives as a bare pointer, from which Put cannot deduce a size, so the limit
          // is given by hand.
          vcAppendLimited(extension, 5, Unescaped(f[3].c_str()).c_str());
        }
      }
    }
    // Up to five texts may have come back though only the first is used; all of them are owned
    // here.
    for (uint32_t i = 0; i < count; ++i) free(texts[i]);
    return rc == VCARD_NOT_FOUND ? 0 : rc;
  }

  uint32_t Extensions() {
    uint32_t versions = 0;
    // The version property is the gate: without it no other extension is read and Standard alone
    // fills the entry. A failed count is treated the same way.
    if (VCARD_countProperty(context, card, VCARD_AB_VERSION, &versions) != 0 ||
        versions == 0) {
      return 0;
    }
    std::string t;
    uint32_t rc;
// Reads one extension into t, leaves Extensions on an error, and runs the block that follows only
// for a non-empty text. It expands to two statements, so it must not be the body of an unbraced
// if.
#define QV_EXT(code) \
  if ((rc = Ext(code, &t)) != 0) return rc; \
  if (!t.empty())
    QV_EXT(VCARD_AB_SECURITY) {
      // Out of range, the level a new entry gets.
      uint32_t level = Decimal(t.c_str());
      e->header1 = level <= kMaxSecurity ? level : 0;
    }
    // The low eight bits are cleared: 4660 (0x1234) is stored as 4608 (0x1200).
    QV_EXT(VCARD_AB_FLAGS) { e->header2 = Decimal(t.c_str()) & ~kReservedFlags; }
    QV_EXT(VCARD_AB_FLAGS2) { e->header3 = Decimal(t.c_str()); }
    QV_EXT(VCARD_AB_RELATION) {
      e->relationship_type = static_cast<uint16_t>(Decimal(t.c_str()));
    }
    QV_EXT(VCARD_AB_DEAR) { PutUnescaped(e->salutation, t.c_str()); }
    QV_EXT(VCARD_AB_ANIVERSARY) { vcParseCardDate(t.c_str(), &e->personal.anniversary); }
    QV_EXT(VCARD_AB_DATE1) { vcParseCardDate(t.c_str(), &e->personal.date1); }
    QV_EXT(VCARD_AB_DATE1INFO) { PutUnescaped(e->personal.date1_info, t.c_str()); }
    QV_EXT(VCARD_AB_DATE2) { vcParseCardDate(t.c_str(), &e->personal.date2); }
    QV_EXT(VCARD_AB_DATE2INFO) { PutUnescaped(e->personal.date2_info, t.c_str()); }
    QV_EXT(VCARD_AB_SPOUSENAME) {
      PutUnescaped(e->personal.spouse_name, t.c_str());
    }
    // The text is not stored here, but a non-empty one still adds to taken and so counts as
    // something read.
    QV_EXT(VCARD_AB_NOTES) {}
    QV_EXT(VCARD_AB_INDEXEDKWORDS) {
      std::vector<std::string> f = Fields(context, t.c_str());
      if (f.size() > 0) PutUnescaped(e->user[0], f[0].c_str());
      if (f.size() > 1) PutUnescaped(e->user[1], f[1].c_str());
      // Ext has already counted one value; a second keyword adds 2 - 1, a single one adds nothing.
      taken += static_cast<uint32_t>(f.size() > 1 ? 2 : 1) - 1;
    }
    QV_EXT(VCARD_AB_OTHERKWORDS) {
      std::vector<std::string> f = Fields(context, t.c_str());
      if (f.size() > 0) PutUnescaped(e->user[2], f[0].c_str());
      if (f.size() > 1) PutUnescaped(e->user[3], f[1].c_str());
      taken += static_cast<uint32_t>(f.size() > 1 ? 2 : 1) - 1;
    }
    QV_EXT(VCARD_AB_REFNO) { PutUnescaped(e->company.reference_no, t.c_str()); }
    QV_EXT(VCARD_AB_ACCNTNO) { PutUnescaped(e->company.account_no, t.c_str()); }
    QV_EXT(VCARD_AB_BUYER) { PutUnescaped(e->company.buyer_no, t.c_str()); }
    QV_EXT(VCARD_AB_INDUSTRY) {
      PutUnescaped(e->company.industry_type, t.c_str());
    }
    QV_EXT(VCARD_AB_X400NAME) {
      std::vector<std::string> f = Fields(context, t.c_str());
      // Missing pieces become empty and surplus ones are dropped, so the fixed indexes below are
      // valid and all four members are rewritten.
      f.resize(4);
      PutUnescaped(e->x400_name.surname, f[0].c_str());
      PutUnescaped(e->x400_name.given_name, f[1].c_str());
      PutUnescaped(e->x400_name.initials, f[2].c_str());
      PutUnescaped(e->x400_name.generation, f[3].c_str());
    }
    QV_EXT(VCARD_AB_X400NAMEADDR) {
      std::vector<std::string> f = Fields(context, t.c_str());
      f.resize(8);
      VELAPI_X400Org& o = e->x400_org;
      // The order must match the one in which the writer joins them: four units, organisation,
      // country, then the two domains.
      for (int i = 0; i < 4; ++i) PutUnescaped(o.org_units[i], f[i].c_str());
      PutUnescaped(o.org, f[4].c_str());
      PutUnescaped(o.country, f[5].c_str());
      PutUnescaped(o.admin_domain, f[6].c_str());
      PutUnescaped(o.private_domain, f[7].c_str());
    }
    QV_EXT(VCARD_AB_MSADDRESS) {
      std::vector<std::string> f = Fields(context, t.c_str());
      f.resize(3);
      PutUnescaped(e->email_ms_network, f[0].c_str());
      PutUnescaped(e->email_ms_user, f[1].c_str());
      PutUnescaped(e->email_ms_server, f[2].c_str());
    }
    QV_EXT(VCARD_AB_MACADDR) {
      std::vector<std::string> f = Fields(context, t.c_str());
      f.resize(3);
      PutUnescaped(e->email_mac_display, f[0].c_str());
      PutUnescaped(e->email_mac_user, f[1].c_str());
      PutUnescaped(e->email_mac_server, f[2].c_str());
    }
#undef QV_EXT
    rc = VCARD_forEachABPhone(
        e->phones, [this](VELAPI_ABPhone* phone, char* extension, uint32_t code) {
          return Phone(phone, extension, code);
        });
    if (rc != 0) return rc;
    // These come last, so when an earlier extension ends the pass they stay unmarked and Standard
    // may fill mail and web addresses from EMAIL and URL. The limits stand in the table because a
    // char pointer no longer carries its array size.
    const struct {
      uint32_t code;
      char* field;
      uint32_t limit;
    } texts[] = {
        {VCARD_AB_ASSISTANT, e->company.assistant, 64},
        {VCARD_AB_EMAIL1, e->email_addr[0], 64},
        {VCARD_AB_EMAIL2, e->email_addr[1], 64},
        {VCARD_AB_WEB1, e->web_pages[0], 128},
        {VCARD_AB_WEB2, e->web_pages[1], 128},
    };
    for (const auto& x : texts) {
      if ((rc = Ext(x.code, &t)) != 0) return rc;
      if (t.empty()) continue;
      x.field[0] = '\0';
      vcAppendLimited(x.field, x.limit, Unescaped(t.c_str()).c_str());
    }
    return 0;
  }

  // Counts a standard query; true when it gave values to use.
  bool Found(const Values& v) {
    // A query that answered counts even if it brought no values; finds later decides whether the
    // card held anything.
    if (v.status == 0 || v.status == VCARD_ARRAY_FULL) ++finds;
    if (v.status == VCARD_ARRAY_FULL) cutShort = true;
    return (v.status == 0 || v.status == VCARD_ARRAY_FULL) && v.count > 0;
  }

  void Address(VELAPI_ABAddress* a, uint32_t type) {
    Values v;
    QueryByType(context, card, VCARD_ADR, {type}, &v);
    if (!Found(v)) return;
    // The first address of the text that holds anything: an empty value
    // (ADR;HOME: or ADR;HOME:;;;;;;) fills no slot.
    std::vector<std::string> f;
    // The loop ends as soon as f is filled; the break below leaves only the inner loop.
    for (uint32_t i = 0; i < v.count && f.empty(); ++i) {
      if (v.texts[i] == nullptr) continue;
      std::vector<std::string> fields = Fields(context, v.texts[i]);
      for (const std::string& field : fields) {
        if (!field.empty()) {
          f = fields;
          break;
        }
      }
    }
    if (f.empty()) return;
    // Seven parts make an address, so a short value is padded with empty ones before indexing.
    f.resize(7);
    // Box, extended address and street go into the street, those that
    // are there separated by a comma and a blank.
    std::string street;
    // With an empty box, "Suite 5" and "1 Main St" the street becomes "Suite 5, 1 Main St".
    for (int i = 0; i < 3; ++i) {
      const std::string part = Unescaped(f[i].c_str());
      if (part.empty()) continue;
      if (!street.empty()) street += ", ";
      street += part;
    }
    // The parts are already unescaped; doing it twice would eat backslashes that belong to the
    // text.
    Put(a->street, street.c_str());
    PutUnescaped(a->city, f[3].c_str());
    PutUnescaped(a->state, f[4].c_str());
    PutUnescaped(a->zip, f[5].c_str());
    PutUnescaped(a->country, f[6].c_str());
  }

  // The numbers of the TELs chosen by the TYPE values, in list order,
  // without the property given.
  std::vector<std::pair<vProperty*, std::string>> Tels(
      std::initializer_list<uint32_t> wanted) {
    std::vector<uint32_t> list(wanted);
    vProperty* found[kMost + 1] = {};
    uint32_t count = 0;
    Values v;
    v.status = VCARD_getPropertyByTypeParm(
        context, card, VCARD_TEL, 2, list.data(),
        static_cast<uint32_t>(list.size()), found, kMost, &count);
    // Only records the status. The matches are in found, v.count stays 0, and so the result is of
    // no use here.
    Found(v);
    std::vector<std::pair<vProperty*, std::string>> out;
    if (v.status != 0 && v.status != VCARD_ARRAY_FULL) return out;
    for (uint32_t i = 0; i < count; ++i) {
      const char* text = found[i]->values ? found[i]->values->text : "";
      // An empty number (TEL;CELL:) fills no slot.
      if (text[0] == '\0') continue;
      // The property travels with its number so that Standard can tell two TELs apart even when
      // their numbers are equal.
      out.emplace_back(found[i], Unescaped(text));
    }
    return out;
  }

  // The two e-mail slots: INTERNET-typed addresses first, in the order of
  // the text; then any other EMAIL (EMAIL;CELL, EMAIL;TYPE=WORK, a vCard
  // 3.0 type list) for a slot that none of them took. Empty values fill
  // nothing.
  void Mail() {
    uint32_t wanted[] = {VCARD_PV_INTERNET};
    vProperty* internet[kMost + 1] = {};
    uint32_t count = 0;
    Values v;
    v.status = VCARD_getPropertyByTypeParm(context, card, VCARD_EMAIL, 2,
                                           wanted, 1, internet, kMost, &count);
    Found(v);  // counts the query
    if (v.status != 0 && v.status != VCARD_ARRAY_FULL) return;
    if (Present(VCARD_AB_EMAIL1) || Present(VCARD_AB_EMAIL2)) {
      // Our own card: the extensions hold the addresses; the INTERNET
      // lines written beside them still say what kind they are.
      if (count > 0 && (e->email_addr[0][0] != '\0' || e->email_addr[1][0] != '\0'))
        e->email_type = 3;
      return;
    }
    std::vector<vProperty*> chosen;
    // Accepts a property while fewer than two are chosen, if it has a text and was not taken
    // before. The comparison is by pointer, so an INTERNET address met again in the walk over the
    // whole card is not entered twice.
    auto take = [&chosen](vProperty* p) {
      if (chosen.size() >= 2 || p->values == nullptr ||
          p->values->text == nullptr || p->values->text[0] == '\0') {
        return;
      }
      for (vProperty* q : chosen) {
        if (q == p) return;
      }
      chosen.push_back(p);
    };
    for (uint32_t i = 0; i < count; ++i) take(internet[i]);
    for (vProperty* p = card->properties; p != nullptr; p = p->next) {
      if (p->code == VCARD_EMAIL) take(p);
    }
    for (size_t i = 0; i < chosen.size(); ++i) {
      PutUnescaped(e->email_addr[i], chosen[i]->values->text);
      e->email_type = 3;
    }
  }

  void Standard() {
    Values n;
    Query(context, card, VCARD_N, &n);
    // FN is consulted only when N gave no value at all.
    if (Found(n) && n.first() != nullptr) {
      std::vector<std::string> f = Fields(context, n.first());
      // A name that splits into more than ten pieces is ignored as a whole.
      if (f.size() <= 10) {
        if (f.size() >= 1) PutUnescaped(e->last_name, f[0].c_str());
        if (f.size() >= 2) PutUnescaped(e->first_name, f[1].c_str());
        if (f.size() >= 3) PutUnescaped(e->alias_name, f[2].c_str());
      }
    } else {
      Values fn;
      Query(context, card, VCARD_FN, &fn);
      if (Found(fn) && fn.first() != nullptr) {
        std::string text = Unescaped(fn.first());
        size_t blank = text.find(' ');
        // "Ann Mary Lee" gives the first name "Ann" and the last name "Mary Lee". Without a blank,
        // find gives npos and the whole text becomes the first name.
        Put(e->first_name, text.substr(0, blank).c_str());
        if (blank != std::string::npos) {
          Put(e->last_name, text.substr(blank + 1).c_str());
        }
      }
    }
    Values bday;
    Query(context, card, VCARD_BDAY, &bday);
    if (Found(bday) && bday.first() != nullptr) {
      // A date that cannot be parsed leaves the birthday untouched.
      vcParseCardDate(bday.first(), &e->personal.birthday);
    }
    Address(&e->home, VCARD_PV_HOME);
    Address(&e->business, VCARD_PV_WORK);

    VELAPI_ABPhones& ph = e->phones;
    const uint32_t W = VCARD_PV_WORK, H = VCARD_PV_HOME, P = VCARD_PV_PREF,
                   V = VCARD_PV_VOICE;
    // Each row gives the types to look for, the one or two phones to fill, and the extension codes
    // that take precedence. The pager has a single phone, so its row repeats the code to keep the
    // test below uniform.
    const struct {
      std::initializer_list<uint32_t> wanted;
      VELAPI_ABPhone* first;
      VELAPI_ABPhone* second;
      uint32_t ext1;
      uint32_t ext2;
    } pairs[] = {
        {{W, V}, &ph.business1, &ph.business2, VCARD_AB_TEL_BUSINESS,
         VCARD_AB_TEL_BUSINESS2},
        {{W, VCARD_PV_FAX}, &ph.fax1, &ph.fax2, VCARD_AB_TEL_FAX,
         VCARD_AB_TEL_FAX2},
        // A mobile or a pager is one whatever else its TEL says: phones
        // and other programs write TEL;CELL and TYPE=CELL without WORK.
        {{VCARD_PV_CELL}, &ph.mobile1, &ph.mobile2, VCARD_AB_TEL_MOBILE,
         VCARD_AB_TEL_MOBILE2},
        {{VCARD_PV_PAGER}, &ph.pager1, nullptr, VCARD_AB_TEL_PAGER,
         VCARD_AB_TEL_PAGER},
    };
    for (const auto& p : pairs) {
      // Asked even when an extension wins, because Tels also counts the query and notes a cut
      // result.
      auto tels = Tels(p.wanted);
      if (Present(p.ext1) || Present(p.ext2)) continue;
      // The whole TEL text goes into the number; it is not divided into country and area.
      if (tels.size() > 0) Put(p.first->number, tels[0].second.c_str());
      if (p.second != nullptr && tels.size() > 1) {
        Put(p.second->number, tels[1].second.c_str());
      }
    }
    bool homeExt = Present(VCARD_AB_TEL_HOME) || Present(VCARD_AB_TEL_HOME2);
    // The first home phone must also be marked PREF. The second query drops that condition and can
    // return the same TEL again, hence the check against taken1.
    auto home1 = Tels({H, V, P});
    vProperty* taken1 = nullptr;
    if (!homeExt && !home1.empty()) {
      Put(ph.home1.number, home1[0].second.c_str());
      taken1 = home1[0].first;
    }
    // The second home phone is another TEL than the first.
    auto home2 = Tels({H, V});
    if (!homeExt) {
      for (const auto& tel : home2) {
        // For a preferred TEL 111 and a plain TEL 222, home1 gets 111 and home2 gets 222. Without
        // a preferred one, taken1 is null and the first home TEL goes to home2.
        if (tel.first == taken1) continue;
        Put(ph.home2.number, tel.second.c_str());
        break;
      }
    }

    Mail();
    Values tz;
    Query(context, card, VCARD_TZ, &tz);
    if (Found(tz)) PutUnescaped(e->vcard_time_zone, tz.first());
    Values title;
    Query(context, card, VCARD_TITLE, &title);
    if (Found(title)) PutUnescaped(e->company.job_title, title.first());
    Values org;
    Query(context, card, VCARD_ORG, &org);
    if (Found(org)) {
      std::vector<std::string> f = Fields(context, org.first());
      if (f.size() <= 10) {
        if (f.size() >= 1) PutUnescaped(e->company.company, f[0].c_str());
        if (f.size() >= 2) PutUnescaped(e->company.department, f[1].c_str());
        if (f.size() >= 3) PutUnescaped(e->company.office, f[2].c_str());
      }
    }
    Values rev;
    Query(context, card, VCARD_REV, &rev);
    if (Found(rev)) {
      VLIB_Date d{};
      if (VLIB_parseAsDate(rev.first(), &d) == 0) {
        // The timestamp counts minutes from 1 January 1991, and only the date of REV enters it: 2
        // January 1991 gives 1 * 1440.
        int64_t day = DaysFromCivil(d.year, d.month, d.day) -
                      DaysFromCivil(1991, 1, 1);
        // Computed in 64 bits, so the test sees the true product. Days 0 to 2982616 fit; others
        // leave the timestamp as it was.
        if (day >= 0 && day * 1440 <= 0xFFFFFFFFLL) {
          e->timestamp = static_cast<uint32_t>(day * 1440);
        }
      }
    }
    Values url;
    Query(context, card, VCARD_URL, &url);
    // One web extension is enough to keep both URL slots closed. Found stands first so that the
    // query is counted either way.
    if (Found(url) && !Present(VCARD_AB_WEB1) && !Present(VCARD_AB_WEB2)) {
      for (uint32_t i = 0; i < url.count && i < 2; ++i) {
        PutUnescaped(e->web_pages[i], url.texts[i]);
      }
    }
  }
};

}  // namespace

// Returns 0, VCARD_ARRAY_FULL when the entry was filled from a cut result, or an error. After an
// error past the argument checks, anything is false although some fields may already have been
// written.
uint32_t ABEntryFieldsFromVCard(VCARD_Context* context, vComponent* card,
                                VELAPI_AddressBookEntry* entry,
                                bool* anything) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (card == nullptr || entry == nullptr || anything == nullptr) {
    return VCARD_MISSING_ARG;
  }
  *anything = false;
  uint32_t rc = ABRegisterVCardTokens(context);
  if (rc != 0) return rc;
  // Sets the first three members in declaration order; the flags and counters take their defaults,
  // so each card starts fresh.
  Reader r{context, card, entry};
  rc = r.Extensions();
  // A query over more than 16 properties ends the extensions; what was
  // read so far stays.
  if (rc != 0 && rc != VCARD_ARRAY_FULL) return rc;
  if (rc == VCARD_ARRAY_FULL) r.cutShort = true;
  r.Standard();
  *anything = r.finds > 0 || r.taken > 0;
  return r.cutShort ? VCARD_ARRAY_FULL : 0;
}

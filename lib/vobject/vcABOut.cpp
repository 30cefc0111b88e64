// An address-book entry into the properties of a card.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/vobject/vcab_phones.h"
#include "lib/vobject/vcimpexp.h"
#include "lib/vobject/vencoding.h"

namespace {

// Texts written into a card get a backslash before ":", ";", "\" and TAB.
std::string Escaped(const char* text) {
  // "a;b" becomes "a\;b". Pieces must be escaped before they are joined with ";", or the reader
  // would split inside them.
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == ':' || *p == ';' || *p == '\\' || *p == '\t') out += '\\';
    out += *p;
  }
  return out;
}

// A bounded field of the record as a text (the record may lack its NUL).
template <size_t N>
std::string Field(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}
template <size_t N>
std::string Esc(const char (&field)[N]) {
  return Escaped(Field(field).c_str());
}

// Adds properties to one card through a borrowed context. Its methods return the library's status,
// 0 for success, and the functions below stop at the first other value.
struct Writer {
  VCARD_Context* context;
  vComponent* card;

  uint32_t Add(uint32_t code, const std::string& text, vProperty** p) {
    return VCARD_addProperty(context, card, code, text.c_str(), -1, p);
  }
  uint32_t AddTyped(uint32_t code, const std::string& text,
                    std::initializer_list<uint32_t> types) {
    vProperty* p = nullptr;
    uint32_t rc = Add(code, text, &p);
    for (uint32_t t : types) {
      // Tested before each parameter, so after a failed Add the pointer p is not used.
      if (rc != 0) break;
      // A type of 0 is passed over, which lets a table switch off one entry, such as PREF, in
      // place.
      if (t != 0) rc = VCARD_addParameterId(context, p, VCARD_PARM_TYPE, t);
    }
    return rc;
  }
  // Only attaches the encoding parameter; the text itself is handed over as it is.
  uint32_t AddEncoded(uint32_t code, const std::string& text) {
    vProperty* p = nullptr;
    uint32_t rc = Add(code, text, &p);
    if (rc == 0) {
      rc = VCARD_addParameter(context, p, VCARD_PARM_ENCODING,
                              "QUOTED-PRINTABLE");
    }
    return rc;
  }
};

uint32_t PictureType(uint16_t number) {
  // Each number keeps its own name, so that BMP and PMB survive a round
  // trip through a card.
  static const uint32_t kTypes[] = {
      0,      VCARD_PV_GIF, 0x362D, 0x3628, 0x3629, VCARD_PV_BMP,
      0x362B, VCARD_PV_PMB, 0x362E, 0x362F, 0x3630, 0x3631,
      VCARD_PV_JPEG, 0x3634, 0x3635, 0x3636, 0x3633};
  // Valid numbers are 0 to 16: 12 gives JPEG, while 0 and anything from 17 up give 0, on which the
  // caller writes no TYPE.
  return number < sizeof kTypes / sizeof kTypes[0] ? kTypes[number] : 0;
}

bool FormatDate(const VELAPI_Date& d, char* out, uint32_t size) {
  // The record counts months from 0 and VLIB_Date from 1, so a stored month 0 is formatted as
  // January. vcParseCardDate does the reverse. Callers leave out a date for which this returns
  // false.
  VLIB_Date date{d.year, d.month + 1, d.day};
  return VLIB_formatDate(out, size, &date) == 0;
}

std::string PhoneValue(const VELAPI_ABPhone& phone) {
  // No separators are kept: "49", "30" and "123" become "4930123". The separate parts survive only
  // in the phone extensions.
  return Field(phone.country) + Field(phone.area) + Field(phone.number);
}

// Looks at the first byte alone, so it also works for a field that lacks its NUL.
bool Empty(const char* field) { return field[0] == '\0'; }

// Writes what any vCard program can read. It returns at the first failure, and the properties
// added up to then stay in the card.
uint32_t StandardProperties(Writer& w, const VELAPI_AddressBookEntry& e,
                            const char* picture, const char* generalNotes,
                            const char* personalNotes) {
  uint32_t rc = 0;
  std::string last = Field(e.last_name);
  // A last name of exactly one blank is treated as none, in FN as well as in N.
  bool lastBlank = last == " ";
  // FN: given, alias, family name, a blank between the parts present.
  std::string fn;
  for (const std::string& part :
       {Esc(e.first_name), Esc(e.alias_name),
        lastBlank ? std::string() : Escaped(last.c_str())}) {
    // Skipping empty parts avoids doubled blanks: "Ann", "" and "Lee" give "Ann Lee".
    if (part.empty()) continue;
    if (!fn.empty()) fn += ' ';
    fn += part;
  }
  if (!fn.empty() && (rc = w.AddEncoded(VCARD_FN, fn)) != 0) return rc;
  // Family name first, then given name, then the alias if there is one, the order in which the
  // reader takes them apart. N is written even when both names are empty, as a bare ";".
  std::string n = (lastBlank ? std::string() : Escaped(last.c_str())) + ";" +
                  Esc(e.first_name);
  if (!Empty(e.alias_name)) n += ";" + Esc(e.alias_name);
  if ((rc = w.AddEncoded(VCARD_N, n)) != 0) return rc;

  if (e.bitmap != 0 && e.bitmap_type != 0 && picture != nullptr) {
    char* bytes = nullptr;
    uint32_t length = 0;
    uint32_t drc = VLIB_convertFromBase64(picture, &length, &bytes);
    // A text with stray characters is still used. After another failure the picture is left out
    // and the rest of the card is written.
    if (drc == 0 || drc == VLIB_BASE64_STRAY) {
      vProperty* p = nullptr;
      // Picture bytes may contain NULs, so their length is passed explicitly, not as the -1 used
      // for texts.
      rc = VCARD_addProperty(w.context, w.card, VCARD_PHOTO, bytes,
                             static_cast<int32_t>(length), &p);
      // Freed before the status is tested, so both outcomes release the buffer.
      free(bytes);
      if (rc != 0) return rc;
      uint32_t type = PictureType(e.bitmap_type);
      if (type != 0) {
        rc = VCARD_addParameterId(w.context, p, VCARD_PARM_TYPE, type);
        if (rc != 0) return rc;
      }
      rc = VCARD_addParameter(w.context, p, VCARD_PARM_ENCODING, "BASE64");
      if (rc != 0) return rc;
    }
  }
  const struct {
    const char* text;
    uint32_t kind;
  } notes[] = {{generalNotes, VCARD_AB_GENERAL},
               {personalNotes, VCARD_AB_PERSONAL}};
  for (const auto& note : notes) {
    // Only a null note is left out; an empty one still becomes a NOTE. The kind parameter added
    // below tells the two notes apart.
    if (note.text == nullptr) continue;
    vProperty* p = nullptr;
    if ((rc = w.Add(VCARD_NOTE, note.text, &p)) != 0) return rc;
    rc = VCARD_addParameterId(w.context, p, VCARD_AB_PARM_TYPE, note.kind);
    if (rc == 0) {
      rc = VCARD_addParameter(w.context, p, VCARD_PARM_ENCODING,
                              "QUOTED-PRINTABLE");
    }
    if (rc != 0) return rc;
  }
  char date[16];
  if (FormatDate(e.personal.birthday, date, sizeof date) &&
      (rc = w.Add(VCARD_BDAY, date, nullptr)) != 0) {
    return rc;
  }
  const struct {
    const VELAPI_ABAddress* address;
    uint32_t type;
  } addresses[] = {{&e.business, VCARD_PV_WORK}, {&e.home, VCARD_PV_HOME}};
  for (const auto& a : addresses) {
    const VELAPI_ABAddress& x = *a.address;
    if (Empty(x.street) && Empty(x.city) && Empty(x.state) && Empty(x.zip) &&
        Empty(x.country)) {
      continue;
    }
    // The two leading ";" stand for an empty box and extended address, which puts the street in
    // third place, where the reader expects it.
    std::string value = ";;" + Esc(x.street) + ";" + Esc(x.city) + ";" +
                        Esc(x.state) + ";" + Esc(x.zip) + ";" + Esc(x.country);
    if ((rc = w.AddTyped(VCARD_ADR, value, {a.type})) != 0) return rc;
  }
  const VELAPI_ABPhones& ph = e.phones;
  const uint32_t W = VCARD_PV_WORK, H = VCARD_PV_HOME, P = VCARD_PV_PREF,
                 V = VCARD_PV_VOICE, F = VCARD_PV_FAX, C = VCARD_PV_CELL;
  // The second phone of a pair is marked PREF only when the first has no number; otherwise its
  // entry is 0 and AddTyped skips it.
  const struct {
    const VELAPI_ABPhone* phone;
    std::initializer_list<uint32_t> types;
  } tels[] = {
      {&ph.business1, {W, P, V}},
      {&ph.business2, {W, Empty(ph.business1.number) ? P : 0, V}},
      {&ph.fax1, {W, F, P}},
      {&ph.fax2, {W, F, Empty(ph.fax1.number) ? P : 0}},
      {&ph.home1, {H, P, V}},
      {&ph.home2, {H, Empty(ph.home1.number) ? P : 0, V}},
      {&ph.mobile1, {W, C, P}},
      {&ph.mobile2, {W, C, Empty(ph.mobile1.number) ? P : 0}},
      {&ph.pager1, {W, VCARD_PV_PAGER}},
      {&ph.assistant1, {W}},
  };
  for (const auto& t : tels) {
    // Only the number decides: a phone with just a country or area code gives no TEL, though it
    // still gets its extension.
    if (Empty(t.phone->number)) continue;
    if ((rc = w.AddTyped(VCARD_TEL, PhoneValue(*t.phone), t.types)) != 0) {
      return rc;
    }
  }
  for (const auto& mail : e.email_addr) {
    if (Empty(mail)) continue;
    if ((rc = w.AddTyped(VCARD_EMAIL, Esc(mail), {VCARD_PV_INTERNET})) != 0) {
      return rc;
    }
  }
  if (!Empty(e.vcard_time_zone) &&
      (rc = w.Add(VCARD_TZ, Esc(e.vcard_time_zone), nullptr)) != 0) {
    return rc;
  }
  const VELAPI_ABCompany& co = e.company;
  if (!Empty(co.job_title) &&
      (rc = w.Add(VCARD_TITLE, Esc(co.job_title), nullptr)) != 0) {
    return rc;
  }
  // With any one part set, all three are written so that each keeps its place: an office "HQ"
  // alone gives ";;HQ".
  if (!(Empty(co.company) && Empty(co.department) && Empty(co.office))) {
    std::string org = Esc(co.company) + ";" + Esc(co.department) + ";" +
                      Esc(co.office);
    if ((rc = w.Add(VCARD_ORG, org, nullptr)) != 0) return rc;
  }
  for (const auto& web : e.web_pages) {
    if (Empty(web)) continue;
    // Written without escaping, so the colon of a web address gets no backslash; the web
    // extensions hold the escaped form.
    if ((rc = w.Add(VCARD_URL, Field(web), nullptr)) != 0) return rc;
  }
  return 0;
}

// Empty parts keep their separator, so "a", "" and "c" give "a;;c" and four empty parts give
// ";;;". The skip tests in Extensions compare against such bare separators.
std::string Joined(std::initializer_list<std::string> parts) {
  std::string out;
  bool first = true;
  for (const std::string& p : parts) {
    if (!first) out += ';';
    out += p;
    first = false;
  }
  return out;
}

// Drops the separator when the second part is empty, so two empty keywords give an empty text and
// no property. A second one alone keeps its place: "" and "x" give ";x".
std::string Pair(const std::string& a, const std::string& b) {
  return b.empty() ? a : a + ";" + b;
}

uint32_t Extensions(Writer& w, const VELAPI_AddressBookEntry& e) {
  // The skip flag is for texts that are not empty and yet say nothing, such as a relationship of
  // "0" or a row of bare separators.
  struct Item {
    uint32_t code;
    std::string text;
    bool skip;
  };
  char date[5][16];
  bool dates[5] = {
      false,
      FormatDate(e.personal.anniversary, date[1], sizeof date[1]),
      FormatDate(e.personal.date1, date[2], sizeof date[2]),
      false,
      FormatDate(e.personal.date2, date[4], sizeof date[4]),
  };
  const VELAPI_X400Name& xn = e.x400_name;
  const VELAPI_X400Org& xo = e.x400_org;
  std::string x400Name = Joined({Esc(xn.surname), Esc(xn.given_name),
                                 Esc(xn.initials), Esc(xn.generation)});
  std::string x400Addr = Joined(
      {Esc(xo.org_units[0]), Esc(xo.org_units[1]), Esc(xo.org_units[2]),
       Esc(xo.org_units[3]), Esc(xo.org), Esc(xo.country),
       Esc(xo.admin_domain), Esc(xo.private_domain)});
  std::string ms = Joined({Esc(e.email_ms_network), Esc(e.email_ms_user),
                           Esc(e.email_ms_server)});
  std::string mac = Joined({Esc(e.email_mac_display), Esc(e.email_mac_user),
                            Esc(e.email_mac_server)});
  // The three header numbers are written even when they are 0, so an entry that meets no error
  // gets extensions and with them the version property.
  const Item items[] = {
      {VCARD_AB_SECURITY, std::to_string(e.header1), false},
      {VCARD_AB_FLAGS, std::to_string(e.header2), false},
      {VCARD_AB_FLAGS2, std::to_string(e.header3), false},
      {VCARD_AB_RELATION, std::to_string(e.relationship_type),
       e.relationship_type == 0},
      {VCARD_AB_DEAR, Esc(e.salutation), false},
      {VCARD_AB_ANIVERSARY, dates[1] ? date[1] : "", false},
      {VCARD_AB_DATE1, dates[2] ? date[2] : "", false},
      {VCARD_AB_DATE1INFO, Esc(e.personal.date1_info), false},
      {VCARD_AB_DATE2, dates[4] ? date[4] : "", false},
      {VCARD_AB_DATE2INFO, Esc(e.personal.date2_info), false},
      {VCARD_AB_SPOUSENAME, Esc(e.personal.spouse_name), false},
      {VCARD_AB_INDEXEDKWORDS, Pair(Esc(e.user[0]), Esc(e.user[1])), false},
      {VCARD_AB_OTHERKWORDS, Pair(Esc(e.user[2]), Esc(e.user[3])), false},
      {VCARD_AB_REFNO, Esc(e.company.reference_no), false},
      {VCARD_AB_ACCNTNO, Esc(e.company.account_no), false},
      {VCARD_AB_BUYER, Esc(e.company.buyer_no), false},
      {VCARD_AB_INDUSTRY, Esc(e.company.industry_type), false},
      {VCARD_AB_X400NAME, x400Name, x400Name == ";;;"},
      {VCARD_AB_X400NAMEADDR, x400Addr, x400Addr == ";;;;;;;"},
      {VCARD_AB_MSADDRESS, ms, ms == ";;"},
      {VCARD_AB_MACADDR, mac, mac == ";;"},
      {VCARD_AB_WEB1, Esc(e.web_pages[0]), false},
      {VCARD_AB_WEB2, Esc(e.web_pages[1]), false},
      {VCARD_AB_EMAIL1, Esc(e.email_addr[0]), false},
      {VCARD_AB_EMAIL2, Esc(e.email_addr[1]), false},
      {VCARD_AB_ASSISTANT, Esc(e.company.assistant), false},
  };
  bool any = false;
  for (const Item& item : items) {
    if (item.skip || item.text.empty()) continue;
    uint32_t rc = w.Add(item.code, item.text, nullptr);
    if (rc != 0) return rc;
    any = true;
  }
  uint32_t rc = VCARD_forEachABPhone(
      e.phones, [&](const VELAPI_ABPhone* phone, const char* extension,
                    uint32_t code) -> uint32_t {
        std::string ext =
            extension
                ? Escaped(std::string(extension, strnlen(extension, 6)).c_str())
                : std::string();
        // A blank phone writes nothing, so on reading it is not marked present and a TEL may fill
        // it.
        if (Empty(phone->country) && Empty(phone->area) &&
            Empty(phone->number) && ext.empty()) {
          return 0;
        }
        // All three separators are written even without an extension: "49;30;123;".
        std::string value = Esc(phone->country) + ";" + Esc(phone->area) +
                            ";" + Esc(phone->number) + ";" + ext;
        uint32_t added = w.Add(code, value, nullptr);
        if (added == 0) any = true;
        return added;
      });
  if (rc != 0) return rc;
  // Added last, once the others are in: the reader ignores the extensions of a card that has no
  // version property.
  if (any) return w.Add(VCARD_AB_VERSION, "1", nullptr);
  return 0;
}

}  // namespace

// The picture and both notes may be null and are then left out. After a failure the card keeps the
// properties added so far, and it remains for the caller to discard them.
uint32_t ABEntryToVCard(VCARD_Context* context,
                        const VELAPI_AddressBookEntry* entry,
                        const char* picture, const char* generalNotes,
                        const char* personalNotes, vComponent* card) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (entry == nullptr || card == nullptr) return VCARD_MISSING_ARG;
  uint32_t rc = ABRegisterVCardTokens(context);
  if (rc != 0) return rc;
  Writer w{context, card};
  rc = StandardProperties(w, *entry, picture, generalNotes, personalNotes);
  if (rc != 0) return rc;
  return Extensions(w, *entry);
}

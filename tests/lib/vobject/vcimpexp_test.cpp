// Address-book entries to cards and back, against an in-memory stand-in for
// the client API's entry calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "lib/vobject/vcimpexp.h"
#include "lib/vobject/vencoding.h"
#include "tests/lib/vobject/realworld_support.h"

namespace {

// --- The stand-in entry store --------------------------------------------------
struct Store {
  // In order of creation. Numbers come from the size of this vector, so clearing it makes them
  // start at 100 again.
  std::vector<VELAPI_AddressBookEntry> entries;
  // Streams are kept apart from the entries and survive when only the entries are cleared. Since
  // numbers are then reused, a test that must not see an older stream has to clear this map as
  // well.
  std::map<std::pair<uint32_t, uint32_t>, std::string> streams;  // number, kind
  // Makes Create() fail, to show how the import counts a card whose entry is refused.
  bool refuseCreate = false;
  int updates = 0;
};
// The service functions take no pointer to a store of their own, so they reach the fixture's store
// through this global. It is set only between SetUp and TearDown.
Store* gStore = nullptr;

// Goes by the number alone and ignores the node. The pointer points into the vector, so it is good
// only until the next entry is added or the vector is cleared.
VELAPI_AddressBookEntry* Find(const VELAPI_xFHId* id) {
  for (auto& e : gStore->entries) {
    if (e.xABEntryId.number == id->number) return &e;
  }
  return nullptr;
}

// Numbers the new entry from 100 upwards and hands the id back in two places, the out parameter
// and the caller's entry. A refusal returns before either is touched.
uint32_t Create(BA_PTR, uint32_t, VELAPI_AddressBookEntry* entry, BK_LIST,
                VELAPI_xFHId* id) {
  if (gStore->refuseCreate) return 0x13203;
  memset(id, 0, sizeof *id);
  id->node = 1;
  id->number = static_cast<uint32_t>(gStore->entries.size() + 100);
  // Has to come before the push, so that the stored copy carries the id by which Find() looks it
  // up.
  entry->xABEntryId = *id;
  gStore->entries.push_back(*entry);
  return 0;
}

// Replaces the whole stored entry, so the caller has to pass a complete one and not just the
// changed fields. An id that was never created is answered with an error.
uint32_t Update(BA_PTR, uint32_t mode, VELAPI_AddressBookEntry* entry,
                BK_LIST) {
  EXPECT_EQ(mode, 2u);
  VELAPI_AddressBookEntry* stored = Find(&entry->xABEntryId);
  if (stored == nullptr) return 0x1368A;
  *stored = *entry;
  ++gStore->updates;
  return 0;
}

// A missing stream is no error: the answer is 0 and *size stays as the caller set it.
uint32_t SizeGet(BA_PTR, uint32_t, uint32_t kind, const VELAPI_xFHId* id,
                 uint32_t* size) {
  auto it = gStore->streams.find({id->number, kind});
  if (it != gStore->streams.end()) {
    *size = static_cast<uint32_t>(it->second.size());
  }
  return 0;
}

// Copies at most the given size and adds no closing NUL; the length says how many bytes are valid.
// A missing stream gives length 0 with answer 0.
uint32_t StreamGet(BA_PTR, uint32_t, uint32_t kind, const VELAPI_xFHId* id,
                   char* buffer, uint32_t size, uint32_t* length) {
  auto it = gStore->streams.find({id->number, kind});
  *length = 0;
  if (it == gStore->streams.end()) return 0;
  *length = static_cast<uint32_t>(std::min<size_t>(size, it->second.size()));
  memcpy(buffer, it->second.data(), *length);
  return 0;
}

// Refuses an empty text, so an import that tried to store an empty stream would get an error. The
// reference is 7000 plus the kind, which lets a test see that each stream landed in the field
// meant for it.
uint32_t StreamReplace(BA_PTR, uint32_t, uint32_t kind, const VELAPI_xFHId* id,
                       const char* text, uint32_t* reference) {
  if (text[0] == '\0') return 0x18101;
  // The text is taken up to its first NUL, which is why pictures are held here as base64 and not
  // as raw bytes.
  gStore->streams[{id->number, kind}] = text;
  *reference = 7000 + kind;
  return 0;
}

// Filled by position, so the functions must stand in the order of the struct's members.
const VCARD_ABEntryServices kServices = {Create, Update, SizeGet, StreamGet,
                                         StreamReplace};

// The array size is deduced from the field, so a text that does not fit is reported instead of
// being cut. A failed check leaves only this helper; the calling test goes on with the field
// unchanged.
template <size_t N>
void Set(char (&field)[N], const std::string& text) {
  ASSERT_LT(text.size(), N);
  // Clears the whole field and not just the text's part, because some tests compare complete
  // structures byte by byte.
  memset(field, 0, N);
  memcpy(field, text.data(), text.size());
}

void SetPhone(VELAPI_ABPhone* phone, const char* country, const char* area,
              const char* number) {
  Set(phone->country, country);
  Set(phone->area, area);
  Set(phone->number, number);
}

// Splits at each CRLF and drops whatever follows the last one, so a card that ends in CRLF gives
// no empty last line. A value that the encoder breaks over two lines counts as two.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    out.push_back(text.substr(start, end - start));
  }
  return out;
}

// Connects the conversion code to the in-memory store and holds what a conversion needs: session,
// address book, context and id list. Export goes through ToText(), import through FromText(), and
// One() wraps the common case of one card giving one entry. The results of an import are spread
// over store_, ids_ and failed_.
class VCardEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    gStore = &store_;
    // The table is a constant that outlives the tests, but its functions need gStore, hence the
    // line before this one.
    ABSetVCardEntryServices(&kServices);
    ASSERT_EQ(VCARD_createContext(&context_), 0u);
    ASSERT_EQ(ABRegisterVCardTokens(context_), 0u);
    memset(&session_, 0, sizeof session_);
    // These numbers are not in any card. They must show up in the imported entries as the item id,
    // 42 and 3, which proves that it is taken from the session.
    session_.item_number = 42;
    session_.node_id = 3;
    book_.number = 9;
    book_.node = 3;
    memset(&entry_, 0, sizeof entry_);
  }
  void TearDown() override {
    // The services are taken out before the store pointer is cleared, so none of them is left
    // installed with nothing behind it.
    ABSetVCardEntryServices(nullptr);
    gStore = nullptr;
    BK_ListDestroy(&ids_);
    VCARD_destroyContext(&context_);
  }

  // Copies the exported text and frees the buffer, so callers have nothing to release. A null text
  // becomes an empty string.
  std::string ToText(const VELAPI_AddressBookEntry& entry) {
    char* text = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(ABEntryToVCardText(&session_, context_, &entry, &text, &length),
              0u);
    std::string s = text ? text : "";
    // The string was built up to the first NUL, so equal sizes show that the length leaves out the
    // terminator and that the text holds no zero byte.
    EXPECT_EQ(length, s.size());
    free(text);
    return s;
  }

  // Imports the text; the answer. failed_ and the store show the rest.
  uint32_t FromText(const std::string& text, uint32_t count = 100) {
    // The limit on the entries to be made is passed by address, so it is set afresh for each call.
    count_ = count;
    return ABEntriesFromVCardText(&session_, context_, text.c_str(), &book_,
                                  static_cast<uint32_t>(text.size()), &ids_,
                                  &failed_, &count_);
  }

  // The only entry made from one card.
  VELAPI_AddressBookEntry One(const std::string& text) {
    // Only the entries are cleared. The new entry therefore has number 100 each time, and streams
    // stored under that number by an earlier call are still there.
    store_.entries.clear();
    EXPECT_EQ(FromText(text), 0u);
    EXPECT_EQ(store_.entries.size(), 1u) << text;
    // The size check above does not stop the function, and back() on an empty vector is undefined,
    // so an all-zero entry is returned instead.
    if (store_.entries.empty()) return VELAPI_AddressBookEntry{};
    return store_.entries.back();
  }

  Store store_;
  BASE_ACCESS session_;
  VELAPI_xAddressBookId book_;
  VCARD_Context* context_ = nullptr;
  VELAPI_AddressBookEntry entry_;
  BK_LIST ids_ = nullptr;
  // Cards of the last import that gave no entry.
  uint16_t failed_ = 0;
  uint32_t count_ = 0;
};

// The body is put directly before the END line, so each of its lines has to bring its own CRLF.
std::string Card(const std::string& body) {
  return "BEGIN:VCARD\r\nVERSION:2.1\r\n" + body + "END:VCARD\r\n";
}

TEST_F(VCardEntries, MinimalEntryExactText) {
  Set(entry_.first_name, "Given");
  Set(entry_.last_name, "Family");
  std::string text = ToText(entry_);
  std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 10u) << text;
  // VERSION right after BEGIN, then the entry's fields in their natural
  // order.
  EXPECT_EQ(lines[0], "BEGIN:VCARD");
  EXPECT_EQ(lines[1], "VERSION:2.1");
  // The revision stamp is the time of writing, so only its shape can be compared.
  EXPECT_TRUE(std::regex_match(lines[2], std::regex("REV:[0-9]{8}T[0-9]{6}Z")))
      << lines[2];
  EXPECT_EQ(lines[3], "FN;ENCODING=QUOTED-PRINTABLE:Given Family");
  EXPECT_EQ(lines[4], "N;ENCODING=QUOTED-PRINTABLE:Family;Given");
  EXPECT_EQ(lines[5], "X-KDR-AB_SECURITY:0");
  EXPECT_EQ(lines[6], "X-KDR-AB_FLAGS:0");
  EXPECT_EQ(lines[7], "X-KDR-AB_FLAGS2:0");
  EXPECT_EQ(lines[8], "X-KDR-AB_VERSION:1");
  EXPECT_EQ(lines[9], "END:VCARD");

  VELAPI_AddressBookEntry back = One(text);
  EXPECT_STREQ(back.first_name, "Given");
  EXPECT_STREQ(back.last_name, "Family");
  EXPECT_EQ(back.header1, 0u);
  // The item id comes from the session and the book number from the import call, not from the
  // card.
  EXPECT_EQ(back.xItemId.number, 42);
  EXPECT_EQ(back.xItemId.node, 3);
  EXPECT_EQ(back.xAddressBookId.number, 9u);
  uint32_t n = 0;
  BK_ListGetElemNum(ids_, &n);
  EXPECT_EQ(n, 1u);

  // A last name of a single blank stands for no name: N gets an empty field and FN leaves out both
  // the blank and the space between the names.
  Set(entry_.last_name, " ");
  lines = Lines(ToText(entry_));
  EXPECT_EQ(lines[4], "N;ENCODING=QUOTED-PRINTABLE:;Given");
  EXPECT_EQ(lines[3], "FN;ENCODING=QUOTED-PRINTABLE:Given");
}

// Every mapped field, written and read back.
TEST_F(VCardEntries, EveryFieldSurvivesARoundTrip) {
  // SetUp cleared the entry, so whatever is not set below is zero on both sides of the comparison.
  VELAPI_AddressBookEntry& e = entry_;
  e.xABEntryId.node = 1;
  // The number under which the streams further down are stored; the export asks for them by it.
  e.xABEntryId.number = 55;
  e.header1 = 2;
  // 0x300 is the 768 expected on the X-KDR-AB_FLAGS line.
  e.header2 = 0x300;
  e.header3 = 77;
  // This name and some later texts contain separators or backslashes, to show that they are
  // escaped on the way out and restored on the way in.
  Set(e.last_name, "Fam;ily");
  Set(e.first_name, "Gi:ven");
  Set(e.alias_name, "Al");
  e.relationship_type = 4;
  Set(e.salutation, "Dear you");
  // Months count from 0: day 29, month 5 is 29 June and is written as BDAY:19700629.
  e.personal.birthday = VELAPI_Date{29, 5, 1970};
  e.personal.anniversary = VELAPI_Date{1, 0, 2000};
  e.personal.date1 = VELAPI_Date{31, 11, 1999};
  Set(e.personal.date1_info, "first date");
  e.personal.date2 = VELAPI_Date{2, 1, 2003};
  Set(e.personal.date2_info, "second\\date");
  Set(e.personal.spouse_name, "Spouse");
  Set(e.vcard_time_zone, "+0100");
  Set(e.user[0], "u1");
  Set(e.user[1], "u2");
  Set(e.user[2], "u3");
  Set(e.user[3], "u4");
  Set(e.home.street, "1 Home St");
  Set(e.home.city, "Hometown");
  Set(e.home.state, "HS");
  Set(e.home.zip, "11111");
  Set(e.home.country, "Homeland");
  Set(e.business.street, "2 Work Rd; Suite 5");
  Set(e.business.city, "Worktown");
  Set(e.business.state, "WS");
  Set(e.business.zip, "22222");
  Set(e.business.country, "Workland");
  Set(e.company.job_title, "Engineer");
  Set(e.company.company, "Acme");
  Set(e.company.department, "R&D");
  Set(e.company.office, "B-12");
  Set(e.company.assistant, "Helper");
  Set(e.company.reference_no, "ref");
  Set(e.company.account_no, "acc");
  Set(e.company.buyer_no, "buy");
  Set(e.company.industry_type, "ind");
  VELAPI_ABPhones& ph = e.phones;
  // The standard TEL line runs the parts together, +44201234567, and has no room for the extension
  // 89. The X_KDR-AB_TEL line keeps them apart as +44;20;1234567;89, and that is what makes the
  // split recoverable on import.
  SetPhone(&ph.business1, "+44", "20", "1234567");
  Set(ph.business1_ext, "89");
  SetPhone(&ph.business2, "+44", "20", "7654321");
  Set(ph.business2_ext, "12");
  SetPhone(&ph.fax1, "+1", "212", "5550001");
  SetPhone(&ph.fax2, "+1", "212", "5550002");
  SetPhone(&ph.home1, "", "", "5550003");
  SetPhone(&ph.home2, "+33", "1", "5550004");
  SetPhone(&ph.mobile1, "", "", "5550005");
  SetPhone(&ph.mobile2, "", "", "5550006");
  SetPhone(&ph.pager1, "", "", "5550007");
  SetPhone(&ph.assistant1, "+49", "30", "5550008");
  Set(ph.assistant1_ext, "3");
  Set(e.web_pages[0], "http://example.com/a;b");
  Set(e.web_pages[1], "http://example.com/2");
  Set(e.x400_name.surname, "XS");
  Set(e.x400_name.given_name, "XG");
  Set(e.x400_name.initials, "XI");
  Set(e.x400_name.generation, "3");
  for (int i = 0; i < 4; ++i) Set(e.x400_org.org_units[i], "OU" + std::to_string(i));
  Set(e.x400_org.org, "XOrg");
  Set(e.x400_org.country, "XC");
  Set(e.x400_org.admin_domain, "ADM");
  Set(e.x400_org.private_domain, "PRV");
  Set(e.email_addr[0], "one@example.com");
  Set(e.email_addr[1], "two@example.com");
  Set(e.email_ms_network, "msn");
  Set(e.email_ms_user, "msu");
  Set(e.email_ms_server, "mss");
  Set(e.email_mac_display, "macd");
  Set(e.email_mac_user, "macu");
  Set(e.email_mac_server, "macs");
  // Streams: a picture with zero bytes, the general and personal notes.
  std::string picture("\x89PNG\0\0\x01\xff", 8);
  char* encoded = nullptr;
  ASSERT_EQ(VLIB_convertToBase64(picture.data(), 8, &encoded), 0u);
  store_.streams[{55, VCARD_AB_STREAM_PICTURE}] = encoded;
  free(encoded);
  store_.streams[{55, VCARD_AB_STREAM_GENERAL}] = "General notes\r\nline 2";
  store_.streams[{55, VCARD_AB_STREAM_PERSONAL}] = "Personal; notes";
  // The export side needs no particular reference value here, only a nonzero one; the import
  // replaces each with the reference the store hands out.
  e.bitmap = 1;
  e.bitmap_type = 12;
  e.general_notes = 1;
  e.personal.note = 1;

  std::string text = ToText(e);
  // The standard side, as other programs see it.
  for (const char* line :
       {"TEL;VOICE;PREF;WORK:+44201234567", "TEL;VOICE;WORK:+44207654321",
        "TEL;PREF;FAX;WORK:+12125550001", "TEL;FAX;WORK:+12125550002",
        "TEL;VOICE;PREF;HOME:5550003", "TEL;VOICE;HOME:+3315550004",
        "TEL;PREF;CELL;WORK:5550005", "TEL;CELL;WORK:5550006",
        "TEL;PAGER;WORK:5550007", "TEL;WORK:+49305550008",
        "ADR;WORK:;;2 Work Rd\\; Suite 5;Worktown;WS;22222;Workland",
        "ADR;HOME:;;1 Home St;Hometown;HS;11111;Homeland",
        "EMAIL;INTERNET:one@example.com", "ORG:Acme;R&D;B-12",
        "TITLE:Engineer", "BDAY:19700629", "TZ:+0100",
        "URL:http://example.com/a;b",
        "X_KDR-AB_TEL_BUSINESS:+44;20;1234567;89",
        "X_KDR-AB_TEL_FAX:+1;212;5550001;", "X-KDR-AB_FLAGS:768",
        "X-KDR-AB_INDEXEDKWORDS:u1;u2", "X-KDR-AB_DATE2INFO:second\\\\date",
        "N;ENCODING=QUOTED-PRINTABLE:Fam\\;ily;Gi\\:ven;Al",
        "FN;ENCODING=QUOTED-PRINTABLE:Gi\\:ven Al Fam\\;ily",
        // The encoder breaks the line once it passes column 71.
        "NOTE;ENCODING=QUOTED-PRINTABLE;X-KDR-TYPE=General:"
        "General notes=0D=0Alin=\r\ne 2",
        "NOTE;ENCODING=QUOTED-PRINTABLE;X-KDR-TYPE=Personal:Personal; notes"}) {
    // The line breaks on both sides make this a match of a complete line, so an unexpected extra
    // parameter or a longer value fails it.
    EXPECT_NE(text.find(std::string("\r\n") + line + "\r\n"), std::string::npos)
        << line << "\n" << text;
  }
  // The empty line after the data belongs to the expected text: it closes the base64 block.
  EXPECT_NE(text.find("\r\nPHOTO;ENCODING=BASE64;JPEG:iVBORwAAAf8=\r\n\r\n"),
            std::string::npos)
      << text;

  VELAPI_AddressBookEntry b = One(text);
  EXPECT_EQ(b.header1, e.header1);
  EXPECT_EQ(b.header2, e.header2);
  EXPECT_EQ(b.header3, e.header3);
  EXPECT_STREQ(b.last_name, e.last_name);
  EXPECT_STREQ(b.first_name, e.first_name);
  EXPECT_STREQ(b.alias_name, e.alias_name);
  EXPECT_EQ(b.relationship_type, e.relationship_type);
  EXPECT_STREQ(b.salutation, e.salutation);
  EXPECT_EQ(memcmp(&b.personal.birthday, &e.personal.birthday, 4), 0);
  EXPECT_EQ(memcmp(&b.personal.anniversary, &e.personal.anniversary, 4), 0);
  EXPECT_EQ(memcmp(&b.personal.date1, &e.personal.date1, 4), 0);
  EXPECT_EQ(memcmp(&b.personal.date2, &e.personal.date2, 4), 0);
  EXPECT_STREQ(b.personal.date1_info, e.personal.date1_info);
  EXPECT_STREQ(b.personal.date2_info, e.personal.date2_info);
  EXPECT_STREQ(b.personal.spouse_name, e.personal.spouse_name);
  EXPECT_STREQ(b.vcard_time_zone, e.vcard_time_zone);
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(b.user[i], e.user[i]) << i;
  for (auto pair : {std::make_pair(&b.home, &e.home),
                    std::make_pair(&b.business, &e.business)}) {
    EXPECT_STREQ(pair.first->street, pair.second->street);
    EXPECT_STREQ(pair.first->city, pair.second->city);
    EXPECT_STREQ(pair.first->state, pair.second->state);
    EXPECT_STREQ(pair.first->zip, pair.second->zip);
    EXPECT_STREQ(pair.first->country, pair.second->country);
  }
  // Compares the bytes behind the closing NULs too, so the import has to leave the rest of each
  // field zero, as Set() does.
  EXPECT_EQ(memcmp(&b.company, &e.company, sizeof e.company), 0);
  // Stops at the member called other; it and anything behind it are not compared.
  EXPECT_EQ(memcmp(&b.phones, &e.phones, offsetof(VELAPI_ABPhones, other)), 0);
  EXPECT_STREQ(b.web_pages[0], e.web_pages[0]);
  EXPECT_STREQ(b.web_pages[1], e.web_pages[1]);
  EXPECT_EQ(memcmp(&b.x400_name, &e.x400_name, sizeof e.x400_name), 0);
  EXPECT_EQ(memcmp(&b.x400_org, &e.x400_org, sizeof e.x400_org), 0);
  EXPECT_STREQ(b.email_addr[0], e.email_addr[0]);
  EXPECT_STREQ(b.email_addr[1], e.email_addr[1]);
  EXPECT_STREQ(b.email_ms_network, e.email_ms_network);
  EXPECT_STREQ(b.email_ms_user, e.email_ms_user);
  EXPECT_STREQ(b.email_ms_server, e.email_ms_server);
  EXPECT_STREQ(b.email_mac_display, e.email_mac_display);
  EXPECT_STREQ(b.email_mac_user, e.email_mac_user);
  EXPECT_STREQ(b.email_mac_server, e.email_mac_server);
  EXPECT_EQ(b.bitmap_type, 12);
  // References are 7000 plus the kind, so 7002 is the picture, 7000 the general notes and 7003 the
  // personal note. A mix-up of streams would show here.
  EXPECT_EQ(b.bitmap, 7002u);
  EXPECT_EQ(b.general_notes, 7000u);
  EXPECT_EQ(b.personal.note, 7003u);
  // The streams are looked up under the new entry's number and not under 55, so the originals
  // cannot pass for the imported ones.
  uint32_t id = b.xABEntryId.number;
  uint32_t length = 0;
  char* bytes = nullptr;
  ASSERT_EQ(VLIB_convertFromBase64(
                store_.streams[{id, VCARD_AB_STREAM_PICTURE}].c_str(), &length,
                &bytes),
            0u);
  EXPECT_EQ(std::string(bytes, length), picture);
  free(bytes);
  // The extra parentheses are needed: the macro would otherwise split its arguments at the comma
  // inside the braces.
  EXPECT_EQ((store_.streams[{id, VCARD_AB_STREAM_GENERAL}]),
            "General notes\r\nline 2");
  EXPECT_EQ((store_.streams[{id, VCARD_AB_STREAM_PERSONAL}]),
            "Personal; notes");
}

TEST_F(VCardEntries, CardsFromOtherPrograms) {
  // The body is wrapped into a card by Card(). The field name selects a branch in the loop below,
  // which joins the relevant members with bars, and that string has to equal the expected one.
  struct Case {
    const char* name;
    std::string body;
    const char* field;  // which field is checked
    std::string expected;
  } cases[] = {
      {"business phone", "TEL;WORK;VOICE:+1 555 0100\r\n", "business1",
       "||+1 555 0100"},
      {"home, PREF after", "TEL;HOME;VOICE:111\r\nTEL;HOME;VOICE;PREF:222\r\n",
       "home", "222|111"},
      {"home, PREF first", "TEL;HOME;VOICE;PREF:222\r\nTEL;HOME;VOICE:111\r\n",
       "home", "222|111"},
      {"home PREF only", "TEL;HOME;VOICE;PREF:222\r\n", "home", "222|"},
      {"home without PREF", "TEL;HOME;VOICE:111\r\n", "home", "|111"},
      {"work alone and no type not read", "TEL;WORK:1\r\nTEL:2\r\n",
       "business1", "||"},
      {"address of four fields", "ADR;HOME:;;Street;City\r\n", "homeaddress",
       "Street|City|||"},
      {"address without type is business", "ADR:;;S;C;ST;Z;L\r\n",
       "businessaddress", "S|C|ST|Z|L"},
      {"box, extended and street apart", "ADR;WORK:Box 1;Floor 2;St\r\n",
       "businessaddress", "Box 1, Floor 2, St||||"},
      {"box and street", "ADR;TYPE=HOME:ASB-123;;15 Crescent moon drive;A\r\n",
       "homeaddress", "ASB-123, 15 Crescent moon drive|A|||"},
      {"backslash kept in street", "ADR;WORK:;;C:\\\\dir\\;x\r\n",
       "businessaddress", "C:\\dir;x||||"},
      {"FN only", "FN:Given Family Name\r\n", "names", "Family Name|Given|"},
      {"FN single word", "FN:Given\r\n", "names", " |Given|"},
      {"N with alias", "N:Fam;Giv;Ali;Mr;Jr\r\n", "names", "Fam|Giv|Ali"},
      // N's third name is the alias; NICKNAME is no field of the entry.
      {"NICKNAME not read", "NICKNAME:Johny\r\nN:Doe;John;Richter\\, James\r\n",
       "names", "Doe|John|Richter, James"},
      {"grouped nickname not read", "N:Doe;John;Richter\r\nitem1.nickname:Jo\\,JJ\r\n",
       "names", "Doe|John|Richter"},
      {"BDAY of 3.0", "BDAY:1980-03-22\r\n", "birthday", "22/2/1980"},
      {"BDAY date-time", "BDAY:1980-03-22T00:00:00Z\r\n", "birthday", "22/2/1980"},
      {"BDAY of 2.1", "BDAY:19800322\r\n", "birthday", "22/2/1980"},
      {"BDAY not a date", "BDAY:1980-3-22\r\n", "birthday", "0/0/0"},
      // Other programs' X- fields are no fields of the entry.
      {"other programs' fields not read", "N:Doe\r\nX-EVOLUTION-SPOUSE:Maria\r\n"
       "X-MS-ASSISTANT:Red\r\nX-ANNIVERSARY:1990-06-01\r\nANNIVERSARY:1990-06-01\r\n",
       "others", "||0/0/0"},
      {"own extensions win", "X-KDR-AB_Version:1\r\nX-KDR-AB_SpouseName:Ann\r\n"
       "X-SPOUSE:Maria\r\nX-KDR-AB_Aniversary:20000102\r\nANNIVERSARY:1990-06-01\r\n",
       "others", "Ann||2/0/2000"},
      {"N of eleven fields", "N:a;b;c;d;e;f;g;h;i;j;k\r\nFN:x y\r\n", "names",
       " | |"},
      {"last name cut to 40", "N:" + std::string(41, 'L') + ";G\r\n", "names",
       std::string(40, 'L') + "|G|"},
      {"last name of 40 whole", "N:" + std::string(40, 'L') + ";G\r\n",
       "names", std::string(40, 'L') + "|G|"},
      {"REV date-time", "REV:19980629T183223Z\r\n", "rev", "0"},
      {"REV date", "REV:19910102\r\n", "rev", "1440"},
      // The first slots take the first matching properties of the text.
      {"email", "EMAIL;INTERNET:a@b\r\nEMAIL:c@d\r\nEMAIL;X400:x\r\n", "email",
       "a@b|c@d|3"},
      {"empty email fills no slot", "EMAIL:\r\nEMAIL;INTERNET:a@b\r\n",
       "email", "a@b||3"},
      {"email without INTERNET type", "EMAIL;CELL:m@x\r\nEMAIL;TYPE=WORK:w@x\r\n",
       "email", "m@x|w@x|3"},
      {"INTERNET first, then other types",
       "EMAIL;HOME:h@x\r\nEMAIL;INTERNET:i@x\r\nEMAIL;INTERNET:j@x\r\n", "email",
       "i@x|j@x|3"},
      {"vCard 3.0 type list", "EMAIL;TYPE=INTERNET,HOME:t@x\r\n", "email",
       "t@x||3"},
      {"empty phone fills no slot", "TEL;WORK;VOICE:\r\nTEL;WORK;VOICE:123\r\n",
       "business1", "||123"},
      {"first phone of the text", "TEL;WORK;VOICE:1\r\nTEL;WORK;VOICE:2\r\n"
       "TEL;WORK;VOICE:3\r\n", "business1", "||1"},
      {"empty address fills no slot", "ADR;HOME:;;;;;;\r\nADR;HOME:;;S;C\r\n",
       "homeaddress", "S|C|||"},
      {"first address of the text", "ADR;HOME:;;A;X\r\nADR;HOME:;;B;Y\r\n",
       "homeaddress", "A|X|||"},
      {"org", "ORG:Acme;Dept\r\nTITLE:Boss\r\n", "company", "Acme|Dept||Boss"},
      {"security out of range", "X-KDR-AB_Version:1\r\nX-KDR-AB_Security:9\r\n"
       "X-KDR-AB_Flags:511\r\nX-KDR-AB_Flags2:5\r\n", "headers", "0|256|5"},
      {"security in range", "X-KDR-AB_Version:1\r\nX-KDR-AB_Security:4\r\n"
       "X-KDR-AB_Flags:256\r\n", "headers", "4|256|0"},
      {"extensions ignored without version", "X-KDR-AB_Security:3\r\nFN:a\r\n",
       "headers", "0|0|0"},
      // vCard 3.0: TYPE lists the same kinds as 2.1's bare parameters, in
      // one value or in several TYPE parameters, in any case.
      {"3.0 type list", "TEL;TYPE=WORK,VOICE:905-555-1234\r\n", "business1",
       "||905-555-1234"},
      {"3.0 types one by one",
       "TEL;type=WORK;type=VOICE;type=pref:905-777-1234\r\n", "business1",
       "||905-777-1234"},
      {"3.0 home list", "TEL;TYPE=HOME,VOICE:111\r\n", "home", "|111"},
      {"3.0 list with an unknown parameter before it",
       "TEL;X-UUID=\"c2,fa\";TYPE=WORK, VOICE:9\r\n", "business1", "||9"},
      {"cell without WORK", "TEL;TYPE=CELL:905-666-1234\r\n", "mobile",
       "905-666-1234|"},
      {"2.1 cell without WORK", "TEL;CELL;VOICE:1\r\nTEL;WORK;CELL:2\r\n",
       "mobile", "1|2"},
      {"pager without WORK", "TEL;TYPE=PAGER:7\r\n", "pager", "7"},
      {"escaped comma and semicolon", "N:Doe;John;Richter\\, James\\; Sr.\r\n",
       "names", "Doe|John|Richter, James; Sr."},
      {"phone extension wins", "X-KDR-AB_Version:1\r\n"
       "X_KDR-AB_TEL_Business:+1;2;3\r\nTEL;WORK;VOICE:999\r\n", "business1",
       "+1|2|3"},
  };
  // One() empties the entries for each case, so a case can be added anywhere in the table without
  // affecting the others.
  for (const Case& k : cases) {
    VELAPI_AddressBookEntry b = One(Card(k.body));
    std::string got;
    std::string f = k.field;
    // Country and area stay empty for a foreign number, which goes whole into the number: "||+1
    // 555 0100". Only the X_KDR-AB_TEL property can fill the three parts, and it wins over a plain
    // TEL.
    if (f == "business1") {
      got = std::string(b.phones.business1.country) + "|" +
            b.phones.business1.area + "|" + b.phones.business1.number;
    } else if (f == "home") {
      // PREF decides the slot, not the order in the text: the number with PREF goes to home1 and
      // the one without to home2. A single number without PREF therefore leaves home1 empty,
      // "|111".
      got = std::string(b.phones.home1.number) + "|" + b.phones.home2.number;
    } else if (f == "homeaddress" || f == "businessaddress") {
      // Box, extended address and street share one field, joined by a comma and a blank with empty
      // parts left out: "ASB-123" and "15 Crescent moon drive" become "ASB-123, 15 Crescent moon
      // drive". An address without a type counts as business.
      const VELAPI_ABAddress& a = f == "homeaddress" ? b.home : b.business;
      got = std::string(a.street) + "|" + a.city + "|" + a.state + "|" + a.zip +
            "|" + a.country;
    } else if (f == "names") {
      // Without N, the first word of FN becomes the first name and the rest the last name, so
      // "Given Family Name" gives "Family Name|Given|". A name that cannot be found becomes a
      // single blank, not an empty text. A last name of 41 letters is cut to 40.
      got = std::string(b.last_name) + "|" + b.first_name + "|" + b.alias_name;
    } else if (f == "birthday" || f == "others") {
      // Prints the month as stored, counted from 0, so 1980-03-22 is expected as 22/2/1980. A text
      // that is not read as a date leaves 0/0/0.
      auto date = [](const VELAPI_Date& d) {
        return std::to_string(d.day) + "/" + std::to_string(d.month) + "/" +
               std::to_string(d.year);
      };
      got = f == "birthday" ? date(b.personal.birthday)
                            : std::string(b.personal.spouse_name) + "|" +
                                  b.company.assistant + "|" + date(b.personal.anniversary);
    } else if (f == "mobile") {
      // A cell phone needs no WORK, unlike the business voice number, and the two slots are filled
      // in the order of the text.
      got = std::string(b.phones.mobile1.number) + "|" + b.phones.mobile2.number;
    } else if (f == "pager") {
      got = b.phones.pager1.number;
    } else if (f == "rev") {
      // The form with a date alone, 19910102, gives 1440; the form with a time leaves 0.
      got = std::to_string(b.timestamp);
    } else if (f == "email") {
      // Addresses marked INTERNET are placed first, in text order, and the others take the slots
      // that remain. With h@x as HOME and i@x and j@x as INTERNET the slots are full before h@x is
      // considered. Empty addresses use no slot.
      got = std::string(b.email_addr[0]) + "|" + b.email_addr[1] + "|" +
            std::to_string(b.email_type);
    } else if (f == "company") {
      got = std::string(b.company.company) + "|" + b.company.department + "|" +
            b.company.office + "|" + b.company.job_title;
    } else if (f == "headers") {
      // A security value of 9 is out of range and becomes 0, while 4 is kept. Flags of 511 come in
      // as 256: the low eight bits are dropped. None of the three is read unless the card also has
      // X-KDR-AB_Version.
      got = std::to_string(b.header1) + "|" + std::to_string(b.header2) + "|" +
            std::to_string(b.header3);
    }
    // A field name without a branch above leaves the result empty, so a new name in the table
    // needs its own branch.
    EXPECT_EQ(got, k.expected) << k.name;
  }
}

TEST_F(VCardEntries, PictureTypesKeepTheirNames) {
  // Pairs the stored type number with the word written on the PHOTO line. Both directions are
  // checked, so the numbers have to lead to distinct names.
  struct Case {
    uint16_t type;
    const char* name;
  } cases[] = {{1, "GIF"}, {5, "BMP"}, {7, "PMB"}, {6, "MET"}, {2, "DIB"},
               {16, "QTIME"}, {12, "JPEG"}};
  for (const Case& k : cases) {
    store_.entries.clear();
    // Starts each picture from an empty entry, so nothing of the previous type can carry over.
    memset(&entry_, 0, sizeof entry_);
    entry_.xABEntryId.number = 5;
    Set(entry_.first_name, "P");
    entry_.bitmap = 1;
    entry_.bitmap_type = k.type;
    // Already base64, as the store keeps pictures, and therefore expected in the card letter for
    // letter.
    store_.streams[{5, VCARD_AB_STREAM_PICTURE}] = "AAEC";
    std::string text = ToText(entry_);
    EXPECT_NE(text.find(std::string("PHOTO;ENCODING=BASE64;") + k.name +
                        ":AAEC\r\n"),
              std::string::npos)
        << text;
    VELAPI_AddressBookEntry b = One(text);
    EXPECT_EQ(b.bitmap_type, k.type) << k.name;
    EXPECT_EQ((store_.streams[{b.xABEntryId.number, VCARD_AB_STREAM_PICTURE}]),
              "AAEC");
  }
  // An unknown name is taken as GIF; a PHOTO without TYPE is not read.
  EXPECT_EQ(One(Card("N:P\r\nPHOTO;ENCODING=BASE64;TYPE=XYZ:AAEC\r\n\r\n"))
                .bitmap_type,
            1);
  VELAPI_AddressBookEntry b =
      One(Card("N:P\r\nPHOTO;ENCODING=BASE64:AAEC\r\n\r\n"));
  EXPECT_EQ(b.bitmap, 0u);
  // A picture number outside the table is written without a TYPE, and so
  // is not read back.
  memset(&entry_, 0, sizeof entry_);
  // The same number as in the loop above, whose stream is still in the store and supplies the AAEC
  // searched for below.
  entry_.xABEntryId.number = 5;
  entry_.bitmap = 1;
  entry_.bitmap_type = 40;
  // The data must follow BASE64 directly after the colon, which shows that no type was written
  // between them.
  EXPECT_NE(ToText(entry_).find("PHOTO;ENCODING=BASE64:AAEC"),
            std::string::npos);
}

TEST_F(VCardEntries, SeveralCardsStrayTextAndLimits) {
  std::string one = Card("N:One;A\r\n");
  std::string two = Card("N:Two;B\r\n");
  std::string three = Card("N:Three;C\r\n");

  // Three cards with a limit of 2: the import stops after the second, and the card left over is
  // not a failure.
  EXPECT_EQ(FromText(one + two + three, 2), 0u);
  ASSERT_EQ(store_.entries.size(), 2u);
  EXPECT_STREQ(store_.entries[1].last_name, "Two");
  EXPECT_EQ(failed_, 0);

  // A stray line between cards is skipped; the cards after it are read.
  store_.entries.clear();
  EXPECT_EQ(FromText("Some mail text\r\n" + one + "-- cut here --\r\n\r\n" +
                     two + "trailing\r\n"),
            0u);
  ASSERT_EQ(store_.entries.size(), 2u);
  EXPECT_STREQ(store_.entries[0].last_name, "One");
  EXPECT_STREQ(store_.entries[1].last_name, "Two");
  EXPECT_EQ(failed_, 0);
  uint32_t n = 0;
  // The list holds the ids of the latest import alone: two calls with two entries each leave 2
  // here, not 4.
  BK_ListGetElemNum(ids_, &n);
  EXPECT_EQ(n, 2u);

  // Nothing but other text: no entry, no failure, answer 0.
  store_.entries.clear();
  EXPECT_EQ(FromText("hello\r\nworld\r\n"), 0u);
  EXPECT_TRUE(store_.entries.empty());
  EXPECT_EQ(failed_, 0);
  BK_ListGetElemNum(ids_, &n);
  EXPECT_EQ(n, 0u);

  // A card that gives nothing counts as failed and does not use the limit.
  store_.entries.clear();
  EXPECT_EQ(FromText(Card("NOTE:plain\r\n") + one + two, 2), 0u);
  EXPECT_EQ(store_.entries.size(), 2u);
  EXPECT_EQ(failed_, 1);
  // A card with N and a NOTE without X-KDR-TYPE keeps no notes; a NOTE
  // that says it holds the general notes gives them.
  VELAPI_AddressBookEntry b = One(Card("N:X;Y\r\nNOTE:plain\\, said\r\n"));
  EXPECT_EQ(b.general_notes, 0u);
  // Asks with count() because the index operator would itself create an empty stream under this
  // key.
  EXPECT_EQ(store_.streams.count({b.xABEntryId.number, VCARD_AB_STREAM_GENERAL}), 0u);
  b = One(Card("N:X;Y\r\nNOTE:plain\r\nNOTE;X-KDR-TYPE=General:own\r\n"));
  EXPECT_EQ((store_.streams[{b.xABEntryId.number, VCARD_AB_STREAM_GENERAL}]), "own");

  // Only VERSION and REV: an entry whose names are single blanks.
  b = One("BEGIN:VCARD\r\nVERSION:2.1\r\nREV:20240101T000000Z\r\nEND:VCARD\r\n");
  EXPECT_STREQ(b.last_name, " ");
  EXPECT_STREQ(b.first_name, " ");

  // Creation refused: counted as failed.
  store_.entries.clear();
  store_.refuseCreate = true;
  // A refused entry does not make the call fail. The answer stays 0, and the only sign is the
  // number of failed cards.
  EXPECT_EQ(FromText(one + two), 0u);
  EXPECT_EQ(failed_, 2);
  store_.refuseCreate = false;

  // A text without a closing NUL is read within its length.
  store_.entries.clear();
  // The second card follows directly in memory, but the length passed ends with the first. Reading
  // on would give two entries instead of one.
  std::string joined = one + two;
  count_ = 10;
  EXPECT_EQ(ABEntriesFromVCardText(&session_, context_, joined.data(), &book_,
                                   static_cast<uint32_t>(one.size()), &ids_,
                                   &failed_, &count_),
            0u);
  EXPECT_EQ(store_.entries.size(), 1u);

  // A limit of zero is refused outright rather than treated as nothing to do.
  count_ = 0;
  EXPECT_EQ(ABEntriesFromVCardText(&session_, context_, one.c_str(), &book_,
                                   static_cast<uint32_t>(one.size()), &ids_,
                                   &failed_, &count_),
            VCARD_WRONG_CLASS);
}

TEST_F(VCardEntries, LineBreaksInFieldsStayInTheirProperty) {
  Set(entry_.first_name, "Given");
  // Written as it is, the part after the line break would be an EMAIL property of its own. The
  // value is therefore expected in quoted-printable form, with the break as =0D=0A.
  Set(entry_.company.job_title, "Boss\r\nEMAIL:x@y");
  Set(entry_.business.street, "1 Main St\r\nEND:VCARD");
  Set(entry_.company.company, "Acme\nBEGIN:VCARD");
  std::string text = ToText(entry_);
  EXPECT_NE(text.find("\r\nTITLE;ENCODING=QUOTED-PRINTABLE:Boss=0D=0AEMAIL\\:"
                      "x@y\r\n"),
            std::string::npos)
      << text;
  // The END and BEGIN texts inside the fields must not be seen as card limits, so the whole text
  // still counts as one card.
  uint32_t cards = 0;
  VCARD_countCardsInTextBuffer(context_, text.c_str(),
                               static_cast<uint32_t>(text.size()), &cards);
  EXPECT_EQ(cards, 1u);
  VELAPI_AddressBookEntry b = One(text);
  EXPECT_STREQ(b.company.job_title, "Boss\r\nEMAIL:x@y");
  EXPECT_STREQ(b.business.street, "1 Main St\r\nEND:VCARD");
  EXPECT_STREQ(b.company.company, "Acme\nBEGIN:VCARD");
  // Empty because the EMAIL text stayed part of the job title and was not read as a property.
  EXPECT_STREQ(b.email_addr[0], "");
}

TEST_F(VCardEntries, WithoutEntryServices) {
  // Takes out what SetUp installed. The export then still writes the fields it has at hand.
  ABSetVCardEntryServices(nullptr);
  Set(entry_.first_name, "Given");
  entry_.bitmap = 1;
  entry_.bitmap_type = 1;
  std::string text = ToText(entry_);  // the picture is not read
  EXPECT_EQ(text.find("PHOTO"), std::string::npos);
  // With no service to create the entry, the call answers 0 and counts the card as failed, the
  // same outcome as a refused creation.
  EXPECT_EQ(FromText(text), 0u);
  EXPECT_EQ(failed_, 1);
  EXPECT_TRUE(store_.entries.empty());
}

TEST_F(VCardEntries, TextHelpers) {
  char field[8] = "abc";
  // The limit is the length of the whole result without its NUL, not of the part added: three
  // letters are there, so only "de" of "defg" fits into 5.
  vcAppendLimited(field, 5, "defg");
  EXPECT_STREQ(field, "abcde");
  char exact[8] = "";
  // Seven characters and the NUL fill the array of 8 completely; the limit for a field is thus its
  // size less one.
  vcAppendLimited(exact, 7, "1234567");
  EXPECT_STREQ(exact, "1234567");
  // The backslash disappears before a semicolon, a colon, another backslash and a tab. Before any
  // other character, here the e, it is kept as text.
  char text[] = "a\\;b\\:c\\\\d\\e\\\tf";
  vcUnescapeInPlace(text);
  EXPECT_STREQ(text, "a;b:c\\d\\e\tf");
}

// Texts an entry holds come back from its card exactly: double quotes,
// backslashes (also before n), colons, semicolons, commas, tabs, "=" and
// bytes above 127, in plain, escaped and quoted-printable values alike.
TEST_F(VCardEntries, TextsSurviveTheCardExactly) {
  // Among them are texts that already look encoded, such as "=3D" or a backslash before n. They
  // must come back as typed and not be decoded once too often.
  const std::string texts[] = {
      "Smith \"The Hammer\" & Sons",
      "C:\\new \"drafts\" folder",
      "a\\nb \\N \\",
      "\"quoted\"",
      "x: y; z, w",
      "tab\there\t",
      "=3D eq=",
      "caf\xc3\xa9 M\xfcller \xe9",
      "\\\"\\;",
  };
  // The same text goes into many fields because they are written in different ways: N is
  // quoted-printable, others are plain with escapes, and web pages and notes follow their own
  // paths.
  for (const std::string& t : texts) {
    VELAPI_AddressBookEntry e;
    memset(&e, 0, sizeof e);
    e.xABEntryId.number = 55;
    Set(e.last_name, t);
    Set(e.first_name, t);
    Set(e.alias_name, t);
    Set(e.company.company, t);
    Set(e.company.department, t);
    Set(e.company.job_title, t);
    Set(e.home.street, t);
    Set(e.home.city, t);
    Set(e.email_addr[0], t);
    Set(e.salutation, t);
    Set(e.user[0], t);
    Set(e.web_pages[1], t);
    // Each import gives its entry the number 100, so a stream of the previous round has to go
    // before the notes are compared.
    store_.streams.clear();
    store_.streams[{55, VCARD_AB_STREAM_GENERAL}] = "Files in " + t + "\r\nnext";
    e.general_notes = 1;
    std::string card = ToText(e);
    VELAPI_AddressBookEntry b = One(card);
    const std::pair<const char*, std::string> got[] = {
        {"last", b.last_name},           {"first", b.first_name},
        {"alias", b.alias_name},         {"company", b.company.company},
        {"department", b.company.department},
        {"title", b.company.job_title},  {"street", b.home.street},
        {"city", b.home.city},           {"email", b.email_addr[0]},
        {"dear", b.salutation},          {"user", b.user[0]},
        {"web", b.web_pages[1]},
    };
    for (const auto& g : got) EXPECT_EQ(g.second, t) << g.first << "\n" << card;
    EXPECT_EQ((store_.streams[{b.xABEntryId.number, VCARD_AB_STREAM_GENERAL}]),
              "Files in " + t + "\r\nnext")
        << card;
  }
  // Long notes of words: the encoder's soft breaks fall before a blank in
  // one of the two, and the blank is still there when read back.
  std::string words;
  // 120 characters, enough to pass the column at which the encoder breaks a line. The second note
  // is shifted by one letter, so in one of the two the break falls before a blank.
  for (int i = 0; i < 60; ++i) words += "a ";
  bool breakBeforeBlank = false;
  for (const std::string& note : {words, "x" + words}) {
    VELAPI_AddressBookEntry e;
    memset(&e, 0, sizeof e);
    e.xABEntryId.number = 55;
    Set(e.last_name, "Notes");
    store_.streams.clear();
    store_.streams[{55, VCARD_AB_STREAM_GENERAL}] = note;
    e.general_notes = 1;
    std::string card = ToText(e);
    // A line that starts with a blank after a soft break resembles a folded line, whose blank
    // would be dropped. Recording that it occurred keeps the test from passing without having met
    // the case.
    breakBeforeBlank |= card.find("=\r\n ") != std::string::npos;
    VELAPI_AddressBookEntry b = One(card);
    EXPECT_EQ((store_.streams[{b.xABEntryId.number, VCARD_AB_STREAM_GENERAL}]),
              note)
        << card;
  }
  EXPECT_TRUE(breakBeforeBlank);
}

// Every card of the real-world files, once an entry, goes through our own
// card text and back to the same entry.
TEST_F(VCardEntries, RealCardsSurviveOurCardText) {
  std::string folder = realworld::Folder();
  if (folder.empty()) GTEST_SKIP() << realworld::kMissing;
  int entries = 0;
  for (const std::string& file : realworld::Files(folder, "vcf")) {
    SCOPED_TRACE(file);
    // Cleared once per file and not per card. The numbers go on rising, so an entry and its copy
    // stay in the store side by side and their streams can be compared.
    store_.entries.clear();
    store_.streams.clear();
    BK_ListDestroy(&ids_);
    std::string text = realworld::Contents(folder + "/" + file);
    FromText(text);
    // A copy, because the imports in the loop add to the store's vector and would invalidate an
    // iteration over it.
    std::vector<VELAPI_AddressBookEntry> first = store_.entries;
    entries += static_cast<int>(first.size());
    for (const VELAPI_AddressBookEntry& a : first) {
      std::string card = ToText(a);
      size_t before = store_.entries.size();
      // FromText() and not One(), which would empty the store and give the copy a number already
      // used by an original.
      EXPECT_EQ(FromText(card), 0u);
      ASSERT_EQ(store_.entries.size(), before + 1) << card;
      VELAPI_AddressBookEntry b = store_.entries.back();
      // The ids, the stream references and the revision stamp (the time of
      // the writing) are the store's own; the streams are compared apart.
      VELAPI_AddressBookEntry x = a, y = b;
      for (VELAPI_AddressBookEntry* e : {&x, &y}) {
        e->xABEntryId = VELAPI_xFHId{};
        e->timestamp = 0;
        // Reduced to 0 or 1, so the values may differ but a lost or added stream still shows.
        e->general_notes = e->general_notes != 0;
        e->personal.note = e->personal.note != 0;
        e->bitmap = e->bitmap != 0;
      }
      const unsigned char* px = reinterpret_cast<const unsigned char*>(&x);
      const unsigned char* py = reinterpret_cast<const unsigned char*>(&y);
      size_t at = 0;
      while (at < sizeof x && px[at] == py[at]) ++at;
      // Finds the offset of the first difference instead of a plain unequal, so a failure points
      // to the field concerned.
      EXPECT_EQ(at, sizeof x) << "first difference at byte " << at << ": "
          << a.last_name << "|" << a.first_name << "\n" << card;
      for (uint32_t kind : {VCARD_AB_STREAM_GENERAL, VCARD_AB_STREAM_PERSONAL,
                            VCARD_AB_STREAM_PICTURE}) {
        // The index operator makes an empty stream where none exists, so a kind that both entries
        // lack compares as equal.
        EXPECT_EQ((store_.streams[{a.xABEntryId.number, kind}]),
                  (store_.streams[{b.xABEntryId.number, kind}]))
            << kind << "\n" << card;
      }
    }
  }
  // Without this, a folder whose files give no entry would pass with nothing tested.
  EXPECT_GT(entries, 0);
}

// vCard 3.0 cards of a desktop PIM, a phone and a directory, pasted as they
// are: the phones land in their kinds and the escaped commas are read as
// commas.
TEST_F(VCardEntries, RealVersion3CardsKeepPhonesAndNames) {
  std::string folder = realworld::Folder();
  if (folder.empty()) GTEST_SKIP() << realworld::kMissing;
  // An empty string means that the field must be empty, not that it is left unchecked.
  struct Case {
    const char* file;
    const char* alias;      // the third N field
    const char* business1;
    const char* fax1;
    const char* mobile1;
    const char* pager;
  } cases[] = {
      {"vcf/ezvcard__John_Doe_EVOLUTION.vcf", "Richter, James",
       "905-555-1234", "", "905-666-1234", ""},
      {"vcf/ezvcard__John_Doe_IPHONE.vcf", "Richter,James", "905-777-1234",
       "905-999-1234", "905-555-1234", "905-111-1234"},
      {"vcf/ezvcard__John_Doe_MAC_ADDRESS_BOOK.vcf", "Richter,James", "",
       "905-999-1234", "905-555-1234", "905-111-1234"},
      {"vcf/gammu__vcard3-utf-8.vcf", "", "+4775546800", "+4775546805", "",
       ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    store_.entries.clear();
    BK_ListDestroy(&ids_);
    EXPECT_EQ(FromText(realworld::Contents(folder + "/" + k.file)), 0u);
    // Must hold before the reference to the first entry is taken below.
    ASSERT_EQ(store_.entries.size(), 1u);
    const VELAPI_AddressBookEntry& e = store_.entries[0];
    EXPECT_STREQ(e.alias_name, k.alias);
    EXPECT_STREQ(e.phones.business1.number, k.business1);
    EXPECT_STREQ(e.phones.fax1.number, k.fax1);
    EXPECT_STREQ(e.phones.mobile1.number, k.mobile1);
    EXPECT_STREQ(e.phones.pager1.number, k.pager);
  }
}

// The entry holds Latin-1. A card's text in UTF-8 (CHARSET=UTF-8, or no
// CHARSET and valid UTF-8) comes in as Latin-1, decoded first and before it
// is cut to its field; another CHARSET, a Latin-1 text and a picture's bytes
// stay as they are.
TEST_F(VCardEntries, CardTextsComeInAsLatin1) {
  const std::string folder = realworld::Folder();
  // A case uses either a file or a body. The body is wrapped by Card(), whereas a file is taken
  // whole, with its own BEGIN and END.
  struct Case {
    const char* name;
    const char* file;  // a real-world file, or null: the body
    std::string body;
    const char* field;
    std::string expected;
  } cases[] = {
      {"real 3.0 card: name", "vcf/gammu__vcard3-utf-8.vcf", "", "names",
       "Bod\xf8 likningskontor| "},
      {"real 3.0 card: city", "vcf/gammu__vcard3-utf-8.vcf", "", "business",
       "Moloveien 20|Bod\xf8"},
      // Shift-JIS says so and is left as written.
      {"real Shift-JIS card", "vcf/android__v21_japanese_2.vcf", "", "names",
       "\x88\xc0\x93\xa1|\x83\x8d\x83" "C\x83h1"},
      {"2.1 quoted-printable", nullptr,
       "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=B6rg\r\n",
       "names", "M\xfcller|J\xf6rg"},
      {"bare QUOTED-PRINTABLE, charset in lower case", nullptr,
       "ADR;HOME;CHARSET=utf-8;QUOTED-PRINTABLE:;;Stra=C3=9Fe 1;K=C3=B6ln\r\n",
       "home", "Stra\xdf" "e 1|K\xf6ln"},
      {"UTF8 and a character Latin-1 lacks", nullptr,
       "ORG;CHARSET=UTF8:Caf\xc3\xa9 \xe2\x82\xac;\xc5\x81\xc3\xb3""d\xc5\xba\r\n",
       "company", "Caf\xe9 EUR|L\xf3" "dz"},
      {"CJK name", nullptr, "N;CHARSET=UTF-8:\xe7\x8e\x8b;\xe5\xb0\x8f\xe6\x98\x8e\r\n",
       "names", "?|??"},
      {"no CHARSET, valid UTF-8", nullptr, "N:Ny\xc3\xa5rd;\xc3\x85se\r\n",
       "names", "Ny\xe5rd|\xc5se"},
      {"no CHARSET, Latin-1", nullptr, "N:Bod\xf8;\xc3\x85se \xe9\r\n", "names",
       "Bod\xf8|\xc3\x85se \xe9"},
      {"ISO-8859-1 that looks like UTF-8", nullptr,
       "N;CHARSET=ISO-8859-1:M\xc3\xbcller;J\r\n", "names", "M\xc3\xbcller|J"},
      // 39 letters and a two-byte character: 40 once in Latin-1.
      {"cut after conversion", nullptr,
       "N;CHARSET=UTF-8:" + std::string(39, 'L') + "\xc3\xb8;G\r\n", "names",
       std::string(39, 'L') + "\xf8|G"},
      {"own extension", nullptr,
       "X-KDR-AB_Version:1\r\nX-KDR-AB_SpouseName;CHARSET=UTF-8:J\xc3\xb6rg\r\n",
       "spouse", "J\xf6rg"},
      {"e-mail", nullptr, "EMAIL;INTERNET:j\xc3\xb6rg@b\xc3\xbc" "cher.de\r\n",
       "email", "j\xf6rg@b\xfc" "cher.de"},
      {"notes", nullptr,
       "N:N\r\nNOTE;X-KDR-TYPE=General;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:"
       "Gr=C3=BC=C3=9Fe=0D=0Anext\r\n",
       "notes", "Gr\xfc\xdf" "e\r\nnext"},
      // The picture's bytes "A\xc3\xa9" "B" are bytes, not text.
      {"picture", nullptr, "N:P\r\nPHOTO;ENCODING=BASE64;TYPE=GIF:QcOpQg==\r\n",
       "picture", "QcOpQg=="},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::string text = k.body.empty() ? "" : Card(k.body);
    if (k.file != nullptr) {
      // Only the cases with a file are passed over; the ones with a body run without the folder.
      if (folder.empty()) continue;  // the real-world files are not there
      text = realworld::Contents(folder + "/" + k.file);
    }
    // The entry gets number 100 in each case, so streams of an earlier case would be found under
    // the same key.
    store_.streams.clear();
    VELAPI_AddressBookEntry b = One(text);
    const std::string f = k.field;
    const uint32_t id = b.xABEntryId.number;
    std::string got;
    if (f == "names") {
      // Conversion comes before cutting: 39 letters and a two-byte character are 41 bytes in UTF-8
      // but 40 in Latin-1, which fits. Characters without a Latin-1 form become a question mark
      // each, as in the CJK name.
      got = std::string(b.last_name) + "|" + b.first_name;
    } else if (f == "home" || f == "business") {
      const VELAPI_ABAddress& a = f == "home" ? b.home : b.business;
      got = std::string(a.street) + "|" + a.city;
    } else if (f == "company") {
      // Some characters have a substitute in Latin-1 instead of a question mark: the euro sign
      // becomes EUR, and the Polish letters lose their marks, giving "L\xf3dz".
      got = std::string(b.company.company) + "|" + b.company.department;
    } else if (f == "spouse") {
      got = b.personal.spouse_name;
    } else if (f == "email") {
      got = b.email_addr[0];
    } else if (f == "notes") {
      got = store_.streams[{id, VCARD_AB_STREAM_GENERAL}];
    } else if (f == "picture") {
      got = store_.streams[{id, VCARD_AB_STREAM_PICTURE}];
    }
    EXPECT_EQ(got, k.expected) << text;
  }
}

// Our own cards are Latin-1 without CHARSET; a Latin-1 text is not UTF-8,
// so it comes back byte for byte.
TEST_F(VCardEntries, OwnLatin1CardsComeBackUnchanged) {
  entry_.xABEntryId.number = 55;
  Set(entry_.last_name, "Bod\xf8 likningskontor");
  Set(entry_.first_name, "\xc5se \xd8stg\xe5rd");
  Set(entry_.business.city, "Bod\xf8");
  Set(entry_.company.company, "M\xfcller & S\xf6hne \xa9");
  Set(entry_.personal.spouse_name, "J\xf6rg");
  // Latin-1 letters whose bytes also read as UTF-8 ("\xc3\xa9").
  Set(entry_.personal.date1_info, "\xc3\xa9mile");
  store_.streams[{55, VCARD_AB_STREAM_GENERAL}] = "Gr\xfc\xdf" "e\r\nBod\xf8";
  entry_.general_notes = 1;
  const std::string card = ToText(entry_);
  EXPECT_NE(card.find("Bod\xf8"), std::string::npos) << card;
  // The card does not state its character set, so the import has to tell from the bytes that this
  // is Latin-1.
  EXPECT_EQ(card.find("CHARSET"), std::string::npos) << card;
  VELAPI_AddressBookEntry b = One(card);
  EXPECT_STREQ(b.last_name, entry_.last_name);
  EXPECT_STREQ(b.first_name, entry_.first_name);
  EXPECT_STREQ(b.business.city, entry_.business.city);
  EXPECT_STREQ(b.company.company, entry_.company.company);
  EXPECT_STREQ(b.personal.spouse_name, entry_.personal.spouse_name);
  // Taken alone, these bytes are valid UTF-8 and would shrink to a single \xe9. They must stay as
  // they are, which means the value cannot be judged apart from the rest of the card, where bytes
  // such as \xf8 are not UTF-8.
  EXPECT_STREQ(b.personal.date1_info, entry_.personal.date1_info);
  EXPECT_EQ((store_.streams[{b.xABEntryId.number, VCARD_AB_STREAM_GENERAL}]),
            "Gr\xfc\xdf" "e\r\nBod\xf8");
}

}  // namespace

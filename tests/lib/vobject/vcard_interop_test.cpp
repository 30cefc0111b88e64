// Interoperability with an independent vCard reader and writer (python's
// vobject module): cards we write are read there, cards written there are
// read here, field by field.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "lib/vobject/vcard.h"
#include "lib/vobject/vcimpexp.h"
#include "tests/lib/vobject/vobject_test_util.h"

namespace {

// Sends cards through a separate Python script and compares the two sides property by property. On
// the way out a test exports a card, and ReadBack writes it to card.vcf in a temporary directory,
// runs the script in read mode and parses its tab-separated report into one multimap per card. On
// the way in the script writes that file and the library imports it. The fixture owns the
// directory, the context and the current card; without a usable interpreter SetUp skips the test,
// and TearDown finds these members still empty.
const char kScript[] = QV_TEST_DATA_DIR "/vcard_interop.py";

// The first interpreter that has the module, or "".
std::string FindPython() {
  for (const char* candidate : {"/usr/bin/python3", "python3"}) {
    std::string command =
        std::string(candidate) + " -c 'import vobject' >/dev/null 2>&1";
    int rc = system(command.c_str());
    // The command has to start, end by itself and exit with 0. A missing interpreter and a missing
    // module both give a nonzero exit code, and the loop moves on.
    if (rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0) return candidate;
  }
  return "";
}

struct Line {
  std::string params;
  std::string value;
};

// Turns pairs of hex digits into bytes, "4f4B" into "OK"; a single digit left at the end is
// ignored. Hex lets values with tabs, line breaks or NULs pass through a report that is split at
// tabs and line ends.
std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return out;
}

class VCardInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    python_ = FindPython();
    if (python_.empty()) GTEST_SKIP() << "python3 with vobject not found";
    char pattern[] = "/tmp/vcard_interop_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(VCARD_createContext(&context_), 0u);
  }
  void TearDown() override {
    VLIB_destroy_vComponentList(&card_);
    VCARD_destroyContext(&context_);
    // TearDown also runs after a skipped SetUp. dir_ is empty then, and the path would name a file
    // in the root directory.
    if (!dir_.empty()) {
      unlink((dir_ + "/card.vcf").c_str());
      rmdir(dir_.c_str());
    }
  }

  // Runs the script; its standard output, or "<failed>".
  std::string Run(const std::string& mode) {
    // Error output is joined in, so a failure shows the script's own message, and a test that
    // expects "" also notices warnings.
    std::string command = python_ + " " + kScript + " " + mode + " '" + dir_ +
                          "/card.vcf' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "<failed>";
    std::string out;
    char chunk[512];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
    int rc = pclose(pipe);
    // pclose returns a wait status, which has to be taken apart first. The output is kept behind
    // the marker so that callers can print it.
    if (rc == -1 || !WIFEXITED(rc) || WEXITSTATUS(rc) != 0) {
      return "<failed>" + out;
    }
    return out;
  }

  // Properties by name, per card.
  std::vector<std::multimap<std::string, Line>> ReadBack(const std::string&
                                                             text) {
    {
      // The inner block closes the stream, so the text is written out before the script opens the
      // file. Binary mode keeps the bytes as they were exported.
      std::ofstream file(dir_ + "/card.vcf", std::ios::binary);
      file << text;
    }
    std::string out = Run("read");
    EXPECT_EQ(out.rfind("<failed>", 0), std::string::npos) << out;
    std::vector<std::multimap<std::string, Line>> cards;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (line == "CARD") {
        cards.emplace_back();
        continue;
      }
      size_t a = line.find('\t');
      size_t b = line.find('\t', a + 1);
      // Catches a line with fewer than two tabs, and a property ahead of the first CARD, when
      // cards.back() would have no element.
      if (cards.empty() || a == std::string::npos || b == std::string::npos) {
        ADD_FAILURE() << "unexpected line: " << line;
        continue;
      }
      // For TEL, WORK and 353535 separated by tabs, a is 3 and b is 8, so the parameters are the 4
      // characters from position 4 and the value is "555".
      cards.back().emplace(
          line.substr(0, a),
          Line{line.substr(a + 1, b - a - 1), FromHex(line.substr(b + 1))});
    }
    return cards;
  }

  // With the default length of -1 the value is measured up to its NUL, so binary values have to
  // pass their size.
  vProperty* Add(uint32_t code, const std::string& bytes, int32_t length = -1) {
    vProperty* p = nullptr;
    EXPECT_EQ(VCARD_addProperty(context_, card_, code, bytes.data(), length,
                                &p),
              0u);
    return p;
  }

  std::string python_;
  std::string dir_;
  VCARD_Context* context_ = nullptr;
  vComponent* card_ = nullptr;
};

TEST_F(VCardInterop, CardsWeWriteReadThere) {
  ASSERT_EQ(VCARD_createCard(context_, &card_), 0u);
  vProperty* fn = Add(VCARD_FN, "Given Family");
  VCARD_addParameter(context_, fn, VCARD_PARM_ENCODING, "QUOTED-PRINTABLE");
  vProperty* n = Add(VCARD_N, "Family;Given;;;");
  VCARD_addParameter(context_, n, VCARD_PARM_ENCODING, "QUOTED-PRINTABLE");
  vProperty* tel = Add(VCARD_TEL, "+1 555 0100");
  VCARD_addParameterId(context_, tel, VCARD_PARM_TYPE, VCARD_PV_WORK);
  Add(VCARD_EMAIL, "given@example.com");
  vProperty* adr = Add(VCARD_ADR, ";;1 Main St;Town;ST;12345;Land");
  VCARD_addParameterId(context_, adr, VCARD_PARM_TYPE, VCARD_PV_HOME);
  Add(VCARD_ORG, "Acme;Dept");
  Add(VCARD_TITLE, "Boss\r\nEMAIL:evil@example.com");  // one value, two lines
  Add(VCARD_URL, "http://example.com/~given");
  std::string picture;
  // The bytes mix low and high values and start with 0, so measuring up to a NUL would lose the
  // whole picture; the size passed below keeps all 100.
  for (int i = 0; i < 100; ++i) picture += static_cast<char>((i * 37) & 0xFF);
  picture[10] = '\0';
  vProperty* photo = Add(VCARD_PHOTO, picture,
                         static_cast<int32_t>(picture.size()));
  VCARD_addParameterId(context_, photo, VCARD_PARM_TYPE, VCARD_PV_GIF);
  VCARD_addParameter(context_, photo, VCARD_PARM_ENCODING, "BASE64");
  char* text = nullptr;
  ASSERT_EQ(VCARD_exportObjectToBuffer(context_, card_, &text), 0u);
  std::string written = text;
  free(text);

  auto cards = ReadBack(written + written);
  ASSERT_EQ(cards.size(), 2u) << written;
  for (auto& card : cards) {
    // Expects exactly one property of the name and gives an empty Line if there is none, so the
    // comparisons below fail without reading past the map.
    auto one = [&](const std::string& name) -> Line {
      EXPECT_EQ(card.count(name), 1u) << name << "\n" << written;
      auto it = card.find(name);
      return it == card.end() ? Line{} : it->second;
    };
    EXPECT_EQ(one("VERSION").value, "2.1");
    EXPECT_EQ(one("FN").value, "Given Family");
    EXPECT_EQ(one("N").value, "Family;Given;;;");
    EXPECT_EQ(one("TEL").value, "+1 555 0100");
    // TEL has a type of its own and gets no default, while EMAIL, added without one, is given
    // INTERNET.
    EXPECT_EQ(one("TEL").params, "WORK");
    EXPECT_EQ(one("EMAIL").value, "given@example.com");
    EXPECT_EQ(one("EMAIL").params, "INTERNET");
    EXPECT_EQ(one("ADR").value, ";;1 Main St;Town;ST;12345;Land");
    EXPECT_EQ(one("ADR").params, "HOME");
    EXPECT_EQ(one("ORG").value, "Acme;Dept");
    EXPECT_EQ(one("TITLE").value, "Boss\r\nEMAIL:evil@example.com");
    // If the break in TITLE had reached the file raw, its second line would be counted here as
    // another EMAIL.
    EXPECT_EQ(card.count("EMAIL"), 1u);
    EXPECT_EQ(one("URL").value, "http://example.com/~given");
    EXPECT_EQ(one("PHOTO").value, picture);
    EXPECT_EQ(one("PHOTO").params, "ENCODING=BASE64;GIF");
    EXPECT_EQ(one("REV").value.size(), 16u);
  }
}

TEST_F(VCardInterop, CardsWrittenThereReadHere) {
  std::string out = Run("write");
  // The card goes to the file; anything printed, the failure marker included, ends the test.
  ASSERT_EQ(out, "");
  std::ifstream file(dir_ + "/card.vcf", std::ios::binary);
  std::stringstream ss;
  ss << file.rdbuf();
  std::string text = ss.str();

  const char* rest = nullptr;
  uint32_t remaining = 0;
  ASSERT_EQ(VCARD_importObjectFromBuffer(context_, &card_, text.c_str(),
                                         static_cast<uint32_t>(text.size()),
                                         &rest, &remaining),
            0u)
      << text;
  ASSERT_NE(card_, nullptr);
  EXPECT_EQ(card_->code, VCARD_COMP_VCARD);

  auto first = [&](uint32_t code) -> std::string {
    const char* texts[4];
    uint32_t lengths[4];
    uint32_t count = 0;
    EXPECT_EQ(VCARD_getPropertyValue(context_, card_, code, texts, lengths, 4,
                                     &count),
              0u)
        << std::hex << code << "\n" << text;
    // Returning here keeps unset slots of texts from being read when no property was found.
    if (count != 1) {
      ADD_FAILURE() << count << " properties of " << std::hex << code;
      return "";
    }
    std::string value(texts[0], lengths[0]);
    // A value read from a text counts its NUL.
    if (!value.empty() && value.back() == '\0' && code != VCARD_PHOTO) {
      value.pop_back();
    }
    return value;
  };
  EXPECT_EQ(first(VCARD_VERSION), "3.0");
  EXPECT_EQ(first(VCARD_FN), "Given Family");
  EXPECT_EQ(first(VCARD_N), "Family;Given;;;");
  EXPECT_EQ(first(VCARD_EMAIL), "given@example.com");
  EXPECT_EQ(first(VCARD_ORG), "Acme;Dept");
  EXPECT_EQ(first(VCARD_TITLE), "Engineer");
  EXPECT_EQ(first(VCARD_ADR), ";;1 Main St;Town;ST;12345;Land");
  EXPECT_EQ(first(VCARD_URL), "http://example.com/~given");
  std::string picture;
  for (int i = 0; i < 256; i += 3) picture += static_cast<char>(i);
  // The explicit 3 is needed because the literal starts with NULs and would otherwise count as
  // empty. With the 86 bytes of the loop the picture has 89.
  picture += std::string("\0\0\xff", 3);
  EXPECT_EQ(first(VCARD_PHOTO), picture);

  // The named TYPE parameters are found by the search over TYPE values.
  uint32_t work = VCARD_PV_WORK;
  const char* texts[2];
  uint32_t count = 0;
  EXPECT_EQ(VCARD_getPropertyValueByTypeParm(context_, card_, VCARD_TEL, 1,
                                             &work, 1, texts, nullptr, 2,
                                             &count),
            0u);
  ASSERT_EQ(count, 1u);
  EXPECT_STREQ(texts[0], "+1 555 0100");
  uint32_t gif = VCARD_PV_GIF;
  vProperty* photos[2];
  EXPECT_EQ(VCARD_getPropertyByTypeParm(context_, card_, VCARD_PHOTO, 1, &gif,
                                        1, photos, 2, &count),
            0u);
  EXPECT_EQ(count, 1u);

  // And what we write of it reads the same there.
  char* written = nullptr;
  ASSERT_EQ(VCARD_exportObjectToBuffer(context_, card_, &written), 0u);
  auto cards = ReadBack(written);
  free(written);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].find("PHOTO")->second.value, picture);
  EXPECT_EQ(cards[0].find("FN")->second.value, "Given Family");
}

TEST_F(VCardInterop, AddressBookEntriesReadThere) {
  VELAPI_AddressBookEntry e;
  // Zeroing makes the texts not set below empty, which the expected empty parts of N and ADR rely
  // on.
  memset(&e, 0, sizeof e);
  auto set = [](char* field, const char* text) { strcpy(field, text); };
  set(e.first_name, "Given");
  set(e.last_name, "Family");
  set(e.company.company, "Acme");
  set(e.company.department, "Dept");
  set(e.company.job_title, "Boss\r\nEMAIL:evil@example.com");
  set(e.business.street, "1 Main St");
  set(e.business.city, "Town");
  set(e.phones.business1.area, "20");
  set(e.phones.business1.number, "1234567");
  set(e.phones.home1.number, "555");
  set(e.email_addr[0], "given@example.com");
  set(e.web_pages[0], "http://example.com/");
  // The month counts from 0: 5 is June, so the card says 19700629.
  e.personal.birthday = VELAPI_Date{29, 5, 1970};
  char* text = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(ABEntryToVCardText(nullptr, context_, &e, &text, &length), 0u);
  std::string written(text, length);
  free(text);

  auto cards = ReadBack(written);
  ASSERT_EQ(cards.size(), 1u) << written;
  auto& card = cards[0];
  // Names repeat in this card, so a line is picked by name and parameters together; the two
  // numbers checked below differ in WORK and HOME.
  auto value = [&](const std::string& name, const std::string& params) {
    for (auto it = card.lower_bound(name); it != card.upper_bound(name); ++it) {
      if (it->second.params == params) return it->second.value;
    }
    ADD_FAILURE() << name << " " << params << "\n" << written;
    return std::string();
  };
  EXPECT_EQ(value("FN", ""), "Given Family");
  EXPECT_EQ(value("N", ""), "Family;Given;;;");
  EXPECT_EQ(value("ORG", ""), "Acme;Dept");  // it drops the empty office
  EXPECT_EQ(value("TITLE", ""), "Boss\r\nEMAIL\\:evil@example.com");
  EXPECT_EQ(card.count("EMAIL"), 1u);
  EXPECT_EQ(value("EMAIL", "INTERNET"), "given@example.com");
  EXPECT_EQ(value("ADR", "WORK"), ";;1 Main St;Town;;;");
  // Area 20 and number 1234567 are joined for TEL, while the extension line checked last keeps
  // them in separate fields.
  EXPECT_EQ(value("TEL", "VOICE;PREF;WORK"), "201234567");
  EXPECT_EQ(value("TEL", "VOICE;PREF;HOME"), "555");
  EXPECT_EQ(value("BDAY", ""), "19700629");
  EXPECT_EQ(value("URL", ""), "http://example.com/");
  // The extension names, read there with "-" for "_".
  EXPECT_EQ(value("X-KDR-AB-SECURITY", ""), "0");
  EXPECT_EQ(value("X-KDR-AB-TEL-BUSINESS", ""), ";20;1234567;");
}

// Texts with double quotes, backslashes, colons, semicolons, commas, tabs,
// "=" and UTF-8 letters, written by the address book and read there.
TEST_F(VCardInterop, EntryTextsReadTheSameThere) {
  const std::string texts[] = {
      "Smith \"The Hammer\" & Sons",
      "C:\\new \"drafts\" folder",
      "a\\nb \\N \\",
      "x: y; z, w",
      "tab\there",
      "=3D eq=",
      "caf\xc3\xa9 M\xc3\xbcller",
      "come to",
      // Long enough for soft breaks in the notes, one of them before a blank.
      std::string(40, 'a') + " a a a a a a a a a a a a a a a a",
      std::string(41, 'a') + " a a a a a a a a a a a a a a a a",
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    VELAPI_AddressBookEntry e;
    memset(&e, 0, sizeof e);
    // The blank last name must leave no trace: FN is compared with the first name alone.
    e.last_name[0] = ' ';
    // Strictly smaller leaves room for the NUL. Longer texts are tested through the notes, with a
    // placeholder as the first name.
    bool fits = t.size() < sizeof e.first_name;
    if (fits) {
      snprintf(e.first_name, sizeof e.first_name, "%s", t.c_str());
      snprintf(e.company.company, sizeof e.company.company, "%s", t.c_str());
      snprintf(e.company.job_title, sizeof e.company.job_title, "%s", t.c_str());
    } else {
      snprintf(e.first_name, sizeof e.first_name, "%s", "Notes");
    }
    e.general_notes = 1;
    // The notes are passed as an argument of their own, so the size of an entry field does not
    // limit them. The text stands right before a line break, the place where quoted-printable
    // would read a raw "=" as a soft break.
    std::string notes = "Files in " + t + "\r\nnext line";
    VLIB_destroy_vComponentList(&card_);
    ASSERT_EQ(VCARD_createCard(context_, &card_), 0u);
    ASSERT_EQ(ABEntryToVCard(context_, &e, nullptr, notes.c_str(), nullptr, card_),
              0u);
    char* text = nullptr;
    ASSERT_EQ(VCARD_exportObjectToBuffer(context_, card_, &text), 0u);
    std::string written = text;
    free(text);
    auto cards = ReadBack(written);
    ASSERT_EQ(cards.size(), 1u) << written;
    auto value = [&](const std::string& name) {
      auto it = cards[0].find(name);
      return it == cards[0].end() ? std::string("<none>") : it->second.value;
    };
    // Quoted-printable notes are written as they stand: the same text there,
    // except where python reads vCard 3.0 rules into a 2.1 card (it takes
    // \\n for a line break and ends the text at a comma).
    bool pythonMistake = t.find('\\') != std::string::npos ||
                         t.find(',') != std::string::npos;
    if (!pythonMistake) {
      EXPECT_EQ(value("NOTE"), notes) << written;
    }
    // The address book puts a backslash before ":" and TAB as well (its
    // stored cards rely on it); vCard 2.1 readers keep those backslashes.
    bool ownEscapes = t.find(':') != std::string::npos ||
                      t.find('\t') != std::string::npos;
    // When a text did not fit, the entry holds "Notes" as its first name and there is nothing to
    // compare.
    if (ownEscapes || !fits) continue;
    EXPECT_EQ(value("FN"), t) << written;
    EXPECT_EQ(value("TITLE"), t) << written;
    // ORG is company;department;office; python drops empty fields at the end.
    std::string org = value("ORG");
    while (!org.empty() && org.back() == ';') org.pop_back();
    // No text in the table ends with a semicolon, so the loop above strips separators and no data.
    EXPECT_EQ(org, t) << written;
  }
}

}  // namespace

// Real vCard files written by phones, PIMs and sync servers (the folder
// ../shared/realworld beside the source tree): every card is read through
// the vObject parser and the vCard layer, and its N, FN, TEL, EMAIL, ADR and
// first NOTE are checked against what python's vobject reader makes of the
// same file (data/realworld_cards.golden, written once by
// data/realworld_golden.py). Where python is the one that is wrong, the
// difference is listed below with the reason.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "lib/vobject/vcard.h"
#include "lib/vobject/vcimpexp.h"
#include "tests/lib/vobject/realworld_support.h"

namespace {

std::string Escape(const std::string& data) {
  std::string out;
  for (unsigned char b : data) {
    if (b == '\\') {
      out += "\\\\";
    } else if (b == '\t') {
      out += "\\t";
    } else if (b == '\r') {
      out += "\\r";
    } else if (b == '\n') {
      out += "\\n";
    } else if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
    } else {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02x", b);
      out += hex;
    }
  }
  return out;
}

// A text value as the address book reads it: the escapes of the card
// writer undone.
std::string Unescaped(const char* text) {
  std::vector<char> copy(text, text + strlen(text) + 1);
  vcUnescapeInPlace(copy.data());
  return copy.data();
}

// A structured value split at unescaped ";" into at least `fields` fields.
std::vector<std::string> Fields(VCARD_Context* context, const char* text,
                                size_t fields) {
  std::vector<char> copy(text, text + strlen(text) + 1);
  char** array = nullptr;
  uint32_t count = 0;
  std::vector<std::string> out;
  if (VCARD_getFieldEntriesFromCopy(context, copy.data(), &array, &count) == 0) {
    for (uint32_t i = 0; i < count; ++i) out.push_back(Unescaped(array[i]));
  }
  free(array);
  while (out.size() < fields) out.emplace_back();
  return out;
}

// The golden lines of one card, read by our side.
std::vector<std::string> CardLines(VCARD_Context* context, vComponent* card) {
  std::vector<std::string> lines;
  bool note = false;
  for (vProperty* p = card->properties; p != nullptr; p = p->next) {
    const char* text = p->values != nullptr && p->values->text != nullptr
                           ? p->values->text
                           : "";
    std::vector<std::string> fields;
    std::string name;
    switch (p->code) {
      case VCARD_N: name = "N"; fields = Fields(context, text, 5); break;
      case VCARD_ADR: name = "ADR"; fields = Fields(context, text, 7); break;
      case VCARD_FN: name = "FN"; fields = {Unescaped(text)}; break;
      case VCARD_TEL: name = "TEL"; fields = {text}; break;
      case VCARD_EMAIL: name = "EMAIL"; fields = {text}; break;
      case VCARD_NOTE:
        if (note) continue;
        note = true;
        name = "NOTE";
        fields = {Unescaped(text)};
        break;
      default: continue;
    }
    std::string line = name;
    for (const std::string& f : fields) line += "\t" + Escape(f);
    lines.push_back(line);
  }
  return lines;
}

// Differences that are python's own mistakes, by file, card (0: every
// card) and property.
struct Known {
  const char* file;
  int card;
  const char* property;
  const char* reason;
};
const char kCommaSplit[] =
    "python ends a text at its first comma (a list separator of vCard 3.0 "
    "types); the whole text is the value";
const char kLeadingBlank[] =
    "python keeps the blank after the colon; the parser drops the blanks "
    "that open a value";
const char kBackslash21[] =
    "vCard 2.1 escapes only the semicolon: python reads \\: as an escape "
    "and joins fields differently";
const char kEscapes30[] =
    "vCard 3.0's \\n is kept as written (only the escapes of our own writer "
    "and the escaped comma are undone); python undoes it";
const Known kPythonMistakes[] = {
    {"vcf/gammu__char-escaping.vcf", 1, "NOTE",
     "python turns \\n into a line break; vCard 2.1 has no such escape (line "
     "breaks are quoted-printable) and the text keeps its backslash"},
    {"vcf/android__v21_backslash.vcf", 1, "N", kBackslash21},
    {"vcf/ezvcard__John_Doe_MS_OUTLOOK.vcf", 1, "NOTE", kCommaSplit},
    {"vcf/ezvcard__John_Doe_MS_OUTLOOK.vcf", 1, "ADR", kCommaSplit},
    {"vcf/ezvcard__John_Doe_IPHONE.vcf", 1, "ADR", kCommaSplit},
    {"vcf/ezvcard__John_Doe_GMAIL.vcf", 1, "FN", kCommaSplit},
    {"vcf/syncevolution__vcard21.vcf", 2, "NOTE", kCommaSplit},
    {"vcf/syncevolution__vcard21.vcf", 14, "NOTE", kCommaSplit},
    {"vcf/syncevolution__vcard21.vcf", 15, "NOTE", kCommaSplit},
    {"vcf/gammu__vcard3-utf-8.vcf", 1, "NOTE", kCommaSplit},
    {"vcf/gammu__types.vcf", 1, "N", kLeadingBlank},
};
// Differences of our own, each a choice made on purpose.
const Known kOurChoices[] = {
    {"vcf/ezvcard__John_Doe_EVOLUTION.vcf", 1, "NOTE", kEscapes30},
    {"vcf/ezvcard__John_Doe_GMAIL.vcf", 1, "ADR", kEscapes30},
    {"vcf/ezvcard__John_Doe_GMAIL.vcf", 1, "NOTE", kEscapes30},
    {"vcf/ezvcard__John_Doe_MAC_ADDRESS_BOOK.vcf", 1, "ADR", kEscapes30},
    {"vcf/ezvcard__John_Doe_MAC_ADDRESS_BOOK.vcf", 1, "NOTE", kEscapes30},
    {"vcf/ezvcard__thunderbird-MoreFunctionsForAddressBook-extension.vcf", 1,
     "NOTE", kEscapes30},
    {"vcf/gammu__version3.vcf", 1, "NOTE", kEscapes30},
    {"vcf/gammu__version3.vcf", 1, "ADR", kEscapes30},
    {"vcf/gammu__yahoo.vcf", 1, "NOTE", kEscapes30},
};

const Known* KnownFor(const std::string& file, int card,
                      const std::string& property) {
  for (const Known* table : {kPythonMistakes, kOurChoices}) {
    size_t n = table == kPythonMistakes ? std::size(kPythonMistakes)
                                        : std::size(kOurChoices);
    for (size_t i = 0; i < n; ++i) {
      const Known& k = table[i];
      if (file == k.file && (k.card == 0 || k.card == card) &&
          property == k.property)
        return &k;
    }
  }
  return nullptr;
}

std::string PropertyOf(const std::string& line) {
  return line.substr(0, line.find('\t'));
}

// A golden field with its escapes read back and written again, so that a
// field may spell any byte as \xNN.
std::string Canonical(const std::string& field) {
  std::string bytes;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      bytes += field[i];
      continue;
    }
    char c = field[++i];
    if (c == 't') {
      bytes += '\t';
    } else if (c == 'r') {
      bytes += '\r';
    } else if (c == 'n') {
      bytes += '\n';
    } else if (c == 'x' && i + 2 < field.size()) {
      bytes += static_cast<char>(std::stoi(field.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      bytes += c;
    }
  }
  return Escape(bytes);
}

// A golden line (tab-separated fields) in canonical form.
std::string CanonicalLine(const std::string& line) {
  std::string out;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    out += Canonical(line.substr(start, tab - start));
    if (tab == std::string::npos) return out;
    out += '\t';
    start = tab + 1;
  }
}

// Golden lines by file and card (1-based); a file python could not read
// holds the single line ERROR.
typedef std::map<std::string, std::vector<std::vector<std::string>>> Golden;

Golden ReadGolden() {
  Golden golden;
  std::ifstream in(QV_TEST_DATA_DIR "/realworld_cards.golden");
  std::string line, file;
  while (std::getline(in, line)) {
    if (line.compare(0, 5, "FILE ") == 0) {
      file = line.substr(5);
      golden[file];
    } else if (line.compare(0, 5, "CARD ") == 0 ||
               line.compare(0, 5, "ERROR") == 0) {
      golden[file].emplace_back();
      if (line[0] == 'E') golden[file].back().push_back("ERROR");
    } else if (!golden[file].empty()) {
      golden[file].back().push_back(CanonicalLine(line));
    }
  }
  return golden;
}

TEST(RealWorldCards, EveryCardAsPythonReadsIt) {
  std::string folder = realworld::Folder();
  if (folder.empty()) GTEST_SKIP() << realworld::kMissing;
  Golden golden = ReadGolden();
  ASSERT_FALSE(golden.empty());
  VCARD_Context* context = nullptr;
  ASSERT_EQ(VCARD_createContext(&context), 0u);
  std::vector<std::string> files = realworld::Files(folder, "vcf");
  ASSERT_FALSE(files.empty());
  int cards = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(golden.count(file)) << "no golden lines: run realworld_golden.py";
    std::string text = realworld::Contents(folder + "/" + file);
    std::vector<std::vector<std::string>> ours;
    const char* at = text.c_str();
    uint32_t remaining = static_cast<uint32_t>(text.size());
    while (at != nullptr && remaining > 0) {
      vComponent* card = nullptr;
      const char* rest = nullptr;
      uint32_t left = 0;
      uint32_t rc = VCARD_importObjectFromBuffer(context, &card, at, remaining,
                                                 &rest, &left);
      if (rc == VCARD_NO_CARD) break;
      if (card != nullptr) ours.push_back(CardLines(context, card));
      VLIB_destroy_vComponentList(&card);
      at = rest;
      remaining = left;
    }
    cards += static_cast<int>(ours.size());
    const auto& theirs = golden[file];
    if (theirs.size() == 1 && theirs[0] == std::vector<std::string>{"ERROR"}) {
      // Python cannot read this file at all; ours must still give cards.
      EXPECT_FALSE(ours.empty());
      continue;
    }
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t c = 0; c < ours.size(); ++c) {
      int number = static_cast<int>(c) + 1;
      auto keep = [&](std::vector<std::string> lines) {
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [&](const std::string& l) {
                                     return KnownFor(file, number,
                                                     PropertyOf(l)) != nullptr;
                                   }),
                    lines.end());
        return lines;
      };
      EXPECT_EQ(keep(ours[c]), keep(theirs[c])) << "card " << number;
    }
  }
  EXPECT_GT(cards, 0);
  VCARD_destroyContext(&context);
}

}  // namespace

// Address-book entry texts of the text job: the full form flattens to the
// data layer's plain text of the same entry, with its styles; the compact
// form runs each page's fields on after the heading.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "data/KDR_ABEntry.h"
#include "data/KDR_ABEntryText.h"
#include "print/text/KDR_TextJob.h"
#include "tests/print/text/marked_text.h"

namespace {

using Fields = std::map<uint32_t, const char*>;

// (In the marked texts an italic run goes on over a tab: a page heading
// and the label after it are one run.)
// An entry of Anna Smith with the fields, made without a server.
KDR_ABEntry MakeEntry(const Fields& fields) {
  VELAPI_AddressBookEntry record = {};
  KDR_ABEntry entry({1, 1}, nullptr, record);
  const char* texts[KDR_ABFIELD_COUNT] = {};
  texts[KDR_ABEntry::FindField(25001) - 1] = "Smith";
  texts[KDR_ABEntry::FindField(25002) - 1] = "Anna";
  for (const auto& f : fields) texts[KDR_ABEntry::FindField(f.first) - 1] = f.second;
  entry.SetFieldTexts(texts);
  return entry;
}

std::string Flat(KDR_FormatedText& text) {
  KDR_String s;
  text.ToString(s);
  return s.GetBuffer();
}

const struct {
  const char* what;
  Fields fields;
} kEntries[] = {
    {"name only", {}},
    {"business phone with extension",
     {{25003, "1"}, {25004, "555"}, {25005, "1234567"}, {25006, "12"}}},
    {"fax without country", {{25012, "555"}, {25013, "7654321"}}},
    {"home address",
     {{25040, "12 Elm Street"}, {25041, "Springfield"}, {25042, "IL"}, {25043, "62704"},
      {25044, "USA"}}},
    {"free date with its info", {{25062, "6/20/2020"}, {25063, "Wedding"}}},
    {"free date without info", {{25064, "1/2/2021"}}},
    {"info without a date", {{25063, "Wedding"}}},
    {"two pages", {{25038, "anna@example.org"}, {25051, "Chief\n\tEngineer"}}},
    {"user field", {{25069, "42"}}},
};

TEST(AddressBookTexts, FullFormFlattensToTheDataLayersPlainText) {
  VELAPI_AddressBook book = {};
  std::strcpy(book.texts9[0], "Shoe size");
  for (const auto& c : kEntries) {
    const VELAPI_AddressBook* books[] = {nullptr, &book};
    for (const VELAPI_AddressBook* b : books) {
      KDR_ABEntry entry = MakeEntry(c.fields);
      KDR_PlainTextSink plain;
      ASSERT_EQ(KDR_BuildABEntryText(entry, b, KDR_String("Smith, Anna"), nullptr, plain), 0u);
      KDR_TextJob job(nullptr);
      ASSERT_EQ(job.BuildAddressBookEntryText(entry, b, KDR_String("Smith, Anna")), 0u);
      EXPECT_EQ(Flat(job), plain.GetText().GetBuffer()) << c.what;
    }
  }
  // The styles: the name bold, headings and labels italic, values regular.
  KDR_TextJob job(nullptr);
  ASSERT_EQ(job.BuildAddressBookEntryText(
                MakeEntry({{25003, "1"}, {25004, "555"}, {25005, "1234567"}, {25006, "12"},
                           {25069, "42"}}),
                &book, KDR_String("Smith, Anna")),
            0u);
  EXPECT_EQ(qvprint::Marked(job),
            "*Smith, Anna*\n/General: /\n"
            "\t/Business Phone 1: Number: /1 (555)1234567 Extension: 12\n\n"
            "/Notes: /\n\t/Shoe size: /42\n\n");
}

TEST(AddressBookTexts, CompactFormRunsOnAfterTheHeading) {
  const struct {
    const char* what;
    Fields fields;
    const char* text;
  } cases[] = {
      {"name only", {}, "*Smith, Anna*"},
      {"business phone with extension",
       {{25003, "1"}, {25004, "555"}, {25005, "1234567"}, {25006, "12"}},
       "*Smith, Anna*\n/General: \tBusiness Phone 1: Number: /1 (555)1234567 Extension: 12. "},
      {"home address field by field",
       {{25040, "12 Elm Street"}, {25041, "Springfield"}, {25043, "62704"}},
       "*Smith, Anna*\n/General: \tHome: Street: /12 Elm Street. /Home: City: /Springfield. "
       "/Home: Postal/ZIP Code: /62704. "},
      {"free date with its info", {{25062, "6/20/2020"}, {25063, "Wedding"}},
       "*Smith, Anna*\n/Personal: \tWedding: /06/20/2020. "},
      {"free date without info: no label", {{25064, "1/2/2021"}},
       "*Smith, Anna*\n/Personal: \t/01/02/2021. "},
      {"two pages, lines joined",
       {{25038, "anna@example.org"}, {25051, "Chief\n\tEngineer"}},
       "*Smith, Anna*\n/General: \tE-Mail 1: /anna@example.org. \n/Business: \tTitle: /Chief "
       "Engineer. "},
  };
  for (const auto& c : cases) {
    KDR_TextJob job(nullptr);
    ASSERT_EQ(job.BuildAddressBookLine(MakeEntry(c.fields), nullptr, KDR_String("Smith, Anna")),
              0u);
    EXPECT_EQ(qvprint::Marked(job), c.text) << c.what;
  }
}

}  // namespace

// What the printing asks of the data layer beyond the views: events sorted
// by their day and title, and the compact form of an address-book entry's
// text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/KDR_ABEntry.h"
#include "data/KDR_ABEntryText.h"
#include "data/KDR_Event.h"
#include "foundation/KDR_DateAndTime.h"
#include "tests/data/data_fixture.h"

namespace {

// Local days need the signed-on user's time zones.
TEST_F(DataTest, EventsSortByDateAndTitle) {
  Start();
  SignOn();
  // Builds an event from zeroed records. The attendance part is made before the event that takes
  // it, so its pointer back to the event can only be set afterwards. The reference is taken under
  // the agenda-list holder, and the caller has to release it under the same one.
  auto make = [](uint32_t start, const char* title, const char* instanceTitle) {
    VELAPI_Event e = {};
    std::snprintf(e.title, sizeof e.title, "%s", title);
    VELAPI_EventInstance i = {};
    std::snprintf(i.title, sizeof i.title, "%s", instanceTitle);
    i.start = start;
    auto* att = new KDR_AttendancePart(VELAPI_EventAttendance{}, nullptr);
    KDR_Event* event = new KDR_Event(new KDR_EventPart(e), new KDR_InstancePart(i), att);
    att->m_event = event;
    event->AddRef(KDR_HOLDER_AGENDA_LIST);
    return event;
  };
  // Goes to local time, drops the minutes past midnight by integer division and goes back to UTC:
  // a local value of 2000 gives 2000 / 1440 * 1440 = 1440. Taking the UTC day instead could put
  // the starts below on different local days.
  const uint32_t midnight =
      KDR_DateAndTime::LocalToUtc(KDR_DateAndTime::UtcToLocal(kSampleWeek) / 1440 * 1440);
  std::vector<KDR_Event*> events = {
      make(midnight + 1440 + 60, "Alpha", ""),  // the next day, first by title
      make(midnight + 600, "Zulu", ""),
      make(midnight + 5, "Mike", ""),
      make(midnight + 900, "Event title", "Bravo"),  // the instance's own title counts
  };
  std::vector<KDR_Event*> sorted = events;
  // The comparison takes pointers to the elements and their size, as qsort would pass them, and a
  // negative result means "before". A copy is sorted, so events keeps its order.
  std::sort(sorted.begin(), sorted.end(), [](KDR_Event* a, KDR_Event* b) {
    return KDR_Event::CompareByDateAndTitle(&a, &b, sizeof a) < 0;
  });
  std::vector<std::string> titles;
  for (KDR_Event* e : sorted)
    titles.push_back(e->GetInstance().title[0] != '\0' ? e->GetInstance().title
                                                       : e->GetEvent().title);
  // Three events share a local day with starts 5, 600 and 900 minutes in. By time they would run
  // Mike, Zulu, Bravo; the expected order shows that the title decides within a day, while Alpha
  // stays last because its day is later.
  EXPECT_EQ(titles, (std::vector<std::string>{"Bravo", "Mike", "Zulu", "Alpha"}));
  // An event must compare equal to itself, or the "less than" built on this would not be the
  // strict order std::sort requires.
  EXPECT_EQ(KDR_Event::CompareByDateAndTitle(&events[1], &events[1], 8), 0);
  for (KDR_Event* e : events) e->Release(KDR_HOLDER_AGENDA_LIST);
}

std::string EntryLine(const std::map<uint32_t, const char*>& fields) {
  VELAPI_AddressBookEntry record = {};
  KDR_ABEntry entry({1, 1}, nullptr, record);
  const char* texts[KDR_ABFIELD_COUNT] = {};
  // FindField counts positions from 1, so 1 is taken off to index the array. Fields not in the map
  // stay null and must leave no trace in the text.
  for (const auto& f : fields) texts[KDR_ABEntry::FindField(f.first) - 1] = f.second;
  entry.SetFieldTexts(texts);
  KDR_PlainTextSink sink;
  // The name is handed over ready-made, which is why no name field has to be filled.
  EXPECT_EQ(KDR_BuildABEntryLine(entry, nullptr, KDR_String("Smith, Anna"), nullptr, sink), 0u);
  return sink.GetText().GetBuffer();
}

TEST(ABEntryText, CompactFormRunsEachPageOnOneLine) {
  // Unlike the full text, this form labels address parts one by one and gives a date without info
  // no label at all. A sentence ends in a full stop unless the value already ends one, as
  // "Engineer!" does.
  const struct {
    const char* what;
    std::map<uint32_t, const char*> fields;
    const char* shown;
  } cases[] = {
      {"name only", {}, "Smith, Anna"},
      {"phone parts joined, a sentence each",
       {{25003, "1"}, {25004, "555"}, {25005, "1234567"}, {25006, "12"}, {25038, "a@b.org"}},
       "Smith, Anna\nGeneral: \tBusiness Phone 1: Number: 1 (555)1234567 Extension: 12. "
       "E-Mail 1: a@b.org. "},
      {"address field by field", {{25041, "Springfield"}, {25043, "62704"}},
       "Smith, Anna\nGeneral: \tHome: City: Springfield. Home: Postal/ZIP Code: 62704. "},
      {"free date labelled by its info only",
       {{25062, "6/20/2020"}, {25063, "Wedding"}, {25064, "1/2/2021"}},
       "Smith, Anna\nPersonal: \tWedding: 06/20/2020. 01/02/2021. "},
      {"lines joined", {{25051, "Chief\n\tEngineer!"}},
       "Smith, Anna\nBusiness: \tTitle: Chief Engineer! "},
  };
  for (const auto& c : cases) EXPECT_EQ(EntryLine(c.fields), c.shown) << c.what;
}

}  // namespace

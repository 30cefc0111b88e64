// The entry pages' logic and the entry book over a store and calserver:
// changed attributes, the notes streams, the important dates' agenda
// notes (made, found, moved, dropped) and the entry's write.
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "addressbook/core/KDR_ABDates.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/api/api_event.h"
#include "tests/addressbook/core/pages_fixture.h"

namespace {

BK_DATE Date(uint16_t day, uint16_t month, uint16_t year) {
  BK_DATE d;
  std::memset(&d, 0, sizeof d);
  d.day = day;
  d.month = month;
  d.year = year;
  return d;
}

std::string Text(const BK_DATE& d) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02u.%02u.%04u", d.day, d.month + 1, d.year);
  return buffer;
}

// The one next-occurrence rule of the page, the dialog and the view.
TEST(ABNextOccurrence, DayAndMonthInThisYearOrTheNext) {
  struct Case {
    BK_DATE date, today;
    const char* next;
  } cases[] = {
      {Date(12, 4, 1965), Date(1, 5, 1999), "12.05.2000"},  // passed this year
      {Date(1, 5, 1965), Date(1, 5, 1999), "01.06.1999"},   // today stays today
      {Date(2, 5, 1965), Date(1, 5, 1999), "02.06.1999"},
      {Date(3, 2, 2031), Date(1, 5, 2027), "03.03.2031"},   // a future year stays
      {Date(29, 1, 1996), Date(1, 0, 2027), "28.02.2027"},  // 29 February, common year
      {Date(29, 1, 1996), Date(1, 0, 2028), "29.02.2028"},
      {Date(29, 1, 1996), Date(1, 2, 2027), "29.02.2028"},
      {Date(29, 1, 1996), Date(28, 1, 2027), "28.02.2027"},
      {Date(31, 11, 1950), Date(31, 11, 2026), "31.12.2026"},
      {Date(1, 0, 1950), Date(31, 11, 2026), "01.01.2027"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(KDR_ABNextOccurrence(c.date.day, c.date.month, c.date.year, c.today)), c.next)
        << Text(c.date) << " on " << Text(c.today);
}

class ABPagesTest : public ABCoreTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ABCoreTest::SetUp());
    book_ = MakeBook("People", 2, "Shoe size", "", "Third", "Fourth");
  }

  // The instance of a note as another client reads it from calserver.
  VELAPI_EventInstance ReadNote(const VELAPI_xEvInstAttId& link, VELAPI_Event* event = nullptr,
                                uint32_t* code = nullptr) {
    VELAPI_EventInstance instance{};
    OnServerAs(kMarenId, "maren-sample", [&](BA_PTR other) {
      uint32_t rc = EvInstGetById(other, &link.xInstanceId, event, &instance, nullptr);
      if (code != nullptr) *code = rc;
      else EXPECT_EQ(rc, 0u);
    });
    return instance;
  }

  // Today's local date as the data layer sees it.
  BK_DATE Today() {
    BK_DATE today;
    KDR_DateAndTime::GetToday(today);
    return today;
  }

  uint32_t LocalMidnightUtc(const BK_DATE& date) {
    uint32_t local = 0;
    EXPECT_EQ(KDR_DateAndTime::DateToMinutes(date, local), 0u);
    return KDR_DateAndTime::LocalToUtc(local, 0);
  }

  // The page in edit mode on a new set of changed attributes, showing an
  // empty entry.
  void StartEmpty(TestPersonal& page, BK_LIST& set) {
    ASSERT_EQ(FieldNameListCreate(&set), 0u);
    page.InitializePage(KDR_AB_MODE_EDIT, &set);
    VELAPI_AddressBookEntry record;
    ::ABEntryClear(&record);
    page.LoadPage(record);
  }

  // Gives the stored entry the date `which` on today's day and month in
  // `year`, linked to a new note, and writes it.
  void LinkDate(VELAPI_AddressBookEntry& stored, uint32_t which, uint16_t year) {
    TestPersonal maker;
    maker.InitializePage(KDR_AB_MODE_EDIT, nullptr);
    maker.LoadPage(stored);
    BK_DATE today = Today();
    ASSERT_TRUE(maker.AddDateNote(which, Date(today.day, today.month, year), {}));
    KDR_ABPagePersonal::DateOf(stored, which) = {static_cast<uint8_t>(today.day),
                                                 static_cast<uint8_t>(today.month), year};
    VELAPI_AddressBookEntry made = maker.GetWorkingRecord();
    KDR_ABPagePersonal::LinkOf(stored, which) = KDR_ABPagePersonal::LinkOf(made, which);
    db_->ABEntryUpdate(0, stored);
  }

  VELAPI_xAddressBookId book_{};
};

TEST_F(ABPagesTest, AKeyIsMarkedOnceAndInitialisingClearsThePage) {
  BK_LIST set = nullptr;
  ASSERT_EQ(FieldNameListCreate(&set), 0u);
  TestPage page;
  page.AddChangedAttribute("JOBTITLE");  // no set yet: nothing
  page.InitializePage(KDR_AB_MODE_EDIT, &set);
  page.AddChangedAttribute("JOBTITLE");
  page.AddChangedAttribute("JOBTITLE");
  page.AddChangedAttribute("USER#1");
  EXPECT_EQ(Count(set), 2u);
  page.SetModified();
  page.InitializePage(KDR_AB_MODE_VIEW, &set);
  EXPECT_FALSE(page.IsModified());
  VELAPI_AddressBookEntry zero;
  std::memset(&zero, 0, sizeof zero);
  EXPECT_EQ(std::memcmp(&page.GetWorkingRecord(), &zero, sizeof zero), 0);
  EXPECT_EQ(page.GetView(), nullptr);
  BK_ListDestroy(&set);
}

// The notes: read from the stream, changed only by typing, and an empty
// text of a new entry is no change.
TEST_F(ABPagesTest, NotesAreReadAndCountAsChangedOnlyWhenTyped) {
  VELAPI_xFHId id = MakeEntry(book_, "Ames", "Ann");
  VELAPI_AddressBookEntry record;
  db_->ABEntryGetById(id, record);
  TestNotes notes;
  notes.InitializePage(KDR_AB_MODE_EDIT, nullptr);
  notes.LoadNotes(record);
  EXPECT_STREQ(notes.GetNotes().GetBuffer(), "");
  db_->ABEntryStreamReplace(AB_STREAM_GENERAL, record, KDR_String("Line one\nLine two"));
  notes.LoadNotes(record);
  EXPECT_STREQ(notes.GetNotes().GetBuffer(), "Line one\nLine two");
  EXPECT_FALSE(notes.IsNotesChanged());
  notes.Type("");
  EXPECT_TRUE(notes.IsNotesChanged());  // emptied: the stream must go

  VELAPI_AddressBookEntry fresh;
  ::ABEntryClear(&fresh);
  TestNotes added;
  added.InitializePage(KDR_AB_MODE_NEW, nullptr);
  added.LoadNotes(fresh);
  added.Type("");
  EXPECT_FALSE(added.IsNotesChanged());
  added.Type("x");
  EXPECT_TRUE(added.IsNotesChanged());
}

// Add Note makes a one-time daily note of the acting user on the date's
// next occurrence at local midnight, titled with the full name.
TEST_F(ABPagesTest, AddNoteMakesADailyNoteOnTheNextOccurrence) {
  {
    BK_LIST set = nullptr;
    TestPersonal page;
    ASSERT_NO_FATAL_FAILURE(StartEmpty(page, set));
    page.last = "Ames";
    page.first = "Ann";
    BK_DATE today = Today();
    BK_DATE birthday = Date(today.day, today.month, 1965);
    ASSERT_TRUE(page.AddDateNote(KDR_AB_BIRTHDAY, birthday, KDR_String()));
    EXPECT_TRUE(page.NoteExists(KDR_AB_BIRTHDAY));
    EXPECT_TRUE(page.IsModified());
    uint32_t marked = 0;
    char key[65] = "XATTIDDATE[QUAL_DATE_BIRTHDAY]";
    BK_ListCountMembers(set, key, nullptr, &marked);
    EXPECT_EQ(marked, 1u);
    VELAPI_xEvInstAttId link = page.GetWorkingRecord().personal.birthday_att;
    EXPECT_EQ(link.xInstanceId.instance, 1u);
    EXPECT_TRUE(xItemIdIsEqual(&link.xItemId, &kMarenId));
    VELAPI_Event event;
    VELAPI_EventInstance instance = ReadNote(link, &event);
    EXPECT_EQ(event.event_class, 3u);
    EXPECT_EQ(event.priority, 2u);
    EXPECT_TRUE(xItemIdIsEqual(&event.owner, &kMarenId));
    std::string title = db_->IsServerA0253OrLater() ? instance.title : event.title;
    EXPECT_EQ(title, "Ann Ames's Birthday");
    EXPECT_EQ(instance.start, LocalMidnightUtc(today)); // a date of today stays today

    // An extra date with a name, names empty, and a title cut to 64.
    page.last = "";
    page.first = "";
    BK_DATE later = Date(1, 0, today.year + 2);
    ASSERT_TRUE(page.AddDateNote(KDR_AB_DATE1, later, KDR_String("Graduation")));
    instance = ReadNote(page.GetWorkingRecord().personal.date1_att, &event);
    title = db_->IsServerA0253OrLater() ? instance.title : event.title;
    EXPECT_EQ(title, "Graduation - ");
    EXPECT_EQ(instance.start, LocalMidnightUtc(later));
    page.last = std::string(40, 'L');
    page.first = std::string(32, 'F');
    ASSERT_TRUE(page.AddDateNote(KDR_AB_ANNIVERSARY, birthday, KDR_String()));
    instance = ReadNote(page.GetWorkingRecord().personal.anniversary_att, &event);
    title = db_->IsServerA0253OrLater() ? instance.title : event.title;
    EXPECT_EQ(title.size(), 64u);
    EXPECT_EQ(title.substr(0, 32), std::string(31, 'F') + " ");
    BK_ListDestroy(&set);
  }
}

// Changing a linked date marks the note to move; Find Note moves it once
// and shows it; a note deleted in the agenda drops its link.
TEST_F(ABPagesTest, FindNoteMovesAChangedDateOnceAndADeletedNoteDropsItsLink) {
  BK_LIST set = nullptr;
  TestPersonal page;
  ASSERT_NO_FATAL_FAILURE(StartEmpty(page, set));
  page.last = "Berg";
  BK_DATE today = Today();
  BK_DATE old = Date(today.day, today.month, 1970);
  ASSERT_TRUE(page.AddDateNote(KDR_AB_BIRTHDAY, old, KDR_String()));
  VELAPI_xEvInstAttId link = page.GetWorkingRecord().personal.birthday_att;

  BK_DATE moved = Date(1, 0, 1970);
  page.DateChanged(KDR_AB_BIRTHDAY);
  EXPECT_TRUE(page.IsMovePending(KDR_AB_BIRTHDAY));
  page.FindDateNote(KDR_AB_BIRTHDAY, moved);
  EXPECT_FALSE(page.IsMovePending(KDR_AB_BIRTHDAY));
  BK_DATE next = KDR_ABNextOccurrence(1, 0, 1970, today);
  EXPECT_EQ(ReadNote(link).start, LocalMidnightUtc(next));
  ASSERT_EQ(page.shown.size(), 1u);
  EXPECT_EQ(page.shown[0], link.xInstanceId.xEventId.number);
  EXPECT_EQ(page.modes[0], 1u);
  page.FindDateNote(KDR_AB_BIRTHDAY, old);  // not pending: not moved
  EXPECT_EQ(ReadNote(link).start, LocalMidnightUtc(next));

  // A page with no date change marks no move.
  page.DateChanged(KDR_AB_DATE2);
  EXPECT_FALSE(page.IsMovePending(KDR_AB_DATE2));

  // Deleted in the agenda, then shown again: the link goes, the date stays.
  VELAPI_AddressBookEntry withLink;
  ::ABEntryClear(&withLink);
  withLink.personal.birthday = {1, 0, 1970};
  withLink.personal.birthday_att = link;
  OnServerAs(kMarenId, "maren-sample", [&](BA_PTR other) {
    ASSERT_EQ(EventDeleteById(other, 0, &link.xInstanceId.xEventId, 0, nullptr), 0u);
  });
  BK_ListDeleteAll(set);
  page.InitializePage(KDR_AB_MODE_EDIT, &set);
  page.LoadPage(withLink);
  EXPECT_TRUE(xEvInstAttIdIsNull(&page.GetWorkingRecord().personal.birthday_att));
  EXPECT_EQ(page.GetWorkingRecord().personal.birthday.year, 1970u);
  EXPECT_FALSE(page.NoteExists(KDR_AB_BIRTHDAY));
  EXPECT_TRUE(page.IsModified());
  EXPECT_EQ(Count(set), 1u);  // the link key

  // The details pane's notice of a deleted entry unlinks the same way.
  ASSERT_TRUE(page.AddDateNote(KDR_AB_DATE2, old, KDR_String("Day")));
  VELAPI_xEvInstAttId second = page.GetWorkingRecord().personal.date2_att;
  page.DateChanged(KDR_AB_DATE2);
  page.UnlinkDeletedEvent(second.xInstanceId.xEventId);
  EXPECT_TRUE(xEvInstAttIdIsNull(&page.GetWorkingRecord().personal.date2_att));
  EXPECT_FALSE(page.IsMovePending(KDR_AB_DATE2));
  EXPECT_EQ(page.GetChangedDates(), 0u);
  BK_ListDestroy(&set);
}

// The entry book: a new entry is created with its notes; an edit writes
// only what changed, the names included; a changed linked birthday moves
// its note; a failed write keeps the dialog open.
TEST_F(ABPagesTest, TheBookCreatesAndUpdatesOnlyWhatChanged) {
  VELAPI_AddressBookEntry prepared;
  ::ABEntryClear(&prepared);
  prepared.xAddressBookId = book_;
  prepared.xItemId = kOwner;
  VELAPI_AddressBook bookRecord;
  db_->AddressBookGetById(0, book_, bookRecord);

  VELAPI_xFHId id{};
  {
    TestBook dialog;
    dialog.SetMode(KDR_AB_MODE_NEW);
    dialog.LoadEntry(prepared, bookRecord);
    EXPECT_STREQ(dialog.notes.GetUserLabel(0).GetBuffer(), "Shoe size");
    dialog.last = "Ames";
    dialog.first = "100% Ann";
    TypeJobTitle(dialog.business, "Chemist");
    dialog.notes.Type("Met at the fair");
    ASSERT_TRUE(dialog.Ok(KDR_AB_PAGE_BUSINESS));
    VELAPI_AddressBookEntry out;
    dialog.CopyRecordTo(out);
    id = out.xABEntryId;
    EXPECT_FALSE(xABEntryIdIsNull(&id));
    EXPECT_NE(out.general_notes, 0u);
    EXPECT_EQ(out.personal.note, 0u);  // no personal note typed: no stream
  }
  VELAPI_AddressBookEntry stored = ReadBack(id);
  EXPECT_STREQ(stored.first_name, "100% Ann");
  EXPECT_STREQ(stored.company.job_title, "Chemist");
  KDR_String text;
  db_->ABEntryStreamRead(AB_STREAM_GENERAL, stored, text);
  EXPECT_STREQ(text.GetBuffer(), "Met at the fair");

  // A linked birthday for the edit to move.
  ASSERT_NO_FATAL_FAILURE(LinkDate(stored, KDR_AB_BIRTHDAY, 1980));
  BK_DATE today = Today();

  // Edit: the first name and the birthday; meanwhile another copy of the
  // record changed the company.
  VELAPI_AddressBookEntry theirs = stored;
  std::snprintf(theirs.company.company, sizeof theirs.company.company, "Acme");
  ASSERT_EQ(::ABEntryUpdate(db_->GetABSession(), 0, &theirs, nullptr), 0u);
  {
    TestBook dialog;
    dialog.SetMode(KDR_AB_MODE_EDIT);
    dialog.LoadEntry(stored, bookRecord);
    EXPECT_EQ(dialog.last, "Ames");
    dialog.EnterPage(&dialog.personal);
    dialog.first = "Annika";
    dialog.personal.save = [](VELAPI_AddressBookEntry& r) { r.personal.birthday = {1, 0, 1980}; };
    dialog.personal.DateChanged(KDR_AB_BIRTHDAY);
    ASSERT_TRUE(dialog.Ok(KDR_AB_PAGE_PERSONAL));
    EXPECT_EQ(dialog.mails, 0);  // one attendee: no question
  }
  stored = ReadBack(id);
  EXPECT_STREQ(stored.first_name, "Annika");
  EXPECT_STREQ(stored.company.company, "Acme");
  EXPECT_EQ(stored.personal.birthday.month, 0u);
  db_->ABEntryStreamRead(AB_STREAM_GENERAL, stored, text);
  EXPECT_STREQ(text.GetBuffer(), "Met at the fair");  // notes never shown: untouched
  BK_DATE next = KDR_ABNextOccurrence(1, 0, 1980, today);
  EXPECT_EQ(ReadNote(stored.personal.birthday_att).start, LocalMidnightUtc(next));

  // Emptying the notes removes the stream.
  {
    TestBook dialog;
    dialog.SetMode(KDR_AB_MODE_EDIT);
    dialog.LoadEntry(stored, bookRecord);
    dialog.notes.Type("");
    ASSERT_TRUE(dialog.Ok(KDR_AB_PAGE_NOTES));
  }
  stored = ReadBack(id);
  EXPECT_EQ(stored.general_notes, 0u);

  // The entry is gone: the write fails, is reported, and the book says so.
  db_->ABEntryDeleteById(0, id);
  recorder_.reports.clear();
  {
    TestBook dialog;
    dialog.SetMode(KDR_AB_MODE_EDIT);
    dialog.LoadEntry(stored, bookRecord);
    dialog.first = "Nobody";
    EXPECT_FALSE(dialog.Ok(KDR_AB_PAGE_GENERAL));
  }
  EXPECT_TRUE(recorder_.HasError("KDR_AddrBookEntryBook", 10));
  Cache()->NotifyChanges(nullptr, false);
}

}  // namespace

namespace {

// A changed date whose note was deleted meanwhile: the entry is written,
// without the link; a note that cannot be read for another reason is
// reported and does not stop the write.
TEST_F(ABPagesTest, ASaveDropsTheLinkOfANoteThatIsGone) {
  VELAPI_AddressBook bookRecord;
  db_->AddressBookGetById(0, book_, bookRecord);
  VELAPI_xFHId id = MakeEntry(book_, "Cole", "Cy");
  VELAPI_AddressBookEntry stored;
  db_->ABEntryGetById(id, stored);
  ASSERT_NO_FATAL_FAILURE(LinkDate(stored, KDR_AB_DATE1, 1990));

  TestBook dialog;
  dialog.SetMode(KDR_AB_MODE_EDIT);
  dialog.LoadEntry(stored, bookRecord);
  dialog.EnterPage(&dialog.personal);
  dialog.personal.save = [](VELAPI_AddressBookEntry& r) { r.personal.date1.year = 1991; };
  dialog.personal.DateChanged(KDR_AB_DATE1);
  VELAPI_xEvendId note = stored.personal.date1_att.xInstanceId.xEventId;
  OnServerAs(kMarenId, "maren-sample", [&](BA_PTR other) {
    ASSERT_EQ(EventDeleteById(other, 0, &note, 0, nullptr), 0u);
  });
  recorder_.reports.clear();
  ASSERT_TRUE(dialog.Ok(KDR_AB_PAGE_PERSONAL));
  VELAPI_AddressBookEntry back = ReadBack(id);
  EXPECT_EQ(back.personal.date1.year, 1991u);
  EXPECT_TRUE(xEvInstAttIdIsNull(&back.personal.date1_att));
  EXPECT_TRUE(recorder_.reports.empty());
  Cache()->NotifyChanges(nullptr, false);
}

}  // namespace

namespace {

// Find Note on a note deleted since the entry was shown: the failure is
// reported at location 20 and the page goes on; nothing is shown.
TEST_F(ABPagesTest, FindNoteOfADeletedNoteIsReportedAndTheRestGoesOn) {
  BK_LIST set = nullptr;
  TestPersonal page;
  ASSERT_NO_FATAL_FAILURE(StartEmpty(page, set));
  BK_DATE today = Today();
  BK_DATE date = Date(today.day, today.month, 1975);
  ASSERT_TRUE(page.AddDateNote(KDR_AB_ANNIVERSARY, date, KDR_String()));
  VELAPI_xEvendId note = page.GetWorkingRecord().personal.anniversary_att.xInstanceId.xEventId;
  OnServerAs(kMarenId, "maren-sample", [&](BA_PTR other) {
    ASSERT_EQ(EventDeleteById(other, 0, &note, 0, nullptr), 0u);
  });
  page.DateChanged(KDR_AB_ANNIVERSARY);
  recorder_.reports.clear();
  EXPECT_NO_THROW(page.FindDateNote(KDR_AB_ANNIVERSARY, Date(1, 0, 1975)));
  EXPECT_TRUE(recorder_.HasError("KDR_ABPagePersonal", 20));
  EXPECT_TRUE(page.shown.empty());
  EXPECT_FALSE(page.IsMovePending(KDR_AB_ANNIVERSARY));
  BK_ListDestroy(&set);
}

}  // namespace

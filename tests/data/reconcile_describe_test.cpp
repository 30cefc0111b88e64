// The reconciliation questions and the descriptions they show: entries,
// tasks, address books and their entries described from calserver and
// from a real store opened on the transfer session, and the plain full
// text of an address-book entry.
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "data/KDR_ABEntry.h"
#include "data/KDR_ABEntryText.h"
#include "tests/data/store_fixture.h"
#include "lib/api/api_abentry.h"
#include "lib/api/api_abook.h"
#include "lib/api/api_event.h"

namespace {

// Wednesday 16 December 2026 in the sample week.
constexpr uint32_t kWednesday = kSampleWeek + 2 * 1440;

// Adds to the store fixture the means to put the same entry on calserver and in an off-line store,
// so that a test can describe either copy by choosing the session.
class ReconcileTest : public StoreTest {
 protected:
  // A new store, left open on the transfer session, holding the user and
  // copies of the given entries (their first instance, with its comment);
  // `edit` changes the event records copied.
  void OpenStoreWith(std::initializer_list<VELAPI_xEvendId> events,
                     const std::function<void(VELAPI_Event&)>& edit = nullptr) {
    // The store has to be begun, with its user, before entries can be copied into it.
    BeginStore({kMarenId});
    for (const VELAPI_xEvendId& id : events) StoreEntry(id, true, edit);
  }

  // An entry of the user's with one instance per start.
  VELAPI_xEvendId CreateEvent(const char* title, uint16_t cls, std::initializer_list<uint32_t> starts,
                              uint32_t duration, const char* comment = nullptr,
                              uint8_t misc = 0) {
    VELAPI_Event event;
    db_->EventSetNull(event);
    event.event_class = cls;
    // Priority 2 is described as importance Normal; the single-meeting test changes it to 1, which
    // is described as High.
    event.priority = 2;
    std::snprintf(event.title, sizeof event.title, "%s", title);
    BK_LIST items = Items({kMarenId});
    BK_LIST times = nullptr;
    TimeAndMiscListCreate(&times);
    // One item per start makes one instance per start, all with the same duration and flags. Two
    // or more starts therefore give a repeating entry.
    for (uint32_t start : starts) {
      VELAPI_TimeAndMisc t = {start, duration, misc, 0};
      BK_ListAddTo(times, &t, nullptr);
    }
    VELAPI_xEvendId id = db_->EventCreate(0, event, items, times, comment);
    // Both lists belong to this helper and are no longer needed once the entry has been created.
    BK_ListDestroy(&items);
    BK_ListDestroy(&times);
    return id;
  }

  // The session decides which copy is read, calserver's or the store's. The icon starts at 0 here,
  // so a description that sets none shows up as 0.
  std::string Describe(BA_PTR session, const VELAPI_xEvendId& id, uint32_t* icon = nullptr) {
    KDR_String text;
    uint32_t shown = 0;
    db_->DescribeEvent(session, id, text, shown);
    if (icon != nullptr) *icon = shown;
    return text.GetBuffer();
  }

  // A book of Maren's whose first user field is "Shoe size", holding an
  // entry of hers with that field "42".
  void BookWithEntry(BA_PTR session, const char* name, const char* last, const char* first,
                     VELAPI_xAddressBookId& bookId, VELAPI_xFHId& entryId) {
    // The label of the user field is stored in the book and its value in the entry, so a
    // description has to read both to show "Shoe size: 42".
    VELAPI_AddressBook book = {};
    book.owner = kMarenId;
    std::strcpy(book.name, name);
    std::strcpy(book.texts9[0], "Shoe size");
    // A failed ASSERT leaves this helper but not the test that called it, so callers wrap the call
    // in ASSERT_NO_FATAL_FAILURE. The book comes first because the entry needs its id.
    ASSERT_EQ(::AddressBookCreate(session, 0, &bookId, &book), 0u);
    VELAPI_AddressBookEntry entry = {};
    entry.xAddressBookId = bookId;
    entry.xItemId = kMarenId;
    std::strcpy(entry.last_name, last);
    std::strcpy(entry.first_name, first);
    std::strcpy(entry.user[0], "42");
    ASSERT_EQ(::ABEntryCreate(session, 0, &entry, nullptr, &entryId), 0u);
  }
};

TEST_F(ReconcileTest, ASingleMeetingIsDescribedThroughItsInstance) {
  StartSignedOn();
  // The start is 09:00 UTC, shown as 10:00 am in a zone one hour ahead; 90 minutes later gives the
  // 11:30 am end.
  VELAPI_xEvendId id = CreateEvent("Budget review", 0, {kWednesday + 9 * 60}, 90,
                                   "Bring the figures", 1 /* tentative */);
  VELAPI_Event event;
  VELAPI_EventInstance inst;
  // Both records are read, changed and written back before the store is opened, so the copy made
  // there already has the new importance, access level and location.
  db_->EvInstGetById({id, 1}, &event, &inst, nullptr);
  event.priority = 1;
  event.security_level = 1;
  db_->EventWrite(event);
  std::strcpy(inst.location, "Room 4");
  db_->EvInstWrite(inst);
  // A reminder of 1440 minutes is shown as "1 day(s)", while the 90 minutes set further down stay
  // "90 min(s)". The value before it picks the wording: 1 gives the pop-up window, 8 the upcoming
  // display.
  db_->EvInstAttReminderForItemSet({id, 1}, kMarenId, 1, 1440);
  // The off-line copy also names an attachment.
  OpenStoreWith({id}, [](VELAPI_Event& e) { std::strcpy(e.attachment.name, "plan.txt"); });

  // The sample session's zone is one hour ahead of UTC.
  const std::string head =
      "Budget review(tentative)\nWednesday, Dec 16, 2026\n10:00 am-11:30 am  \n"
      "Reply: Confirmed\nImportance level: High, Access Level: Confidential\n"
      "Location: Room 4\n";
  // Kept apart from the head because the store's copy has the attachment line between the two.
  const std::string tail = "Your reminder for Meeting:\n\tPop-up window for 1 day(s)\nBring the figures";
  uint32_t icon = 0;
  EXPECT_EQ(Describe(db_->GetSession(), id, &icon), head + tail);
  EXPECT_EQ(icon, 1080u);
  KDR_String text;
  // Reset so that the second description has to set the icon itself.
  icon = 0;
  db_->DescribeInstance(db_->GetTransferSession(), {id, 1}, text, icon);
  EXPECT_EQ(std::string(text.GetBuffer()), head + "Attached file:plan.txt\n" + tail);
  EXPECT_EQ(icon, 1080u);

  // The instance's own title wins over the event's; a day event shows no
  // times, importance or location.
  std::strcpy(inst.title, "Budget (moved)");
  db_->EvInstWrite(inst);
  // Class 4 is the day event: its icon is 1081 instead of the meeting's 1080, and the reminder
  // line names it "Day Event".
  event.event_class = 4;
  event.comment_size = 0;
  std::memset(event.attachment.name, 0, sizeof event.attachment.name);
  db_->EventWrite(event);
  db_->EvInstGetById({id, 1}, &event, &inst, nullptr);
  db_->EvInstAttReminderForItemSet({id, 1}, kMarenId, 8, 90);
  db_->DescribeInstance(db_->GetSession(), {id, 1}, text, icon);
  EXPECT_EQ(icon, 1081u);
  std::string dayEvent = text.GetBuffer();
  // Cutting at "Your" lets the part before the reminder be compared exactly, so an extra time,
  // importance or location line would fail here.
  EXPECT_EQ(dayEvent.substr(0, dayEvent.find("Your")),
            "Budget (moved)(tentative)\nWednesday, Dec 16, 2026\nReply: Confirmed\n"
            "Access Level: Confidential\n");
  EXPECT_NE(dayEvent.find("Your reminder for Day Event:\n\tDisplay upcoming for 90 min(s)\n"),
            std::string::npos);
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(ReconcileTest, RepeatingEntriesShowWhatTheirDatesShare) {
  StartSignedOn();
  // Class 0 alone shows a times line and an importance level; classes 4 and 3 go from the dates
  // straight to the access level.
  const struct {
    uint16_t cls;
    const char* title;
    const char* shown;
    uint32_t icon;
  } cases[] = {
      {0, "Standup",
       "Standup\n(Recurring Dates)\n(Recurring Times)\n"
       "Importance level: Normal, Access Level: Normal\n",
       1080},
      {4, "Trade fair", "Trade fair\n(Recurring Dates)\nAccess Level: Normal\n", 1081},
      {3, "Notes", "Notes\n(Recurring Dates)\nAccess Level: Normal\n", 1083},
  };
  // The two starts lie 1440 minutes apart at the same time of day. Having two dates is what
  // replaces the written-out date with "(Recurring Dates)".
  for (const auto& c : cases) {
    VELAPI_xEvendId id =
        CreateEvent(c.title, c.cls, {kWednesday + 8 * 60, kWednesday + 1440 + 8 * 60}, 15);
    uint32_t icon = 0;
    EXPECT_EQ(Describe(db_->GetSession(), id, &icon), c.shown) << c.title;
    EXPECT_EQ(icon, c.icon) << c.title;
  }
  // The comment of the first date closes the text.
  VELAPI_xEvendId commented =
      CreateEvent("Review", 0, {kWednesday + 10 * 60, kWednesday + 1440 + 10 * 60}, 15, "Agenda");
  std::string text = Describe(db_->GetSession(), commented);
  // Takes what follows the last line break, so the comment must be the last thing in the text with
  // no break after it.
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "Agenda");
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(ReconcileTest, TaskDescriptionsUseLocalDatesAndTimes) {
  StartSignedOn();
  VELAPI_Task task;
  ASSERT_EQ(db_->TaskSetNull(task), 0u);
  task.owner = kMarenId;
  std::snprintf(task.title, sizeof task.title, "File the report");
  // 17:00 UTC is shown as 6:00 pm, and the completion at 13:05 UTC below as 2:05 pm.
  task.due_time = kWednesday + 17 * 60;
  // A status of 100 yields the "Completed:" line with its date and time; a task left at 0 reads
  // "0% Completed" in the questions test.
  task.status = 100;
  task.completion_time = kWednesday + 13 * 60 + 5;
  // Priority 10 is shown as the letter A, whereas an unset one appears as 0.
  task.priority = 10;
  VELAPI_xTaskId id = db_->TaskCreate(task);
  KDR_String text;
  uint32_t icon = 0;
  db_->DescribeTask(db_->GetSession(), id, text, icon);
  // No start was set, so the start line keeps its label and separator but has no date.
  EXPECT_STREQ(text.GetBuffer(),
               "File the report\nStart Work,  - \nDue By, Wednesday, Dec 16, 2026, 6:00 pm\n"
               "Completed: Wednesday, Dec 16, 2026, 2:05 pm\nPriority: A, Access: Normal\n");
  EXPECT_EQ(icon, 1084u);
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(ReconcileTest, ReadFailuresAreReportedAndLeaveTheTextEmpty) {
  StartSignedOn();
  const VELAPI_xEvendId missing = {999999, 1};
  // The location differs for each kind of read, so the report tells which description failed.
  const struct {
    const char* what;
    std::function<void(KDR_String&, uint32_t&)> describe;
    int location;
  } cases[] = {
      {"event", [&](KDR_String& t, uint32_t& i) { db_->DescribeEvent(db_->GetSession(), missing, t, i); }, 20},
      {"instance", [&](KDR_String& t, uint32_t& i) { db_->DescribeInstance(db_->GetSession(), {missing, 1}, t, i); }, 70},
      {"task", [&](KDR_String& t, uint32_t& i) { db_->DescribeTask(db_->GetSession(), {999999, 1}, t, i); }, 507},
      {"address book", [&](KDR_String& t, uint32_t&) { db_->DescribeAddressBook(db_->GetSession(), {999999, 1}, t); }, 1210},
  };
  for (const auto& c : cases) {
    // Without this a report left by the case before could satisfy the check.
    recorder_.reports.clear();
    // The text and icon start with values a description would not leave by chance: the text must
    // be emptied, while the icon must keep its 7.
    KDR_String text("stale");
    uint32_t icon = 7;
    c.describe(text, icon);
    EXPECT_TRUE(text.IsEmpty()) << c.what;
    EXPECT_EQ(icon, 7u) << c.what;
    EXPECT_TRUE(recorder_.HasError("KDR_DatabaseLST", c.location)) << c.what;
  }
}

// --- Address books -------------------------------------------------------------------

TEST_F(ReconcileTest, AddressBooksAndEntriesAreDescribed) {
  StartSignedOn();
  BA_PTR s = db_->GetSession();
  // Type 1 reads as Public and type 0 as Personal. Both books have the same name, and both
  // creations must succeed.
  const struct {
    uint32_t type;
    const char* shown;
  } books[] = {{1, "Clients\n\tAccess level: Public\n"}, {0, "Clients\n\tAccess level: Personal\n"}};
  VELAPI_xAddressBookId bookId = {0, 0};
  for (const auto& b : books) {
    VELAPI_AddressBook book = {};
    book.type = b.type;
    book.owner = kMarenId;
    std::strcpy(book.name, "Clients");
    std::strcpy(book.texts9[0], "Shoe size");
    ASSERT_EQ(::AddressBookCreate(s, 0, &bookId, &book), 0u);
    KDR_String text;
    db_->DescribeAddressBook(s, bookId, text);
    EXPECT_STREQ(text.GetBuffer(), b.shown);
  }

  // In the store, an entry's user field is labelled by its book and its
  // notes come from their stream on the same session.
  OpenStoreWith({});
  // Fetched after the store has been opened, because the transfer session is what the store is
  // opened on.
  BA_PTR store = db_->GetTransferSession();
  VELAPI_xFHId id;
  ASSERT_NO_FATAL_FAILURE(BookWithEntry(store, "Friends", "Smith", "Anna", bookId, id));
  uint32_t reference = 0;
  // The notes are kept apart from the record and attached by the entry's id, so the entry must
  // exist first.
  ASSERT_EQ(::ABEntryStreamReplace(store, 0, AB_STREAM_GENERAL, &id, "Met at the fair", &reference),
            0u);
  KDR_String text;
  db_->DescribeABEntry(store, id, text);
  EXPECT_STREQ(text.GetBuffer(),
               "Smith, Anna\nNotes: \n\tShoe size: 42\n\tNotes: Met at the fair\n\n");
  // Adds one failure per report, which names the source of an unexpected error instead of just
  // saying that there was one.
  for (const auto& r : recorder_.reports) ADD_FAILURE() << r.file << " " << r.label << " " << r.code;

  // The default name order: last name first, either alone.
  const struct {
    const char *first, *last, *shown;
  } names[] = {{"Anna", "Smith", "Smith, Anna"}, {"", "Smith", "Smith"}, {"Anna", "", "Anna"},
               {" ", " ", ""}};
  // The comma appears only when both names have content. A name of a single blank counts as empty,
  // so two blanks give an empty text and not " ,  ".
  for (const auto& n : names) {
    KDR_String shown;
    db_->FormatEntryName(KDR_String(n.first), KDR_String(n.last), shown);
    EXPECT_STREQ(shown.GetBuffer(), n.shown) << n.first << "/" << n.last;
  }
}

// The plain full text of an entry, built from its fields alone.
std::string EntryText(const std::map<uint32_t, const char*>& fields,
                      const VELAPI_AddressBook* book = nullptr) {
  // Starts from an empty record and sets the texts by field number. The caller's fields are
  // applied after the two names and can therefore replace them.
  VELAPI_AddressBookEntry record = {};
  KDR_ABEntry entry({1, 1}, nullptr, record);
  const char* texts[KDR_ABFIELD_COUNT] = {};
  texts[KDR_ABEntry::FindField(25001) - 1] = "Smith";
  texts[KDR_ABEntry::FindField(25002) - 1] = "Anna";
  for (const auto& f : fields) texts[KDR_ABEntry::FindField(f.first) - 1] = f.second;
  entry.SetFieldTexts(texts);
  KDR_PlainTextSink sink;
  // The heading comes from the name passed here, and the book, which may be null, supplies the
  // labels of the user fields.
  EXPECT_EQ(KDR_BuildABEntryText(entry, book, KDR_String("Smith, Anna"), nullptr, sink), 0u);
  return sink.GetText().GetBuffer();
}

TEST(ABEntryText, FieldsAreJoinedAndPlacedUnderTheirPages) {
  // After the name comes one block per page with content: its heading, its tabbed lines and an
  // empty line. Missing phone parts drop out with their punctuation, so 44 and 100200 without an
  // area code give "44 100200". Date info without a date still brings up its page heading, but no
  // line under it.
  const struct {
    const char* what;
    std::map<uint32_t, const char*> fields;
    const char* shown;
  } cases[] = {
      {"name only", {}, "Smith, Anna\n"},
      {"business phone",
       {{25003, "1"}, {25004, "555"}, {25005, "1234567"}, {25006, "12"}},
       "Smith, Anna\nGeneral: \n\tBusiness Phone 1: Number: 1 (555)1234567 Extension: 12\n\n"},
      {"fax without country",
       {{25012, "555"}, {25013, "7654321"}},
       "Smith, Anna\nGeneral: \n\tFax 1: Number: (555)7654321\n\n"},
      {"two phones keep their own parts",
       {{25008, "555"}, {25017, "44"}, {25019, "100200"}},
       "Smith, Anna\nGeneral: \n\tBusiness Phone 2: Number: (555)\n"
       "\tHome Phone 1: Number: 44 100200\n\n"},
      {"home address",
       {{25040, "12 Elm Street"}, {25041, "Springfield"}, {25042, "IL"}, {25043, "62704"},
        {25044, "USA"}},
       "Smith, Anna\nGeneral: \n\tHome Address:\n\t\t12 Elm Street\n"
       "\t\tSpringfield, IL, 62704\n\t\tUSA\n\n"},
      {"business city alone", {{25046, "Boston"}},
       "Smith, Anna\nGeneral: \n\tBusiness Address:\n\t\tBoston\n\n"},
      {"free date with its info", {{25062, "6/20/2020"}, {25063, "Wedding"}},
       "Smith, Anna\nPersonal: \n\tWedding: 06/20/2020\n\n"},
      {"free date without info", {{25064, "1/2/2021"}},
       "Smith, Anna\nPersonal: \n\tDate 2: 01/02/2021\n\n"},
      {"info without a date", {{25063, "Wedding"}}, "Smith, Anna\nPersonal: \n\n"},
      {"two pages, values on one line",
       {{25038, "anna@example.org"}, {25051, "Chief\n\tEngineer"}},
       "Smith, Anna\nGeneral: \n\tE-Mail 1: anna@example.org\n\nBusiness: \n"
       "\tTitle: Chief Engineer\n\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(EntryText(c.fields), c.shown) << c.what;

  VELAPI_AddressBook book = {};
  std::strcpy(book.texts9[0], "Shoe size");
  // Field 25069 is the first user field and takes the book's label. Field 25072 is the fourth, for
  // which the book has no label, so it falls back to "User4".
  EXPECT_EQ(EntryText({{25069, "42"}, {25072, "x"}}, &book),
            "Smith, Anna\nNotes: \n\tShoe size: 42\n\tUser4: x\n\n");
  // With no book to name it, even the first field falls back to its number.
  EXPECT_EQ(EntryText({{25069, "42"}}), "Smith, Anna\nNotes: \n\tUser1: 42\n\n");
}

TEST(ABEntryText, PlainTextFollowsTheWordRules) {
  KDR_PlainTextSink sink;
  // Separators at the start of a text stay with the word before.
  sink.AddStyledText(KDR_TEXT_ITALIC, KDR_String("Home Address"), 0);
  // The colon joins on without a blank, giving "Home Address:".
  sink.AddStyledText(KDR_TEXT_ITALIC, KDR_String(":"), 0);
  sink.AddLineBreak();
  // The depth is applied when text is placed, not at the line break, so indenting after the break
  // still moves the coming line, here by two tabs.
  sink.Indent();
  sink.Indent();
  // Tabs become eight blanks; a line break inside a text starts a line at
  // the same depth; the one-line flag folds breaks and blank runs.
  sink.AddStyledText(KDR_TEXT_REGULAR, KDR_String("a\tb\r\nc"), 0);
  sink.AddLineBreak();
  sink.Unindent();
  // Back at depth one, the two breaks with their blanks and the tab each shrink to one blank: "one
  // two three".
  sink.AddStyledText(KDR_TEXT_REGULAR, KDR_String("one\n\n  two\tthree"), KDR_TEXT_ONE_LINE);
  // Even with the own-start flag the leading comma stays with the word before it.
  sink.AddStyledText(KDR_TEXT_REGULAR, KDR_String(", four"), KDR_TEXT_OWN_START);
  sink.AddLineBreak();
  // The second break leaves an empty line, which gets no tabs although the depth is still one.
  sink.AddLineBreak();
  // Returns to depth zero in one step, whatever the depth was, so "end" starts at the margin.
  sink.ResetIndent();
  sink.AddStyledText(KDR_TEXT_BOLD, KDR_String("end"), 0);
  EXPECT_STREQ(sink.GetText().GetBuffer(),
               "Home Address:\n\t\ta        b\n\t\tc\n\tone two three, four\n\nend");
}

// --- The questions -------------------------------------------------------------------

TEST_F(ReconcileTest, QuestionsShowStatesBothCopiesAndTheIcon) {
  StartSignedOn();
  VELAPI_xEvendId id = CreateEvent("Planning", 0, {kWednesday + 9 * 60}, 30);
  VELAPI_Task task;
  ASSERT_EQ(db_->TaskSetNull(task), 0u);
  task.owner = kMarenId;
  std::snprintf(task.title, sizeof task.title, "Order paper");
  task.due_time = kWednesday + 17 * 60;
  // The id is kept in the record, which then goes into the store and gives the task question its
  // key.
  task.xTaskId = db_->TaskCreate(task);
  OpenStoreWith({id});
  db_->TransferStoreTaskAdd(task);
  // Others change the server's copy afterwards.
  VELAPI_Event event;
  VELAPI_EventInstance inst;
  db_->EvInstGetById({id, 1}, &event, &inst, nullptr);
  // Changed after the store was filled, so the off-line copy still says "Planning" and a mix-up of
  // the two sides would show.
  std::strcpy(inst.title, "Planning (server)");
  db_->EvInstWrite(inst);

  const std::string body =
      "\nWednesday, Dec 16, 2026\n10:00 am-10:30 am  \nReply: Confirmed\n"
      "Importance level: Normal, Access Level: Normal\n";
  const std::string deleted = "The Agenda Entry has been deleted.";
  const VELAPI_xInstanceId instance = {id, 1};
  const struct {
    const char* what;
    uint32_t kind;
    // Untyped because the kind decides what it points to: an event id, an instance id or a task
    // id. Kind and pointer have to match.
    const void* id;
    uint16_t offline, host, question;
    std::string states, offlineText, hostText, questionText;
    uint32_t icon;
  } cases[] = {
      {"event modified on both sides", KDR_RECONCILE_EVENT, &id, 22371, 22374, 22370,
       "Off-line: MODIFIED, Host: MODIFIED", "Planning" + body, "Planning (server)" + body,
       "Do you want to update the server record?", 1080},
      {"instance deleted off-line", KDR_RECONCILE_INSTANCE, &instance, 22372, 22376, 22369,
       "Off-line: DELETED, Host: UNMODIFIED", deleted, "Planning (server)" + body,
       "Do you want to delete the server record?", 1080},
      {"task gone from the server", KDR_RECONCILE_TASK, &task.xTaskId, 22371, 22375, 22370,
       "Off-line: MODIFIED, Host: DELETED",
       "Order paper\nStart Work,  - \nDue By, Wednesday, Dec 16, 2026, 6:00 pm\n0% Completed\nPriority: 0, Access: Normal\n",
       deleted, "Do you want to update the server record?", 1084},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so that the single question expected below is the one just asked.
    db_->reconciles.clear();
    // The answer is no for the task and yes for the others, which checks that AskReconcile hands
    // back either one.
    db_->reconcileAnswer = std::string(c.what) != "task gone from the server";
    EXPECT_EQ(db_->AskReconcile(c.kind, c.id, c.offline, c.host, c.question), db_->reconcileAnswer)
        << c.what;
    ASSERT_EQ(db_->reconciles.size(), 1u) << c.what;
    const TestDatabase::Reconcile& r = db_->reconciles[0];
    EXPECT_EQ(r.states, c.states) << c.what;
    // A side whose state is DELETED shows the fixed sentence instead of a description. The task
    // still exists on calserver here, so the host text follows from code 22375 and not from a
    // failed read.
    EXPECT_EQ(r.offline, c.offlineText) << c.what;
    EXPECT_EQ(r.host, c.hostText) << c.what;
    EXPECT_EQ(r.question, c.questionText) << c.what;
    EXPECT_EQ(r.icon, c.icon) << c.what;
  }
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(ReconcileTest, AddressBookQuestionsCarryTheirOwnIcons) {
  StartSignedOn();
  BA_PTR s = db_->GetSession();
  VELAPI_xAddressBookId bookId = {0, 0};
  VELAPI_xFHId entryId;
  // The blank first name counts as empty, so the entry is headed "Jones" without a comma.
  ASSERT_NO_FATAL_FAILURE(BookWithEntry(s, "Suppliers", "Jones", " ", bookId, entryId));

  // Deleted off-line: only the server's copy is read.
  EXPECT_TRUE(db_->AskReconcile(KDR_RECONCILE_ABENTRY, &entryId, 22372, 22376, 22369));
  EXPECT_TRUE(db_->AskReconcile(KDR_RECONCILE_ADDRESSBOOK, &bookId, 22372, 22376, 22369));
  // Stops the test before the two elements are read if a question was not recorded.
  ASSERT_EQ(db_->reconciles.size(), 2u);
  // This test opens no store, so the sentence has to come from state 22372 alone; it is the same
  // one for address books as for agenda entries.
  EXPECT_EQ(db_->reconciles[0].offline, "The Agenda Entry has been deleted.");
  // The server's copy knows its book, which names the user field.
  EXPECT_EQ(db_->reconciles[0].host, "Jones\nNotes: \n\tShoe size: 42\n\n");
  EXPECT_EQ(db_->reconciles[0].icon, 2068u);
  // The helper leaves the book's type at 0, which reads as Personal.
  EXPECT_EQ(db_->reconciles[1].host, "Suppliers\n\tAccess level: Personal\n");
  EXPECT_EQ(db_->reconciles[1].icon, 1146u);
  for (const auto& r : recorder_.reports) ADD_FAILURE() << r.file << " " << r.label << " " << r.code;
}

// Without a dialog of its own the question is the plain yes/no box of the
// question's message.
class PlainQuestionDatabase : public TestDatabase {
 public:
  using TestDatabase::TestDatabase;
  bool RunUploadReconcile(const KDR_String& states, const KDR_String& offline,
                          const KDR_String& host, const KDR_String& question,
                          uint32_t icon) override {
    // Calls the base class past TestDatabase, whose override would record the question in
    // reconciles and answer it there.
    return KDR_Database::RunUploadReconcile(states, offline, host, question, icon);
  }
};

TEST_F(ReconcileTest, WithoutADialogTheQuestionIsAYesNoBox) {
  Start();
  // The database is replaced between Start and SignOn, so that the sign-on happens on the new
  // object; StartSignedOn would have signed on the old one.
  db_.reset(new PlainQuestionDatabase(profile_.get()));
  SignOn();
  VELAPI_xEvendId id = CreateEvent("Planning", 0, {kWednesday + 9 * 60}, 30);
  EXPECT_TRUE(db_->AskReconcile(KDR_RECONCILE_EVENT, &id, 22372, 22376, 22369));
  // The box is given the question's message number, not the states or the two descriptions.
  EXPECT_EQ(db_->questions, std::vector<uint16_t>{22369});
  // Stays empty because the recording override was bypassed.
  EXPECT_TRUE(db_->reconciles.empty());
}

}  // namespace

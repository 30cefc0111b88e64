// vCalendar writer: framing, property lines made from item records, value
// forms, progress and sink failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_writer.h"
#include "tests/lib/vobject/vcal_test_util.h"

using vcaltest::Dup;
using vcaltest::Lines;
using vcaltest::PutByte;
using vcaltest::Sink;

namespace {

// Owns one item record for a test. The constructor clears the presence slots and the destructor
// releases the record's texts, so every text put in must be a heap copy made with Dup, not a
// literal.
struct Param {
  PropertyParam p{};
  Param() { vCal_ClearPresenceBlock(&p.Present); }
  ~Param() { vCal_ReleasePropertyParam(&p); }
  // A field is written only when its slot is marked, whatever value it holds, so filling a field
  // without this call leaves it out of the item.
  void Set(uint32_t slot) { p.Present.slot[slot] = 1; }
};

// Owns a parse tree. The handle stays null until the first item is added, and a test may stop
// before that, hence the check. The address is passed because the adding and destroying calls both
// work on the caller's pointer.
struct Tree {
  ParseTreeHandle* h = nullptr;
  ~Tree() {
    if (h != nullptr) DestroyParseTree(&h);
  }
};

// Writes the tree into a string and hands the writer's code back through the pointer. The text is
// returned on failure too, holding whatever reached the sink before it.
std::string WriteTree(ParseTreeHandle* h, uint32_t* code,
                      const char* version = "1.0",
                      const char* product = VCAL_PRODUCT_NAME) {
  Sink sink;
  *code = vCal_ParseTreeToStreamPutEx(h, &sink, PutByte, version, product,
                                      nullptr);
  return sink.text;
}

// Items appended one by one are written in the order they came, events
// and to-dos each in their own list.
TEST(VcalWriter, AppendedItemsKeepTheirOrder) {
  Tree t;
  const char* names[] = {"one", "two", "three", "four"};
  for (int i = 0; i < 4; ++i) {
    // The record ends with each turn of the loop, but the tree is written after the loop, so the
    // tree must have its own copies of the texts.
    Param item;
    item.p.Summary = Dup(names[i]);
    item.Set(VCAL_S_SUMMARY);
    // Only the second item is a to-do, so the events one, three and four have to stay in order
    // across the gap it leaves.
    ASSERT_EQ(vCal_AddxItemInfoToPTree(&t.h, &item.p, i == 1 ? VCAL_ITEM_TODO : VCAL_ITEM_EVENT,
                                       0), 0u);
  }
  uint32_t code = 1;
  std::string text = WriteTree(t.h, &code);
  ASSERT_EQ(code, 0u);
  // The to-do is only required to be present. Its place relative to the events is not compared,
  // since it lives in another list.
  size_t one = text.find("SUMMARY:one"), three = text.find("SUMMARY:three"),
         four = text.find("SUMMARY:four"), two = text.find("SUMMARY:two");
  ASSERT_NE(four, std::string::npos);
  ASSERT_NE(two, std::string::npos);
  EXPECT_LT(one, three);
  EXPECT_LT(three, four);
  EXPECT_EQ(vcaltest::Items(t.h->firstCalendar->firstEvent).size(), 3u);
  EXPECT_EQ(vcaltest::Items(t.h->firstCalendar->firstTodo).size(), 1u);
}

// The golden text of one event: framing, order and value forms.
TEST(VcalWriter, EventGoldenBytes) {
  Param e;
  // 3854310 is 14:30 on 30 April 1998. The end is 60 minutes later, and both alarms are set 15
  // minutes before the start, which gives 14:15 in the expected text.
  e.p.DtStart = 3854310;
  e.p.DtEnd = 3854370;
  e.p.Category = 0;
  e.p.Priority = 3;
  e.p.Class = 3;
  e.p.AAlarm.runTime = 3854295;
  e.p.DAlarm.runTime = 3854295;
  e.p.Summary = Dup("Budget review");
  e.p.Location = Dup("Room 4");
  // The line break and the equals sign both need encoding: they come out as =0D=0A followed by a
  // soft break, and as =3D.
  e.p.Description = Dup("Line one\r\nLine two a=b");
  // Attendees are packed into one text in which *^? ends each entry. An entry brings its own
  // parameters and colon, and becomes an ATTENDEE line of its own.
  e.p.Attendee = Dup(";ROLE=OWNER;STATUS=CONFIRMED:Lena Okafor*^?;ROLE=ATTENDEE;"
                     "STATUS=SENT:Bo Ek*^?");
  e.p.Resources = Dup("Projector;Easel");
  e.p.Uid = Dup("7-1-42-1");
  // The status is an array inside the record, so it is copied in place; the other texts are heap
  // pointers.
  strcpy(e.p.Status, "TENTATIVE");
  for (uint32_t s : {VCAL_S_DTSTART, VCAL_S_DTEND, VCAL_S_CATEGORIES,
                     VCAL_S_PRIORITY, VCAL_S_CLASS, VCAL_S_AALARM,
                     VCAL_S_DALARM, VCAL_S_SUMMARY, VCAL_S_LOCATION,
                     VCAL_S_DESCRIPTION, VCAL_S_ATTENDEE, VCAL_S_RESOURCES,
                     VCAL_S_UID, VCAL_S_STATUS})
    e.Set(s);
  Tree t;
  ASSERT_EQ(vCal_AddxItemInfoToPTree(&t.h, &e.p, VCAL_ITEM_EVENT, 0), 0u);
  uint32_t code = 1;
  std::string text = WriteTree(t.h, &code);
  ASSERT_EQ(code, 0u);
  // The order of the lines is the writer's own. It follows neither the order in which the fields
  // were filled nor that of the slots above.
  EXPECT_EQ(text,
            "BEGIN:VCALENDAR\r\n"
            "PRODID:-//Quorvane Calendar\r\n"
            "VERSION:1.0\r\n"
            "BEGIN:VEVENT\r\n"
            "ATTENDEE;ROLE=OWNER;STATUS=CONFIRMED:Lena Okafor\r\n"
            "ATTENDEE;ROLE=ATTENDEE;STATUS=SENT:Bo Ek\r\n"
            "AALARM:19980430T141500Z\r\n"
            "CATEGORIES:APPOINTMENT\r\n"
            "CLASS:PUBLIC\r\n"
            "DALARM:19980430T141500Z\r\n"
            "DTSTART:19980430T143000Z\r\n"
            "DTEND:19980430T153000Z\r\n"
            "SUMMARY:Budget review\r\n"
            "LOCATION:Room 4\r\n"
            "RESOURCES:Projector;Easel\r\n"
            "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:Line one=0D=0A=\r\n"
            "Line two a=3Db\r\n"
            "PRIORITY:3\r\n"
            "STATUS:TENTATIVE\r\n"
            "UID:7-1-42-1\r\n"
            "END:VEVENT\r\n"
            "END:VCALENDAR\r\n");
}

TEST(VcalWriter, NoUsableItemWritesNothing) {
  Param e;
  Tree t;
  ASSERT_EQ(vCal_AddxItemInfoToPTree(&t.h, &e.p, VCAL_ITEM_EVENT, 0), 0u);
  ASSERT_EQ(vCal_AddxItemInfoToPTree(&t.h, &e.p, VCAL_ITEM_TODO, 0), 0u);
  // The flag is cleared by hand, so the items stay in their lists and the writer has to pass over
  // them.
  t.h->firstCalendar->firstEvent->usable = 0;
  t.h->firstCalendar->firstTodo->usable = 0;
  uint32_t code = 0;
  std::string text = WriteTree(t.h, &code);
  // Not even BEGIN:VCALENDAR is written, so the writer has to know that something is usable before
  // it puts out its first byte.
  EXPECT_EQ(code, VCAL_NOT_ENDED);
  EXPECT_TRUE(text.empty());
  // With one usable item again, an empty record gives BEGIN and END only,
  // and a null product name or version leaves its line out.
  t.h->firstCalendar->firstTodo->usable = 1;
  text = WriteTree(t.h, &code, nullptr, nullptr);
  ASSERT_EQ(code, 0u);
  EXPECT_EQ(text,
            "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
  // An empty version is not the same as a null one: its line is written with nothing after the
  // colon. The 27 characters compared are the first line with 17 and the VERSION line with 10,
  // line breaks included.
  text = WriteTree(t.h, &code, "", nullptr);
  EXPECT_EQ(text.substr(0, 27), "BEGIN:VCALENDAR\r\nVERSION:\r\n");
  // Here &code serves only as a stream pointer that is not null. The refusal must come before any
  // byte is put, because PutByte would take it for a Sink.
  EXPECT_EQ(vCal_ParseTreeToStreamPutEx(nullptr, &code, PutByte, "1.0",
                                        nullptr, nullptr),
            VCAL_NO_HANDLE);
  EXPECT_EQ(vCal_ParseTreeToStreamPutEx(t.h, nullptr, PutByte, "1.0", nullptr,
                                        nullptr),
            VCAL_NO_STREAM);
  EXPECT_EQ(vCal_ParseTreeToStreamPutEx(t.h, &code, nullptr, "1.0", nullptr,
                                        nullptr),
            VCAL_NO_PUTFUNC);
}

TEST(VcalWriter, TwoRecordsOneCalendarAndTodoLines) {
  Param a, b;
  a.p.Summary = Dup("first");
  a.Set(VCAL_S_SUMMARY);
  // Zero is a real time, the first minute of 1991, and is written as such because its slot is set.
  // Presence is decided by the slot and not by the value.
  b.p.Due = 0;
  b.p.Completed = 3854310;
  b.p.Class = 1;
  strcpy(b.p.Status, "COMPLETED");
  for (uint32_t s : {VCAL_S_DUE, VCAL_S_COMPLETED, VCAL_S_CLASS, VCAL_S_STATUS})
    b.Set(s);
  Tree t;
  ASSERT_EQ(vCal_AddxItemInfoToPTree(&t.h, &a.p, VCAL_ITEM_EVENT, 0), 0u);
  ASSERT_EQ(vCal_AddxItemInfoToPTree(&t.h, &b.p, VCAL_ITEM_TODO, 0), 0u);
  // The first record is used a second time, which works because adding an item leaves the record
  // and its texts with the caller.
  ASSERT_EQ(vCal_AddxItemInfoToPTree(&t.h, &a.p, VCAL_ITEM_EVENT, 0), 0u);
  ASSERT_EQ(t.h->firstCalendar->next, nullptr);
  // All three items went into one calendar, so it counts as ended once and not once for each item.
  EXPECT_EQ(t.h->calendarsEnded, 1u);
  EXPECT_EQ(vcaltest::Items(t.h->firstCalendar->firstEvent).size(), 2u);
  // The product and version lines come from the arguments given when writing; adding items stores
  // no such properties in the tree.
  EXPECT_EQ(t.h->firstCalendar->properties, nullptr);
  EXPECT_EQ(Lines(t.h->firstCalendar->firstTodo->properties),
            (std::vector<std::string>{"CLASS:PUBLIC",
                                      "DUE:19910101T000000Z",
                                      "COMPLETED:19980430T143000Z",
                                      "STATUS:COMPLETED"}));
  // A failing item leaves the caller's tree as it was.
  Param bad;
  // The slot promises a summary but the pointer is null, so making the line fails part way through
  // the item.
  bad.Set(VCAL_S_SUMMARY);  // set without a text
  ParseTreeHandle* before = t.h;
  EXPECT_EQ(vCal_AddxItemInfoToPTree(&t.h, &bad.p, VCAL_ITEM_EVENT, 0),
            VCAL_NO_STREAM);
  EXPECT_EQ(t.h, before);
  EXPECT_EQ(vcaltest::Items(t.h->firstCalendar->firstEvent).size(), 2u);
  // With no tree to begin with, the failure must not leave the caller holding a new, half-filled
  // one.
  ParseTreeHandle* none = nullptr;
  EXPECT_EQ(vCal_AddxItemInfoToPTree(&none, &bad.p, VCAL_ITEM_EVENT, 0),
            VCAL_NO_STREAM);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(vCal_AddxItemInfoToPTree(&none, &a.p, 4, 0), VCAL_BAD_KIND);
}

TEST(VcalWriter, CategoryAndClassTables) {
  struct Cat {
    uint16_t id;
    const char* text;
  };
  // Ids 1 and 2 both give HOLIDAY, and an id outside the table, such as 7, falls back to
  // APPOINTMENT, the same text as for 0.
  for (const Cat& c : {Cat{0, "CATEGORIES:APPOINTMENT"},
                       Cat{1, "CATEGORIES:HOLIDAY"}, Cat{2, "CATEGORIES:HOLIDAY"},
                       Cat{3, "CATEGORIES:MISCELLANEOUS"},
                       Cat{4, "CATEGORIES:SPECIAL OCCASION"},
                       Cat{7, "CATEGORIES:APPOINTMENT"}}) {
    char* t = nullptr;
    ASSERT_EQ(ConvertCategories(&t, c.id), 0u);
    EXPECT_STREQ(t, c.text);
    free(t);
  }
  struct Cls {
    uint32_t level;
    const char* event;
    const char* todo;
  };
  // Levels 1 and 3 have opposite meanings for events and to-dos: 1 is confidential for an event
  // but public for a to-do. Levels 2 and 4 are private for both, and an unknown level such as 9
  // becomes public.
  for (const Cls& c :
       {Cls{1, "CLASS:CONFIDENTIAL", "CLASS:PUBLIC"},
        Cls{2, "CLASS:PRIVATE", "CLASS:PRIVATE"},
        Cls{3, "CLASS:PUBLIC", "CLASS:CONFIDENTIAL"},
        Cls{4, "CLASS:PRIVATE", "CLASS:PRIVATE"},
        Cls{9, "CLASS:PUBLIC", "CLASS:PUBLIC"}}) {
    char* t = nullptr;
    ASSERT_EQ(ConvertClass(&t, c.level, VCAL_ITEM_EVENT), 0u);
    EXPECT_STREQ(t, c.event);
    free(t);
    ASSERT_EQ(ConvertClass(&t, c.level, VCAL_ITEM_TODO), 0u);
    EXPECT_STREQ(t, c.todo);
    free(t);
  }
  // The cells are declared last to first so that each can point to one that already exists. The
  // head only starts the list and its time is not written. 10080 minutes are seven days, so the
  // second date is a week after the first.
  TimeCell c2{3854370 + 10080, nullptr}, c1{3854370, &c2}, head{0, &c1};
  char* t = nullptr;
  ASSERT_EQ(ConvertMultiDate(&t, &head, "EXDATE:"), 0u);
  EXPECT_STREQ(t, "EXDATE:19980430T153000Z;19980507T153000Z");
  free(t);
  // A head with nothing after it is an empty list and gives the prefix alone.
  TimeCell empty{0, nullptr};
  ASSERT_EQ(ConvertMultiDate(&t, &empty, "EXDATE:"), 0u);
  EXPECT_STREQ(t, "EXDATE:");
  free(t);
}

// Converts one value and returns the result as a string, freeing the heap text. A null result
// becomes an empty string.
std::string Form(const std::string& value, const char* prefix, uint32_t form) {
  char* t = nullptr;
  // EXPECT is used because the fatal ASSERT macros can only stand in functions that return void.
  EXPECT_EQ(ConvertPutStrInExportForm(&t, value.c_str(), prefix, form), 0u);
  std::string out = t != nullptr ? t : "";
  free(t);
  return out;
}

TEST(VcalWriter, QuotedPrintableDescription) {
  const std::string head = "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:";
  EXPECT_EQ(head.size(), 38u);
  // A line takes 67 characters and then the soft break's equals sign. The prefix uses 38, leaving
  // 29 for the first line; the next takes 67, and the last 4 make up the 100.
  EXPECT_EQ(Form(std::string(100, 'x'), "DESCRIPTION", VCAL_FORM_QP),
            head + std::string(29, 'x') + "=\r\n" + std::string(67, 'x') +
                "=\r\n" + std::string(4, 'x'));
  // The break between the lines is encoded, but the one at the very end of the value is dropped.
  EXPECT_EQ(Form("one\r\ntwo\r\n", "DESCRIPTION", VCAL_FORM_QP),
            head + "one=0D=0A=\r\ntwo");
  // A lone CR and a lone LF are each written as the full pair.
  EXPECT_EQ(Form("a\rb\nc", "DESCRIPTION", VCAL_FORM_QP),
            head + "a=0D=0A=\r\nb=0D=0A=\r\nc");
  // '=' is encoded, and an escape is never split by a soft break.
  EXPECT_EQ(Form("a=b", "DESCRIPTION", VCAL_FORM_QP), head + "a=3Db");
  // The prefix and 28 letters fill 66 places. The three characters of =3D would reach 69, past the
  // limit of 67, so the break goes in front of them.
  EXPECT_EQ(Form(std::string(28, 'x') + "=y", "DESCRIPTION", VCAL_FORM_QP),
            head + std::string(28, 'x') + "=\r\n=3Dy");
  // A byte above 127 passes through as it is, although the line is marked as quoted-printable.
  EXPECT_EQ(Form("caf\xe9", "DESCRIPTION", VCAL_FORM_QP), head + "caf\xe9");
}

TEST(VcalWriter, FoldedPlainForms) {
  std::string words;
  while (words.size() < 90) words += "word ";
  // Eighteen words of five characters make 90, and with the prefix 98, too long for one line but
  // short enough for two.
  words.resize(90);
  std::string folded = Form(words, "SUMMARY:", VCAL_FORM_PLAIN);
  size_t br = folded.find("\r\n");
  ASSERT_NE(br, std::string::npos);
  EXPECT_EQ(folded.find("\r\n", br + 2), std::string::npos);  // folded once
  EXPECT_LE(br, 76u);
  EXPECT_EQ(folded[br + 2], ' ');  // the continuation starts with the blank
  // Only the CR LF is taken out, not the blank after it. That blank belongs to the value, so
  // folding has added nothing to the text.
  std::string unfolded = folded.substr(0, br) + folded.substr(br + 2);
  EXPECT_EQ(unfolded, "SUMMARY:" + words);
  // Folding happens only at a blank. With none in the value, the line stays whole at 98
  // characters.
  EXPECT_EQ(Form(std::string(90, 'x'), "SUMMARY:", VCAL_FORM_PLAIN),
            "SUMMARY:" + std::string(90, 'x'));
  EXPECT_EQ(Form("two\r\nlines\n", "SUMMARY:", VCAL_FORM_PLAIN),
            "SUMMARY:twolines");
  // Other control bytes cannot end or corrupt the line.
  EXPECT_EQ(Form("a\x01" "b\x7f" "c\x1b", "UID:", VCAL_FORM_PLAIN), "UID:a b c ");
  char* t = nullptr;
  EXPECT_EQ(ConvertPutStrInExportForm(&t, nullptr, "UID:", VCAL_FORM_PLAIN),
            VCAL_NO_STREAM);
}

TEST(VcalWriter, ListPiecesNeverOpenLines) {
  PropertyNode* head = nullptr;
  // CR and LF inside an entry each become a blank, so the BEGIN:VEVENT in the text stays part of
  // Ann's line. The prefix is set directly before each entry with nothing between, which gives
  // ATTENDEEBob for one without a colon.
  ASSERT_EQ(CreateMultiInstanceProperty(
                &head, ";ROLE=OWNER:Ann\r\nBEGIN:VEVENT*^?Bob*^?", "ATTENDEE"),
            0u);
  EXPECT_EQ(Lines(head),
            (std::vector<std::string>{"ATTENDEE;ROLE=OWNER:Ann  BEGIN:VEVENT",
                                      "ATTENDEEBob"}));
  vCal_DestroyPropertyList(&head);
  // A text without the *^? mark is a single entry.
  ASSERT_EQ(CreateMultiInstanceProperty(&head, "file.txt", "ATTACH:"), 0u);
  EXPECT_EQ(Lines(head), (std::vector<std::string>{"ATTACH:file.txt"}));
  vCal_DestroyPropertyList(&head);
  std::string long_list(70000, 'a');
  // The same 16-bit limit on length holds here, and a refused list leaves no nodes behind.
  EXPECT_EQ(CreateMultiInstanceProperty(&head, long_list.c_str(), "ATTACH:"),
            VCAL_TOO_LONG);
  EXPECT_EQ(head, nullptr);
}

// The progress callback is given no pointer of the test's own, so its reports go into globals. The
// count has to be set to 0 before each writing.
uint32_t g_reports[16];
uint32_t g_count = 0;
uint32_t Progress(uint32_t a, uint32_t b, uint32_t stage, uint32_t percent) {
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 3u);
  EXPECT_EQ(stage, 4u);
  if (g_count < 16) g_reports[g_count++] = percent;
  // A result other than 0 asks the writer to stop. The unusual value lets the test see that this
  // very code comes back to the caller.
  return percent == 90 ? 0x4242 : 0;
}

TEST(VcalWriter, ProgressAndSinkFailures) {
  Param e;
  e.p.Summary = Dup("\xe9t\xe9");
  e.Set(VCAL_S_SUMMARY);
  Tree t;
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(vCal_AddxItemInfoToPTree(&t.h, &e.p, VCAL_ITEM_EVENT, 0), 0u);
  // Counter 3: 70, 80, then the callback's refusal at 90 ends the writing.
  t.h->eventsKept = 3;
  g_count = 0;
  Sink sink;
  EXPECT_EQ(vCal_ParseTreeToStreamPutEx(t.h, &sink, PutByte, "1.0", nullptr,
                                        Progress),
            0x4242u);
  ASSERT_EQ(g_count, 3u);
  EXPECT_EQ(g_reports[0], 70u);
  EXPECT_EQ(g_reports[1], 80u);
  EXPECT_EQ(g_reports[2], 90u);
  // The text ends with a complete END:VEVENT line of 12 characters, so the refusal takes effect
  // between items and END:VCALENDAR is not written.
  EXPECT_EQ(sink.text.size() - sink.text.rfind("END:VEVENT\r\n"), 12u);
  // Counter 0: 70, then 98 for every later item; the counter reads 1.
  t.h->eventsKept = 0;
  // The third event is skipped and makes no progress report, which leaves three reports for four
  // events.
  t.h->firstCalendar->firstEvent->next->next->usable = 0;
  g_count = 0;
  Sink all;
  ASSERT_EQ(vCal_ParseTreeToStreamPutEx(t.h, &all, PutByte, "1.0", nullptr,
                                        Progress),
            0u);
  EXPECT_EQ(t.h->eventsKept, 1u);
  ASSERT_EQ(g_count, 3u);
  EXPECT_EQ(g_reports[0], 70u);
  EXPECT_EQ(g_reports[1], 98u);
  EXPECT_EQ(g_reports[2], 98u);
  // Bytes above 127 reach the sink as negative values.
  struct Signed {
    std::vector<int> bytes;
  } seen;
  // A lambda that captures nothing converts to the plain function pointer the writer takes, so the
  // vector is reached through the stream argument.
  auto put = [](void* s, int b) -> uint32_t {
    static_cast<Signed*>(s)->bytes.push_back(b);
    return 0;
  };
  ASSERT_EQ(vCal_PutALineToStream(&seen, put, "\xe9"), 0u);
  // The byte e9 is 233, and 233 - 256 is -23. The CR and LF are added by the call, as the line has
  // none.
  EXPECT_EQ(seen.bytes, (std::vector<int>{-23, '\r', '\n'}));
  // A sink that fails at the first byte of the second END:VEVENT.
  std::string first = all.text.substr(0, all.text.find("END:VEVENT\r\n") + 12);
  size_t second = all.text.find("END:VEVENT\r\n", first.size());
  Sink failing;
  // The sink takes exactly the bytes before that place and then returns its own code. The writer
  // must hand this code back unchanged and put nothing more.
  failing.limit = second;
  failing.code = 0x5151;
  EXPECT_EQ(vCal_ParseTreeToStreamPutEx(t.h, &failing, PutByte, "1.0",
                                        nullptr, nullptr),
            0x5151u);
  EXPECT_EQ(failing.text, all.text.substr(0, second));
  EXPECT_EQ(vCal_PutALineToStream(&seen, put, nullptr), VCAL_NULL_LINE);
}

}  // namespace

// The mail notices against calserver: subject lines and masks of the
// changes, the question's title, the body written for meetings and other
// entries, the distribution list (the signed-in user, resources, their
// designates, the limit), what Send posts (read back from the server over
// the sender's or a recipient's session) and the one-line notice to
// attendees on a foreign node.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/CMotifProfile.h"
#include "foundation/KDR_TimeZones.h"
#include "lib/api/api_tz.h"
#include "foundation/KDR_AutoList.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "scheduling/core/KDR_DeleteNotice.h"
#include "scheduling/core/KDR_MailMsgDlog.h"
#include "tests/scheduling/core/scheduling_fixture.h"

namespace {

constexpr VELAPI_xItemId kAdaId = {320, 60001};  // on a foreign node

class TestMail : public KDR_MailMsgDlog {
 public:
  using KDR_MailMsgDlog::KDR_MailMsgDlog;
  RowList<VELAPI_xItemId> list{true, true};
  std::string shown, ownerLabel, creatorLabel, typed;
  bool creatorHidden = false;
  int mailed = 0;
  std::vector<uint16_t> errors;
  std::vector<std::string> refused;
  KDR_ItemMap* searchResult = nullptr;
  VELAPI_xItemId other{};
  bool otherIsGroup = false;
  VELAPI_xGroupId otherGroup{};

 protected:
  KDR_TListBox<VELAPI_xItemId>& GetDistributionList() override { return list; }
  void SetOwnerLabel(const KDR_String& t) override { ownerLabel = t.GetBuffer(); }
  void SetCreatorLabel(const KDR_String& t) override { creatorLabel = t.GetBuffer(); }
  void HideCreator() override { creatorHidden = true; }
  void SetMessageText(const KDR_String& t) override { shown = t.GetBuffer(); }
  bool RunSearch(KDR_ItemMap& chosen) override {
    if (searchResult == nullptr) return false;
    chosen = *searchResult;
    return true;
  }
  void ShowRefusedPeople(KDR_ItemSet& people, uint16_t title, uint16_t text) override {
    refused.push_back(std::to_string(title) + " " + std::to_string(text) + " " +
                      std::to_string(people.GetSize()));
  }
  int ResolveOtherName(VELAPI_xItemId& item, VELAPI_xGroupId& group, bool& isGroup) override {
    item = other;
    group = otherGroup;
    isGroup = otherIsGroup;
    return 1;
  }
  void ClearOtherName() override { typed = ""; }
  void GetMessageText() override { m_message = shown.c_str(); }
  void ShowMailed() override { ++mailed; }
  void ShowError(uint16_t id) override { errors.push_back(id); }
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

class MailTest : public SchedulingTest {
 protected:
  // The sample with a person on foreign node 60001 and Ilse as the
  // designate of both resources.
  void StartWithForeignNode() {
    StartWithData(
        "node\tid=60001\tname=Outpost\n"
        "item\tid=320:60001\tclass=2\tsurname=Ferne\tgiven=Ada\tzone=MET-1METDST\t"
        "zone_index=1\n"
        "right\tgrantor=310:1\tgrantee=302:1\ttype=2\tbits=0\n"
        "right\tgrantor=311:1\tgrantee=302:1\ttype=2\tbits=0\n");
  }
  // A posted mail read back over the reader's session: the body and the
  // recipients' item numbers.
  struct Mail {
    uint32_t code = 0;
    std::string body;
    std::vector<uint16_t> to;
  };
  Mail ReadMail(uint32_t request, const VELAPI_xItemId& reader, const char* password) {
    Mail m;
    As(reader, password, [&](BA_PTR s) {
      int fds[2];
      if (pipe(fds) != 0) return;
      char t1[16], t2[16];
      BK_LIST ids = nullptr;
      m.code = MailMessageByRequestIdGet(s, 0, request, &ids, t1, sizeof t1, t2, sizeof t2,
                                         fds[1]);
      close(fds[1]);
      char buf[4096];
      ssize_t n = 0;
      while ((n = read(fds[0], buf, sizeof buf)) > 0) m.body.append(buf, size_t(n));
      close(fds[0]);
      VELAPI_xItemId id{};
      for (uint32_t c = ids != nullptr ? BK_ListGetFirst(ids, &id, nullptr) : 1; c == 0;
           c = BK_ListGetNext(ids, &id, nullptr))
        m.to.push_back(id.number);
      if (ids != nullptr) BK_ListDestroy(&ids);
    });
    return m;
  }
  std::string LongDate(uint32_t local) {
    BK_DATE d{};
    KDR_DateAndTime::MinutesToDate(local, d);
    KDR_String t;
    KDR_GenPrefsDlog::FormatLongDate(d, t);
    return t.GetBuffer();
  }
  std::string Time(uint32_t local) {
    KDR_String t;
    KDR_GenPrefsDlog::FormatTime(local, t);
    return t.GetBuffer();
  }
  std::string TimeLine(uint32_t local, uint32_t duration) {
    return "Time: " + Time(local) + " to " + Time(local + duration) + " (" +
           db_->GetTimeZones()->GetSessionTimeZone().GetBuffer() + ")";
  }
};

TEST_F(MailTest, SubjectLinesMasksAndQuestionTitles) {
  const struct {
    int change;
    uint16_t kind;
    uint32_t flag;
    const char* subject;
    uint32_t mask;
  } cases[] = {
      {0, 0, 0, "The following Meeting has been added to your Agenda:", 13},
      {0, 0, 1, "The following Meeting has been added to your Agenda:", 5},
      {1, 4, 1, "The following Day Event has been deleted:", 5},
      {2, 3, 0, "The following Daily Note has been rescheduled:", 5},
      {3, 0, 0, "The following Meeting has been modified:", 5},
      {4, 4, 1, "The following Day Event has been modified:", 5},
      {5, 3, 1, "Message regarding:", 5},
      {0, 1, 0, "", 13},  // holidays have no subject
      {6, 0, 1, "", 5},
      {-1, 0, 0, "", 5},
  };
  for (const auto& c : cases) {
    KDR_String subject("stale");
    EXPECT_EQ(KDR_MailMsgDlog::GetChangeSubject(c.change, c.kind, c.flag, subject), c.mask)
        << c.change << "/" << c.kind;
    EXPECT_STREQ(subject.GetBuffer(), c.subject) << c.change << "/" << c.kind;
  }
  const struct {
    uint16_t kind;
    int change;
    const char* title;
  } titles[] = {{0, 1, "Deleted Meeting"},   {4, 4, "Changed Day Event"},
                {3, 2, "Rescheduled Daily Note"}, {0, 0, "New Meeting"},
                {2, 3, "Changed "},          {0, 5, " Meeting"}};
  for (const auto& t : titles) {
    KDR_String title;
    KDR_MailMsgDlog::GetQuestionTitle(t.kind, t.change, title);
    EXPECT_STREQ(title.GetBuffer(), t.title);
  }
}

TEST_F(MailTest, AMeetingsBodyListsItsOtherOccurrencesAndEndsWithItsComment) {
  StartWithForeignNode();
  const VELAPI_xEvendId id =
      MarenEntry("Budget", {{Day(5) + 600, 60, false}, {Day(6) + 540, 30, false}},
                 {kMarenId, kTobinId, kRoomId, kAdaId}, 0, "Bring the figures.");
  VELAPI_Event e;
  VELAPI_EventInstance first, second;
  db_->EvInstGetById({id, 1}, &e, &first, nullptr);
  std::snprintf(first.location, sizeof first.location, "Room Birch");
  db_->EvInstWrite(first);
  db_->EvInstGetById({id, 2}, &e, &second, nullptr);
  std::snprintf(second.title, sizeof second.title, "Budget, second round");
  db_->EvInstWrite(second);

  TestMail mail(db_.get());
  const KDR_String subject("The following Meeting has been modified:");
  mail.Load(nullptr, &id, nullptr, subject, 5);
  mail.BuildBody();
  // Instances come in the server's order; the body describes the first
  // read and lists the other.
  std::vector<std::string> lines = Lines(mail.shown);
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[0], "The following Meeting has been modified:");
  const bool firstFirst = lines[1] == "Subject: Budget";
  const uint32_t a = firstFirst ? Day(5) + 600 : Day(6) + 540;
  const uint32_t b = firstFirst ? Day(6) + 540 : Day(5) + 600;
  std::vector<std::string> want = {
      "The following Meeting has been modified:",
      firstFirst ? "Subject: Budget" : "Subject: Budget, second round",
      LongDate(a), TimeLine(a, firstFirst ? 60 : 30)};
  if (firstFirst) want.push_back("Location: Room Birch");
  want.insert(want.end(), {"", "Proposed by: " + Name(kMarenId), "Creator: " + Name(kMarenId),
                           "Access Level: Normal", "Importance level: Normal", "",
                           "Other Occurrences for this Meeting: ",
                           "Date: " + LongDate(b) + ", " +
                               (firstFirst ? "" : "Location: Room Birch"),
                           TimeLine(b, firstFirst ? 30 : 60), "", "Description: ", "",
                           "Bring the figures."});
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(mail.creatorHidden);
  EXPECT_EQ(mail.ownerLabel, Name(kMarenId));
  // The first fill: attendees but not the signed-in user, no resource.
  std::vector<std::string> rows = mail.list.Texts();
  std::sort(rows.begin(), rows.end());
  std::vector<std::string> expected = {Name(kTobinId), Name(kAdaId)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(rows, expected);

  // Opening it for the event told the foreign attendee at once.
  const Mail notice = ReadMail(1, kMarenId, "maren-sample");
  EXPECT_EQ(notice.body, "The following Meeting has been modified:");
  EXPECT_EQ(notice.to, std::vector<uint16_t>{320});
}

TEST_F(MailTest, OneInstanceIsTaggedAndItsMailReachesTheRecipients) {
  StartWithForeignNode();
  const VELAPI_xEvendId id =
      MarenEntry("Fair", {{Day(5), 0, false}}, {kMarenId, kTobinId, kAdaId}, 4);
  {
    VELAPI_Event e;
    VELAPI_EventInstance i;
    db_->EvInstGetById({id, 1}, &e, &i, nullptr);
    std::snprintf(i.location, sizeof i.location, "Hall 4");
    db_->EvInstWrite(i);
  }
  TestMail mail(db_.get());
  const VELAPI_xInstanceId instance{id, 1};
  mail.Load(&instance, nullptr, nullptr, KDR_String(""), 5);
  mail.BuildBody();
  // A day event: no time, location or importance lines; no subject line.
  EXPECT_EQ(Lines(mail.shown),
            (std::vector<std::string>{"Subject: Fair", LongDate(Day(5)), "",
                                      "Proposed by: " + Name(kMarenId),
                                      "Creator: " + Name(kMarenId), "Access Level: Normal"}));

  // An empty text keeps the dialog open.
  const std::string body = mail.shown;
  mail.shown = "";
  EXPECT_EQ(mail.Send(), 0);
  EXPECT_EQ(mail.errors, std::vector<uint16_t>{22436});
  mail.shown = body;
  ASSERT_EQ(mail.Send(), 1);
  EXPECT_EQ(mail.mailed, 1);

  // Nothing went to the foreign node on load; Tobin reads the tagged mail.
  const Mail got = ReadMail(1, kTobinId, "tobin-sample");
  ASSERT_EQ(got.code, 0u);
  char tag[64];
  std::snprintf(tag, sizeof tag, "<id=1.%u.1>\n", unsigned(id.number));
  EXPECT_EQ(got.body, tag + body);
  std::vector<uint16_t> to = got.to;
  std::sort(to.begin(), to.end());
  EXPECT_EQ(to, (std::vector<uint16_t>{301, 320}));
}

TEST_F(MailTest, TheRecipientLimitRefusesAdditionsAndSends) {
  StartWithForeignNode();
  const VELAPI_xEvendId id = MarenEntry("Crowd", {{Day(5) + 600, 60, false}},
                                        {kMarenId, kTobinId, kIlseId, kAdaId, kRubenId});
  Limits("maxmaildistr = 2\n");
  TestMail mail(db_.get());
  const VELAPI_xInstanceId instance{id, 1};
  mail.Load(&instance, nullptr, nullptr, KDR_String("Message regarding:"), 5);
  mail.BuildBody();
  // The first fill stops at two rows with one box.
  EXPECT_EQ(mail.list.GetRowCount(), 2);
  EXPECT_EQ(mail.errors, std::vector<uint16_t>{22318});
  EXPECT_TRUE(mail.LimitReached());
  // Add All Attendees does nothing while the limit holds.
  mail.AddAllAttendees();
  EXPECT_EQ(mail.list.GetRowCount(), 2);
  // A deletion clears it: then the user is added too, up to the limit.
  mail.list.SetRowSelected(true, 0);
  mail.DeleteSelected();
  EXPECT_FALSE(mail.LimitReached());
  EXPECT_EQ(mail.list.GetRowCount(), 1);
  mail.AddOwner();
  EXPECT_EQ(mail.list.GetRowCount(), 2);
  uint16_t row = 0;
  EXPECT_TRUE(mail.list.FindItem(kMarenId, row));

  // A resource owner's designates come in, each row naming the resource.
  mail.errors.clear();
  Limits("maxmaildistr = 30\n");
  mail.AddRecipient(kRoomId, true);
  mail.AddRecipient(kProjectorId, true);
  mail.AddRecipient(kTobinId, false);  // already there or added once
  std::vector<std::string> rows = mail.list.Texts();
  EXPECT_NE(std::find(rows.begin(), rows.end(), Name(kIlseId) + "  (" + Name(kRoomId) + ")"),
            rows.end());
  EXPECT_NE(std::find(rows.begin(), rows.end(),
                      Name(kIlseId) + "  (" + Name(kProjectorId) + ")"),
            rows.end());
  EXPECT_FALSE(mail.list.FindItem(kRoomId, row));
  EXPECT_EQ(std::count(rows.begin(), rows.end(), Name(kTobinId)), 1);

  // More rows than the limit: refused with the box, nothing posted.
  Limits("maxmaildistr = 2\n");
  EXPECT_EQ(mail.Send(), 0);
  EXPECT_EQ(mail.errors, std::vector<uint16_t>{22318});
  EXPECT_EQ(mail.mailed, 0);
  EXPECT_NE(ReadMail(1, kMarenId, "maren-sample").code, 0u);
}

TEST_F(MailTest, AFailedPostIsReportedAndNotClaimedAsSent) {
  StartWithPrefs({"--fault", "398=answer:0x13299"});
  TestMail mail(db_.get());
  const VELAPI_xInstanceId instance{{1, 1}, 1};
  mail.Load(&instance, nullptr, nullptr, KDR_String("Message regarding:"), 5);
  mail.BuildBody();
  ASSERT_NE(mail.list.GetRowCount(), 0);
  EXPECT_EQ(mail.Send(), 0);
  EXPECT_EQ(mail.mailed, 0);
  EXPECT_TRUE(recorder_.HasError("KDR_MailMsgDlog", 520));
}

TEST_F(MailTest, ANewEntryNoticeLeavesOutWhoRefusesSuchNotices) {
  StartWithPrefs();
  const VELAPI_xEvendId id =
      MarenEntry("Kick-off", {{Day(5) + 600, 60, false}}, {kMarenId, kTobinId, kIlseId});
  TestMail mail(db_.get());
  mail.Load(nullptr, &id, nullptr, KDR_String("x"), 13);
  mail.BuildBody();
  // Nobody in the sample accepts notices of new entries: the first fill
  // adds nobody and names nobody; the button names them.
  EXPECT_EQ(mail.list.GetRowCount(), 0);
  EXPECT_TRUE(mail.refused.empty());
  mail.AddAllAttendees();
  EXPECT_EQ(mail.refused, std::vector<std::string>{"22310 22311 3"});
}

TEST_F(MailTest, ChangeNoticesAskOnlineAndOtherwiseTellForeignAttendees) {
  StartWithForeignNode();
  const VELAPI_xEvendId id = MarenEntry("Review", {{Day(5) + 600, 60, false}},
                                        {kMarenId, kTobinId, kAdaId});
  const VELAPI_xEvendId other = MarenEntry("Other", {{Day(6) + 600, 60, false}},
                                           {kMarenId, kAdaId});
  std::vector<std::string> asked, dialogs;
  int answer = 1;  // No
  KDR_MailMsgDlog::s_askQuestion = [&](const KDR_String& m, const KDR_String& t) {
    asked.push_back(std::string(t.GetBuffer()) + ": " + m.GetBuffer());
    return answer;
  };
  auto run = [&](const KDR_String& subject, uint32_t mask) {
    dialogs.push_back(std::string(subject.GetBuffer()) + " " + std::to_string(mask));
  };
  // No: only the subject, only to the foreign attendee.
  KDR_MailMsgDlog::NotifyEntryChange(db_.get(), 3, 0, &id, nullptr, run);
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "Changed Meeting: The attendees' agendas have been updated. Do you wish "
                       "to send an e-mail message?"}));
  EXPECT_TRUE(dialogs.empty());
  Mail m = ReadMail(1, kMarenId, "maren-sample");
  EXPECT_EQ(m.body, "The following Meeting has been modified:");
  EXPECT_EQ(m.to, std::vector<uint16_t>{320});

  // Instances of two events: only the first one's foreign attendees.
  KDR_InstanceSet set;
  set.Add({other, 1});
  set.Add({id, 1});  // iterated first
  KDR_MailMsgDlog::NotifyInstancesChange(db_.get(), 1, 0, 1, &set, run);
  m = ReadMail(2, kMarenId, "maren-sample");
  EXPECT_EQ(m.body, "The following Meeting has been deleted:");
  EXPECT_NE(ReadMail(3, kMarenId, "maren-sample").code, 0u);

  // Yes: the dialog with the subject and the mask.
  answer = 0;
  const VELAPI_xInstanceId one{id, 1};
  KDR_MailMsgDlog::NotifyEntryChange(db_.get(), 2, 0, &id, &one, run);
  EXPECT_EQ(dialogs, std::vector<std::string>{"The following Meeting has been rescheduled: 5"});
  KDR_MailMsgDlog::s_askQuestion = nullptr;

  // Whether others are concerned.
  uint16_t kind = 9;
  EXPECT_EQ(KDR_MailMsgDlog::HasOtherAttendees(db_.get(), one, &kind), 1);
  EXPECT_EQ(kind, 0);
  const VELAPI_xEvendId alone = MarenEntry("Alone", {{Day(6) + 900, 30, false}}, {kMarenId}, 3);
  EXPECT_EQ(KDR_MailMsgDlog::HasOtherAttendees(db_.get(), {alone, 1}, &kind), 0);
  EXPECT_EQ(kind, 3);
}

// The notices ask whenever a caller calls them, whoever attends: an entry
// of Maren's alone as well as one with Tobin, a whole entry, one instance
// or a set. Whom a change concerns is each caller's own test.
TEST_F(MailTest, ChangeNoticesAskWhoeverAttends) {
  StartWithPrefs();
  const VELAPI_xEvendId alone = MarenEntry("Alone", {{Day(5) + 600, 30, false}}, {kMarenId});
  const VELAPI_xEvendId both =
      MarenEntry("Both", {{Day(5) + 700, 30, false}}, {kMarenId, kTobinId});
  int asked = 0;
  KDR_MailMsgDlog::s_askQuestion = [&](const KDR_String&, const KDR_String&) {
    ++asked;
    return 1;  // No
  };
  auto run = [](const KDR_String&, uint32_t) {};
  const struct {
    const char* what;
    std::function<void(const VELAPI_xEvendId&)> call;
  } flows[] = {
      {"whole entry", [&](const VELAPI_xEvendId& id) {
         KDR_MailMsgDlog::NotifyEntryChange(db_.get(), 3, 0, &id, nullptr, run);
       }},
      {"one instance", [&](const VELAPI_xEvendId& id) {
         const VELAPI_xInstanceId one{id, 1};
         KDR_MailMsgDlog::NotifyEntryChange(db_.get(), 2, 0, &id, &one, run);
       }},
      {"a set", [&](const VELAPI_xEvendId& id) {
         KDR_InstanceSet set;
         set.Add({id, 1});
         KDR_MailMsgDlog::NotifyInstancesChange(db_.get(), 1, 0, 1, &set, run);
       }},
  };
  for (const auto& flow : flows)
    for (const VELAPI_xEvendId& id : {alone, both}) {
      asked = 0;
      flow.call(id);
      EXPECT_EQ(asked, 1) << flow.what << ", event " << id.number;
    }
  KDR_MailMsgDlog::s_askQuestion = nullptr;
}

// The agenda views' Delete offers the notice, before the deletion, when
// the server allows mail, MailOnDelete is set and Maren may delete the
// entry in the agenda shown: her own meeting; not Tobin's meeting that
// she attends (she may reply) nor Ilse's of which she sees the times
// only: the server refuses those deletions.
TEST_F(MailTest, TheViewsDeleteOffersTheNoticeOnlyForWhatTheUserMayDelete) {
  StartWithPrefs();
  GrantTimesOnly(kIlseId);
  const VELAPI_xEvendId own = MarenEntry("Own", {{Day(5) + 600, 30, false}}, {kMarenId, kIlseId});
  const VELAPI_xEvendId tobins = EntryOf(kTobinId, "tobin-sample", "Tobin's",
                                         {{Day(5) + 700, 30, false}}, {kTobinId, kMarenId});
  const VELAPI_xEvendId ilses = EntryOf(kIlseId, "ilse-sample", "Ilse's",
                                        {{Day(5) + 800, 30, false}}, {kIlseId, kTobinId});
  KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
  ASSERT_NE(prefs, nullptr);
  const uint32_t mailOnDelete = prefs->MailOnDelete;
  // Whether the notice is offered for the instance, shown in `agenda`.
  auto offered = [&](const VELAPI_xEvendId& id, const VELAPI_xItemId& attendee,
                     const VELAPI_xItemId& agenda) {
    BK_LIST handles = nullptr;
    KDR_AutoList holder(handles);
    VELAPI_xEvInstAttId key{};
    key.xInstanceId = {id, 1};
    EXPECT_EQ(Cache()->LoadInstance(key, &handles), 0u);
    KDR_Event* entry = nullptr;
    KDR_Event* found = nullptr;
    for (uint32_t c = handles != nullptr ? BK_ListGetFirst(handles, &key, &entry) : 1; c == 0;
         c = BK_ListGetNext(handles, &key, &entry))
      if (found == nullptr && xItemIdIsEqual(&key.xItemId, &attendee)) found = entry;
    EXPECT_NE(found, nullptr) << id.number;
    return KDR_OffersDeleteNotice(db_.get(), found, agenda);
  };
  const struct {
    const char* what;
    bool mail, preference;
    VELAPI_xEvendId id;
    VELAPI_xItemId attendee, agenda;
    bool offered;
  } rows[] = {
      {"her own meeting", true, true, own, kMarenId, kMarenId, true},
      {"her own, MailOnDelete off", true, false, own, kMarenId, kMarenId, false},
      {"her own, no mail on the server", false, true, own, kMarenId, kMarenId, false},
      {"Tobin's meeting she attends", true, true, tobins, kMarenId, kMarenId, false},
      {"Ilse's, times only, in Ilse's agenda", true, true, ilses, kIlseId, kIlseId, false},
  };
  for (const auto& row : rows) {
    Limits(row.mail ? "mail = TRUE\n" : "mail = FALSE\n");
    prefs->MailOnDelete = row.preference ? 1 : 0;
    EXPECT_EQ(offered(row.id, row.attendee, row.agenda), row.offered) << row.what;
  }
  prefs->MailOnDelete = mailOnDelete;
  Limits("mail = TRUE\n");
}

}  // namespace

// The scheduling dialogs on the screen, over a session signed on to
// calserver: "Delete Entries" from the week window's Delete of the
// repeating stand-up (header and dates, the selection kept together,
// Cancel deleting nothing), "Check Conflicts" and "Details of Conflict"
// for the stand-up's second date moved onto its first, and "Mail Message"
// for the weekly planning (its recipients, Delete, Cancel). Each is
// pictured once it is up; buttons are pressed with the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/api/velapi_lists.h"
#include "lists/TListBox.h"
#include "people/CNameCtrl.h"
#include "people/PeopleDialogSupport.h"
#include "scheduling/CAvailableRoomsDialog.h"
#include "scheduling/CCheckConflictsDialog.h"
#include "scheduling/CConflictDetails.h"
#include "scheduling/CMailMessage.h"
#include "scheduling/core/KDR_MailMsgDlog.h"
#include "scheduling/CMultiDelete.h"
#include "scheduling/CRepeatingDateDialog.h"
#include "controls/CDateControl.h"
#include "foundation/KDR_DateAndTime.h"
#include "controls/CU32ComboBox.h"
#include "controls/CNumberField.h"
#include "scheduling/CFreqPages.h"
#include "scheduling/CSuggestTime.h"
#include "controls/CTimeControl.h"
#include "scheduling/InstallSchedulingHooks.h"
#include "tests/scheduling/core/planned_lists.h"
#include "tests/views/motif/window_fixture.h"

namespace {

using window_fixture::AgendaWindowFixture;

// Event ids in the sample data. An instance id adds the number of the date, so {kStandUp, 2} is
// the stand-up's second date.
constexpr VELAPI_xEvendId kStandUp = {6, 1};
constexpr VELAPI_xEvendId kPlanning = {1, 1};

// Presses the button at its centre with the pointer. A fatal assertion in here returns from Click
// alone, so the steps that called it carry on after a failed press.
void Click(Widget button) {
  // An unrealized widget has no window to click on, and the steps may come before the dialog has
  // laid itself out, so the size is read only after this wait.
  ASSERT_TRUE(qv::WaitUntil([&] { return XtIsRealized(button) && XtIsManaged(button); }, 3000));
  Dimension w = 0, h = 0;
  XtVaGetValues(button, XmNwidth, &w, XmNheight, &h, nullptr);
  ASSERT_TRUE(qv::ClickAt(button, w / 2, h / 2));
}

// Puts the text and the selection of a list into one value: a selected row "Stand-up" comes out as
// "*Stand-up", an unselected one without the star. One comparison then checks both.
template <class T>
std::vector<std::string> Rows(KDR_TListBox<T>* list) {
  std::vector<std::string> out;
  for (uint16_t r = 0; r < list->GetRowCount(); ++r) {
    KDR_String text;
    list->GetRowString(r, text);
    out.push_back(std::string(list->IsRowSelected(r) ? "*" : "") + text.GetBuffer());
  }
  return out;
}

// What the steps inside a dialog's modal loop saw.
struct Seen {
  // Each test gives these its own meaning. Usually rows is the first reading of a list, and more
  // is a second reading or a second list.
  std::vector<std::string> rows, more;
  bool sensitive = false;
  // A count of dialogs in one test, a yes/no flag or a number read from a field in others.
  int runs = 0;
};
// Global because After takes its steps as a plain function pointer, so the lambdas passed to it
// cannot capture the test's locals. SetUp clears it for each test.
Seen g_seen;

// The steps run from a timer once the dialog is up.
template <class D>
void After(D* dialog, void (*steps)(D*)) {
  // Lives on the heap because After returns long before the timer fires. The timer callback owns
  // it from then on.
  struct Pending {
    D* dialog;
    void (*steps)(D*);
  };
  // The timeout is dispatched by the dialog's own modal loop, so the steps run while the test is
  // still blocked in the call that opened the dialog. They have to end with a press that closes
  // it, or that call does not return.
  XtAppAddTimeOut(qv::TestAppContext(), 300,
                  [](XtPointer client, XtIntervalId*) {
                    auto* q = static_cast<Pending*>(client);
                    q->steps(q->dialog);
                    // An Xt timeout fires once, so this is the only release. It comes after the
                    // steps, which may themselves dispatch events, and it no longer touches the
                    // dialog they closed.
                    delete q;
                  },
                  new Pending{dialog, steps});
}

// Base of the dialog tests. A test sets the dialog's s_onShown first, then makes the blocking call
// that opens it. The steps queued by After fill g_seen and close the dialog, and the test checks
// g_seen once the call is back.
class SchedulingDialogs : public AgendaWindowFixture {
 protected:
  void SetUp() override {
    AgendaWindowFixture::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so it has to be asked
    // for here before app() is used.
    if (HasFatalFailure()) return;
    static bool once = false;
    // The static outlives the fixture, which is built anew for each test, so the actions are
    // registered once in the process.
    if (!once) CNameCtrl::RegisterActions(app());
    once = true;
    g_seen = Seen();
  }
  // The callbacks are static members and would outlive the test. Left set, they would run this
  // test's steps on a dialog opened by a later one. This also covers tests that an assertion ended
  // early.
  void TearDown() override {
    CMultiDelete::s_onShown = nullptr;
    CCheckConflictsDialog::s_onShown = nullptr;
    CConflictDetails::s_onShown = nullptr;
    CMailMessage::s_onShown = nullptr;
    CSuggestTime::s_onShown = nullptr;
    CAvailableRoomsDialog::s_onShown = nullptr;
    CRepeatingDateDialog::s_onShown = nullptr;
    AgendaWindowFixture::TearDown();
  }
  // Counts an event's dates by fetching it through the session's database, not by looking at the
  // week window.
  uint32_t Instances(const VELAPI_xEvendId& id) {
    VELAPI_Event e;
    KDR_InstanceMap instances;
    KDR_AttendanceMap attendances;
    session_.Db()->EventGetById(id, e, instances, attendances);
    return instances.GetSize();
  }
  // Only the instance is wanted. The event is fetched along with it and dropped.
  VELAPI_EventInstance Instance(const VELAPI_xInstanceId& id) {
    VELAPI_Event e;
    VELAPI_EventInstance i;
    session_.Db()->EvInstGetById(id, &e, &i, nullptr);
    return i;
  }
};

TEST_F(SchedulingDialogs, DeleteEntriesListsTheStandUpAndKeepsItsSelectionTogether) {
  InstallSchedulingHooks();
  CAgendaWindow* week = Open(KDR_VIEW_WEEK);
  ASSERT_TRUE(week->GoToDate(Date(2026, 12, 15)));
  qv::ProcessPending();
  CAgendaView* view = week->GetAgendaFrame()->GetAgendaView();
  const auto& entries = view->GetGrid().GetEntries();
  // Stays -1 when no entry matches, which the assertion below catches. The first match is kept,
  // and that is Tuesday's stand-up.
  int standUp = -1;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].title == "Stand-up" && standUp < 0) standUp = static_cast<int>(i);
  ASSERT_GE(standUp, 0);
  view->Select(standUp);
  // Checked before the call further down, which goes through this hook and needs it to be set.
  ASSERT_TRUE(static_cast<bool>(GetAgendaHooks().deleteSelection));

  // Set before the hook is called, because that call comes back only when the dialog has closed.
  CMultiDelete::s_onShown = [](CMultiDelete* d) {
    After<CMultiDelete>(d, [](CMultiDelete* dialog) {
      qv::ProcessPending();
      qv::SaveScreenshot(XtWindow(XtParent(dialog->baseWidget())), "scheduling-delete-entries");
      g_seen.rows = Rows(dialog->List());
      // The header row selects both dates with it.
      dialog->List()->SelectRow(0);
      // Lets the list finish reacting to the selected header before it is read a second time.
      qv::ProcessPending();
      g_seen.more = Rows(dialog->List());
      g_seen.sensitive = XtIsSensitive(dialog->DeleteButton());
      Click(dialog->CancelButton());
    });
  };
  GetAgendaHooks().deleteSelection(week, view);
  // One header row and two dates.
  ASSERT_EQ(g_seen.rows.size(), 3u);
  EXPECT_EQ(g_seen.rows[0], "Stand-up");
  // rfind with position 0 is a starts-with test: it pins the star and the title but leaves the
  // wording of the date open.
  EXPECT_EQ(g_seen.rows[1].rfind("*Stand-up ", 0), 0u) << g_seen.rows[1];  // Tuesday's, clicked
  EXPECT_EQ(g_seen.rows[2].rfind("Stand-up ", 0), 0u) << g_seen.rows[2];
  ASSERT_EQ(g_seen.more.size(), 3u);
  for (const std::string& row : g_seen.more) EXPECT_EQ(row[0], '*') << row;
  EXPECT_TRUE(g_seen.sensitive);
  // Cancel deletes nothing.
  EXPECT_EQ(Instances(kStandUp), 2u);
}

TEST_F(SchedulingDialogs, CheckConflictsAndTheirDetailsForTheStandUpsSecondDate) {
  // Its start and duration are reused for the planned second date, so the two overlap exactly.
  const VELAPI_EventInstance first = Instance({kStandUp, 1});
  // The second date moved onto the first: Maren and Tobin are busy.
  const VELAPI_xInstanceId second{kStandUp, 2};
  Planned planned;
  planned.Add(second, first.start, first.duration, {kMarenId, kTobinId});
  BK_LIST people = PeopleList({kMarenId, kTobinId});

  CCheckConflictsDialog::s_onShown = [](CCheckConflictsDialog* d) {
    After<CCheckConflictsDialog>(d, [](CCheckConflictsDialog* dialog) {
      qv::ProcessPending();
      qv::SaveScreenshot(XtWindow(XtParent(dialog->baseWidget())), "scheduling-check-conflicts");
      g_seen.rows = Rows(dialog->Dates());
      g_seen.more = Rows(dialog->Details());
      Click(dialog->OkButton());
    });
  };
  Widget parent = CWindowCore::GetActiveShell();
  // Blocks until the steps press OK, which gives 1.
  EXPECT_EQ(CCheckConflictsDialog::Run(parent, planned.rows, planned.attendees, planned.starts,
                                        planned.durations),
            1);
  ASSERT_EQ(g_seen.rows.size(), 1u);
  EXPECT_EQ(g_seen.rows[0][0], '*');
  // Two busy people make four rows, with the indented titles of what they clash with at rows 1 and
  // 3.
  ASSERT_EQ(g_seen.more.size(), 4u);
  EXPECT_EQ(g_seen.more[1], "     Stand-up");
  EXPECT_EQ(g_seen.more[3], "     Stand-up");

  // The second dialog's steps assign to rows and more instead of appending, so nothing from the
  // first dialog is left in them.
  CConflictDetails::s_onShown = [](CConflictDetails* d) {
    After<CConflictDetails>(d, [](CConflictDetails* dialog) {
      qv::ProcessPending();
      qv::SaveScreenshot(XtWindow(XtParent(dialog->baseWidget())), "scheduling-conflict-details");
      g_seen.rows = Rows(dialog->People());
      g_seen.more = Rows(dialog->Entries());
      Click(dialog->OkButton());
    });
  };
  EXPECT_EQ(CConflictDetails::Run(parent, session_.Db(), &second, &people, first.start,
                                  first.duration),
            1);
  EXPECT_EQ(g_seen.rows.size(), 2u);
  // Both people are in the same stand-up, yet it is listed once. The missing star also shows that
  // the entry is not selected.
  EXPECT_EQ(g_seen.more, std::vector<std::string>{"Stand-up"});
  BK_ListDestroy(&people);
}

TEST_F(SchedulingDialogs, MailMessageListsTheAttendeesAndDeleteSelectsTheRowBefore) {
  CMailMessage::s_onShown = [](CMailMessage* d) {
    After<CMailMessage>(d, [](CMailMessage* dialog) {
      qv::ProcessPending();
      qv::SaveScreenshot(XtWindow(XtParent(dialog->baseWidget())), "scheduling-mail-message");
      g_seen.rows = Rows(dialog->Distribution());
      g_seen.sensitive = XtIsSensitive(dialog->OkButton());
      // Takes the last of the two recipients, so after Delete only row 0 is left to receive the
      // selection.
      dialog->Distribution()->SelectRow(1);
      qv::ProcessPending();
      Click(dialog->DeleteButton());
      // The press arrives as pointer events, which are dispatched before the list is read again.
      qv::ProcessPending();
      g_seen.more = Rows(dialog->Distribution());
      Click(dialog->CancelButton());
    });
  };
  const VELAPI_xInstanceId planning{kPlanning, 1};
  KDR_String subject("Message regarding:");
  CMailMessage::Run(CWindowCore::GetActiveShell(), &kPlanning, &planning, &subject, 5);
  ASSERT_EQ(g_seen.rows.size(), 2u);  // Tobin and Ilse; not Maren, not the room
  EXPECT_TRUE(g_seen.sensitive);
  ASSERT_EQ(g_seen.more.size(), 1u);
  // Adding one star to the first reading also pins that row 0 was unselected when the dialog came
  // up. Otherwise two stars would be expected here.
  EXPECT_EQ(g_seen.more[0], "*" + g_seen.rows[0]);
}

// The clock the suggestion test sets.
time_t g_clock = 0;

// Yes to the mail question after a delete of several dates: the dialog
// opens over the set with the attendees of every date.
TEST_F(SchedulingDialogs, MailAboutSeveralDeletedDatesOpensAfterYes) {
  CMailMessage::s_onShown = [](CMailMessage* d) {
    After<CMailMessage>(d, [](CMailMessage* dialog) {
      qv::ProcessPending();
      // Counts the dialogs opened, so a second one for the same set of dates would show as 2.
      ++g_seen.runs;
      g_seen.rows = Rows(dialog->Distribution());
      Click(dialog->CancelButton());
    });
  };
  std::vector<std::string> asked;
  // Kept so it can be put back. The replacement captures the local vector asked by reference and
  // must not stay installed after the test. No fatal assertion stands between the two, so the
  // restore is reached.
  const auto installed = KDR_MailMsgDlog::s_askQuestion;
  KDR_MailMsgDlog::s_askQuestion = [&](const KDR_String& message, const KDR_String&) {
    asked.push_back(message.GetBuffer());
    return 0;  // Yes
  };
  // Three dates from two different events, which must still lead to one question and one dialog.
  KDR_InstanceSet dates;
  dates.Add({kStandUp, 1});
  dates.Add({kStandUp, 2});
  dates.Add({kPlanning, 1});
  CMailMessage::NotifyInstancesChange(CWindowCore::GetActiveShell(), 1, 0, 1, &dates);
  KDR_MailMsgDlog::s_askQuestion = installed;
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(g_seen.runs, 1) << "no mail dialog after Yes";
  EXPECT_FALSE(g_seen.rows.empty());
}

TEST_F(SchedulingDialogs, SuggestTimeListsMondaysFreeTimesAndOkTakesTheFirst) {
  CSuggestTime::s_onShown = [](CSuggestTime* d) {
    After<CSuggestTime>(d, [](CSuggestTime* dialog) {
      qv::ProcessPending();
      // Extended hours: the custom times go insensitive; Between: back.
      Click(dialog->ExtendedToggle());
      qv::ProcessPending();
      g_seen.sensitive = XtIsSensitive(dialog->StartTime()->GetTextWidget());
      // Read before List is pressed, so it tells whether OK can be used while there are no
      // suggestions.
      g_seen.runs = XtIsSensitive(dialog->OkButton()) ? 1 : 0;
      Click(dialog->BetweenToggle());
      qv::ProcessPending();
      Click(dialog->ListButton());
      // The suggestions have to be in the list before it is pictured and read.
      qv::Settle();
      qv::SaveScreenshot(XtWindow(XtParent(dialog->baseWidget())), "scheduling-suggest-time");
      g_seen.rows = Rows(dialog->Suggestions());
      // Three states as words, empty when off. Expected are "custom", "ok" and "": the time fields
      // are back, OK can be used and Extended is no longer set.
      g_seen.more = {XtIsSensitive(dialog->StartTime()->GetTextWidget()) ? "custom" : "",
                     XtIsSensitive(dialog->OkButton()) ? "ok" : "",
                     peopledlg::IsSet(dialog->ExtendedToggle()) ? "extended" : ""};
      Click(dialog->OkButton());
    });
  };
  BK_LIST people = PeopleList({kMarenId, kTobinId});
  // Run takes these as input and writes the chosen suggestion back. The time goes in as 0 and
  // comes out as 480.
  uint32_t date = kSampleWeek, duration = 60, time = 0;
  // Past times are never offered: the program's clock stands on the
  // Sunday before.
  struct SundayClock {
    SundayClock() {
      // kSampleWeek is Monday 00:00 in local minutes, so 720 less is Sunday 12:00.
      const uint32_t sunday = KDR_DateAndTime::LocalToUtc(kSampleWeek - 720);
      g_clock = KDR_DateAndTime::MinutesToUnixTime(sunday);
      // The source captures nothing and reads g_clock, which is why the clock is a global. It has
      // to be installed before GetNow is asked on the next line.
      KDR_DateAndTime::SetClockSource([] { return g_clock; });
      // Corrects for any gap between the time set and the time GetNow reports. If it reads 5
      // minutes ahead, the difference is -5 and the clock goes back 300 seconds. The cast keeps a
      // negative difference from wrapping.
      g_clock += (static_cast<time_t>(sunday) - KDR_DateAndTime::GetNow()) * 60;
    }
    // A destructor puts the real clock back even when the assertion below leaves the test early.
    ~SundayClock() { KDR_DateAndTime::SetClockSource(nullptr); }
  } clock;
  ASSERT_EQ(CSuggestTime::Run(CWindowCore::GetActiveShell(), session_.Db(), people, date,
                              kSampleWeek, duration, time),
            1);
  BK_ListDestroy(&people);
  EXPECT_FALSE(g_seen.sensitive);
  EXPECT_EQ(g_seen.runs, 0);  // no rows yet
  // The weekly planning, 10:00 to 11:00, leaves 08:00 and 11:00 free.
  ASSERT_EQ(g_seen.rows.size(), 2u);
  EXPECT_EQ(g_seen.rows[0][0], '*');
  EXPECT_EQ(g_seen.more, (std::vector<std::string>{"custom", "ok", ""}));
  EXPECT_EQ(date, kSampleWeek);
  // 480 minutes after midnight is 08:00, the first of the two suggestions.
  EXPECT_EQ(time, 480u);
  EXPECT_EQ(duration, 60u);
}

TEST_F(SchedulingDialogs, AvailableResourcesOffersTheFreeRoomsAndOkHandsThemOut) {
  CAvailableRoomsDialog::s_onShown = [](CAvailableRoomsDialog* d) {
    After<CAvailableRoomsDialog>(d, [](CAvailableRoomsDialog* dialog) {
      qv::ProcessPending();
      qv::SaveScreenshot(XtWindow(XtParent(dialog->baseWidget())), "scheduling-available-rooms");
      g_seen.rows = Rows(dialog->Resources());
      g_seen.sensitive = XtIsSensitive(dialog->OkButton());
      // Adds row 1 to the row 0 that is already selected, so OK hands out two rooms.
      dialog->Resources()->SetRowSelected(true, 1);
      Click(dialog->OkButton());
    });
  };
  // Saturday 10:00, when neither resource is booked.
  BK_LIST planned = nullptr;
  // The instance id is the key. The 8 matches the two 4-byte numbers in span, the start and the
  // duration.
  BK_ListCreate(&planned, sizeof(VELAPI_xInstanceId), 8, 0, xInstanceIdCompare, nullptr);
  const VELAPI_xInstanceId id{{9999, 1}, 1};
  // Monday 00:00 plus 5 days of 1440 minutes is Saturday, and 600 more is 10:00. The start is
  // handed over in UTC, the duration of 60 in minutes.
  uint32_t span[2] = {KDR_DateAndTime::LocalToUtc(kSampleWeek + 5 * 1440 + 600), 60};
  BK_ListAddLast(planned, &id, span);
  // Filled by Run and destroyed by the caller. It may still be null when the dialog gives nothing,
  // hence the checks below.
  BK_LIST rooms = nullptr;
  EXPECT_EQ(CAvailableRoomsDialog::Run(CWindowCore::GetActiveShell(), planned, &rooms), 1);
  ASSERT_EQ(g_seen.rows.size(), 2u);
  EXPECT_EQ(g_seen.rows[0][0], '*');
  EXPECT_TRUE(g_seen.sensitive);
  uint32_t n = 0;
  if (rooms != nullptr) BK_ListGetElemNum(rooms, &n);
  EXPECT_EQ(n, 2u);
  if (rooms != nullptr) BK_ListDestroy(&rooms);
  BK_ListDestroy(&planned);
}

// "Repeating Event" on Tuesday 15 December: For greys the end date, Until
// brings it back; every day until Friday, OK: four dates.
TEST_F(SchedulingDialogs, RepeatingEventExpandsEveryDayUntilTheEndDate) {
  CRepeatingDateDialog::s_onShown = [](CRepeatingDateDialog* d) {
    After<CRepeatingDateDialog>(d, [](CRepeatingDateDialog* dialog) {
      qv::ProcessPending();
      Click(dialog->ForToggle());
      qv::ProcessPending();
      g_seen.more.push_back(XtIsSensitive(dialog->EndDate()->GetTextWidget()) ? "end" : "");
      // Empty is expected: For and Until exclude each other, so pressing For clears Until.
      g_seen.more.push_back(peopledlg::IsSet(dialog->UntilToggle()) ? "until" : "");
      Click(dialog->UntilToggle());
      qv::ProcessPending();
      g_seen.more.push_back(XtIsSensitive(dialog->EndDate()->GetTextWidget()) ? "end" : "");
      // Monday plus 4 days is Friday, the last date to be included.
      dialog->EndDate()->SetMinutes(kSampleWeek + 4 * 1440);
      // Typing 0 into the interval shows 1.
      dialog->Daily()->Value()->SetValue(0);
      // The message is delivered by hand so that the page reacts to the 0 just put into the field.
      // The 1 it falls back to is also the interval of the expansion.
      dialog->Daily()->ListenToMessage(27, 0);
      g_seen.runs = dialog->Daily()->Value()->GetValue();
      qv::ProcessPending();
      qv::SaveScreenshot(XtWindow(XtParent(dialog->baseWidget())), "scheduling-repeating-event");
      Click(dialog->OkButton());
    });
  };
  BK_LIST dates = nullptr;
  // The start is Tuesday at 10:00: one day of 1440 minutes after Monday, plus 600.
  EXPECT_EQ(RunRepeatingDateDialog(CWindowCore::GetActiveShell(), kSampleWeek + 1440 + 600,
                                   &dates, 1),
            1u);
  EXPECT_EQ(g_seen.more, (std::vector<std::string>{"", "", "end"}));
  EXPECT_EQ(g_seen.runs, 1);
  uint32_t n = 0;
  if (dates != nullptr) BK_ListGetElemNum(dates, &n);
  // Tuesday, Wednesday, Thursday and Friday: the start and the end date both count.
  EXPECT_EQ(n, 4u);
  if (dates != nullptr) BK_ListDestroy(&dates);
}

// The Monthly pages' lists as the user sees them: "Monthly on date(s)"
// lists the 31 days and "Monthly on day(s)" the 35 weekday positions,
// each row with its text.
TEST_F(SchedulingDialogs, RepeatingMonthlyListsShowEveryRowsText) {
  CRepeatingDateDialog::s_onShown = [](CRepeatingDateDialog* d) {
    After<CRepeatingDateDialog>(d, [](CRepeatingDateDialog* dialog) {
      // Reads the rows without the star that Rows would add, since a selected row must not upset
      // the comparison of the texts.
      auto texts = [](KDR_TListBox<unsigned int>* list) {
        std::vector<std::string> out;
        for (uint16_t r = 0; r < list->GetRowCount(); ++r) {
          KDR_String text;
          list->GetRowString(r, text);
          out.push_back(text.GetBuffer());
        }
        return out;
      };
      const struct {
        uint16_t frequency;
        TListBox<unsigned int>* list;
        const char* picture;
      } pages[] = {
          {2, dialog->MonthOnDate()->List(), "scheduling-repeating-month-dates"},
          {3, dialog->Monthly()->List(), "scheduling-repeating-month-days"},
      };
      for (const auto& page : pages) {
        dialog->Frequency()->SelectIndex(page.frequency);
        // Called by hand after the index is set, to bring up the page that goes with it.
        dialog->OnFrequencyChanged();
        qv::ProcessPending();
        qv::Settle();
        XWindowAttributes a{};
        Widget w = page.list->GetWidget();
        // The order matters: XtWindow is of use only once the widget is realized, and the map
        // state only once the query succeeded. IsViewable also needs every ancestor mapped, so a
        // list on a hidden page does not pass.
        const bool viewable = XtIsRealized(w) &&
                              XGetWindowAttributes(XtDisplay(w), XtWindow(w), &a) != 0 &&
                              a.map_state == IsViewable;
        g_seen.more.push_back(viewable ? "shown" : "hidden");
        // Both pages go into one vector, 31 dates followed by 35 weekday positions, 66 rows in
        // all.
        for (const std::string& t : texts(page.list)) g_seen.rows.push_back(t);
        qv::SaveScreenshot(XtWindow(XtParent(dialog->baseWidget())), page.picture);
      }
      Click(dialog->CancelButton());
    });
  };
  BK_LIST dates = nullptr;
  RunRepeatingDateDialog(CWindowCore::GetActiveShell(), kSampleWeek + 1440 + 600, &dates, 1);
  if (dates != nullptr) BK_ListDestroy(&dates);
  EXPECT_EQ(g_seen.more, (std::vector<std::string>{"shown", "shown"}));
  std::vector<std::string> expected;
  const char* suffixes[] = {"th", "st", "nd", "rd"};
  for (int d = 1; d <= 31; ++d) {
    const int ones = d % 10;
    const bool teen = d / 10 == 1;
    // Index 0 is "th". 21 ends in 1 and becomes "21st", 11 is a teen and becomes "11th", and 24
    // ends in more than 3 and becomes "24th".
    expected.push_back(std::to_string(d) + suffixes[!teen && ones <= 3 ? ones : 0]);
  }
  const char* weekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                            "Thursday", "Friday", "Saturday"};
  const char* weeks[] = {"1st", "2nd", "3rd", "4th", "Last"};
  // The week is the outer loop, so the list runs from "1st Sunday" to "1st Saturday" before "2nd
  // Sunday".
  for (const char* w : weeks)
    for (const char* day : weekdays) expected.push_back(std::string(w) + " " + day);
  EXPECT_EQ(g_seen.rows, expected);
}

}  // namespace

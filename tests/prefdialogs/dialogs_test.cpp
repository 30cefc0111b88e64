// The preference dialogs as a user meets them: each opened through the
// command dialog hook, pictured, changed with the pointer and keys, and
// what OK stored read back from the profile file and, over a second
// connection, from the user's record on calserver.
#include "tests/app/session/session_fixture.h"

#include <Xm/List.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandHooks.h"
#include "controls/CNumberField.h"
#include "controls/CTimeControl.h"
#include "controls/CU32ComboBox.h"
#include "data/KDR_Database.h"
#include "lib/api/api_event.h"
#include "lib/api/api_item.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/bk_list.h"
#include "platform/epak/epak.h"
#include "prefdialogs/CColorEntries.h"
#include "prefdialogs/CSchedPrefsDlog.h"
#include "prefdialogs/CHolidays.h"
#include "controls/CTextField.h"
#include "lists/TIconStringArrayLB.h"
#include "prefdialogs/InstallPrefsDialogs.h"
#include "prefdialogs/PrefTabDialogs.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "prefs/KDR_IntrayPrefsDlog.h"
#include "prefs/KDR_SchedPrefsDlog.h"
#include "ui/CColorTable.h"
#include "ui/CApplicationBase.h"
#include "tests/prefdialogs/prefdialogs_fixture.h"

namespace {

class PrefDialogs : public PrefDialogsTest {};

CSchedPrefsDlog* s_sched = nullptr;
CColorEntries* s_colors = nullptr;

// The installer answers only its own dialogs; every other one goes on to
// the answer that was there before.
TEST_F(PrefDialogs, OtherDialogsArePassedOn) {
  for (CommandDialog d : {CommandDialog::kAccessRights, CommandDialog::kChangePassword,
                          CommandDialog::kOfflinePrefs, CommandDialog::kWhereIs})
    EXPECT_TRUE(Open(d));
  EXPECT_EQ(passedOn_.size(), 4u);
}

// Monday's normal start typed as 08:30, the day picked with the pointer;
// a reversed pair is refused with its box first. OK writes the record and
// remembers the weekday.
TEST_F(PrefDialogs, SchedulingStoresTheEditedDay) {
  Start();
  CSchedPrefsDlog* dlg = nullptr;
  CSchedPrefsDlog::s_onCreated = [](CSchedPrefsDlog* d) { s_sched = d; };
  s_sched = nullptr;
  uidata::AlertAnswerer alerts({1}, "prefs-scheduling-error");
  UiScript user({
      [&] { return s_sched != nullptr && Viewable(s_sched->GetForm()); },
      [&] {
        dlg = s_sched;
        qv::SaveScreenshot(None, "prefs-scheduling");
        return PickWithPointer(dlg->DayCombo()->baseWidget(), 1);
      },
      [&] { return TypeInto(dlg->Time(0)->GetTextWidget(), "2330"); },
      [&] { return ShowsDigits(dlg->Time(0)->GetTextWidget(), "2330"); },
      [&] { return qv::Settle() && uidata::ClickWidget(XtNameToWidget(dlg->GetForm(), "btn_ok")); },
      [&] { return alerts.seen.size() == 1; },
      [&] { return TypeInto(dlg->Time(0)->GetTextWidget(), "0830"); },
      [&] { return ShowsDigits(dlg->Time(0)->GetTextWidget(), "0830"); },
      [&] { return qv::Settle() && uidata::ClickWidget(XtNameToWidget(dlg->GetForm(), "btn_ok")); },
  });
  EXPECT_TRUE(Open(CommandDialog::kScheduling));
  CSchedPrefsDlog::s_onCreated = nullptr;
  EXPECT_TRUE(user.Finished()) << user.Done();
  ASSERT_EQ(alerts.seen.size(), 1u);
  EXPECT_EQ(alerts.seen[0].message,
            "The day's normal start time must be earlier than the day's normal end time.");
  VELAPI_Item record = ServerRecord();
  EXPECT_EQ(record.work_hours.days[1].minutes[0], 510);
  EXPECT_EQ(KDR_SchedPrefsDlog::GetWorkingHours()->Days[1].NormalStart, 510);
  EXPECT_EQ(ProfileKey(Profile(), "TABS", "CSchedPrefsDlog"), "1");
  EXPECT_TRUE(passedOn_.empty());
}

// A record that cannot be written (the server has gone): the failure is
// reported, nothing is applied, and the dialog stays open until Cancel.
TEST_F(PrefDialogs, FailedWriteKeepsTheDialogOpen) {
  Start();
  const KDR_WorkingHours before = *KDR_SchedPrefsDlog::GetWorkingHours();
  s_sched = nullptr;
  CSchedPrefsDlog::s_onCreated = [](CSchedPrefsDlog* d) { s_sched = d; };
  uidata::AlertAnswerer alerts({1, 1, 1}, "prefs-scheduling-failure");
  bool stillOpen = false;
  UiScript user({
      [&] { return s_sched != nullptr && Viewable(s_sched->GetForm()); },
      [&] { return TypeInto(s_sched->Time(0)->GetTextWidget(), "0700"); },
      [&] {
        server_->Stop();
        return qv::Settle() && uidata::ClickWidget(XtNameToWidget(s_sched->GetForm(), "btn_ok"));
      },
      [&] { return !alerts.seen.empty() && uidata::FindShownAlert() == nullptr; },
      [&] {
        stillOpen = Viewable(s_sched->GetForm());
        return uidata::ClickWidget(XtNameToWidget(s_sched->GetForm(), "btn_cancel"));
      },
  });
  Open(CommandDialog::kScheduling);
  CSchedPrefsDlog::s_onCreated = nullptr;
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_FALSE(alerts.seen.empty());
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(std::memcmp(KDR_SchedPrefsDlog::GetWorkingHours(), &before, sizeof before), 0);
  EXPECT_EQ(ProfileKey(Profile(), "TABS", "CSchedPrefsDlog"), "(missing)");
}

// The swatches show each scheme's first colour; picking "Meeting
// Ownership" shows its panel, and OK stores the mode.
TEST_F(PrefDialogs, ColorsShowTheSchemesAndStoreTheMode) {
  Start();
  s_colors = nullptr;
  CColorEntries::s_onCreated = [](CColorEntries* d) { s_colors = d; };
  std::vector<bool> swatchOk;
  bool ownershipShown = false;
  UiScript user({
      [&] { return s_colors != nullptr && Viewable(s_colors->GetForm()); },
      [&] {
        qv::SaveScreenshot(None, "prefs-colors-attendance");
        CColorTable* table = CApplicationBase::GetApplication()->GetColorTable();
        for (int scheme = 0; scheme < CColorEntries::kLegendCount; ++scheme) {
          Pixel first = 0, b = 0, c = 0;
          table->GetSchemePixels(scheme, first, b, c);
          Pixmap pm = s_colors->Swatch(scheme);
          Pixmap shown = 0;
          XtVaGetValues(s_colors->LegendButton(scheme), "pixmap", &shown, nullptr);
          bool found = false;
          Window root;
          int x, y;
          unsigned w = 0, h = 0, bw, depth;
          Display* dpy = XtDisplay(s_colors->GetForm());
          if (pm != 0 && pm == shown && XGetGeometry(dpy, pm, &root, &x, &y, &w, &h, &bw, &depth)) {
            XImage* img = XGetImage(dpy, pm, 0, 0, w, h, AllPlanes, ZPixmap);
            found = img != nullptr && XGetPixel(img, static_cast<int>(w / 2),
                                                static_cast<int>(h / 2)) == first;
            if (img) XDestroyImage(img);
          }
          swatchOk.push_back(found);
        }
        return PickWithPointer(s_colors->SchemeCombo()->baseWidget(), 2);
      },
      [&] {
        ownershipShown = XtIsManaged(s_colors->Panel(2)) && !XtIsManaged(s_colors->Panel(1));
        qv::SaveScreenshot(None, "prefs-colors-ownership");
        return uidata::ClickWidget(XtNameToWidget(s_colors->GetForm(), "btn_ok"));
      },
  });
  EXPECT_TRUE(Open(CommandDialog::kColors));
  CColorEntries::s_onCreated = nullptr;
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(swatchOk, std::vector<bool>(CColorEntries::kLegendCount, true));
  EXPECT_TRUE(ownershipShown);
  EXPECT_EQ(KDR_CalPrefsDlog::GetCalPrefs()->ColorCode, 2u);
  EXPECT_EQ(ProfileKey(Profile(), "GENPREFS", "ColorCode"), "2");
}

// A colour mode the list does not hold shows "Importance Level" and OK
// stores 0.
TEST_F(PrefDialogs, ColorModeOutsideTheListShowsImportance) {
  Start();
  KDR_CalPrefsDlog::GetCalPrefs()->ColorCode = 7;
  s_colors = nullptr;
  CColorEntries::s_onCreated = [](CColorEntries* d) { s_colors = d; };
  bool importance = false;
  UiScript user({
      [&] { return s_colors != nullptr && Viewable(s_colors->GetForm()); },
      [&] {
        importance = XtIsManaged(s_colors->Panel(0)) && s_colors->GetMode() == 0;
        return uidata::ClickWidget(XtNameToWidget(s_colors->GetForm(), "btn_ok"));
      },
  });
  EXPECT_TRUE(Open(CommandDialog::kColors));
  CColorEntries::s_onCreated = nullptr;
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_TRUE(importance);
  EXPECT_EQ(KDR_CalPrefsDlog::GetCalPrefs()->ColorCode, 0u);
}

}  // namespace

namespace {

CHolidays* s_holidays = nullptr;

// Manage Holidays: Return in the title field adds the holiday for the
// chosen date; the row is deleted after the question is answered Yes.
TEST_F(PrefDialogs, HolidaysAddWithReturnAndDelete) {
  Start();
  CHolidays::RegisterActions(qv::TestAppContext());
  qv::AddResourceLines({"*edit_holidays.translations: #override "
                        "~Ctrl ~Alt ~Shift<Key>Return: CHolidaysDoCheck()"});
  s_holidays = nullptr;
  CHolidays::s_onCreated = [](CHolidays* d) { s_holidays = d; };
  uidata::AlertAnswerer alerts({1}, "prefs-holidays-delete");
  // The sample's own holidays are listed from the start.
  size_t rowsAtStart = 0, rowsAfterAdd = 0, rowsAfterDelete = 99;
  bool deleteSensitive = false, addGreyedAtStart = false;
  int waitedTicks = 0;
  UiScript user({
      [&] { return s_holidays != nullptr && Viewable(s_holidays->GetForm()); },
      [&] {
        rowsAtStart = s_holidays->List()->GetRowCount();
        addGreyedAtStart = !XtIsSensitive(s_holidays->AddButton());
        return uidata::ClickWidget(s_holidays->TitleField()->GetTextWidget()) && qv::Settle() &&
               TypeText(" Harbour Festival") && PressKey("Return");
      },
      [&] {
        // The typed keys reach the dialog after xdotool returns: wait for
        // the row (up to ten seconds) rather than read the list at once.
        rowsAfterAdd = s_holidays->List()->GetRowCount();
        if (rowsAfterAdd == rowsAtStart && ++waitedTicks < 200) return false;
        deleteSensitive = XtIsSensitive(s_holidays->DeleteButton());
        qv::SaveScreenshot(None, "prefs-holidays");
        if (!deleteSensitive) return uidata::ClickWidget(s_holidays->OkButton());
        return uidata::ClickWidget(s_holidays->DeleteButton());
      },
      [&] { return alerts.seen.size() == 1 && uidata::FindShownAlert() == nullptr && qv::Settle(); },
      [&] {
        rowsAfterDelete = s_holidays->List()->GetRowCount();
        return uidata::ClickWidget(s_holidays->OkButton());
      },
  });
  Open(CommandDialog::kHolidays);
  CHolidays::s_onCreated = nullptr;
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_TRUE(addGreyedAtStart);
  EXPECT_EQ(rowsAtStart, 4u);
  EXPECT_EQ(rowsAfterAdd, rowsAtStart + 1);
  EXPECT_TRUE(deleteSensitive);
  ASSERT_EQ(alerts.seen.size(), 1u);
  EXPECT_EQ(alerts.seen[0].message,
            "Are you sure you want to delete the holiday \"Harbour Festival\"?");
  EXPECT_EQ(rowsAfterDelete, rowsAtStart);
  EXPECT_TRUE(passedOn_.empty());
}

}  // namespace

namespace {

// Three holidays over two years, made over another connection, beside the
// sample's own. The list keeps the order of its sort column's text,
// compared without case: the month-first date text at first (January 2028
// before February 2027, December 2026 last), the title after a click on
// its heading, the date again after a click on the first heading.
TEST_F(PrefDialogs, HolidayHeadingClicksOrderTheRows) {
  Start();
  BA_PTR session = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&session, profile_->GetFileName(), kMaren, "maren-sample"), 0u);
  const struct {
    const char* title;
    uint32_t start;  // noon UTC
  } holidays[] = {{"Zeta", 19488240u}, {"alpha", 18979920u}, {"Mid", 19108080u}};
  for (const auto& h : holidays) {
    VELAPI_Event e;
    ASSERT_EQ(EventSetNull(session, &e), 0u);
    e.event_class = 2;
    e.security_level = 3;
    e.priority = 2;
    std::snprintf(e.title, sizeof e.title, "%s", h.title);
    BK_LIST times = nullptr, people = nullptr;
    ASSERT_EQ(BK_ListCreate(&times, sizeof(VELAPI_TimeAndMisc), 0, BK_LIST_PLAIN, nullptr,
                            nullptr),
              0u);
    VELAPI_TimeAndMisc t = {h.start, 0, 0, 0};
    BK_ListAddTo(times, &t, nullptr);
    ItemListCreate(&people);
    VELAPI_xEvendId id;
    EXPECT_EQ(EventCreate(session, 0, 0, &e, people, times, nullptr, nullptr, &id, nullptr), 0u);
    BK_ListDestroy(&times);
    BK_ListDestroy(&people);
  }
  SessionDisconnect(&session);

  s_holidays = nullptr;
  CHolidays::s_onCreated = [](CHolidays* d) { s_holidays = d; };
  auto column = [](uint16_t c) {
    std::vector<std::string> out;
    auto* list = s_holidays->List();
    for (uint16_t r = 0; r < list->GetRowCount(); ++r) {
      KDR_String text;
      list->GetCellString(r, c, text);
      out.push_back(text.GetBuffer());
    }
    return out;
  };
  std::vector<std::string> byDate, dates, byTitle, again;
  UiScript user({
      [&] { return s_holidays != nullptr && Viewable(s_holidays->GetForm()); },
      [&] {
        byDate = column(1);
        dates = column(0);
        return qv::ClickAt(s_holidays->List()->GetWidget(), 200, 8) && qv::Settle();
      },
      [&] {
        byTitle = column(1);
        qv::SaveScreenshot(None, "prefs-holidays-by-title");
        return qv::ClickAt(s_holidays->List()->GetWidget(), 40, 8) && qv::Settle();
      },
      [&] {
        again = column(1);
        return uidata::ClickWidget(s_holidays->OkButton());
      },
  });
  Open(CommandDialog::kHolidays);
  CHolidays::s_onCreated = nullptr;
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(dates, (std::vector<std::string>{"01-01-26", "01-01-27", "01-20-28", "02-01-27",
                                              "05-01-27", "12-25-26", "12-26-26"}));
  EXPECT_EQ(byDate, (std::vector<std::string>{"New Year's Day", "New Year's Day", "Zeta", "alpha",
                                               "Mid", "Christmas Day", "Boxing Day"}));
  EXPECT_EQ(byTitle, (std::vector<std::string>{"alpha", "Boxing Day", "Christmas Day", "Mid",
                                                "New Year's Day", "New Year's Day", "Zeta"}));
  EXPECT_EQ(again, byDate);
}

}  // namespace

// The preference tab dialogs as a user meets them: each tab shown and
// pictured, values changed with the pointer and keys, OK, and what was
// stored read back from the profile file and the user's record.
#include "tests/app/session/session_fixture.h"

#include <Xm/List.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandHooks.h"
#include "controls/CDatePeriod.h"
#include "controls/CNumberField.h"
#include "controls/CReminder.h"
#include "controls/CTimeControl.h"
#include "controls/CU32ComboBox.h"
#include "lib/api/api_item.h"
#include "lib/api/api_tz.h"
#include "platform/epak/epak.h"
#include "prefdialogs/InstallPrefsDialogs.h"
#include "prefdialogs/PrefTabDialogs.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "prefs/KDR_IntrayPrefsDlog.h"
#include "prefs/KDR_SchedPrefsDlog.h"
#include "foundation/KDR_TimeZones.h"
#include "tests/platform/guisupport/label_text.h"
#include "tests/prefdialogs/prefdialogs_fixture.h"

namespace {

// Runs each preference dialog from a script of user steps and then checks what was kept. A test
// points the dialog class's creation hook at one of these statics, builds a UiScript and calls
// Open; the script's first step waits until the hook has filled the static and the form is
// viewable. Steps hand values to later steps and to the checks through locals captured by
// reference. The checks follow Open and compare the alerts seen, the block in memory, the server's
// record and the profile text. The hook must be set before Open, and is cleared after it so that a
// later dialog does not write here.
CAgendaPrefs* s_agenda = nullptr;
CIntrayPrefs* s_intray = nullptr;
CDefPrefs* s_defaults = nullptr;
CGenPrefs* s_general = nullptr;

// Shows a tab as a click on its tab would.
bool ShowTab(Widget page) {
  // The page's parent must be the tab stack itself, so callers pass the page's base widget and not
  // a widget deeper inside it.
  XiTabStackSelectTab(XtParent(page), page, True);
  // The result tells only whether the interface settled, not whether the tab changed. A refused
  // switch therefore need not stop the script, which goes on to wait for the alert.
  return qv::Settle();
}

class TabDialogs : public PrefDialogsTest {};

// Display: end before start is refused and keeps the tab; then the hours
// and the interval are typed and picked; Notification: the check interval
// below the server's shortest is refused, 25 is taken. OK writes the
// record and the profile, and remembers the tab shown.
TEST_F(TabDialogs, AgendaPreferences) {
  // The limit of 20 lies between the two intervals typed below: 15 is refused and 25 is accepted.
  Start({"profile\tfile=/users/velden/misc/velden.ini\tsection=LIMITS\tkey=autocontrol\tvalue=20"});
  // Cleared first because the static outlives a test: a pointer left over from an earlier dialog
  // would satisfy the null check in the first step.
  s_agenda = nullptr;
  CAgendaPrefs::s_onCreated = [](CAgendaPrefs* d) { s_agenda = d; };
  // Two answers for the two refusals expected, one for the hours and one for the check interval.
  uidata::AlertAnswerer alerts({1, 1}, "prefs-agenda-error");
  Widget notifyTab = nullptr;
  UiScript user({
      [&] { return s_agenda != nullptr && Viewable(s_agenda->GetForm()); },
      [&] {
        qv::SaveScreenshot(None, "prefs-agenda-display");
        // Each time is valid by itself; only the pair is wrong, 10:00 to 09:00. The refusal comes
        // when the next step tries to leave the tab.
        return TypeInto(s_agenda->Display()->StartTime()->GetTextWidget(), "1000") &&
               TypeInto(s_agenda->Display()->EndTime()->GetTextWidget(), "0900");
      },
      [&] {
        // Kept outside the step because three later uses need it: the second attempt to show the
        // tab, the toggle lookup and the picture step's own work.
        notifyTab = s_agenda->Notify()->baseWidget();
        return ShowTab(notifyTab);
      },
      [&] { return alerts.seen.size() == 1; },
      [&] { return TypeInto(s_agenda->Display()->EndTime()->GetTextWidget(), "1800"); },
      [&] { return PickWithPointer(s_agenda->Display()->Interval()->baseWidget(), 2); },
      [&] { return ShowTab(notifyTab); },
      [&] {
        qv::SaveScreenshot(None, "prefs-agenda-notification");
        // The leading asterisk lets the lookup match at any depth below the page.
        Widget check = XtNameToWidget(notifyTab, "*btn_checkEntry");
        // Clicked only when it is off, since a click on a toggle that is already set would clear
        // it.
        if (!XmToggleButtonGetState(check)) uidata::ClickWidget(check);
        return TypeInto(s_agenda->Notify()->IntervalField()->GetTextWidget(), "15");
      },
      [&] { return qv::Settle() && uidata::ClickWidget(s_agenda->OkButton()); },
      [&] { return alerts.seen.size() == 2; },
      [&] { return TypeInto(s_agenda->Notify()->IntervalField()->GetTextWidget(), "25"); },
      [&] { return qv::Settle() && uidata::ClickWidget(s_agenda->OkButton()); },
  });
  // The checks below rely on the script having run by the time Open returns.
  EXPECT_TRUE(Open(CommandDialog::kAgendaPrefs));
  CAgendaPrefs::s_onCreated = nullptr;
  EXPECT_TRUE(user.Finished()) << user.Done();
  // Stops the test on a wrong count, because the next lines index the first two alerts.
  ASSERT_EQ(alerts.seen.size(), 2u);
  EXPECT_EQ(alerts.seen[0].message, "The day's start time must be earlier than the day's end time.");
  EXPECT_EQ(alerts.seen[1].message,
            "The shortest permitted interval between refreshes is 20 minutes.");
  const KDR_CalPrefs& p = *KDR_CalPrefsDlog::GetCalPrefs();
  // Times are held as minutes since midnight: "1000" is 10 * 60 = 600, and the corrected end
  // "1800" is 18 * 60 = 1080.
  EXPECT_EQ(p.DayStart, 600);
  EXPECT_EQ(p.DayEnd, 1080);
  // Row 2 of the interval list, counted from zero, is the 15-minute slot.
  EXPECT_EQ(p.TimeSlot, 15u);
  EXPECT_EQ(p.CheckInterval, 25);
  VELAPI_Item record = ServerRecord();
  // The record is read by byte offset here, so the test also pins where the values lie in it and
  // not just the names of its fields.
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
  uint16_t dayStart = 0;
  // Copied rather than read through a cast pointer, which avoids any question of alignment or
  // aliasing for the two-byte value.
  std::memcpy(&dayStart, bytes + 120, 2);
  EXPECT_EQ(dayStart, 600);
  EXPECT_EQ(bytes[125], 15);
  // OK was pressed with the notification page in front, and the page is remembered by its widget
  // name.
  EXPECT_EQ(ProfileKey(Profile(), "TABS", "CAgendaPrefs"), "tab_notify");
}

// Accepted: "from today onwards"; Refused is never shown, so its period
// code 7 is written back as it was. Every key is written.
TEST_F(TabDialogs, IntrayPreferences) {
  // The profile starts with a period code that no step touches, so its survival shows that a page
  // never shown does not overwrite its setting with a default.
  Start({}, "[INTRAYPREFS]\nDeclinePeriod = 7\n");
  s_intray = nullptr;
  CIntrayPrefs::s_onCreated = [](CIntrayPrefs* d) { s_intray = d; };
  bool greyed = false;
  UiScript user({
      [&] { return s_intray != nullptr && Viewable(s_intray->GetForm()); },
      [&] {
        qv::SaveScreenshot(None, "prefs-intray-accepted");
        return uidata::ClickWidget(s_intray->Accepted()->OnwardToggle());
      },
      [&] {
        // Read one step after the click, when the toggle's effect on the count field has had its
        // turn. Choosing "onwards" leaves no period to type, so the field must be insensitive.
        greyed = !XtIsSensitive(s_intray->Accepted()->NextPeriod()->NumberField().GetTextWidget());
        return ShowTab(s_intray->Sent()->baseWidget());
      },
      [&] {
        qv::SaveScreenshot(None, "prefs-intray-sent");
        // The refused-entries page has still not been shown at this point, which is what the
        // DeclinePeriod check depends on.
        return uidata::ClickWidget(s_intray->OkButton());
      },
  });
  EXPECT_TRUE(Open(CommandDialog::kIntrayPrefs));
  CIntrayPrefs::s_onCreated = nullptr;
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_TRUE(greyed);
  const std::string text = Profile();
  EXPECT_EQ(ProfileKey(text, "INTRAYPREFS", "AcceptShowCustom"), "FALSE");
  EXPECT_EQ(ProfileKey(text, "INTRAYPREFS", "DeclinePeriod"), "7");
  EXPECT_EQ(ProfileKey(text, "INTRAYPREFS", "SentToValue"), "1");
  // After the "onwards" choice the block holds all ones instead of a period's length.
  EXPECT_EQ(KDR_IntrayPrefsDlog::GetIntrayPrefs()->AcceptWindow, 0xFFFFFFFFu);
  EXPECT_EQ(ProfileKey(text, "TABS", "CIntrayPrefs"), "tab_sent");
}

// Tasks: priority "C" picked with the pointer; a 30-day due reminder is
// lowered to the server's 21 days and the tab stays until OK again.
TEST_F(TabDialogs, EntryDefaults) {
  // The limit of 21 is below the 30 typed later, so the first OK must raise the alert.
  Start({"profile\tfile=/users/velden/misc/velden.ini\tsection=LIMITS\tkey=maxremleadtime\tvalue=21"});
  s_defaults = nullptr;
  CDefPrefs::s_onCreated = [](CDefPrefs* d) { s_defaults = d; };
  uidata::AlertAnswerer alerts({1}, "prefs-defaults-error");
  std::vector<std::string> pictures;
  std::string reminderLabel;
  UiScript user({
      [&] { return s_defaults != nullptr && Viewable(s_defaults->Tabs()->GetForm()); },
      [&] {
        qv::SaveScreenshot(None, "prefs-defaults-meetings");
        Widget toggle = XtNameToWidget(s_defaults->Tabs()->GetForm(), "*rem_defReminder*btn_on");
        // Without the toggle the label stays empty, and the comparison at the end fails instead of
        // the script crashing on a null widget.
        if (toggle != nullptr) reminderLabel = qv::LabelText(toggle);
        return ShowTab(s_defaults->EventPage()->baseWidget());
      },
      [&] {
        qv::SaveScreenshot(None, "prefs-defaults-dayevents");
        return ShowTab(s_defaults->NotePage()->baseWidget());
      },
      [&] {
        qv::SaveScreenshot(None, "prefs-defaults-dailynotes");
        return ShowTab(s_defaults->TaskPage()->baseWidget());
      },
      [&] { return PickWithPointer(s_defaults->TaskPage()->Priority()->baseWidget(), 11); },
      [&] {
        CReminder* due = s_defaults->TaskPage()->DueReminder();
        // Turns the reminder on only if it is off; clicking blindly could switch it off and leave
        // nothing to check against the limit.
        if (!XmToggleButtonGetState(due->GetToggle())) uidata::ClickWidget(due->GetToggle());
        // Settling first lets the toggle take effect before the unit and count are used. Row 2 is
        // days, so the 30 typed next means 30 days.
        return qv::Settle() && PickWithPointer(due->UnitList().baseWidget(), 2) &&
               TypeInto(due->CountField().GetTextWidget(), "30");
      },
      [&] {
        qv::SaveScreenshot(None, "prefs-defaults-tasks");
        // This OK is refused. The dialog stays open, and the later step presses OK again without
        // typing anything.
        return uidata::ClickWidget(s_defaults->Tabs()->OkButton());
      },
      [&] { return alerts.seen.size() == 1 && qv::Settle(); },
      [&] { return uidata::ClickWidget(s_defaults->Tabs()->OkButton()); },
  });
  Open(CommandDialog::kEntryDefaults);
  CDefPrefs::s_onCreated = nullptr;
  EXPECT_TRUE(user.Finished()) << user.Done();
  ASSERT_EQ(alerts.seen.size(), 1u);
  EXPECT_EQ(alerts.seen[0].message,
            "This reminder length exceeds the maximum reminder length time allowed by the "
            "server.");
  const KDR_EntryDefaults& d = *KDR_DefaultEntryPrefsDlog::GetDefaults();
  // Row 11 was picked; rows count from zero and levels from one, so the level is 12.
  EXPECT_EQ(d.TaskPriorityLevel, 12u);
  // No step typed 21. The dialog put it in place of 30 when it refused the first OK, and the
  // second OK stored it.
  EXPECT_EQ(d.TaskDueRemLen, 21u);
  EXPECT_EQ(d.TaskDueRemLenIndex, 2);
  EXPECT_EQ(ProfileKey(Profile(), "GENPREFS", "TaskPriorityLevel"), "12");
  EXPECT_EQ(ProfileKey(Profile(), "TABS", "CDefPrefs"), "tab_task");
  EXPECT_EQ(reminderLabel, "Reminder");  // not the toggle's widget name
}

// Name: the organisation toggles rebuild the sample; Date and Time: 12H
// and the day-month-year short order; Time Zone pictured. OK applies.
TEST_F(TabDialogs, GeneralPreferences) {
  Start();
  s_general = nullptr;
  CGenPrefs::s_onCreated = [](CGenPrefs* d) { s_general = d; };
  // The samples are copied into strings inside the steps so that they can be compared after the
  // dialog is done.
  std::string sampleBefore, sampleAfter, shortSample;
  bool mailHidden = false;
  UiScript user({
      [&] { return s_general != nullptr && Viewable(s_general->GetForm()); },
      [&] {
        // The mail page exists as an object here but its widget is not managed, so the test asks
        // for that and not for a null page.
        mailHidden = !XtIsManaged(s_general->MailPage()->baseWidget());
        // The text widget hands back an allocated copy, which the caller must release with XtFree
        // once it is in the string.
        char* t = XmTextGetString(s_general->NamePage()->NameSampleWidget());
        sampleBefore = t;
        XtFree(t);
        qv::SaveScreenshot(None, "prefs-general-name");
        // The changed sample is read in the next step and not here, so that the dialog can rebuild
        // it first.
        return uidata::ClickWidget(s_general->NamePage()->OrgToggle(1));
      },
      [&] {
        char* t = XmTextGetString(s_general->NamePage()->NameSampleWidget());
        sampleAfter = t;
        XtFree(t);
        return ShowTab(s_general->DatePage()->baseWidget());
      },
      [&] {
        Widget dmy = XtNameToWidget(s_general->DatePage()->baseWidget(), "*sl_short_dmy");
        // The two clicks are separated by a settle so that the order change is dealt with before
        // the clock toggle is pressed.
        return uidata::ClickWidget(dmy) && qv::Settle() &&
               uidata::ClickWidget(XtNameToWidget(s_general->DatePage()->baseWidget(), "*btn_12Hour"));
      },
      [&] {
        XmString s = nullptr;
        // Motif returns a copy of the label's compound string, so it is freed below along with the
        // text made from it.
        XtVaGetValues(s_general->DatePage()->ShortSample(), XmNlabelString, &s, nullptr);
        char* text = nullptr;
        if (s != nullptr) text = static_cast<char*>(XmStringUnparse(s, nullptr, XmCHARSET_TEXT,
                                                                   XmCHARSET_TEXT, nullptr, 0,
                                                                   XmOUTPUT_ALL));
        // A label that cannot be turned into text gives an empty sample, which then fails the
        // comparison.
        shortSample = text != nullptr ? text : "";
        XtFree(text);
        XmStringFree(s);
        qv::SaveScreenshot(None, "prefs-general-datetime");
        return ShowTab(s_general->ZonePage()->baseWidget());
      },
      [&] {
        qv::SaveScreenshot(None, "prefs-general-timezone");
        return uidata::ClickWidget(s_general->OkButton());
      },
  });
  Open(CommandDialog::kGeneralPrefs);
  CGenPrefs::s_onCreated = nullptr;
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_TRUE(mailHidden);
  // Compares against the earlier sample, so the test depends only on what the toggle appends and
  // not on the name itself.
  EXPECT_EQ(sampleAfter, sampleBefore + " /CORP");
  // Day first, then month: 1 October shows as "01-10-", where month first would give "10-01-". The
  // year after the second dash is left unchecked.
  EXPECT_EQ(shortSample.substr(0, 6), "01-10-");
  const KDR_GenPrefs& g = *KDR_GenPrefsDlog::GetGenPrefs();
  // Toggle 1 corresponds to the lowest bit of the organisation mask; the other bits are not
  // tested.
  EXPECT_EQ(g.OrgUnits & 1, 1);
  EXPECT_EQ(g.ShortDateOrder, 1u);
  EXPECT_EQ(g.Use24Hour, 0u);
  VELAPI_Item record = ServerRecord();
  // The record codes the clock differently from the block: Use24Hour is 0 there while this byte is
  // 2.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&record)[127], 2);
  EXPECT_EQ(ProfileKey(Profile(), "TABS", "CGenPrefs"), "tab_timeZone");
}

}  // namespace

namespace {

// Time Zone page: the regions load once; with LIMITS "settimezone" set the
// permanent choice is offered; picking a zone and making it permanent asks
// once, and OK switches the session and stores the user's zone.
TEST_F(TabDialogs, TimeZonePermanentChange) {
  // The stored tab name makes the dialog open on the zone page, so the first step can wait for the
  // load button without switching tabs.
  Start({"profile\tfile=/users/velden/misc/velden.ini\tsection=LIMITS\tkey=settimezone\tvalue=1"},
        "[TABS]\nCGenPrefs = tab_timeZone\n");
  s_general = nullptr;
  CGenPrefs::s_onCreated = [](CGenPrefs* d) { s_general = d; };
  uidata::AlertAnswerer alerts({1}, "prefs-timezone-confirm");
  // Each flag starts at the opposite of what is expected, so a step that never ran makes its check
  // fail.
  bool permanentSensitive = false, loadGreyed = false, restoreBefore = true, restoreAfter = false;
  uint32_t rows = 0;
  UiScript user({
      [&] { return s_general != nullptr && Viewable(s_general->ZonePage()->LoadButton()); },
      [&] {
        CGenPrefsTimeZone* z = s_general->ZonePage();
        permanentSensitive = XtIsSensitive(z->PermanentToggle());
        // Taken before a zone is picked, when there is nothing to restore yet. It is read again
        // after the pick, when the button must have become available.
        restoreBefore = XtIsSensitive(z->RestoreButton());
        return uidata::ClickWidget(z->LoadButton());
      },
      [&] {
        CGenPrefsTimeZone* z = s_general->ZonePage();
        // The button greys after one use, which is how the page keeps the regions from being
        // loaded a second time.
        loadGreyed = !XtIsSensitive(z->LoadButton());
        rows = z->GetRegionList()->GetRowCount();
        uint16_t index = 0;
        KDR_String gmt("GMT0BST");
        // The row is looked up by its text, so the test does not depend on the order of the zones
        // in the list.
        z->ZoneCombo()->FindItemText(gmt, index);
        return PickWithPointer(z->ZoneCombo()->baseWidget(), index);
      },
      [&] {
        restoreAfter = XtIsSensitive(s_general->ZonePage()->RestoreButton());
        return uidata::ClickWidget(s_general->ZonePage()->PermanentToggle());
      },
      [&] {
        qv::SaveScreenshot(None, "prefs-general-timezone-regions");
        return uidata::ClickWidget(s_general->OkButton());
      },
  });
  Open(CommandDialog::kGeneralPrefs);
  CGenPrefs::s_onCreated = nullptr;
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_TRUE(permanentSensitive);
  EXPECT_FALSE(restoreBefore);
  EXPECT_TRUE(restoreAfter);
  EXPECT_TRUE(loadGreyed);
  EXPECT_GE(rows, 2u);  // one country per zone of the sample
  // Exactly one question is expected: neither loading the regions nor picking the zone may ask.
  ASSERT_EQ(alerts.seen.size(), 1u);
  EXPECT_EQ(alerts.seen[0].message, "Are you sure you want to change your Time Zone permanently?");
  // A permanent change must reach both places, the zone of the running session and the user's own
  // zone.
  EXPECT_STREQ(db_->GetTimeZones()->GetSessionTimeZone().GetBuffer(), "GMT0BST");
  EXPECT_STREQ(db_->GetTimeZones()->GetTimeZone().GetBuffer(), "GMT0BST");
  // On the server, over a second connection: the record's zone index and
  // the zone it names.
  EXPECT_EQ(ServerRecord().time_zone, 2);
  BA_PTR session = nullptr;
  // Stops on failure, because the calls below need a signed-on session.
  ASSERT_EQ(ConnectAndSignOn(&session, profile_->GetFileName(), kMaren, "maren-sample"), 0u);
  char zone[BK_TZ_ID_SIZE] = "";
  VELAPI_xItemId maren = kMaren;
  EXPECT_EQ(TimeZoneForItemGet(session, 0, &maren, zone), 0u);
  EXPECT_STREQ(zone, "GMT0BST");
  // The checks just above do not stop the test, so the second session is closed even when they
  // fail.
  SessionDisconnect(&session);
}

}  // namespace

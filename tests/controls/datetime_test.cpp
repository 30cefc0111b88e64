// The date, time and duration controls with the real pointer and keys:
// typing, spinning, the month picker, the floor of the time control and
// which changes are announced.
#include "tests/controls/controls_fixture.h"

#include <Xm/Label.h>
#include <Xm/TextF.h>

#include "controls/CDateControl.h"
#include "controls/CDatePicker.h"
#include "controls/CDuration.h"
#include "controls/CTextField.h"
#include "controls/CTimeControl.h"
#include "controls/ControlMessages.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "ui/CUtils.h"

namespace {

const uint32_t kDay = 1440;
const uint32_t k14Dec2026 = 13131u * kDay;  // minutes since 1 January 1991

// The general block as a user with day-month-year dates, "." and
// four-digit years, and a 24-hour clock would have it.
void UseDayMonthYear() {
  KDR_GenPrefs* prefs = KDR_GenPrefsDlog::GetGenPrefs();
  prefs->ShortDateOrder = 1;
  prefs->DateSeperator[0] = '.';
  prefs->DateSeperator[1] = '\0';
  prefs->Century = 1;
  prefs->Use24Hour = 1;
  KDR_GenPrefsDlog::BuildFormats();
}

TEST_F(ControlsTest, DateControlTypingSpinningAndProgramChanges) {
  UseDayMonthYear();
  CDateControl date("startDate");
  CTextField other("edit_other");
  date.create(form());
  other.create(form());
  date.manage();
  other.manage();
  RecordingListener heard;
  date.AddListener(&heard);
  Show(date.GetTextWidget());

  // By program: announced once per change, never for the same day (the
  // control starts on today, so two different days are set).
  date.SetMinutes(k14Dec2026 - 40 * kDay);
  date.SetMinutes(k14Dec2026 + 600);
  date.SetMinutes(k14Dec2026 + 5);
  EXPECT_EQ(heard.Count(kMsgDateChanged), 2);
  EXPECT_EQ(Text(date.GetTextWidget()), "14.12.2026");

  // Typing a date and leaving the field: the new date, announced.
  heard.Clear();
  Click(date.GetTextWidget(), 60, 5);
  EXPECT_EQ(heard.Count(kMsgDateFocused), 1);
  EXPECT_TRUE(heard.OnlyFrom(kMsgDateFocused, &date) || heard.Count(kMsgDateChanged) == 0);
  XmTextFieldSetSelection(date.GetTextWidget(), 0, 10, XtLastTimestampProcessed(display()));
  Type("3.1.27");
  Click(other.GetTextWidget());
  EXPECT_EQ(Text(date.GetTextWidget()), "03.01.2027");
  EXPECT_EQ(date.GetMinutes(), (13131u + 20) * kDay);
  EXPECT_EQ(heard.CountFrom(kMsgDateChanged, &date), 1);

  // Text that names no date gives the last valid one back, silently.
  heard.Clear();
  Click(date.GetTextWidget(), 60, 5);
  XmTextFieldSetSelection(date.GetTextWidget(), 0, 10, XtLastTimestampProcessed(display()));
  Type("31.2.2027");
  Click(other.GetTextWidget());
  EXPECT_EQ(Text(date.GetTextWidget()), "03.01.2027");
  EXPECT_EQ(heard.Count(kMsgDateChanged), 0);

  // The spin buttons step the part under the cursor: the month here.
  heard.Clear();
  date.SelectField(1, true, true);
  Click(date.GetUpButton(), 4, 4);
  EXPECT_EQ(Text(date.GetTextWidget()), "03.02.2027");
  Click(date.GetDownButton(), 4, 4);
  Click(date.GetDownButton(), 4, 4);
  EXPECT_EQ(Text(date.GetTextWidget()), "03.12.2026");
  EXPECT_EQ(heard.Count(kMsgDateChanged), 3);
  // The Up key in the text steps as well; the day part now.
  date.SelectField(0, false, true);
  Key("Up");
  EXPECT_EQ(Text(date.GetTextWidget()), "04.12.2026");

  // The 1901 epoch takes old dates and shows four digits.
  date.SetUse1991Epoch(false);
  VELAPI_Date old = {2, 6, 1950};
  date.SetDateField(old);
  EXPECT_EQ(Text(date.GetTextWidget()), "02.07.1950");

  // Read-only: the buttons are hidden.
  date.SetEditable(false);
  EXPECT_FALSE(XtIsManaged(date.GetUpButton()));
  EXPECT_FALSE(XtIsManaged(date.GetCalendarButton()));
  date.SetSensitive(false);
  EXPECT_FALSE(XtIsSensitive(date.GetTextWidget()));
}

TEST_F(ControlsTest, DatePickerStartsOnTheFirstWeekdayAndSetsTheDate) {
  UseDayMonthYear();
  KDR_CalPrefsDlog::GetCalPrefs()->FirstDayOfWeek = 1;  // Monday
  CDateControl date("endDate");
  date.create(form());
  date.manage();
  RecordingListener heard;
  date.AddListener(&heard);
  Show(date.GetTextWidget());
  date.SetMinutes(k14Dec2026);
  heard.Clear();

  Click(date.GetCalendarButton(), 4, 4);
  ASSERT_NE(date.GetPicker(), nullptr);
  CDatePicker* picker = date.GetPicker();
  ASSERT_TRUE(qv::WaitUntil([&] { return picker->IsOpen(); }));
  ASSERT_TRUE(qv::ShowAndWait(picker->GetDialog()));
  EXPECT_EQ(picker->GetFirstWeekday(), 1);
  Widget firstLabel = BxFindWidget(picker->GetDialog(), "label_weekday");
  KDR_String name;
  GetLabelString(firstLabel, name);
  EXPECT_STREQ(name.GetBuffer(), "Mon");
  // 1 December 2026 is a Tuesday: the second cell of the first row.
  Widget dayOne = picker->GetDayButton(1);
  Widget cell0 = BxFindWidget(picker->GetDialog(), "btn_day");
  EXPECT_FALSE(XtIsSensitive(cell0));
  EXPECT_NE(dayOne, cell0);
  qv::SaveScreenshot(XtWindow(XtParent(picker->GetDialog())), "controls_date_picker");

  // The next month, then the 9th, with the pointer.
  Click(BxFindWidget(picker->GetDialog(), "btn_nextMonth"), 6, 6);
  Widget ninth = picker->GetDayButton(9);
  ASSERT_NE(ninth, nullptr);
  Click(ninth, 6, 6);
  EXPECT_FALSE(picker->IsOpen());
  EXPECT_EQ(Text(date.GetTextWidget()), "09.01.2027");
  EXPECT_EQ(heard.CountFrom(kMsgDateChanged, &date), 1);
  KDR_CalPrefsDlog::GetCalPrefs()->FirstDayOfWeek = 0;
}

TEST_F(ControlsTest, TimeControlSpinsDownToItsFloorAndAnnouncesChanges) {
  UseDayMonthYear();
  CTimeControl time("startTime");
  time.create(form());
  time.manage();
  RecordingListener heard;
  time.AddListener(&heard);
  Show(time.GetTextWidget());

  time.SetTime(9 * 60 + 30);
  time.SetMinutes(9 * 60 + 30 + kDay);  // the same time of day
  EXPECT_EQ(heard.Count(kMsgTimeChanged), 1);
  EXPECT_EQ(Text(time.GetTextWidget()), "09:30");
  time.SetMinimumTime(8 * 60);

  heard.Clear();
  Click(time.GetTextWidget(), 4, 5);  // the hours
  EXPECT_EQ(heard.Count(kMsgTimeFocused), 1);
  for (int i = 0; i < 3; ++i) Click(time.GetDownButton(), 4, 4);
  EXPECT_EQ(Text(time.GetTextWidget()), "08:00");
  EXPECT_EQ(time.GetTime(), 480);
  EXPECT_EQ(heard.Count(kMsgTimeChanged), 2);  // 08:30, then the floor

  // Typed text counts when the field is left with Return.
  heard.Clear();
  XmTextFieldSetSelection(time.GetTextWidget(), 0, 5, XtLastTimestampProcessed(display()));
  Type("1745");
  Key("Return");
  EXPECT_EQ(time.GetTime(), 17 * 60 + 45);
  EXPECT_EQ(Text(time.GetTextWidget()), "17:45");
  EXPECT_EQ(heard.CountFrom(kMsgTimeChanged, &time), 1);
  time.SelectField(1, true, true);
  Key("Down");
  EXPECT_EQ(Text(time.GetTextWidget()), "17:44");
}

// On the 12-hour clock the field shows and reads times as the rest of the
// program writes them through the preferences' time format ("9:05 am").
TEST_F(ControlsTest, TimeControlOnTheTwelveHourClockWritesAsTheProgramDoes) {
  UseDayMonthYear();
  KDR_GenPrefsDlog::GetGenPrefs()->Use24Hour = 0;
  KDR_GenPrefsDlog::BuildFormats();
  CTimeControl time("startTime");
  time.create(form());
  time.manage();
  Show(time.GetTextWidget());

  time.SetTime(9 * 60 + 5);
  KDR_String program;
  KDR_GenPrefsDlog::FormatTime(9 * 60 + 5, program);
  EXPECT_EQ(Text(time.GetTextWidget()), "9:05 am");
  EXPECT_EQ(Text(time.GetTextWidget()), program.GetBuffer());
  short columns = 0;
  XtVaGetValues(time.GetTextWidget(), XmNcolumns, &columns, nullptr);
  EXPECT_GE(columns, 8);  // "12:59 pm"
  qv::SaveScreenshot(XtWindow(shell()), "controls_time_twelve_hour");

  // The minutes spin in the shown form.
  Click(time.GetTextWidget(), 4, 5);
  time.SelectField(1, true, true);
  Key("Up");
  EXPECT_EQ(Text(time.GetTextWidget()), "9:06 am");
  // The shown form typed back, and a typed form of before.
  XmTextFieldSetSelection(time.GetTextWidget(), 0, 7, XtLastTimestampProcessed(display()));
  Type("9:05 pm");
  Key("Return");
  EXPECT_EQ(time.GetTime(), 21 * 60 + 5);
  EXPECT_EQ(Text(time.GetTextWidget()), "9:05 pm");
  XmTextFieldSetSelection(time.GetTextWidget(), 0, 7, XtLastTimestampProcessed(display()));
  Type("1745");
  Key("Return");
  EXPECT_EQ(Text(time.GetTextWidget()), "5:45 pm");
  UseDayMonthYear();
}

TEST_F(ControlsTest, DurationSpinsInFiveMinuteStepsAndKeepsTypedMinutes) {
  CDuration duration("duration");
  duration.create(form());
  duration.manage();
  RecordingListener heard;
  duration.AddListener(&heard);
  Show(duration.GetTextWidget());

  duration.SetDuration(3);
  EXPECT_EQ(Text(duration.GetTextWidget()), "00 h: 03");
  duration.SetDuration(3);
  EXPECT_EQ(heard.Count(kMsgDurationChanged), 1);
  heard.Clear();
  Click(duration.GetTextWidget(), 60, 5);  // the minutes
  Click(duration.GetUpButton(), 4, 4);
  EXPECT_EQ(Text(duration.GetTextWidget()), "00 h: 05");
  Click(duration.GetUpButton(), 4, 4);
  EXPECT_EQ(duration.GetDuration(), 10u);
  EXPECT_EQ(heard.Count(kMsgDurationChanged), 2);
  duration.SetDuration(2000);
  EXPECT_EQ(Text(duration.GetTextWidget()), "23 h: 59");
}

}  // namespace

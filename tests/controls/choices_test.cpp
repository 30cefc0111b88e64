// Combo boxes, week buttons, the three-state button, the phone and period
// controls and the reminder panels, driven with the real pointer and keys.
#include "tests/controls/controls_fixture.h"

#include <Xm/ComboBox.h>
#include <Xm/List.h>
#include <Xm/ToggleB.h>

#include "controls/C3stageToggleButton.h"
#include "controls/CDatePeriod.h"
#include "controls/CPeltoReminder.h"
#include "controls/CPhoneControl.h"
#include "controls/CReminder.h"
#include "controls/CU32ComboBox.h"
#include "controls/CWeekControl.h"
#include "controls/ControlMessages.h"
#include "ui/CUtils.h"

namespace {

// Opens the box's list with a click on its arrow and clicks entry
// `index` (0-based) with the pointer.
void PickWithPointer(Widget combo, int index) {
  Dimension width = 0, height = 0;
  XtVaGetValues(combo, XmNwidth, &width, XmNheight, &height, nullptr);
  ASSERT_TRUE(qv::ClickAt(combo, width - 8, height / 2));
  Widget list = XiCombinationBoxGetList(combo);
  ASSERT_TRUE(qv::WaitUntil([&] {
    XWindowAttributes a;
    return XtWindow(list) != 0 && XGetWindowAttributes(XtDisplay(list), XtWindow(list), &a) &&
           a.map_state == IsViewable;
  }));
  Position x = 0, y = 0;
  Dimension w = 0, h = 0;
  ASSERT_TRUE(XmListPosToBounds(list, index + 1, &x, &y, &w, &h));
  ASSERT_TRUE(qv::ClickAt(list, x + 4, y + h / 2));
  qv::Settle();
}

std::string ComboText(TComboBox<unsigned int>& box) {
  KDR_String text;
  box.GetText(text);
  return text.GetBuffer();
}

TEST_F(ControlsTest, ComboBoxPicksAndTypingAreHeardProgramChoicesAreNot) {
  CU32ComboBox box("combo_period");
  box.create(form());
  box.SetColumns(12);
  box.set_cu32combobox_visibleItemCount(4);
  box.manage();
  RecordingListener heard;
  box.AddListener(&heard);
  Show(box.baseWidget());

  // A new box: nothing selected; filled from the catalogue, the first
  // entry selected, all without a word.
  uint16_t index = 9;
  EXPECT_FALSE(box.GetSelectedIndex(index));
  box.AppendMessages(4011, 4014);
  ASSERT_TRUE(box.GetSelectedIndex(index));
  EXPECT_EQ(index, 0);
  box.SelectIndex(2);
  EXPECT_EQ(ComboText(box), "month(s)");
  KDR_String label("week(s)");
  EXPECT_TRUE(box.SelectItemText(label, index));
  box.SetText("day(s)");
  ASSERT_TRUE(box.GetSelectedIndex(index));
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(heard.heard.empty());

  // The user picks "year(s)": one 27 with the box.
  PickWithPointer(box.baseWidget(), 3);
  EXPECT_EQ(heard.heard.size(), 1u);
  EXPECT_TRUE(heard.OnlyFrom(kMsgValueChanged, &box));
  unsigned int value = 0;
  ASSERT_TRUE(box.GetSelectedValue(value));
  EXPECT_EQ(value, 4014u);
  EXPECT_EQ(ComboText(box), "year(s)");

  // Not editable yet: typing changes nothing.
  heard.Clear();
  Click(box.GetTextWidget());
  Type("abc");
  EXPECT_EQ(ComboText(box), "year(s)");
  EXPECT_TRUE(heard.heard.empty());

  // Editable: each key is heard; typed text that names an entry counts
  // as that entry, other text as no selection.
  box.SetTextEditable(true);
  box.SetMaxLength(7);
  Click(box.GetTextWidget());
  box.SetSelection(0, 7);
  Type("week(s) more");
  EXPECT_EQ(ComboText(box), "week(s)");
  EXPECT_EQ(heard.Count(kMsgValueChanged), 7);
  ASSERT_TRUE(box.GetSelectedIndex(index));
  EXPECT_EQ(index, 1);
  Key("BackSpace");
  index = 42;
  EXPECT_FALSE(box.GetSelectedIndex(index));
  EXPECT_EQ(index, 42);

  // Read-only: no arrow, no typing.
  box.SetEditable(false);
  heard.Clear();
  Click(box.GetTextWidget());
  Type("x");
  EXPECT_EQ(heard.Count(kMsgValueChanged), 0);
  box.ClearSelection();
  EXPECT_EQ(ComboText(box), "");
}

TEST_F(ControlsTest, SortedComboBoxShowsEntriesInItsOrder) {
  CS32ComboBox box("combo_people");
  box.create(form());
  box.manage();
  box.SetSorted(true);
  for (const char* name : {"Varga", "lindqvist", "Okafor", "Castell"})
    box.Add(name, static_cast<int>(box.GetItemCount()));
  Show(box.baseWidget());
  int count = 0;
  XmStringTable items = nullptr;
  XtVaGetValues(box.GetListWidget(), XmNitemCount, &count, XmNitems, &items, nullptr);
  ASSERT_EQ(count, 4);
  const char* expected[] = {"Castell", "lindqvist", "Okafor", "Varga"};
  for (int i = 0; i < 4; ++i) {
    char* text = static_cast<char*>(XmStringUnparse(items[i], nullptr, XmCHARSET_TEXT,
                                                    XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    EXPECT_STREQ(text, expected[i]);
    XtFree(text);
  }
  box.DeleteItem(0);
  EXPECT_EQ(XiCombinationBoxItemCount(box.baseWidget()), 3);
}

// The address-book chooser: a drop-down list without a text field whose
// entries hold address-book ids.
TEST_F(ControlsTest, AddressBookChooserHoldsIdsWithoutATextField) {
  CXABIDComboBox books("combo_addressBook");
  books.set_cxabidcombobox_useTextField(0);
  books.create(form());
  books.manage();
  RecordingListener heard;
  books.AddListener(&heard);
  Show(books.baseWidget());
  unsigned char type = 0;
  XtVaGetValues(books.baseWidget(), XmNcomboBoxType, &type, nullptr);
  EXPECT_EQ(type, XmDROP_DOWN_LIST);

  const VELAPI_xAddressBookId personal = {7, 1}, shared = {9, 2}, remote = {7, 2};
  books.Insert(0, "Shared", shared);
  books.Insert(0, "Personal", personal);
  books.Insert(9, "Harbour", remote);  // past the end: appended
  ASSERT_EQ(books.GetItemCount(), 3);
  EXPECT_EQ(XiCombinationBoxItemCount(books.baseWidget()), 3);
  const struct {
    VELAPI_xAddressBookId id;
    bool found;
    uint16_t index;
  } finds[] = {{personal, true, 0}, {shared, true, 1}, {remote, true, 2}, {{9, 1}, false, 77}};
  for (const auto& f : finds) {
    uint16_t index = 77;
    EXPECT_EQ(books.FindValue(f.id, index), f.found) << f.id.number << "/" << f.id.node;
    EXPECT_EQ(index, f.index);
  }
  VELAPI_xAddressBookId got = {};
  ASSERT_TRUE(books.GetValue(1, got));
  EXPECT_TRUE(got == shared);
  uint16_t index = 5;
  EXPECT_FALSE(books.GetSelectedIndex(index));
  books.SelectIndex(1);
  EXPECT_TRUE(heard.heard.empty());

  // The user picks the third book: one 27 with the chooser.
  PickWithPointer(books.baseWidget(), 2);
  EXPECT_EQ(heard.heard.size(), 1u);
  EXPECT_TRUE(heard.OnlyFrom(kMsgValueChanged, &books));
  ASSERT_TRUE(books.GetSelectedIndex(index));
  EXPECT_EQ(index, 2);
  ASSERT_TRUE(books.GetSelectedValue(got));
  EXPECT_TRUE(got == remote);
  books.Disable();
  EXPECT_FALSE(XtIsSensitive(books.baseWidget()));
}

TEST_F(ControlsTest, WeekButtonsFollowTheFirstWeekday) {
  CWeekControl week("week");
  week.create(form());
  week.manage();
  RecordingListener heard;
  week.AddListener(&heard);
  Show(week.baseWidget());
  week.SetFirstWeekday(1);
  week.SetWeekday(3);  // Wednesday, by program: nothing heard
  EXPECT_TRUE(heard.heard.empty());
  KDR_String label;
  GetLabelString(week.GetButtonWidget(0), label);
  EXPECT_STREQ(label.GetBuffer(), "Mon");
  GetLabelString(week.GetButtonWidget(6), label);
  EXPECT_STREQ(label.GetBuffer(), "Sun");
  EXPECT_TRUE(XmToggleButtonGetState(week.GetButtonWidget(2)));

  Click(week.GetButtonWidget(0));  // Monday on
  Click(week.GetButtonWidget(2));  // Wednesday off
  EXPECT_EQ(heard.Count(kMsgWeekButton), 2);
  EXPECT_TRUE(heard.OnlyFrom(kMsgWeekButton, &week));
  EXPECT_TRUE(week.IsWeekdaySet(1));
  EXPECT_FALSE(week.IsWeekdaySet(3));

  // A first weekday above 6 counts as Sunday; the days keep their state.
  week.SetFirstWeekday(9);
  EXPECT_EQ(week.GetFirstWeekday(), 0u);
  uint32_t weekday = 7;
  EXPECT_TRUE(week.GetButton(1, weekday));
  EXPECT_EQ(weekday, 1u);
  EXPECT_FALSE(week.GetButton(0, weekday));
  EXPECT_EQ(weekday, 0u);
}

TEST_F(ControlsTest, ThreeStateButtonLeavesTheMixedStateAsSet) {
  C3stageToggleButton button("btn_display");
  button.create(form());
  button.manage();
  RecordingListener heard;
  button.AddListener(&heard);
  Show(button.baseWidget());
  Pixel normal = 0;
  XtVaGetValues(button.baseWidget(), XmNselectColor, &normal, nullptr);
  button.SetState(-1);
  EXPECT_TRUE(heard.heard.empty());
  Pixel select = 0;
  XtVaGetValues(button.baseWidget(), XmNselectColor, &select, nullptr);
  EXPECT_EQ(select, BlackPixelOfScreen(XtScreen(button.baseWidget())));
  EXPECT_TRUE(XmToggleButtonGetState(button.baseWidget()));
  qv::SaveScreenshot(XtWindow(shell()), "controls_three_state_mixed");

  struct Press {
    int before, after;
  } presses[] = {{-1, 1}, {1, 0}, {0, 1}};
  for (const Press& p : presses) {
    SCOPED_TRACE(p.before);
    button.SetState(p.before);
    heard.Clear();
    Click(button.baseWidget(), 6, 6);
    EXPECT_EQ(button.GetState(), p.after);
    EXPECT_EQ(heard.heard.size(), 1u);
    EXPECT_TRUE(heard.OnlyFrom(kMsgThreeState, &button));
  }
  XtVaGetValues(button.baseWidget(), XmNselectColor, &select, nullptr);
  EXPECT_EQ(select, normal);
}

TEST_F(ControlsTest, PhoneControlPassesFieldChangesOnAs32) {
  CPhoneControl phone("phone");
  phone.create(form());
  phone.manage();
  RecordingListener heard;
  phone.AddListener(&heard);
  Show(phone.baseWidget());
  VELAPI_ABPhone set = {"49", "40", "5550123"};
  phone.SetPhone(set);
  phone.SetExtension("12");
  EXPECT_TRUE(heard.heard.empty());

  phone.Field(0).SetText("");
  Click(phone.Field(0).GetTextWidget());
  Type("1234567");  // at most 5
  EXPECT_EQ(Text(phone.Field(0).GetTextWidget()), "12345");
  EXPECT_GE(heard.Count(kMsgPhoneChanged), 5);
  EXPECT_TRUE(heard.OnlyFrom(kMsgPhoneChanged, &phone));
  VELAPI_ABPhone got = {};
  phone.GetPhone(got);
  EXPECT_STREQ(got.country, "12345");
  EXPECT_STREQ(got.area, "40");
  EXPECT_STREQ(got.number, "5550123");
  KDR_String label;
  GetLabelString(BxFindWidget(phone.baseWidget(), "label_phoneNumber"), label);
  EXPECT_STREQ(label.GetBuffer(), "Phone Number");

  heard.Clear();
  phone.EnableExtension(false);
  KDR_String extension;
  phone.GetExtension(extension);
  EXPECT_TRUE(extension.IsEmpty());
  EXPECT_FALSE(XtIsSensitive(phone.Field(3).GetTextWidget()));
  EXPECT_TRUE(heard.heard.empty());
}

TEST_F(ControlsTest, DatePeriodCountAndUnitChangesAre31) {
  CDatePeriod period("period");
  period.create(form());
  period.manage();
  RecordingListener heard;
  period.AddListener(&heard);
  Show(period.baseWidget());
  period.SetNumber(2);
  period.SetUnit(1);
  EXPECT_TRUE(heard.heard.empty());
  ClickAndType(period.NumberField().GetTextWidget(), "x7");
  EXPECT_EQ(heard.Count(kMsgPeriodChanged), 1);
  PickWithPointer(period.UnitList().baseWidget(), 2);
  EXPECT_EQ(heard.Count(kMsgPeriodChanged), 2);
  EXPECT_TRUE(heard.OnlyFrom(kMsgPeriodChanged, &period));
  int32_t unit = -1;
  period.GetUnit(unit);
  EXPECT_EQ(unit, 2);
  period.SetUnit(9);
  period.GetUnit(unit);
  EXPECT_EQ(unit, 0);
  // FocusNumber hands the keys to the count with its text selected.
  heard.Clear();
  ASSERT_TRUE(qv::PointerTo(BxFindWidget(period.baseWidget(), "label"), 2, 2));
  period.FocusNumber();
  qv::Settle();
  Type("45");
  EXPECT_EQ(period.GetNumber(), 45);
  EXPECT_EQ(heard.CountFrom(kMsgPeriodChanged, &period), 2);
  period.SetSensitive(false);
  EXPECT_TRUE(XtIsSensitive(BxFindWidget(period.baseWidget(), "label")));
  EXPECT_FALSE(XtIsSensitive(period.NumberField().GetTextWidget()));
  period.HideLabel();
  EXPECT_FALSE(XtIsManaged(BxFindWidget(period.baseWidget(), "label")));
}

TEST_F(ControlsTest, EventReminderPanelUnitListFollowsTheKind) {
  CPeltoReminder panel("reminder");
  panel.create(form());
  panel.manage();
  RecordingListener heard;
  panel.AddListener(&heard);
  Show(panel.baseWidget());

  // No kind selected counts as a daily note: four units.
  EXPECT_EQ(panel.UnitList().GetItemCount(), 4);
  // 90 minutes of a pop-up reminder: shown in a unit that fits.
  panel.SetValues(-1, 1, 90, -1);
  EXPECT_EQ(panel.UnitList().GetItemCount(), 6);
  EXPECT_EQ(panel.DisplayButton().GetState(), -1);
  int on = 0;
  int32_t kind = 0, unit = 0;
  uint16_t count = 0;
  panel.GetValues(on, kind, count, unit);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(count, 1);  // an hour and a half counts as one hour
  EXPECT_EQ(unit, 1);
  panel.SetValues(1, 1, 5000, 1);  // above 999: 1
  panel.GetValues(on, kind, count, unit);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(unit, 1);
  EXPECT_TRUE(heard.heard.empty());

  // The user switches to a daily note: hours become days, then 54.
  PickWithPointer(panel.KindList().baseWidget(), 1);
  EXPECT_EQ(panel.UnitList().GetItemCount(), 4);
  panel.GetValues(on, kind, count, unit);
  EXPECT_EQ(kind, 8);
  EXPECT_EQ(unit, 2);
  ASSERT_EQ(heard.Count(kMsgReminderType), 1);
  PickWithPointer(panel.UnitList().baseWidget(), 1);
  EXPECT_EQ(heard.Count(kMsgReminderUnit), 1);
  ClickAndType(panel.CountField().GetTextWidget(), "3");
  EXPECT_GE(heard.Count(kMsgReminderCount), 1);
  Click(panel.DisplayButton().baseWidget(), 6, 6);
  EXPECT_EQ(heard.Count(kMsgReminderDisplay), 1);
  EXPECT_EQ(panel.DisplayButton().GetState(), 0);  // it was on
}

// The panel's lists in the Courier of the program's text fields: each as
// many columns wide as its longest entry has characters (the units of
// either kind, "minute(s)" the longest; "in a pop-up window"), and each
// box as wide as those columns make its text, so that every entry shows
// whole and the row takes no more room than that.
TEST_F(ControlsTest, EventReminderPanelListsAreAsWideAsTheirLongestEntry) {
  qv::AddResourceLines(
      {"QvGuiTest*XmTextField.fontList: -adobe-courier-medium-r-*-*-*-120-*-*-*-*-iso8859-*"});
  CPeltoReminder panel("reminder");
  panel.create(form());
  panel.manage();
  Show(panel.baseWidget());
  const struct {
    CU32ComboBox& box;
    short columns;
  } lists[] = {{panel.UnitList(), 9}, {panel.KindList(), 18}};
  for (const auto& l : lists) {
    SCOPED_TRACE(XtName(l.box.baseWidget()));
    short columns = 0;
    XtVaGetValues(l.box.GetTextWidget(), XmNcolumns, &columns, nullptr);
    EXPECT_EQ(columns, l.columns);
    const int missing = l.box.WidthMissing();
    EXPECT_LE(missing, 0);
    EXPECT_GT(missing, -10);
  }
  // The kind switched to a pop-up: the longer units show whole too.
  panel.SetValues(1, 1, 5, 0);
  EXPECT_LE(panel.UnitList().WidthMissing(), 0);
}

TEST_F(ControlsTest, TaskReminderPanelValues) {
  CReminder panel("reminder");
  panel.create(form());
  panel.manage();
  Show(panel.baseWidget());
  struct Case {
    bool on;
    int32_t type;
    uint32_t value;
    int32_t unit;
    bool gotOn;
    int32_t gotType;
    uint16_t gotCount;
    int32_t gotUnit;
  } cases[] = {
      {true, 1, 15, 0, true, 1, 15, 0},
      {true, 3, 2880, -1, true, 1, 2, 2},     // minutes: two days
      {true, 8, 5000, 1, true, 8, 1, 2},      // count 1; hours become days
      {false, 8, 3, 3, false, 0, 3, 3},
      {true, 0, 45, -1, true, 1, 45, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.value));
    panel.SetValue(c.on, c.type, c.value, c.unit);
    bool on = !c.gotOn;
    int32_t type = -5, unit = -5;
    uint16_t count = 0;
    panel.GetValue(on, type, count, unit);
    EXPECT_EQ(on, c.gotOn);
    EXPECT_EQ(type, c.gotType);
    EXPECT_EQ(count, c.gotCount);
    EXPECT_EQ(unit, c.gotUnit);
    EXPECT_EQ(XtIsSensitive(panel.CountField().GetTextWidget()), c.on ? True : False);
  }
  // The type list's texts.
  KDR_String text;
  panel.TypeList().GetItemText(0, text);
  EXPECT_STREQ(text.GetBuffer(), "in a pop-up window");
  panel.TypeList().GetItemText(1, text);
  EXPECT_STREQ(text.GetBuffer(), "as a daily note");
}

// The task panel as the user meets it: the toggle turns the other parts
// on, a change of type refills the units, the count takes typed digits
// after FocusCount; each change is one 27 from the panel.
TEST_F(ControlsTest, TaskReminderPanelUserChangesAre27) {
  CReminder panel("taskReminder");
  panel.create(form());
  panel.manage();
  panel.SetToggleLabel("Remind me");
  panel.SetMessage(4828);
  panel.SetValue(false, 1, 2, 1);  // off: two hours kept
  RecordingListener heard;
  panel.AddListener(&heard);
  Show(panel.baseWidget());
  KDR_String label;
  GetLabelString(panel.GetToggle(), label);
  EXPECT_STREQ(label.GetBuffer(), "Remind me");
  GetLabelString(BxFindWidget(panel.baseWidget(), "label_message"), label);
  EXPECT_STREQ(label.GetBuffer(), "before due time");
  EXPECT_FALSE(XtIsSensitive(panel.CountField().GetTextWidget()));

  Click(panel.GetToggle(), 6, 6);
  EXPECT_TRUE(XtIsSensitive(panel.CountField().GetTextWidget()));
  EXPECT_EQ(heard.CountFrom(kMsgValueChanged, &panel), 1);

  // As a daily note: four units from days; the hours become days.
  heard.Clear();
  PickWithPointer(panel.TypeList().baseWidget(), 1);
  EXPECT_EQ(panel.UnitList().GetItemCount(), 4);
  bool on = false;
  int32_t type = 0, unit = 0;
  uint16_t count = 0;
  panel.GetValue(on, type, count, unit);
  EXPECT_TRUE(on);
  EXPECT_EQ(type, 8);
  EXPECT_EQ(unit, 2);
  EXPECT_EQ(heard.CountFrom(kMsgValueChanged, &panel), 1);

  // The count's text is selected by FocusCount and typed over.
  heard.Clear();
  // (The keys reach the shell under the pointer.)
  ASSERT_TRUE(qv::PointerTo(BxFindWidget(panel.baseWidget(), "label_message"), 4, 4));
  panel.FocusCount();
  qv::Settle();
  Type("12");
  panel.GetValue(on, type, count, unit);
  EXPECT_EQ(count, 12);
  EXPECT_EQ(heard.CountFrom(kMsgValueChanged, &panel), 2);
  EXPECT_TRUE(heard.OnlyFrom(kMsgValueChanged, &panel));

  // Off again with the pointer: type 0, the count kept; disabled, not
  // even the toggle can be used.
  Click(panel.GetToggle(), 6, 6);
  panel.GetValue(on, type, count, unit);
  EXPECT_FALSE(on);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(count, 12);
  panel.SetEnabled(false);
  EXPECT_FALSE(XtIsSensitive(panel.GetToggle()));
}

}  // namespace

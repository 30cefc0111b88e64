// The tool box: items and their tabs, collapsing and expanding by clicking
// a tab, dragging items into a new order with the pointer, and the state
// and position operations.
#include "tests/widgets/bars_support.h"

#include <Xm/DrawingA.h>
#include <Xm/Form.h>

#include <cstdlib>
#include <string>

#include "widgets/QobButton.h"
#include "widgets/QobToolBarP.h"
#include "widgets/QobToolBoxP.h"

namespace {

using namespace qvbars;

// Item and swap callbacks share one record. reasons grows with both kinds in order of arrival,
// while indexes grows only for item callbacks and swaps and swap_indexes only for swaps, so
// entries at equal positions belong together only while a single kind has fired.
struct Record {
  std::vector<int> reasons;
  std::vector<int> indexes;
  std::vector<std::pair<Widget, Widget>> swaps;
  std::vector<std::pair<int, int>> swap_indexes;
};

// Serves four callback lists, which share one call structure, so the stored reason alone tells the
// kinds apart. The client data must be the address of a Record.
void RecordItem(Widget, XtPointer data, XtPointer call) {
  auto* r = static_cast<Record*>(data);
  auto* cb = static_cast<QobToolBoxCallbackStruct*>(call);
  r->reasons.push_back(cb->reason);
  r->indexes.push_back(cb->index);
}

void RecordSwap(Widget, XtPointer data, XtPointer call) {
  auto* r = static_cast<Record*>(data);
  auto* cb = static_cast<QobToolBoxSwapCallbackStruct*>(call);
  r->reasons.push_back(cb->reason);
  r->swaps.emplace_back(cb->swapped, cb->other);
  r->swap_indexes.emplace_back(cb->from_index, cb->to_index);
}

// The callbacks hold the address of record_, so a test that wants a fresh start assigns a new
// Record to it and the registration stays good.
class ToolBoxTest : public qv::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Pixel dark = NamedPixel(shell(), "gray40"), light = NamedPixel(shell(), "gray85");
    Pixel hot = NamedPixel(shell(), "dark orange");
    box_ = XtVaCreateManagedWidget(
        "box", qobToolBoxWidgetClass, shell(), QobNverticalPixmap,
        Keep(BandedPixmap(shell(), 6, 3, dark, light)), QobNhorizontalPixmap,
        Keep(SolidPixmap(shell(), 3, 6, dark)), QobNverticalRaisedPixmap,
        Keep(BandedPixmap(shell(), 6, 3, hot, light)), nullptr);
    // Registered before the first item exists, so the calls made while items are added are
    // recorded too.
    for (const char* reason : {QobNnewItemCallback, QobNexpandCallback, QobNcollapseCallback,
                               QobNsnapCallback})
      XtAddCallback(box_, reason, RecordItem, &record_);
    XtAddCallback(box_, QobNswapCallback, RecordSwap, &record_);
  }
  void TearDown() override {
    // The base teardown comes first, so the pixmaps outlast whatever it still does with widgets
    // that use them. The display must stay usable after it.
    GuiTest::TearDown();
    for (Pixmap p : pixmaps_) XFreePixmap(display(), p);
  }
  // Hands its argument back so that a pixmap can be made inside an argument list. Each pixmap goes
  // in once, since TearDown frees every entry.
  Pixmap Keep(Pixmap p) {
    pixmaps_.push_back(p);
    return p;
  }
  // A tool bar of `buttons` 20-pixel buttons: 24 high with its margins.
  Widget Item(const char* name, int buttons = 3, const char* colour = "steel blue") {
    // The bar joins the box in this call, still without buttons. It is managed only after the
    // buttons are in, so its 24 pixels count in the layout.
    Widget bar = XtVaCreateWidget(name, qobToolBarWidgetClass, box_, nullptr);
    Pixmap p = Keep(SolidPixmap(shell(), 20, 20, NamedPixel(shell(), colour)));
    for (int i = 0; i < buttons; ++i)
      XtVaCreateManagedWidget(("b" + std::to_string(i)).c_str(), qobButtonWidgetClass, bar,
                              QobNpixmap, p, QobNbuttonLayout, QobBUTTON_PIXMAP_ONLY,
                              XmNshadowThickness, 0, XmNhighlightThickness, 0, nullptr);
    XtManageChild(bar);
    return bar;
  }
  // Items are empty, and so low, when they are added: each lowers the swap
  // threshold with a warning. Once shown at their size, the box gets its
  // threshold back.
  void ThreeItems() {
    WarningCatcher quiet(app());
    // The button counts differ on purpose of the width check: with four buttons the third item is
    // the widest.
    items_ = {Item("one", 3, "steel blue"), Item("two", 2, "sea green"),
              Item("three", 4, "firebrick")};
    EXPECT_TRUE(quiet.Saw("XmNswapThreshold is to large."));
    // A failed ASSERT leaves only this helper; the calling test carries on with what is there.
    ASSERT_TRUE(ShowAndWait(box_));
    XtVaSetValues(box_, QobNswapThreshold, 10, nullptr);
    ASSERT_EQ(box()->swapThreshold, 10);
  }
  QobToolBoxPart* box() { return QobToolBoxOf(box_); }
  Widget Tab(int i) { return box()->tabs[i]; }
  // Like States(), this copies the box's array, so a result taken before a change does not follow
  // it.
  std::vector<Widget> Order() { return std::vector<Widget>(box()->items, box()->items + box()->item_count); }
  std::vector<int> States() {
    return std::vector<int>(box()->item_states, box()->item_states + box()->item_count);
  }
  // Moves the pointer to root (x, y) and lets the box see the motion.
  void PointerAtRoot(int x, int y) {
    // Moves the real pointer through the X server, so the motion reaches the widgets as an
    // ordinary event once the pending ones are processed.
    ASSERT_TRUE(qv::Xdotool({"mousemove", std::to_string(x), std::to_string(y)}));
    qv::ProcessPending();
  }

  Widget box_ = nullptr;
  Record record_;
  // Holds the items in order of creation and is not updated by swaps: items_[0] stays the item
  // made first, wherever it stands in the box.
  std::vector<Widget> items_;
  std::vector<Pixmap> pixmaps_;
};

TEST_F(ToolBoxTest, EveryItemGetsAPrivateTabNamedByItsIndex) {
  ThreeItems();
  WarningCatcher quiet(app());
  Widget fourth = Item("four");
  ASSERT_EQ(box()->item_count, 4u);
  EXPECT_STREQ(XtName(Tab(3)), "Tab3");
  EXPECT_TRUE(QobIsTab(Tab(3)));
  EXPECT_TRUE(QobManagerConstraintOf(Tab(3))->privateComponent);
  EXPECT_FALSE(QobManagerConstraintOf(fourth)->privateComponent);
  EXPECT_EQ(QobManagerConstraintOf(fourth)->positionIndex, 3);
  // One callback with reason 1071 per item, the first three from ThreeItems(), and each with the
  // index its item received.
  EXPECT_EQ(record_.reasons, (std::vector<int>{1071, 1071, 1071, 1071}));
  EXPECT_EQ(record_.indexes, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(States(), (std::vector<int>{1, 1, 1, 1}));
  Cardinal count = 0;
  XtVaGetValues(box_, QobNitemCount, &count, nullptr);
  EXPECT_EQ(count, 4u);
}

TEST_F(ToolBoxTest, ItemsStandBesideTheirTabsOneBelowTheOther) {
  ThreeItems();
  ASSERT_TRUE(ShowAndWait(box_));
  // Margins 2, tab 10 wide, items 24 high, no spacing.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(items_[i]->core.x, 12);
    // That gives 2, 26 and 50, the tab sharing the row of its item.
    EXPECT_EQ(items_[i]->core.y, 2 + 24 * i);
    EXPECT_EQ(Tab(i)->core.x, 2);
    EXPECT_EQ(Tab(i)->core.y, 2 + 24 * i);
    EXPECT_EQ(Tab(i)->core.width, 10);
    EXPECT_EQ(Tab(i)->core.height, 24);
  }
  // The box is wide enough for its widest item beside the tabs.
  EXPECT_GE(box_->core.width, 2 + 10 + items_[2]->core.width + 2);
  EXPECT_EQ(box_->core.height, 2 + 3 * 24 + 2);
}

TEST_F(ToolBoxTest, RemovingTheMiddleItemKeepsTheOthersStates) {
  ThreeItems();
  const unsigned char states[] = {0, 1, 0};
  QobToolBoxSetItemStates(box_, states);
  // Fetched before the item goes, because afterwards index 1 belongs to the tab of the third item.
  Widget middle_tab = Tab(1);
  XtDestroyWidget(items_[1]);
  qv::ProcessPending();
  EXPECT_EQ(box()->item_count, 2u);
  // The states were 0, 1, 0. Taking out the middle one leaves 0, 0; cutting off the end of the
  // array instead would leave 0, 1.
  EXPECT_EQ(States(), (std::vector<int>{0, 0}));
  EXPECT_EQ(Order(), (std::vector<Widget>{items_[0], items_[2]}));
  EXPECT_EQ(QobToolBoxIndexOfTab(box_, middle_tab), -1);
  EXPECT_EQ(QobManagerConstraintOf(items_[2])->positionIndex, 1);
}

TEST_F(ToolBoxTest, ShortItemLowersTheSwapThresholdWithAWarning) {
  WarningCatcher warnings(app());
  // The height is part of the creation call, so the box already finds 12 pixels when it takes the
  // item in, and no later resize is involved.
  XtVaCreateManagedWidget("short", qobToolBarWidgetClass, box_, QobNusePreferredHeight, False,
                          XmNheight, 12, nullptr);
  EXPECT_TRUE(warnings.Saw("XmNswapThreshold is to large."));
  // XtVaGetValues writes through the address with the size of the resource, so the type of the
  // variable has to match it.
  Dimension threshold = 0;
  XtVaGetValues(box_, QobNswapThreshold, &threshold, nullptr);
  EXPECT_EQ(threshold, 8);
}

TEST_F(ToolBoxTest, ClickingATabCollapsesAndClickingItAgainExpands) {
  ThreeItems();
  ASSERT_TRUE(ShowAndWait(box_));
  // Drops the three new-item calls, so that the checks below see the click alone.
  record_ = Record();
  // The middle of the upright tab, which is 10 wide and 24 high.
  ASSERT_TRUE(qv::ClickAt(Tab(1), 5, 12));
  ASSERT_TRUE(qv::WaitUntil([&] { return !record_.reasons.empty(); }));
  EXPECT_EQ(record_.reasons, std::vector<int>{1066});
  EXPECT_EQ(record_.indexes, std::vector<int>{1});
  EXPECT_EQ(States(), (std::vector<int>{1, 0, 1}));
  // A collapsed item keeps its place and its index; it is merely no longer mapped, and its state
  // is 0.
  EXPECT_FALSE(items_[1]->core.mapped_when_managed);
  qv::ProcessPending();
  // The collapsed tab lies along the bottom, as long as the item is high;
  // the third item moved up into the gap.
  unsigned char orientation = 0;
  XtVaGetValues(Tab(1), QobNorientation, &orientation, nullptr);
  EXPECT_EQ(orientation, XmHORIZONTAL);
  EXPECT_EQ(Tab(1)->core.width, 24);
  EXPECT_EQ(Tab(1)->core.height, 10);
  EXPECT_EQ(Tab(1)->core.y, box_->core.height - 2 - 10);
  EXPECT_EQ(items_[2]->core.y, 2 + 24);
  // Two items of 24, the lying tab of 10 and both margins make 62, which puts the tab at 62 - 2 -
  // 10 = 50 and the third item at 26.
  EXPECT_EQ(box_->core.height, 2 + 2 * 24 + 10 + 2);
  qv::SaveScreenshot(XtWindow(shell()), "toolbox_collapsed");

  record_ = Record();
  // The tab has turned to 24 by 10, so its middle is now at 12, 5.
  ASSERT_TRUE(qv::ClickAt(Tab(1), 12, 5));
  ASSERT_TRUE(qv::WaitUntil([&] { return !record_.reasons.empty(); }));
  EXPECT_EQ(record_.reasons, std::vector<int>{1070});
  EXPECT_EQ(States(), (std::vector<int>{1, 1, 1}));
  EXPECT_TRUE(items_[1]->core.mapped_when_managed);
  EXPECT_EQ(items_[2]->core.y, 2 + 2 * 24);
}

TEST_F(ToolBoxTest, DraggingATabMovesItsItemAndSwapsInsteadOfToggling) {
  ThreeItems();
  ASSERT_TRUE(ShowAndWait(box_));
  record_ = Record();
  int x = 0, y = 0;
  // The pointer is placed in root coordinates, so the grip point on the tab is converted first.
  // Later steps add to y and keep x, which makes the drag purely vertical.
  RootOf(Tab(0), 5, 5, &x, &y);
  PointerAtRoot(x, y);
  ASSERT_TRUE(qv::Xdotool({"mousedown", "1"}));
  qv::ProcessPending();
  // Six steps of 5 add up to 30. Each is below the 10 pixels an item may move per motion, so the
  // item keeps up with the pointer and ends at 32.
  for (int step = 1; step <= 6; ++step) {
    PointerAtRoot(x, y + 5 * step);
    if (step == 4) qv::SaveScreenshot(XtWindow(shell()), "toolbox_mid_drag");
  }
  // Mid-drag the dragged item follows the pointer.
  EXPECT_EQ(items_[0]->core.y, 2 + 30);
  EXPECT_TRUE(box()->dragging);
  ASSERT_TRUE(qv::Xdotool({"mouseup", "1"}));
  qv::ProcessPending();
  EXPECT_FALSE(box()->dragging);
  EXPECT_EQ(Order(), (std::vector<Widget>{items_[1], items_[0], items_[2]}));
  ASSERT_EQ(record_.swaps.size(), 1u);
  // The dragged item comes first and the one it changed places with second; the indexes are
  // likewise from 0 to 1.
  EXPECT_EQ(record_.swaps[0], std::make_pair(items_[0], items_[1]));
  EXPECT_EQ(record_.swap_indexes[0], std::make_pair(0, 1));
  // No collapse: the press turned into a drag.
  for (int reason : record_.reasons) EXPECT_NE(reason, 1066);
  EXPECT_EQ(States(), (std::vector<int>{1, 1, 1}));
  // At the drop the items snap into line in their new order.
  EXPECT_EQ(items_[1]->core.y, 2);
  EXPECT_EQ(items_[0]->core.y, 2 + 24);
  // Tabs are ordered like the items, so index 1 now names the tab of the dragged item.
  EXPECT_EQ(Tab(1)->core.y, 2 + 24);
  EXPECT_EQ(QobManagerConstraintOf(items_[0])->positionIndex, 1);
}

TEST_F(ToolBoxTest, OneExpandedItemIsNotDragged) {
  WarningCatcher quiet(app());
  Widget first = Item("first");
  Widget second = Item("second");
  ASSERT_TRUE(ShowAndWait(box_));
  // With the second item collapsed, the first has no expanded neighbour to change places with.
  QobToolBoxSetItemState(box_, second, False);
  qv::ProcessPending();
  qv::SendButtonPress(Tab(0), 5, 5);
  EXPECT_FALSE(box()->dragging);
  // A motion of 20 pixels down leaves the item at the top margin, and the release afterwards does
  // not toggle it either.
  SendMotion(Tab(0), 5, 25);
  EXPECT_EQ(first->core.y, 2);
  qv::SendButtonRelease(Tab(0), 5, 5);
  EXPECT_EQ(States(), (std::vector<int>{1, 0}));
}

TEST_F(ToolBoxTest, ADraggedItemMovesAtMostTheDragThresholdPerMotion) {
  ThreeItems();
  ASSERT_TRUE(ShowAndWait(box_));
  qv::SendButtonPress(Tab(0), 5, 5);
  ASSERT_TRUE(box()->dragging);
  // The motion covers 50 pixels at once, but the item and its tab go only 10, from 2 to 12.
  SendMotion(Tab(0), 5, 55);
  EXPECT_EQ(items_[0]->core.y, 2 + 10);
  EXPECT_EQ(Tab(0)->core.y, 2 + 10);
  qv::SendButtonRelease(Tab(0), 5, 5);
}

TEST_F(ToolBoxTest, SetItemPositionSwapsWithTheNeighbour) {
  ThreeItems();
  ASSERT_TRUE(ShowAndWait(box_));
  record_ = Record();
  // Position -1 is the last index; the item is not last, so the last two swap.
  QobToolBoxSetItemPosition(box_, items_[0], -1);
  EXPECT_EQ(Order(), (std::vector<Widget>{items_[0], items_[2], items_[1]}));
  ASSERT_EQ(record_.swap_indexes.size(), 1u);
  // The pair is read as from and to: the item at index 2 went to index 1, and items_[1] took the
  // last place at y 50.
  EXPECT_EQ(record_.swap_indexes[0], std::make_pair(2, 1));
  EXPECT_EQ(items_[1]->core.y, 2 + 2 * 24);
  // The item now last is left alone.
  QobToolBoxSetItemPosition(box_, items_[1], -1);
  EXPECT_EQ(Order(), (std::vector<Widget>{items_[0], items_[2], items_[1]}));
  EXPECT_EQ(record_.swap_indexes.size(), 1u);
}

TEST_F(ToolBoxTest, PositionIndexSwapsItemsOrIsRefusedOutOfRange) {
  ThreeItems();
  ASSERT_TRUE(ShowAndWait(box_));
  WarningCatcher warnings(app());
  // Three items allow the indexes 0 to 2. A refused value is not kept: the constraint reads 0
  // again and the order is untouched.
  XtVaSetValues(items_[0], QobNpositionIndex, 7, nullptr);
  EXPECT_TRUE(warnings.Saw("XmNpositionIndex out of range for one"));
  EXPECT_EQ(QobManagerConstraintOf(items_[0])->positionIndex, 0);
  EXPECT_EQ(Order(), items_);
  XtVaSetValues(items_[0], QobNpositionIndex, 2, nullptr);
  // The two items trade places and the middle one stays. Shifting the others up would have given
  // second, third, first.
  EXPECT_EQ(Order(), (std::vector<Widget>{items_[2], items_[1], items_[0]}));
  EXPECT_EQ(items_[0]->core.y, 2 + 2 * 24);
  EXPECT_EQ(items_[2]->core.y, 2);
}

TEST_F(ToolBoxTest, StatesAreCopiedInAndOut) {
  ThreeItems();
  unsigned char states[] = {1, 0, 1};
  QobToolBoxSetItemStates(box_, states);
  states[0] = 0;  // the caller's array stays the caller's
  EXPECT_TRUE(QobToolBoxStateOfItem(box_, items_[0]));
  EXPECT_FALSE(QobToolBoxStateOfItem(box_, items_[1]));
  // A widget that is not an item of the box counts as not expanded.
  EXPECT_FALSE(QobToolBoxStateOfItem(box_, shell()));
  // The copy belongs to the caller, who frees it with XtFree. It holds one byte for each item, so
  // its length must come from the item count.
  unsigned char* copy = QobToolBoxGetItemStates(box_);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::vector<int>(copy, copy + 3), (std::vector<int>{1, 0, 1}));
  XtFree(reinterpret_cast<char*>(copy));
  QobToolBoxToggleItemState(box_, items_[1]);
  EXPECT_EQ(States(), (std::vector<int>{1, 1, 1}));
  EXPECT_TRUE(QobToolBoxIsNeeded(box_));
  // One past the last index gives null.
  EXPECT_EQ(QobToolBoxItemOfIndex(box_, 3), nullptr);
}

TEST_F(ToolBoxTest, FormLayoutPutsTheBoxOnTopAndTheWorkAreaBelow) {
  // The box from SetUp sits directly in the shell, while this test needs one inside a form. The
  // replacement has no callbacks registered, so record_ stays empty here.
  XtDestroyWidget(box_);
  Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell(), XmNwidth, 200,
                                        XmNheight, 150, nullptr);
  Widget area = XtVaCreateManagedWidget("area", xmDrawingAreaWidgetClass, form, nullptr);
  box_ = XtVaCreateManagedWidget("box", qobToolBoxWidgetClass, form, nullptr);
  WarningCatcher quiet(app());
  items_ = {Item("one")};
  // Layout support is added before the first layout, and the area must then start at the lower
  // edge of the box and reach the bottom of the form.
  QobToolBoxAddLayoutSupport(form, box_);
  QobToolBoxFormDoLayout(form);
  ASSERT_TRUE(ShowAndWait(form));
  EXPECT_EQ(box_->core.y, 0);
  EXPECT_EQ(area->core.y, box_->core.y + box_->core.height);
  EXPECT_EQ(area->core.y + area->core.height, form->core.height);
  // Collapsing the only item is reported to the form, which lays out again.
  QobToolBoxToggleItemState(box_, items_[0]);
  qv::ProcessPending();
  EXPECT_EQ(area->core.y, box_->core.y + box_->core.height);
}

}  // namespace

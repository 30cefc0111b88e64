// The address-book filter dialog as a user meets it, under a private X
// server: its buttons' sizes, and the dialog growing with a row added by
// More and shrinking back to its first height when Fewer takes the row
// away. Pictures after More and after Fewer.
#include "tests/addressbook/ab_gui_fixture.h"
#include "tests/addressbook/ab_gui_support.h"
#include "tests/platform/guisupport/form_place.h"

#include <Xm/Form.h>

#include <string>

#include "addressbook/CAddrBookFilter.h"
#include "addressbook/core/KDR_AddrBookFilter.h"
#include "tests/ui/uidata_fixture.h"

namespace {

CAddrBookFilter*& Shown() {
  static CAddrBookFilter* dialog = nullptr;
  return dialog;
}

bool Up() { return Shown() != nullptr && Viewable(Shown()->OkButton()); }

Dimension HeightOf(Widget w) {
  Dimension height = 0;
  XtVaGetValues(w, XmNheight, &height, nullptr);
  return height;
}

struct Size {
  Dimension width = 0, height = 0;
};

Size SizeOf(Widget w) {
  Size s;
  XtVaGetValues(w, XmNwidth, &s.width, XmNheight, &s.height, nullptr);
  return s;
}

class FilterDialogGui : public ABGuiTest {
 protected:
  void SetUp() override {
    ABGuiTest::SetUp();
    if (HasFatalFailure()) return;
    bookId_ = MakeBook("Friends");
    Shown() = nullptr;
    CAddrBookFilter::s_onCreated = [](CAddrBookFilter* d) { Shown() = d; };
  }
  void TearDown() override {
    CAddrBookFilter::s_onCreated = nullptr;
    Shown() = nullptr;
    ABGuiTest::TearDown();
  }
  VELAPI_xAddressBookId bookId_{};
};

// The form lets its size follow the rows both ways: More makes the dialog
// taller by a row, Fewer gives it back its first height. More and Fewer
// are 100 pixels wide with either row count, also with the room the form's
// default button gives every push button; Cancel leaves the filter empty.
TEST_F(FilterDialogGui, TheDialogGrowsWithMoreAndShrinksBackWithFewer) {
  KDR_AddrBookFilter filter;
  filter.SetAddressBookId(bookId_);
  unsigned char policy = 0;
  Dimension atOpen = 0, afterMore = 0, afterFewer = 0;
  Size more, moreWithTwo, fewerWithTwo;
  UiScript user({
      [] { return Up() && qv::Settle(); },
      [&] {
        Widget form = XtParent(Shown()->OkButton());
        XtVaGetValues(form, XmNresizePolicy, &policy, nullptr);
        atOpen = HeightOf(Shown()->GetShell());
        more = SizeOf(Shown()->MoreButton());
        return uidata::ClickWidget(Shown()->MoreButton());
      },
      [&] { return Shown()->GetRowCount() == 2 && qv::Settle(); },
      [&] {
        afterMore = HeightOf(Shown()->GetShell());
        moreWithTwo = SizeOf(Shown()->MoreButton());
        fewerWithTwo = SizeOf(Shown()->FewerButton());
        qv::SaveScreenshot(XtWindow(Shown()->GetShell()), "abfilter-after-more");
        return uidata::ClickWidget(Shown()->FewerButton());
      },
      [&] { return Shown()->GetRowCount() == 1 && qv::Settle(); },
      [&] {
        afterFewer = HeightOf(Shown()->GetShell());
        qv::SaveScreenshot(XtWindow(Shown()->GetShell()), "abfilter-after-fewer");
        PressKey("Escape");
        return true;
      },
  });
  EXPECT_EQ(CAddrBookFilter::Run(shell(), db_, filter), 0);
  ASSERT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(policy, XmRESIZE_ANY);
  EXPECT_GT(afterMore, atOpen);
  EXPECT_EQ(afterFewer, atOpen) << "after More " << afterMore;
  for (const Size& s : {more, moreWithTwo, fewerWithTwo}) EXPECT_EQ(s.width, 100);
  EXPECT_EQ(filter.GetSize(), 0u);
}

}  // namespace

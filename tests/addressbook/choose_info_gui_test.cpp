// The choice of an address book and the information dialog as a user meets
// them, reached through the application's hooks: rows chosen with a double
// click, Cancel, a new book typed over both tabs with the empty-name check
// on the way, and an existing book's count. Pictures of each dialog.
#include "tests/addressbook/ab_gui_fixture.h"
#include "tests/addressbook/ab_gui_support.h"
#include "tests/platform/guisupport/form_place.h"

#include <string>
#include <vector>

#include "addressbook/CABInfoDialog.h"
#include "addressbook/CChooseAdBook.h"
#include "addressbook/InstallAddrBookHooks.h"
#include "app/CommandHooks.h"
#include "controls/CTextField.h"
#include "lists/TListBox.h"
#include "platform/grid/XmLGrid.h"

namespace {

// One slot per dialog class, since each instantiation has its own static. The creation callbacks
// fill it, and the script steps read the dialog from it while the hook that opened it is still
// running.
template <class T>
T*& Shown() {
  static T* dialog = nullptr;
  return dialog;
}

// Climbs from the widget, itself included, to the nearest shell and reads its title. Without a
// shell or a title the result is an empty string. The title is not freed, as Xt hands out the
// shell's own pointer.
std::string ShellTitle(Widget w) {
  while (w != nullptr && !XtIsShell(w)) w = XtParent(w);
  char* title = nullptr;
  if (w != nullptr) XtVaGetValues(w, XmNtitle, &title, nullptr);
  return title != nullptr ? title : "";
}

// Motif returns a copy of the label string, so it is released here, as is the text extracted from
// it. A label that can't be converted gives an empty string.
std::string LabelOf(Widget w) {
  XmString s = nullptr;
  XtVaGetValues(w, XmNlabelString, &s, nullptr);
  char* text = nullptr;
  std::string out;
  if (s != nullptr && XmStringGetLtoR(s, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), &text)) {
    out = text;
    XtFree(text);
  }
  XmStringFree(s);
  return out;
}

// Lets the display settle before the window of the form's parent is captured, so that a half-drawn
// dialog isn't pictured.
void Picture(Widget form, const char* name) {
  qv::Settle();
  qv::SaveScreenshot(XtWindow(XtParent(form)), name);
}

// Depth-first search for the first grid at or below the widget. Only composites are asked for
// children, and a null result means that this branch holds none.
Widget GridIn(Widget w) {
  if (w == nullptr || XtIsSubclass(w, xmlGridWidgetClass)) return w;
  if (!XtIsComposite(w)) return nullptr;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i)
    if (Widget found = GridIn(children[i])) return found;
  return nullptr;
}

// Double-clicks a content row of a list box's grid with the pointer.
bool DoubleClickRow(Widget list, int row) {
  Widget grid = GridIn(list);
  if (grid == nullptr) return false;
  Dimension height = 0;
  XtVaGetValues(grid, XmNheight, &height, nullptr);
  // Probes down the column x = 30 one pixel at a time until the grid reports the wanted content
  // row. Rows count from 0, and checking the row type keeps a heading row with the same number
  // from matching.
  for (int y = 0; y < height; ++y) {
    unsigned char rt = 0, ct = 0;
    int r = -1, c = -1;
    if (XmLGridXYToRowColumn(grid, 30, y, &rt, &r, &ct, &c) == 0 && rt == xml::Content &&
        r == row) {
      // The first y that matches is the row's top edge, so 5 pixels more put the pointer inside
      // the row. A row starting at y = 40 is clicked at 45.
      qv::PointerTo(grid, 30, y + 5);
      return qv::Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    }
  }
  return false;
}

using abgui::ClickTab;
using abgui::TypeOver;

// What the information dialog shows as it opens, pictured.
struct InfoSeen {
  std::string title, okLabel, count;
  bool countShown = false;
  std::vector<std::string> places;  // of kInfoPlaces, in order
};

// Where the information dialog's layout puts its widgets (paths under the
// dialog's form).
const std::vector<std::pair<const char*, const char*>> kInfoPlaces = {
    {"btn_ok", "top none +0, left position 5 +0, right position 32 +0, bottom form +13"},
    {"btn_cancel", "top none +0, left position 37 +0, right position 64 +0, bottom form +13"},
    {"btn_help", "top none +0, left position 69 +0, right position 96 +0, bottom form +13"},
    {"tabStack1", "top form +10, left form +10, right form +6, bottom widget btn_ok +12"},
    {"tabStack1.tab_general.s_name", "top form +15, left form +10, right none +0, bottom none +0"},
    {"tabStack1.tab_general.edit_name",
     "top opposite widget s_name +-6, left widget s_name +10, right none +0, bottom none +0"},
    {"tabStack1.tab_general.lbl_name",
     "top opposite widget s_name +-6, left widget s_name +10, right none +0, bottom none +0"},
    {"tabStack1.tab_general.s_numberEntries",
     "top widget s_name +50, left opposite widget s_name +0, right none +0, bottom none +0"},
    {"tabStack1.tab_general.num_entries",
     "top opposite widget s_numberEntries +0, left widget s_numberEntries +6, right none +0, bottom "
     "none +0"},
    {"tabStack1.tab_labels.s_label1", "top position 11 +0, left form +30, right none +0, bottom none +0"},
    {"tabStack1.tab_labels.s_label4", "top position 80 +0, left form +30, right none +0, bottom none +0"},
    {"tabStack1.tab_labels.edit_label4",
     "top opposite widget s_label4 +-10, left widget s_label4 +40, right form +18, bottom none +0"},
};

// Collects everything into plain values while the dialog is open, so the test can compare them
// after the hook has returned. A widget that isn't found is recorded as "(none)", which keeps the
// places in step with kInfoPlaces by index.
InfoSeen Look(CABInfoDialog* d, const char* picture) {
  InfoSeen seen;
  for (const auto& place : kInfoPlaces) {
    Widget w = XtNameToWidget(d->baseWidget(), place.first);
    seen.places.push_back(w != nullptr ? qv::ReadFormPlace(w).Text() : "(none)");
  }
  seen.title = ShellTitle(d->baseWidget());
  seen.okLabel = LabelOf(d->OkButton());
  seen.countShown = XtIsManaged(d->General()->CountLabel());
  seen.count = LabelOf(d->General()->CountLabel());
  Picture(d->baseWidget(), picture);
  return seen;
}

class ChooseInfoGui : public ABGuiTest {
 protected:
  void SetUp() override {
    ABGuiTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so it has to be checked for
    // before going on.
    if (HasFatalFailure()) return;
    InstallAddrBookHooks();
    Shown<CChooseAdBook>() = nullptr;
    Shown<CABInfoDialog>() = nullptr;
    // The callbacks can do without captures because the slots are static.
    CChooseAdBook::s_onCreated = [](CChooseAdBook* d) { Shown<CChooseAdBook>() = d; };
    CABInfoDialog::s_onCreated = [](CABInfoDialog* d) { Shown<CABInfoDialog>() = d; };
  }
  void TearDown() override {
    // The callbacks are static members and would otherwise stay set after this test.
    CChooseAdBook::s_onCreated = nullptr;
    CABInfoDialog::s_onCreated = nullptr;
    CommandHooks::Get().Clear();
    ABGuiTest::TearDown();
  }
  static bool ChooserUp() {
    // The slot is filled at creation, before the dialog need be on screen, so the OK button must
    // be viewable too. The null test comes first because the steps poll before a dialog exists.
    return Shown<CChooseAdBook>() != nullptr && Viewable(Shown<CChooseAdBook>()->OkButton());
  }
  static bool InfoUp() {
    return Shown<CABInfoDialog>() != nullptr && Viewable(Shown<CABInfoDialog>()->OkButton());
  }
};

TEST_F(ChooseInfoGui, ADoubleClickedRowIsChosenAndCancelChoosesNothing) {
  KDR_AddressBookMap books;
  VELAPI_xAddressBookId third{};
  for (const char* name : {"Friends", "Suppliers", "Friends"}) {
    third = MakeBook(name);
    VELAPI_AddressBook record{};
    db_->AddressBookGetById(0, third, record);
    books.AddTail(third, record);
  }

  std::string title;
  bool okAtOpen = false;
  UiScript user({
      [] { return ChooserUp(); },
      [&] {
        CChooseAdBook* d = Shown<CChooseAdBook>();
        title = ShellTitle(d->baseWidget());
        okAtOpen = XtIsSensitive(d->OkButton());
        Picture(d->baseWidget(), "choose-address-book");
        // Row 2 is the third row, the second "Friends". The equal names show that the choice goes
        // by id and not by name.
        return DoubleClickRow(d->List()->GetWidget(), 2);
      },
  });
  VELAPI_xAddressBookId chosen{};
  // The script is set up beforehand because this call returns only when the dialog has been
  // closed. The last argument selects the title: 2 gives "Delete Address Book", 1 below "Open
  // Address Book".
  ASSERT_TRUE(CommandHooks::Get().chooseAddressBook(shell(), books, chosen, 2));
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(title, "Delete Address Book");
  EXPECT_TRUE(okAtOpen);
  EXPECT_EQ(chosen.number, third.number) << "the second of the two rows named Friends";

  // Emptied so that ChooserUp waits for the second dialog instead of asking the first one's
  // button.
  Shown<CChooseAdBook>() = nullptr;
  UiScript cancel({
      [] { return ChooserUp(); },
      [&] {
        title = ShellTitle(Shown<CChooseAdBook>()->baseWidget());
        PressKey("Escape");
        return true;
      },
  });
  // A recognisable id, to show that Cancel leaves the caller's value alone.
  VELAPI_xAddressBookId untouched{77, 1};
  EXPECT_FALSE(CommandHooks::Get().chooseAddressBook(shell(), books, untouched, 1));
  EXPECT_EQ(title, "Open Address Book");
  EXPECT_EQ(untouched.number, 77u);
}

TEST_F(ChooseInfoGui, ANewBookIsTypedOverBothTabsAndRefusedWithoutAName) {
  InfoSeen seen;
  // Starts as the opposite of what is expected, so a step that never ran fails the test.
  bool okWhileEmpty = true;
  uidata::AlertAnswerer alerts({1});
  UiScript user({
      [] { return InfoUp(); },
      [&] {
        CABInfoDialog* d = Shown<CABInfoDialog>();
        seen = Look(d, "address-book-info-new-general");
        return TypeOver(d->General()->NameField()->GetTextWidget(), "");
      },
      [&] {
        CABInfoDialog* d = Shown<CABInfoDialog>();
        okWhileEmpty = XtIsSensitive(d->OkButton());
        // Leaving the General tab without a name is refused (the click
        // comes back once the alert is answered).
        ClickTab(d->TabStackWidget(), d->Labels()->baseWidget());
        // The click's own result is not used; the next two steps look for the alert and check that
        // General is still the current tab.
        return true;
      },
      [&] { return !alerts.seen.empty(); },
      [&] {
        CABInfoDialog* d = Shown<CABInfoDialog>();
        EXPECT_EQ(XiTabStackGetCurrentTab(d->TabStackWidget()), d->General()->baseWidget());
        // The surrounding blanks are typed on purpose: the stored name is expected to be
        // "Clients".
        return TypeOver(d->General()->NameField()->GetTextWidget(), "  Clients ");
      },
      [&] {
        CABInfoDialog* d = Shown<CABInfoDialog>();
        return ClickTab(d->TabStackWidget(), d->Labels()->baseWidget());
      },
      [&] {
        CABInfoDialog* d = Shown<CABInfoDialog>();
        // Returning false has the step tried again until the Labels tab is in front.
        if (XiTabStackGetCurrentTab(d->TabStackWidget()) != d->Labels()->baseWidget())
          return false;
        Picture(d->baseWidget(), "address-book-info-new-labels");
        return TypeOver(d->Labels()->LabelField(0)->GetTextWidget(), "Account");
      },
      [&] { return uidata::ClickWidget(Shown<CABInfoDialog>()->OkButton()); },
  });
  // A zero id asks for a new book, and the hook fills in the id of the one it made.
  VELAPI_xAddressBookId made{};
  ASSERT_TRUE(CommandHooks::Get().addressBookInfo(shell(), made));
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(seen.title, "New Address Book");
  EXPECT_EQ(seen.okLabel, "Create");
  EXPECT_FALSE(seen.countShown);
  EXPECT_FALSE(okWhileEmpty);
  ASSERT_EQ(alerts.seen.size(), 1u);
  EXPECT_EQ(alerts.seen[0].message, "You must provide a name for your address book.");
  VELAPI_AddressBook stored{};
  db_->AddressBookGetById(0, made, stored);
  EXPECT_STREQ(stored.name, "Clients");
  EXPECT_STREQ(stored.texts9[0], "Account");
  // Only the first label was typed over, so the second keeps its default.
  EXPECT_STREQ(stored.texts9[1], "User2");
  EXPECT_EQ(stored.type, 2u);
}

TEST_F(ChooseInfoGui, AnExistingBookShowsItsCountAndCancelWritesNothing) {
  VELAPI_xAddressBookId book = MakeBook("Friends", "Shoe size");
  for (const char* last : {"Adams", "Baker", "Young"}) MakeEntry(book, last);
  InfoSeen seen;
  UiScript user({
      [] { return InfoUp(); },
      [&] {
        CABInfoDialog* d = Shown<CABInfoDialog>();
        seen = Look(d, "address-book-info-edit");
        // The name is changed before Escape, so a write on Cancel would show up in the stored
        // record.
        return TypeOver(d->General()->NameField()->GetTextWidget(), "Old friends");
      },
      [&] {
        PressKey("Escape");
        return true;
      },
  });
  VELAPI_xAddressBookId id = book;
  EXPECT_FALSE(CommandHooks::Get().addressBookInfo(shell(), id));
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(seen.title, "Edit Address Book");
  EXPECT_EQ(seen.okLabel, "OK");
  EXPECT_TRUE(seen.countShown);
  EXPECT_EQ(seen.count, "3");
  // Fatal, because the loop below indexes both lists; if the script never reached Look, places is
  // empty.
  ASSERT_EQ(seen.places.size(), kInfoPlaces.size());
  for (size_t i = 0; i < kInfoPlaces.size(); ++i)
    EXPECT_EQ(seen.places[i], kInfoPlaces[i].second) << kInfoPlaces[i].first;
  VELAPI_AddressBook stored{};
  db_->AddressBookGetById(0, book, stored);
  EXPECT_STREQ(stored.name, "Friends");
}

}  // namespace

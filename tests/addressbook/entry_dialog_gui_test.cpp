// The address-book entry dialog as a user meets it, under a private X
// server: Maren signed on to calserver with her store open as the address
// book's session; names, the four pages and their controls typed and
// switched with the real pointer and keyboard; the entry read back from the
// store over a second session on the same files and the daily note from
// calserver over a second connection. Pictures of the four tabs in New,
// Edit and View.
#include "tests/addressbook/ab_gui_fixture.h"
#include "tests/addressbook/ab_gui_support.h"
#include "tests/platform/guisupport/form_place.h"
#include "tests/platform/guisupport/label_text.h"
#include "tests/views/motif/window_fixture.h"

#include <X11/IntrinsicP.h>
#include <X11/CompositeP.h>
#include <Xm/TabBox.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <ctime>
#include <string>

#include "addressbook/CAdBookBusiness.h"
#include "addressbook/CAdBookGeneral.h"
#include "addressbook/CAdBookNotes.h"
#include "addressbook/CAdBookPersonal.h"
#include "addressbook/CAddBookEntryDlg.h"
#include "addressbook/InstallAddrBookHooks.h"
#include "addressbook/core/KDR_ABDates.h"
#include "addressbook/core/KDR_AdBookPrefs.h"
#include "controls/CDateControl.h"
#include "controls/CPhoneControl.h"
#include "controls/CScrolledText.h"
#include "controls/CTextField.h"
#include "controls/CU32ComboBox.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/api/api_abentry.h"
#include "lib/api/api_abook.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_event.h"
#include "lib/api/api_signon.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "lists/TListBox.h"
#include "scheduling/CMailMessage.h"
#include "scheduling/InstallSchedulingHooks.h"
#include "tests/data/store_session.h"
#include "tests/ui/uidata_fixture.h"

namespace {

using abgui::ClickTab;
using abgui::FieldText;
using abgui::TypeOver;

CAddBookEntryDlg*& Current() {
  static CAddBookEntryDlg* dialog = nullptr;
  return dialog;
}

bool Up() { return Current() != nullptr && Viewable(Current()->GetOkButton()); }

std::string Selected(Widget w) {
  char* value = XmTextFieldGetSelection(w);
  std::string out = value != nullptr ? value : "";
  XtFree(value);
  return out;
}

void Picture(const char* name) {
  qv::Settle();
  qv::SaveScreenshot(XtWindow(Current()->GetShell()), name);
}

std::string ShellTitle(Widget shell) {
  char* title = nullptr;
  XtVaGetValues(shell, XmNtitle, &title, nullptr);
  return title != nullptr ? title : "";
}

bool Editable(Widget text) { return XmTextFieldGetEditable(text) != 0; }

class EntryDialogGui : public ABGuiTest {
 protected:
  void SetUp() override {
    ABGuiTest::SetUp();
    if (HasFatalFailure()) return;
    bookId_ = MakeBook("Friends", "Shoe size");
    db_->AddressBookGetById(0, bookId_, book_);
    Current() = nullptr;
    CAddBookEntryDlg::s_onCreated = [](CAddBookEntryDlg* d) { Current() = d; };
  }
  void TearDown() override {
    CAddBookEntryDlg::s_onCreated = nullptr;
    Current() = nullptr;
    ABGuiTest::TearDown();
  }

  // The entry as the store holds it, over a second session on its files.
  VELAPI_AddressBookEntry ReadBack(const VELAPI_xFHId& id, std::string* notes = nullptr) {
    VELAPI_AddressBookEntry entry;
    ::ABEntryClear(&entry);
    BA_PTR other = OpenSecondStoreSession(*db_, profile_->GetFileName(), kMaren, "maren-sample");
    EXPECT_EQ(::ABEntryGetById(other, 0, 0, &id, &entry), 0u);
    if (notes != nullptr) {
      char buffer[256] = {};
      uint32_t length = 0;
      ::ABEntryStreamGet(other, 0, AB_STREAM_GENERAL, &id, buffer, sizeof buffer - 1, &length);
      *notes = buffer;
    }
    DisconnectFromLst(&other);
    return entry;
  }

  // Pictures of the four tabs, visited in order.
  void Pictures(const std::string& mode) {
    CAddBookEntryDlg* d = Current();
    Widget tabs[4] = {d->GetGeneral()->baseWidget(), d->GetBusiness()->baseWidget(),
                      d->GetPersonal()->baseWidget(), d->GetNotes()->baseWidget()};
    const char* names[4] = {"general", "business", "personal", "notes"};
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(ClickTab(d->GetTabStack(), tabs[i])) << names[i];
      Picture(("abentry-" + mode + "-" + names[i]).c_str());
    }
  }

  VELAPI_xAddressBookId bookId_{};
  VELAPI_AddressBook book_{};
};

// A new entry typed on all four pages: the names, the e-mail, a country
// completed from "g" and then "gr", a telephone number, the job title, the
// birthday with its daily note, the nickname, a user field and the notes.
TEST_F(EntryDialogGui, ANewEntryTypedOnEveryPageIsStoredWithItsNote) {
  std::string completedG, tailG, completedGr;
  bool findAfterAdd = false, addAfterAdd = true;
  UiScript user({
      [&] { return Up(); },
      [&] {
        CAddBookEntryDlg* d = Current();
        EXPECT_EQ(ShellTitle(d->GetShell()), "New Address Book Entry");
        EXPECT_EQ(XiTabStackGetCurrentTab(d->GetTabStack()), d->GetGeneral()->baseWidget());
        Picture("abentry-new-general");
        return TypeOver(d->GetFirstName()->GetTextWidget(), "Ann") &&
               TypeOver(d->GetLastName()->GetTextWidget(), "Ames");
      },
      [&] {
        CAdBookGeneral* g = Current()->GetGeneral();
        TypeOver(g->GetField(KDR_ABPageGeneral::kEmailText)->GetTextWidget(),
                 "ann@example.org");
        TypeOver(g->GetPhoneControl()->Field(1).GetTextWidget(), "030");
        TypeOver(g->GetPhoneControl()->Field(2).GetTextWidget(), "5551234");
        Widget country = g->GetCountry()->GetTextWidget();
        uidata::ClickWidget(country);
        TypeText("g");
        qv::ProcessPending();
        completedG = FieldText(country);
        tailG = Selected(country);
        TypeText("r");
        qv::ProcessPending();
        completedGr = FieldText(country);
        PressKey("Tab");
        return true;
      },
      [&] {
        CAddBookEntryDlg* d = Current();
        if (!ClickTab(d->GetTabStack(), d->GetBusiness()->baseWidget())) return false;
        Picture("abentry-new-business");
        return TypeOver(d->GetBusiness()->GetField(CAdBookBusiness::kTitle)->GetTextWidget(),
                        "Chemist");
      },
      [&] {
        CAddBookEntryDlg* d = Current();
        if (!ClickTab(d->GetTabStack(), d->GetPersonal()->baseWidget())) return false;
        CAdBookPersonal* p = d->GetPersonal();
        uidata::ClickWidget(p->GetToggle(KDR_AB_BIRTHDAY));
        qv::ProcessPending();
        uidata::ClickWidget(p->GetAddButton(KDR_AB_BIRTHDAY));
        qv::WaitUntil([&] { return XtIsSensitive(p->GetFindButton(KDR_AB_BIRTHDAY)); }, 3000);
        findAfterAdd = XtIsSensitive(p->GetFindButton(KDR_AB_BIRTHDAY));
        addAfterAdd = XtIsSensitive(p->GetAddButton(KDR_AB_BIRTHDAY));
        TypeOver(p->GetNickName()->GetTextWidget(), "Annie");
        Picture("abentry-new-personal");
        return true;
      },
      [&] {
        CAddBookEntryDlg* d = Current();
        if (!ClickTab(d->GetTabStack(), d->GetNotes()->baseWidget())) return false;
        CAdBookNotes* n = d->GetNotes();
        EXPECT_EQ(qv::LabelText(n->GetUserLabelWidget(0)), "Shoe size");
        TypeOver(n->GetUserField(0)->GetTextWidget(), "44");
        TypeOver(n->GetUserField(1)->GetTextWidget(), std::string(40, 'u'));
        uidata::ClickWidget(n->GetNotesText()->GetTextWidget());
        TypeText("Met at the fair");
        qv::ProcessPending();
        Picture("abentry-new-notes");
        return true;
      },
      [&] { return uidata::ClickWidget(Current()->GetOkButton()); },
  });
  VELAPI_AddressBookEntry record;
  ::ABEntryClear(&record);
  record.xAddressBookId = bookId_;
  record.xItemId = kMaren;
  ASSERT_TRUE(CAddBookEntryDlg::Run(shell(), KDR_AB_MODE_NEW, record, book_));
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(completedG, "Germany");
  EXPECT_EQ(tailG, "ermany");
  EXPECT_EQ(completedGr, "Greece");
  EXPECT_TRUE(findAfterAdd);
  EXPECT_FALSE(addAfterAdd);
  ASSERT_FALSE(xABEntryIdIsNull(&record.xABEntryId));

  std::string notes;
  VELAPI_AddressBookEntry stored = ReadBack(record.xABEntryId, &notes);
  EXPECT_STREQ(stored.first_name, "Ann");
  EXPECT_STREQ(stored.last_name, "Ames");
  EXPECT_STREQ(stored.email_addr[0], "ann@example.org");
  EXPECT_STREQ(stored.phones.assistant1.area, "030");  // the first kind in sorted order
  EXPECT_STREQ(stored.phones.assistant1.number, "5551234");
  EXPECT_STREQ(stored.business.country, "Greece");
  EXPECT_STREQ(stored.company.job_title, "Chemist");
  EXPECT_STREQ(stored.alias_name, "Annie");
  EXPECT_STREQ(stored.user[0], "44");
  EXPECT_EQ(std::string(stored.user[1]), std::string(32, 'u'));  // the field keeps 32 of 40
  EXPECT_EQ(notes, "Met at the fair");
  // The birthday the box offered: the date control's today.
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  EXPECT_EQ(stored.personal.birthday.day, local.tm_mday);
  EXPECT_EQ(stored.personal.birthday.year, local.tm_year + 1900);
  ASSERT_FALSE(xEvInstAttIdIsNull(&stored.personal.birthday_att));

  // The note, as another client reads it from calserver.
  BA_PTR other = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&other, profile_->GetFileName(), kMaren, "maren-sample"), 0u);
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  ASSERT_EQ(EvInstGetById(other, &stored.personal.birthday_att.xInstanceId, &event, &instance,
                          nullptr),
            0u);
  SessionDisconnect(&other);
  EXPECT_EQ(event.event_class, 3u);
  uint32_t start = 0;
  ASSERT_EQ(KDR_ABNextOccurrenceStart(stored.personal.birthday, start), 0u);
  EXPECT_EQ(instance.start, start);
}

// An entry opened for editing: pictures of its four tabs, one field
// changed; the store holds the change and the rest as it was. Its country,
// one a card brought that is not in the list, shows whole. Opened for
// viewing: read-only fields, pictures, and OK writes nothing.
TEST_F(EntryDialogGui, EditChangesOneFieldAndViewWritesNothing) {
  VELAPI_AddressBookEntry entry;
  ::ABEntryClear(&entry);
  entry.xAddressBookId = bookId_;
  entry.xItemId = kMaren;
  std::snprintf(entry.last_name, sizeof entry.last_name, "Berg");
  std::snprintf(entry.first_name, sizeof entry.first_name, "Bo");
  std::snprintf(entry.company.company, sizeof entry.company.company, "Acme");
  std::snprintf(entry.business.country, sizeof entry.business.country,
                "United States of America");
  entry.relationship_type = 3;
  entry.personal.anniversary = {2, 5, 1990};
  VELAPI_xFHId id{};
  db_->ABEntryCreate(0, entry, id);
  db_->ABEntryGetById(id, entry);

  bool lastEditable = true;
  UiScript edit({
      [&] { return Up(); },
      [&] {
        CAddBookEntryDlg* d = Current();
        EXPECT_EQ(ShellTitle(d->GetShell()), "Edit Address Book Entry");
        EXPECT_EQ(FieldText(d->GetFirstName()->GetTextWidget()), "Bo");
        Widget country = d->GetGeneral()->GetCountry()->GetTextWidget();
        EXPECT_EQ(FieldText(country), "United States of America");
        Position x = 0, y = 0;
        EXPECT_TRUE(XmTextFieldPosToXY(country, 0, &x, &y)) << "its first letter";
        EXPECT_TRUE(XmTextFieldPosToXY(country, 24, &x, &y)) << "its last letter";
        Pictures("edit");
        return ClickTab(d->GetTabStack(), d->GetBusiness()->baseWidget()) &&
               TypeOver(d->GetBusiness()->GetField(CAdBookBusiness::kCompany)->GetTextWidget(),
                        "Acme Research");
      },
      [&] { return uidata::ClickWidget(Current()->GetOkButton()); },
  });
  ASSERT_TRUE(CAddBookEntryDlg::Run(shell(), KDR_AB_MODE_EDIT, entry, book_));
  EXPECT_TRUE(edit.Finished());
  VELAPI_AddressBookEntry stored = ReadBack(id);
  EXPECT_STREQ(stored.company.company, "Acme Research");
  EXPECT_STREQ(stored.first_name, "Bo");
  EXPECT_STREQ(stored.business.country, "United States of America");
  EXPECT_EQ(stored.relationship_type, 3u);
  EXPECT_EQ(stored.personal.anniversary.year, 1990u);

  // The tab shown at OK is remembered under the dialog's class name, and
  // the next dialog of an existing entry opens on it.
  CMotifProfile reader(KDR_String(profile_->GetFileName()));
  reader.SetSection("TABS");
  char tab[64] = {};
  reader.ReadString("CAddBookEntryDlg", tab, sizeof tab, "");
  EXPECT_STREQ(tab, "tab_business");
  Widget firstTab = nullptr;
  UiScript view({
      [&] { return Up(); },
      [&] {
        CAddBookEntryDlg* d = Current();
        firstTab = XiTabStackGetCurrentTab(d->GetTabStack());
        EXPECT_EQ(firstTab, d->GetBusiness()->baseWidget());
        EXPECT_EQ(ShellTitle(d->GetShell()), "View Address Book Entry");
        lastEditable = Editable(d->GetLastName()->GetTextWidget());
        Pictures("view");
        return ClickTab(d->GetTabStack(), d->GetBusiness()->baseWidget());
      },
      [&] { return uidata::ClickWidget(Current()->GetOkButton()); },
  });
  EXPECT_TRUE(CAddBookEntryDlg::Run(shell(), KDR_AB_MODE_VIEW, stored, book_));
  EXPECT_TRUE(view.Finished());
  EXPECT_FALSE(lastEditable);
  EXPECT_STREQ(ReadBack(id).company.company, "Acme Research");
}

// A changed birthday moves its daily note; with other attendees on the
// note the user is asked, under the title of the change, whether to mail
// them, and Yes opens the mail message on the note with the change's
// subject, its distribution the other attendee; its OK mails it. The
// answers and the mail dialog's OK are given with the pointer.
TEST_F(EntryDialogGui, AMovedBirthdayNoteWithAttendeesAsksAndOpensTheMail) {
  InstallAddrBookHooks();
  InstallSchedulingHooks();
  VELAPI_xEvendId note{};
  const VELAPI_xFHId id = MakeBirthdayEntry(bookId_, "Lind", "Lena", {kMaren, kTobin}, note);
  ASSERT_FALSE(xEventIdIsNull(&note));
  VELAPI_AddressBookEntry entry;
  db_->ABEntryGetById(id, entry);

  static std::vector<std::string> mailRows;
  static std::string mailSubject;
  CMailMessage::s_onShown = [](CMailMessage* d) {
    struct Pending {
      CMailMessage* dialog;
    };
    XtAppAddTimeOut(
        qv::TestAppContext(), 400,
        [](XtPointer client, XtIntervalId*) {
          auto* pending = static_cast<Pending*>(client);
          CMailMessage* dialog = pending->dialog;
          delete pending;
          qv::ProcessPending();
          qv::SaveScreenshot(XtWindow(XtParent(dialog->baseWidget())), "abentry-mail-message");
          TListBox<VELAPI_xItemId>* rows = dialog->Distribution();
          for (uint16_t r = 0; r < rows->GetRowCount(); ++r) {
            KDR_String text;
            rows->GetRowString(r, text);
            mailRows.push_back(text.GetBuffer());
          }
          KDR_String text;
          dialog->MessageField()->GetText(text);
          mailSubject = text.GetBuffer();
          uidata::ClickWidget(dialog->OkButton());
        },
        new Pending{d});
  };
  uidata::AlertAnswerer answers({1, 1}, "abentry-mail-question");
  UiScript edit({
      [&] { return Up(); },
      [&] {
        CAddBookEntryDlg* d = Current();
        if (!ClickTab(d->GetTabStack(), d->GetPersonal()->baseWidget())) return false;
        BK_DATE moved{};
        BK_DateSet(&moved, 5, 0, 1970);
        d->GetPersonal()->GetDateControl(KDR_AB_BIRTHDAY)->SetDate(moved);
        qv::ProcessPending();
        return true;
      },
      [&] { return uidata::ClickWidget(Current()->GetOkButton()); },
  });
  ASSERT_TRUE(CAddBookEntryDlg::Run(shell(), KDR_AB_MODE_EDIT, entry, book_));
  EXPECT_TRUE(edit.Finished());
  CMailMessage::s_onShown = nullptr;
  ASSERT_EQ(answers.seen.size(), 2u);
  EXPECT_EQ(answers.seen[0].title, "Rescheduled Daily Note");
  EXPECT_EQ(answers.seen[0].message,
            "The attendees' agendas have been updated. Do you wish to send an e-mail message?");
  // OK in the mail message sent the notice.
  EXPECT_EQ(answers.seen[1].message, "The message has been mailed.");
  ASSERT_EQ(mailRows.size(), 1u);
  EXPECT_NE(mailRows[0].find("Tobin"), std::string::npos) << mailRows[0];
  EXPECT_NE(mailSubject.find("The following Daily Note has been rescheduled"), std::string::npos)
      << mailSubject;
  // The note stands on the new birthday.
  VELAPI_AddressBookEntry stored = ReadBack(id);
  EXPECT_EQ(stored.personal.birthday.day, 5u);
  uint32_t movedStart = 0;
  ASSERT_EQ(KDR_ABNextOccurrenceStart(stored.personal.birthday, movedStart), 0u);
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  db_->EvInstGetById({note, 1}, &event, &instance, nullptr);
  EXPECT_EQ(instance.start, movedStart);
}

// The help topics by mode and tab.
TEST(EntryDialogHelp, TopicsByModeAndTab) {
  EXPECT_EQ(CAddBookEntryDlg::HelpTopic(KDR_AB_MODE_NEW, 0), 10255);
  EXPECT_EQ(CAddBookEntryDlg::HelpTopic(KDR_AB_MODE_NEW, 3), 10258);
  EXPECT_EQ(CAddBookEntryDlg::HelpTopic(KDR_AB_MODE_EDIT, 1), 10302);
  EXPECT_EQ(CAddBookEntryDlg::HelpTopic(KDR_AB_MODE_VIEW, 2), 10307);
  EXPECT_EQ(CAddBookEntryDlg::HelpTopic(KDR_AB_MODE_VIEW, -1), 0);
  KDR_String name;
  EXPECT_STREQ(name.LoadString(10302).GetBuffer(), "AddBook_EditEntry_Busi");
}

// The dialog's widgets where its layout puts them, read from the widgets:
// the first-name row 16 and 9 from the top, "Last Name:" with its top at 8
// per cent of the form's height (measured too) and its field on that row,
// the tab stack 17 below the last name and 17 above the buttons, the three
// buttons at their per cent of the width, 10 above the bottom.
TEST_F(EntryDialogGui, TheWidgetsStandWhereTheLayoutPutsThem) {
  VELAPI_AddressBookEntry entry;
  ::ABEntryClear(&entry);
  entry.xAddressBookId = bookId_;
  entry.xItemId = kMaren;
  struct Expected {
    const char* name;
    const char* place;
  };
  const std::vector<Expected> expected = {
      {"s_firstName", "top form +16, left form +10, right none +0, bottom none +0"},
      {"edit_firstName", "top form +9, left widget s_firstName +19, right form +140, bottom none +0"},
      {"s_lastName", "top position 8 +0, left form +10, right none +0, bottom none +0"},
      {"edit_lastName",
       "top opposite widget s_lastName +-7, left opposite widget edit_firstName +0, right form "
       "+140, bottom none +0"},
      {"tabStack", "top widget edit_lastName +17, left form +10, right form +10, bottom widget btn_ok +17"},
      {"btn_ok", "top none +0, left position 19 +0, right position 36 +0, bottom form +10"},
      {"btn_cancel", "top none +0, left position 41 +0, right position 58 +0, bottom form +10"},
      {"btn_help", "top none +0, left position 62 +0, right position 80 +0, bottom form +10"},
  };
  std::vector<std::string> places;
  int base = 0;
  unsigned char policy = 0;
  Position labelY = -1;
  Dimension height = 0;
  std::string defaultButton, cancelButton;  // names, read while the dialog stands
  UiScript look({
      [&] { return Up(); },
      [&] {
        CAddBookEntryDlg* d = Current();
        Widget form = XtParent(d->GetTabStack());
        Widget ok = nullptr, cancel = nullptr;
        XtVaGetValues(form, XmNfractionBase, &base, XmNresizePolicy, &policy, XmNheight, &height,
                      XmNdefaultButton, &ok, XmNcancelButton, &cancel, nullptr);
        defaultButton = ok != nullptr ? XtName(ok) : "";
        cancelButton = cancel != nullptr ? XtName(cancel) : "";
        for (const Expected& e : expected) {
          Widget w = XtNameToWidget(form, e.name);
          places.push_back(w != nullptr ? qv::ReadFormPlace(w).Text() : "(none)");
        }
        XtVaGetValues(XtNameToWidget(form, "s_lastName"), XmNy, &labelY, nullptr);
        Picture("abentry-layout");
        return uidata::ClickWidget(d->GetCancelButton());
      },
  });
  EXPECT_FALSE(CAddBookEntryDlg::Run(shell(), KDR_AB_MODE_NEW, entry, book_));
  ASSERT_TRUE(look.Finished());
  EXPECT_EQ(base, 100);
  EXPECT_EQ(policy, XmRESIZE_GROW);
  ASSERT_EQ(places.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(places[i], expected[i].place) << expected[i].name;
  EXPECT_EQ(labelY, height * 8 / 100) << "of " << height;
  EXPECT_EQ(defaultButton, "btn_ok");
  EXPECT_EQ(cancelButton, "btn_cancel");
}

}  // namespace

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
#include "tests/platform/guisupport/layout_guard.h"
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
#include "platform/epak/epak.h"
#include "ui/CApplicationBase.h"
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

// The one place where the creation hook, the script steps and the test bodies meet. The hook is a
// lambda without captures, so it can reach the dialog pointer only through static storage;
// returning a reference lets callers assign to it.
CAddBookEntryDlg*& Current() {
  static CAddBookEntryDlg* dialog = nullptr;
  return dialog;
}

// The first step of each script. The hook sets the pointer when the dialog is created, which can
// be before it is on the screen, so the OK button must be viewable as well. The null test comes
// first and guards the call through the pointer.
bool Up() { return Current() != nullptr && Viewable(Current()->GetOkButton()); }

// Motif returns an allocated copy that the caller must free, or null when nothing is selected;
// null gives an empty string here, and XtFree accepts it.
std::string Selected(Widget w) {
  char* value = XmTextFieldGetSelection(w);
  std::string out = value != nullptr ? value : "";
  XtFree(value);
  return out;
}

// Waits for the display to settle first, since a picture taken at once could show a half-drawn
// page. The dialog must be up, because its shell window is read without a check.
void Picture(const char* name) {
  qv::Settle();
  qv::SaveScreenshot(XtWindow(Current()->GetShell()), name);
}

// The title read this way still belongs to the shell, so it is copied into the result and not
// freed.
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
    // A fatal failure inside the base SetUp returns only from that function. Without this test the
    // lines below would use a store session that may not be there.
    if (HasFatalFailure()) return;
    bookId_ = MakeBook("Friends", "Shoe size");
    db_->AddressBookGetById(0, bookId_, book_);
    // Cleared before the hook is installed, so Up cannot see a pointer left from an earlier
    // dialog.
    Current() = nullptr;
    CAddBookEntryDlg::s_onCreated = [](CAddBookEntryDlg* d) { Current() = d; };
  }
  void TearDown() override {
    // The hook is taken away and the pointer cleared before the base class tears its part down, so
    // nothing points at a dialog of this test afterwards.
    CAddBookEntryDlg::s_onCreated = nullptr;
    Current() = nullptr;
    ABGuiTest::TearDown();
  }

  // The entry as the store holds it, over a second session on its files.
  VELAPI_AddressBookEntry ReadBack(const VELAPI_xFHId& id, std::string* notes = nullptr) {
    VELAPI_AddressBookEntry entry;
    ::ABEntryClear(&entry);
    // A session of its own shows what has reached the store, not what the session used by the
    // dialog may still hold.
    BA_PTR other = OpenSecondStoreSession(*db_, profile_->GetFileName(), kMaren, "maren-sample");
    EXPECT_EQ(::ABEntryGetById(other, 0, 0, &id, &entry), 0u);
    if (notes != nullptr) {
      // The notes are a stream beside the entry, so they need a call of their own. The buffer is
      // zeroed and one byte less than its size is offered, so the text is terminated even when it
      // fills the space; at most 255 bytes come back.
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
    // The walk ends on the Notes tab. Callers that need another tab at OK must click it again
    // afterwards.
    for (int i = 0; i < 4; ++i) {
      // The check is not fatal, so one tab that cannot be reached does not keep the others from
      // being visited.
      EXPECT_TRUE(ClickTab(d->GetTabStack(), tabs[i])) << names[i];
      Picture(("abentry-" + mode + "-" + names[i]).c_str());
    }
  }

  VELAPI_xAddressBookId bookId_{};
  // Read from the store after the book was made, so each dialog gets the book as stored, with its
  // user field label.
  VELAPI_AddressBook book_{};
};

// A new entry typed on all four pages: the names, the e-mail, a country
// completed from "g" and then "gr", a telephone number, the job title, the
// birthday with its daily note, the nickname, a user field and the notes.
TEST_F(EntryDialogGui, ANewEntryTypedOnEveryPageIsStoredWithItsNote) {
  // Filled in by the steps and checked after Run has returned, when the widgets they were read
  // from can no longer be asked.
  std::string completedG, tailG, completedGr;
  // Both start at the opposite of what is expected, so a step that never ran cannot pass for a
  // success.
  bool findAfterAdd = false, addAfterAdd = true;
  // The script is set up before Run, because Run holds control until the dialog closes; the steps
  // have to work while it waits.
  UiScript user({
      [&] { return Up(); },
      [&] {
        CAddBookEntryDlg* d = Current();
        EXPECT_EQ(ShellTitle(d->GetShell()), "New Address Book Entry");
        // A new entry starts on the General page. The test below shows that an existing entry
        // opens on the remembered tab instead.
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
        // The click gives the field the keyboard focus, which TypeText needs: it sends keys
        // without naming a widget.
        uidata::ClickWidget(country);
        // The two letters are typed apart to see both completions. After "g" the field reads
        // "Germany" with "ermany" selected; the "r" then replaces the selection, which leaves
        // "gr", and that completes to "Greece".
        TypeText("g");
        // The keys must be worked off before the field is read, or the text would be that of the
        // moment before the completion.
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
        // The toggle is switched on, and the events are processed, before the Add button is
        // pressed: a date has to be in use before a note can be made for it.
        uidata::ClickWidget(p->GetToggle(KDR_AB_BIRTHDAY));
        qv::ProcessPending();
        uidata::ClickWidget(p->GetAddButton(KDR_AB_BIRTHDAY));
        // Making the note involves the server, so the result is awaited for up to three seconds.
        // The state is read again on the next line, so a timeout is recorded as false and reported
        // at the end.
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
        // Longer than the field allows, to show that the extra text is cut and the entry is still
        // stored.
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
  // A new record carries only its book and its owner. Everything else that is stored has to come
  // from what is typed.
  record.xAddressBookId = bookId_;
  record.xItemId = kMaren;
  ASSERT_TRUE(CAddBookEntryDlg::Run(shell(), KDR_AB_MODE_NEW, record, book_));
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(completedG, "Germany");
  EXPECT_EQ(tailG, "ermany");
  EXPECT_EQ(completedGr, "Greece");
  EXPECT_TRUE(findAfterAdd);
  EXPECT_FALSE(addAfterAdd);
  // Run writes the id of the stored entry back into the record. ReadBack below depends on it, so a
  // null id ends the test here.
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
  // tm_mday counts from 1 like the stored day, while tm_year counts from 1900 and needs the
  // addition.
  EXPECT_EQ(stored.personal.birthday.day, local.tm_mday);
  EXPECT_EQ(stored.personal.birthday.year, local.tm_year + 1900);
  // The entry keeps the id of its note. It is checked before use, because the lookup below takes
  // the instance id from it.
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
  // The note stands on the next occurrence of the birthday and not on the date of birth, so the
  // expected start is worked out from the stored birthday.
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
  // Relationship and anniversary are set although the script never touches them: reading them back
  // shows that editing one field does not lose the others.
  entry.relationship_type = 3;
  entry.personal.anniversary = {2, 5, 1990};
  VELAPI_xFHId id{};
  db_->ABEntryCreate(0, entry, id);
  // The entry is read again after it was created, so the dialog starts from the record as the
  // store holds it, as it would for an entry opened from the book.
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
        // XmTextFieldPosToXY fails for a position that is not displayed. The name has 24
        // characters, so positions 0 and 24 are its two ends, and both showing at once means that
        // the text is not scrolled out at either side.
        Position x = 0, y = 0;
        EXPECT_TRUE(XmTextFieldPosToXY(country, 0, &x, &y)) << "its first letter";
        EXPECT_TRUE(XmTextFieldPosToXY(country, 24, &x, &y)) << "its last letter";
        Pictures("edit");
        // Pictures has left the Notes tab current. Going back to Business is needed for the
        // company field, and it also makes this the tab that is remembered at OK.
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
  // The default is empty, so a missing entry fails the comparison below.
  reader.ReadString("CAddBookEntryDlg", tab, sizeof tab, "");
  EXPECT_STREQ(tab, "tab_business");
  Widget firstTab = nullptr;
  UiScript view({
      [&] { return Up(); },
      [&] {
        CAddBookEntryDlg* d = Current();
        // Read before Pictures clicks through the tabs, since afterwards the opening tab could not
        // be told.
        firstTab = XiTabStackGetCurrentTab(d->GetTabStack());
        EXPECT_EQ(firstTab, d->GetBusiness()->baseWidget());
        EXPECT_EQ(ShellTitle(d->GetShell()), "View Address Book Entry");
        // Read while the dialog stands; the starting value true means that a step left out would
        // fail the check.
        lastEditable = Editable(d->GetLastName()->GetTextWidget());
        Pictures("view");
        return ClickTab(d->GetTabStack(), d->GetBusiness()->baseWidget());
      },
      [&] { return uidata::ClickWidget(Current()->GetOkButton()); },
  });
  // OK returns true in view mode too, so the result alone does not tell whether anything was
  // written; the read below does.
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
  // Two attendees are needed: the user signed on and one other. With nobody else on the note there
  // would be nobody to ask about.
  const VELAPI_xFHId id = MakeBirthdayEntry(bookId_, "Lind", "Lena", {kMaren, kTobin}, note);
  ASSERT_FALSE(xEventIdIsNull(&note));
  VELAPI_AddressBookEntry entry;
  db_->ABEntryGetById(id, entry);

  // Static because the hook below must convert to a plain function pointer and so cannot capture
  // locals.
  static std::vector<std::string> mailRows;
  static std::string mailSubject;
  CMailMessage::s_onShown = [](CMailMessage* d) {
    struct Pending {
      CMailMessage* dialog;
    };
    // The work is put off by 400 milliseconds, so that the hook can return and the mail dialog can
    // be drawn before it is pictured and clicked. The timer's callback is a plain function too, so
    // the dialog travels as client data.
    XtAppAddTimeOut(
        qv::TestAppContext(), 400,
        [](XtPointer client, XtIntervalId*) {
          // The callback owns the Pending object made for the timer. An Xt timeout fires once, so
          // it is freed here, after the dialog pointer has been copied out of it.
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
          // Clicked last, because OK can close the dialog; rows and subject have to be read before
          // that.
          uidata::ClickWidget(dialog->OkButton());
        },
        new Pending{d});
  };
  // Two alerts are expected in turn: the question whether to mail, and the message that the mail
  // went out. It is set up before Run, because both appear while Run holds control.
  uidata::AlertAnswerer answers({1, 1}, "abentry-mail-question");
  UiScript edit({
      [&] { return Up(); },
      [&] {
        CAddBookEntryDlg* d = Current();
        if (!ClickTab(d->GetTabStack(), d->GetPersonal()->baseWidget())) return false;
        BK_DATE moved{};
        BK_DateSet(&moved, 5, 0, 1970);
        // The date is set through the control and not typed. The events are processed before the
        // next step presses OK, so the page has taken the new date by then.
        d->GetPersonal()->GetDateControl(KDR_AB_BIRTHDAY)->SetDate(moved);
        qv::ProcessPending();
        return true;
      },
      [&] { return uidata::ClickWidget(Current()->GetOkButton()); },
  });
  ASSERT_TRUE(CAddBookEntryDlg::Run(shell(), KDR_AB_MODE_EDIT, entry, book_));
  EXPECT_TRUE(edit.Finished());
  // Taken away at once, so a mail message opened by a later test does not come back here.
  CMailMessage::s_onShown = nullptr;
  // Fatal, because the checks below index both answers.
  ASSERT_EQ(answers.seen.size(), 2u);
  EXPECT_EQ(answers.seen[0].title, "Rescheduled Daily Note");
  EXPECT_EQ(answers.seen[0].message,
            "The attendees' agendas have been updated. Do you wish to send an e-mail message?");
  // OK in the mail message sent the notice.
  EXPECT_EQ(answers.seen[1].message, "The message has been mailed.");
  // The note has two attendees but the list has one row: the user who made the change is not
  // mailed.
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
  // The instance is looked up under the event id made before the edit. Finding it there with the
  // new start shows that the same note was moved and not replaced by another one.
  db_->EvInstGetById({note, 1}, &event, &instance, nullptr);
  EXPECT_EQ(instance.start, movedStart);
}

// The help topics by mode and tab.
TEST(EntryDialogHelp, TopicsByModeAndTab) {
  EXPECT_EQ(CAddBookEntryDlg::HelpTopic(KDR_AB_MODE_NEW, 0), 10255);
  EXPECT_EQ(CAddBookEntryDlg::HelpTopic(KDR_AB_MODE_NEW, 3), 10258);
  EXPECT_EQ(CAddBookEntryDlg::HelpTopic(KDR_AB_MODE_EDIT, 1), 10302);
  EXPECT_EQ(CAddBookEntryDlg::HelpTopic(KDR_AB_MODE_VIEW, 2), 10307);
  // With no tab chosen, index -1, the topic is 0.
  EXPECT_EQ(CAddBookEntryDlg::HelpTopic(KDR_AB_MODE_VIEW, -1), 0);
  KDR_String name;
  // A topic number is also the number of a string resource. Loading 10302, the topic for Edit with
  // tab 1, gives the name of the help page, which ties the numbers to the mode and tab they are
  // meant for.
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
  // Each text gives the four sides in the order top, left, right, bottom, each with its kind of
  // attachment, its target if it has one, and the offset. In both name rows the field starts 7
  // pixels above its label: 16 less 9 in the first row, and the offset -7 in the second.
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
          // A missing widget still adds an entry, so both lists keep the same length and order and
          // the mismatch is reported under the widget's name.
          Widget w = XtNameToWidget(form, e.name);
          places.push_back(w != nullptr ? qv::ReadFormPlace(w).Text() : "(none)");
        }
        XtVaGetValues(XtNameToWidget(form, "s_lastName"), XmNy, &labelY, nullptr);
        Picture("abentry-layout");
        return uidata::ClickWidget(d->GetCancelButton());
      },
  });
  // The script ends on Cancel, so Run returns false, and that is the expected result.
  EXPECT_FALSE(CAddBookEntryDlg::Run(shell(), KDR_AB_MODE_NEW, entry, book_));
  // Fatal, because a script that stopped early leaves the values above at their starting ones, and
  // the checks below would only report that.
  ASSERT_TRUE(look.Finished());
  // With a base of 100, position 19 means 19 per cent of the width.
  EXPECT_EQ(base, 100);
  EXPECT_EQ(policy, XmRESIZE_GROW);
  ASSERT_EQ(places.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(places[i], expected[i].place) << expected[i].name;
  // The form rounds a position to the nearest pixel.
  EXPECT_EQ(labelY, (height * 8 + 50) / 100) << "of " << height;
  EXPECT_EQ(defaultButton, "btn_ok");
  EXPECT_EQ(cancelButton, "btn_cancel");
}

// The entry dialog fits a 1024 x 768 screen whole in the tests' fonts: the
// shell no larger than the screen, and OK, Cancel and Help inside it; the
// Personal page's rows still stand apart with nothing on it cut.
TEST_F(EntryDialogGui, TheDialogFitsA1024By768ScreenWhole) {
  VELAPI_AddressBookEntry entry;
  ::ABEntryClear(&entry);
  entry.xAddressBookId = bookId_;
  entry.xItemId = kMaren;
  Dimension width = 0, height = 0;
  std::vector<std::string> outside, faults;
  UiScript look({
      [&] { return Up(); },
      [&] {
        CAddBookEntryDlg* d = Current();
        if (!ClickTab(d->GetTabStack(), d->GetPersonal()->baseWidget())) return false;
        // Switching and settling form a step of their own, so the next step measures the final
        // layout.
        return qv::Settle();
      },
      [&] {
        CAddBookEntryDlg* d = Current();
        Widget shell = d->GetShell();
        XtVaGetValues(shell, XmNwidth, &width, XmNheight, &height, nullptr);
        for (Widget b : {d->GetOkButton(), d->GetCancelButton(), d->GetHelpButton()}) {
          Position x = 0, y = 0;
          // Both corners are taken in screen coordinates; their difference is the place inside the
          // shell, wherever the shell stands on the screen.
          XtTranslateCoords(b, 0, 0, &x, &y);
          Position sx = 0, sy = 0;
          XtTranslateCoords(shell, 0, 0, &sx, &sy);
          Dimension bw = 0, bh = 0;
          XtVaGetValues(b, XmNwidth, &bw, XmNheight, &bh, nullptr);
          const int bottom = y - sy + bh, right = x - sx + bw;
          // A button must end inside the screen size and also inside the shell itself: a shell
          // that was kept small enough could still cut off its lowest row.
          if (bottom > 768 || right > 1024 || bottom > height || right > width)
            outside.push_back(std::string(XtName(b)) + " to " + std::to_string(right) + "," +
                              std::to_string(bottom));
        }
        faults = qv::LayoutFaults(shell);
        Picture("abentry-whole-personal");
        return uidata::ClickWidget(d->GetCancelButton());
      },
  });
  EXPECT_FALSE(CAddBookEntryDlg::Run(shell(), KDR_AB_MODE_NEW, entry, book_));
  ASSERT_TRUE(look.Finished()) << look.Done();
  EXPECT_LE(width, 1024);
  EXPECT_LE(height, 768);
  EXPECT_TRUE(outside.empty()) << ::testing::PrintToString(outside);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// The Personal page's four date rows where its layout puts them: each a
// tool bar holding the date control (158 x 42) and the Add Note and Find
// Note icon buttons of the small icon-button size with their pictures, the
// bars 5 pixels from the top, at 26 and 67 per cent and 15 from the bottom,
// the toggles and the date names beside them. Shown in the dialog, no two
// rows lie over one another and nothing on the page is cut.
TEST_F(EntryDialogGui, ThePersonalPagesDateRowsAreToolBarsAtTheirPlaces) {
  VELAPI_AddressBookEntry entry;
  ::ABEntryClear(&entry);
  entry.xAddressBookId = bookId_;
  entry.xItemId = kMaren;
  // All four dates and both names are filled in, so every row is shown with its contents when it
  // is measured.
  entry.personal.birthday = {2, 0, 1970};
  entry.personal.anniversary = {14, 5, 1995};
  entry.personal.date1 = {3, 2, 1950};
  entry.personal.date2 = {1, 8, 2001};
  std::snprintf(entry.personal.date1_info, sizeof entry.personal.date1_info, "Graduation");
  std::snprintf(entry.personal.date2_info, sizeof entry.personal.date2_info, "First day");
  struct Expected {
    const char* name;
    const char* place;
  };
  // Bars hold on to the right edge and toggles to the left. In the two extra rows the name field
  // is tied to the toggle on one side and to the bar on the other, 6 pixels short of it, so it
  // takes the width left between them.
  const std::vector<Expected> expected = {
      {"tb_birthday", "top form +5, left none +0, right form +10, bottom none +0"},
      {"btn_birthday", "top form +13, left form +5, right none +0, bottom none +0"},
      {"tb_anniversary", "top position 26 +0, left none +0, right form +10, bottom none +0"},
      {"btn_anniversary", "top position 29 +0, left form +5, right none +0, bottom none +0"},
      {"tb_extra1", "top none +0, left none +0, right form +10, bottom position 67 +0"},
      {"btn_extraDate1", "top none +0, left form +5, right none +0, bottom position 67 +0"},
      {"edit_extraDate1",
       "top none +0, left widget btn_extraDate1 +0, right widget tb_extra1 +6, bottom position 67 "
       "+0"},
      {"tb_extra2", "top none +0, left none +0, right form +10, bottom form +15"},
      {"btn_extraDate2", "top none +0, left form +5, right none +0, bottom form +17"},
      {"edit_extraDate2",
       "top none +0, left widget btn_extraDate2 +0, right widget tb_extra2 +6, bottom form +16"},
  };
  // Both lists are indexed by the same date number as the page's own getters, so their order must
  // follow it: birthday, anniversary, then the two extra dates.
  const char* const bars[4] = {"tb_birthday", "tb_anniversary", "tb_extra1", "tb_extra2"};
  const char* const dates[4] = {"date_birthday", "date_anniversary", "date_extra1",
                                "date_extra2"};
  struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    // Edges that only touch do not count as meeting: a box from 0 to 26 and one starting at 26
    // fail the test, since 26 < 26 is false.
    bool Meets(const Box& o) const {
      return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
  };
  // The size includes the border on both sides, which the width resource leaves out. The place is
  // relative to the parent, so only boxes of widgets with the same parent may be compared.
  auto boxOf = [](Widget w) {
    Position x = 0, y = 0;
    Dimension width = 0, height = 0, border = 0;
    XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, XmNborderWidth,
                  &border, nullptr);
    return Box{x, y, width + 2 * border, height + 2 * border};
  };
  std::vector<std::string> places, classes, sizes, faults;
  std::vector<std::string> rowsMeeting;
  int fraction = 0;
  bool pictures = true;
  UiScript look({
      [&] { return Up(); },
      [&] {
        CAddBookEntryDlg* d = Current();
        if (!ClickTab(d->GetTabStack(), d->GetPersonal()->baseWidget())) return false;
        return qv::Settle();
      },
      [&] {
        CAdBookPersonal* p = Current()->GetPersonal();
        // The asterisk finds the form at any depth below the page. The names looked up from the
        // form have none and so match its direct children only.
        Widget form = XtNameToWidget(p->baseWidget(), "*form_importantDates");
        EXPECT_NE(form, nullptr);
        if (form == nullptr) return true;
        XtVaGetValues(form, XmNfractionBase, &fraction, nullptr);
        for (const Expected& e : expected) {
          Widget w = XtNameToWidget(form, e.name);
          places.push_back(w != nullptr ? qv::ReadFormPlace(w).Text() : "(none)");
        }
        // The small icon size comes from the application object; 26 is used when there is none.
        Dimension small = 26;
        if (CApplicationBase* app = CApplicationBase::GetApplication())
          small = app->GetSmallIconButtonSize();
        std::vector<Box> rows[4];
        for (uint32_t which = 0; which < 4; ++which) {
          Widget bar = XtNameToWidget(form, bars[which]);
          classes.push_back(bar != nullptr && XtClass(bar) == xiToolbarWidgetClass
                                ? "tool bar"
                                : "not a tool bar");
          Widget date = p->GetDateControl(which)->baseWidget();
          Dimension dw = 0, dh = 0;
          XtVaGetValues(date, XmNwidth, &dw, XmNheight, &dh, nullptr);
          // The parent's name is recorded with the size, so one comparison shows both that the
          // date control lies in its own bar and that it measures 158 by 42.
          sizes.push_back(std::string(XtName(XtParent(date))) + " " + XtName(date) + " " +
                          std::to_string(dw) + "x" + std::to_string(dh));
          for (Widget b : {p->GetAddButton(which), p->GetFindButton(which)}) {
            Dimension bw = 0, bh = 0;
            // Starts true, so the expected false must come from the button. A button that
            // recomputes its size could grow or shrink with its picture and leave the fixed size
            // checked below.
            Boolean recompute = True;
            Pixmap picture = XmUNSPECIFIED_PIXMAP;
            XtVaGetValues(b, XmNwidth, &bw, XmNheight, &bh, XmNrecomputeSize, &recompute,
                          XmNpixmap, &picture, nullptr);
            classes.push_back(std::string(XtName(b)) + " in " + XtName(XtParent(b)) +
                              (XtClass(b) == xiIconButtonWidgetClass ? " icon button" : " other"));
            EXPECT_EQ(bw, small) << XtName(b);
            EXPECT_EQ(bh, small) << XtName(b);
            EXPECT_FALSE(recompute) << XtName(b);
            // Either value means that the button has no picture. One such button among the eight
            // is enough to turn the flag off for good.
            if (picture == XmUNSPECIFIED_PIXMAP || picture == 0) pictures = false;
          }
          rows[which].push_back(boxOf(bar));
          rows[which].push_back(boxOf(p->GetToggle(which)));
          // Only the two extra dates have a name the user can type, so only their rows get a third
          // box.
          if (which >= KDR_AB_DATE1)
            rows[which].push_back(boxOf(p->GetDateName(which)->baseWidget()));
        }
        // Each pair of different rows is taken once, since `b` starts after `a`: four rows make
        // six pairs. Boxes within one row are not compared with each other here.
        for (uint32_t a = 0; a < 4; ++a)
          for (uint32_t b = a + 1; b < 4; ++b)
            for (const Box& one : rows[a])
              for (const Box& other : rows[b])
                if (one.Meets(other))
                  rowsMeeting.push_back(std::string(bars[a]) + " meets " + bars[b]);
        faults = qv::LayoutFaults(Current()->GetShell());
        Picture("abentry-personal-dates");
        return uidata::ClickWidget(Current()->GetCancelButton());
      },
  });
  EXPECT_FALSE(CAddBookEntryDlg::Run(shell(), KDR_AB_MODE_NEW, entry, book_));
  ASSERT_TRUE(look.Finished()) << look.Done();
  EXPECT_EQ(fraction, 100);
  ASSERT_EQ(places.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(places[i], expected[i].place) << expected[i].name;
  // The order is that of the loop above: for each row the bar, then its Add button, then its Find
  // button, twelve entries in all.
  const std::vector<std::string> expectedClasses = {
      "tool bar",     "btn_addBirthday in tb_birthday icon button",
      "btn_findBirthday in tb_birthday icon button",
      "tool bar",     "btn_addAnniversary in tb_anniversary icon button",
      "btn_findAnniversary in tb_anniversary icon button",
      "tool bar",     "btn_addExtra1 in tb_extra1 icon button",
      "btn_findExtra1 in tb_extra1 icon button",
      "tool bar",     "btn_addExtra2 in tb_extra2 icon button",
      "btn_findExtra2 in tb_extra2 icon button"};
  EXPECT_EQ(classes, expectedClasses);
  std::vector<std::string> expectedSizes;
  // Built in the same form as the measured texts, for example "tb_birthday date_birthday 158x42".
  for (uint32_t which = 0; which < 4; ++which)
    expectedSizes.push_back(std::string(bars[which]) + " " + dates[which] + " 158x42");
  EXPECT_EQ(sizes, expectedSizes);
  EXPECT_TRUE(pictures) << "every Add Note and Find Note button shows its icon";
  EXPECT_TRUE(rowsMeeting.empty()) << ::testing::PrintToString(rowsMeeting);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace

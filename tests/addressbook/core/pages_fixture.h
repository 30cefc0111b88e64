// Entry pages and the entry book with stand-ins for their controls: the
// names the owner's fields hold, the notes the page's text holds, and the
// agenda entries the page was asked to show.
#ifndef QV_TESTS_ADDRESSBOOK_CORE_PAGES_FIXTURE_H
#define QV_TESTS_ADDRESSBOOK_CORE_PAGES_FIXTURE_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "addressbook/core/KDR_ABPageNotes.h"
#include "addressbook/core/KDR_ABPagePersonal.h"
#include "addressbook/core/KDR_AddrBookEntryBook.h"
#include "data/KDR_Event.h"
#include "tests/addressbook/core/ab_core_fixture.h"

class TestPersonal : public KDR_ABPagePersonal {
 public:
  bool SavePage(VELAPI_AddressBookEntry& record) override {
    if (save) save(record);
    return true;
  }
  void LoadPage(VELAPI_AddressBookEntry& record) override { KDR_ABPagePersonal::LoadPage(record); }
  void GetNames(KDR_String& l, KDR_String& f) override {
    l = last.c_str();
    f = first.c_str();
  }
  void ShowInAgenda(KDR_Event* event, uint32_t mode) override {
    shown.push_back(event != nullptr ? event->GetEventId().number : 0);
    modes.push_back(mode);
  }
  std::string last, first;
  std::vector<uint32_t> shown;
  std::vector<uint32_t> modes;
  std::function<void(VELAPI_AddressBookEntry&)> save;
};

class TestNotes : public KDR_ABPageNotes {
 public:
  bool SavePage(VELAPI_AddressBookEntry&) override { return true; }
  // What typing into the notes does.
  void Type(const char* text) {
    m_notes = text;
    m_notesChanged = 1;
    m_modified = 1;
  }
};

// A page that writes what the user "typed" into the record.
class TestPage : public KDR_ABPageBase {
 public:
  bool SavePage(VELAPI_AddressBookEntry& record) override {
    if (save) save(record, *this);
    return true;
  }
  void LoadPage(VELAPI_AddressBookEntry&) override { m_modified = 0; }
  std::function<void(VELAPI_AddressBookEntry&, KDR_ABPageBase&)> save;
};

// What typing a job title into the Business page does.
inline void TypeJobTitle(TestPage& page, const std::string& title) {
  page.save = [title](VELAPI_AddressBookEntry& r, KDR_ABPageBase& p) {
    std::snprintf(r.company.job_title, sizeof r.company.job_title, "%s", title.c_str());
    p.AddChangedAttribute("JOBTITLE");
  };
}

// An owner of the four pages (the entry dialog's book or the details
// pane's logic) whose name fields are two strings.
template <class Base>
class TestOwner : public Base {
 public:
  TestOwner() { this->SetPages(&general, &business, &personal, &notes); }
  void GetNames(KDR_String& l, KDR_String& f) override {
    l = last.c_str();
    f = first.c_str();
  }
  void SendMail(VELAPI_xInstanceId, KDR_String, uint32_t) override { ++mails; }
  bool NamesToRecord() override {
    KDR_ABCopyText(this->m_record.last_name, sizeof this->m_record.last_name, last.c_str());
    KDR_ABCopyText(this->m_record.first_name, sizeof this->m_record.first_name, first.c_str());
    return true;
  }
  void RecordToNames() override {
    last = std::string(this->m_record.last_name) == " " ? "" : this->m_record.last_name;
    first = this->m_record.first_name;
  }

  TestPage general, business;
  TestPersonal personal;
  TestNotes notes;
  std::string last, first;
  int mails = 0;
};

class TestBook : public TestOwner<KDR_AddrBookEntryBook> {
 public:
  // OK as the dialog runs it: the shown page saved, then the entry.
  bool Ok(uint32_t shownPage) { return LeavePage(GetPage(shownPage)) && SaveEntry(); }
};

#endif

// The commands that work on the session against calserver: the address
// books (listed, opened, made, deleted on the server first), designate
// agendas and task lists, the switch to the local store and back, and
// context help with the real pointer.
#include "tests/app/commands_fixture.h"

#include <X11/IntrinsicP.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/CReSignIn.h"
#include "app/CWindowListSession.h"
#include "controls/CPasswordField.h"
#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_EventParts.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/localstore/ls_store.h"

namespace {

using cmdtest::AlertAnswerer;
using cmdtest::CommandWindow;
using cmdtest::HookCall;
using cmdtest::Id;
using cmdtest::Role;
using SessionCommands = cmdtest::ServerCommandTest;

constexpr VELAPI_xAddressBookId kPlanning = {1, 1};  // Maren's book
constexpr VELAPI_xAddressBookId kSuppliers = {2, 1};  // Tobin's

bool BookExists(KDR_Database* db, const VELAPI_xAddressBookId& id) {
  try {
    VELAPI_AddressBook record{};
    db->AddressBookGetById(0, id, record);
    return true;
  } catch (int) {
    return false;
  }
}

TEST_F(SessionCommands, DeleteAddressBookOnTheServerFirst) {
  SignOn();
  RecordHooks();
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  std::vector<std::string> offered;
  std::vector<uint32_t> modes;
  VELAPI_xAddressBookId pick = kPlanning;
  CommandHooks::Get().chooseAddressBook = [&](Widget, const KDR_AddressBookMap& books,
                                              VELAPI_xAddressBookId& chosen, uint32_t mode) {
    modes.push_back(mode);
    KDR_AddressBookMap copy(books);
    VELAPI_xAddressBookId id;
    VELAPI_AddressBook book;
    for (bool more = copy.IterStart(id, book); more; more = copy.IterContinue(id, book))
      offered.push_back(book.name);
    chosen = pick;
    return true;
  };

  // No: the book stays.
  {
    AlertAnswerer answerer({2});
    ExecuteCommand(CMD_DELETEADDRESSBOOK, a->GetFrame());
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].message,
              "Are you sure you want to permanently delete the address book named Planning "
              "contacts?  This can not be undone.");
    EXPECT_EQ(answerer.seen[0].buttons, (std::vector<std::string>{"Yes", "No"}));
  }
  EXPECT_EQ(offered, std::vector<std::string>{"Planning contacts"});
  EXPECT_EQ(modes, std::vector<uint32_t>{2});
  EXPECT_TRUE(BookExists(db_, kPlanning));
  EXPECT_TRUE(a->heard.empty());

  // A book the server will not delete: its windows stay open.
  pick = kSuppliers;
  {
    AlertAnswerer answerer({1, 1});
    ExecuteCommand(CMD_DELETEADDRESSBOOK, a->GetFrame());
    EXPECT_FALSE(answerer.seen.empty());
  }
  EXPECT_TRUE(a->heard.empty());

  // Yes: gone from the server, then its windows are told.
  pick = kPlanning;
  {
    AlertAnswerer answerer({1});
    ExecuteCommand(CMD_DELETEADDRESSBOOK, a->GetFrame());
  }
  EXPECT_FALSE(BookExists(db_, kPlanning));
  EXPECT_EQ(a->heard, std::vector<std::string>{"88:1:1"});

  // Now there is none to delete, none to edit, and opening one offers to
  // make a new one.
  {
    AlertAnswerer answerer({1, 1, 1});
    ExecuteCommand(CMD_DELETEADDRESSBOOK, a->GetFrame());
    ExecuteCommand(CMD_EDITADDRESSBOOK, a->GetFrame());
    CommandHooks::Get().addressBookInfo = [&](Widget, VELAPI_xAddressBookId& book) {
      calls_.push_back({"addressBookInfo", std::to_string(book.number)});
      book = {7, 1};
      return true;
    };
    calls_.clear();
    ExecuteCommand(CMD_OPENADDRESSBOOK, a->GetFrame());
    ASSERT_EQ(answerer.seen.size(), 3u);
    EXPECT_EQ(answerer.seen[0].message, "There are no address books to delete.");
    EXPECT_EQ(answerer.seen[1].message, "There are no address books defined.");
    EXPECT_EQ(answerer.seen[2].message,
              "There are no address books defined.\nWould you like to create a new address book?");
  }
  EXPECT_EQ(calls_, (std::vector<HookCall>{{"addressBookInfo", "0"},
                                          {"openAddrBookWindow", "book=7:1 owner=300:1"}}));
}

TEST_F(SessionCommands, OpenAddressBookOfTheList) {
  SignOn();
  RecordHooks();
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  CommandHooks::Get().chooseAddressBook = [&](Widget, const KDR_AddressBookMap& books,
                                              VELAPI_xAddressBookId& chosen, uint32_t mode) {
    EXPECT_EQ(mode, 1u);
    EXPECT_EQ(books.GetSize(), 1u);
    chosen = kPlanning;
    return true;
  };
  ExecuteCommand(CMD_OPENADDRESSBOOK, a->GetFrame());
  EXPECT_EQ(calls_, (std::vector<HookCall>{{"openAddrBookWindow", "book=1:1 owner=300:1"}}));
}

// Designate agendas and task lists over the grantors the server lists:
// none gives 22684; a single grantor opens directly, as designate.
TEST_F(SessionCommands, DesignateWithoutGrantors) {
  SignOn();
  RecordHooks();
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  {
    AlertAnswerer answerer({1, 1});
    ExecuteCommand(CMD_GROUPAGENDADESIGNATE, a->GetFrame());
    ExecuteCommand(CMD_OPENTASKSDESIGNATE, a->GetFrame());
    ASSERT_EQ(answerer.seen.size(), 2u);
    EXPECT_EQ(answerer.seen[0].message, "No users have granted you designate rights.");
    EXPECT_EQ(answerer.seen[1].message, "No users have granted you designate rights.");
  }
  EXPECT_TRUE(calls_.empty());
}

TEST_F(SessionCommands, DesignateWithOneGrantorOpensDirectly) {
  // Tobin grants every task right (so he is no task grantor), Ilse every
  // agenda right (so she is no agenda grantor).
  SignOn({"right\tgrantor=301:1\tgrantee=300:1\ttype=2\tbits=" + std::to_string(0x3C0000),
          "right\tgrantor=302:1\tgrantee=300:1\ttype=2\tbits=" + std::to_string(0xF00)});
  RecordHooks();
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  CommandHooks& h = CommandHooks::Get();
  h.selectDesignate = [&](Widget, const KDR_ItemMap&, VELAPI_xItemId&) {
    calls_.push_back({"selectDesignate", ""});
    return false;
  };
  h.openGroupOrDesignate = [&](Widget, const VELAPI_xItemId& owner, int mode,
                               KDR_ItemMap& members, int& result) {
    calls_.push_back({"openGroupOrDesignate", cmdtest::Id(owner) + " mode=" + std::to_string(mode)});
    VELAPI_Item item{};
    members.Add(owner, item);
    result = 0;
    return true;
  };
  ExecuteCommand(CMD_GROUPAGENDADESIGNATE, a->GetFrame());
  ExecuteCommand(CMD_OPENTASKSDESIGNATE, a->GetFrame());
  std::vector<HookCall> want = {
      {"openGroupOrDesignate", "301:1 mode=0"},
      {"openAgendaWindow",
       "kind=3 owner=301:1 ownerKind=2 iconic=0 show=1 rect=0,0,0,0 state=-1,-1 key="},
      {"openTaskWindow",
       "kind=7 owner=302:1 ownerKind=2 iconic=0 show=1 rect=0,0,0,0 state=-1,-1 key="}};
  EXPECT_EQ(calls_, want);
}

// Several grantors: the choice first; a group result opens a group window
// of the grantor as designate.
TEST_F(SessionCommands, DesignateWithSeveralGrantors) {
  SignOn();
  RecordHooks();
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  CommandHooks& h = CommandHooks::Get();
  h.getDesignateGrantors = [&](bool agenda, KDR_ItemMap& map) {
    calls_.push_back({"getDesignateGrantors", agenda ? "agenda" : "tasks"});
    VELAPI_Item item{};
    map.Add({301, 1}, item);
    map.Add({302, 1}, item);
  };
  h.selectDesignate = [&](Widget, const KDR_ItemMap& grantors, VELAPI_xItemId& chosen) {
    calls_.push_back({"selectDesignate", std::to_string(grantors.GetSize())});
    chosen = {302, 1};
    return true;
  };
  h.openGroupOrDesignate = [&](Widget, const VELAPI_xItemId& owner, int mode,
                               KDR_ItemMap& members, int& result) {
    calls_.push_back({"openGroupOrDesignate", cmdtest::Id(owner) + " mode=" + std::to_string(mode)});
    VELAPI_Item item{};
    members.Add(owner, item);
    result = 1;
    return true;
  };
  ExecuteCommand(CMD_GROUPAGENDADESIGNATE, a->GetFrame());
  std::vector<HookCall> want = {{"getDesignateGrantors", "agenda"},
                                {"selectDesignate", "2"},
                                {"openGroupOrDesignate", "302:1 mode=0"},
                                {"openGroupWindow", "members=1 owner=302:1 ownerKind=2"}};
  EXPECT_EQ(calls_, want);
}

// The group view keeps only the members the user may invite and lists the
// others.
TEST_F(SessionCommands, GroupAgendaDropsWhoCannotBeInvited) {
  SignOn();
  RecordHooks();
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  CommandHooks& h = CommandHooks::Get();
  h.openGroupOrDesignate = [&](Widget, const VELAPI_xItemId&, int mode, KDR_ItemMap& members,
                               int&) {
    EXPECT_EQ(mode, 1);
    VELAPI_Item item{};
    members.Add({301, 1}, item);
    members.Add({310, 1}, item);
    return true;
  };
  h.splitUninvitable = [](const VELAPI_xItemId&, KDR_ItemMap& members, KDR_ItemMap& refused) {
    VELAPI_Item item{};
    members.Delete({310, 1});
    refused.Add({310, 1}, item);
  };
  h.showUsers = [&](Widget, const KDR_ItemMap& items, uint16_t title, uint16_t text) {
    calls_.push_back({"showUsers", std::to_string(items.GetSize()) + " " + std::to_string(title) +
                                       " " + std::to_string(text)});
  };
  ExecuteCommand(CMD_GROUPAGENDA, a->GetFrame());
  EXPECT_EQ(calls_, (std::vector<HookCall>{{"showUsers", "1 4435 4436"},
                                          {"openGroupWindow", "members=1 owner=300:1 ownerKind=1"}}));
}

// The windows that the recording hooks open carry the owner they were
// opened on, as the real agenda and in-tray windows do, so that the saved
// positions name the agenda each window showed and not item 0:0 (which the
// server refuses as an item of another node).
void OpenWindowsOnTheirOwner() {
  CommandHooks& h = CommandHooks::Get();
  for (auto* hook : {&h.openAgendaWindow, &h.openIntrayWindow}) {
    auto recorded = *hook;
    *hook = [recorded](const WindowOpenArgs& args) -> CWindow* {
      CWindow* w = recorded(args);
      if (w != nullptr) w->SetOwnerId(args.owner);
      return w;
    };
  }
}

int CountCalls(const std::vector<HookCall>& calls, const std::string& hook) {
  int n = 0;
  for (const HookCall& call : calls) n += call.hook == hook;
  return n;
}

// The test window opened last of those still open (the fixture's list holds
// only open ones).
CommandWindow* LiveWindow(const std::vector<CommandWindow*>& windows) {
  return windows.empty() ? nullptr : windows.back();
}

// CLOSEWINDOW holds agenda refreshes and reminder pop-ups while the window
// deletes itself, and releases both afterwards.
TEST_F(SessionCommands, CloseWindowHoldsRefreshAndRemindersWhileItDeletes) {
  SignOn();
  RecordHooks();
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  const uint64_t aSerial = a->serial;
  Open("CIntrayWindow", kWindowIntray, Role::kIntray);
  ASSERT_TRUE(db_->IsRefreshAllowed());
  ASSERT_TRUE(db_->AreRemindersAllowed());
  bool asked = false, refreshHeld = false, remindersHeld = false;
  a->onDelete = [&] {
    asked = true;
    refreshHeld = !db_->IsRefreshAllowed();
    remindersHeld = !db_->AreRemindersAllowed();
  };
  ExecuteCommand(CMD_CLOSEWINDOW, a->GetFrame());
  EXPECT_TRUE(asked);
  EXPECT_TRUE(refreshHeld);
  EXPECT_TRUE(remindersHeld);
  EXPECT_FALSE(IsOpen(aSerial));
  EXPECT_TRUE(db_->IsRefreshAllowed());
  EXPECT_TRUE(db_->AreRemindersAllowed());
}

// To the local store and back to the server with the real command: each
// way the user's day window is saved, closed and reopened on the new
// session, signed on as the same user; the reminder hold is released
// every time.
TEST_F(SessionCommands, WorkOfflineAndBack) {
  SignOn();
  ASSERT_NO_FATAL_FAILURE(MakeLocalStore());
  RecordHooks();
  OpenWindowsOnTheirOwner();
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  a->SetOwnerId({300, 1});
  // Asked by serial number: the window reopened on the new session may be
  // given the closed one's memory.
  const uint64_t aSerial = a->serial;
  {
    // The store as the last download left it, without a question first.
    AlertAnswerer answerer({2});
    ExecuteCommand(CMD_WORKOFFLINE, a->GetFrame());
    EXPECT_TRUE(answerer.seen.empty()) << answerer.seen[0].message;
  }
  EXPECT_TRUE(db_->IsOffline());
  EXPECT_FALSE(IsOpen(aSerial));
  EXPECT_TRUE(db_->AreRemindersAllowed());
  EXPECT_EQ(CountCalls(calls_, "askUploadOfflineChanges"), 1);
  // The saved day window came back, and no second one.
  EXPECT_EQ(CountCalls(calls_, "openAgendaWindow"), 1);

  CommandWindow* live = LiveWindow(windows_);
  ASSERT_NE(live, nullptr);
  const uint64_t liveSerial = live->serial;
  calls_.clear();
  {
    AlertAnswerer answerer({1, 1, 1});
    ExecuteCommand(CMD_WORKOFFLINE, live->GetFrame());
    EXPECT_TRUE(answerer.seen.empty()) << answerer.seen[0].message;
  }
  EXPECT_TRUE(db_->IsOnline());
  EXPECT_TRUE(db_->IsSignedOn());
  EXPECT_EQ(Id(db_->GetItemId()), "300:1");
  EXPECT_EQ(db_->GetHost().GetBuffer(), std::string("127.0.0.1"));
  EXPECT_FALSE(IsOpen(liveSerial));
  EXPECT_TRUE(db_->AreRemindersAllowed());
  EXPECT_EQ(CountCalls(calls_, "askUploadOfflineChanges"), 1);
  std::vector<std::string> agendas;
  for (const HookCall& call : calls_)
    if (call.hook == "openAgendaWindow") agendas.push_back(call.args);
  ASSERT_EQ(agendas.size(), 1u);
  EXPECT_EQ(agendas[0].rfind("kind=3 owner=300:1 ownerKind=1 ", 0), 0u) << agendas[0];
  // The question of the changes made off-line comes once the session has
  // switched, before the windows are reopened.
  auto first = [&](const char* hook) {
    return std::find_if(calls_.begin(), calls_.end(),
                        [&](const HookCall& call) { return call.hook == hook; }) -
           calls_.begin();
  };
  EXPECT_LT(first("askUploadOfflineChanges"), first("openAgendaWindow"));
  ASSERT_NE(LiveWindow(windows_), nullptr);
  // The server answers for the user's agenda again.
  VELAPI_Item me{};
  EXPECT_NO_THROW(db_->ItemGetById({300, 1}, me));
}

// A server that cannot be reached on the way back: the connection error is
// shown once and goes on as a lost connection does, and the user is left
// on the local store, signed on as before. The command's reminder hold is
// released on that way out too, once: a hold someone else took before
// stays (the count is back to one), and releasing that one allows them.
TEST_F(SessionCommands, WorkOfflineBackToAStoppedServer) {
  SignOn();
  ASSERT_NO_FATAL_FAILURE(MakeLocalStore());
  RecordHooks();
  OpenWindowsOnTheirOwner();
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  a->SetOwnerId({300, 1});
  ExecuteCommand(CMD_WORKOFFLINE, a->GetFrame());
  ASSERT_TRUE(db_->IsOffline());
  CommandWindow* live = LiveWindow(windows_);
  ASSERT_NE(live, nullptr);
  const uint64_t liveSerial = live->serial;
  server_->Stop();
  ASSERT_TRUE(server_->PortHeld());  // no other case's server can answer there
  ASSERT_TRUE(app_->AreRemindersOn());
  ASSERT_TRUE(db_->AreRemindersAllowed());
  db_->HoldReminders(0);
  calls_.clear();
  {
    AlertAnswerer answerer({1, 1});
    int kind = 0;
    try {
      ExecuteCommand(CMD_WORKOFFLINE, live->GetFrame());
    } catch (int k) {
      kind = k;
    }
    EXPECT_EQ(kind, KDR_EXCEPT_SERVICE);
    EXPECT_EQ(KDR_Except::s_code, 0x1130Bu);
    EXPECT_EQ(answerer.seen.size(), 1u);
  }
  EXPECT_FALSE(db_->AreRemindersAllowed());
  db_->HoldReminders(1);
  EXPECT_TRUE(db_->AreRemindersAllowed());
  EXPECT_TRUE(db_->IsOffline());
  EXPECT_EQ(Id(db_->GetItemId()), "300:1");
  VELAPI_Item me{};
  EXPECT_NO_THROW(db_->ItemGetById({300, 1}, me));
  // A failed switch neither asks about the changes made off-line nor
  // reopens the windows it closed.
  EXPECT_FALSE(IsOpen(liveSerial));
  EXPECT_EQ(LiveWindow(windows_), nullptr);
  EXPECT_EQ(CountCalls(calls_, "askUploadOfflineChanges"), 0);
  EXPECT_EQ(CountCalls(calls_, "openAgendaWindow"), 0);
}

// A failure after the switch (here one without a service code, from the
// question about the changes made off-line) is reported as an internal
// error of "CMenu" 20, and the windows the switch closed stay closed.
TEST_F(SessionCommands, AFailureAfterTheSwitchLeavesTheWindowsClosed) {
  SignOn();
  ASSERT_NO_FATAL_FAILURE(MakeLocalStore());
  RecordHooks();
  OpenWindowsOnTheirOwner();
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  a->SetOwnerId({300, 1});
  const uint64_t aSerial = a->serial;
  CommandHooks::Get().askUploadOfflineChanges = [] { KDR_Except::ValidationException(); };
  {
    AlertAnswerer answerer({1, 1});
    EXPECT_NO_THROW(ExecuteCommand(CMD_WORKOFFLINE, a->GetFrame()));
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_NE(answerer.seen[0].message.find("CMenu"), std::string::npos)
        << answerer.seen[0].message;
  }
  EXPECT_TRUE(db_->IsOffline());
  EXPECT_FALSE(IsOpen(aSerial));
  EXPECT_EQ(LiveWindow(windows_), nullptr);
  EXPECT_EQ(CountCalls(calls_, "openAgendaWindow"), 0);
  EXPECT_TRUE(db_->AreRemindersAllowed());
}

TEST_F(SessionCommands, AnotherUsersStoreIsRefused) {
  SignOn();
  ASSERT_NO_FATAL_FAILURE(MakeLocalStore());
  db_->Disconnect();
  SignOnAs({301, 1}, "tobin-sample");
  RecordHooks();
  CommandWindow* a = Open("CAgendaWindow", kWindowWeek, Role::kAgenda);
  a->SetOwnerId({301, 1});
  {
    AlertAnswerer answerer({1});
    ExecuteCommand(CMD_WORKOFFLINE, a->GetFrame());
    ASSERT_EQ(answerer.seen.size(), 1u);
    const std::string& message = answerer.seen[0].message;
    EXPECT_EQ(message.rfind("The current off-line Agenda belongs to\n", 0), 0u) << message;
    EXPECT_NE(message.find("Lindqvist"), std::string::npos) << message;
    EXPECT_NE(message.find(", on 127.0.0.1."), std::string::npos) << message;
  }
  EXPECT_TRUE(db_->IsOnline());
  EXPECT_TRUE(db_->AreRemindersAllowed());
  // Refused: no question about the changes made off-line.
  EXPECT_EQ(CountCalls(calls_, "askUploadOfflineChanges"), 0);
  // The week window was saved and is back.
  std::vector<std::string> agendas;
  for (const HookCall& call : calls_)
    if (call.hook == "openAgendaWindow") agendas.push_back(call.args);
  ASSERT_EQ(agendas.size(), 1u);
  EXPECT_EQ(agendas[0].rfind("kind=4 owner=301:1 ownerKind=1 iconic=0 show=0 rect=", 0), 0u);
  EXPECT_NE(agendas[0].find("key=Window0"), std::string::npos);
}

// An entry that no open view shows in its own frame opens an agenda
// window on the agenda it belongs to, at its date, and is offered again.
TEST_F(SessionCommands, OpenEntryInAgenda) {
  SignOn();
  db_->TimeZonesLoad();
  RecordHooks();
  VELAPI_EventInstance instance = {};
  instance.start = 18908640 + 600;  // the sample week's Monday, 10:00
  VELAPI_EventAttendance attendance = {};
  attendance.xEvInstAttId.xItemId = {301, 1};
  auto* part = new KDR_AttendancePart(attendance, nullptr);
  KDR_Event* entry = new KDR_Event(new KDR_EventPart(VELAPI_Event{}), new KDR_InstancePart(instance),
                                   part);
  part->m_event = entry;
  entry->AddRef(KDR_HOLDER_AGENDA_LIST);
  int offers = 0;
  std::vector<uint32_t> offeredKinds;  // the owner kind of each offer
  bool taken = true, ownFrame = true;
  std::vector<std::string> dates;
  CommandHooks& h = CommandHooks::Get();
  h.showEntryInAnyView = [&](KDR_Event&, uint32_t ownerKind) {
    ++offers;
    offeredKinds.push_back(ownerKind);
    return taken;
  };
  h.isOwnFrameShown = [&] { return ownFrame; };
  h.goToDate = [&](CWindow*, const BK_DATE& date) {
    dates.push_back(std::to_string(date.year) + "-" + std::to_string(date.month) + "-" +
                    std::to_string(date.day));
  };
  BK_DATE want{};
  KDR_DateAndTime::UtcToLocalDate(instance.start, want);
  std::string wantDate = std::to_string(want.year) + "-" + std::to_string(want.month) + "-" +
                         std::to_string(want.day);

  // Shown in an open view of an own frame: nothing more.
  app_->OpenEntryInAgenda(*entry, 1);
  EXPECT_EQ(offers, 1);
  EXPECT_TRUE(calls_.empty());
  // Taken by no view: a window of the attendee's agenda at that date.
  taken = false;
  app_->OpenEntryInAgenda(*entry, 2);
  EXPECT_EQ(offers, 3);
  EXPECT_EQ(calls_, (std::vector<HookCall>{
                        {"openAgendaWindow",
                         "kind=3 owner=301:1 ownerKind=2 iconic=0 show=1 rect=0,0,0,0 "
                         "state=-1,-1 key="}}));
  EXPECT_EQ(dates, std::vector<std::string>{wantDate});
  // The views are asked for the owner kind given: a designate's entry is
  // shown in a view of the designate's agenda.
  EXPECT_EQ(offeredKinds, (std::vector<uint32_t>{1, 2, 2}));
  // At the window limit: told, nothing opened.
  while (app_->GetRegisteredWindowCount() < 7) Open("CTaskWindow");
  calls_.clear();
  {
    AlertAnswerer answerer({1});
    app_->OpenEntryInAgenda(*entry, 1);
    EXPECT_EQ(answerer.seen.size(), 1u);
  }
  EXPECT_TRUE(calls_.empty());
  entry->Release(KDR_HOLDER_AGENDA_LIST);
}

// Context help: the click with the question arrow reaches the nearest help
// callback above the widget clicked, with the help reason.
TEST_F(SessionCommands, ContextHelpReachesTheNearestHelpCallback) {
  CommandWindow* a = Open("CTaskWindow");
  Widget text = XtNameToWidget(a->GetMainForm(), "*statusText");
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(XtHasCallbacks(text, XmNhelpCallback), XtCallbackHasNone);
  struct Heard {
    std::vector<std::string> who;
    std::vector<int> reasons;
  } heard;
  auto record = [](Widget w, XtPointer data, XtPointer call) {
    auto* h = static_cast<Heard*>(data);
    h->who.push_back(XtName(w));
    h->reasons.push_back(static_cast<XmAnyCallbackStruct*>(call)->reason);
  };
  XtAddCallback(XtParent(text), XmNhelpCallback, record, &heard);
  XtAddCallback(a->GetMainForm(), XmNhelpCallback, record, &heard);
  qv::ProcessPending();
  Dimension width = 0, height = 0;
  XtVaGetValues(text, XmNwidth, &width, XmNheight, &height, nullptr);
  Position x = 0, y = 0;
  XtTranslateCoords(text, width / 2, height / 2, &x, &y);
  qv::ClickDuringGrab clicker(text, x, y);
  ExecuteCommand(CMD_CONTEXTHELPMODE, a->GetFrame());
  clicker.Join();
  EXPECT_TRUE(clicker.Grabbed()) << "the help mode never held the pointer";
  EXPECT_EQ(heard.who, std::vector<std::string>{XtName(XtParent(text))});
  EXPECT_EQ(heard.reasons, std::vector<int>{XmCR_HELP});
}

}  // namespace

namespace {

// The address book's session follows the switch: off-line it is the
// calendar session; back on the server it is the user's own store again,
// where the books made off-line are read.
TEST_F(SessionCommands, TheAddressBookSessionFollowsTheSwitch) {
  SignOn();
  ASSERT_NO_FATAL_FAILURE(MakeLocalStore());
  ASSERT_TRUE(db_->ABOpenForCalendarSession());
  EXPECT_NE(db_->GetABSession(), db_->GetSession());
  RecordHooks();
  OpenWindowsOnTheirOwner();
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  a->SetOwnerId({300, 1});
  ExecuteCommand(CMD_WORKOFFLINE, a->GetFrame());
  ASSERT_TRUE(db_->IsOffline());
  EXPECT_EQ(db_->GetABSession(), db_->GetSession());
  VELAPI_AddressBook book = {};
  book.type = 2;
  book.owner = {300, 1};
  std::snprintf(book.name, sizeof book.name, "Made off-line");
  VELAPI_xAddressBookId id{};
  db_->AddressBookCreate(0, id, book);

  CommandWindow* live = LiveWindow(windows_);
  ASSERT_NE(live, nullptr);
  {
    AlertAnswerer answerer({1, 1, 1});
    ExecuteCommand(CMD_WORKOFFLINE, live->GetFrame());
  }
  ASSERT_TRUE(db_->IsOnline());
  ASSERT_NE(db_->GetABSession(), nullptr);
  EXPECT_NE(db_->GetABSession(), db_->GetSession());
  VELAPI_AddressBook back{};
  db_->AddressBookGetById(0, id, back);
  EXPECT_STREQ(back.name, "Made off-line");
}

}  // namespace

namespace {

// What the re-sign-in dialog is given once it runs: the password typed and
// OK, or Cancel.
std::string g_storePassword;

void AnswerReSignIn(XtPointer dialog, XtIntervalId*) {
  CReSignIn* d = static_cast<CReSignIn*>(dialog);
  if (g_storePassword.empty()) {
    d->SetResult(3);
    return;
  }
  d->GetPasswordField()->SetText(KDR_String(g_storePassword.c_str()));
  d->OnOK();
}

// A book command with the address book's session closed first runs the
// re-sign-in to the store: Cancel ends the command; without a store the
// user is asked to make one; the store's password opens the session and
// the command goes on.
TEST_F(SessionCommands, ABookCommandOpensAClosedAddressBookSessionFirst) {
  SignOn();
  db_->ABCloseSession();
  db_->SetOfflinePath(KDR_String((home_ + "/").c_str()));
  RecordHooks();
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  CReSignIn::s_onShown = [](CReSignIn* d) {
    XtAppAddTimeOut(XtWidgetToApplicationContext(d->GetForm()), 50, AnswerReSignIn, d);
  };
  g_storePassword = "";
  {
    AlertAnswerer answerer({1, 2, 2});
    ExecuteCommand(CMD_OPENADDRESSBOOK, a->GetFrame());
    ASSERT_EQ(answerer.seen.size(), 1u);  // make the store? yes; then Cancel
    EXPECT_NE(answerer.seen[0].message.find("no Off-line database"), std::string::npos)
        << answerer.seen[0].message;
  }
  EXPECT_EQ(db_->GetABSession(), nullptr);

  g_storePassword = "maren-sample";
  {
    AlertAnswerer answerer({2, 2});
    ExecuteCommand(CMD_OPENADDRESSBOOK, a->GetFrame());
    ASSERT_FALSE(answerer.seen.empty());
    EXPECT_EQ(answerer.seen.back().message,
              "There are no address books defined.\nWould you like to create a new address book?");
  }
  ASSERT_NE(db_->GetABSession(), nullptr);
  EXPECT_NE(db_->GetABSession(), db_->GetSession());
  CReSignIn::s_onShown = nullptr;
}

// The book commands go on at once when the address book's session is open
// (signed on), and list the books. Made on a store whose base did not open
// (a closed one is the case above), the session is no open one: the
// half-open session is closed and the re-sign-in to the store runs (its
// dialog, cancelled, or its word on the store), and nothing is listed.
TEST_F(SessionCommands, TheBookCommandsRunOnAnOpenSessionAndSignInToAnyOther) {
  SignOn();
  db_->ABCloseSession();
  db_->SetOfflinePath(KDR_String((home_ + "/").c_str()));
  // A store that names no owner: a session is made on it, its base refuses
  // to open.
  ASSERT_EQ(LST_Create(db_->GetDataFilePath(false).GetBuffer(),
                       db_->GetIndexFilePath(false).GetBuffer()),
            0u);
  RecordHooks();
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  static int signIns;
  signIns = 0;
  CReSignIn::s_onShown = [](CReSignIn* d) {
    ++signIns;
    XtAppAddTimeOut(
        XtWidgetToApplicationContext(d->GetForm()), 50,
        [](XtPointer dialog, XtIntervalId*) { static_cast<CReSignIn*>(dialog)->SetResult(3); }, d);
  };
  CommandHooks::Get().addressBookInfo = [&](Widget, VELAPI_xAddressBookId& book) {
    calls_.push_back({"addressBookInfo", std::to_string(book.number)});
    return false;
  };
  int chosen = 0;
  CommandHooks::Get().chooseAddressBook = [&](Widget, const KDR_AddressBookMap&,
                                              VELAPI_xAddressBookId&, uint32_t) {
    ++chosen;
    return false;
  };
  const uint32_t kBook[] = {CMD_OPENADDRESSBOOK, CMD_NEWADDRESSBOOK, CMD_EDITADDRESSBOOK,
                            CMD_DELETEADDRESSBOOK};
  struct Case {
    const char* state;
    std::function<void()> make;
    bool handle;
    bool open;
  } cases[] = {
      {"connected only",
       [&] {
         try {
           db_->ABConnectToLST();
         } catch (int) {
         }
       },
       true, false},
      {"signed on", [&] { db_->ABUseCalendarSession(); }, true, true},
  };
  for (const Case& c : cases) {
    c.make();
    ASSERT_EQ(db_->GetABSession() != nullptr, c.handle) << c.state;
    ASSERT_EQ(db_->IsABOpen(), c.open) << c.state;
    signIns = 0;
    chosen = 0;
    calls_.clear();
    AlertAnswerer answerer({2, 2, 2, 2});
    for (uint32_t command : kBook) ExecuteCommand(command, a->GetFrame());
    if (c.open) {
      EXPECT_EQ(signIns, 0) << c.state;
      // Open, Edit and Delete choose among Maren's books; New asks for the
      // new book's information.
      EXPECT_EQ(chosen, 3) << c.state;
      EXPECT_EQ(calls_.size(), 1u) << c.state;
    } else {
      EXPECT_GT(signIns + answerer.seen.size(), 0u) << c.state;
      EXPECT_EQ(chosen, 0) << c.state;
      EXPECT_TRUE(calls_.empty()) << c.state;
      EXPECT_EQ(db_->GetABSession(), nullptr) << c.state;
    }
    db_->ABCloseSession();
  }
  CReSignIn::s_onShown = nullptr;
}

}  // namespace

// Off-line work in the program from a fresh home: the first sign-in to
// "Off-line" made in a typed directory and zone; signed in to calserver,
// the off-line preferences set through their pages and a download into
// that store; then a meeting made in the store over two entries its
// attendees share, whose upload brings up the conflict dialog.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "lib/api/api_attend.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_event.h"
#include "lib/api/api_group.h"
#include "lib/api/api_item.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_signon.h"
#include "offline/core/KDR_DefaultTimeZones.h"
#include "tests/data/entry_support.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/program/program_fixture.h"
#include "tests/program/program_support.h"
#include "tests/platform/guisupport/gui_test.h"

namespace {

// The regions of the built-in zone file in the order the configuration
// lists them: every name of the "country" and "otherN" lines, sorted.
std::vector<std::string> SortedRegions() {
  std::vector<std::string> regions;
  for (int i = 1; i <= g_defaultTimeZoneLines; ++i) {
    std::string line = g_defaultTimeZoneTable[i];
    if (line.rfind("country = ", 0) != 0 && line.rfind("other", 0) != 0) continue;
    std::string rest = line.substr(line.find(" = ") + 3);
    while (!rest.empty()) {
      size_t comma = rest.find(',');
      std::string token = rest.substr(0, comma);
      rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
      rest.erase(0, rest.find_first_not_of(' ') == std::string::npos
                        ? rest.size()
                        : rest.find_first_not_of(' '));
      if (!token.empty() && token != "NONE") regions.push_back(token);
    }
  }
  std::stable_sort(regions.begin(), regions.end(), [](const std::string& a, const std::string& b) {
    return std::strcmp(a.c_str(), b.c_str()) < 0;
  });
  return regions;
}

class OfflineStoreEndToEnd : public ProgramWithServer {
 protected:
  // Tobin lets Maren read his agenda, so that a download may bring it.
  std::vector<std::string> ExtraServerLines() override {
    return {"right\tgrantor=301:1\tgrantee=300:1\ttype=1\tbits=1"};
  }
  // A window of the program other than `window` once one is up; 0 when
  // none came.
  static unsigned long OtherWindow(unsigned long window) {
    unsigned long other = 0;
    qv::WaitUntil([&] {
      for (unsigned long w : qvprog::ProgramWindows())
        if (w != window) other = w;
      return other != 0;
    });
    return other;
  }
  static bool Exists(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0;
  }
  std::string ProfilePath() const { return home_.path + "/.QuorvaneCalendar/profile"; }
  // The profile with the server lines of `from` replaced by `to`.
  void SwitchServer(const std::string& from, const std::string& to) {
    std::string text = qvprog::ReadText(ProfilePath());
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    std::ofstream(ProfilePath()) << text;
  }
  // The first sign-in to "Off-line": the About-Server dialog, then the
  // configuration with Japan picked and `directory` typed; Maren's agenda
  // window, or 0.
  unsigned long ConfigureOffline(qvprog::Child& child, const std::string& directory) {
    unsigned long signin = qvprog::WaitForWindowNamed("Sign-In", child);
    EXPECT_NE(signin, 0u) << qvprog::ReadText(child.output);
    if (signin == 0 || !qvprog::TypeKeysIn(signin, {"Return"})) return 0;
    if (!qvprog::CloseAboutServer(child)) return 0;
    unsigned long config = qvprog::WaitForWindowNamed("Offline Agenda Configuration", child);
    EXPECT_NE(config, 0u) << qvprog::ReadText(child.output);
    if (config == 0) return 0;
    qvprog::SettleProgram();
    // The region list with the pointer (it is outside the keyboard's
    // traversal): its scroll bar's up arrow to the first row, the down
    // arrow until Japan is the top row, that row clicked.
    const std::vector<std::string> regions = SortedRegions();
    const auto japan = std::find(regions.begin(), regions.end(), "Japan");
    EXPECT_NE(japan, regions.end());
    if (japan == regions.end()) return 0;
    const std::string id = std::to_string(config);
    qv::Xdotool({"mousemove", "--sync", "--window", id, "673", "41", "click", "--repeat",
                 std::to_string(regions.size()), "--delay", "15", "1"});
    qv::Xdotool({"mousemove", "--sync", "--window", id, "673", "223", "click", "--repeat",
                 std::to_string(japan - regions.begin()), "--delay", "15", "1"});
    qvprog::SettleProgram();
    qvprog::ClickIn(config, 441, 44);
    qvprog::SettleProgram();
    // The location field: its text replaced by the directory, typed
    // without its slash.
    qvprog::ClickIn(config, 150, 232);
    qvprog::SettleProgram();
    qvprog::TypeKeysIn(config, {"End"});
    qv::Xdotool({"key", "--delay", "2", "--repeat", "300", "BackSpace"});
    qv::Xdotool({"type", "--delay", "10", directory});
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, "program-offline-e2e-configuration");
    if (!qvprog::TypeKeysIn(config, {"Return"})) return 0;
    unsigned long agenda = qvprog::WaitForWindowNamed("Lindqvist", child);
    EXPECT_NE(agenda, 0u) << qvprog::ReadText(child.output);
    return agenda;
  }

  // The number of Tobin's attendances on calserver, read by Maren.
  uint32_t TobinsEntriesOnServer() {
    const std::string profile = home_.path + "/reader.ini";
    std::ofstream(profile) << "[BKSCHED]\nhost = 127.0.0.1\nso_force_af_inet = TRUE\nservice = "
                           << port_ << "\nerrlog = FALSE\n";
    BA_PTR session = nullptr;
    uint32_t count = 0;
    EXPECT_EQ(ConnectAndSignOn(&session, profile, VELAPI_xItemId{300, 1}, "maren-sample"), 0u);
    BK_LIST agendas = nullptr;
    BK_ListCreate(&agendas, sizeof(VELAPI_xItemId), 0, BK_LIST_PLAIN, nullptr, nullptr);
    const VELAPI_xItemId tobin{301, 1};
    BK_ListAddLast(agendas, &tobin, nullptr);
    uint32_t set = 0;
    EXPECT_EQ(AttendSelect(session, 1, 0, 0, 0, 0, 0, agendas, &set, &count), 0u);
    BK_ListDestroy(&agendas);
    SessionDisconnect(&session);
    return count;
  }
  // Edit, Up to Preferences, Right into it, Up to its last item,
  // "Off-line...".
  static unsigned long OpenPrefs(unsigned long agenda, const qvprog::Child& child) {
    qv::Xdotool({"mousemove", "5", "495"});
    if (!qvprog::ClickIn(agenda, 60, 16)) return 0;
    qvprog::SettleProgram();
    for (const char* key : {"Up", "Right", "Up"}) {
      qv::Xdotool({"key", key});
      qvprog::SettleProgram();
    }
    qv::Xdotool({"key", "Return"});
    return qvprog::WaitForWindowNamed("Off-line Preferences", child, 10000);
  }
  // From a fresh home: the first sign-in to "Off-line" makes the store in
  // `store` (Japan); then, on line, the off-line preferences take Tobin as
  // a participant, the private and public groups and the conflict check,
  // and File, Download fills the store.
  void ConfigureAndDownload(const std::string& store) {
    // The profile offers "Off-line" first and the server second.
    SwitchServer("HostCount = 1\nHost1 = 127.0.0.1, 1\nHostServer = 127.0.0.1, 1\n",
                 "HostCount = 2\nHost1 = Off-line\nHost2 = 127.0.0.1, 1\nHostServer = Off-line\n");

    qvprog::Child child = qvprog::Start({}, home_.path, home_.path + "/out");
    unsigned long agenda = ConfigureOffline(child, store);
    ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);
    for (const char* f : {"OfflineData", "OfflineIndex", "OfflineParameters", "OfflineTimeZones"})
      EXPECT_TRUE(Exists(store + "/" + f)) << f;
    struct stat s;
    ASSERT_EQ(stat(store.c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0700u);
    const std::string params = qvprog::ReadText(store + "/OfflineParameters");
    EXPECT_NE(params.find("default = JST"), std::string::npos) << params;
    EXPECT_NE(params.find("Path = " + store + "/"), std::string::npos) << params;
    EXPECT_EQ(qvprog::ReadText(store + "/OfflineTimeZones").rfind("[MEZ-1MESZ]\n", 0), 0u);
    qv::SaveScreenshot(None, "program-offline-e2e-agenda");
    ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
    EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);

    // On-line as 300:1.
    SwitchServer("HostServer = Off-line\n", "HostServer = 127.0.0.1, 1\n");
    qvprog::Child online = qvprog::Start({}, home_.path, home_.path + "/online.out");
    agenda = qvprog::SignInAsMaren(online);
    ASSERT_NE(agenda, 0u) << qvprog::ReadText(online.output);
    unsigned long prefs = OpenPrefs(agenda, online);
    ASSERT_NE(prefs, 0u) << qvprog::ReadText(online.output);
    qvprog::SettleProgram();
    // Participants: Tobin Okafor's name typed and resolved with the check
    // mark beside the field.
    ASSERT_TRUE(qvprog::ClickIn(prefs, 225, 20));
    qvprog::SettleProgram();
    ASSERT_TRUE(qvprog::ClickIn(prefs, 220, 393));
    qv::Xdotool({"type", "--delay", "20", "Okafor"});
    ASSERT_TRUE(qvprog::ClickIn(prefs, 514, 393));  // the check mark
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, "program-offline-e2e-participants");
    // Groups: "Select Groups" lists the groups of the kinds stored (the
    // private ones); "Private groups" off and "Public groups" on leave
    // Planning.
    ASSERT_TRUE(qvprog::ClickIn(prefs, 310, 20));
    qvprog::SettleProgram();
    ASSERT_TRUE(qvprog::ClickIn(prefs, 254, 391));
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, "program-offline-e2e-groups-private");
    ASSERT_TRUE(qvprog::ClickIn(prefs, 255, 70));
    qvprog::SettleProgram();
    ASSERT_TRUE(qvprog::ClickIn(prefs, 37, 70));
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, "program-offline-e2e-groups");
    // Reconcile: "Check for Conflicts when Uploading".
    ASSERT_TRUE(qvprog::ClickIn(prefs, 390, 20));
    qvprog::SettleProgram();
    ASSERT_TRUE(qvprog::ClickIn(prefs, 38, 124));
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, "program-offline-e2e-reconcile");
    ASSERT_TRUE(qvprog::ClickIn(prefs, 124, 470));
    ASSERT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Off-line Preferences").empty(); },
                              10000));

    // File, Download, its question answered Yes.
    ASSERT_TRUE(qvprog::ClickIn(agenda, 18, 16));
    qvprog::SettleProgram();
    qv::Xdotool({"key", "d"});
    unsigned long question = OtherWindow(agenda);
    ASSERT_NE(question, 0u) << qvprog::ReadText(online.output);
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, "program-offline-e2e-download-question");
    ASSERT_TRUE(qvprog::TypeKeysIn(question, {"shift+Tab", "space"}));
    qv::WaitUntil([] { return !qvprog::WindowsNamed("Download Status").empty(); }, 5000);
    EXPECT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Download Status").empty(); },
                              30000));
    // The box that tells the download is done.
    unsigned long done = OtherWindow(agenda);
    ASSERT_NE(done, 0u) << qvprog::ReadText(online.output);
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, "program-offline-e2e-downloaded");
    ASSERT_TRUE(qvprog::TypeKeysIn(done, {"Return"}));
    ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
    EXPECT_EQ(qvprog::Wait(online, 30000), 1) << qvprog::ReadText(online.output);
  }

  // Off-line, through a session of its own on the store: a meeting of
  // Maren and Tobin over the first stand-up and the design review, which
  // both attend.
  void MakeConflictingMeeting(const std::string& store) {
    const VELAPI_xItemId maren{300, 1}, tobin{301, 1};
    MakeMeeting(store, "Quay survey", {maren, tobin}, [](BA_PTR local) {
      VELAPI_Event standup{}, review{};
      VELAPI_EventInstance standupAt{}, reviewAt{};
      const VELAPI_xInstanceId standupId{{6, 1}, 1}, reviewId{{2, 1}, 1};
      EXPECT_EQ(EvInstGetById(local, &standupId, &standup, &standupAt, nullptr), 0u);
      EXPECT_EQ(EvInstGetById(local, &reviewId, &review, &reviewAt, nullptr), 0u);
      return VELAPI_TimeAndMisc{standupAt.start,
                                reviewAt.start + reviewAt.duration - standupAt.start, 0, 0};
    });
  }

  // Off-line, as above: a meeting of Maren with Room Birch over Tobin's
  // release check, for which he has booked the room on the server.
  void MakeMeetingWithTheBookedRoom(const std::string& store) {
    const VELAPI_xItemId maren{300, 1}, room{310, 1};
    MakeMeeting(store, "Quay walk", {maren, room}, [](BA_PTR local) {
      VELAPI_Event release{};
      VELAPI_EventInstance releaseAt{};
      const VELAPI_xInstanceId releaseId{{5, 1}, 1};
      EXPECT_EQ(EvInstGetById(local, &releaseId, &release, &releaseAt, nullptr), 0u);
      return VELAPI_TimeAndMisc{releaseAt.start, releaseAt.duration, 0, 0};
    });
  }

  // A meeting titled `title` of the attendees, at the time `when` reads
  // from the store, made in Maren's agenda of the store through a session
  // of its own.
  void MakeMeeting(const std::string& store, const char* title,
                   std::initializer_list<VELAPI_xItemId> attendees,
                   const std::function<VELAPI_TimeAndMisc(BA_PTR)>& when) {
    BA_PTR local = StoreSessionAsMaren(store);
    ASSERT_NE(local, nullptr);
    VELAPI_TimeAndMisc at = when(local);
    VELAPI_Event meeting{};
    EXPECT_EQ(EventSetNull(local, &meeting), 0u);
    meeting.priority = 2;
    std::snprintf(meeting.title, sizeof meeting.title, "%s", title);
    BK_LIST items = qvtest::ItemList(attendees);
    BK_LIST times = nullptr;
    TimeAndMiscListCreate(&times);
    BK_ListAddTo(times, &at, nullptr);
    VELAPI_xEvendId made{};
    EXPECT_EQ(EventCreate(local, 0, 0, &meeting, items, times, nullptr, nullptr, &made, nullptr),
              0u);
    BK_ListDestroy(&items);
    BK_ListDestroy(&times);
    DisconnectFromLst(&local);
  }

  // The upload's conflict and status windows closed, and the window of the
  // download that follows the upload too (keys typed while it is up go to
  // no window).
  static void WaitForTheUploadToEnd() {
    EXPECT_TRUE(qv::WaitUntil(
        [] { return qvprog::WindowsNamed("Upload Conflict").empty(); }, 10000));
    EXPECT_TRUE(qv::WaitUntil(
        [] { return qvprog::WindowsNamed("Upload Status").empty(); }, 30000));
    EXPECT_TRUE(qv::WaitUntil([] { return qvprog::ProgramWindows().size() == 1; }));
  }

  // On line again, File, Upload answered Yes: the conflict dialog the
  // upload brings up (0 when none came); `child` and `agenda` are the
  // program and its agenda window.
  unsigned long UploadToConflicts(qvprog::Child& child, unsigned long& agenda,
                                  const std::string& name) {
    child = qvprog::Start({}, home_.path, home_.path + "/" + name + ".out");
    agenda = qvprog::SignInAsMaren(child);
    EXPECT_NE(agenda, 0u) << qvprog::ReadText(child.output);
    if (agenda == 0) return 0;
    qvprog::SettleProgram();
    if (!qvprog::ClickIn(agenda, 18, 16)) return 0;
    qvprog::SettleProgram();
    qv::Xdotool({"key", "u"});
    unsigned long question = OtherWindow(agenda);
    EXPECT_NE(question, 0u) << qvprog::ReadText(child.output);
    if (question == 0) return 0;
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, "program-offline-e2e-upload-question-" + name);
    // Yes is this question's default button.
    if (!qvprog::TypeKeysIn(question, {"Return"})) return 0;
    const unsigned long conflicts = qvprog::WaitForWindowNamed("Upload Conflict", child, 20000);
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, "program-offline-e2e-upload-conflicts-" + name);
    return conflicts;
  }
};

TEST_F(OfflineStoreEndToEnd, MadeInJapanFilledByADownloadAndUploadedPastItsConflicts) {
  const std::string store = home_.path + "/offstore";
  ConfigureAndDownload(store);
  if (HasFatalFailure()) return;

  const std::string profile = qvprog::ReadText(ProfilePath());
  EXPECT_NE(profile.find("\nUser2 = 301:1\n"), std::string::npos) << profile;
  EXPECT_NE(profile.find("DownloadGroupsSel = 2"), std::string::npos) << profile;
  EXPECT_NE(profile.find("DownloadPubGroups = TRUE"), std::string::npos) << profile;
  // The profile keeps the conflict choice inverted: TRUE is "Check".
  EXPECT_NE(profile.find("ConflictsIgnore = TRUE"), std::string::npos) << profile;

  // The store read through a session of its own.
  BA_PTR local = StoreSessionAsMaren(store);
  ASSERT_NE(local, nullptr);
  const VELAPI_xItemId tobin{301, 1};
  VELAPI_Item person{};
  EXPECT_EQ(ItemGetById(local, &tobin, &person), 0u);
  EXPECT_STREQ(person.x400_name, "Okafor");
  // "Release check": Tobin's, without Maren (its text is hers to read
  // only with full access).
  const VELAPI_xEvendId release{5, 1};
  VELAPI_Event event{};
  EXPECT_EQ(EventGetById(local, &release, &event, nullptr, nullptr), 0u);
  EXPECT_EQ(event.owner.number, 301u);
  EXPECT_EQ(event.owner.node, 1u);
  const VELAPI_xGroupId planning{1, 1};
  VELAPI_Group group{};
  EXPECT_EQ(GroupGetById(local, 0, &planning, &group), 0u);
  EXPECT_STREQ(group.name, "Planning");
  uint32_t set = 0, count = 0;
  EXPECT_EQ(ItemSelectByGroupId(local, 0, &planning, 0, 0, &set, &count), 0u);
  EXPECT_EQ(count, 3u);

  DisconnectFromLst(&local);
  MakeConflictingMeeting(store);
  if (HasFatalFailure()) return;

  // On-line again: the upload finds the meeting's conflicts.
  const uint32_t before = TobinsEntriesOnServer();
  qvprog::Child third;
  unsigned long agenda = 0;
  const unsigned long conflicts = UploadToConflicts(third, agenda, "third");
  ASSERT_NE(conflicts, 0u) << qvprog::ReadText(third.output);
  // The second row clicked (the people list follows it), then "Ignore
  // Conflicts" at the bottom left.
  ASSERT_TRUE(qvprog::ClickIn(conflicts, 73, 148));
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-offline-e2e-upload-conflicts-second");
  ASSERT_TRUE(qvprog::ClickIn(conflicts, 69, 387));
  WaitForTheUploadToEnd();
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-offline-e2e-uploaded");
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(third, 30000), 1) << qvprog::ReadText(third.output);
  // The meeting is on the server, in Tobin's agenda too.
  EXPECT_EQ(TobinsEntriesOnServer(), before + 1);
}

}  // namespace

namespace {

// The conflict dialog's Reschedule... opens the move dialog over the
// uploaded meeting; its Cancel leaves the conflict dialog open, and Remove
// Off-line Entry then asks through the delete question, whose Yes deletes
// the meeting on the server and closes the dialog.
TEST_F(OfflineStoreEndToEnd, RescheduleAndRemoveOfTheUploadConflictOpenTheirDialogs) {
  const std::string store = home_.path + "/offstore";
  ConfigureAndDownload(store);
  if (HasFatalFailure()) return;
  MakeConflictingMeeting(store);
  if (HasFatalFailure()) return;
  const uint32_t before = TobinsEntriesOnServer();
  qvprog::Child child;
  unsigned long agenda = 0;
  const unsigned long conflicts = UploadToConflicts(child, agenda, "reschedule");
  ASSERT_NE(conflicts, 0u) << qvprog::ReadText(child.output);

  // A window of the program that came up over the conflict dialog.
  const std::vector<unsigned long> status = qvprog::WindowsNamed("Upload Status");
  auto another = [&] {
    unsigned long found = 0;
    qv::WaitUntil([&] {
      for (unsigned long w : qvprog::ProgramWindows())
        if (w != agenda && w != conflicts &&
            std::find(status.begin(), status.end(), w) == status.end())
          found = w;
      return found != 0;
    }, 10000);
    return found;
  };
  // "Reschedule..." in the middle of the bottom row: the move dialog.
  ASSERT_TRUE(qvprog::ClickIn(conflicts, 214, 387));
  const unsigned long move = another();
  ASSERT_NE(move, 0u) << "Reschedule... opened nothing\n" << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-offline-e2e-upload-reschedule");
  ASSERT_TRUE(qvprog::TypeKeysIn(move, {"Escape"}));
  qvprog::SettleProgram();
  EXPECT_FALSE(qvprog::WindowsNamed("Upload Conflict").empty()) << "Cancel closed the conflicts";

  // "Remove Off-line Entry" at the bottom right: the delete question.
  ASSERT_TRUE(qvprog::ClickIn(conflicts, 363, 387));
  const unsigned long question = another();
  ASSERT_NE(question, 0u) << "Remove Off-line Entry asked nothing\n"
                          << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-offline-e2e-upload-remove-question");
  // Yes is the question's default button.
  ASSERT_TRUE(qvprog::TypeKeysIn(question, {"Return"}));
  WaitForTheUploadToEnd();
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  // The uploaded meeting was removed again: Tobin has no new entry.
  EXPECT_EQ(TobinsEntriesOnServer(), before);
}

}  // namespace

namespace {

// The same, on a server that refuses resource conflicts.
class OfflineRoomEndToEnd : public OfflineStoreEndToEnd {
 protected:
  std::vector<std::string> ExtraServerLines() override {
    std::vector<std::string> lines = OfflineStoreEndToEnd::ExtraServerLines();
    lines.push_back(
        "profile\tfile=/users/velden/misc/velden.ini\tsection=LIMITS\tkey=resourceconflicts"
        "\tvalue=FALSE");
    return lines;
  }
};

// An off-line meeting with a room that Tobin booked meanwhile: the upload
// lists his release check with the room in conflict; Ignore Conflicts
// cannot keep a double-booked room here, so the move dialog comes first,
// and the conflict dialog closes after it whatever its answer.
TEST_F(OfflineRoomEndToEnd, IgnoringARefusedRoomConflictAsksToMoveTheMeeting) {
  const std::string store = home_.path + "/offstore";
  ConfigureAndDownload(store);
  if (HasFatalFailure()) return;
  MakeMeetingWithTheBookedRoom(store);
  if (HasFatalFailure()) return;
  qvprog::Child child;
  unsigned long agenda = 0;
  const unsigned long conflicts = UploadToConflicts(child, agenda, "room");
  ASSERT_NE(conflicts, 0u) << qvprog::ReadText(child.output);
  const std::vector<unsigned long> known = qvprog::ProgramWindows();
  // "Ignore Conflicts" at the bottom left: the move dialog over it.
  ASSERT_TRUE(qvprog::ClickIn(conflicts, 69, 387));
  unsigned long move = 0;
  qv::WaitUntil([&] {
    for (unsigned long w : qvprog::ProgramWindows())
      if (std::find(known.begin(), known.end(), w) == known.end()) move = w;
    return move != 0;
  }, 10000);
  ASSERT_NE(move, 0u) << "Ignore Conflicts asked nothing\n" << qvprog::ReadText(child.output);
  EXPECT_FALSE(qvprog::WindowsNamed("Upload Conflict").empty());
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-offline-e2e-upload-room-move");
  // Its Cancel: the conflict dialog closes all the same.
  ASSERT_TRUE(qvprog::TypeKeysIn(move, {"Escape"}));
  WaitForTheUploadToEnd();
  EXPECT_TRUE(qvprog::WindowsNamed("Unexpected").empty());
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

}  // namespace

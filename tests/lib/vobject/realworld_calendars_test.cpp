// Real vCalendar files written by phones, PIMs and sync servers (the folder
// ../shared/realworld beside the source tree): each is read, walked and
// imported into an agenda on calserver. Every item either becomes an entry
// or is listed as not taken with a reason; the table below holds, per file,
// the items read, the items made and the list. The item count is python's
// vobject reader's (data/realworld_calendars.golden, written once by
// data/realworld_golden.py).
// What was imported is exported again and read back with the same times,
// titles, locations and descriptions of every occurrence, and the same
// task titles and descriptions.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "lib/api/api_event.h"
#include "lib/api/api_task.h"
#include "lib/api/velapi_lists.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_convert.h"
#include "lib/vobject/vcal_export.h"
#include "lib/vobject/vcal_import.h"
#include "lib/vobject/vcal_nottaken.h"
#include "lib/vobject/vcal_writer.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/lib/vobject/realworld_support.h"
#include "tests/lib/vobject/vcal_test_util.h"

namespace {

struct Expected {
  const char* file;
  uint32_t readCode;   // of the reader
  int read;            // items the reader found
  uint32_t created;    // items that became entries
  // "line|summary|reason", and "|item kept" for a value left out of an
  // item that was made
  std::vector<std::string> notTaken;
};

// Reviewed by hand: every item of every file is either made or listed here,
// and so is every value left out of an item that was made.
const Expected kTable[] = {
    {"vcs/gammu__ical10-ucsd-outlook.vcs", 0, 1, 1, {}},
    {"vcs/gammu__rrule-1.0.vcs", 0, 1, 1, {}},
    // Two birthdays from 1981 and 1985, yearly for ever: from 1991 on.
    {"vcs/gammu__se-k770.vcs", 0, 2, 2, {}},
    // The second ATTENDEE line is cut before its ':' (its status "NEEDS
    // ACTION" broken over two lines): that line is left out, the event made.
    {"vcs/gammu__se-p990.vcs", 0, 1, 1,
     {"9|Test appointment|its ATTENDEE line is broken (no ':') and was left out|"
      "item kept"}},
    {"vcs/gammu__se-todo-02.vcs", 0, 1, 1, {}},
    // An iCalendar 2.0 text: the reader refuses it whole (the error text
    // says "VERSION not valid"); there is no tree to import.
    {"vcs/gammu__version-2.0-in-vcs.vcs", VCAL_BAD_VERSION, 0, 0, {}},
    {"vcs/kcalendarcore__KOrganizer_3.4-all.vcs", VCAL_HAS_ERRORS, 13, 11,
     {"95|20. Mai 2005, 22-23 Uhr, alle 3 Jahre am 3. Freitag im Mai, 17 mal|"
      "its repeat rule (RRULE) is not understood",
      "110|20. Mai 2005, 23-24 Uhr, alle 3 Jahre am vorletzten Freitag im Mai, "
      "17 mal|its repeat rule (RRULE) is not understood"}},
    {"vcs/kcalendarcore__KOrganizer_vCalTestCase01.vcs", 0, 1, 1, {}},
    {"vcs/kcalendarcore__KOrganizer_vCalTestCase02.vcs", 0, 1, 1, {}},
    {"vcs/kcalendarcore__KOrganizer_vCalTestCase03.vcs", 0, 1, 1, {}},
    {"vcs/kcalendarcore__KOrganizer_vCalTestCase04.vcs", 0, 1, 1, {}},
    {"vcs/kcalendarcore__KOrganizer_vCalTestCase05.vcs", 0, 1, 1, {}},
    {"vcs/kcalendarcore__KOrganizer_vCalTestCase06.vcs", 0, 1, 1, {}},
    {"vcs/kcalendarcore__KOrganizer_vCalTestCase07.vcs", 0, 1, 1, {}},
    {"vcs/kcalendarcore__KOrganizer_vCalTestCase08.vcs", 0, 1, 1, {}},
    {"vcs/kcalendarcore__KOrganizer_vCalTestCase09.vcs", 0, 1, 1, {}},
    {"vcs/kcalendarcore__KOrganizer_vCalTestCase10.vcs", 0, 1, 1, {}},
    {"vcs/kcalendarcore__KOrganizer_vCalTestCase11.vcs", 0, 1, 1, {}},
    {"vcs/kcalendarcore__KOrganizer_vCalTestCase12.vcs", 0, 1, 1, {}},
    {"vcs/kcalendarcore__KOrganizer_vCalTestCase13.vcs", 0, 1, 1, {}},
    {"vcs/syncevolution__vcal10.vcs", 0, 8, 8, {}},
};

// Files python reads differently, with the reason.
const struct {
  const char* file;
  const char* reason;
} kPythonDiffers[] = {
    {"vcs/gammu__version-2.0-in-vcs.vcs",
     "python reads iCalendar 2.0 too; this reader takes vCalendar 1.0 only"},
};

// Python's item count per file; -1 when python cannot read the file.
std::map<std::string, int> PythonCounts() {
  std::map<std::string, int> out;
  std::ifstream in(QV_TEST_DATA_DIR "/realworld_calendars.golden");
  std::string line, file;
  while (std::getline(in, line)) {
    if (line.compare(0, 5, "FILE ") == 0) file = line.substr(5);
    else if (line.compare(0, 6, "ITEMS ") == 0) out[file] = std::stoi(line.substr(6));
    else if (line.compare(0, 5, "ERROR") == 0) out[file] = -1;
  }
  return out;
}

std::vector<std::string> Listed(const vCalNotTaken* n) {
  std::vector<std::string> out;
  for (; n != nullptr; n = n->next)
    out.push_back(std::to_string(n->line) + "|" + n->summary + "|" + n->reason +
                  (n->itemKept ? "|item kept" : ""));
  return out;
}

// start, end, title, location, description (the entry's comment)
typedef std::tuple<uint32_t, uint32_t, std::string, std::string, std::string> Occurrence;
typedef std::pair<std::string, std::string> TaskTexts;  // title, description

std::string Text(const char* s) { return s != nullptr ? s : ""; }

// A comment as the writer gives it back: the import ends a description
// with a line break and the writer drops a final one.
std::string Comment(const char* s) {
  std::string out = Text(s);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

class RealWorldCalendars : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = realworld::Folder();
    if (folder_.empty()) GTEST_SKIP() << realworld::kMissing;
  }
  void Connect(CalServer* server) {
    ASSERT_TRUE(server->Start());
    ASSERT_EQ(ConnectAndSignOn(&session_, server->Profile(), kMaren, kMarenPassword),
              0u);
  }
  void TearDown() override {
    if (result_.taskIds != nullptr) BK_ListDestroy(&result_.taskIds);
    if (result_.instances != nullptr) BK_ListDestroy(&result_.instances);
    if (result_.attendees != nullptr) BK_ListDestroy(&result_.attendees);
    vCal_FreeNotTaken(&result_.notTaken);
    if (session_ != nullptr) SessionDisconnect(&session_);
  }

  // The occurrences of the events the import made, as the agenda holds them.
  std::vector<Occurrence> Made() {
    std::vector<Occurrence> out;
    VELAPI_EventInstance i;
    for (uint32_t c = BK_ListGetFirst(result_.instances, nullptr, &i); c == 0;
         c = BK_ListGetNext(result_.instances, nullptr, &i)) {
      VELAPI_Event event;
      EXPECT_EQ(EventGetById(session_, &i.xInstanceId.xEventId, &event, nullptr,
                             nullptr),
                0u);
      std::string title = i.title[0] != '\0' ? i.title : event.title;
      char* comment = nullptr;
      EXPECT_EQ(vCal_GetEventComment(&comment, session_, &i.xInstanceId), 0u);
      out.emplace_back(i.start, i.start + i.duration, title, i.location, Comment(comment));
      free(comment);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // The agenda exported and read back: its VEVENTs and the texts of its
  // VTODOs.
  // Events are exported over the range of the imported occurrences only
  // (the sample agenda of the server holds meetings of its own elsewhere);
  // tasks over all time.
  void ExportedAndReadBack(uint32_t from, uint32_t to,
                           std::vector<Occurrence>* events,
                           std::vector<TaskTexts>* todos) {
    for (uint32_t kind : {VCAL_EXPORT_EVENTS, VCAL_EXPORT_TASKS}) {
      bool eventsPart = kind == VCAL_EXPORT_EVENTS;
      if (eventsPart && to == 0) continue;  // no event was made
      ParseTreeHandle* tree = nullptr;
      uint32_t code = vCal_ExportAllEventTodoCB(
          &tree, session_, &kMaren, eventsPart ? from : 0,
          eventsPart ? to : vcaltest::Minute(2037, 11, 30), nullptr, kind,
          nullptr, nullptr, "1.0", nullptr);
      if (code != 0 && tree != nullptr) DestroyParseTree(&tree);
      if (code == VCAL_NOT_ENDED) continue;  // nothing to export
      ASSERT_EQ(code, 0u) << kind;
      uint32_t written = 0;
      std::string text = vcaltest::Write(tree, &written);
      DestroyParseTree(&tree);
      ASSERT_EQ(written, 0u);
      vcaltest::Read back(text);
      ASSERT_EQ(back.code, 0u) << back.Errors() << text;
      for (VCalendarNode* c = back.tree->firstCalendar; c != nullptr; c = c->next) {
        PropertyParam p{};
        uint32_t rc = vCal_GetFirstEvent(c, &p, nullptr, nullptr);
        for (; rc == 0; rc = vCal_GetNextEvent(c, &p, nullptr, nullptr)) {
          events->emplace_back(p.DtStart, p.DtEnd, Text(p.Summary), Text(p.Location),
                               Comment(p.Description));
          vCal_ReleasePropertyParam(&p);
        }
        EXPECT_EQ(rc, VCAL_NO_MORE);
        rc = vCal_GetFirstTodo(c, &p, nullptr, nullptr);
        for (; rc == 0; rc = vCal_GetNextTodo(c, &p, nullptr, nullptr)) {
          todos->emplace_back(Text(p.Summary), Comment(p.Description));
          vCal_ReleasePropertyParam(&p);
        }
        EXPECT_EQ(rc, VCAL_NO_MORE);
      }
    }
    std::sort(events->begin(), events->end());
  }

  std::string folder_;
  BA_PTR session_ = nullptr;
  AgendaAddResult result_{};
};

TEST_F(RealWorldCalendars, EveryItemIsMadeOrListed) {
  std::map<std::string, int> python = PythonCounts();
  ASSERT_FALSE(python.empty());
  std::vector<std::string> files = realworld::Files(folder_, "vcs");
  ASSERT_EQ(files.size(), std::size(kTable)) << "a file without a row";
  for (size_t f = 0; f < files.size(); ++f) {
    const Expected& want = kTable[f];
    const std::string& file = files[f];
    SCOPED_TRACE(file);
    ASSERT_EQ(file, want.file);
    CalServer server;  // a fresh agenda per file
    Connect(&server);
    std::vector<Occurrence> none;
    std::vector<TaskTexts> sampleTasks;
    ExportedAndReadBack(0, 0, &none, &sampleTasks);
    vcaltest::Read r(realworld::Contents(folder_ + "/" + file));
    EXPECT_EQ(r.code, want.readCode) << r.Errors();
    int read = 0;
    if (r.tree != nullptr) {
      read = r.tree->eventsRead + r.tree->todosRead;
      // The walkers go through every calendar to its end.
      for (VCalendarNode* c = r.tree->firstCalendar; c != nullptr; c = c->next) {
        PropertyParam p{};
        uint32_t rc = vCal_GetFirstEvent(c, &p, nullptr, nullptr);
        while (rc == 0) {
          vCal_ReleasePropertyParam(&p);
          rc = vCal_GetNextEvent(c, &p, nullptr, nullptr);
        }
        EXPECT_EQ(rc, VCAL_NO_MORE);
        rc = vCal_GetFirstTodo(c, &p, nullptr, nullptr);
        while (rc == 0) {
          vCal_ReleasePropertyParam(&p);
          rc = vCal_GetNextTodo(c, &p, nullptr, nullptr);
        }
        EXPECT_EQ(rc, VCAL_NO_MORE);
      }
      EXPECT_EQ(vCal_AgendaFromParseTreeForXItemIdAddExt(
                    r.tree, session_, kMaren, 0, nullptr, "1.0", nullptr, 0,
                    &result_),
                0u);
    }
    std::vector<std::string> listed = Listed(result_.notTaken);
    EXPECT_EQ(read, want.read);
    EXPECT_EQ(result_.created, want.created);
    EXPECT_EQ(listed, want.notTaken);
    for (const std::string& l : listed) printf("  %s: not taken, line %s\n", file.c_str(), l.c_str());
    // Nothing is dropped without a word: made and listed add up to the
    // items of the file (a value left out of an item made is no item).
    bool pythonDiffers = false;
    for (const auto& d : kPythonDiffers) pythonDiffers |= file == d.file;
    int expected = python.count(file) ? python[file] : -1;
    if (expected < 0 || pythonDiffers) expected = read;
    EXPECT_EQ(static_cast<int>(result_.created + vCal_CountItemsNotTaken(result_.notTaken)),
              expected);

    // What was made comes back from an export with the same occurrences.
    std::vector<Occurrence> made = Made();
    uint32_t from = 0xFFFFFFFFu, to = 0;
    for (const Occurrence& o : made) {
      from = std::min(from, std::get<0>(o));
      to = std::max(to, std::get<1>(o));
    }
    if (made.empty()) from = to = 0;
    std::vector<Occurrence> events;
    std::vector<TaskTexts> todos;
    ExportedAndReadBack(from, to, &events, &todos);
    EXPECT_EQ(events, made);
    // The tasks made (titles and comments), beside the sample agenda's own.
    std::vector<TaskTexts> tasks = sampleTasks;
    VELAPI_xTaskId id;
    for (uint32_t c = result_.taskIds ? BK_ListGetFirst(result_.taskIds, &id, nullptr) : 1;
         c == 0; c = BK_ListGetNext(result_.taskIds, &id, nullptr)) {
      VELAPI_Task task;
      ASSERT_EQ(TaskGetById(session_, 0, &id, &task), 0u);
      char* comment = nullptr;
      EXPECT_EQ(vCal_GetTaskComment(&comment, session_, &id), 0u);
      tasks.emplace_back(task.title, Comment(comment));
      free(comment);
    }
    std::sort(tasks.begin(), tasks.end());
    std::sort(todos.begin(), todos.end());
    EXPECT_EQ(todos, tasks);

    TearDown();
    result_ = AgendaAddResult{};
    session_ = nullptr;
  }
}

}  // namespace

// Interoperability of our vCalendar text with an independent reader
// (python's vobject module): events and to-dos we write are read there with
// the same DTSTART, DTEND, SUMMARY, UID and DESCRIPTION, and read back here.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_convert.h"
#include "lib/vobject/vcal_writer.h"
#include "tests/lib/vobject/vcal_test_util.h"

using vcaltest::Dup;
using vcaltest::Minute;

namespace {

const char kScript[] = QV_TEST_DATA_DIR "/vcal_interop.py";
const char kPython[] = "/usr/bin/python3";

// Runs a real import instead of looking for the interpreter, since python3 without the vobject
// module is no use either. A shell that could not be started, an end by signal and a nonzero exit
// all count as not found.
bool HavePython() {
  std::string command =
      std::string(kPython) + " -c 'import vobject' >/dev/null 2>&1";
  int rc = system(command.c_str());
  return rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
}

// Hex keeps tabs and line breaks in a value from splitting the script's tab-separated lines. The
// loop variable is unsigned so that bytes above 127 index the digits correctly: 0xe9 gives 'e' and
// '9'.
std::string Hex(const std::string& s) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// The 17 bytes hold 16 characters such as 19980430T143000Z and the terminator.
std::string Date(uint32_t minutes) {
  char text[17];
  LocalTimeToUTCDateStr(minutes, text);
  return text;
}

struct Entry {
  uint16_t kind;
  const char* uid;
  uint32_t start;
  uint32_t end;  // DTEND for events, DUE for to-dos
  std::string summary;
  std::string description;
};

// Returns what the script prints, one string per line. Its error output is merged in, so a Python
// failure shows up in the comparison instead of vanishing. A pipe that cannot be opened gives no
// lines, which fails the comparison as well.
std::vector<std::string> RunScript(const std::string& path) {
  std::string command = std::string(kPython) + " " + kScript + " '" + path + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::vector<std::string> lines;
  if (pipe == nullptr) return lines;
  char buffer[4096];
  std::string all;
  while (fgets(buffer, sizeof(buffer), pipe) != nullptr) all += buffer;
  pclose(pipe);
  // Lines are split only after all output is collected, because a line may be longer than the
  // 4096-byte buffer and arrive in several reads.
  std::stringstream s(all);
  std::string line;
  while (std::getline(s, line)) lines.push_back(line);
  return lines;
}

TEST(VcalInterop, IndependentReaderAgrees) {
  if (!HavePython()) GTEST_SKIP() << "python3 with the vobject module not found";
  const std::string words =
      "Quarterly planning meeting with the regional sales teams and the "
      "product group";
  // The entries cover what writing can get wrong: line breaks, '=' and quotes, a byte above 127, a
  // text that already looks encoded, lengths that need folding, and an empty description.
  const std::vector<Entry> entries = {
      {VCAL_ITEM_EVENT, "7-1-42-1", 3854310, 3854370, "Budget review",
       "Line one\r\nLine two a=b"},
      {VCAL_ITEM_EVENT, "7-1-42-2", Minute(2037, 11, 30, 22), Minute(2037, 11, 30, 23),
       "Caf\xe9 \"quoted\"; semi", std::string(150, 'q')},
      {VCAL_ITEM_EVENT, "7-1-43-1", Minute(1991, 1, 1), Minute(1991, 1, 2),
       std::string(90, 'x'), "=3D stays =\r\n"},
      {VCAL_ITEM_TODO, "7-1-9", Minute(1999, 3, 1, 8), Minute(1999, 3, 5, 17),
       "Write\r\nreport", ""},
  };
  // The first add creates the tree from null and the later ones extend it.
  ParseTreeHandle* tree = nullptr;
  for (const Entry& e : entries) {
    PropertyParam p{};
    p.DtStart = e.start;
    p.Present.slot[VCAL_S_DTSTART] = 1;
    // Events end with DTEND and to-dos with DUE; as elsewhere, the value counts only together with
    // its presence slot.
    if (e.kind == VCAL_ITEM_EVENT) {
      p.DtEnd = e.end;
      p.Present.slot[VCAL_S_DTEND] = 1;
    } else {
      p.Due = e.end;
      p.Present.slot[VCAL_S_DUE] = 1;
    }
    p.Summary = Dup(e.summary.c_str());
    p.Uid = Dup(e.uid);
    p.Present.slot[VCAL_S_SUMMARY] = 1;
    p.Present.slot[VCAL_S_UID] = 1;
    if (!e.description.empty()) {
      p.Description = Dup(e.description.c_str());
      p.Present.slot[VCAL_S_DESCRIPTION] = 1;
    }
    ASSERT_EQ(vCal_AddxItemInfoToPTree(&tree, &p, e.kind, 0), 0u);
    // The record can be released at once although the tree is written later, so the tree does not
    // depend on these strings.
    vCal_ReleasePropertyParam(&p);
  }
  // One more event with a summary long enough to be folded.
  {
    PropertyParam p{};
    p.DtStart = 3854310;
    p.DtEnd = 3854370;
    p.Summary = Dup(words.c_str());
    p.Uid = Dup("7-1-44-1");
    for (uint32_t s : {VCAL_S_DTSTART, VCAL_S_DTEND, VCAL_S_SUMMARY, VCAL_S_UID})
      p.Present.slot[s] = 1;
    ASSERT_EQ(vCal_AddxItemInfoToPTree(&tree, &p, VCAL_ITEM_EVENT, 0), 0u);
    vCal_ReleasePropertyParam(&p);
  }
  // Starting from 1 means that a code never filled in would fail the assertion below.
  uint32_t code = 1;
  std::string text = vcaltest::Write(tree, &code);
  DestroyParseTree(&tree);
  ASSERT_EQ(code, 0u);
  // mkstemp writes the final name over the X characters, so this has to be a writable array.
  char path[] = "/tmp/vcal_interop_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, text.data(), text.size()),
            static_cast<ssize_t>(text.size()));
  close(fd);
  std::vector<std::string> lines = RunScript(path);
  // The file is removed before the comparisons, so a mismatch does not leave it behind.
  unlink(path);

  std::vector<std::string> expected;
  // Adds the two lines the script should print for an entry: kind, UID, start, end and summary,
  // then the description. A to-do has "-" in the place of DTEND, and so does a missing
  // description.
  auto expect = [&](const Entry& e) {
    std::string summary = e.summary;
    // Our plain form drops line breaks.
    for (size_t at; (at = summary.find("\r\n")) != std::string::npos;)
      summary.erase(at, 2);
    bool event = e.kind == VCAL_ITEM_EVENT;
    expected.push_back(std::string(event ? "VEVENT" : "VTODO") + "\t" + e.uid +
                       "\t" + Date(e.start) + "\t" +
                       (event ? Date(e.end) : "-") + "\t" + Hex(summary));
    std::string description = e.description;
    if (description.size() >= 2 &&
        description.compare(description.size() - 2, 2, "\r\n") == 0)
      description.resize(description.size() - 2);  // a final break is dropped
    expected.push_back("DESCRIPTION\t" +
                       (description.empty() ? "-" : Hex(description)));
  };
  // The script lists events before to-dos whatever their order in the tree, so the folded event,
  // added last of all, is expected ahead of the to-do.
  for (const Entry& e : entries)
    if (e.kind == VCAL_ITEM_EVENT) expect(e);
  // That reader removes the folding blank with the line break (the later
  // calendar rule); vCalendar 1.0 keeps it. Compare the fold-free text.
  std::string folded = text.substr(text.find("SUMMARY:Quarterly"));
  // Skips the 8 characters of "SUMMARY:" and stops where the UID line begins, leaving the value
  // with its fold.
  folded = folded.substr(8, folded.find("\r\nUID:") - 8);
  size_t fold = folded.find("\r\n ");
  ASSERT_NE(fold, std::string::npos);
  std::string readThere = folded.substr(0, fold) + folded.substr(fold + 3);
  // Exactly one character is missing: the fold was made at a blank of the text itself, and that
  // reader takes this blank away with the line break.
  EXPECT_EQ(readThere.size(), words.size() - 1);
  expected.push_back("VEVENT\t7-1-44-1\t19980430T143000Z\t19980430T153000Z\t" +
                     Hex(readThere));
  expected.push_back("DESCRIPTION\t-");
  for (const Entry& e : entries)
    if (e.kind == VCAL_ITEM_TODO) expect(e);
  EXPECT_EQ(lines, expected) << text;

  // And our own reader takes the same text back unchanged.
  vcaltest::Read back(text);
  ASSERT_EQ(back.code, 0u) << back.Errors();
  PropertyParam p{};
  VEventNode* item = nullptr;
  // The item pointer is the cursor: the first call sets it and each vCal_GetNextEvent moves it on.
  ASSERT_EQ(vCal_GetFirstEvent(back.tree->firstCalendar, &p, nullptr, &item), 0u);
  EXPECT_STREQ(p.Summary, "Budget review");
  // The CR LF that was written comes back as a single newline.
  EXPECT_STREQ(p.Description, "Line one\nLine two a=b");
  EXPECT_EQ(p.DtStart, 3854310u);
  vCal_ReleasePropertyParam(&p);
  // Steps over the second and third events to reach the folded one. Each call fills p afresh, so
  // it is released every time round.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(vCal_GetNextEvent(back.tree->firstCalendar, &p, nullptr, &item), 0u);
    vCal_ReleasePropertyParam(&p);
  }
  ASSERT_EQ(vCal_GetNextEvent(back.tree->firstCalendar, &p, nullptr, &item), 0u);
  EXPECT_EQ(std::string(p.Summary), words);  // the blank is kept here
  vCal_ReleasePropertyParam(&p);
}

}  // namespace

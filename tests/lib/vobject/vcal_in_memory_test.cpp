// The reader over a whole text in memory against the same bytes handed out
// one at a time: the tree, the finding texts, the code and the version must
// be the same for every text, the awkward line ends and the real files
// included. The writer into a text in memory against the byte sink: the
// same bytes and codes.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lib/vobject/vcal_nottaken.h"
#include "realworld_support.h"
#include "vcal_test_util.h"

namespace {

using vcaltest::NextByte;
using vcaltest::Source;

// A null text is written as "<null>" so that it cannot pass for an empty one when the two dumps
// are compared.
void DumpProperties(const PropertyNode* p, std::string* out) {
  for (; p != nullptr; p = p->next) {
    *out += "  P" + std::to_string(p->id) + " ";
    *out += p->text != nullptr ? p->text : "<null>";
    *out += "\n";
  }
}

// The slots are dumped as numbers, not just as set or unset, so a different value in a slot shows
// up too.
void DumpPresence(const PresenceBlock& present, std::string* out) {
  *out += "  present";
  for (uint32_t s : present.slot) *out += " " + std::to_string(s);
  *out += "\n";
}

// Serves events and to-dos alike, as both are chains of VEventNode; kind is only the label. Line
// numbers and line counts are included because a reader that miscounts folds or soft breaks could
// still produce the right properties.
void DumpItems(const VEventNode* item, const char* kind, std::string* out) {
  for (; item != nullptr; item = item->next) {
    char head[128];
    snprintf(head, sizeof head, " %s line %u lines %u usable %u dateOnly %u\n", kind,
             item->line, item->lineCount, item->usable, item->dateOnly);
    *out += head;
    DumpPresence(item->present, out);
    DumpProperties(item->properties, out);
  }
}

// Everything a read hands out, as text.
struct Outcome {
  std::string all;
  // Reads the same bytes in one of two ways and then treats the result identically, so any
  // difference between two dumps comes from the reading. The errors, warnings and tree are owned
  // here and released before the constructor ends; only the string remains.
  explicit Outcome(const std::string& text, bool inMemory) {
    ParseTreeHandle* tree = nullptr;
    char *errors = nullptr, *warnings = nullptr;
    uint32_t found = 0;
    char version[VCAL_VERSION_SIZE] = {0};
    uint32_t code;
    if (inMemory) {
      // The length goes in with the pointer, so NUL bytes inside the text are read as content and
      // do not end it.
      code = vCal_ParseTreeFromTextGet(&tree, text.data(), text.size(), &errors, &warnings,
                                       nullptr, nullptr, &found, version);
    } else {
      // The source starts at position 0 and hands the text out through NextByte, one byte per
      // call.
      Source src{text, 0};
      code = vCal_ParseTreeFromStreamGet(&tree, &src, NextByte, &errors, &warnings, nullptr,
                                         nullptr, &found, version);
    }
    // strnlen keeps the version within its array even if it fills it without a terminator.
    all = "code " + std::to_string(code) + " found " + std::to_string(found) + " version " +
          std::string(version, strnlen(version, sizeof version)) + "\n";
    all += "errors:\n" + std::string(errors != nullptr ? errors : "<none>") + "\n";
    all += "warnings:\n" + std::string(warnings != nullptr ? warnings : "<none>") + "\n";
    // A read may give no tree, for instance with a refusal; the code and the finding texts are
    // dumped either way, and the missing tree is itself part of the outcome.
    if (tree != nullptr) {
      char head[160];
      // The counts of items read and items kept are both dumped, so dropping an item in one reader
      // but not in the other is visible even before its properties are compared.
      snprintf(head, sizeof head, "tree %u %u %u %u %u %u\n", tree->calendarsBegun,
               tree->calendarsEnded, tree->eventsRead, tree->eventsKept, tree->todosRead,
               tree->todosKept);
      all += head;
      for (const VCalendarNode* c = tree->firstCalendar; c != nullptr; c = c->next) {
        all += "calendar " + std::to_string(c->eventCount) + " " +
               std::to_string(c->todoCount) + "\n";
        DumpPresence(c->present, &all);
        DumpProperties(c->properties, &all);
        DumpItems(c->firstEvent, "VEVENT", &all);
        DumpItems(c->firstTodo, "VTODO", &all);
      }
      for (const vCalNotTaken* n = tree->notTaken; n != nullptr; n = n->next)
        all += "not taken " + std::to_string(n->line) + " " + std::to_string(n->kind) + " " +
               std::to_string(n->itemKept) + " " + (n->summary ? n->summary : "") + ": " +
               (n->reason ? n->reason : "") + "\n";
      uint32_t written = 0;
      // Writing the tree back takes the comparison beyond the fields dumped above, to the bytes
      // the tree gives.
      const std::string bytes = vcaltest::Write(tree, &written);
      all += "written:\n" + bytes;
      all += "write code " + std::to_string(written) + "\n";
      // The text starts out non-empty, and the check below expects "kept|" ahead of the bytes, so
      // it holds only if the writer appends to what is there. This text and code hide the outer
      // ones within the block.
      std::string text = "kept|";
      const uint32_t code = vCal_ParseTreeToTextPutEx(tree, &text, "1.0", VCAL_PRODUCT_NAME,
                                                      nullptr);
      if (code != written || text != "kept|" + bytes)
        all += "the text writer differs: code " + std::to_string(code) + "\n" + text;
      DestroyParseTree(&tree);
    } else {
      all += "no tree\n";
    }
    // The finding texts are handed over as malloc'd strings or null, and free accepts both.
    free(errors);
    free(warnings);
  }
};

// The stream reader is the reference and comes first in a failure message; what names the case or
// file, since the dumps themselves do not.
void ExpectAlike(const std::string& text, const std::string& what) {
  Outcome stream(text, false), memory(text, true);
  EXPECT_EQ(stream.all, memory.all) << what;
}

// A calendar of items enough to fill many of the tree's blocks, lines of
// every length among them.
std::string Many(const std::string& head, const std::string& event, const std::string& tail,
                 int items = 600) {
  // Repeats the event with a LOCATION line of changing length, so that line ends fall at many
  // different offsets within the tree's blocks.
  std::string text = head;
  for (int k = 0; k < items; ++k) {
    text += event;
    // The insertion point is 12 characters from the end, the length of "END:VEVENT\r\n", so the
    // event passed in has to end in exactly that. The lengths run 0, 7, 14 up to 399 and then go
    // on from 6. As 7 and 400 share no factor, 400 items meet each length from 0 to 399 once, and
    // the default of 600 covers them all.
    text.insert(text.size() - 12, "LOCATION:" + std::string(static_cast<size_t>(k * 7 % 400), 'r') +
                                      "\r\n");
  }
  return text + tail;
}

// Line ends, folds, soft breaks, NUL bytes and texts cut short: each is a
// place where the line reader's run over the buffer meets its byte-wise
// state machine.
TEST(VcalInMemory, AwkwardTextsReadAsFromAByteSource) {
  // A complete event with start, end and summary. Many cases put it after the awkward part, so a
  // reader that loses its place there would also misread an ordinary item.
  const std::string event =
      "BEGIN:VEVENT\r\nDTSTART:20270105T090000Z\r\nDTEND:20270105T100000Z\r\n"
      "SUMMARY:Budget\r\nEND:VEVENT\r\n";
  // Head and tail are kept apart from the event so that a case can break the text between them or
  // leave the tail out.
  const std::string head = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n";
  const std::string tail = "END:VCALENDAR\r\n";
  // Each case pairs a name for the failure message with a text. Where a NUL is needed it is added
  // as std::string(1, '\0'), since a literal would end at it.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"one byte", "B"},
      {"plain", head + event + tail},
      {"LF ends", "BEGIN:VCALENDAR\nVERSION:1.0\nBEGIN:VEVENT\nDTSTART:20270105T090000Z\n"
                  "DTEND:20270105T100000Z\nSUMMARY:x\nEND:VEVENT\nEND:VCALENDAR\n"},
      {"lone CR ends", "BEGIN:VCALENDAR\rVERSION:1.0\rBEGIN:VEVENT\rDTSTART:20270105T090000Z\r"
                       "DTEND:20270105T100000Z\rEND:VEVENT\rEND:VCALENDAR\r"},
      {"folded summary", head +
                             "BEGIN:VEVENT\r\nDTSTART:20270105T090000Z\r\nDTEND:20270105T100000Z"
                             "\r\nSUMMARY:Budget\r\n  and\r\n\tstaff\r\nEND:VEVENT\r\n" +
                             tail},
      {"soft breaks", head +
                          "BEGIN:VEVENT\r\nDTSTART:20270105T090000Z\r\nDTEND:20270105T100000Z"
                          "\r\nDESCRIPTION;ENCODING=QUOTED-PRINTABLE:one=\r\ntwo=\r\n\r\n"
                          "SUMMARY:x=\r\ny\r\nEND:VEVENT\r\n" +
                          tail},
      {"soft break at the end", head + "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:one="},
      {"blanks before the line end", head + "BEGIN:VEVENT \t\r\n" + event + tail},
      {"NUL inside a line", head + "BEGIN:VEVENT\r\nSUMMARY:a" + std::string(1, '\0') +
                                "b\r\n" + event + tail},
      {"NUL at a line start", head + std::string(1, '\0') + event + tail},
      {"no last line end", head + event + "END:VCALENDAR"},
      {"ends in a CR", head + event + "END:VCALENDAR\r"},
      {"empty lines", head + "\r\n\n\r\n" + event + "\r\n" + tail},
      {"ends inside an item", head + "BEGIN:VEVENT\r\nSUMMARY:cut"},
      {"colon only in a fold", head +
                                   "BEGIN:VEVENT\r\nDTSTART:20270105T090000Z\r\nDTEND:2027010"
                                   "5T100000Z\r\nDESCRIPTION;ENCODING=QUOTED-PRINTABLE\r\n :a="
                                   "\r\nb\r\nEND:VEVENT\r\n" +
                                   tail},
      {"bytes above 127", head + "BEGIN:VEVENT\r\nSUMMARY:\xc3\xa9t\xe9\xff\r\n" + event + tail},
      {"a line longer than the tree's blocks",
       head + "BEGIN:VEVENT\r\nDTSTART:20270105T090000Z\r\nSUMMARY:" +
           std::string(100000, 's') + "\r\nEND:VEVENT\r\n" + event + tail},
      {"'=' ending lines that are no soft breaks",
       head + "BEGIN:VEVENT\r\nDTSTART:20270105T090000Z\r\nSUMMARY:a=\r\nLOCATION:b=\n"
              "UID:c=\rEND:VEVENT\r\n" + tail},
      {"a blank or tab before a lone LF or CR",
       head + "BEGIN:VEVENT\nDTSTART:20270105T090000Z \nSUMMARY:a\t\rUID:b \r\n"
              "END:VEVENT\r\n" + tail},
      {"many items across the tree's blocks", Many(head, event, tail)},
      {"items past the point where the tree's blocks grow larger",
       Many(head, event, tail, 2500)},
      // The names as the look-up over sixteen bytes of the text meets them:
      // in any case, longer than a name of the table, of a name's letter and
      // length, ended by ';' or a blank, of sixteen letters and more, and on
      // lines shorter than sixteen bytes up to the text's end.
      {"property names of every shape",
       head +
           "BEGIN:VEVENT\r\ndtstart:20270105T090000Z\r\nDtEnD:20270105T100000Z\r\n"
           "DTSTARTX:20270105T090000Z\r\nDUEDATE:20270105T090000Z\r\nTZID:Europe/Berlin\r\n"
           "X-FOO;X-BAR=1:a\r\nX:b\r\n-X:c\r\nLAST-MODIFIED:20270105T090000Z\r\n"
           "RELATED-TO:x\r\nDAYLIGHT:FALSE\r\nDCREATED:20270105T090000Z\r\n"
           "DCREATEX:20270105T090000Z\r\nSUMMARY :a\r\nSUMMARY\t:b\r\nLOCATION;X=1:c\r\n"
           "DESCRIPTIONSOLONGX:d\r\nDESCRIPTIONSOLONG:e\r\nUID1:f\r\nURL:g\r\n"
           "CLASS:PUBLIC\r\nRNUM:2\r\nGEO:1\r\nEND:VEVENT\r\nBEGIN:VTODO\r\nDUE:20270105T090000Z\r\n"
           "END:VTODO\r\n" + tail + "X:1\r\nTZ:1\r\n"},
  };
  // No expected tree is written down for these texts; what is required is that the two readers
  // agree, also on the errors of a broken text.
  for (const auto& c : cases) ExpectAlike(c.text, c.name);
}

// Gives the paths of the entries in a directory, leaving out names that begin with a dot, "." and
// ".." among them. A directory that cannot be opened gives an empty list, and the order is
// whatever readdir returns.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') out.push_back(dir + "/" + e->d_name);
    closedir(d);
  }
  return out;
}

// The fuzzers' kept inputs and the real files: texts nobody wrote by hand.
TEST(VcalInMemory, KeptAndRealFilesReadAsFromAByteSource) {
  std::vector<std::string> files = FilesIn(QV_SOURCE_DIR "/fuzz/corpus/vcal");
  for (const std::string& f : FilesIn(QV_SOURCE_DIR "/fuzz/crashers/vcal")) files.push_back(f);
  files.push_back(QV_SOURCE_DIR "/tests/lib/vobject/data/vcal_two_calendars.vcs");
  // The folder of real files is optional: an empty name means that only the kept inputs and the
  // two-calendar file are compared.
  const std::string real = realworld::Folder();
  if (!real.empty())
    for (const std::string& f : realworld::Files(real, "vcs")) files.push_back(real + "/" + f);
  // FilesIn is silent about a missing directory, so without this floor a wrong QV_SOURCE_DIR could
  // leave next to nothing to compare and the test would still pass.
  ASSERT_GT(files.size(), 20u);
  for (const std::string& f : files) ExpectAlike(realworld::Contents(f), f);
}

TEST(VcalInMemory, WriterRefusesAsTheSinkDoes) {
  std::string text;
  // The refusals are told apart by code: a null tree gives VCAL_NO_HANDLE, a null text gives
  // VCAL_NO_STREAM.
  EXPECT_EQ(vCal_ParseTreeToTextPutEx(nullptr, &text, "1.0", nullptr, nullptr),
            VCAL_NO_HANDLE);
  // One complete event is the smallest text here that gives a writable tree, which makes the
  // usable flag changed below the only reason for the last refusal.
  vcaltest::Read read("BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\n"
                      "DTSTART:20270105T090000Z\r\nDTEND:20270105T100000Z\r\nEND:VEVENT\r\n"
                      "END:VCALENDAR\r\n");
  ASSERT_NE(read.tree, nullptr);
  EXPECT_EQ(vCal_ParseTreeToTextPutEx(read.tree, nullptr, "1.0", nullptr, nullptr),
            VCAL_NO_STREAM);
  // No usable item: nothing written, as with the sink.
  read.tree->firstCalendar->firstEvent->usable = 0;
  EXPECT_EQ(vCal_ParseTreeToTextPutEx(read.tree, &text, "1.0", nullptr, nullptr),
            VCAL_NOT_ENDED);
  // The calendar's opening lines must not be left in the text either, so the writer may not touch
  // it before it knows there is an item to write.
  EXPECT_EQ(text, "");
}

TEST(VcalInMemory, NullTextOfSomeSizeIsRefused) {
  ParseTreeHandle* tree = nullptr;
  char *errors = nullptr, *warnings = nullptr;
  uint32_t found = 0;
  char version[VCAL_VERSION_SIZE] = {0};
  // A null pointer with a length of 3 is a caller's mistake and is refused before a tree is made,
  // unlike an empty text, which is a valid if useless source.
  EXPECT_EQ(vCal_ParseTreeFromTextGet(&tree, nullptr, 3, &errors, &warnings, nullptr, nullptr,
                                      &found, version),
            VCAL_NO_STREAM);
  EXPECT_EQ(tree, nullptr);
  // No text at all reads as an empty source does.
  EXPECT_EQ(Outcome(std::string(), true).all, Outcome(std::string(), false).all);
}

}  // namespace

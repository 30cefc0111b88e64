// A read tree keeps its lines and nodes in block memory of its own. Callers
// edit it: texts replaced, nodes and items made with malloc
// put in, parts of it destroyed with the list destroys; the tree's frees
// must free all of those and nothing of the block memory (the sanitizers
// tell a wrong free and a leak).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_arena.h"
#include "lib/vobject/vcal_reader.h"
#include "vcal_test_util.h"

namespace {

const char kTwoEvents[] =
    "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n"
    "BEGIN:VEVENT\r\nDTSTART:20270105T090000Z\r\nDTEND:20270105T100000Z\r\n"
    "SUMMARY:Budget\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nDTSTART:20270106T090000Z\r\nDTEND:20270106T100000Z\r\n"
    "SUMMARY:Staff\r\nLOCATION:Birch\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

char* Copy(const char* text) {
  char* out = static_cast<char*>(malloc(strlen(text) + 1));
  strcpy(out, text);
  return out;
}

PropertyNode* MadeProperty(uint16_t id, const char* text) {
  PropertyNode* node = nullptr;
  EXPECT_EQ(vCal_CreatePropertyNode(&node), 0u);
  node->id = id;
  node->text = Copy(text);
  return node;
}

ParseTreeHandle* ReadInMemory(const std::string& text) {
  ParseTreeHandle* tree = nullptr;
  char *errors = nullptr, *warnings = nullptr;
  uint32_t found = 0;
  char version[VCAL_VERSION_SIZE] = {0};
  EXPECT_EQ(vCal_ParseTreeFromTextGet(&tree, text.data(), text.size(), &errors, &warnings,
                                      nullptr, nullptr, &found, version),
            0u);
  free(errors);
  free(warnings);
  return tree;
}

TEST(VcalReadTree, CallersEditsAreWrittenAndFreedWithTheTree) {
  for (bool inMemory : {false, true}) {
    vcaltest::Read stream(kTwoEvents);
    ParseTreeHandle* tree = inMemory ? ReadInMemory(kTwoEvents) : stream.tree;
    if (!inMemory) stream.tree = nullptr;
    ASSERT_NE(tree, nullptr);
    VCalendarNode* calendar = tree->firstCalendar;
    VEventNode* first = calendar->firstEvent;
    VEventNode* second = first->next;
    ASSERT_NE(second, nullptr);

    // A read text replaced twice: the block memory's left, the malloc'd
    // one freed.
    PropertyNode* summary = first->properties->next->next;
    ASSERT_STREQ(summary->text, "SUMMARY:Budget\r\n");
    EXPECT_EQ(vCal_ReplacePropertyText(summary, Copy("SUMMARY:Budget day\r\n")), 0u);
    EXPECT_EQ(vCal_ReplacePropertyText(summary, Copy("SUMMARY:Budget week\r\n")), 0u);
    EXPECT_EQ(vCal_ReplacePropertyText(nullptr, nullptr), VCAL_NULL_ARG);
    // A malloc'd node after the read ones, and a malloc'd item after the
    // read ones.
    summary->next = MadeProperty(VCAL_P_LOCATION, "LOCATION:Hall\r\n");
    VEventNode* made = nullptr;
    ASSERT_EQ(vCal_CreateVEventNode(&made), 0u);
    made->properties = MadeProperty(VCAL_P_DTSTART, "DTSTART:20270107T090000Z\r\n");
    made->properties->next = MadeProperty(VCAL_P_SUMMARY, "SUMMARY:Made\r\n");
    made->present.slot[VCAL_S_DTSTART] = made->present.slot[VCAL_S_SUMMARY] = 1;
    second->next = made;
    // A read list destroyed on its own, with a malloc'd node at its end.
    PropertyNode* last = second->properties;
    while (last->next != nullptr) last = last->next;
    last->next = MadeProperty(VCAL_P_UID, "UID:x\r\n");
    EXPECT_EQ(vCal_DestroyPropertyList(&second->properties), 0u);
    EXPECT_EQ(second->properties, nullptr);
    second->usable = 0;

    uint32_t code = 0;
    const std::string written = vcaltest::Write(tree, &code);
    EXPECT_EQ(code, 0u);
    const size_t at = written.find("SUMMARY:Budget week\r\n");
    EXPECT_NE(at, std::string::npos) << written;
    EXPECT_NE(written.find("LOCATION:Hall\r\n", at), std::string::npos) << written;
    EXPECT_NE(written.find("SUMMARY:Made\r\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("Staff"), std::string::npos) << written;
    EXPECT_EQ(DestroyParseTree(&tree), 0u);
    EXPECT_EQ(tree, nullptr);
  }
}

// Items destroyed from a read tree before the tree: the read ones stay for
// the tree's own free, the malloc'd ones go.
TEST(VcalReadTree, ItemListsDestroyedBeforeTheTree) {
  ParseTreeHandle* tree = ReadInMemory(kTwoEvents);
  ASSERT_NE(tree, nullptr);
  VEventNode* made = nullptr;
  ASSERT_EQ(vCal_CreateVTodoNode(&made), 0u);
  made->properties = MadeProperty(VCAL_P_SUMMARY, "SUMMARY:Todo\r\n");
  tree->firstCalendar->firstTodo = made;
  EXPECT_EQ(vCal_DestroyVEventList(&tree->firstCalendar->firstEvent), 0u);
  EXPECT_EQ(vCal_DestroyVTodoList(&tree->firstCalendar->firstTodo), 0u);
  EXPECT_EQ(DestroyVCalendarList(&tree->firstCalendar), 0u);
  EXPECT_EQ(DestroyParseTree(&tree), 0u);
}

// The block memory itself: texts exactly as given whatever their length
// (one longer than a block gets a block of its own), nodes zeroed and
// aligned, the last text given back and its room taken again, and the
// record of what lies in it forgotten once it is destroyed.
TEST(VcalReadTree, BlockMemoryTextsNodesAndRecord) {
  vCalArena* arena = vCal_ArenaCreate();
  ASSERT_NE(arena, nullptr);
  std::string bytes(70000, 'x');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  std::vector<std::pair<char*, size_t>> texts;
  // Lengths that fill blocks to their last byte and run over them.
  for (size_t n : {0u, 1u, 4094u, 4095u, 4096u, 9000u, 16383u, 16384u, 16385u, 70000u, 3u})
    for (int k = 0; k < 3; ++k) {
      char* t = vCal_ArenaText(arena, bytes.data(), n);
      ASSERT_NE(t, nullptr);
      texts.push_back({t, n});
    }
  for (const auto& t : texts) {
    ASSERT_EQ(strlen(t.first), t.second);
    ASSERT_EQ(memcmp(t.first, bytes.data(), t.second), 0);
    EXPECT_TRUE(vCal_InSomeArena(t.first));
    EXPECT_TRUE(vCal_InSomeArena(t.first + t.second));
  }
  char* last = texts.back().first;
  vCal_ArenaGiveBack(arena, last);
  EXPECT_EQ(vCal_ArenaText(arena, "abc", 3), last);
  vCal_ArenaGiveBack(arena, texts.front().first);  // not the last: stays
  EXPECT_EQ(strlen(texts.front().first), 0u);
  EXPECT_NE(vCal_ArenaText(arena, "de", 2), texts.front().first);

  for (int k = 0; k < 2000; ++k) {
    auto* node = static_cast<VEventNode*>(vCal_ArenaNode(arena, sizeof(VEventNode)));
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(node) % alignof(VEventNode), 0u);
    ASSERT_EQ(node->properties, nullptr);
    ASSERT_EQ(node->present.slot[VCAL_SLOTS - 1], 0u);
    node->present.slot[VCAL_SLOTS - 1] = 1;
  }
  char* outside = Copy("outside");
  EXPECT_FALSE(vCal_InSomeArena(outside));
  vCal_FreeUnlessArena(outside);
  vCal_FreeUnlessArena(texts[5].first);  // in the block memory: left alone
  const char* kept = texts[5].first;
  vCal_ArenaDestroy(arena);
  EXPECT_FALSE(vCal_InSomeArena(kept));
}

// The tree's free skips the walk of its items only when nothing can have
// been made with malloc for them since its read began. A node made after
// one read and before another is put into the earlier tree; and texts the
// reader completes itself (a date without its time, a yearly item moved
// into the agenda's years) are malloc'd: all must still be freed (the leak
// check tells), through both reads.
TEST(VcalReadTree, MallocdPartsFreedWhateverTheOrderOfReads) {
  ParseTreeHandle* earlier = ReadInMemory(kTwoEvents);
  ASSERT_NE(earlier, nullptr);
  PropertyNode* made = MadeProperty(VCAL_P_LOCATION, "LOCATION:Hall\r\n");
  ParseTreeHandle* later = ReadInMemory(kTwoEvents);
  ASSERT_NE(later, nullptr);
  made->next = earlier->firstCalendar->firstEvent->properties;
  earlier->firstCalendar->firstEvent->properties = made;
  EXPECT_EQ(DestroyParseTree(&later), 0u);
  EXPECT_EQ(DestroyParseTree(&earlier), 0u);

  // The texts the reader completes, each with the lines that follow it
  // (an unknown line, a blank one, more properties) read after it: the
  // completed text must stay whole.
  struct Case {
    const char* text;
    const char* lines;  // the item's property texts, joined
  };
  const Case completed[] = {
      {"BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nDTSTART:20270105\r\n"
       "FOO:1\r\n\r\nDTEND:20270105\r\nSUMMARY:Holiday\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
       "DTSTART:20270105T000000\r\nDTEND:20270106T000000\r\nSUMMARY:Holiday\r\n"},
      {"BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VTODO\r\nDUE:20270131\n"
       "SUMMARY:Tax\nEND:VTODO\nEND:VCALENDAR\n",
       "DUE:20270131T235900\r\nSUMMARY:Tax\r\n"},
      {"BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nDTSTART:19811227T230000Z\r\n"
       "DTEND:19811227T233000Z\r\nRRULE:YM1 #60\r\nSUMMARY:Birthday\r\nEND:VEVENT\r\n"
       "END:VCALENDAR\r\n",
       "DTSTART:19911227T230000Z\r\nDTEND:19911227T233000Z\r\nRRULE:YM1 #50\r\n"
       "SUMMARY:Birthday\r\n"}};
  auto Lines = [](const ParseTreeHandle* tree) {
    std::string out;
    const VCalendarNode* c = tree->firstCalendar;
    const VEventNode* item = c->firstEvent != nullptr ? c->firstEvent : c->firstTodo;
    for (const PropertyNode* p = item != nullptr ? item->properties : nullptr; p != nullptr;
         p = p->next)
      out += p->text;
    return out;
  };
  for (const Case& c : completed) {
    ParseTreeHandle* tree = nullptr;
    char *errors = nullptr, *warnings = nullptr;
    uint32_t found = 0;
    char version[VCAL_VERSION_SIZE] = {0};
    const std::string text = c.text;
    vCal_ParseTreeFromTextGet(&tree, text.data(), text.size(), &errors, &warnings, nullptr,
                              nullptr, &found, version);
    free(errors);
    free(warnings);
    ASSERT_NE(tree, nullptr) << c.text;
    EXPECT_EQ(Lines(tree), c.lines);
    EXPECT_EQ(DestroyParseTree(&tree), 0u);
    vcaltest::Read stream(text);
    ASSERT_NE(stream.tree, nullptr) << c.text;
    EXPECT_EQ(Lines(stream.tree), c.lines);
  }
}

}  // namespace

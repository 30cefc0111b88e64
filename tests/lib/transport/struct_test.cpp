// Structure language and wire tables.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "lib/transport/tr_struct.h"
#include "lib/transport/tr_tables.h"
#include "tests/lib/transport/transport_support.h"

namespace {

// Expected results of one Spaceof call: packed counts the bytes a record takes on the wire, memory
// the bytes of the record itself with its padding.
struct Sizes {
  const char* description;
  uint32_t alignment, packed, memory;
};

TEST(StructLanguage, MeasuresDescriptions) {
  // Padding goes before a member and at a group's end. In {[3]{BL}} each element is B, 3 bytes of
  // padding and L, so memory is 3 * 8 = 24 while the wire takes 3 * 5 = 15. In {B{SB}} the inner
  // group is rounded from 3 to 4 and starts at offset 2, giving 6.
  const Sizes cases[] = {
      {"L", 4, 4, 4},
      {"S", 2, 2, 2},
      {"B", 1, 1, 1},
      {"{[3]L}", 4, 12, 12},
      {"{BL}", 4, 5, 8},
      {"{[3]{BL}}", 4, 15, 24},
      {" { [ 3 ] { B  L } } ", 4, 15, 24},
      {"{}", 1, 0, 0},
      {"{SB}", 2, 3, 4},
      {"{B{SB}}", 2, 4, 6},
      // Memory-only members keep their places but produce no wire bytes.
      {"{*{SS}*S[68]B}", 2, 68, 74},
      {"[3]*L", 4, 0, 12},
  };
  for (const Sizes& c : cases) {
    SCOPED_TRACE(c.description);
    ASSERT_EQ(0u, Checker(c.description));
    char* aligned = nullptr;
    ASSERT_EQ(0u, Aligner(c.description, &aligned));
    uint32_t a = 0, p = 0, m = 0;
    EXPECT_EQ(0u, Spaceof(aligned, &a, &p, &m));
    EXPECT_EQ(c.alignment, a);
    EXPECT_EQ(c.packed, p);
    EXPECT_EQ(c.memory, m);
    // The raw form measures the same.
    EXPECT_EQ(0u, Spaceof(c.description, &a, &p, &m));
    EXPECT_EQ(c.packed, p);
    EXPECT_EQ(c.memory, m);
    free(aligned);
  }
}

// Aligner puts the letter of a group's strictest member in parentheses before its brace, and drops
// spaces. In {SL{BB}} the outer group needs L and the inner one only B. The prefix goes after a
// star, and a bare letter gets none.
TEST(StructLanguage, AlignerWritesGroupAlignments) {
  const struct {
    const char* raw;
    const char* aligned;
  } cases[] = {
      {"{[3]L}", "(L){[3]L}"},
      {"{SL{BB}}", "(L){SL(B){BB}}"},
      {" { S * { B } } ", "(S){S*(B){B}}"},
      {"L", "L"},
  };
  for (const auto& c : cases) {
    char* aligned = nullptr;
    ASSERT_EQ(0u, Aligner(c.raw, &aligned)) << c.raw;
    EXPECT_STREQ(c.aligned, aligned);
    free(aligned);
  }
}

// Every refusal is checked twice: by the code Checker returns and by the line it leaves in the
// log. Several codes cover more than one kind of bad text, so rows may share a code and message.
TEST(StructLanguage, CheckerRefusesBadDescriptionsWithItsMessages) {
  LogCapture log;
  const struct {
    const char* description;
    uint32_t code;
    const char* message;
  } cases[] = {
      {"LL", 0x11507, "Checker: not a structure"},
      {"{L}{L}", 0x11507, "Checker: not a structure"},
      {"L{S}", 0x11507, "Checker: not a structure"},
      {"*[2]L", 0x11501, "Checker: bad char after *"},
      {"**L", 0x11501, "Checker: bad char after *"},
      {"{L*}", 0x11501, "Checker: bad char after *"},
      {"[2][3]L", 0x11502, "Checker: bad char after [#]"},
      {"{L[2]}", 0x11502, "Checker: bad char after [#]"},
      {"[0]L", 0x11506, "Checker: incomplete [#]"},
      {"[x]L", 0x11506, "Checker: incomplete [#]"},
      {"[3L", 0x11506, "Checker: incomplete [#]"},
      {"}", 0x11503, "Checker: missing {"},
      {"{L", 0x11504, "Checker: missing }"},
      {"{Q}", 0x11505, "Checker: unexpected character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(c.code, Checker(c.description));
  }
  // The text is fetched once, after all the calls, so rows with the same code and message are met
  // by the same logged line.
  std::string text = log.Text();
  for (const auto& c : cases) {
    char line[96];
    // The expected prefix is a capital letter O followed by x, not a zero. It has to match the
    // logged text character for character.
    snprintf(line, sizeof(line), "Ox%X -> %s\n", c.code, c.message);
    EXPECT_NE(std::string::npos, text.find(line)) << line;
  }
  EXPECT_EQ(0u, Checker("[ 12 ] { B }"));
}

TEST(StructLanguage, NestingAndGroupLimits) {
  LogCapture log;
  std::string deep20, deep21;
  for (int i = 0; i < 20; ++i) deep20 += "{";
  deep20 += "B";
  for (int i = 0; i < 20; ++i) deep20 += "}";
  // One more pair of braces around the accepted text makes 21 levels, so depth is the only thing
  // that differs between the two cases.
  deep21 = "{" + deep20 + "}";
  char* aligned = nullptr;
  EXPECT_EQ(0u, Aligner(deep20.c_str(), &aligned));
  free(aligned);
  // Cleared after the free, so that the null check below can't be met or missed because of the old
  // pointer.
  aligned = nullptr;
  EXPECT_EQ(0x11509u, Aligner(deep21.c_str(), &aligned));
  EXPECT_EQ(nullptr, aligned);
  EXPECT_TRUE(log.Contains("Aligner: stack overflow"));
  // 50 groups are fine, 51 overflow the table of group alignments.
  std::string g50 = "{", g51 = "{";
  // The outer braces count as a group too: 49 inner groups make 50 in all, and the 50 added to g51
  // make 51.
  for (int i = 0; i < 49; ++i) g50 += "{B}";
  for (int i = 0; i < 50; ++i) g51 += "{B}";
  g50 += "}";
  g51 += "}";
  EXPECT_EQ(0u, Aligner(g50.c_str(), &aligned));
  free(aligned);
  aligned = nullptr;
  EXPECT_EQ(0x1150Au, Aligner(g51.c_str(), &aligned));
  EXPECT_EQ(nullptr, aligned);
  EXPECT_TRUE(log.Contains("Aligner: array overflow"));
}

// Must lay out as {BSL*[2]S[3]B} does: b at 0, s at 2, l at 4, pair at 8, tail at 12 to 14, then
// one byte of padding, 16 in all. Change the struct and the description together, or the sizeof
// check fails.
struct Mixed {
  uint8_t b;
  uint16_t s;
  uint32_t l;
  uint16_t pair[2];  // memory only
  uint8_t tail[3];
};

TEST(StructLanguage, PacksBigEndianWithoutPaddingOrMemoryOnlyMembers) {
  char* aligned = nullptr;
  ASSERT_EQ(0u, Aligner("{BSL*[2]S[3]B}", &aligned));
  uint32_t a, p, m;
  ASSERT_EQ(0u, Spaceof(aligned, &a, &p, &m));
  EXPECT_EQ(10u, p);
  EXPECT_EQ(sizeof(Mixed), m);

  // The wire gets 1 + 2 + 4 + 3 = 10 bytes. The values in pair are distinctive, so they would show
  // up in the output if the starred member were packed.
  Mixed in = {0x01, 0x0203, 0x04050607, {0xAAAA, 0xBBBB}, {8, 9, 10}};
  uint8_t wire[16];
  // The filler shows where packing stops: the eleventh expected byte is still 0xEE, so nothing was
  // written past the 10 packed bytes.
  memset(wire, 0xEE, sizeof(wire));
  ASSERT_EQ(0u, Packer(aligned, &in, wire, SD_PACK));
  const uint8_t expect[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 8, 9, 10, 0xEE};
  EXPECT_EQ(0, memcmp(expect, wire, sizeof(expect)));

  Mixed out;
  // Filling out beforehand makes the skipped pair member visible: it must still read 0x5555 after
  // unpacking, not the 0xAAAA and 0xBBBB held by in.
  memset(&out, 0x55, sizeof(out));
  ASSERT_EQ(0u, Packer(aligned, &out, wire, SD_UNPACK));
  EXPECT_EQ(in.b, out.b);
  EXPECT_EQ(in.s, out.s);
  EXPECT_EQ(in.l, out.l);
  EXPECT_EQ(0, memcmp(in.tail, out.tail, 3));
  EXPECT_EQ(0x5555, out.pair[0]);  // memory-only members are left alone
  EXPECT_EQ(0x5555, out.pair[1]);
  free(aligned);
}

// Memory advances 8 bytes per element and the wire only 5, so the L values lie at wire offsets 1,
// 6 and 11. The packer has to read and write them there without any alignment on the wire side.
TEST(StructLanguage, RepeatedGroupsAreWalkedPerElement) {
  struct Pair {
    uint8_t b;
    uint32_t l;
  } in[3] = {{1, 0x11121314}, {2, 0x21222324}, {3, 0x31323334}}, out[3];
  char* aligned = nullptr;
  ASSERT_EQ(0u, Aligner("{[3]{BL}}", &aligned));
  uint8_t wire[15];
  ASSERT_EQ(0u, Packer(aligned, in, wire, SD_PACK));
  const uint8_t expect[15] = {1, 0x11, 0x12, 0x13, 0x14, 2, 0x21, 0x22,
                              0x23, 0x24, 3, 0x31, 0x32, 0x33, 0x34};
  EXPECT_EQ(0, memcmp(expect, wire, 15));
  memset(out, 0, sizeof(out));
  ASSERT_EQ(0u, Packer(aligned, out, wire, SD_UNPACK));
  // Members are compared one by one because the three padding bytes after b never travel and may
  // differ between in and out.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(in[i].b, out[i].b);
    EXPECT_EQ(in[i].l, out[i].l);
  }
  free(aligned);
}

TEST(StructLanguage, PackerRefusesMisalignedRecordsAndBadArguments) {
  LogCapture log;
  // The forced alignment makes memory + 1 certain to be misaligned for both L and S; without it
  // the refusals below would depend on where the array landed.
  alignas(4) uint8_t memory[16] = {0};
  uint8_t wire[8];
  memset(wire, 0xEE, sizeof(wire));
  EXPECT_EQ(0x1150Bu, Packer("(L){L}", memory + 1, wire, SD_PACK));
  EXPECT_EQ(0xEE, wire[0]);  // nothing written
  EXPECT_TRUE(log.Contains("Packer: bad alignment"));
  EXPECT_EQ(0x1150Cu, Packer("L", memory, wire, 2));
  EXPECT_TRUE(log.Contains("Packer: bad packit argument"));
  // The unit of 3 is what gets refused here, and the alignment of 8 in the Unpack call below. Both
  // give the same code, so only the logged message tells them apart.
  EXPECT_EQ(0x1150Du, Pack(1, 3, 1, memory, wire));
  EXPECT_TRUE(log.Contains("Pack: bad unit argument"));
  EXPECT_EQ(0x1150Du, Unpack(1, 2, 8, memory, wire));
  EXPECT_TRUE(log.Contains("Unpack: bad align argument"));
  // Unit and alignment are both acceptable this time; the odd address is refused, with the code
  // Packer gives for a misaligned record.
  EXPECT_EQ(0x1150Bu, Unpack(1, 2, 2, memory + 1, wire));
  // The first element is the count, so this list holds 7, 9 and 11.
  const uint32_t list[] = {3, 7, 9, 11};
  EXPECT_EQ(1u, U32InCountedList(9, list));
  EXPECT_EQ(0u, U32InCountedList(8, list));
}

// A description is known by its text wherever it lies: a buffer that held
// one description and then another converts by the one it holds now.
TEST(StructLanguage, ADescriptionIsKnownByItsTextNotItsAddress) {
  // All rows convert the same four memory bytes, so only the description can account for a
  // different wire. {L} reverses all four, {[2]S} swaps within each pair, giving 03 04 01 02, and
  // {[4]B} leaves them as they are.
  struct Case {
    const char* description;
    std::vector<uint8_t> wire;
  } cases[] = {
      {"{L}", {0x01, 0x02, 0x03, 0x04}},
      {"{[2]S}", {0x03, 0x04, 0x01, 0x02}},
      {"{[4]B}", {0x04, 0x03, 0x02, 0x01}},
  };
  alignas(4) const uint8_t memory[4] = {0x04, 0x03, 0x02, 0x01};  // little-endian 0x01020304
  char text[64];
  for (const Case& c : cases) {
    char* aligned = nullptr;
    ASSERT_EQ(0u, Aligner(c.description, &aligned));
    // Guards the strcpy: a length below the buffer size leaves room for the terminating zero.
    ASSERT_LT(strlen(aligned), sizeof text);
    strcpy(text, aligned);  // always the same address
    free(aligned);
    uint8_t wire[4] = {0};
    ASSERT_EQ(0u, Packer(text, const_cast<uint8_t*>(memory), wire, SD_PACK)) << c.description;
    EXPECT_EQ(c.wire, std::vector<uint8_t>(wire, wire + 4)) << c.description;
    alignas(4) uint8_t back[4] = {0};
    ASSERT_EQ(0u, Packer(text, back, wire, SD_UNPACK)) << c.description;
    EXPECT_EQ(0, memcmp(memory, back, 4)) << c.description;
  }
}

// A record whose address suits its first member but not a later one is
// converted member by member up to the one that does not fit.
TEST(StructLanguage, AMisalignedLaterMemberStopsTheConversionThere) {
  LogCapture log;
  // Only memory[0] is 0x7A and the rest is zero, so wire[0] tells which address the B was read
  // from.
  alignas(4) uint8_t memory[16] = {0x7A};
  uint8_t wire[8];
  for (int round = 0; round < 2; ++round) {  // the second time from what the first learnt
    memset(wire, 0xEE, sizeof wire);
    // With no group there is no alignment prefix to refuse the record up front. B is read from
    // memory + 1 and goes out; L would lie at memory + 5, which is not a multiple of 4, and the
    // conversion ends there.
    EXPECT_EQ(0x1150Bu, Packer("BL", memory + 1, wire, SD_PACK));
    EXPECT_EQ(0x00, wire[0]);  // memory[1], the B member, went out
    EXPECT_EQ(0xEE, wire[1]);
    EXPECT_TRUE(log.Contains("Packer: Pack"));
    EXPECT_EQ(0x1150Bu, Packer("BL", memory + 1, wire, SD_PACK));
    // The same text at an aligned address must succeed straight after the failures, so a refusal
    // belongs to the address and does not stick to the description.
    EXPECT_EQ(0u, Packer("BL", memory, wire, SD_PACK));
    EXPECT_EQ(0x7A, wire[0]);
  }
}

// Records packed while a thread ends (here by a thread-local object's
// destructor, after the thread's other thread-local state has gone).
std::atomic<int> g_packed_at_exit{0};
// Global because the destructor takes no arguments. It is filled before the thread starts and not
// changed afterwards, so the thread reads it without a lock.
char g_exit_description[128];
struct PackAtThreadExit {
  // Success is counted rather than asserted, and only if the call returns 0 and 0x0102 came out as
  // the bytes 1, 2.
  ~PackAtThreadExit() {
    uint16_t v[16] = {0x0102};
    uint8_t w[32] = {0};
    if (Packer(g_exit_description, v, w, SD_PACK) == 0 && w[0] == 1 && w[1] == 2) ++g_packed_at_exit;
  }
};

TEST(StructLanguage, PacksInADestructorAtThreadExit) {
  char* aligned = nullptr;
  // Long enough that its copy in any cache lives on the heap.
  ASSERT_EQ(0u, Aligner("{SSSSSSSSSSSSSSSS}", &aligned));
  ASSERT_LT(strlen(aligned), sizeof g_exit_description);
  strcpy(g_exit_description, aligned);
  free(aligned);
  std::thread t([] {
    thread_local PackAtThreadExit late;  // made first, so it ends last
    static_cast<void>(&late);
    uint16_t v[16] = {1, 2, 3, 4};
    uint8_t w[32];
    // Any thread-local state this call sets up is newer than late, and thread-locals are destroyed
    // in reverse order, so it is gone by the time late's destructor packs again. Moving this call
    // above late would lose that order.
    Packer(g_exit_description, v, w, SD_PACK);
  });
  // Thread-local destructors finish before join returns, so the counter is final when it is read
  // below.
  t.join();
  EXPECT_EQ(1, g_packed_at_exit.load());
}

// Every structure of both tables with its packed and memory size.
struct TableRow {
  uint32_t id, packed, memory;
};
// Order doesn't matter, since each row is looked up by id. A structure added to either table needs
// a row here and a new row count in the test that walks this table.
const TableRow kTable[] = {
    {128, 1, 1},     {129, 2, 2},     {130, 4, 4},     {131, 4, 4},     {132, 12, 12},
    {133, 4, 4},     {134, 4, 4},     {135, 22, 24},   {256, 762, 780}, {257, 2, 2},
    {258, 4, 4},     {259, 4, 4},     {260, 4, 4},     {261, 2, 2},     {262, 4, 4},
    {263, 2, 2},     {264, 4, 4},     {288, 4, 4},     {265, 68, 788},  {268, 6, 8},
    {269, 392, 404}, {272, 12, 12},   {274, 130, 136}, {275, 59, 68},   {276, 57, 64},
    {280, 2, 2},     {284, 8, 12},    {285, 12, 16},   {286, 1, 1},     {287, 275, 280},
    {289, 4, 4},     {278, 4, 4},     {290, 183, 188}, {291, 18, 20},   {292, 6, 8},
    {294, 4, 4},     {308, 843, 864}, {267, 4, 4},     {300, 46, 48},   {298, 28, 28},
    {299, 457, 460}, {309, 4, 4},     {310, 12, 12},   {295, 28, 28},   {307, 12, 12},
    {273, 4, 4},     {311, 32, 32},   {312, 33, 33},   {305, 6, 8},     {306, 535, 568},
    {304, 157, 164}, {303, 6, 8},     {302, 87, 92},   {301, 6, 8},     {296, 6, 8},
    {313, 182, 184}, {314, 8, 8},     {315, 8, 8},     {316, 12, 12},   {317, 186, 188},
    {277, 2, 2},     {318, 480, 484}, {319, 6, 8},     {320, 40, 48},   {321, 10, 12},
    {322, 2, 2},     {323, 4, 4},     {324, 2, 2},     {325, 2, 2},     {326, 1, 1},
    {327, 2, 2},     {328, 10, 12},   {329, 4, 4},     {330, 4, 4},     {334, 2, 2},
    {335, 2, 2},     {266, 12, 16},
};

// ZeroPadding clears the bytes no member covers and keeps every member,
// memory-only ones included.
TEST(StructLanguage, ZeroPaddingClearsOnlyTheGaps) {
  struct Case {
    const char* description;
    std::vector<int> kept;  // 1: a member's byte, 0: padding
  } cases[] = {
      {"{BL}", {1, 0, 0, 0, 1, 1, 1, 1}},
      {"{LB}", {1, 1, 1, 1, 1, 0, 0, 0}},
      {"{S*LB}", {1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0}},
      {"{[2]{BS}}", {1, 0, 1, 1, 1, 0, 1, 1}},
      {"{B{}S}", {1, 0, 1, 1}},
      {"{[3]B}", {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    char* aligned = nullptr;
    ASSERT_EQ(0u, Aligner(c.description, &aligned));
    alignas(4) unsigned char record[16];
    // The record is larger than any case needs, the longest being 12 bytes, so the filler left
    // over shows whether clearing ran past the end.
    memset(record, 0xA5, sizeof record);
    EXPECT_EQ(0u, ZeroPadding(aligned, record));
    free(aligned);
    // In {S*LB}, S covers bytes 0 and 1, the starred L 4 to 7 and B byte 8. Bytes 2, 3 and 9 to 11
    // are padding and must read 0.
    for (size_t i = 0; i < c.kept.size(); ++i)
      EXPECT_EQ(record[i], c.kept[i] ? 0xA5 : 0) << "byte " << i;
    for (size_t i = c.kept.size(); i < sizeof record; ++i)
      EXPECT_EQ(record[i], 0xA5) << "byte " << i << " is past the record";
  }
}

TEST(StructTables, EveryStructureMeasuresAsTheTableSays) {
  BK_LIST list = nullptr;
  uint32_t overflow = 0;
  ASSERT_EQ(0u, EnableStruct(AppStructsGet, &list, &overflow));
  // Equals the largest memory size in kTable, that of structure 308. With the system structures
  // alone the figure is 24, the size of structure 135.
  EXPECT_EQ(864u, overflow);
  EXPECT_EQ(77u, sizeof(kTable) / sizeof(kTable[0]));
  for (const TableRow& r : kTable) {
    TR_STRUCTENTRY e;
    ASSERT_EQ(0u, GetStruct(list, r.id, &e)) << r.id;
    EXPECT_EQ(r.id, e.id);
    EXPECT_EQ(r.packed, e.packsize) << "structure " << r.id;
    EXPECT_EQ(r.memory, e.memsize) << "structure " << r.id;
  }
  EXPECT_EQ(0u, DisableStruct(&list));
  EXPECT_EQ(nullptr, list);
}

// The first id is one kTable has for an application structure; 255, just below it, is the entry
// meant to be refused.
const uint32_t kLowIds[] = {256, 255};
const uint32_t kDupIds[] = {300, 301, 300};
const char* const kDescs[] = {"L", "S", "B"};
// Table callback in the form EnableStruct takes: it hands out pointers to static arrays and a
// count, and returns 0 for success. The ids and descriptions are paired by index, so the third
// description goes unused here.
uint32_t LowTable(const uint32_t** ids, const char* const** d, uint32_t* n) {
  *ids = kLowIds;
  *d = kDescs;
  *n = 2;
  return 0;
}
uint32_t DupTable(const uint32_t** ids, const char* const** d, uint32_t* n) {
  *ids = kDupIds;
  *d = kDescs;
  *n = 3;
  return 0;
}

TEST(StructTables, BadApplicationTablesLeaveNoListBehind) {
  LogCapture log;
  BK_LIST list = nullptr;
  // Starts nonzero so that the check for 0 shows a failed enable resets it.
  uint32_t overflow = 99;
  EXPECT_EQ(0x11103u, EnableStruct(LowTable, &list, &overflow));
  EXPECT_EQ(nullptr, list);
  EXPECT_EQ(0u, overflow);
  EXPECT_TRUE(log.Contains("EnableStruct: bad structid"));
  EXPECT_EQ(0x11104u, EnableStruct(DupTable, &list, &overflow));
  EXPECT_EQ(nullptr, list);
  EXPECT_TRUE(log.Contains("EnableStruct: duplicate structid(app)"));

  // System structures only, and a second enable on a live list.
  ASSERT_EQ(0u, EnableStruct(nullptr, &list, &overflow));
  EXPECT_EQ(24u, overflow);
  // The second enable is tried on a copy of the handle, so list still holds the live one for
  // GetStruct and DisableStruct whatever happens to the copy.
  BK_LIST same = list;
  EXPECT_EQ(0x11102u, EnableStruct(nullptr, &same, &overflow));
  TR_STRUCTENTRY e;
  EXPECT_EQ(0x11103u, GetStruct(list, 0x1ff, &e));
  EXPECT_TRUE(log.Contains("GetStruct: unknown structid 0x1"));
  EXPECT_EQ(0u, DisableStruct(&list));
  // The first DisableStruct set the handle to null, so a second one has nothing to release and
  // reports an error.
  EXPECT_EQ(0x11101u, DisableStruct(&list));
}

// No EnableStruct comes first: a probe works on an id alone, without a list. The caller frees the
// aligned text after a success; after a refused id it is null and the sizes are 0.
TEST(StructTables, ProbeMeasuresSystemStructuresOnly) {
  LogCapture log;
  TR_STRUCTPROBE probe;
  ASSERT_EQ(0u, ProbeStruct(132, &probe));
  EXPECT_EQ(12u, probe.packsize);
  EXPECT_EQ(12u, probe.memsize);
  EXPECT_STREQ("(L){[3]L}", probe.aligned);
  free(probe.aligned);
  EXPECT_EQ(0x11103u, ProbeStruct(256, &probe));
  EXPECT_EQ(nullptr, probe.aligned);
  EXPECT_EQ(0u, probe.packsize);
  EXPECT_TRUE(log.Contains("ProbeStruct: bad structid"));
  EXPECT_EQ(0x11105u, ProbeStruct(132, nullptr));
}

}  // namespace

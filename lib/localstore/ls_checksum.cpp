// Record checksums over the compared fields of each record type.
#include "lib/base/bk_crc.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_store.h"

namespace {

// Computes a 32-bit checksum of a record from a per-type table of byte ranges, so a change in
// bytes outside the ranges leaves the result as it was. The type picks the table, and one running
// sum passes through its ranges in order. No length is checked: the record must reach the end of
// its table's furthest range.
struct Range {
  uint16_t offset;
  uint16_t length;
};

// The last range ends at 336 + 65 = 401, so an event needs 401 readable bytes; bytes 56 to 335 are
// not summed.
const Range kEvent[] = {{0, 4},  {4, 2},  {8, 2},  {10, 2}, {12, 2}, {14, 2}, {16, 4},
                        {20, 4}, {24, 4}, {28, 2}, {30, 2}, {32, 4}, {36, 4}, {40, 2},
                        {42, 2}, {44, 2}, {48, 4}, {52, 2}, {54, 1}, {55, 1}, {336, 65}};
const Range kInstance[] = {{0, 4},  {4, 4},  {8, 2},  {12, 2}, {16, 2},  {18, 1},
                           {19, 1}, {20, 4}, {24, 4}, {28, 4}, {36, 33}, {69, 65}};
const Range kAttend[] = {{0, 4},  {4, 2},  {8, 2},  {12, 2}, {14, 2}, {24, 2},
                         {26, 2}, {32, 4}, {36, 4}, {40, 1}, {44, 4}, {52, 4},
                         {56, 1}, {57, 1}, {58, 1}, {59, 1}, {61, 1}};
const Range kTask[] = {
    {0, 4},   {4, 2},   {8, 2},   {10, 2},  {12, 2},   {14, 2},  {16, 2},   {18, 2},
    {20, 2},  {22, 2},  {24, 4},  {28, 2},  {32, 4},   {36, 2},  {40, 4},   {44, 4},
    {48, 4},  {52, 4},  {56, 2},  {58, 1},  {60, 4},   {64, 4},  {68, 2},   {80, 4},
    {88, 4},  {92, 1},  {96, 4},  {100, 129}, {360, 4}, {364, 129}, {496, 4}, {500, 4},
    {504, 4}, {508, 4}, {512, 1}, {516, 4}, {520, 4},  {524, 1}, {528, 4},  {532, 4},
    {536, 1}, {540, 4}, {544, 1}, {545, 1}, {546, 1},  {548, 4}, {552, 4},  {556, 2},
    {560, 2}, {564, 2}, {566, 2}};
// One range from offset 0: every byte up to 3163 counts, any padding included.
const Range kEntry[] = {{0, 3164}};
const Range kBook[] = {{0, 484}};

// N is deduced from the table, so a range added there is summed without a count to update.
template <size_t N>
uint32_t over(const Range (&ranges)[N], const void* record) {
  const uint8_t* r = static_cast<const uint8_t*>(record);
  uint32_t sum = 0xFFFFFFFF;
  for (const Range& g : ranges) sum = BK_CheckSum32(sum, r + g.offset, g.length);
  return sum;
}

}  // namespace

uint32_t LsRecordCheckSum(uint16_t type, const void* record) {
  switch (type) {
    case LSTKEY_EVENT: return over(kEvent, record);
    case LSTKEY_INSTANCE: return over(kInstance, record);
    case LSTKEY_ATTEND: return over(kAttend, record);
    case LSTKEY_TASK: return over(kTask, record);
    case LSTKEY_ADDBOOKENTRY: return over(kEntry, record);
    case LSTKEY_ADDBOOK: return over(kBook, record);
    // An unknown type gets the bare seed, and its record is not read.
    default: return 0xFFFFFFFF;
  }
}

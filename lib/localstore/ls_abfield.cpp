// Address-book entry fields: the field table, values by field id and the
// field index key.
#include <cctype>
#include <cstring>

#include "lib/base/bk_text.h"
#include "lib/base/errlog.h"
#include "lib/localstore/ls_abfield.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_sets.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ndx_file.h"

namespace {

// Maps address-book field ids to places in the raw entry record and to keys of the field index.
// The functions that take a field id find its row through field_of, and the row's kind decides
// whether a value is handled as fixed bytes or as terminated text. LST_ABField_StuffFieldIdKey
// lays out an index key from a field, book, value and entry; LST_LoadABFieldValue builds such a
// key without a value and walks the index to read the value back out of a stored key.
struct Field {
  uint16_t offset;
  // For text the size counts the terminator, so 41 leaves room for 40 characters.
  uint16_t size;
  uint8_t bytes;    // 1 bytes, 0 text
  // Only reported through LST_ABFieldId_IsIndexed; building a key does not check it.
  uint8_t indexed;
};

// The row number is the id minus 9473, so rows must stay in id order without gaps. Offsets must
// match the record layout, padding included: the row at 110 ends at 143 and the next field starts
// at 144. The last row ends at 3160 + 4 = 3164, the entry size.
const Field kFields[LS_AB_FIELD_COUNT] = {
    {0, 12, 1, 0},  // 9473
    {12, 8, 1, 1},  // 9474
    {20, 4, 1, 1},  // 9475
    {24, 4, 1, 0},  // 9476
    {28, 4, 1, 0},  // 9477
    {32, 4, 1, 0},  // 9478
    {36, 41, 0, 1},  // 9479
    {77, 33, 0, 1},  // 9480
    {110, 33, 0, 1},  // 9481
    {144, 2, 1, 1},  // 9482
    {146, 129, 0, 0},  // 9483
    {276, 4, 1, 0},  // 9484
    {280, 16, 1, 0},  // 9485
    {296, 4, 1, 0},  // 9486
    {300, 16, 1, 0},  // 9487
    {316, 4, 1, 0},  // 9488
    {320, 16, 1, 0},  // 9489
    {336, 129, 0, 0},  // 9490
    {466, 4, 1, 0},  // 9491
    {472, 16, 1, 0},  // 9492
    {488, 129, 0, 0},  // 9493
    {617, 65, 0, 0},  // 9494
    {684, 4, 1, 0},  // 9495
    {688, 4, 1, 0},  // 9496
    {692, 4, 1, 0},  // 9497
    {696, 4, 1, 0},  // 9498
    {700, 4, 1, 0},  // 9499
    {704, 2, 1, 0},  // 9500
    {706, 1, 1, 0},  // 9501
    {707, 9, 0, 0},  // 9502
    {716, 33, 0, 1},  // 9503
    {749, 33, 0, 1},  // 9504
    {782, 33, 0, 0},  // 9505
    {815, 33, 0, 0},  // 9506
    {848, 129, 0, 0},  // 9507
    {977, 33, 0, 1},  // 9508
    {1010, 33, 0, 1},  // 9509
    {1043, 33, 0, 1},  // 9510
    {1076, 17, 0, 0},  // 9511
    {1093, 129, 0, 0},  // 9512
    {1222, 33, 0, 1},  // 9513
    {1255, 33, 0, 1},  // 9514
    {1288, 33, 0, 1},  // 9515
    {1321, 17, 0, 0},  // 9516
    {1340, 4, 1, 0},  // 9517
    {1344, 33, 0, 0},  // 9518
    {1377, 65, 0, 1},  // 9519
    {1442, 33, 0, 0},  // 9520
    {1475, 33, 0, 0},  // 9521
    {1508, 65, 0, 0},  // 9522
    {1573, 33, 0, 0},  // 9523
    {1606, 33, 0, 0},  // 9524
    {1639, 33, 0, 0},  // 9525
    {1672, 33, 0, 1},  // 9526
    {1708, 6, 0, 0},  // 9527
    {1714, 6, 0, 0},  // 9528
    {1720, 21, 0, 0},  // 9529
    {1741, 6, 0, 0},  // 9530
    {1747, 6, 0, 0},  // 9531
    {1753, 6, 0, 0},  // 9532
    {1759, 21, 0, 0},  // 9533
    {1780, 6, 0, 0},  // 9534
    {1786, 6, 0, 0},  // 9535
    {1792, 6, 0, 0},  // 9536
    {1798, 21, 0, 0},  // 9537
    {1819, 6, 0, 0},  // 9538
    {1825, 6, 0, 0},  // 9539
    {1831, 21, 0, 0},  // 9540
    {1852, 6, 0, 0},  // 9541
    {1858, 6, 0, 0},  // 9542
    {1864, 21, 0, 0},  // 9543
    {1885, 6, 0, 0},  // 9544
    {1891, 6, 0, 0},  // 9545
    {1897, 21, 0, 0},  // 9546
    {1918, 6, 0, 0},  // 9547
    {1924, 6, 0, 0},  // 9548
    {1930, 21, 0, 0},  // 9549
    {1951, 6, 0, 0},  // 9550
    {1957, 6, 0, 0},  // 9551
    {1963, 21, 0, 0},  // 9552
    {1984, 6, 0, 0},  // 9553
    {1990, 6, 0, 0},  // 9554
    {1996, 21, 0, 0},  // 9555
    {2017, 6, 0, 0},  // 9556
    {2023, 6, 0, 0},  // 9557
    {2029, 21, 0, 0},  // 9558
    {2050, 6, 0, 0},  // 9559
    {2056, 4, 1, 0},  // 9560
    {2060, 4, 1, 0},  // 9561
    {2064, 4, 1, 0},  // 9562
    {2068, 4, 1, 0},  // 9563
    {2072, 2, 1, 0},  // 9564
    {2074, 129, 0, 0},  // 9565
    {2203, 129, 0, 0},  // 9566
    {2332, 41, 0, 0},  // 9567
    {2373, 17, 0, 0},  // 9568
    {2390, 6, 0, 0},  // 9569
    {2396, 4, 0, 0},  // 9570
    {2400, 33, 0, 0},  // 9571
    {2433, 33, 0, 0},  // 9572
    {2466, 33, 0, 0},  // 9573
    {2499, 33, 0, 0},  // 9574
    {2532, 65, 0, 0},  // 9575
    {2597, 4, 0, 0},  // 9576
    {2601, 17, 0, 0},  // 9577
    {2618, 17, 0, 0},  // 9578
    {2635, 65, 0, 0},  // 9579
    {2700, 65, 0, 0},  // 9580
    {2765, 65, 0, 0},  // 9581
    {2830, 65, 0, 0},  // 9582
    {2895, 65, 0, 0},  // 9583
    {2960, 65, 0, 0},  // 9584
    {3025, 65, 0, 0},  // 9585
    {3090, 65, 0, 0},  // 9586
    {3156, 2, 1, 0},  // 9587
    {3160, 4, 1, 0},  // 9588
};

// Id 9482 gives row 9, the two bytes at offset 144. Ids outside the table give null, which callers
// must test before using the row.
const Field* field_of(uint16_t id) {
  if (id < LS_AB_FIRST_FIELD || id > LS_AB_LAST_FIELD) return nullptr;
  return &kFields[id - LS_AB_FIRST_FIELD];
}

}  // namespace

uint32_t LST_ABFieldId_GetType(uint16_t field, uint32_t* type) {
  const Field* f = field_of(field);
  if (type != nullptr) *type = (f != nullptr && f->bytes) ? 1 : 0;
  return 0;
}

uint32_t LST_ABFieldId_Sizeof(uint16_t field, uint32_t* size) {
  if (size == nullptr) {
    WriteErrLog(2, LS_AB_NULL, "LST_ABFieldId_Sizeof : NULL parameters.");
    return LS_AB_NULL;
  }
  const Field* f = field_of(field);
  // An unknown id also returns 0, so a caller can notice it only by presetting *size.
  if (f != nullptr) *size = f->size;
  return 0;
}

bool LST_ABFieldId_IsIndexed(uint16_t field) {
  const Field* f = field_of(field);
  return f != nullptr && f->indexed;
}

// Only the first byte is looked at. A bytes field never counts as empty, even when it is all zero,
// and neither does a null value or an unknown id.
bool LST_ABFieldId_IsEmpty(uint16_t field, const void* value) {
  const Field* f = field_of(field);
  return f != nullptr && !f->bytes && value != nullptr &&
         static_cast<const uint8_t*>(value)[0] == 0;
}

// Lets a caller walk all fields by counting up from 0 until LS_AB_END: position 115 gives 9588,
// and 116 stores 0 and ends the walk.
uint32_t LST_ABFieldId_GetAt(uint32_t position, uint16_t* field) {
  if (position >= LS_AB_FIELD_COUNT) {
    if (field != nullptr) *field = 0;
    return LS_AB_END;
  }
  if (field != nullptr) *field = static_cast<uint16_t>(LS_AB_FIRST_FIELD + position);
  return 0;
}

uint32_t LST_ABFieldId_GetValue(uint16_t field, const void* entry, void* buffer, uint32_t size) {
  const Field* f = field_of(field);
  if (entry == nullptr || buffer == nullptr || f == nullptr) {
    WriteErrLog(2, LS_AB_NULL, "LST_ABFieldId_GetValue : NULL parameters.");
    return LS_AB_NULL;
  }
  // Clearing the whole buffer first pads short values and supplies the terminator for text; it
  // also leaves the buffer zeroed when the text is empty.
  memset(buffer, 0, size);
  const uint8_t* src = static_cast<const uint8_t*>(entry) + f->offset;
  uint32_t n = f->size < size ? f->size : size;
  if (!f->bytes) {
    if (src[0] == 0) return LS_AB_EMPTY;
    // With a size of 0 the n - 1 below would wrap to a huge length.
    if (n == 0) return 0;
    uint32_t len = static_cast<uint32_t>(strnlen(reinterpret_cast<const char*>(src), f->size));
    // Keeps one byte for the terminator: 20 characters of a 33-byte field read into a 10-byte
    // buffer give n = 10, then 9 copied characters and a zero.
    n = len < n - 1 ? len : n - 1;
  }
  memcpy(buffer, src, n);
  return 0;
}

uint32_t LST_ABFieldId_SetValue(uint16_t field, const void* value, void* entry) {
  const Field* f = field_of(field);
  if (entry == nullptr || value == nullptr || f == nullptr) {
    WriteErrLog(2, LS_AB_NULL, "LST_ABFieldId_SetValue : NULL parameters.");
    return LS_AB_NULL;
  }
  uint8_t* dst = static_cast<uint8_t*>(entry) + f->offset;
  if (f->bytes) {
    // Copies the full field size whatever the caller holds, so value must supply that many bytes.
    memcpy(dst, value, f->size);
    return 0;
  }
  uint32_t len = static_cast<uint32_t>(strnlen(static_cast<const char*>(value), f->size));
  // strnlen stops at the field size, so 50 characters for a 33-byte field count as 33 and are cut
  // to 32, leaving the last byte for the terminator.
  if (len >= f->size) len = f->size - 1u;
  // Wipes the rest of a longer earlier text. As this runs before the copy, value must not point
  // into the same field.
  memset(dst, 0, f->size);
  memcpy(dst, value, len);
  return 0;
}

// A null argument is logged and gives 0, the same result as equal values.
int LST_ABFieldId_ValueCompare(uint16_t field, const void* a, const void* b) {
  if (a == nullptr || b == nullptr) {
    WriteErrLog(2, LS_AB_NULL, "LST_ABFieldId_ValueCompare : NULL parameters.");
    return 0;
  }
  const Field* f = field_of(field);
  // Unknown ids are compared as text too, so both values must then be terminated strings.
  if (f == nullptr || !f->bytes)
    return StrCmpNoCase(static_cast<const char*>(a), static_cast<const char*>(b));
  uint32_t n = f->size < LS_AB_VALUE_SIZE ? f->size : LS_AB_VALUE_SIZE;
  int c = memcmp(a, b, n);
  // memcmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

uint32_t LST_ABField_StuffFieldIdKey(uint16_t field, const void* book_id, const void* value,
                                     const void* entry_id, uint8_t* key) {
  if (key == nullptr) {
    WriteErrLog(2, LS_AB_NULL, "LST_ABField_StuffFieldIdKey : NULL parameters.");
    return LS_AB_NULL;
  }
  // Zeroes the two bytes after the field id and the tail of a short value, so equal inputs always
  // give identical keys.
  memset(key, 0, LS_AB_KEY_SIZE);
  memcpy(key, &field, 2);
  if (book_id != nullptr) memcpy(key + 4, book_id, 8);
  const Field* f = field_of(field);
  if (value != nullptr && f != nullptr) {
    // The value part spans bytes 12 to 43, so the cap at 32 keeps it off the entry id at 44. A
    // 65-byte text field is keyed by its first 32 characters only, and texts that differ later
    // share the same value part.
    uint32_t n = f->size < LS_AB_VALUE_SIZE ? f->size : LS_AB_VALUE_SIZE;
    const uint8_t* v = static_cast<const uint8_t*>(value);
    if (f->bytes) {
      memcpy(key + 12, v, n);
    } else {
      // Text that fills all 32 bytes has no terminator in the key.
      for (uint32_t i = 0; i < n && v[i] != 0; i++)
        key[12 + i] = static_cast<uint8_t>(tolower(v[i]));
    }
  }
  if (entry_id != nullptr) memcpy(key + 44, entry_id, 12);
  return 0;
}

// Carries from the last byte to the first: 01 FF becomes 02 00, while FF FF becomes 00 00 and sets
// *overflow. The flag is never cleared here, so the caller must zero it beforehand. A length of 0
// counts as overflow.
void ABKeyValueIncrement(uint8_t* bytes, uint32_t length, uint32_t* overflow) {
  for (uint32_t i = length; i > 0; i--) {
    if (bytes[i - 1] != 0xFF) {
      bytes[i - 1]++;
      return;
    }
    bytes[i - 1] = 0;
  }
  if (overflow != nullptr) *overflow = 1;
}

uint32_t LST_LoadABFieldValue(void* index, uint16_t field, const void* book_id,
                              const void* entry_id, uint32_t internal, uint8_t* value) {
  if (index == nullptr || entry_id == nullptr || value == nullptr) {
    WriteErrLog(2, LS_AB_NULL, "LST_LoadABFieldValue : NULL parameters.");
    return LS_AB_NULL;
  }
  uint8_t key[LS_AB_KEY_SIZE], want[LS_AB_KEY_SIZE];
  // The entry id sits behind the value in the key, and the value is what is being looked for. So
  // the search starts from a zero value and walks forward, comparing entry ids.
  LST_ABField_StuffFieldIdKey(field, book_id, nullptr, entry_id, key);
  // Copied before key goes to ls_KeyPositionFirst, so the comparisons below do not depend on what
  // that call does with key.
  memcpy(want, key, sizeof want);
  FillPaddingWithZero(NDX_AB_FIELD_KEY, want);
  uint32_t more = 0;
  LS_CELLHDR cell;
  if (ls_KeyPositionFirst(index, internal, key, &more, &cell, NDX_AB_FIELD_KEY) != 0)
    return LS_AB_EMPTY;
  while (more) {
    uint8_t got[LS_AB_KEY_SIZE];
    if (KDR_NdxGetCurrent(index, internal, got, sizeof got, nullptr, 0) != 0) {
      WriteErrLog(2, LS_AB_EMPTY, "LST_LoadABFieldValue : KDR_NdxGetCurrent");
      return LS_AB_EMPTY;
    }
    // The same field of the same entry; the book id compares equal too.
    if (memcmp(got, want, 2) == 0 && memcmp(got + 44, want + 44, 12) == 0 &&
        (book_id == nullptr || memcmp(got + 4, want + 4, 8) == 0)) {
      const Field* f = field_of(field);
      uint32_t n = f != nullptr && f->size < LS_AB_VALUE_SIZE ? f->size : LS_AB_VALUE_SIZE;
      // Always writes 32 bytes, so value needs that much room. A 4-byte field leaves the other 28
      // zero; text comes back lower-cased and cut as in the key, without a terminator when it
      // fills all 32.
      memset(value, 0, LS_AB_VALUE_SIZE);
      memcpy(value, got + 12, n);
      return 0;
    }
    // Only a change of field id ends the walk; a key of another book or entry is just stepped
    // over.
    if (memcmp(got, want, 2) != 0) break;  // past the field's keys
    if (ls_KeyPositionNext(index, internal, &more, &cell) != 0) return LS_AB_EMPTY;
  }
  return LS_AB_EMPTY;
}

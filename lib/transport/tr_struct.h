// Structure descriptions and the packer.
//
// Every record that travels to or from the calendar server is described by a
// short text of the structure language. The same text gives the record's
// layout in memory (natural host alignment, groups padded to their largest
// member) and on the wire (big-endian, no padding, memory-only members left
// out).
//
// The language (blanks are ignored anywhere, also inside brackets):
//   B        one 8-bit value   (alignment 1, wire width 1)
//   S        one 16-bit value  (alignment 2, wire width 2, big-endian)
//   L        one 32-bit value  (alignment 4, wire width 4, big-endian)
//   { ... }  a group; alignment = largest member alignment (1 when empty);
//            memory size padded to a multiple of it
//   [n]      repeat count (n >= 1), immediately before an item or group
//   *        the next item or group exists in memory only
// A description holds exactly one top-level item or group. A repeat count
// comes before the marker ("[3]*L"), never after it. At most 20 groups may
// be open at once and a description may hold at most 50 groups.
//
// The aligned form: blanks dropped and every '{' preceded by "(B)", "(S)" or
// "(L)", the alignment of that group: "{SL{BB}}" becomes "(L){SL(B){BB}}".
// The packer reads only aligned forms.
//
// Every failure is logged under log id 277 (TR_LOG_PACKER) and returned;
// out-parameters then hold null or zero.
//   0x11501  "Checker: bad char after *"
//   0x11502  "Checker: bad char after [#]"
//   0x11503  "Checker: missing {"
//   0x11504  "Checker: missing }"
//   0x11505  "Checker: unexpected character"
//   0x11506  "Checker: incomplete [#]"
//   0x11507  "Checker: not a structure"
//   0x11508  "Aligner: malloc"
//   0x11509  "Aligner: stack overflow", "Spaceof: stack overflow",
//            "Packer: stack overflow"
//   0x1150A  "Aligner: array overflow", "Spaceof: record too large" (4 GB
//            or more in memory)
//   0x1150B  "Packer: bad alignment", "Pack: bad alignment",
//            "Unpack: bad alignment"
//   0x1150C  "Packer: bad packit argument"
//   0x1150D  "Pack: bad unit argument", "Pack: bad align argument",
//            "Unpack: bad unit argument", "Unpack: bad align argument"
#ifndef QV_LIB_TRANSPORT_TR_STRUCT_H
#define QV_LIB_TRANSPORT_TR_STRUCT_H

#include <cstdint>

enum : uint32_t {
  SD_BAD_AFTER_MARK = 0x11501,
  SD_BAD_AFTER_REPEAT = 0x11502,
  SD_MISSING_OPEN = 0x11503,
  SD_MISSING_CLOSE = 0x11504,
  SD_UNEXPECTED_CHAR = 0x11505,
  SD_INCOMPLETE_REPEAT = 0x11506,
  SD_NOT_A_STRUCTURE = 0x11507,
  SD_NO_MEMORY = 0x11508,
  SD_STACK_OVERFLOW = 0x11509,
  SD_ARRAY_OVERFLOW = 0x1150A,
  SD_BAD_ALIGNMENT = 0x1150B,
  SD_BAD_MODE = 0x1150C,
  SD_BAD_ARGUMENT = 0x1150D,
};

// Packer modes.
enum : uint32_t { SD_UNPACK = 0, SD_PACK = 1 };

// Checks the grammar of a raw description.
// Codes: 0x11501 to 0x11507 (a null description is "not a structure").
uint32_t Checker(const char* description);

// Writes the aligned form of a checked description into a new text that the
// caller frees with free(). On failure *aligned is null.
// Codes: 0x11508, 0x11509, 0x1150A.
uint32_t Aligner(const char* description, char** aligned);

// Measures an aligned (or raw) description: alignment 1, 2 or 4, bytes on
// the wire and bytes in memory. Codes: 0x11509, 0x1150A.
uint32_t Spaceof(const char* aligned, uint32_t* alignment, uint32_t* packed_size,
                 uint32_t* memory_size);

// mode SD_PACK packs the record at memory into wire; SD_UNPACK unpacks wire
// into memory (memory-only members are left untouched). memory must be
// aligned to the record's first element; wire needs no alignment. The wire
// buffer must hold the packed size. On a failing Pack/Unpack the record may
// be partly converted. Codes: 0x1150B, 0x1150C, 0x1150D, 0x11509.
uint32_t Packer(const char* aligned, void* memory, void* wire, uint32_t mode);

// Sets to zero every byte of the record at memory that no member of the
// description covers (memory-only members are members): the padding
// between members and at the ends of groups. A record filled member by
// member keeps whatever memory held there; after this the same record has
// the same bytes, wherever it was made. Codes: 0x11509, 0x1150A, 0x11505.
uint32_t ZeroPadding(const char* aligned, void* memory);

// Copy count elements of unit bytes (1, 2 or 4) between the memory array
// (address a multiple of align: 1, 2 or 4) and big-endian wire bytes.
// Codes: 0x1150B, 0x1150D.
uint32_t Pack(uint32_t count, uint32_t unit, uint32_t align, const void* memory,
              void* wire);
uint32_t Unpack(uint32_t count, uint32_t unit, uint32_t align, void* memory,
                const void* wire);

// 1 when value is one of the list's entries (list[0] is the count, the
// values follow), 0 otherwise or for a null list.
uint32_t U32InCountedList(uint32_t value, const uint32_t* list);

#endif

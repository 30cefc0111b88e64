// Argument runs: sizing, writing and reading tagged lists of strings,
// arrays, byte blocks and records.
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/base/errlog.h"
#include "lib/transport/tr_internal.h"
#include "lib/transport/tr_logids.h"

namespace {

// Moves variable argument lists of tagged items to and from a message. A run is a sequence of
// tags, each followed by its own arguments, and ends with tag 0; a value that is none of these
// tags is taken as a structure id, which the tables start at 128. Sending walks the run twice,
// first to compute the size for the header and then to write the data, so both walks must consume
// the same arguments and count the same bytes. Reading separates hard failures, which stop the
// run, from noted conditions, which are returned after the remaining items have been read.
enum : uint32_t {
  TAG_END = 0,
  TAG_STRING = 1,
  TAG_ARRAY = 2,
  TAG_BINARY = 3,
  TAG_STRING_ALLOC = 4,
  TAG_BINARY_ALLOC = 5,
};

constexpr uint32_t kMaxString = 65535;  // with its NUL; the length is a u16
constexpr uint32_t kFirstChunk = 65536;  // first allocation of a received block

// Reads a length sent by the peer and checks it against the message.
uint32_t PeerLength(TRH h, uint32_t id, uint32_t* length) {
  uint32_t rc;
  if (id == TR_S_STRLEN) {
    // A 16-bit structure is unpacked into a 16-bit variable and then widened. Reading it straight
    // into *length would fill just two of its four bytes.
    uint16_t l16 = 0;
    rc = GetTrDataF(h, id, &l16);
    *length = l16;
  } else {
    rc = GetTrDataF(h, id, length);
  }
  if (rc != 0) {
    WriteErrLog(TR_LOG_TRANS, rc, "ReadTrDataFVarg: GetTrDataF");
    return rc;
  }
  // Tested before the callers allocate, read or skip by this length, so a claim larger than the
  // rest of the message stops the run here.
  if (*length > h->datleft) {
    WriteErrLog(TR_LOG_TRANS, TR_SHORT, "ReadTrDataFVarg: length runs past the message");
    return TrFail(h, TR_SHORT, "");
  }
  return 0;
}

uint32_t ReadBytes(TRH h, void* to, uint32_t n) {
  // GetTrData takes the count by address, so it gets a local copy of n.
  uint32_t count = n;
  uint32_t rc = GetTrData(h, to, &count);
  if (rc != 0) WriteErrLog(TR_LOG_TRANS, rc, "ReadTrDataFVarg: GetTrData");
  return rc;
}

// Skips the part of an item that the caller has no room for, so that the next item is read from
// its own first byte.
uint32_t Discard(TRH h, uint32_t n) {
  if (n == 0) return 0;
  uint32_t rc = FlushTrData(h, n);
  if (rc != 0) WriteErrLog(TR_LOG_TRANS, rc, "ReadTrDataFVarg: FlushTrData");
  return rc;
}

// A received string must end in its only NUL; otherwise note it and still
// leave a terminated text in the caller's buffer.
bool WellFormed(char* text, uint32_t length, uint32_t size) {
  // Needs length >= 1, which callers ensure by handling 0 beforehand. The bytes "ab" plus NUL pass
  // with length 3; "a", NUL, "b", NUL fails because of the inner NUL.
  if (text[length - 1] == '\0' && memchr(text, '\0', length - 1) == nullptr) return true;
  // Adds the terminator after the text if there is room, otherwise over its last byte. Three bytes
  // "abc" without NUL stay whole in a buffer of 8 but become "ab" in a buffer of 3.
  text[length < size ? length : size - 1] = '\0';
  return false;
}

// Keeps the first condition met; later ones in the same run do not replace it.
void Note(uint32_t* noted, uint32_t code) {
  if (*noted == 0) *noted = code;
}

}  // namespace

// With form 0 the run is the one WriteTrDataFVarg takes, and data pointers are skipped unread.
// With other forms the pointers of arrays, blocks and records are absent and a record has a repeat
// count instead; strings carry their text pointer in both. The va_list is used up on return.
uint32_t SizeofTrDataFVarg(TRH h, uint32_t* size, uint32_t form, va_list runs) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "SizeofTrDataFVarg: trh is NULL");
  // Summed in 64 bits, so that a product of two 32-bit values can be compared with the 32-bit
  // limit of the header size instead of wrapping.
  uint64_t total = 0;
  for (;;) {
    uint32_t tag = va_arg(runs, uint32_t);
    if (tag == TAG_END) break;
    if (tag == TAG_STRING) {
      const char* text = va_arg(runs, const char*);
      // A null string costs its length field alone, 2 bytes. "abc" costs 2 + 4 = 6, and an empty
      // string 2 + 1 = 3.
      if (text == nullptr) {
        total += 2;
        continue;
      }
      size_t len = strlen(text) + 1;
      if (len > kMaxString)
        return TrFail(h, TR_STRING_TOO_BIG, "SizeofTrDataFVarg: string too big");
      total += len + 2;
    } else if (tag == TAG_ARRAY) {
      // Just the low 16 bits of the count are used below, as in the write and read walks: 65537
      // counts as 1. No count is added to the size, because an array travels as bare elements and
      // the receiver must already know how many there are.
      uint32_t count = va_arg(runs, uint32_t);
      uint32_t id = va_arg(runs, uint32_t);
      if (form == 0) (void)va_arg(runs, const void*);
      TR_STRUCTENTRY e;
      uint32_t rc = GetTrStructInfo(h, id, &e);
      if (rc != 0) return rc;
      if (e.memsize > 65535)
        return TrFail(h, TR_STRUCT_TOO_BIG, "SizeofTrDataFVarg: structure too big");
      total += static_cast<uint64_t>(count & 0xFFFF) * e.packsize;
    } else if (tag == TAG_BINARY) {
      if (form == 0) (void)va_arg(runs, const void*);
      uint32_t length = va_arg(runs, uint32_t);
      // The 4 is the 32-bit length that precedes the block.
      total += static_cast<uint64_t>(length) + 4;
    } else {
      uint32_t count = 1;
      if (form == 0) (void)va_arg(runs, const void*);
      else count = va_arg(runs, uint32_t);
      TR_STRUCTENTRY e;
      uint32_t rc = GetTrStructInfo(h, tag, &e);
      if (rc != 0) return rc;
      total += static_cast<uint64_t>(count) * e.packsize;
    }
    if (total > 0xFFFFFFFFu)
      return TrFail(h, TR_STRUCT_TOO_BIG, "SizeofTrDataFVarg: structure too big");
  }
  if (size) *size = static_cast<uint32_t>(total);
  return 0;
}

// Writes the items in the order given and stops at the first failure; items before it have already
// been passed on. It sends no header, so the message must have been started with a size that
// matches this run.
uint32_t WriteTrDataFVarg(TRH h, va_list runs) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "WriteTrDataFVarg: trh is NULL");
  uint32_t rc = 0;
  for (;;) {
    uint32_t tag = va_arg(runs, uint32_t);
    if (tag == TAG_END) break;
    if (tag == TAG_STRING) {
      const char* text = va_arg(runs, const char*);
      // A null text becomes length 0, while an empty text has length 1 for its NUL, so the
      // receiver can tell them apart.
      size_t len = text == nullptr ? 0 : strlen(text) + 1;
      if (len > kMaxString) {
        rc = TrFail(h, TR_STRING_TOO_BIG, "WriteTrDataFVarg: string too big");
        break;
      }
      uint16_t l16 = static_cast<uint16_t>(len);
      rc = PutTrDataF(h, TR_S_STRLEN, &l16);
      if (rc == 0 && len > 0) {
        uint32_t n = static_cast<uint32_t>(len);
        rc = PutTrData(h, text, &n);
      }
    } else if (tag == TAG_ARRAY) {
      uint32_t count = va_arg(runs, uint32_t) & 0xFFFF;
      uint32_t id = va_arg(runs, uint32_t);
      const uint8_t* array = va_arg(runs, const uint8_t*);
      TR_STRUCTENTRY e;
      rc = GetTrStructInfo(h, id, &e);
      if (rc == 0 && e.memsize > 65535)
        rc = TrFail(h, TR_STRUCT_TOO_BIG, "WriteTrDataFVarg: structure too big");
      // Steps through memory by memsize, padding included, while each element travels in packed
      // form.
      for (uint32_t i = 0; rc == 0 && i < count; ++i)
        rc = PutTrDataF(h, id, array + static_cast<size_t>(i) * e.memsize);
    } else if (tag == TAG_BINARY) {
      const void* p = va_arg(runs, const void*);
      uint32_t length = va_arg(runs, uint32_t);
      // The length goes out even for an empty block, since the reader expects it; a zero length
      // lets the data pointer be null.
      rc = PutTrDataF(h, TR_S_BINLEN, &length);
      if (rc == 0 && length > 0) rc = PutTrData(h, p, &length);
    } else {
      const void* record = va_arg(runs, const void*);
      rc = PutTrDataF(h, tag, record);
    }
    if (rc != 0) break;
  }
  // TR_ABORTED is passed up without logging or a second abort.
  if (rc != 0 && rc != TR_ABORTED) {
    WriteErrLog(TR_LOG_TRANS, rc, "WriteTrDataFVarg: PutTrDataF");
    // A message that cannot be completed is abandoned, unless the socket
    // itself failed (then nothing more can be said to the peer).
    if (h->sockerr == 0 && h->trcode != 0) {
      // TR_ABORTED is the expected result of an abort and is not logged. The code returned to the
      // caller stays that of the failing write.
      uint32_t a = AbortTr(h);
      if (a != TR_ABORTED && a != 0) WriteErrLog(TR_LOG_TRANS, a, "WriteTrDataFVarg: AbortTr");
      h->error = 1;
    }
  }
  return rc;
}

// A nonzero result is either a failure that stopped the run or a condition noted while every item
// was still read, so callers must tell the codes apart. Blocks already handed out by the
// allocating tags stay with the caller, who frees them, even when a later item fails.
uint32_t ReadTrDataFVarg(TRH h, va_list runs) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "ReadTrDataFVarg: trh is NULL");
  uint32_t noted = 0;
  uint32_t rc = 0;
  for (;;) {
    uint32_t tag = va_arg(runs, uint32_t);
    if (tag == TAG_END) break;
    if (tag == TAG_STRING) {
      char* buffer = va_arg(runs, char*);
      uint32_t size = va_arg(runs, uint32_t);
      // A null buffer is accepted with size 0; the string is then skipped and noted as too big,
      // unless it has length 0.
      if (buffer == nullptr && size > 0) {
        rc = TrFail(h, TR_STRPTR_NULL, "ReadTrDataFVarg: string pointer is NULL");
        break;
      }
      uint32_t length = 0;
      if ((rc = PeerLength(h, TR_S_STRLEN, &length)) != 0) break;
      // Length 0 stands for a null string. The buffer is left untouched, so its old content must
      // not be read as the result.
      if (length == 0) {
        Note(&noted, TR_EMPTY_STRING);
      } else if (length <= size) {
        if ((rc = ReadBytes(h, buffer, length)) != 0) break;
        if (!WellFormed(buffer, length, size)) Note(&noted, TR_BAD_STRING);
      } else {
        // Keeps what fits and skips the rest: with length 10 and size 4, four bytes are read, the
        // last is overwritten by NUL, leaving three characters, and six bytes are discarded.
        if (size > 0) {
          if ((rc = ReadBytes(h, buffer, size)) != 0) break;
          buffer[size - 1] = '\0';
        }
        if ((rc = Discard(h, length - size)) != 0) break;
        Note(&noted, TR_STRING_TOO_BIG);
      }
    } else if (tag == TAG_ARRAY) {
      // The count is the caller's, as none travels. The array must have room for count elements of
      // memsize bytes.
      uint32_t count = va_arg(runs, uint32_t) & 0xFFFF;
      uint32_t id = va_arg(runs, uint32_t);
      uint8_t* array = va_arg(runs, uint8_t*);
      TR_STRUCTENTRY e;
      if ((rc = GetTrStructInfo(h, id, &e)) != 0) break;
      if (e.memsize > 65535) {
        rc = TrFail(h, TR_STRUCT_TOO_BIG, "ReadTrDataFVarg: structure too big");
        break;
      }
      for (uint32_t i = 0; rc == 0 && i < count; ++i)
        rc = GetTrDataF(h, id, array + static_cast<size_t>(i) * e.memsize);
      if (rc != 0) break;
    } else if (tag == TAG_BINARY) {
      uint8_t* buffer = va_arg(runs, uint8_t*);
      // Reading takes a pointer for the resulting length and then the buffer size, unlike the
      // writing run, which has the plain length here.
      uint32_t* out_length = va_arg(runs, uint32_t*);
      uint32_t size = va_arg(runs, uint32_t);
      if (out_length == nullptr) {
        rc = TrFail(h, TR_PTR_NULL, "ReadTrDataFVarg: size pointer is NULL");
        break;
      }
      if (buffer == nullptr && size > 0) {
        rc = TrFail(h, TR_PTR_NULL, "ReadTrDataFVarg: pointer is NULL");
        break;
      }
      uint32_t length = 0;
      if ((rc = PeerLength(h, TR_S_BINLEN, &length)) != 0) break;
      // With length 100 and size 64, 64 bytes are kept, 36 are discarded, *out_length becomes 64
      // and TR_BLOCK_CUT is noted.
      uint32_t keep = length < size ? length : size;
      if (keep > 0 && (rc = ReadBytes(h, buffer, keep)) != 0) break;
      if ((rc = Discard(h, length - keep)) != 0) break;
      *out_length = keep;
      if (length > size) Note(&noted, TR_BLOCK_CUT);
    } else if (tag == TAG_STRING_ALLOC) {
      char** out = va_arg(runs, char**);
      if (out == nullptr) {
        rc = TrFail(h, TR_STRPTR_NULL, "ReadTrDataFVarg: string pointer is NULL");
        break;
      }
      // The caller must null the pointer first; otherwise a block it still owns would be
      // overwritten and lost.
      if (*out != nullptr) {
        rc = TrFail(h, TR_STR_NOT_NULL, "ReadTrDataFVarg: string is not NULL");
        break;
      }
      uint32_t length = 0;
      if ((rc = PeerLength(h, TR_S_STRLEN, &length)) != 0) break;
      // A null string leaves *out null and notes nothing, unlike the fixed-buffer tag.
      if (length == 0) continue;
      // The length came from 16 bits, so at most 65535 bytes are requested and no growing in steps
      // is needed.
      char* text = static_cast<char*>(malloc(length));
      if (text == nullptr) {
        rc = TrFail(h, TR_NO_MEMORY, "ReadTrDataFVarg: malloc(1)");
        break;
      }
      if ((rc = ReadBytes(h, text, length)) != 0) {
        free(text);
        break;
      }
      // The block has exactly length bytes, so a missing terminator replaces the last character.
      if (!WellFormed(text, length, length)) Note(&noted, TR_BAD_STRING);
      *out = text;
    } else if (tag == TAG_BINARY_ALLOC) {
      void** out = va_arg(runs, void**);
      uint32_t* out_length = va_arg(runs, uint32_t*);
      if (out == nullptr) {
        rc = TrFail(h, TR_PTRPTR_NULL, "ReadTrDataFVarg: pointer pointer is NULL");
        break;
      }
      if (*out != nullptr) {
        rc = TrFail(h, TR_PTR_NOT_NULL, "ReadTrDataFVarg: pointer is not NULL");
        break;
      }
      if (out_length == nullptr) {
        rc = TrFail(h, TR_PTR_NULL, "ReadTrDataFVarg: size pointer is NULL");
        break;
      }
      uint32_t length = 0;
      if ((rc = PeerLength(h, TR_S_BINLEN, &length)) != 0) break;
      *out_length = 0;
      if (length == 0) continue;
      // The length is only the peer's claim (the message size bounds it at
      // 4 GB): the block grows with the bytes that arrive.
      uint8_t* block = nullptr;
      uint32_t have = 0;
      while (rc == 0 && have < length) {
        // Grows by 64 KB at first and then doubles. A block of 200000 bytes is read up to 65536,
        // 131072 and finally 200000.
        uint32_t room = have < kFirstChunk ? kFirstChunk : have;
        // Compares the remaining bytes with room before adding, so have + room cannot exceed
        // length and thus cannot wrap.
        uint32_t next = length - have < room ? length : have + room;
        // The first call has a null block and acts as malloc. When it fails, the old block remains
        // valid and is freed after the loop.
        void* grown = realloc(block, next);
        if (grown == nullptr) {
          rc = TrFail(h, TR_NO_MEMORY, "ReadTrDataFVarg: malloc(I_BINARYALLOC)");
          break;
        }
        block = static_cast<uint8_t*>(grown);
        rc = ReadBytes(h, block + have, next - have);
        have = next;
      }
      // Covers a failed allocation and a failed read alike; *out is still null and *out_length 0
      // at this point.
      if (rc != 0) {
        free(block);
        break;
      }
      *out = block;
      *out_length = length;
    } else {
      void* record = va_arg(runs, void*);
      if ((rc = GetTrDataF(h, tag, record)) != 0) break;
    }
  }
  return rc != 0 ? rc : noted;
}

namespace {

// Sizes the run into the header, sends the header with `put` and then the
// run; a failing step is logged under `function`.
uint32_t PutVarg(TRH h, TR_HEADER* hdr, bool response, va_list ap,
                 const char* function, const char* put_name,
                 uint32_t (*put)(TRH, TR_HEADER*)) {
  auto log = [function](uint32_t rc, const char* step) {
    WriteErrLog(TR_LOG_TRANS, rc, (std::string(function) + ": " + step).c_str());
  };
  va_list again;
  // SizeofTrDataFVarg consumes ap, so the second walk needs a copy taken before the first.
  va_copy(again, ap);
  uint32_t size = 0;
  uint32_t rc = SizeofTrDataFVarg(h, &size, 0, ap);
  if (rc == 0) {
    // A response gets its code here, while a request keeps the code its caller put into the
    // header. The size field is overwritten in both cases.
    if (response) hdr->code = TRCODE_RESPONSE;
    hdr->size = size;
    rc = put(h, hdr);
    if (rc != 0 && rc != TR_ABORTED) log(rc, put_name);
  } else {
    log(rc, "SizeofTrDataFVarg");
  }
  if (rc == 0) {
    // Runs after the header has been accepted, and must produce the number of bytes announced
    // there. A run of the string "abc" and one TR_S_ACK value announces 6 + 4 = 10.
    rc = WriteTrDataFVarg(h, again);
    if (rc != 0 && rc != TR_ABORTED) log(rc, "WriteTrDataFVarg");
  }
  va_end(again);
  return rc;
}

}  // namespace

// The caller fills in the header code; the size is computed from the run, which must end with tag
// 0.
uint32_t PutTrRequestVarg(TRH h, TR_HEADER* hdr, ...) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "PutTrRequestVarg: trh is NULL");
  if (hdr == nullptr) return TrFail(h, TR_PTR_NULL, "PutTrRequestVarg: pointer is null");
  va_list ap;
  va_start(ap, hdr);
  uint32_t rc = PutVarg(h, hdr, false, ap, "PutTrRequestVarg", "PutTrRequest", PutTrRequest);
  va_end(ap);
  return rc;
}

uint32_t PutTrResponseVarg(TRH h, TR_HEADER* hdr, ...) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "PutTrResponseVarg: trh is NULL");
  if (hdr == nullptr) return TrFail(h, TR_PTR_NULL, "PutTrResponseVarg: pointer is null");
  va_list ap;
  va_start(ap, hdr);
  uint32_t rc = PutVarg(h, hdr, true, ap, "PutTrResponseVarg", "PutTrResponse", PutTrResponse);
  va_end(ap);
  return rc;
}

// The run describes the expected answer and is not touched unless the response header was received
// successfully.
uint32_t GetTrResponseVarg(TRH h, TR_HEADER* hdr, ...) {
  uint32_t rc = GetTrResponse(h, hdr);
  if (rc != 0) {
    if (rc != TR_ABORTED) WriteErrLog(TR_LOG_TRANS, rc, "GetTrResponseVarg: GetTrResponse");
    return rc;
  }
  va_list ap;
  va_start(ap, hdr);
  rc = ReadTrDataFVarg(h, ap);
  va_end(ap);
  // Noted conditions are results for the caller and stay out of the log. The range test depends on
  // the numeric order of the codes, so a new code placed between these two would go unlogged as
  // well.
  if (rc != 0 && rc != TR_ABORTED && (rc < TR_STRING_TOO_BIG || rc > TR_BAD_STRING) &&
      rc != TR_BLOCK_CUT)
    WriteErrLog(TR_LOG_TRANS, rc, "GetTrResponseVarg: ReadTrDataFVarg");
  return rc;
}

// Adds a run to a message whose header has already been sent; that header's size must include
// these bytes.
uint32_t PutTrDataFVarg(TRH h, ...) {
  va_list ap;
  va_start(ap, h);
  uint32_t rc = WriteTrDataFVarg(h, ap);
  va_end(ap);
  return rc;
}

uint32_t GetTrDataFVarg(TRH h, ...) {
  va_list ap;
  va_start(ap, h);
  uint32_t rc = ReadTrDataFVarg(h, ap);
  va_end(ap);
  return rc;
}

// Computes a size before the data exists, using the form without data pointers. A block of 100
// bytes gives 104, and an array of 10 elements of structure 258, "{SS}", gives 40.
uint32_t GetTrSizeOfDataFVarg(TRH h, uint32_t* size, ...) {
  va_list ap;
  va_start(ap, size);
  uint32_t rc = SizeofTrDataFVarg(h, size, 1, ap);
  va_end(ap);
  return rc;
}

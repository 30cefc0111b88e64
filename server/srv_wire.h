// Request and response bytes as the server reads and writes them: plain
// big-endian values, strings (u16 length counting the NUL, then the bytes
// with the NUL) and records by their wire layout. The server does its own
// decoding and encoding here rather than through the client's packer, so a
// mistake on one side is not mirrored on the other.
#ifndef QV_SERVER_SRV_WIRE_H
#define QV_SERVER_SRV_WIRE_H

#include <cstdint>
#include <string>
#include <vector>

#include "server/srv_data.h"

namespace calserver {

// Reads values from a request's data. A read past the end, or a string that
// is not one NUL-terminated text, marks the reader bad and yields zeros;
// the handler then answers with its full reply shape and an error code.
class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& data) : data_(data) {}
  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  ItemId Id();  // structure 258
  EventId EvId();  // structure 268 (u32 number, u16 node)
  // A string of at most max characters; a null string (length 0) reads as
  // "". A longer one marks the reader bad.
  std::string Str(size_t max = 65534);
  // n bytes. Past the end the reader goes bad and the answer is n zeros
  // when n is at most kZeroFillMost (the fixed records), else empty: a
  // length from the wire never sizes an allocation it cannot fill.
  std::vector<uint8_t> Bytes(size_t n);
  static constexpr size_t kZeroFillMost = 1024;
  // From now on a block longer than kZeroFillMost is passed over, not
  // copied: Bytes answers it empty (for a request that is refused anyway).
  void SkipBlocks() { skip_blocks_ = true; }
  // Every byte not read yet.
  std::vector<uint8_t> Rest() { return Bytes(left()); }
  bool ok() const { return ok_; }
  size_t left() const { return data_.size() - pos_; }

 private:
  bool Need(size_t n);
  const std::vector<uint8_t>& data_;
  size_t pos_ = 0;
  bool ok_ = true;
  bool skip_blocks_ = false;
};

class Writer {
 public:
  Writer() = default;
  // Writes after the bytes buf already holds, in its memory.
  explicit Writer(std::vector<uint8_t>&& buf) : out_(std::move(buf)) {}
  // Room for n more bytes, so that a reply of known size grows only once.
  void Reserve(size_t n) { out_.reserve(out_.size() + n); }
  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v);
  void U32(uint32_t v);
  void Id(ItemId id) {
    U16(id.number);
    U16(id.node);
  }
  void EvId(EventId id) {
    U32(id.number);
    U16(id.node);
  }
  // A real string: "" is length 1 and a NUL.
  void Str(const std::string& s);
  // A fixed field of n bytes: the text cut to n - 1 and zero-filled.
  void Field(const std::string& s, size_t n);
  void Bytes(const void* p, size_t n);
  void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }
  std::vector<uint8_t>& data() { return out_; }
  size_t size() const { return out_.size(); }

 private:
  std::vector<uint8_t> out_;
};

// The 762 wire bytes of an item record. The password field is always sent
// empty; only the "password required" flag tells whether one is set.
void WriteItemRecord(Writer* w, const Item& item);
// Reads the 762 bytes of an item record into the item's id, class, names,
// texts and settings. The password field and the "password required" flag
// are not read: a password changes only through the password requests.
// False when the request is too short.
bool ReadItemRecord(Reader& in, Item* item);

// The wire bytes of an event (392), an instance (130) and an attendance
// (57) of the event model. An event blanked has no title, comment size or
// attachment description (for a caller who may see only its time).
void WriteEventRecord(Writer* w, const Event& event, bool blanked = false);
// An instance blanked has no title or location.
void WriteInstanceRecord(Writer* w, const Event& event, const Instance& instance,
                         bool blanked = false);
void WriteAttendanceRecord(Writer* w, const Event& event, const Instance& instance,
                           const Attendance& attendance);

}  // namespace calserver

#endif

// Request decoding and response encoding.
#include "server/srv_wire.h"

#include <cstring>

namespace calserver {

bool Reader::Need(size_t n) {
  if (!ok_ || left() < n) {
    ok_ = false;
    return false;
  }
  return true;
}

uint8_t Reader::U8() {
  if (!Need(1)) return 0;
  return data_[pos_++];
}

uint16_t Reader::U16() {
  if (!Need(2)) return 0;
  uint16_t v = static_cast<uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
  pos_ += 2;
  return v;
}

uint32_t Reader::U32() {
  if (!Need(4)) return 0;
  uint32_t v = (static_cast<uint32_t>(data_[pos_]) << 24) |
               (static_cast<uint32_t>(data_[pos_ + 1]) << 16) |
               (static_cast<uint32_t>(data_[pos_ + 2]) << 8) | data_[pos_ + 3];
  pos_ += 4;
  return v;
}

EventId Reader::EvId() {
  EventId id;
  id.number = U32();
  id.node = U16();
  return id;
}

ItemId Reader::Id() {
  ItemId id;
  id.number = U16();
  id.node = U16();
  return id;
}

std::string Reader::Str(size_t max) {
  uint16_t len = U16();
  if (!ok_ || len == 0) return std::string();
  if (!Need(len)) return std::string();
  const char* p = reinterpret_cast<const char*>(&data_[pos_]);
  pos_ += len;
  // Exactly one NUL, at the end.
  if (p[len - 1] != '\0' || memchr(p, '\0', len - 1) != nullptr || len - 1u > max) {
    ok_ = false;
    return std::string();
  }
  return std::string(p, len - 1u);
}

std::vector<uint8_t> Reader::Bytes(size_t n) {
  if (!Need(n)) return std::vector<uint8_t>(n, 0);
  std::vector<uint8_t> v(data_.begin() + static_cast<long>(pos_),
                         data_.begin() + static_cast<long>(pos_ + n));
  pos_ += n;
  return v;
}

void Writer::U16(uint16_t v) {
  out_.push_back(static_cast<uint8_t>(v >> 8));
  out_.push_back(static_cast<uint8_t>(v));
}

void Writer::U32(uint32_t v) {
  out_.push_back(static_cast<uint8_t>(v >> 24));
  out_.push_back(static_cast<uint8_t>(v >> 16));
  out_.push_back(static_cast<uint8_t>(v >> 8));
  out_.push_back(static_cast<uint8_t>(v));
}

void Writer::Str(const std::string& s) {
  size_t n = s.size() > 65534 ? 65534 : s.size();
  U16(static_cast<uint16_t>(n + 1));
  Bytes(s.data(), n);
  U8(0);
}

void Writer::Field(const std::string& s, size_t n) {
  size_t k = s.size() < n - 1 ? s.size() : n - 1;
  Bytes(s.data(), k);
  Zeros(n - k);
}

void Writer::Bytes(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  out_.insert(out_.end(), b, b + n);
}

void WriteItemRecord(Writer* w, const Item& item) {
  size_t start = w->size();
  w->Id(item.id);            // 1 ItemKey
  w->Zeros(6);               // 2 id pair
  w->U16(item.item_class);   // 3 class
  w->Zeros(4);               // 4 word
  w->Zeros(4);               // 5 new-entries check
  // 6 working hours: 09:00 to 17:00 on weekdays.
  w->Zeros(8);
  for (int day = 0; day < 7; ++day) {
    bool weekday = day >= 1 && day <= 5;
    w->U32(0);
    w->U16(weekday ? 540 : 0);
    w->U16(weekday ? 1020 : 0);
    w->U16(weekday ? 480 : 0);
    w->U16(weekday ? 1080 : 0);
  }
  // 7 agenda settings: hours 08:00-18:00, week starts Monday, 24-hour clock.
  w->U32(0);
  w->U16(480);
  w->U16(1080);
  w->U8(1);
  w->U8(0);
  w->U8(0);
  w->U8(1);
  w->U32(0);  // 8 notification flag
  // 9 X.400 personal name.
  w->Field(item.surname, 41);
  w->Field(item.given, 17);
  w->Field(item.initials, 6);
  w->Field("", 4);
  // 10 organisation part.
  w->Field(item.org_unit1, 33);
  w->Field("", 33);
  w->Field("", 33);
  w->Field("", 33);
  w->Field(item.organisation, 65);
  w->Field(item.country, 4);
  w->Field("", 17);
  w->Field("", 17);
  w->Zeros(15);                                        // 11 default reminders
  w->U8(item.password_hash.empty() ? 0 : 1);           // 12 password required
  w->U8(0);                                            // 13
  // 14 texts; t1, the password, is never sent.
  w->Field("", 16);
  w->Field(item.address, 129);
  w->Field(item.employee, 11);
  w->Field(item.phone, 21);
  w->Field(item.fax, 21);
  w->Field(item.extension, 6);
  w->Field(item.job_title, 33);
  w->Field(item.resource_name, 33);
  w->Field(item.resource_number, 11);
  w->Field("", 21);
  w->Zeros(4);               // 15
  w->U8(0);                  // 16
  w->U8(item.zone_index);    // 17 time zone
  w->Zeros(6);               // 18
  (void)start;
}

void WriteEventRecord(Writer* w, const Event& e) {
  w->EvId(e.id);
  w->Id(e.owner);
  w->Id(e.creator);
  w->U32(e.comment_size);
  w->U32(e.word5);
  w->U32(e.word6);
  w->Id(e.last_writer);
  w->U32(e.word8);
  w->U32(e.security_level);
  w->U16(e.pair10[0]);
  w->U16(e.pair10[1]);
  w->U16(e.event_class);
  w->U32(e.word12);
  w->U16(e.priority);
  w->U8(e.byte14);
  w->U8(e.byte15);
  w->Zeros(275);  // no attachment (the attachment calls fill it in)
  w->Field(e.title, 65);
}

void WriteInstanceRecord(Writer* w, const Event& e, const Instance& i) {
  w->U32(i.word1);
  w->EvId(e.id);
  w->U16(i.number);
  w->U16(i.word3);
  w->U8(i.status_flags);
  w->U8(i.byte5);
  w->U32(i.start);
  w->U32(i.duration);
  w->U32(static_cast<uint32_t>(i.attendances.size()));
  w->U32(i.word6_4);
  w->Field(i.location, 33);
  w->Field(i.title, 65);
}

void WriteAttendanceRecord(Writer* w, const Event& e, const Instance& i, const Attendance& a) {
  w->EvId(e.id);
  w->U16(i.number);
  w->Id(a.attendee);
  w->U32(a.word2);
  w->U32(a.word3);
  w->Id(a.items4[0]);
  w->Id(a.items4[1]);
  w->U32(a.start);
  w->U32(a.duration);
  w->U8(a.reminder_flags);
  w->U32(a.reminder_lead);
  w->U32(a.word8);
  w->U32(a.flags9);
  w->Bytes(a.reply, 8);
}

}  // namespace calserver

// Request decoding and response encoding.
#include "server/srv_wire.h"

#include <algorithm>
#include <cstring>

namespace calserver {

// Failure sticks: after one short read every later read fails too, even one that would fit, and
// the position stays put. A handler can therefore read all its fields in a row and test ok() once
// at the end.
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
  // The casts come before the shifts so that a top byte of 0x80 or more does not shift into the
  // sign bit of an int.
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

// "abc" arrives as the length 4, three letters and a NUL; max is compared with the 3 letters, not
// with the 4.
std::string Reader::Str(size_t max) {
  uint16_t len = U16();
  // U16 gives 0 both for a null string and for a missing length; the text is empty either way, and
  // only ok() tells them apart.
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
  // A length past the request's end is never allocated: only a fixed
  // record (at most kZeroFillMost bytes) reads as zeros, so that its
  // handler can still pick its fields before answering the bad request.
  if (!Need(n)) return std::vector<uint8_t>(n <= kZeroFillMost ? n : 0, 0);
  // This comes after Need, so a block cut short still marks the reader bad. The position moves
  // past a skipped block, which keeps the fields behind it readable.
  if (skip_blocks_ && n > kZeroFillMost) {
    pos_ += n;
    return std::vector<uint8_t>();
  }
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
  // 65534 characters and the NUL make 65535, the largest length a u16 holds; one more would wrap
  // the length to 0 while the bytes still followed.
  size_t n = s.size() > 65534 ? 65534 : s.size();
  U16(static_cast<uint16_t>(n + 1));
  Bytes(s.data(), n);
  U8(0);
}

void Writer::Field(const std::string& s, size_t n) {
  // n must be at least 1, or n - 1 wraps. At least one zero always follows the text: "Tea" in a
  // field of 33 is 3 bytes and 30 zeros.
  size_t k = s.size() < n - 1 ? s.size() : n - 1;
  Bytes(s.data(), k);
  Zeros(n - k);
}

void Writer::Bytes(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  out_.insert(out_.end(), b, b + n);
}

namespace {
// Where the settings and carried members lie in the item's wire record, in
// the order the prefs bytes keep them.
struct PrefsRun {
  size_t offset, size;
};
// The gaps between the runs hold what Item keeps in members of its own: the class at 10, the names
// from 128, the password flag at 446, the texts from 448 and the zone at 755. Reading and writing
// both go through this table, so a change to it also changes the meaning of prefs already stored.
const PrefsRun kPrefsRuns[] = {{4, 6}, {12, 116}, {431, 15}, {447, 1}, {750, 5}, {756, 6}};

// The values must come out in the order and widths of kPrefsRuns: 6 bytes, then 116 from the word
// to the notification flag, then 15, 1, 5 and 6, 149 in all. A value of another width would shift
// every setting after it.
std::vector<uint8_t> DefaultPrefs() {
  Writer w;
  w.Zeros(6);                // 2 id pair
  w.Zeros(4);                // 4 word
  w.Zeros(4);                // 5 new-entries check
  // 6 working hours: 09:00 to 17:00 on weekdays.
  w.Zeros(8);
  // Times are minutes after midnight, 540 being 9 * 60. Days 0 and 6 are the weekend and stay
  // zero; each day takes 12 bytes.
  for (int day = 0; day < 7; ++day) {
    bool weekday = day >= 1 && day <= 5;
    w.U32(0);
    w.U16(weekday ? 540 : 0);
    w.U16(weekday ? 1020 : 0);
    w.U16(weekday ? 480 : 0);
    w.U16(weekday ? 1080 : 0);
  }
  // 7 agenda settings: hours 08:00-18:00, week starts Monday, 24-hour clock.
  w.U32(0);
  w.U16(480);
  w.U16(1080);
  w.U8(1);
  w.U8(0);
  w.U8(0);
  w.U8(1);
  w.U32(0);    // 8 notification flag
  w.Zeros(15); // 11 default reminders
  w.U8(0);     // 13
  w.Zeros(5);  // 15, 16
  w.Zeros(6);  // 18
  return w.data();
}

// The text of a field left blank.
const std::string kBlank;

// The text ends at the first NUL or after n - 1 bytes, so a field filled to its last byte loses
// that byte. The caller sees to it that r reaches offset + n.
std::string FieldText(const std::vector<uint8_t>& r, size_t offset, size_t n) {
  size_t k = 0;
  while (k < n - 1 && r[offset + k] != 0) ++k;
  return std::string(reinterpret_cast<const char*>(&r[offset]), k);
}
}  // namespace

void WriteItemRecord(Writer* w, const Item& item) {
  // The runs below are copied by fixed sizes, so prefs of another length are replaced by the
  // defaults rather than read past their end.
  std::vector<uint8_t> prefs =
      item.prefs.size() == ITEM_PREFS_SIZE ? item.prefs : DefaultPrefs();
  Writer r;
  r.Zeros(762);
  // From here the record is filled in place by offset; appending to r would lengthen it beyond its
  // 762 bytes.
  std::vector<uint8_t>& rec = r.data();
  size_t at = 0;
  for (const PrefsRun& run : kPrefsRuns) {
    std::copy(prefs.begin() + static_cast<long>(at),
              prefs.begin() + static_cast<long>(at + run.size),
              rec.begin() + static_cast<long>(run.offset));
    at += run.size;
  }
  auto put16 = [&rec](size_t o, uint16_t v) {
    rec[o] = static_cast<uint8_t>(v >> 8);
    rec[o + 1] = static_cast<uint8_t>(v);
  };
  // Cuts and zero-fills as Writer::Field does, but at a given offset, so the calls below need not
  // follow the wire order.
  auto field = [&rec](size_t o, const std::string& text, size_t n) {
    size_t k = text.size() < n - 1 ? text.size() : n - 1;
    std::copy(text.begin(), text.begin() + static_cast<long>(k), rec.begin() + static_cast<long>(o));
    std::fill(rec.begin() + static_cast<long>(o + k), rec.begin() + static_cast<long>(o + n), 0);
  };
  put16(0, item.id.number);  // 1 ItemKey
  put16(2, item.id.node);
  put16(10, item.item_class);  // 3 class
  // 9 X.400 personal name.
  field(128, item.surname, 41);
  field(169, item.given, 17);
  field(186, item.initials, 6);
  field(192, item.generation, 4);
  // 10 organisation part.
  field(196, item.org_unit1, 33);
  field(229, item.org_unit2, 33);
  field(262, item.org_unit3, 33);
  field(295, item.org_unit4, 33);
  field(328, item.organisation, 65);
  field(393, item.country, 4);
  field(397, item.admin_domain, 17);
  field(414, item.private_domain, 17);
  rec[446] = item.password_hash.empty() ? 0 : 1;  // 12 password required
  // 14 texts; t1, the password, is never sent.
  field(448, "", 16);
  field(464, item.address, 129);
  field(593, item.employee, 11);
  field(604, item.phone, 21);
  field(625, item.fax, 21);
  field(646, item.extension, 6);
  field(652, item.job_title, 33);
  field(685, item.resource_name, 33);
  field(718, item.resource_number, 11);
  field(729, item.further, 21);
  rec[755] = item.zone_index;  // 17 time zone
  w->Bytes(rec.data(), rec.size());
}

bool ReadItemRecord(Reader& in, Item* item) {
  std::vector<uint8_t> r = in.Bytes(762);
  // 762 is below kZeroFillMost, so a short request yields zeros here; returning before the first
  // assignment leaves the caller's item as it was.
  if (!in.ok()) return false;
  item->id.number = static_cast<uint16_t>(r[0] << 8 | r[1]);
  item->id.node = static_cast<uint16_t>(r[2] << 8 | r[3]);
  item->item_class = static_cast<uint16_t>(r[10] << 8 | r[11]);
  item->surname = FieldText(r, 128, 41);
  item->given = FieldText(r, 169, 17);
  item->initials = FieldText(r, 186, 6);
  item->generation = FieldText(r, 192, 4);
  item->org_unit1 = FieldText(r, 196, 33);
  item->org_unit2 = FieldText(r, 229, 33);
  item->org_unit3 = FieldText(r, 262, 33);
  item->org_unit4 = FieldText(r, 295, 33);
  item->organisation = FieldText(r, 328, 65);
  item->country = FieldText(r, 393, 4);
  item->admin_domain = FieldText(r, 397, 17);
  item->private_domain = FieldText(r, 414, 17);
  item->address = FieldText(r, 464, 129);
  item->employee = FieldText(r, 593, 11);
  item->phone = FieldText(r, 604, 21);
  item->fax = FieldText(r, 625, 21);
  item->extension = FieldText(r, 646, 6);
  item->job_title = FieldText(r, 652, 33);
  item->resource_name = FieldText(r, 685, 33);
  item->resource_number = FieldText(r, 718, 11);
  item->further = FieldText(r, 729, 21);
  item->zone_index = r[755];
  // The old settings are dropped first, since the runs are appended; they go in by table order,
  // the order WriteItemRecord takes them out.
  item->prefs.clear();
  for (const PrefsRun& run : kPrefsRuns)
    item->prefs.insert(item->prefs.end(), r.begin() + static_cast<long>(run.offset),
                       r.begin() + static_cast<long>(run.offset + run.size));
  return true;
}

// The fields up to byte15 take 52 bytes, the attachment description 275 and the title 65, together
// 392. Blanking puts zeros in place of values and never shortens the record, so the layout holds
// for every caller.
void WriteEventRecord(Writer* w, const Event& e, bool blanked) {
  w->EvId(e.id);
  w->Id(e.owner);
  w->Id(e.creator);
  w->U32(blanked ? 0 : e.comment_size);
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
  // The description of the first instance's attachment that has one.
  const Instance* with = nullptr;
  for (const Instance& i : e.instances) {
    if (blanked) break;
    // Only a description of exactly 275 bytes is taken, as that many are copied below; an instance
    // with any other size is passed over.
    if (i.attach_desc.size() == 275) {
      with = &i;
      break;
    }
  }
  if (with != nullptr)
    w->Bytes(with->attach_desc.data(), 275);
  else
    w->Zeros(275);
  w->Field(blanked ? kBlank : e.title, 65);
}

// 32 bytes of numbers, then 33 and 65 of text, make the 130. A blanked instance still shows its
// start, duration and number of attendances.
void WriteInstanceRecord(Writer* w, const Event& e, const Instance& i, bool blanked) {
  w->U32(i.word1);
  w->EvId(e.id);
  w->U16(i.number);
  w->U16(i.word3);
  w->U8(i.status_flags);
  w->U8(i.byte5);
  w->U32(i.start);
  w->U32(i.duration);
  // Counted from the list itself; the attendance records are not written here.
  w->U32(static_cast<uint32_t>(i.attendances.size()));
  w->U32(i.word6_4);
  w->Field(blanked ? kBlank : i.location, 33);
  w->Field(blanked ? kBlank : i.title, 65);
}

// Each record repeats the event id and the instance number, so it can be matched to its instance
// wherever it stands in a reply.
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

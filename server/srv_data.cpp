// Data file: one record per line, a kind and then key=value fields separated
// by tabs. Values escape '%', tab, CR and LF as %XX. Lines starting with '#'
// and empty lines are comments.
#include "server/srv_data.h"
#include "server/srv_fields.h"
#include "server/srv_save_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <ostream>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace calserver {

// Deletes leftover temporary files beside path and returns how many went. For "data/cal.txt" it
// looks in "data" for "cal.txt.tmp" plus exactly six letters or digits, the form mkstemp gives a
// name. A path without a slash means the current directory, and one directly under the root keeps
// "/" as its directory. A directory that cannot be opened counts as nothing to remove.
int RemoveStaleTemporaries(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp";
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return 0;
  int removed = 0;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    bool pattern = true;
    for (size_t i = prefix.size(); i < name.size(); ++i)
      pattern = pattern && isalnum(static_cast<unsigned char>(name[i])) != 0;
    if (!pattern) continue;
    std::string full = dir + "/" + name;
    // The checks below need an open descriptor, so that type, owner and lock all concern the same
    // file. O_NOFOLLOW refuses a symbolic link of that name, and O_NONBLOCK keeps the open from
    // waiting on a FIFO that has no writer.
    int fd = open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st;
    // The tests run left to right, and the unlink comes only after the lock is held. A file that
    // another process keeps locked with flock makes LOCK_NB fail at once and stays; the close
    // below gives our own lock back.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
        flock(fd, LOCK_EX | LOCK_NB) == 0 && unlink(full.c_str()) == 0)
      ++removed;
    close(fd);
  }
  closedir(d);
  return removed;
}

// One mutex for the whole process, built at the first call, which C++ makes safe between threads.
// The methods of Data here do not take it themselves. Even the const FindEvent updates the event
// index, so threads that only look up events must exclude each other too.
std::mutex& DataLock() {
  static std::mutex lock;
  return lock;
}

// Compares names exactly, case included, and returns null when no section matches. The pointer
// goes into the vector, so adding a section can invalidate it.
const ProfileSection* ProfileFile::Find(const std::string& section) const {
  for (const ProfileSection& s : sections)
    if (s.name == section) return &s;
  return nullptr;
}

// A walk from the front, so its cost grows with the number of items and the first match answers.
// The pointer holds only until the vector is next changed in a way that moves its elements.
const Item* Data::FindItem(ItemId id) const {
  for (const Item& i : items)
    if (i.id == id) return &i;
  return nullptr;
}
const Node* Data::FindNode(uint16_t id) const {
  for (const Node& n : nodes)
    if (n.id == id) return &n;
  return nullptr;
}
const Zone* Data::FindZone(const std::string& id) const {
  for (const Zone& z : zones)
    if (z.id == id) return &z;
  return nullptr;
}
const char kZoneFile[] = "/users/velden/misc/timezone.ini";

// Returns the name of the first section whose "index" key has this number, or an empty string for
// index 0, a missing file or no match.
std::string Data::ZoneOfIndex(uint8_t index) const {
  auto file = profiles.find(kZoneFile);
  if (index == 0 || file == profiles.end()) return std::string();
  for (const ProfileSection& s : file->second.sections) {
    for (const auto& kv : s.keys) {
      // Key names compare without regard to case here, while sections are found elsewhere by exact
      // name.
      if (strcasecmp(kv.first.c_str(), "index") != 0) continue;
      char* end = nullptr;
      unsigned long value = strtoul(kv.second.c_str(), &end, 10);
      // A value without leading digits leaves end at its start and is skipped; without that test
      // it would read as 0. Text after the digits is ignored, so "12 x" matches index 12.
      if (end != kv.second.c_str() && value == index) return s.name;
    }
  }
  return std::string();
}

const Mail* Data::FindMail(uint32_t request_id) const {
  for (const Mail& m : mails)
    if (m.request_id == request_id) return &m;
  return nullptr;
}

Attendance* Instance::FindAttendance(ItemId attendee) {
  for (Attendance& a : attendances)
    if (a.attendee == attendee) return &a;
  return nullptr;
}
Instance* Event::FindInstance(uint16_t number) {
  for (Instance& i : instances)
    if (i.number == number) return &i;
  return nullptr;
}
// One above the highest number in use, so gaps are not filled: instances 1, 2 and 5 give 6. An
// event without instances gives 1, which fits the loader's rule that 0 is no instance number.
uint16_t Event::NextInstanceNumber() const {
  uint16_t n = 0;
  for (const Instance& i : instances)
    if (i.number > n) n = i.number;
  return static_cast<uint16_t>(n + 1);
}
// Drops the positions and the snapshot that Find compares with. The null address cannot match a
// vector that holds events, so the next Find over one rebuilds everything.
void EventIndex::Forget() {
  m_slots.clear();
  m_data = nullptr;
  m_size = 0;
  m_last = EventId();
}
// Indexes the events from position first to the end, then records the vector's address, its size
// and its last id. Find relies on these three to tell whether the positions still hold, so they
// must be set together with the slots.
void EventIndex::TakeFrom(const std::vector<Event>& events, size_t first) {
  // emplace keeps a position already held: the first of equal ids answers,
  // as a walk from the front would.
  for (size_t k = first; k < events.size(); ++k) m_slots.emplace(Key(events[k].id), k);
  m_data = events.data();
  m_size = events.size();
  m_last = m_size != 0 ? events[m_size - 1].id : EventId();
}
void EventIndex::Rebuild(const std::vector<Event>& events) {
  m_slots.clear();
  m_slots.reserve(events.size());
  TakeFrom(events, 0);
}
// Returns the position of the event or -1. The index is brought up to date here, not where events
// are added. With 100 events indexed and 3 more appended in place, only positions 100 to 102 are
// taken in; if the append moved the storage, the address differs and the whole index is rebuilt.
long EventIndex::Find(const std::vector<Event>& events, EventId id) {
  // A constant-time check that the indexed events are still in front: same storage, not shorter,
  // and the same id at the last indexed position. The size test must come before the element is
  // read, or a shortened vector would be read past its end.
  bool same = events.data() == m_data && events.size() >= m_size &&
              (m_size == 0 || events[m_size - 1].id == m_last);
  if (!same) Rebuild(events);
  else if (events.size() > m_size) TakeFrom(events, m_size);
  auto at = m_slots.find(Key(id));
  // The snapshot cannot show a change in the middle of the vector, so a hit counts only if the
  // event at that position still has the id. A miss gets no second look: code that changes ids in
  // place must call Forget first.
  if (at != m_slots.end() && at->second < events.size() && events[at->second].id == id)
    return static_cast<long>(at->second);
  if (at != m_slots.end()) {
    // The event moved under the index: look again over a fresh one.
    Rebuild(events);
    at = m_slots.find(Key(id));
    if (at != m_slots.end()) return static_cast<long>(at->second);
  }
  return -1;
}

// Null when the id is unknown. The pointer goes into the events vector and must not be kept across
// an insertion or removal.
Event* Data::FindEvent(EventId id) {
  long k = event_index.Find(events, id);
  return k < 0 ? nullptr : &events[static_cast<size_t>(k)];
}
const Event* Data::FindEvent(EventId id) const {
  long k = event_index.Find(events, id);
  return k < 0 ? nullptr : &events[static_cast<size_t>(k)];
}
// Returns the lowest number from 256 up that no item of the node uses, or 0 when all are taken.
// With 256 and 257 in use it gives 258. The counter has 32 bits because a 16-bit one would wrap
// from 65535 to 0 and never end the loop. Each try walks all items.
uint16_t Data::FreeItemNumber(uint16_t node) const {
  for (uint32_t n = 256; n <= 65535; ++n)
    if (FindItem(ItemId{static_cast<uint16_t>(n), node}) == nullptr) return static_cast<uint16_t>(n);
  return 0;
}

// Returns the minute at which the Monday of t's week begins. For t = 15000 the day is 10, a
// Friday; back is 11 % 7 = 4, so the result is day 6, minute 8640. Days 0 to 5 belong to a week
// that began before the epoch and give 0.
uint32_t WeekStart(uint32_t t) {
  // Day 0, 1 January 1991, was a Tuesday: (day + 1) % 7 days since Monday.
  uint32_t day = t / 1440;
  uint32_t back = (day + 1) % 7;
  return day < back ? 0 : (day - back) * 1440;
}

// Moves the sample events by the distance between two week starts, so that weekday and time of day
// are kept. With sample_week 8640 and now 30000, the new week starts at 28800 and delta is 20160,
// two weeks: a start at 9180, Monday 09:00, becomes 29340, again Monday 09:00. A sample_week of 0
// turns the shift off.
void Data::ShiftToWeekOf(uint32_t now) {
  if (sample_week == 0) return;
  int64_t delta = static_cast<int64_t>(WeekStart(now)) - static_cast<int64_t>(sample_week);
  // Works in signed 64 bits because delta may be negative, and stops at the ends of the 32-bit
  // range instead of wrapping round to a distant date.
  auto move = [delta](uint32_t t) {
    int64_t v = static_cast<int64_t>(t) + delta;
    return static_cast<uint32_t>(v < 0 ? 0 : v > 0xFFFFFFFFll ? 0xFFFFFFFFll : v);
  };
  for (Event& e : events) {
    // Holidays name calendar dates: moving them by weeks would put them on
    // other days, so they stay where they are.
    if (e.event_class == 1 || e.event_class == 2) continue;
    for (Instance& i : e.instances) {
      i.start = move(i.start);
      // Each attendance carries its own start, which has to move with that of the instance or the
      // two would disagree.
      for (Attendance& a : i.attendances) a.start = move(a.start);
    }
  }
  // Remembering the new week makes a second call in the same week shift by 0. WriteLines stores
  // the value too, so a saved and reloaded set is shifted only by the weeks passed since.
  sample_week = WeekStart(now);
}

std::string ItemIdText(ItemId id) {
  return std::to_string(id.number) + ":" + std::to_string(id.node);
}

namespace {

// Writes out only on success, so a default already in it survives a text that is refused.
bool ParseU32(const std::string& text, uint32_t max, uint32_t* out) {
  uint64_t v = 0;
  if (!FieldNumber(text, max, &v)) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

// The magnitude is parsed without its sign and may reach 32768, since -32768 is a valid value; the
// same magnitude without a minus is then refused.
bool ParseI16(const std::string& text, int16_t* out) {
  bool neg = !text.empty() && text[0] == '-';
  uint32_t v = 0;
  if (!ParseU32(neg ? text.substr(1) : text, 32768, &v)) return false;
  if (!neg && v > 32767) return false;
  *out = static_cast<int16_t>(neg ? -static_cast<int32_t>(v) : static_cast<int32_t>(v));
  return true;
}

// Turns %XX back into bytes, with hex digits of either case: "a%09b" becomes a, tab, b. On failure
// out holds the part decoded so far and must not be used.
bool Unescape(const std::string& v, std::string* out) {
  out->clear();
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '%') {
      *out += v[i];
      continue;
    }
    // Both digits must be present: "%41" has size 3 and passes at i = 0, while "%4" or a lone "%"
    // at the end is refused.
    if (i + 2 >= v.size()) return false;
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    int h = hex(v[i + 1]), l = hex(v[i + 2]);
    if (h < 0 || l < 0) return false;
    *out += static_cast<char>(h * 16 + l);
    i += 2;
  }
  return true;
}

// Keeps empty parts, so n separators give n + 1 parts and "a,,b" gives three. An empty text gives
// one empty part, not none, which is why the list parsers test for empty text before they split.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

// Reads "256:1,257:1" into two ids. Empty text is a valid empty list. On a bad id the list keeps
// those before it, so the caller has to drop the record.
bool ParseIdList(const std::string& text, std::vector<ItemId>* out) {
  out->clear();
  if (text.empty()) return true;
  for (const std::string& p : Split(text, ',')) {
    ItemId id;
    if (!ParseItemId(p, &id)) return false;
    out->push_back(id);
  }
  return true;
}

// Reads exactly n bytes from 2 * n digits, lower case only, unlike Unescape. Each byte is built in
// two steps: "1f" gives 1, then 1 * 16 + 15 = 31. Callers that don't know the length pass half the
// text's size; an odd text of 3 digits then asks for 1 byte, and 2 != 3 refuses it.
bool ParseHex(const std::string& text, size_t n, std::vector<uint8_t>* out) {
  if (text.size() != 2 * n) return false;
  out->assign(n, 0);
  for (size_t k = 0; k < 2 * n; ++k) {
    char c = text[k];
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (v < 0) return false;
    (*out)[k / 2] = static_cast<uint8_t>((*out)[k / 2] * 16 + v);
  }
  return true;
}

// Event numbers use the full 32 bits, whereas ParseItemId limits the number to 16. The id is
// written only when both halves are good.
bool ParseEventId(const std::string& text, EventId* id) {
  size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  uint32_t number, node;
  if (!ParseU32(text.substr(0, colon), 0xFFFFFFFFu, &number) ||
      !ParseU32(text.substr(colon + 1), 65535, &node))
    return false;
  id->number = number;
  id->node = static_cast<uint16_t>(node);
  return true;
}

std::string EventIdText(EventId id) {
  return std::to_string(id.number) + ":" + std::to_string(id.node);
}

// A comma-separated list of n numbers, each at most max.
bool ParseNumbers(const std::string& text, size_t n, uint32_t max, uint32_t* out) {
  // The count has to match exactly: two numbers are refused where three are wanted. A bad later
  // number leaves the earlier ones already written to out.
  std::vector<std::string> parts = Split(text, ',');
  if (parts.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (!ParseU32(parts[i], max, &out[i])) return false;
  return true;
}

// Writes what ParseNumbers reads. Testing out for emptiness is enough to place the commas, because
// a number never gives empty text.
std::string NumbersText(std::initializer_list<uint32_t> values) {
  std::string out;
  for (uint32_t v : values) {
    if (!out.empty()) out += ",";
    out += std::to_string(v);
  }
  return out;
}

std::string IdListText(const std::vector<ItemId>& ids) {
  std::string out;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) out += ",";
    out += ItemIdText(ids[i]);
  }
  return out;
}

// A rule list "from,to,time,weekday,offset;...".
bool ParseRules(const std::string& text, std::vector<ZoneRule>* out) {
  // Each rule needs all five fields: "0,65535,120,1,-60" sets from_day 0, to_day 65535,
  // switch_time 120, weekday 1 and offset -60. Only the offset may be negative, and switch_time
  // must be a minute of the day, at most 1439. Empty text means no rules.
  out->clear();
  if (text.empty()) return true;
  for (const std::string& r : Split(text, ';')) {
    std::vector<std::string> f = Split(r, ',');
    if (f.size() != 5) return false;
    ZoneRule z;
    uint32_t v;
    if (!ParseU32(f[0], 65535, &v)) return false;
    z.from_day = static_cast<uint16_t>(v);
    if (!ParseU32(f[1], 65535, &v)) return false;
    z.to_day = static_cast<uint16_t>(v);
    if (!ParseU32(f[2], 1439, &v)) return false;
    z.switch_time = static_cast<uint16_t>(v);
    if (!ParseU32(f[3], 65535, &v)) return false;
    z.weekday = static_cast<uint16_t>(v);
    if (!ParseI16(f[4], &z.offset)) return false;
    out->push_back(z);
  }
  return true;
}

std::string RulesText(const std::vector<ZoneRule>& rules) {
  std::string out;
  for (size_t i = 0; i < rules.size(); ++i) {
    if (i) out += ";";
    const ZoneRule& z = rules[i];
    out += std::to_string(z.from_day) + "," + std::to_string(z.to_day) + "," +
           std::to_string(z.switch_time) + "," + std::to_string(z.weekday) + "," +
           std::to_string(z.offset);
  }
  return out;
}

using Fields = std::map<std::string, std::string>;

// Typed access to the fields of one line. A getter returns true if the value is good, or if the
// key is absent and optional; in the latter case the target keeps its default. Calls can therefore
// be chained with &&, which stops at the first bad field. It refers to the fields and the error
// text without copying them, so both must outlive it.
class Record {
 public:
  Record(const Fields& f, std::string* error) : f_(f), error_(error) {}
  bool Text(const char* key, std::string* out, bool required = false) {
    auto it = f_.find(key);
    if (it == f_.end()) {
      if (required) Fail(std::string("missing ") + key);
      return !required;
    }
    *out = it->second;
    return true;
  }
  bool U32(const char* key, uint32_t max, uint32_t* out, bool required = false) {
    auto it = f_.find(key);
    if (it == f_.end()) {
      if (required) Fail(std::string("missing ") + key);
      return !required;
    }
    if (!ParseU32(it->second, max, out)) return Fail(std::string("bad number in ") + key);
    return true;
  }
  // Required unless the caller says otherwise, the opposite default to Text and U32.
  bool Id(const char* key, ItemId* out, bool required = true) {
    auto it = f_.find(key);
    if (it == f_.end()) {
      if (required) Fail(std::string("missing ") + key);
      return !required;
    }
    if (!ParseItemId(it->second, out)) return Fail(std::string("bad item id in ") + key);
    return true;
  }
  bool Event(const char* key, EventId* out) {
    auto it = f_.find(key);
    if (it == f_.end()) return Fail(std::string("missing ") + key);
    if (!ParseEventId(it->second, out)) return Fail(std::string("bad event id in ") + key);
    return true;
  }
  // n comma-separated numbers; absent: left as they are.
  bool Numbers(const char* key, size_t n, uint32_t max, uint32_t* out) {
    auto it = f_.find(key);
    if (it == f_.end()) return true;
    if (!ParseNumbers(it->second, n, max, out)) return Fail(std::string("bad numbers in ") + key);
    return true;
  }
  bool Ids(const char* key, std::vector<ItemId>* out) {
    auto it = f_.find(key);
    if (it == f_.end()) return true;
    if (!ParseIdList(it->second, out)) return Fail(std::string("bad id list in ") + key);
    return true;
  }
  // Returns false in every case, so callers can return or assign the result directly. Only the
  // first message is kept, as it names the cause.
  bool Fail(const std::string& what) {
    if (error_->empty()) *error_ = what;
    return false;
  }

 private:
  const Fields& f_;
  std::string* error_;
};

// What the loading of one file keeps to find the instance and attendance
// its lines name in constant time, however many an event holds.
class LoadIndex {
 public:
  // The instance number of event eid, or null.
  Instance* FindInstance(Data* d, EventId eid, uint16_t number) {
    // The map holds a position and not a pointer, because the vectors move their elements as they
    // grow. This works as long as loading only appends instances and never removes or reorders
    // them.
    calserver::Event* e = d->FindEvent(eid);
    auto it = instances_.find(InstanceKey(eid, number));
    return e == nullptr || it == instances_.end() ? nullptr : &e->instances[it->second];
  }
  // Notes the instance just added as the last of event eid.
  void AddInstance(const calserver::Event& e) {
    // Must be called right after the push_back, since it takes the last instance for the new one.
    // Number 3 added as the second instance is noted at position 1.
    instances_[InstanceKey(e.id, e.instances.back().number)] = e.instances.size() - 1;
  }
  // False when the attendee has an attendance of the instance already;
  // else notes it.
  bool AddAttendance(EventId eid, uint16_t number, ItemId attendee) {
    // The instance and the attendee together form the key, and insert reports whether it was new,
    // so the test and the note take a single lookup.
    uint64_t key = InstanceKey(eid, number);
    uint32_t who = uint32_t{attendee.node} << 16 | attendee.number;
    return attendances_.insert({key, who}).second;
  }

 private:
  // Packs 32 bits of event number, 16 of node and 16 of instance number without overlap, so
  // different instances never share a key. Event 7:1, instance 3 gives 7 * 2^32 + 65536 + 3.
  static uint64_t InstanceKey(EventId eid, uint16_t number) {
    return (uint64_t{eid.number} << 32) | (uint64_t{eid.node} << 16) | number;
  }
  struct Hash {
    // The multiplication spreads neighbouring keys before the attendee is mixed in. Two pairs with
    // equal hashes cost only time, because the set still compares the pairs themselves.
    size_t operator()(const std::pair<uint64_t, uint32_t>& k) const {
      return std::hash<uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
    }
  };
  std::unordered_map<uint64_t, size_t> instances_;
  std::unordered_set<std::pair<uint64_t, uint32_t>, Hash> attendances_;
};

// Builds the record of one line in a local object and, for most kinds, appends it only after every
// check has passed. Order in the file matters: an event must come before its instances, and an
// instance before its attendances. For the kinds read here, keys that nobody asks for are ignored.
// A failure must leave a text in err, because Load tests that and not the result.
bool LoadRecord(Data* d, LoadIndex* index, const std::string& kind, const Fields& f,
                std::string* err) {
  Record r(f, err);
  uint32_t v = 0;
  if (kind == "node") {
    Node n;
    bool ok = r.U32("id", 65535, &v, true) && r.Text("name", &n.name);
    n.id = static_cast<uint16_t>(v);
    if (ok) d->nodes.push_back(n);
    return ok;
  }
  if (kind == "item") {
    Item i;
    std::string prefs;
    uint32_t cls = 2, zi = 0;
    bool ok = r.Id("id", &i.id) && r.U32("class", 2, &cls) && r.Text("surname", &i.surname) &&
              r.Text("given", &i.given) && r.Text("initials", &i.initials) &&
              r.Text("unit1", &i.org_unit1) && r.Text("organisation", &i.organisation) &&
              r.Text("country", &i.country) && r.Text("address", &i.address) &&
              r.Text("employee", &i.employee) && r.Text("phone", &i.phone) &&
              r.Text("fax", &i.fax) && r.Text("extension", &i.extension) &&
              r.Text("job_title", &i.job_title) && r.Text("resource_name", &i.resource_name) &&
              r.Text("resource_number", &i.resource_number) &&
              r.Text("generation", &i.generation) && r.Text("unit2", &i.org_unit2) &&
              r.Text("unit3", &i.org_unit3) && r.Text("unit4", &i.org_unit4) &&
              r.Text("admin_domain", &i.admin_domain) &&
              r.Text("private_domain", &i.private_domain) && r.Text("further", &i.further) &&
              r.Text("prefs", &prefs) &&
              r.Text("password", &i.password_hash) && r.Text("zone", &i.zone) &&
              r.Text("zone2", &i.zone2) && r.U32("zone_index", 255, &zi);
    // An absent class means 2. The range check lets 0 through, so it is refused here.
    if (ok && cls == 0) ok = r.Fail("bad class");
    i.item_class = static_cast<uint16_t>(cls);
    i.zone_index = static_cast<uint8_t>(zi);
    // Preferences are either absent or exactly ITEM_PREFS_SIZE bytes long.
    if (ok && !prefs.empty() && !ParseHex(prefs, ITEM_PREFS_SIZE, &i.prefs))
      ok = r.Fail("bad prefs");
    // A clear-text password never enters the data set.
    if (ok && !i.password_hash.empty() && i.password_hash[0] != '$')
      ok = r.Fail("password is not a hash");
    if (ok) d->items.push_back(i);
    return ok;
  }
  if (kind == "group") {
    Group g;
    bool ok = r.U32("number", 0xFFFFFFFFu, &g.number, true) && r.U32("node", 65535, &v, true) &&
              r.Text("name", &g.name) && r.Id("owner", &g.owner) && r.Ids("members", &g.members);
    g.node = static_cast<uint16_t>(v);
    if (ok) d->groups.push_back(g);
    return ok;
  }
  if (kind == "event") {
    calserver::Event e;
    uint32_t cls = 0, pri = 2, lvl = 0;
    // Defaults for an event without "words"; the eighth number, byte14, starts at 1 and the rest
    // at 0.
    uint32_t w[9] = {0, 0, 0, 0, 0, 0, 0, 1, 0};
    bool ok = r.Event("id", &e.id) && r.Id("owner", &e.owner) &&
              r.Id("creator", &e.creator, false) && r.Id("last_writer", &e.last_writer, false) &&
              r.U32("class", 4, &cls) && r.U32("level", 4, &lvl) && r.U32("priority", 4, &pri) &&
              r.Text("title", &e.title) && r.Numbers("words", 9, 0xFFFFFFFFu, w);
    // Goes through the event index, so the check stays cheap in a file with many events.
    if (ok && d->FindEvent(e.id) != nullptr) ok = r.Fail("duplicate event");
    // Numbers allowed the full 32 bits for all nine, so those stored in narrower fields are
    // checked here, before the casts below would cut them.
    if (ok && (w[4] > 65535 || w[5] > 65535 || w[7] > 255 || w[8] > 255))
      ok = r.Fail("bad words");
    if (!ok) return false;
    // A missing creator falls back to the owner; a missing last_writer has no such fallback.
    if (e.creator.IsNull()) e.creator = e.owner;
    e.event_class = static_cast<uint16_t>(cls);
    e.security_level = lvl;
    e.priority = static_cast<uint16_t>(pri);
    e.comment_size = w[0];
    e.word5 = w[1];
    e.word6 = w[2];
    e.word8 = w[3];
    e.pair10[0] = static_cast<uint16_t>(w[4]);
    e.pair10[1] = static_cast<uint16_t>(w[5]);
    e.word12 = w[6];
    e.byte14 = static_cast<uint8_t>(w[7]);
    e.byte15 = static_cast<uint8_t>(w[8]);
    d->events.push_back(e);
    return true;
  }
  if (kind == "instance") {
    EventId eid;
    Instance i;
    uint32_t w[5] = {0, 0, 0, 0, 0};
    std::string comment, desc, contents;
    bool ok = r.Text("comment", &comment) && r.Text("attdesc", &desc) &&
              r.Text("attdata", &contents) && r.Event("event", &eid) &&
              r.U32("number", 65535, &v, true) &&
              r.U32("start", 0xFFFFFFFFu, &i.start, true) &&
              r.U32("duration", 0xFFFFFFFFu, &i.duration, true) &&
              r.Text("location", &i.location) && r.Text("title", &i.title) &&
              r.Numbers("words", 5, 0xFFFFFFFFu, w);
    i.number = static_cast<uint16_t>(v);
    calserver::Event* e = ok ? d->FindEvent(eid) : nullptr;
    if (ok && e == nullptr) ok = r.Fail("instance of an unknown event");
    // The number has to be nonzero and new within its event, since attendance lines find their
    // instance by it.
    if (ok && (i.number == 0 || index->FindInstance(d, eid, i.number) != nullptr))
      ok = r.Fail("bad instance number");
    if (ok && (w[1] > 65535 || w[2] > 255 || w[3] > 255)) ok = r.Fail("bad words");
    std::vector<uint8_t> text;
    // The hex texts carry no length of their own, so half their size is passed and an odd count of
    // digits fails. An attachment description, if given, must come to exactly 275 bytes.
    if (ok && (!ParseHex(comment, comment.size() / 2, &text) ||
               !ParseHex(desc, desc.size() / 2, &i.attach_desc) ||
               !ParseHex(contents, contents.size() / 2, &i.attach_data) ||
               (!desc.empty() && i.attach_desc.size() != 275)))
      ok = r.Fail("bad comment or attachment");
    if (!ok) return false;
    i.comment.assign(text.begin(), text.end());
    i.word1 = w[0];
    i.word3 = static_cast<uint16_t>(w[1]);
    i.status_flags = static_cast<uint8_t>(w[2]);
    i.byte5 = static_cast<uint8_t>(w[3]);
    i.word6_4 = w[4];
    e->instances.push_back(i);
    // Comes after the push_back because AddInstance reads the last instance back.
    index->AddInstance(*e);
    return true;
  }
  if (kind == "attendance") {
    EventId eid;
    Attendance a;
    uint32_t reminder[2] = {0, 0}, reply[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    uint32_t w[3] = {0, 0, 0};
    uint32_t inst = 0;
    bool ok = r.Event("event", &eid) && r.U32("instance", 65535, &inst, true) &&
              r.Id("attendee", &a.attendee) && r.U32("start", 0xFFFFFFFFu, &a.start, true) &&
              r.U32("duration", 0xFFFFFFFFu, &a.duration, true) &&
              r.Numbers("reminder", 2, 0xFFFFFFFFu, reminder) &&
              r.U32("flags", 0xFFFFFFFFu, &a.flags9) && r.Numbers("reply", 8, 255, reply) &&
              r.Numbers("words", 3, 0xFFFFFFFFu, w) && r.Id("item4a", &a.items4[0], false) &&
              r.Id("item4b", &a.items4[1], false);
    Instance* i = ok ? index->FindInstance(d, eid, static_cast<uint16_t>(inst)) : nullptr;
    if (ok && i == nullptr) ok = r.Fail("attendance of an unknown instance");
    // This notes the attendee even if a later check refuses the line. That does no harm, as any
    // refused line ends the whole load.
    if (ok && !index->AddAttendance(eid, static_cast<uint16_t>(inst), a.attendee))
      ok = r.Fail("duplicate attendance");
    // Only the first number of the pair goes into a byte; the lead keeps its 32 bits.
    if (ok && reminder[0] > 255) ok = r.Fail("bad reminder");
    if (!ok) return false;
    a.reminder_flags = static_cast<uint8_t>(reminder[0]);
    a.reminder_lead = reminder[1];
    for (int k = 0; k < 8; ++k) a.reply[k] = static_cast<uint8_t>(reply[k]);
    a.word2 = w[0];
    a.word3 = w[1];
    a.word8 = w[2];
    i->attendances.push_back(a);
    return true;
  }
  if (kind == "right") {
    Right g;
    bool ok = r.Id("grantor", &g.grantor) && r.Id("grantee", &g.grantee) &&
              r.U32("type", 0xFFFFFFFFu, &g.access_type) && r.U32("bits", 0xFFFFFFFFu, &g.bits) &&
              r.Numbers("more", 3, 0xFFFFFFFFu, g.more);
    if (ok) d->rights.push_back(g);
    return ok;
  }
  if (kind == "designate") {
    Designate g;
    bool ok = r.Id("item", &g.item) && r.Id("designate", &g.designate);
    if (ok) d->designates.push_back(g);
    return ok;
  }
  if (kind == "profile") {
    std::string file, section, key, value;
    bool ok = r.Text("file", &file, true) && r.Text("section", &section, true) &&
              r.Text("key", &key) && r.Text("value", &value);
    if (!ok) return false;
    // Creates the file's entry at its first mention. The section is then looked up, or added at
    // the end, so sections keep the order in which the file names them.
    ProfileFile& pf = d->profiles[file];
    ProfileSection* s = nullptr;
    for (ProfileSection& x : pf.sections)
      if (x.name == section) s = &x;
    if (s == nullptr) {
      pf.sections.push_back(ProfileSection{section, {}});
      s = &pf.sections.back();
    }
    // A line without a key only declares its section; WriteLines writes such a line for a section
    // that has no keys.
    if (key.empty()) return true;
    // A key given again takes its later value, as in a profile file: a
    // section holds each key once.
    for (auto& k : s->keys)
      if (k.first == key) {
        k.second = value;
        return true;
      }
    s->keys.emplace_back(key, value);
    return true;
  }
  if (kind == "zone") {
    Zone z;
    std::string b, e;
    bool ok = r.Text("id", &z.id, true) && r.Text("name", &z.name) &&
              r.Text("country", &z.country) && r.Text("begin", &b) && r.Text("end", &e);
    if (ok && (!ParseRules(b, &z.begin) || !ParseRules(e, &z.end))) ok = r.Fail("bad rules");
    if (ok) d->zones.push_back(z);
    return ok;
  }
  if (kind == "mail") {
    Mail m;
    bool ok = r.U32("id", 0xFFFFFFFFu, &m.request_id, true) && r.Id("sender", &m.sender) &&
              r.Text("text1", &m.text1) &&
              r.Text("text2", &m.text2) && r.Ids("recipients", &m.recipients) &&
              r.Text("message", &m.message);
    if (ok) d->mails.push_back(m);
    return ok;
  }
  if (kind == "synckey") {
    std::string key;
    ItemId id;
    bool ok = r.Text("key", &key, true) && r.Id("item", &id);
    // A key given again takes the item of its later line.
    if (ok) d->sync_keys[key] = id;
    return ok;
  }
  if (kind == "counter") {
    // Writes straight into the data set. Load passes a fresh one and drops it on any failure, so
    // no half-read counters remain. Only next_request_id is required.
    bool ok = r.U32("next_request_id", 0xFFFFFFFFu, &d->next_request_id, true) &&
              r.U32("next_event_number", 0xFFFFFFFFu, &d->next_event_number) &&
              r.U32("sampleweek", 0xFFFFFFFFu, &d->sample_week);
    return ok;
  }
  // Kinds not handled above go to two other loaders. The address book one reports through
  // abook_kind whether the kind was its own, because false alone could mean either a bad record or
  // an unknown kind.
  if (IsGtKind(kind)) return LoadGtRecord(&d->gt, kind, f, err);
  bool abook_kind = false;
  bool abook_ok = LoadAddrBookRecord(&d->abook, kind, f, err, &abook_kind);
  if (abook_kind) return abook_ok;
  *err = "unknown record kind " + kind;
  return false;
}

// The next line of f without its newline; false at the end of the file
// (or a read that failed) with nothing read.
bool ReadLine(FILE* f, std::string* line) {
  // An empty line and the end of the file both leave line empty; the result tells them apart. "a",
  // an empty line and an unfinished "b" give three lines and then false, so a last line without a
  // newline is not lost.
  line->clear();
  int ch;
  while ((ch = getc_unlocked(f)) != EOF && ch != '\n') line->push_back(static_cast<char>(ch));
  return ch == '\n' || !line->empty();
}

}  // namespace

// Splits at the first colon: "256:1" is number 256 on node 1, both limited to 16 bits. The id is
// untouched on failure.
bool ParseItemId(const std::string& text, ItemId* id) {
  size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  uint32_t number, node;
  if (!ParseU32(text.substr(0, colon), 65535, &number) ||
      !ParseU32(text.substr(colon + 1), 65535, &node))
    return false;
  id->number = static_cast<uint16_t>(number);
  id->node = static_cast<uint16_t>(node);
  return true;
}

// Replaces the data set with the file's contents, or leaves it wholly as it was. All lines go into
// a fresh set that is moved over this one only at the end. The first bad line stops the load with
// an error of the form path:line: reason.
bool Data::Load(const std::string& path, std::string* error) {
  // Opened without waiting for a FIFO's writer; only a regular file is read.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat st;
  // When the open fails, fstat is not called, so errno still tells why. The message is built
  // before close, which may change errno.
  if (fd < 0 || fstat(fd, &st) != 0) {
    *error = path + ": cannot be read: " + strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  // Checks the open descriptor and not the path, so the file that was checked is the one that is
  // read.
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    *error = path + ": not a regular file";
    return false;
  }
  // From here the stream owns the descriptor and every return closes both. If fdopen fails,
  // nothing owns it and it has to be closed by hand.
  std::unique_ptr<FILE, int (*)(FILE*)> in(fdopen(fd, "r"), fclose);
  if (in == nullptr) {
    *error = path + ": cannot be read: " + strerror(errno);
    close(fd);
    return false;
  }
  Data fresh;
  LoadIndex index;
  std::string line;
  int number = 0;
  while (ReadLine(in.get(), &line)) {
    ++number;
    // Lets files with CR LF line ends load alike. No data is lost, because a CR inside a value is
    // written escaped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // Splitting comes before unescaping, so a tab inside a value, written %09, cannot be taken for
    // a separator.
    std::vector<std::string> parts = Split(line, '\t');
    Fields fields;
    std::string err;
    for (size_t i = 1; i < parts.size(); ++i) {
      if (parts[i].empty()) continue;
      // Only the first '=' separates, so a value may contain more of them. A key repeated on the
      // line keeps its last value.
      size_t eq = parts[i].find('=');
      std::string value;
      if (eq == std::string::npos || !Unescape(parts[i].substr(eq + 1), &value)) {
        err = "bad field";
        break;
      }
      fields[parts[i].substr(0, eq)] = value;
    }
    if (err.empty()) LoadRecord(&fresh, &index, parts[0], fields, &err);
    if (!err.empty()) {
      *error = path + ":" + std::to_string(number) + ": " + err;
      return false;
    }
  }
  // ReadLine also returns false when a read fails. Without this test a file read only in part
  // would replace the data set as if it were complete.
  if (ferror(in.get())) {
    *error = path + ": cannot be read: " + strerror(errno);
    return false;
  }
  *this = std::move(fresh);
  return true;
}

namespace {
// Each field brings its own leading tab, so a record is its kind, then the fields, then a newline
// from the caller.
void Put(std::ostream& o, const char* key, const std::string& value) {
  o << '\t' << key << '=' << FieldEscape(value);
}
}  // namespace

// Writes the whole set in the form Load reads. All events come first, then all instances, then all
// attendances, because Load refuses a line that names an event or instance it has not yet met. A
// key renamed here must be renamed in LoadRecord too.
void Data::WriteLines(std::ostream& o) const {
  o << "# calserver data file\n";
  o << "counter";
  Put(o, "next_request_id", std::to_string(next_request_id));
  Put(o, "next_event_number", std::to_string(next_event_number));
  if (sample_week != 0) Put(o, "sampleweek", std::to_string(sample_week));
  o << '\n';
  for (const Node& n : nodes) {
    o << "node";
    Put(o, "id", std::to_string(n.id));
    Put(o, "name", n.name);
    o << '\n';
  }
  for (const Item& i : items) {
    o << "item";
    Put(o, "id", ItemIdText(i.id));
    Put(o, "class", std::to_string(i.item_class));
    const std::pair<const char*, const std::string*> texts[] = {
        {"surname", &i.surname},     {"given", &i.given},
        {"initials", &i.initials},   {"unit1", &i.org_unit1},
        {"organisation", &i.organisation}, {"country", &i.country},
        {"address", &i.address},     {"employee", &i.employee},
        {"phone", &i.phone},         {"fax", &i.fax},
        {"extension", &i.extension}, {"job_title", &i.job_title},
        {"resource_name", &i.resource_name}, {"resource_number", &i.resource_number},
        {"password", &i.password_hash}, {"zone", &i.zone}, {"zone2", &i.zone2},
        {"generation", &i.generation}, {"unit2", &i.org_unit2}, {"unit3", &i.org_unit3},
        {"unit4", &i.org_unit4}, {"admin_domain", &i.admin_domain},
        {"private_domain", &i.private_domain}, {"further", &i.further}};
    // Empty texts are left out, since an absent key leaves the field at its default when loaded.
    for (const auto& t : texts)
      if (!t.second->empty()) Put(o, t.first, *t.second);
    Put(o, "zone_index", std::to_string(i.zone_index));
    if (!i.prefs.empty()) Put(o, "prefs", FieldHex(i.prefs));
    o << '\n';
  }
  for (const Group& g : groups) {
    o << "group";
    Put(o, "number", std::to_string(g.number));
    Put(o, "node", std::to_string(g.node));
    Put(o, "name", g.name);
    Put(o, "owner", ItemIdText(g.owner));
    Put(o, "members", IdListText(g.members));
    o << '\n';
  }
  for (const calserver::Event& e : events) {
    o << "event";
    Put(o, "id", EventIdText(e.id));
    Put(o, "owner", ItemIdText(e.owner));
    Put(o, "creator", ItemIdText(e.creator));
    Put(o, "last_writer", ItemIdText(e.last_writer));
    Put(o, "class", std::to_string(e.event_class));
    Put(o, "level", std::to_string(e.security_level));
    Put(o, "priority", std::to_string(e.priority));
    Put(o, "title", e.title);
    // The order has to match the array w in LoadRecord: the seventh number, word12, comes back as
    // w[6]. A swap would load without an error and fill the wrong fields.
    Put(o, "words", NumbersText({e.comment_size, e.word5, e.word6, e.word8, e.pair10[0],
                                 e.pair10[1], e.word12, e.byte14, e.byte15}));
    o << '\n';
  }
  for (const calserver::Event& e : events) {
    for (const Instance& i : e.instances) {
      o << "instance";
      Put(o, "event", EventIdText(e.id));
      Put(o, "number", std::to_string(i.number));
      Put(o, "start", std::to_string(i.start));
      Put(o, "duration", std::to_string(i.duration));
      Put(o, "location", i.location);
      Put(o, "title", i.title);
      // Same order as the five words of the instance branch in LoadRecord, where the second must
      // fit 16 bits and the third and fourth 8.
      Put(o, "words", NumbersText({i.word1, i.word3, i.status_flags, i.byte5, i.word6_4}));
      if (!i.comment.empty())
        Put(o, "comment", FieldHex(std::vector<uint8_t>(i.comment.begin(), i.comment.end())));
      // The description decides for both keys; an attachment with empty contents still gets an
      // "attdata" key with no value.
      if (!i.attach_desc.empty()) {
        Put(o, "attdesc", FieldHex(i.attach_desc));
        Put(o, "attdata", FieldHex(i.attach_data));
      }
      o << '\n';
    }
  }
  for (const calserver::Event& e : events) {
    for (const Instance& i : e.instances) {
      for (const Attendance& a : i.attendances) {
        o << "attendance";
        Put(o, "event", EventIdText(e.id));
        Put(o, "instance", std::to_string(i.number));
        Put(o, "attendee", ItemIdText(a.attendee));
        Put(o, "start", std::to_string(a.start));
        Put(o, "duration", std::to_string(a.duration));
        Put(o, "reminder", NumbersText({a.reminder_flags, a.reminder_lead}));
        Put(o, "flags", std::to_string(a.flags9));
        Put(o, "reply", NumbersText({a.reply[0], a.reply[1], a.reply[2], a.reply[3], a.reply[4],
                                     a.reply[5], a.reply[6], a.reply[7]}));
        Put(o, "words", NumbersText({a.word2, a.word3, a.word8}));
        // Null ids are left out; Load takes both keys as optional.
        if (!a.items4[0].IsNull()) Put(o, "item4a", ItemIdText(a.items4[0]));
        if (!a.items4[1].IsNull()) Put(o, "item4b", ItemIdText(a.items4[1]));
        o << '\n';
      }
    }
  }
  SaveGt(gt, o);
  for (const Right& g : rights) {
    o << "right";
    Put(o, "grantor", ItemIdText(g.grantor));
    Put(o, "grantee", ItemIdText(g.grantee));
    Put(o, "type", std::to_string(g.access_type));
    Put(o, "bits", std::to_string(g.bits));
    // The three numbers are written together or not at all, because Numbers refuses a shorter
    // list.
    if (g.more[0] != 0 || g.more[1] != 0 || g.more[2] != 0)
      Put(o, "more", NumbersText({g.more[0], g.more[1], g.more[2]}));
    o << '\n';
  }
  for (const Designate& g : designates) {
    o << "designate";
    Put(o, "item", ItemIdText(g.item));
    Put(o, "designate", ItemIdText(g.designate));
    o << '\n';
  }
  for (const auto& pf : profiles) {
    for (const ProfileSection& s : pf.second.sections) {
      // A section without keys would otherwise leave no trace in the file and be gone after the
      // next load.
      if (s.keys.empty()) {
        o << "profile";
        Put(o, "file", pf.first);
        Put(o, "section", s.name);
        o << '\n';
      }
      for (const auto& kv : s.keys) {
        o << "profile";
        Put(o, "file", pf.first);
        Put(o, "section", s.name);
        Put(o, "key", kv.first);
        Put(o, "value", kv.second);
        o << '\n';
      }
    }
  }
  for (const Zone& z : zones) {
    o << "zone";
    Put(o, "id", z.id);
    Put(o, "name", z.name);
    Put(o, "country", z.country);
    Put(o, "begin", RulesText(z.begin));
    Put(o, "end", RulesText(z.end));
    o << '\n';
  }
  for (const Mail& m : mails) {
    o << "mail";
    Put(o, "id", std::to_string(m.request_id));
    Put(o, "sender", ItemIdText(m.sender));
    Put(o, "text1", m.text1);
    Put(o, "text2", m.text2);
    Put(o, "recipients", IdListText(m.recipients));
    Put(o, "message", m.message);
    o << '\n';
  }
  for (const auto& k : sync_keys) {
    o << "synckey";
    Put(o, "key", k.first);
    Put(o, "item", ItemIdText(k.second));
    o << '\n';
  }
  SaveAddrBook(abook, o);
}

// Writes the set through a SaveFile and commits only once WriteLines has come to its end. If
// opening or memory fails, it returns false with the reason in error and never reaches the commit.
bool Data::Save(const std::string& path, std::string* error) const {
  SaveFile file(path);
  try {
    if (!file.Open(error)) return false;
    WriteLines(file.out());
  } catch (const std::bad_alloc&) {
    // The file stays as it was (the temporary one goes with the SaveFile).
    *error = "cannot write " + path + ": out of memory";
    return false;
  }
  return file.Commit(error);
}

}  // namespace calserver

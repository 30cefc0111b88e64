// Lines of the group details, tasks, projects, time stamps, server requests
// and node records in the data file. Wire records are written in hex;
// texts are escaped as the other lines escape them (%XX for '%', tab, CR
// and LF).
#include "server/srv_data_gt.h"
#include "server/srv_fields.h"

namespace calserver {

// Scans the tasks in order, comparing the number in wire bytes 0 to 3 and the node in bytes 4 and
// 5; null when none fits. The pointer goes into the vector, so adding or removing tasks may
// invalidate it.
GtTask* GtStore::FindTask(uint32_t number, uint16_t node) {
  for (GtTask& t : tasks)
    if (GetU32(t.wire, 0) == number && GetU16(t.wire, 4) == node) return &t;
  return nullptr;
}

// Reads big-endian: 00 00 03 E8 gives 1000. A read that would run past the end gives 0, which the
// caller can't tell from a stored 0.
uint32_t GetU32(const std::vector<uint8_t>& b, size_t at) {
  if (at + 4 > b.size()) return 0;
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
         b[at + 3];
}
uint16_t GetU16(const std::vector<uint8_t>& b, size_t at) {
  if (at + 2 > b.size()) return 0;
  return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}
// Stores the high byte first, with shifts of 24, 16, 8 and 0. A write that would not fit whole is
// dropped, and the record never grows.
void PutU32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
  if (at + 4 > b->size()) return;
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void PutU16(std::vector<uint8_t>* b, size_t at, uint16_t v) {
  if (at + 2 > b->size()) return;
  (*b)[at] = static_cast<uint8_t>(v >> 8);
  (*b)[at + 1] = static_cast<uint8_t>(v);
}

namespace {

using Fields = std::map<std::string, std::string>;

// Accepts exactly two digits a byte, in either case, so a 28-byte record needs 56 characters. A
// bad digit leaves out partly filled; the caller must then discard it.
bool FromHex(const std::string& s, size_t size, std::vector<uint8_t>* out) {
  if (s.size() != size * 2) return false;
  out->assign(size, 0);
  for (size_t i = 0; i < size; ++i) {
    auto v = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    int h = v(s[2 * i]), l = v(s[2 * i + 1]);
    if (h < 0 || l < 0) return false;
    (*out)[i] = static_cast<uint8_t>(h * 16 + l);
  }
  return true;
}

// An absent optional field succeeds and leaves *out alone, so the caller's default stands. A field
// that is present must parse and lie within max, required or not.
bool Number(const Fields& f, const char* key, uint32_t max, uint32_t* out, bool required) {
  auto it = f.find(key);
  if (it == f.end()) return !required;
  uint64_t v = 0;
  if (!FieldNumber(it->second, max, &v)) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

bool Wire(const Fields& f, const char* key, size_t size, std::vector<uint8_t>* out) {
  auto it = f.find(key);
  return it != f.end() && FromHex(it->second, size, out);
}

}  // namespace

bool IsGtKind(const std::string& kind) {
  return kind == "groupinfo" || kind == "task" || kind == "project" || kind == "stamp" ||
         kind == "srvrequest" || kind == "noderec" || kind == "gtcounter";
}

// Builds each record in a local and stores it only when all its fields parsed, so a bad record
// line adds nothing. A kind that is not handled here returns true without effect, so callers
// should ask IsGtKind first.
bool LoadGtRecord(GtStore* s, const std::string& kind, const Fields& f, std::string* error) {
  bool ok = true;
  if (kind == "groupinfo") {
    uint32_t number = 0, node = 0, an = 0, ad = 0;
    GroupInfo g;
    ok = Number(f, "number", 0xFFFFFFFFu, &number, true) && Number(f, "node", 65535, &node, true) &&
         Number(f, "kind", 2, &g.kind, true) && Number(f, "word", 0xFFFFFFFFu, &g.word, false) &&
         Number(f, "admin_number", 65535, &an, false) &&
         Number(f, "admin_node", 65535, &ad, false);
    // Nothing is lost in narrowing, as Number has held both values to 65535.
    g.admin_number = static_cast<uint16_t>(an);
    g.admin_node = static_cast<uint16_t>(ad);
    g.text = FieldText(f, "text");
    if (ok) s->group_info[{number, static_cast<uint16_t>(node)}] = g;
  } else if (kind == "task") {
    GtTask t;
    ok = Wire(f, "record", 535, &t.wire);
    auto c = f.find("comment");
    if (ok && c != f.end()) {
      t.has_comment = true;
      t.comment = c->second;
      // The line holds the comment without its terminating zero, so it is put back here. An empty
      // comment field still counts as a comment, of one zero byte.
      t.comment.push_back('\0');
    }
    auto d = f.find("attach");
    if (ok && d != f.end()) {
      ok = FromHex(d->second, 275, &t.attach_desc);
      std::string data = FieldText(f, "attach_data");
      // The size comes from the text itself. Halving rounds down, so 5 digits ask for 2 bytes, or
      // 4 digits, and FromHex refuses the odd length; no data at all gives an empty attachment.
      ok = ok && FromHex(data, data.size() / 2, &t.attach_data);
    }
    if (ok) s->tasks.push_back(t);
  } else if (kind == "project") {
    std::vector<uint8_t> w;
    ok = Wire(f, "record", 87, &w);
    if (ok) s->projects.push_back(w);
  } else if (kind == "stamp") {
    std::vector<uint8_t> w;
    ok = Wire(f, "record", 28, &w);
    if (ok) s->stamps.push_back(w);
  } else if (kind == "srvrequest") {
    std::vector<uint8_t> w;
    ok = Wire(f, "record", 46, &w);
    if (ok) s->requests.push_back(w);
  } else if (kind == "noderec") {
    std::vector<uint8_t> w;
    ok = Wire(f, "record", 457, &w);
    // The key is the node number in the record's first two bytes, so a later line for the same
    // node replaces the earlier one.
    if (ok) s->node_records[GetU16(w, 0)] = w;
  } else if (kind == "gtcounter") {
    ok = Number(f, "group", 0xFFFFFFFFu, &s->next_group, false) &&
         Number(f, "task", 0xFFFFFFFFu, &s->next_task, false) &&
         Number(f, "project", 0xFFFFFFFFu, &s->next_project, false) &&
         Number(f, "request", 0xFFFFFFFFu, &s->next_request, false);
  }
  // An error set earlier is kept, so the first one is reported.
  if (!ok && error->empty()) *error = "bad " + kind + " line";
  return ok;
}

// Writes the lines that LoadGtRecord reads; field names and record sizes must stay in step between
// the two.
void SaveGt(const GtStore& s, std::ostream& o) {
  o << "gtcounter\tgroup=" << s.next_group << "\ttask=" << s.next_task
    << "\tproject=" << s.next_project << "\trequest=" << s.next_request << '\n';
  for (const auto& g : s.group_info) {
    o << "groupinfo\tnumber=" << g.first.first << "\tnode=" << g.first.second
      << "\tkind=" << g.second.kind << "\tword=" << g.second.word
      << "\tadmin_number=" << g.second.admin_number << "\tadmin_node=" << g.second.admin_node;
    if (!g.second.text.empty()) o << "\ttext=" << FieldEscape(g.second.text);
    o << '\n';
  }
  for (const GtTask& t : s.tasks) {
    o << "task\trecord=" << FieldHex(t.wire);
    if (t.has_comment) {
      std::string c = t.comment;
      if (!c.empty() && c.back() == '\0') c.pop_back();
      o << "\tcomment=" << FieldEscape(c);
    }
    // A non-empty description is what marks an attachment; its data may be empty.
    if (!t.attach_desc.empty())
      o << "\tattach=" << FieldHex(t.attach_desc) << "\tattach_data=" << FieldHex(t.attach_data);
    o << '\n';
  }
  for (const auto& p : s.projects) o << "project\trecord=" << FieldHex(p) << '\n';
  for (const auto& p : s.stamps) o << "stamp\trecord=" << FieldHex(p) << '\n';
  for (const auto& p : s.requests) o << "srvrequest\trecord=" << FieldHex(p) << '\n';
  for (const auto& p : s.node_records) o << "noderec\trecord=" << FieldHex(p.second) << '\n';
}

}  // namespace calserver

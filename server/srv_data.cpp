// Data file: one record per line, a kind and then key=value fields separated
// by tabs. Values escape '%', tab, CR and LF as %XX. Lines starting with '#'
// and empty lines are comments.
#include "server/srv_data.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace calserver {

std::mutex& DataLock() {
  static std::mutex lock;
  return lock;
}

const ProfileSection* ProfileFile::Find(const std::string& section) const {
  for (const ProfileSection& s : sections)
    if (s.name == section) return &s;
  return nullptr;
}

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
const Mail* Data::FindMail(uint32_t request_id) const {
  for (const Mail& m : mails)
    if (m.request_id == request_id) return &m;
  return nullptr;
}

std::string ItemIdText(ItemId id) {
  return std::to_string(id.number) + ":" + std::to_string(id.node);
}

namespace {

bool ParseU32(const std::string& text, uint32_t max, uint32_t* out) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > max) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

bool ParseI16(const std::string& text, int16_t* out) {
  bool neg = !text.empty() && text[0] == '-';
  uint32_t v = 0;
  if (!ParseU32(neg ? text.substr(1) : text, 32768, &v)) return false;
  if (!neg && v > 32767) return false;
  *out = static_cast<int16_t>(neg ? -static_cast<int32_t>(v) : static_cast<int32_t>(v));
  return true;
}

std::string Escape(const std::string& v) {
  std::string out;
  for (char c : v) {
    if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
      char buf[4];
      snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

bool Unescape(const std::string& v, std::string* out) {
  out->clear();
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '%') {
      *out += v[i];
      continue;
    }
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
  bool Id(const char* key, ItemId* out, bool required = true) {
    auto it = f_.find(key);
    if (it == f_.end()) {
      if (required) Fail(std::string("missing ") + key);
      return !required;
    }
    if (!ParseItemId(it->second, out)) return Fail(std::string("bad item id in ") + key);
    return true;
  }
  bool Ids(const char* key, std::vector<ItemId>* out) {
    auto it = f_.find(key);
    if (it == f_.end()) return true;
    if (!ParseIdList(it->second, out)) return Fail(std::string("bad id list in ") + key);
    return true;
  }
  bool Fail(const std::string& what) {
    if (error_->empty()) *error_ = what;
    return false;
  }

 private:
  const Fields& f_;
  std::string* error_;
};

bool LoadRecord(Data* d, const std::string& kind, const Fields& f, std::string* err) {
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
    uint32_t cls = 2, zi = 0;
    bool ok = r.Id("id", &i.id) && r.U32("class", 2, &cls) && r.Text("surname", &i.surname) &&
              r.Text("given", &i.given) && r.Text("initials", &i.initials) &&
              r.Text("unit1", &i.org_unit1) && r.Text("organisation", &i.organisation) &&
              r.Text("country", &i.country) && r.Text("address", &i.address) &&
              r.Text("employee", &i.employee) && r.Text("phone", &i.phone) &&
              r.Text("fax", &i.fax) && r.Text("extension", &i.extension) &&
              r.Text("job_title", &i.job_title) && r.Text("resource_name", &i.resource_name) &&
              r.Text("resource_number", &i.resource_number) &&
              r.Text("password", &i.password_hash) && r.Text("zone", &i.zone) &&
              r.Text("zone2", &i.zone2) && r.U32("zone_index", 255, &zi);
    if (ok && cls == 0) ok = r.Fail("bad class");
    i.item_class = static_cast<uint16_t>(cls);
    i.zone_index = static_cast<uint8_t>(zi);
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
  if (kind == "meeting") {
    Meeting m;
    bool ok = r.U32("number", 0xFFFFFFFFu, &m.number, true) && r.U32("node", 65535, &v, true) &&
              r.Id("owner", &m.owner) && r.U32("start", 0xFFFFFFFFu, &m.start, true) &&
              r.U32("duration", 0xFFFFFFFFu, &m.duration, true) && r.Text("title", &m.title) &&
              r.Ids("attendees", &m.attendees);
    m.node = static_cast<uint16_t>(v);
    if (ok) d->meetings.push_back(m);
    return ok;
  }
  if (kind == "right") {
    Right g;
    bool ok = r.Id("grantor", &g.grantor) && r.Id("grantee", &g.grantee) &&
              r.U32("type", 0xFFFFFFFFu, &g.access_type) && r.U32("bits", 0xFFFFFFFFu, &g.bits);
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
    ProfileFile& pf = d->profiles[file];
    ProfileSection* s = nullptr;
    for (ProfileSection& x : pf.sections)
      if (x.name == section) s = &x;
    if (s == nullptr) {
      pf.sections.push_back(ProfileSection{section, {}});
      s = &pf.sections.back();
    }
    if (!key.empty()) s->keys.emplace_back(key, value);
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
    if (ok) d->sync_keys[key] = id;
    return ok;
  }
  if (kind == "counter") {
    bool ok = r.U32("next_request_id", 0xFFFFFFFFu, &d->next_request_id, true);
    return ok;
  }
  *err = "unknown record kind " + kind;
  return false;
}

}  // namespace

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

bool Data::Load(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot be read";
    return false;
  }
  Data fresh;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> parts = Split(line, '\t');
    Fields fields;
    std::string err;
    for (size_t i = 1; i < parts.size(); ++i) {
      if (parts[i].empty()) continue;
      size_t eq = parts[i].find('=');
      std::string value;
      if (eq == std::string::npos || !Unescape(parts[i].substr(eq + 1), &value)) {
        err = "bad field";
        break;
      }
      fields[parts[i].substr(0, eq)] = value;
    }
    if (err.empty()) LoadRecord(&fresh, parts[0], fields, &err);
    if (!err.empty()) {
      *error = path + ":" + std::to_string(number) + ": " + err;
      return false;
    }
  }
  *this = std::move(fresh);
  return true;
}

namespace {
void Put(std::ostringstream& o, const char* key, const std::string& value) {
  o << '\t' << key << '=' << Escape(value);
}
}  // namespace

bool Data::Save(const std::string& path, std::string* error) const {
  std::ostringstream o;
  o << "# calserver data file\n";
  o << "counter";
  Put(o, "next_request_id", std::to_string(next_request_id));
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
        {"password", &i.password_hash}, {"zone", &i.zone}, {"zone2", &i.zone2}};
    for (const auto& t : texts)
      if (!t.second->empty()) Put(o, t.first, *t.second);
    Put(o, "zone_index", std::to_string(i.zone_index));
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
  for (const Meeting& m : meetings) {
    o << "meeting";
    Put(o, "number", std::to_string(m.number));
    Put(o, "node", std::to_string(m.node));
    Put(o, "owner", ItemIdText(m.owner));
    Put(o, "start", std::to_string(m.start));
    Put(o, "duration", std::to_string(m.duration));
    Put(o, "title", m.title);
    Put(o, "attendees", IdListText(m.attendees));
    o << '\n';
  }
  for (const Right& g : rights) {
    o << "right";
    Put(o, "grantor", ItemIdText(g.grantor));
    Put(o, "grantee", ItemIdText(g.grantee));
    Put(o, "type", std::to_string(g.access_type));
    Put(o, "bits", std::to_string(g.bits));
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
  const std::string text = o.str();

  std::string tmp = path + ".tmpXXXXXX";
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());  // created 0600
  if (fd < 0) {
    *error = "cannot create " + tmp + ": " + strerror(errno);
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && rename(name.data(), path.c_str()) != 0) ok = false;
  if (!ok) {
    *error = "cannot write " + path + ": " + strerror(errno);
    unlink(name.data());
    return false;
  }
  return true;
}

}  // namespace calserver

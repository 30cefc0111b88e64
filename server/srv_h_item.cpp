// Item requests: selections and their enumeration, reading, writing,
// allocating and deleting items, and the item passwords.
//
// Item records leave the server with an empty password field; a record
// written back never changes the password, which only the password
// requests set, by the caller's rights: the item itself with its current
// password, or the system item of the item's node.
#include <algorithm>
#include <cctype>

#include "server/srv_handlers.h"
#include "server/srv_holidays.h"
#include "server/srv_password.h"
#include "server/srv_server.h"

namespace calserver {
namespace {

enum : uint32_t {
  MODE_EXTENDED = 0x80000000u,
  R_BAD_PATTERN_NAME = 0x13671,
  R_BAD_PATTERN_NUMBER = 0x13672,
};

// Letter, major, minor of an "A.02.53" text as one number.
uint32_t VersionValue(const std::string& v) {
  if (v.size() < 7) return 0;
  return static_cast<uint32_t>((toupper(static_cast<unsigned char>(v[0])) - 'A') * 10000 +
                               ((v[2] - '0') * 10 + (v[3] - '0')) * 100 + (v[5] - '0') * 10 +
                               (v[6] - '0'));
}

// Only servers of "A.02.53" and later know the extended mode of the item
// selections; older ones answer 0x13204.
bool ExtendedModeRefused(const Ctx& c, uint32_t mode) {
  return (mode & MODE_EXTENDED) != 0 && VersionValue(c.Version(2)) < VersionValue("A.02.53");
}

bool IsSysopFor(const Ctx& c, ItemId item) {
  return c.session.signed_on && c.session.item.number == 1 && c.session.item.node == item.node;
}

uint32_t ItemSet(Ctx& c, const std::vector<const Item*>& items) {
  ResultSet set;
  set.kind = 293;
  for (const Item* item : items) {
    Writer w;
    WriteItemRecord(&w, *item);
    set.records.push_back(std::move(w.data()));
  }
  return c.AddSet(std::move(set));
}

void AnswerSet(Ctx& c, const std::vector<const Item*>& items, Writer& out) {
  uint32_t set_id = 0, count = 0;
  if (c.result == R_OK) {
    set_id = ItemSet(c, items);
    count = static_cast<uint32_t>(items.size());
  }
  out.U32(set_id);
  out.U32(count);
}

std::vector<const Item*> ItemsOfNode(const Data& d, uint16_t node) {
  std::vector<const Item*> out;
  for (const Item& item : d.items)
    if (item.id.node == node) out.push_back(&item);
  return out;
}

// 293: mode, w1, w2 (130) -> set id (264), count (130). The items of the
// open base's node.
void ItemSelect(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  in.U32();
  in.U32();
  std::vector<const Item*> items;
  if (c.Go(in)) items = ItemsOfNode(c.data, c.session.node);
  AnswerSet(c, items, out);
}

// 394: as 293 (the items of the open base's node).
void ItemSelectLocals(Ctx& c, Reader& in, Writer& out) { ItemSelect(c, in, out); }

// 346: mode, node (263), w1, w2 -> set, count.
void ItemSelectByNodeId(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  uint16_t node = in.U16();
  in.U32();
  in.U32();
  std::vector<const Item*> items;
  if (c.Go(in)) {
    if (ExtendedModeRefused(c, mode))
      c.result = R_BAD_REQUEST;
    else if (c.data.FindNode(node) == nullptr)
      c.result = R_OTHER_NODE;
    else
      items = ItemsOfNode(c.data, node);
  }
  AnswerSet(c, items, out);
}

// 300: mode, group id (292), w1, w2 -> set, count. The group's members.
void ItemSelectByGroupId(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint32_t number = in.U32();
  uint16_t node = in.U16();
  in.U32();
  in.U32();
  std::vector<const Item*> items;
  if (c.Go(in)) {
    const Group* group = nullptr;
    for (const Group& g : c.data.groups)
      if (g.number == number && g.node == node) group = &g;
    if (group == nullptr) {
      c.result = R_NO_SUCH_ITEM;
    } else {
      for (ItemId id : group->members)
        if (const Item* item = c.data.FindItem(id)) items.push_back(item);
    }
  }
  AnswerSet(c, items, out);
}

// 480: mode, n x item id -> set, count. The listed items that exist.
void ItemSelectByIdList(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint32_t n = in.U32();
  std::vector<ItemId> ids;
  for (uint32_t k = 0; k < n && in.ok(); ++k) ids.push_back(in.Id());
  std::vector<const Item*> items;
  if (c.Go(in))
    for (ItemId id : ids)
      if (const Item* item = c.data.FindItem(id)) items.push_back(item);
  AnswerSet(c, items, out);
}

// 426 and 474: mode, item id (258), w1 to w4 (289) -> set, count. The
// items that granted rights to the item, or that it granted rights to.
void SelectByRights(Ctx& c, Reader& in, Writer& out, bool grantors) {
  in.U32();
  ItemId id = in.Id();
  for (int k = 0; k < 4; ++k) in.U32();
  std::vector<const Item*> items;
  if (c.Go(in)) {
    for (const Right& r : c.data.rights) {
      ItemId other = grantors ? r.grantor : r.grantee;
      if (!((grantors ? r.grantee : r.grantor) == id)) continue;
      const Item* item = c.data.FindItem(other);
      bool seen = false;
      for (const Item* i : items) seen = seen || i == item;
      if (item != nullptr && !seen) items.push_back(item);
    }
  }
  AnswerSet(c, items, out);
}
void ItemSelectForGrantee(Ctx& c, Reader& in, Writer& out) { SelectByRights(c, in, out, true); }
void ItemSelectForGrantor(Ctx& c, Reader& in, Writer& out) { SelectByRights(c, in, out, false); }

// A pattern of the searches: case-blind, a final "*" matches any
// continuation, an absent or empty pattern matches everything.
bool PatternMatches(const std::string& pattern, const std::string& text) {
  if (pattern.empty() || pattern == "*") return true;
  bool prefix = pattern.back() == '*';
  std::string p = prefix ? pattern.substr(0, pattern.size() - 1) : pattern;
  if (prefix ? text.size() < p.size() : text.size() != p.size()) return false;
  for (size_t k = 0; k < p.size(); ++k)
    if (tolower(static_cast<unsigned char>(p[k])) != tolower(static_cast<unsigned char>(text[k])))
      return false;
  return true;
}

// The parts of an X.400 search text ("S=Oka*/G=Lena"); false when a key is
// unknown or a value longer than its field.
struct X400Query {
  std::vector<std::pair<std::string, std::string>> parts;
  bool Parse(const std::string& text) {
    std::string part;
    std::vector<std::string> pieces;
    for (size_t k = 0; k < text.size(); ++k) {
      if (text[k] == '\\' && k + 1 < text.size()) {
        part += text[++k];
      } else if (text[k] == '/') {
        pieces.push_back(part);
        part.clear();
      } else {
        part += text[k];
      }
    }
    pieces.push_back(part);
    for (const std::string& p : pieces) {
      if (p.empty()) continue;
      size_t eq = p.find('=');
      if (eq == std::string::npos) return false;
      std::string key = p.substr(0, eq), value = p.substr(eq + 1);
      size_t longest = key == "S" ? 40 : key == "G" ? 16 : key == "I" ? 5 : key == "X" ? 3
                     : key == "O" ? 64 : key == "C" ? 3 : key == "A" || key == "P" ? 16
                     : key.size() == 3 && key.compare(0, 2, "OU") == 0 && key[2] >= '1' &&
                               key[2] <= '4' ? 32 : 0;
      if (longest == 0) return false;
      size_t len = value.size() - (!value.empty() && value.back() == '*' ? 1 : 0);
      if (len > longest) return false;
      parts.emplace_back(key, value);
    }
    return true;
  }
  bool Matches(const Item& i) const {
    for (const auto& p : parts) {
      const std::string& k = p.first;
      const std::string& field = k == "S" ? i.surname : k == "G" ? i.given : k == "I" ? i.initials
                               : k == "X" ? i.generation : k == "OU1" ? i.org_unit1
                               : k == "OU2" ? i.org_unit2 : k == "OU3" ? i.org_unit3
                               : k == "OU4" ? i.org_unit4 : k == "O" ? i.organisation
                               : k == "C" ? i.country : k == "A" ? i.admin_domain
                               : i.private_domain;
      if (!PatternMatches(p.second, field)) return false;
    }
    return true;
  }
};

// The selection flags of the X.400 searches: each bit leaves out the items
// it names.
enum : uint32_t {
  X400_NOT_OWN_NODE = 0x1,      // the open base's node
  X400_NOT_OTHER_NODES = 0x2,   // the other server nodes (foreign nodes excepted)
  X400_NOT_RESOURCES = 0x4,
  X400_NOT_PEOPLE = 0x8,
  X400_NOT_LOW_NUMBERS = 0x10,  // item numbers below 256
  X400_NOT_FOREIGN = 0x20,      // the foreign nodes 60000 to 60015
};

bool X400Admits(const Ctx& c, const Item& item, uint32_t flags) {
  uint16_t node = item.id.node;
  bool foreign = node >= 60000 && node <= 60015;
  uint32_t holds = node == c.session.node ? X400_NOT_OWN_NODE
                   : foreign              ? X400_NOT_FOREIGN
                                          : X400_NOT_OTHER_NODES;
  if (item.item_class == 1) holds |= X400_NOT_RESOURCES;
  if (item.item_class == 2) holds |= X400_NOT_PEOPLE;
  if (item.id.number < 256) holds |= X400_NOT_LOW_NUMBERS;
  return (holds & flags) == 0;
}

// 375: mode, X.400 text, flags, maximum (130) -> set, count, cut (128).
// The items of every node the server holds whose names match and that the
// flags do not leave out, at most maximum of them (0: no limit); cut when
// more matched.
void ItemSelectByX400(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  std::string text = in.Str(1024);
  uint32_t flags = in.U32();
  uint32_t maximum = in.U32();
  std::vector<const Item*> items;
  uint8_t cut = 0;
  X400Query q;
  if (c.Go(in)) {
    if (!q.Parse(text)) {
      c.result = R_BAD_REQUEST;
    } else {
      for (const Item& item : c.data.items) {
        if (!X400Admits(c, item, flags) || !q.Matches(item)) continue;
        if (maximum != 0 && items.size() >= maximum) {
          cut = 1;
          break;
        }
        items.push_back(&item);
      }
    }
  }
  AnswerSet(c, items, out);
  out.U8(cut);
}

// 468: mode, X.400 text, flags, w2 (page size), w3, start item id -> set,
// count, cut, next item id (where the next page starts; null at the end).
void ItemSelectByX400Ext(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  std::string text = in.Str(1024);
  uint32_t flags = in.U32();
  uint32_t page = in.U32();
  in.U32();
  ItemId start = in.Id();
  std::vector<const Item*> items;
  uint8_t cut = 0;
  ItemId next;
  X400Query q;
  if (c.Go(in)) {
    if (!q.Parse(text)) {
      c.result = R_BAD_REQUEST;
    } else {
      bool taking = start.IsNull();
      for (const Item& item : c.data.items) {
        if (!X400Admits(c, item, flags) || !q.Matches(item)) continue;
        if (!taking && item.id == start) taking = true;
        if (!taking) continue;
        if (page != 0 && items.size() >= page) {
          cut = 1;
          next = item.id;
          break;
        }
        items.push_back(&item);
      }
    }
  }
  AnswerSet(c, items, out);
  out.U8(cut);
  out.Id(next);
}

// The resources of the listed nodes (of every node when all_nodes) whose
// names and numbers match, at most maximum of them (0: no limit); the cut
// flag tells that more matched.
void SelectResources(Ctx& c, const std::vector<uint16_t>& nodes, const std::string& name,
                     const std::string& number, ItemId start, uint32_t maximum, Writer& out,
                     bool all_nodes = false) {
  std::vector<const Item*> items;
  uint8_t cut = 0;
  if (c.result == R_OK) {
    if (name.size() > 32)
      c.result = R_BAD_PATTERN_NAME;
    else if (number.size() > 10)
      c.result = R_BAD_PATTERN_NUMBER;
  }
  if (c.result == R_OK) {
    bool taking = start.IsNull();
    for (const Item& item : c.data.items) {
      if (!taking && item.id == start) taking = true;
      bool on_node = all_nodes;
      for (uint16_t n : nodes) on_node = on_node || n == item.id.node;
      if (!taking || !on_node || item.item_class != 1 ||
          !PatternMatches(name, item.resource_name) ||
          !PatternMatches(number, item.resource_number))
        continue;
      if (maximum != 0 && items.size() >= maximum) {
        cut = 1;
        break;
      }
      items.push_back(&item);
    }
  }
  AnswerSet(c, items, out);
  out.U8(cut);
}

// 466: mode, node (263), w1, w2 (289), w3 (130, the maximum), name,
// number -> set, count, cut.
void ResourceSelect(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint16_t node = in.U16();
  in.U32();
  in.U32();
  uint32_t maximum = in.U32();
  std::string name = in.Str(1024);
  std::string number = in.Str(1024);
  c.Go(in);
  // Node 0 is every node.
  SelectResources(c, {node}, name, number, ItemId(), maximum, out, node == 0);
}

// 471: mode, w1 (include), w2 (289, exclude), w3 (the maximum), w4 (130),
// start item id, n x node (263), name, number -> set, count, cut.
void ResourceSelectExt(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  in.U32();
  in.U32();
  uint32_t maximum = in.U32();
  in.U32();
  ItemId start = in.Id();
  uint32_t n = in.U32();
  std::vector<uint16_t> nodes;
  for (uint32_t k = 0; k < n && in.ok(); ++k) nodes.push_back(in.U16());
  std::string name = in.Str(1024);
  std::string number = in.Str(1024);
  c.Go(in);
  SelectResources(c, nodes, name, number, start, maximum, out);
}

// 294 and 264: step (262), mode, set id, maximum -> count, records, end.
void ItemEnum(Ctx& c, Reader& in, Writer& out) {
  uint32_t step = in.U32();
  in.U32();
  uint32_t set_id = in.U32();
  uint32_t maximum = in.U32();
  ResultSet* set = nullptr;
  if (c.Go(in)) {
    auto it = c.session.sets.find(set_id);
    if (it == c.session.sets.end() || it->second.kind != 293)
      c.result = R_NO_SUCH_SET;
    else if (step != 1 && step != 2)
      c.result = R_BAD_ENUM_MODE;
    else
      set = &it->second;
  }
  if (set == nullptr) {
    out.U32(0);
    out.U8(1);
    return;
  }
  if (step == 1) set->next = 0;
  size_t end = set->records.size();
  if (maximum != 0 && set->next + maximum < end) end = set->next + maximum;
  out.U32(static_cast<uint32_t>(end - set->next));
  for (; set->next < end; ++set->next) {
    const std::vector<uint8_t>& r = set->records[set->next];
    out.Bytes(r.data(), r.size());
  }
  out.U8(set->next >= set->records.size() ? 1 : 0);
}

uint32_t ReadItem(Ctx& c, ItemId id, const Item** item) {
  *item = nullptr;
  if (!c.SameNode(id)) return R_OTHER_NODE;
  *item = c.data.FindItem(id);
  return *item == nullptr ? static_cast<uint32_t>(R_NO_SUCH_ITEM) : R_OK;
}

// The reserved items every node has (the administrator 1, 2, 3 and the
// holiday agenda 6), which a client copies into a new local store. One the
// data does not hold is answered as a blank record of its node (the one
// returned is this thread's, valid until the next call); it is read by its
// id only: no selection lists it and nobody signs on as it.
const Item* BlankReservedItem(const Data& d, ItemId id) {
  static const uint16_t kReserved[] = {1, 2, 3, 6};
  if (d.FindNode(id.node) == nullptr) return nullptr;
  for (uint16_t number : kReserved) {
    if (id.number != number) continue;
    static thread_local Item blank;
    blank = Item();
    blank.id = id;
    return &blank;
  }
  return nullptr;
}

// A node keeps the records of the items of the other nodes it knows, so an
// item is read by its id whatever its node; an item of a node the server
// does not know is refused as one of another node.
uint32_t ReadAnyItem(Ctx& c, ItemId id, const Item** item) {
  *item = c.data.FindItem(id);
  if (*item == nullptr) *item = BlankReservedItem(c.data, id);
  if (*item != nullptr) return R_OK;
  return c.SameNode(id) || c.data.FindNode(id.node) != nullptr ? R_NO_SUCH_ITEM : R_OTHER_NODE;
}

Item* WritableItem(Ctx& c, ItemId id) {
  for (Item& item : c.data.items)
    if (item.id == id) return &item;
  return nullptr;
}

// 261: item id (258, no mode word) -> the item record (256) on success
// only.
void ItemGet(Ctx& c, Reader& in, Writer& out) {
  ItemId id = in.Id();
  if (!c.Go(in)) return;
  const Item* item = nullptr;
  c.result = ReadAnyItem(c, id, &item);
  if (item != nullptr) WriteItemRecord(&out, *item);
}

// 499: mode, item id (258) -> the item record (256), zero when failing.
void ItemGetExt(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  ItemId id = in.Id();
  const Item* item = nullptr;
  if (c.Go(in)) c.result = ReadAnyItem(c, id, &item);
  if (item != nullptr)
    WriteItemRecord(&out, *item);
  else
    out.Zeros(762);
}

// A record whose zone index (byte 755) differs from the one held names its
// zone from now on: the zone file's section with that "index". The zone
// texts stay when no section has it.
void TakeZoneOfIndex(const Ctx& c, uint8_t held, Item* written) {
  if (written->zone_index == held) return;
  std::string zone = c.data.ZoneOfIndex(written->zone_index);
  if (zone.empty()) return;
  if (written->zone2 == written->zone) written->zone2.clear();
  written->zone = zone;
}

// 263: the item record (256) -> nothing. The signed-on item writes its own
// record, or one it may act for; the password stays as it is.
void ItemUpdate(Ctx& c, Reader& in, Writer&) {
  Item written;
  bool read = ReadItemRecord(in, &written);
  if (!c.Go(in) || !read) return;
  Item* item = nullptr;
  if (!c.SameNode(written.id))
    c.result = R_OTHER_NODE;
  else if ((item = WritableItem(c, written.id)) == nullptr)
    c.result = R_NO_SUCH_ITEM;
  else if (!c.MayActFor(written.id))
    c.result = R_NOT_ALLOWED;
  else if (written.item_class != item->item_class)
    c.result = R_BAD_REQUEST;
  if (c.result != R_OK) return;
  written.password_hash = item->password_hash;
  written.zone = item->zone;
  written.zone2 = item->zone2;
  TakeZoneOfIndex(c, item->zone_index, &written);
  *item = written;
  c.changed = true;
}

// 260: class (261, no mode word) -> the new item id (258). Only the
// node's system item allocates items. A new person is given the node's
// holidays for all; one whose attendances would take a holiday's creator
// past what it may have kept is refused (0x13204), and nothing allocated.
void ItemAllocate(Ctx& c, Reader& in, Writer& out) {
  uint16_t cls = in.U16();
  ItemId id;
  if (c.Go(in)) {
    if (cls != 1 && cls != 2) {
      c.result = R_BAD_REQUEST;
    } else if (!IsSysopFor(c, ItemId{0, c.session.node})) {
      c.result = R_NOT_ALLOWED;
    } else {
      id.node = c.session.node;
      id.number = c.data.FreeItemNumber(c.session.node);
      if (id.number == 0) {
        c.result = R_UNSUPPORTED;
        id.node = 0;
      } else {
        Item item;
        item.id = id;
        item.item_class = cls;
        if (MayFileNodeHolidaysFor(c, item)) {
          c.data.items.push_back(item);
          FileNodeHolidaysFor(&c.data, id);
          c.changed = true;
        } else {
          id = ItemId();
        }
      }
    }
  }
  out.Id(id);
}

// 262: item id, new owner (258), flags (259, no mode word) -> events handed
// over, attendances handed over, a third count (130 each). Only the node's
// system item deletes items. Without a new owner the item's events and
// attendances go with it.
void ItemDelete(Ctx& c, Reader& in, Writer& out) {
  ItemId id = in.Id();
  ItemId heir = in.Id();
  in.U32();
  uint32_t events = 0, attendances = 0;
  if (c.Go(in)) {
    if (!c.SameNode(id))
      c.result = R_OTHER_NODE;
    else if (c.data.FindItem(id) == nullptr || (!heir.IsNull() && c.data.FindItem(heir) == nullptr))
      c.result = R_NO_SUCH_ITEM;
    else if (!IsSysopFor(c, id) || id.number <= 254 || heir == id)
      c.result = R_NOT_ALLOWED;
  }
  if (c.result == R_OK) {
    std::vector<Event> kept;
    for (Event& e : c.data.events) {
      if (e.owner == id) {
        if (heir.IsNull()) continue;
        e.owner = heir;
        ++events;
      }
      for (Instance& i : e.instances) {
        std::vector<Attendance> left;
        for (Attendance& a : i.attendances) {
          if (a.attendee == id) {
            if (heir.IsNull() || i.FindAttendance(heir) != nullptr) continue;
            a.attendee = heir;
            ++attendances;
          }
          left.push_back(a);
        }
        i.attendances = left;
      }
      kept.push_back(e);
    }
    c.data.events = kept;
    c.data.EventsChanged();
    for (size_t k = 0; k < c.data.items.size(); ++k)
      if (c.data.items[k].id == id) c.data.items.erase(c.data.items.begin() + static_cast<long>(k));
    for (Group& g : c.data.groups) {
      std::vector<ItemId> members;
      for (ItemId m : g.members)
        if (!(m == id)) members.push_back(m);
      g.members = members;
    }
    c.changed = true;
  }
  out.U32(events);
  out.U32(attendances);
  out.U32(0);
}

// 288: mode, item id -> required (286).
void PasswordRequired(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  ItemId id = in.Id();
  const Item* item = nullptr;
  if (c.Go(in)) c.result = ReadItem(c, id, &item);
  out.U8(item != nullptr && !item->password_hash.empty() ? 1 : 0);
}

// Who may change an item's password: the node's system item for any item
// of its node, the item itself when the old password matches (or none is
// set).
uint32_t MayChangePassword(Ctx& c, ItemId id, const std::string& old_password, Item** item) {
  *item = nullptr;
  if (!c.SameNode(id)) return R_OTHER_NODE;
  *item = WritableItem(c, id);
  if (*item == nullptr) return R_NO_SUCH_ITEM;
  if (IsSysopFor(c, id) && !(c.session.item == id)) return R_OK;
  if (!(c.session.item == id)) return R_NOT_ALLOWED;
  if (!(*item)->password_hash.empty()) {
    uint32_t rc = c.CheckItemPassword(id, old_password);
    *item = WritableItem(c, id);
    if (rc != R_OK) return rc;
    if (*item == nullptr) return R_BAD_PASSWORD;
  }
  return R_OK;
}

// 289: mode, item id, current password -> nothing. Removes the password.
void PasswordSetNotRequired(Ctx& c, Reader& in, Writer&) {
  in.U32();
  ItemId id = in.Id();
  std::string current = in.Str(512);
  if (!c.Go(in)) return;
  Item* item = nullptr;
  c.result = MayChangePassword(c, id, current, &item);
  if (c.result != R_OK) return;
  item->password_hash.clear();
  c.changed = true;
}

// 286: mode, item id, old password, new password -> nothing.
void PasswordChange(Ctx& c, Reader& in, Writer&) {
  in.U32();
  ItemId id = in.Id();
  std::string old_password = in.Str(512);
  std::string new_password = in.Str(512);
  if (!c.Go(in)) return;
  Item* item = nullptr;
  c.result = MayChangePassword(c, id, old_password, &item);
  if (c.result != R_OK) return;
  if (new_password.empty()) {
    item->password_hash.clear();
  } else {
    std::string hash;
    c.Unlocked([&] { hash = HashPassword(new_password); });
    item = WritableItem(c, id);
    if (item == nullptr) {
      c.result = R_NO_SUCH_ITEM;
      return;
    }
    if (hash.empty()) {
      // Not made for want of memory: a busy server's answer.
      c.server.Refused("a password not hashed: no memory for its hash");
      c.result = R_SERVER_FULL;
      return;
    }
    item->password_hash = hash;
  }
  c.changed = true;
}

// 290: mode, item id [, flag (286)] -> [flag (286)]. Without the flag:
// may the system item change this item's password (always, on its node).
// With it: the setting is the server's own and is refused.
void PasswordSysop(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  ItemId id = in.Id();
  bool set = in.left() == 1;
  if (set) in.U8();
  const Item* item = nullptr;
  if (c.Go(in)) c.result = set ? R_NOT_ALLOWED : ReadItem(c, id, &item);
  if (!set) out.U8(item != nullptr ? 1 : 0);
}

// 259: user name (a string), mode -> item id (258): the item the
// directory gives the user name.
void ItemIdByUserName(Ctx& c, Reader& in, Writer& out) {
  std::string user = in.Str();
  in.U32();
  ItemId id;
  if (c.Go(in)) {
    c.result = R_NO_SUCH_ITEM;
    for (const DirEntry& e : c.data.abook.directory) {
      if (!user.empty() && e.user_id == user && (e.item_number != 0 || e.item_node != 0)) {
        id.number = e.item_number;
        id.node = e.item_node;
        c.result = R_OK;
        break;
      }
    }
  }
  out.Id(id);
}

// 287: mode, item id -> valid (286): 1 when the item has a password. The
// item itself and those who may act for it ask.
void PasswordValid(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  ItemId id = in.Id();
  const Item* item = nullptr;
  if (c.Go(in)) {
    c.result = ReadItem(c, id, &item);
    if (item != nullptr && !c.MayActFor(id)) {
      c.result = R_NOT_ALLOWED;
      item = nullptr;
    }
  }
  out.U8(item != nullptr && !item->password_hash.empty() ? 1 : 0);
}

bool IsForeign(ItemId id) { return id.node >= 60000 && id.node <= 60015; }

// Takes every trace of an item out of the data: its record, its
// attendances, its rights and designates and its group memberships. Its
// own events go with it. True when anything was there.
bool RemoveItemTraces(Data& d, ItemId id) {
  bool found = false;
  auto drop = [&](auto& v, auto pred) {
    auto end = std::remove_if(v.begin(), v.end(), pred);
    found = found || end != v.end();
    v.erase(end, v.end());
  };
  drop(d.items, [&](const Item& i) { return i.id == id; });
  drop(d.events, [&](const Event& e) { return e.owner == id; });
  for (Event& e : d.events)
    for (Instance& i : e.instances)
      drop(i.attendances, [&](const Attendance& a) { return a.attendee == id; });
  drop(d.events, [](const Event& e) {
    for (const Instance& i : e.instances)
      if (!i.attendances.empty()) return false;
    return true;
  });
  drop(d.rights, [&](const Right& r) { return r.grantor == id || r.grantee == id; });
  drop(d.designates,
       [&](const Designate& x) { return x.item == id || x.designate == id; });
  for (Group& g : d.groups) drop(g.members, [&](ItemId m) { return m == id; });
  return found;
}

// 396: mode, item id -> the id deleted (258). A foreign item (nodes 60000
// to 60015) is deleted with its traces; only the system item asks.
void ForeignerDeleteLoc(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  ItemId id = in.Id();
  ItemId gone;
  if (c.Go(in)) {
    if (!IsSysopFor(c, ItemId{0, c.session.node}))
      c.result = R_NOT_ALLOWED;
    else if (!IsForeign(id) || c.data.FindItem(id) == nullptr)
      c.result = R_NO_SUCH_ITEM;
    else {
      RemoveItemTraces(c.data, id);
      gone = id;
      c.changed = true;
    }
  }
  out.Id(gone);
}

// 397: mode, item id, item record (256), time -> nothing. The node told
// that a foreign item is gone drops its traces here.
void ForeignerDeleteRem(Ctx& c, Reader& in, Writer&) {
  in.U32();
  ItemId id = in.Id();
  Item record;
  bool read = ReadItemRecord(in, &record);
  in.U32();
  if (!c.Go(in)) return;
  if (!read)
    c.result = R_BAD_REQUEST;
  else if (!IsSysopFor(c, ItemId{0, c.session.node}))
    c.result = R_NOT_ALLOWED;
  else if (!IsForeign(id))
    c.result = R_NO_SUCH_ITEM;
  else if (RemoveItemTraces(c.data, id))
    c.changed = true;
}

// 485: mode, item id -> nothing. What is left of an item that is no
// longer held (attendances, rights, memberships) is removed.
void ItemResidueDelete(Ctx& c, Reader& in, Writer&) {
  in.U32();
  ItemId id = in.Id();
  if (!c.Go(in)) return;
  if (!IsSysopFor(c, ItemId{0, c.session.node}))
    c.result = R_NOT_ALLOWED;
  else if (c.data.FindItem(id) != nullptr)
    c.result = R_NOT_ALLOWED;  // a held item is deleted with 262
  else if (RemoveItemTraces(c.data, id))
    c.changed = true;
}

// 354: mode, item record (256), time, synchronisation key (312) ->
// nothing. The node's system item adds or rewrites an item of its node;
// a password and time zones already held stay. A new person is given the
// node's holidays, or refused as request 260 refuses one.
void ItemAddOrUpdate(Ctx& c, Reader& in, Writer&) {
  in.U32();
  Item written;
  bool read = ReadItemRecord(in, &written);
  in.U32();
  std::vector<uint8_t> key = in.Bytes(33);
  if (!c.Go(in)) return;
  if (!read || written.id.number == 0 || (written.item_class != 1 && written.item_class != 2)) {
    c.result = R_BAD_REQUEST;
    return;
  }
  if (!c.SameNode(written.id)) {
    c.result = R_OTHER_NODE;
    return;
  }
  if (!IsSysopFor(c, written.id)) {
    c.result = R_NOT_ALLOWED;
    return;
  }
  Item* item = WritableItem(c, written.id);
  // A new person is given the node's holidays, or refused with nothing kept.
  if (item == nullptr && !MayFileNodeHolidaysFor(c, written)) return;
  if (item != nullptr) {
    written.password_hash = item->password_hash;
    if (written.zone.empty()) written.zone = item->zone;
    if (written.zone2.empty()) written.zone2 = item->zone2;
    TakeZoneOfIndex(c, item->zone_index, &written);
    *item = written;
  } else {
    TakeZoneOfIndex(c, 0, &written);
    c.data.items.push_back(written);
    FileNodeHolidaysFor(&c.data, written.id);
  }
  // The key sent becomes the item's key unless another item holds it.
  std::string text(key.begin(), std::find(key.begin(), key.end(), uint8_t(0)));
  auto taken = c.data.sync_keys.find(text);
  if (!text.empty() && (taken == c.data.sync_keys.end() || taken->second == written.id)) {
    for (auto k = c.data.sync_keys.begin(); k != c.data.sync_keys.end();)
      k = k->second == written.id ? c.data.sync_keys.erase(k) : std::next(k);
    c.data.sync_keys[text] = written.id;
  }
  c.changed = true;
}

}  // namespace

void RegisterItemHandlers(HandlerTable* t) {
  (*t)[293] = {ItemSelect, false};
  (*t)[394] = {ItemSelectLocals, false};
  (*t)[346] = {ItemSelectByNodeId, false};
  (*t)[300] = {ItemSelectByGroupId, false};
  (*t)[480] = {ItemSelectByIdList, false};
  (*t)[375] = {ItemSelectByX400, true, true};
  (*t)[468] = {ItemSelectByX400Ext, true, true};
  (*t)[426] = {ItemSelectForGrantee, false};
  (*t)[474] = {ItemSelectForGrantor, false};
  (*t)[466] = {ResourceSelect, true, true};
  (*t)[471] = {ResourceSelectExt, false};
  (*t)[294] = {ItemEnum, true, true};
  (*t)[264] = {ItemEnum, true, true};
  (*t)[261] = {ItemGet, true, true};
  (*t)[499] = {ItemGetExt, false};
  (*t)[263] = {ItemUpdate, false};
  (*t)[260] = {ItemAllocate, false};
  (*t)[262] = {ItemDelete, false};
  (*t)[288] = {PasswordRequired, true, true};
  (*t)[289] = {PasswordSetNotRequired, false};
  (*t)[286] = {PasswordChange, false};
  (*t)[290] = {PasswordSysop, false};
  // The sign-in looks the user id up before it opens the base: the id's node
  // is the node it opens.
  (*t)[259] = {ItemIdByUserName, true};
  (*t)[287] = {PasswordValid, false};
  (*t)[396] = {ForeignerDeleteLoc, false};
  (*t)[397] = {ForeignerDeleteRem, false};
  (*t)[485] = {ItemResidueDelete, false};
  (*t)[354] = {ItemAddOrUpdate, false};
}

}  // namespace calserver

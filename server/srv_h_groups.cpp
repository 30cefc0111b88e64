// Groups: selection, batches, read, create, rewrite, delete and members;
// and the helpers shared with the task, time-stamp and node handlers.
//
// Public and member groups may be read by everyone signed on; a private
// group only by its owner (the first item id) and whoever may act for the
// owner. A group is changed by its owner and whoever may act for the owner,
// and a public group also by its administrator (the second item id).
//
// Groups of kind 0 are further bound by the node-wide rights record (access
// type 7) that item 1 of the caller's node granted the signed-on user, or,
// when he has none, the default record granted to the null item: bit 0 lets
// him create, rewrite, delete and fill public groups, bit 1 administrator
// groups (kind 0 whose second item id is item 1 of the node), which he may
// then change whoever made them. Item 1 of the node always may.
#include <fnmatch.h>

#include <algorithm>

#include "server/srv_data_events.h"
#include "server/srv_h_gt.h"

namespace calserver {

void EnumRecords(Ctx& c, Reader& in, Writer& out, std::vector<uint32_t> kinds,
                 size_t record_size, bool flag_first) {
  uint32_t step = in.U32();
  in.U32();
  uint32_t set_id = in.U32();
  uint32_t max = in.U32();
  std::vector<const std::vector<uint8_t>*> batch;
  uint8_t end = 1;
  if (c.Go(in)) {
    auto it = c.session.sets.find(set_id);
    if (step != 1 && step != 2) {
      c.result = R_BAD_ENUM_MODE;
    } else if (it == c.session.sets.end() ||
               std::find(kinds.begin(), kinds.end(), it->second.kind) == kinds.end()) {
      c.result = R_NO_SUCH_SET;
    } else {
      ResultSet& set = it->second;
      if (step == 1) set.next = 0;
      while (set.next < set.records.size() && batch.size() < max)
        batch.push_back(&set.records[set.next++]);
      end = set.next >= set.records.size() ? 1 : 0;
    }
  }
  out.U32(static_cast<uint32_t>(batch.size()));
  if (flag_first) out.U8(end);
  for (const auto* r : batch) {
    std::vector<uint8_t> padded = *r;
    padded.resize(record_size, 0);
    out.Bytes(padded.data(), padded.size());
  }
  if (!flag_first) out.U8(end);
}

bool IsSystem(const Ctx& c) { return c.session.signed_on && c.session.item.number == 1; }

bool MayChange(const Ctx& c, ItemId owner) { return c.MayActFor(owner); }

bool MayRead(const Ctx& c, ItemId owner) {
  if (c.MayActFor(owner)) return true;
  for (const Right& r : c.data.rights)
    if (r.grantor == owner && r.grantee == c.session.item && r.bits != 0) return true;
  return false;
}

ItemId WireItem(const std::vector<uint8_t>& b, size_t at) {
  ItemId id;
  id.number = GetU16(b, at);
  id.node = GetU16(b, at + 2);
  return id;
}

namespace {

constexpr size_t kGroupWire = 183;
constexpr size_t kMemberWire = 18;

GroupInfo& Info(Ctx& c, const Group& g) { return c.data.gt.group_info[{g.number, g.node}]; }

Group* FindGroup(Ctx& c, uint32_t number, uint16_t node) {
  for (Group& g : c.data.groups)
    if (g.number == number && g.node == node) return &g;
  return nullptr;
}

std::vector<uint8_t> GroupWire(Ctx& c, const Group& g) {
  const GroupInfo& info = Info(c, g);
  Writer w;
  w.U32(info.word);
  w.U32(info.kind);
  w.U32(g.number);
  w.U16(g.node);
  w.Id(g.owner);
  ItemId admin;
  admin.number = info.admin_number;
  admin.node = info.admin_node;
  w.Id(admin);
  w.Field(g.name, 33);
  w.Field(info.text, 128);
  return w.data();
}

bool MayReadGroup(Ctx& c, const Group& g) {
  return Info(c, g).kind != GROUP_KIND_PRIVATE || c.MayActFor(g.owner);
}

bool MayChangeGroup(Ctx& c, const Group& g) {
  if (c.MayActFor(g.owner)) return true;
  const GroupInfo& info = Info(c, g);
  return info.kind == GROUP_KIND_PUBLIC && info.admin_number == c.session.item.number &&
         info.admin_node == c.session.item.node;
}

bool IsAdminGroup(const Ctx& c, uint32_t kind, ItemId admin) {
  return kind == GROUP_KIND_PUBLIC && admin.number == 1 && admin.node == c.session.node;
}

// The node-wide bit that a group of this kind and administrator asks for:
// 0 for a private or member group, which asks for none.
uint32_t NodeWideBitFor(const Ctx& c, uint32_t kind, ItemId admin) {
  if (kind != GROUP_KIND_PUBLIC) return 0;
  return IsAdminGroup(c, kind, admin) ? 0x2u : 0x1u;
}

bool HasNodeWideBit(Ctx& c, uint32_t bit) {
  if (bit == 0) return true;
  ItemId self = c.session.designate ? c.session.self : c.session.item;
  ItemId system;
  system.number = 1;
  system.node = c.session.node;
  if (c.session.item == system || self == system) return true;
  const Right* r = FindRight(c.data, system, self, 7);
  if (r == nullptr) r = FindRight(c.data, system, ItemId(), 7);
  return r != nullptr && (r->bits & bit) != 0;
}

ItemId AdminOf(Ctx& c, const Group& g) {
  const GroupInfo& info = Info(c, g);
  ItemId admin;
  admin.number = info.admin_number;
  admin.node = info.admin_node;
  return admin;
}

// Rewriting, deleting or filling an existing group: the owner's rule, and
// for kind 0 the node-wide bit of its kind; the administrator bit alone
// admits an administrator group.
bool MayManageGroup(Ctx& c, const Group& g) {
  const GroupInfo& info = Info(c, g);
  ItemId admin = AdminOf(c, g);
  if (!HasNodeWideBit(c, NodeWideBitFor(c, info.kind, admin))) return false;
  return MayChangeGroup(c, g) || IsAdminGroup(c, info.kind, admin);
}

// A fixed text field of the wire record.
std::string FieldText(const std::vector<uint8_t>& b, size_t at, size_t n) {
  std::string s;
  for (size_t i = 0; i < n && at + i < b.size() && b[at + i] != 0; ++i)
    s += static_cast<char>(b[at + i]);
  return s;
}

// The bits of the group selection's include and exclude masks that a group
// holds: 1 owned by the caller (the owner is the second item id), 2 kind 0,
// 4 kind 2, 8 the administrative group (kind 0 owned by item 1 of the
// caller's node), 32 kind 1. Bit 16 names nothing here.
uint32_t GroupMaskBits(Ctx& c, const Group& g) {
  const GroupInfo& info = Info(c, g);
  uint32_t bits = 0;
  if (info.admin_number == c.session.item.number && info.admin_node == c.session.item.node)
    bits |= 0x1;
  if (info.kind == GROUP_KIND_PUBLIC) bits |= 0x2;
  if (info.kind == GROUP_KIND_MEMBER) bits |= 0x4;
  if (info.kind == GROUP_KIND_PUBLIC && info.admin_number == 1 &&
      info.admin_node == c.session.node)
    bits |= 0x8;
  if (info.kind == GROUP_KIND_PRIVATE) bits |= 0x20;
  return bits;
}

// 301: mode, include mask, exclude mask -> set id, count: the groups the
// caller may read that hold a bit of the include mask (a mask of 0 admits
// every group) and none of the exclude mask.
void GroupSelect(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint32_t include = in.U32();
  uint32_t exclude = in.U32();
  uint32_t set_id = 0, count = 0;
  if (c.Go(in)) {
    ResultSet set;
    set.kind = 301;
    for (const Group& g : c.data.groups) {
      if (!MayReadGroup(c, g)) continue;
      uint32_t bits = GroupMaskBits(c, g);
      if ((include != 0 && (bits & include) == 0) || (bits & exclude) != 0) continue;
      set.records.push_back(GroupWire(c, g));
    }
    count = static_cast<uint32_t>(set.records.size());
    set_id = c.AddSet(std::move(set));
  }
  out.U32(set_id);
  out.U32(count);
}

// 467: mode, node (263), w1, w2 (289), w3 (130, the most to select), name
// pattern -> set id, count, cut flag.
void GroupSelectByName(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint16_t node = in.U16();
  in.U32();
  in.U32();
  uint32_t most = in.U32();
  std::string pattern = in.Str(GROUP_NAME_MAX);
  uint32_t set_id = 0, count = 0;
  uint8_t cut = 0;
  if (c.Go(in)) {
    ResultSet set;
    set.kind = 467;
    if (pattern.empty()) pattern = "*";
    for (const Group& g : c.data.groups) {
      if (node != 0 && g.node != node) continue;
      if (!MayReadGroup(c, g)) continue;
      if (fnmatch(pattern.c_str(), g.name.c_str(), FNM_CASEFOLD) != 0) continue;
      if (most != 0 && set.records.size() >= most) {
        cut = 1;
        break;
      }
      set.records.push_back(GroupWire(c, g));
    }
    count = static_cast<uint32_t>(set.records.size());
    set_id = c.AddSet(std::move(set));
  }
  out.U32(set_id);
  out.U32(count);
  out.U8(cut);
}

void GroupEnum(Ctx& c, Reader& in, Writer& out) {
  EnumRecords(c, in, out, {301, 467}, kGroupWire);
}

// 297: mode, group id -> the group record (zeros when failing).
void GroupGet(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint32_t number = in.U32();
  uint16_t node = in.U16();
  std::vector<uint8_t> record(kGroupWire, 0);
  if (c.Go(in)) {
    Group* g = FindGroup(c, number, node);
    if (g == nullptr)
      c.result = R_NO_SUCH_GROUP;
    else if (!MayReadGroup(c, *g))
      c.result = R_NOT_ALLOWED;
    else
      record = GroupWire(c, *g);
  }
  out.Bytes(record.data(), record.size());
}

void ApplyRecord(Ctx& c, Group* g, const std::vector<uint8_t>& r) {
  GroupInfo& info = Info(c, *g);
  info.word = GetU32(r, 0);
  info.kind = GetU32(r, 4);
  ItemId admin = WireItem(r, 18);
  info.admin_number = admin.number;
  info.admin_node = admin.node;
  g->name = FieldText(r, 22, 32);
  info.text = FieldText(r, 55, 127);
}

// 295: mode, group record -> the new group id. The server numbers it on
// the open base's node; the owner is the record's first item id.
void GroupCreate(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  std::vector<uint8_t> r = in.Bytes(kGroupWire);
  uint32_t number = 0;
  uint16_t node = 0;
  if (c.Go(in)) {
    ItemId owner = WireItem(r, 14);
    if (GetU32(r, 4) > GROUP_KIND_MEMBER) {
      c.result = R_BAD_REQUEST;
    } else if (!c.MayActFor(owner) ||
               !HasNodeWideBit(c, NodeWideBitFor(c, GetU32(r, 4), WireItem(r, 18)))) {
      c.result = R_NOT_ALLOWED;
    } else {
      Group g;
      g.number = c.data.gt.next_group++;
      g.node = c.session.node;
      g.owner = owner;
      c.data.groups.push_back(g);
      ApplyRecord(c, &c.data.groups.back(), r);
      number = g.number;
      node = g.node;
      c.changed = true;
    }
  }
  out.U32(number);
  out.U16(node);
}

// 299: mode, group record: rewrites the group named by the record's id.
void GroupWrite(Ctx& c, Reader& in, Writer&) {
  in.U32();
  std::vector<uint8_t> r = in.Bytes(kGroupWire);
  if (!c.Go(in)) return;
  Group* g = FindGroup(c, GetU32(r, 8), GetU16(r, 12));
  ItemId owner = WireItem(r, 14);
  if (g == nullptr) {
    c.result = R_NO_SUCH_GROUP;
  } else if (GetU32(r, 4) > GROUP_KIND_MEMBER) {
    c.result = R_BAD_REQUEST;
  } else if (!MayManageGroup(c, *g) || (!(owner == g->owner) && !c.MayActFor(owner)) ||
             !HasNodeWideBit(c, NodeWideBitFor(c, GetU32(r, 4), WireItem(r, 18)))) {
    c.result = R_NOT_ALLOWED;
  } else {
    g->owner = owner;
    ApplyRecord(c, g, r);
    c.changed = true;
  }
}

// 298: mode, group id.
void GroupDelete(Ctx& c, Reader& in, Writer&) {
  in.U32();
  uint32_t number = in.U32();
  uint16_t node = in.U16();
  if (!c.Go(in)) return;
  Group* g = FindGroup(c, number, node);
  if (g == nullptr) {
    c.result = R_NO_SUCH_GROUP;
  } else if (!MayManageGroup(c, *g)) {
    c.result = R_NOT_ALLOWED;
  } else {
    c.data.gt.group_info.erase({number, node});
    c.data.groups.erase(c.data.groups.begin() + (g - c.data.groups.data()));
    c.changed = true;
  }
}

// 296: add mode (1 add, 2 replace), group id, count, count member records.
void GroupAddTo(Ctx& c, Reader& in, Writer&) {
  uint32_t mode = in.U32();
  uint32_t number = in.U32();
  uint16_t node = in.U16();
  uint32_t count = in.U32();
  std::vector<ItemId> members;
  if (in.ok() && count <= in.left() / kMemberWire) {
    for (uint32_t i = 0; i < count; ++i) {
      std::vector<uint8_t> m = in.Bytes(kMemberWire);
      members.push_back(WireItem(m, 8));
    }
  } else {
    in.Bytes(in.left() + 1);  // marks the request bad
  }
  if (!c.Go(in)) return;
  Group* g = FindGroup(c, number, node);
  if (mode != 1 && mode != 2) {
    c.result = R_BAD_REQUEST;
  } else if (g == nullptr) {
    c.result = R_NO_SUCH_GROUP;
  } else if (!MayManageGroup(c, *g)) {
    c.result = R_NOT_ALLOWED;
  } else {
    if (mode == 2) g->members.clear();
    for (const ItemId& m : members)
      if (std::find(g->members.begin(), g->members.end(), m) == g->members.end())
        g->members.push_back(m);
    c.changed = true;
  }
}

}  // namespace

void RegisterGroupHandlersGt(HandlerTable* t) {
  (*t)[301] = {GroupSelect, false};
  (*t)[467] = {GroupSelectByName, true, true};
  (*t)[302] = {GroupEnum, true, true};
  (*t)[297] = {GroupGet, false};
  (*t)[295] = {GroupCreate, false};
  (*t)[299] = {GroupWrite, false};
  (*t)[298] = {GroupDelete, false};
  (*t)[296] = {GroupAddTo, false};
}

void RegisterGroupsTasksHandlers(HandlerTable* t) {
  RegisterGroupHandlersGt(t);
  RegisterTaskHandlersGt(t);
  RegisterNodeHandlersGt(t);
}

}  // namespace calserver

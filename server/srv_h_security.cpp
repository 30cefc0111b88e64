// Security records (rights one item grants another) and designates.
//
// A record may be created, changed or removed by whoever may act for its
// grantor; it may be read by them and by its grantee. Working as a
// designate needs a designate entry or an access-type-2 record naming the
// signed-on item as grantee.
#include <algorithm>

#include "server/srv_data_events.h"
#include "server/srv_h_gt.h"

namespace calserver {
namespace {

struct Key {
  ItemId grantor, grantee;
  uint32_t type = 0;
};

Key ReadKey(Reader& in) {
  Key k;
  k.grantor = in.Id();
  k.grantee = in.Id();
  k.type = in.U32();
  return k;
}

Right ReadRecord(Reader& in) {
  Key k = ReadKey(in);
  Right r;
  r.grantor = k.grantor;
  r.grantee = k.grantee;
  r.access_type = k.type;
  r.bits = in.U32();
  for (uint32_t& w : r.more) w = in.U32();
  return r;
}

void WriteRecord(Writer& out, const Right& r) {
  out.Id(r.grantor);
  out.Id(r.grantee);
  out.U32(r.access_type);
  out.U32(r.bits);
  for (uint32_t w : r.more) out.U32(w);
}

bool MayManage(const Ctx& c, ItemId grantor) {
  return c.data.FindItem(grantor) != nullptr && c.MayActFor(grantor);
}

// 314: mode, record (295) -> nothing.
void Create(Ctx& c, Reader& in, Writer&) {
  in.U32();
  Right r = ReadRecord(in);
  if (!c.Go(in)) return;
  if (!MayManage(c, r.grantor))
    c.result = R_NOT_ALLOWED;
  else if (FindRight(c.data, r.grantor, r.grantee, r.access_type) != nullptr)
    c.result = R_ALREADY;
  else {
    c.data.rights.push_back(r);
    c.changed = true;
  }
}

// 315: mode, key (307) -> record (295).
void Get(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  Key k = ReadKey(in);
  Right* r = nullptr;
  if (c.Go(in)) {
    bool may = MayManage(c, k.grantor) || (!k.grantee.IsNull() && k.grantee == c.session.item) ||
               k.grantee.IsNull();
    r = FindRight(c.data, k.grantor, k.grantee, k.type);
    if (!may) c.result = R_NOT_ALLOWED;
    else if (r == nullptr) c.result = R_NO_SECURITY;
  }
  if (c.result == R_OK) {
    WriteRecord(out, *r);
  } else {
    out.Zeros(SECURITY_WIRE);
  }
}

// 316: mode, record -> nothing.
void Update(Ctx& c, Reader& in, Writer&) {
  in.U32();
  Right n = ReadRecord(in);
  if (!c.Go(in)) return;
  Right* r = FindRight(c.data, n.grantor, n.grantee, n.access_type);
  if (!MayManage(c, n.grantor)) {
    c.result = R_NOT_ALLOWED;
  } else if (r == nullptr) {
    c.result = R_NO_SECURITY;
  } else {
    *r = n;
    c.changed = true;
  }
}

// 376: mode, record (295), time -> nothing. The node's whole-record write:
// the system item adds the record or replaces the one of its key.
void AddOrUpdate(Ctx& c, Reader& in, Writer&) {
  in.U32();
  Right n = ReadRecord(in);
  in.U32();
  if (!c.Go(in)) return;
  if (!IsSystem(c) || !c.SameNode(n.grantor)) {
    c.result = R_NOT_ALLOWED;
  } else if (c.data.FindItem(n.grantor) == nullptr) {
    c.result = R_NO_SUCH_ITEM;
  } else {
    if (Right* r = FindRight(c.data, n.grantor, n.grantee, n.access_type))
      *r = n;
    else
      c.data.rights.push_back(n);
    c.changed = true;
  }
}

// 317 and 377: mode, key -> nothing.
void Delete(Ctx& c, Reader& in, Writer&) {
  in.U32();
  Key k = ReadKey(in);
  if (!c.Go(in)) return;
  if (!MayManage(c, k.grantor)) {
    c.result = R_NOT_ALLOWED;
    return;
  }
  auto& v = c.data.rights;
  auto end = std::remove_if(v.begin(), v.end(), [&](const Right& r) {
    return r.grantor == k.grantor && r.grantee == k.grantee && r.access_type == k.type;
  });
  if (end == v.end()) {
    c.result = R_NO_SECURITY;
    return;
  }
  v.erase(end, v.end());
  c.changed = true;
}

// 318: mode, a, b (130), item (258) -> set id (264), count. The records the
// item grants.
void Select(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  in.U32();
  in.U32();
  ItemId item = in.Id();
  uint32_t set_id = 0, count = 0;
  if (c.Go(in)) {
    if (!MayManage(c, item)) {
      c.result = R_NOT_ALLOWED;
    } else {
      ResultSet set;
      set.kind = 318;
      for (const Right& r : c.data.rights) {
        if (!(r.grantor == item)) continue;
        Writer w;
        WriteRecord(w, r);
        set.records.push_back(std::move(w.data()));
      }
      count = static_cast<uint32_t>(set.records.size());
      set_id = c.AddSet(std::move(set));
    }
  }
  out.U32(set_id);
  out.U32(count);
}

// 319: enumeration mode (262), word (259), set id, max (130) -> count,
// records, done (128).
void Enum(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  in.U32();
  uint32_t set_id = in.U32();
  uint32_t max = in.U32();
  ResultSet* set = nullptr;
  if (c.Go(in)) {
    auto it = c.session.sets.find(set_id);
    if (mode != 1 && mode != 2) c.result = R_BAD_ENUM_MODE;
    else if (it == c.session.sets.end() || it->second.kind != 318) c.result = R_NO_SUCH_SET;
    else set = &it->second;
  }
  if (set == nullptr) {
    out.U32(0);
    out.U8(1);
    return;
  }
  if (mode == 1) set->next = 0;
  size_t end = std::min(set->records.size(), set->next + max);
  out.U32(static_cast<uint32_t>(end - set->next));
  for (size_t k = set->next; k < end; ++k) out.Bytes(set->records[k].data(), set->records[k].size());
  set->next = end;
  out.U8(set->next >= set->records.size() ? 1 : 0);
}

// 370: mode, item (258) -> nothing. The item that signed on ends working
// as a designate by naming itself.
void WorkAsDesignate(Ctx& c, Reader& in, Writer&) {
  in.U32();
  ItemId grantor = in.Id();
  if (!c.Go(in)) return;
  ItemId self = SelfOf(c);
  if (grantor == self) {
    c.session.item = self;
    c.session.designate = false;
    return;
  }
  if (c.data.FindItem(grantor) == nullptr) {
    c.result = R_NO_SUCH_ITEM;
    return;
  }
  bool named = false;
  for (const Designate& d : c.data.designates)
    named = named || (d.item == grantor && d.designate == self);
  for (const Right& r : c.data.rights)
    named = named || (r.access_type == 2 && r.grantor == grantor && r.grantee == self);
  if (!named) {
    c.result = R_NOT_ALLOWED;
    return;
  }
  c.session.self = self;
  c.session.item = grantor;
  c.session.designate = true;
}

// 371: mode, item, a, b (273) -> nothing: whether the item's agenda may be
// read.
void ItemAgenda(Ctx& c, Reader& in, Writer&) {
  in.U32();
  ItemId item = in.Id();
  in.U32();
  in.U32();
  if (!c.Go(in)) return;
  if (c.data.FindItem(item) == nullptr) {
    c.result = R_NO_SUCH_ITEM;
    return;
  }
  if (c.MayActFor(item) || FindRight(c.data, item, c.session.item, 1) != nullptr ||
      FindRight(c.data, item, ItemId(), 1) != nullptr)
    return;
  c.result = R_NOT_ALLOWED;
}

// 381: mode, record, group id (292) -> nothing: the record for every member
// of the group as grantee.
void SetForGroup(Ctx& c, Reader& in, Writer&) {
  in.U32();
  Right r = ReadRecord(in);
  uint32_t number = in.U32();
  uint16_t node = in.U16();
  if (!c.Go(in)) return;
  const Group* g = nullptr;
  for (const Group& x : c.data.groups)
    if (x.number == number && x.node == node) g = &x;
  if (!MayManage(c, r.grantor)) {
    c.result = R_NOT_ALLOWED;
    return;
  }
  if (g == nullptr) {
    c.result = R_NO_GROUP;
    return;
  }
  for (ItemId member : g->members) {
    Right* old = FindRight(c.data, r.grantor, member, r.access_type);
    Right n = r;
    n.grantee = member;
    if (old != nullptr) *old = n;
    else c.data.rights.push_back(n);
  }
  c.changed = true;
}

}  // namespace

void RegisterSecurityHandlers(HandlerTable* t) {
  (*t)[314] = {Create, false};
  (*t)[315] = {Get, false};
  (*t)[316] = {Update, false};
  (*t)[317] = {Delete, false};
  (*t)[377] = {Delete, false};
  (*t)[376] = {AddOrUpdate, false};
  (*t)[318] = {Select, false};
  (*t)[319] = {Enum, false};
  (*t)[370] = {WorkAsDesignate, false};
  (*t)[371] = {ItemAgenda, false};
  (*t)[381] = {SetForGroup, false};
}

}  // namespace calserver

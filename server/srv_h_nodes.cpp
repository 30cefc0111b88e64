// The server clock, time stamps, the server's request queue, the node table
// and the node service's configuration.
//
// Everyone signed on may read the clock, the stamps, the queue and the node
// table; only the node's system item (item number 1) changes them.
#include <algorithm>
#include <ctime>
#include <string>

#include "server/srv_h_gt.h"

namespace calserver {
namespace {

constexpr size_t kStampWire = 28, kRequestWire = 46, kNodeWire = 457;
constexpr size_t kRequestStatus = 10, kRequestNode = 4;
constexpr size_t kNodeType = 306, kNodeText = 310;
constexpr uint32_t kUnixAt1991 = 662688000;

// Seconds since 1 January 1991 UTC: the fixed clock's minute when the
// server was given one, else the system clock.
uint32_t ClockSeconds(const Knobs& knobs) {
  if (knobs.fixed_clock != 0) return knobs.fixed_clock * 60u;
  time_t now = time(nullptr);
  return now <= static_cast<time_t>(kUnixAt1991) ? 0 : static_cast<uint32_t>(now - kUnixAt1991);
}

bool Refuse(Ctx& c) {
  if (IsSystem(c)) return false;
  c.result = R_NOT_ALLOWED;
  return true;
}

// 353: mode -> seconds since 1991 (273).
void TimeStampGetCurrent(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint32_t seconds = 0;
  if (c.Go(in)) seconds = ClockSeconds(c.knobs);
  out.U32(seconds);
}

bool SameStampKey(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  return GetU32(a, 4) == GetU32(b, 4) && std::equal(a.begin() + 12, a.end(), b.begin() + 12);
}

std::vector<uint8_t>* FindStamp(Ctx& c, const std::vector<uint8_t>& key) {
  for (auto& s : c.data.gt.stamps)
    if (SameStampKey(s, key)) return &s;
  return nullptr;
}

// The node of the object a stamp names.
uint16_t StampNode(const std::vector<uint8_t>& s) {
  uint32_t kind = GetU32(s, 4);
  if (kind == 2 || kind == 6 || kind == 7) return GetU16(s, 12 + 2);
  return GetU16(s, 12 + 4);
}

// 349: mode, time-stamp record (kind and key) -> the stored record.
void TimeStampGet(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  std::vector<uint8_t> r = in.Bytes(kStampWire);
  std::vector<uint8_t> answer(kStampWire, 0);
  if (c.Go(in)) {
    std::vector<uint8_t>* s = FindStamp(c, r);
    if (s == nullptr)
      c.result = R_NO_SUCH_STAMP;
    else
      answer = *s;
  }
  out.Bytes(answer.data(), answer.size());
}

// 347 (add) and 348 (update): mode, time-stamp record.
void TimeStampWrite(Ctx& c, Reader& in, bool add) {
  in.U32();
  std::vector<uint8_t> r = in.Bytes(kStampWire);
  if (!c.Go(in) || Refuse(c)) return;
  std::vector<uint8_t>* s = FindStamp(c, r);
  uint32_t kind = GetU32(r, 4);
  if (kind < 1 || kind > 7) {
    c.result = R_BAD_REQUEST;
  } else if (add && s != nullptr) {
    c.result = R_BAD_REQUEST;
  } else if (!add && s == nullptr) {
    c.result = R_NO_SUCH_STAMP;
  } else {
    if (s != nullptr)
      *s = r;
    else
      c.data.gt.stamps.push_back(r);
    c.changed = true;
  }
}
void TimeStampAdd(Ctx& c, Reader& in, Writer&) { TimeStampWrite(c, in, true); }
void TimeStampUpdate(Ctx& c, Reader& in, Writer&) { TimeStampWrite(c, in, false); }

// 351: mode, w1, w2, kind (309), node (263; 0 every node) -> set id, count.
void TimeStampSelect(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  in.U32();
  in.U32();
  uint32_t kind = in.U32();
  uint16_t node = in.U16();
  uint32_t set_id = 0, count = 0;
  if (c.Go(in)) {
    ResultSet set;
    set.kind = 351;
    for (const auto& s : c.data.gt.stamps)
      if (GetU32(s, 4) == kind && (node == 0 || StampNode(s) == node)) set.records.push_back(s);
    count = static_cast<uint32_t>(set.records.size());
    set_id = c.AddSet(std::move(set));
  }
  out.U32(set_id);
  out.U32(count);
}

void TimeStampEnum(Ctx& c, Reader& in, Writer& out) {
  EnumRecords(c, in, out, {351}, kStampWire);
}

std::vector<uint8_t>* FindRequest(Ctx& c, uint32_t id) {
  for (auto& r : c.data.gt.requests)
    if (GetU32(r, 0) == id) return &r;
  return nullptr;
}

// 342: mode, request id -> the request record.
void RequestGet(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint32_t id = in.U32();
  std::vector<uint8_t> answer(kRequestWire, 0);
  if (c.Go(in)) {
    std::vector<uint8_t>* r = FindRequest(c, id);
    if (r == nullptr)
      c.result = R_NO_SUCH_REQUEST;
    else
      answer = *r;
  }
  out.Bytes(answer.data(), answer.size());
}

// 341: mode, request record: rewrites the request of the record's id.
void RequestWrite(Ctx& c, Reader& in, Writer&) {
  in.U32();
  std::vector<uint8_t> r = in.Bytes(kRequestWire);
  if (!c.Go(in) || Refuse(c)) return;
  std::vector<uint8_t>* old = FindRequest(c, GetU32(r, 0));
  if (old == nullptr) {
    c.result = R_NO_SUCH_REQUEST;
    return;
  }
  *old = r;
  c.changed = true;
}

// 340: mode, request record -> the new request id.
void RequestCreate(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  std::vector<uint8_t> r = in.Bytes(kRequestWire);
  uint32_t id = 0;
  if (c.Go(in) && !Refuse(c)) {
    id = c.data.gt.next_request++;
    PutU32(&r, 0, id);
    c.data.gt.requests.push_back(r);
    c.changed = true;
  }
  out.U32(id);
}

// 343: mode, request id.
void RequestDelete(Ctx& c, Reader& in, Writer&) {
  in.U32();
  uint32_t id = in.U32();
  if (!c.Go(in) || Refuse(c)) return;
  std::vector<uint8_t>* r = FindRequest(c, id);
  if (r == nullptr) {
    c.result = R_NO_SUCH_REQUEST;
    return;
  }
  c.data.gt.requests.erase(c.data.gt.requests.begin() + (r - c.data.gt.requests.data()));
  c.changed = true;
}

// Builds a set of the requests that match; bit 0 of the mode asks for the
// count only (no set is kept, the id is 0).
void RequestSet(Ctx& c, uint32_t mode, uint32_t code, bool (*match)(const std::vector<uint8_t>&,
                                                                      const void*),
                const void* criteria, uint32_t* set_id, uint32_t* count) {
  ResultSet set;
  set.kind = code;
  for (const auto& r : c.data.gt.requests)
    if (match(r, criteria)) set.records.push_back(r);
  *count = static_cast<uint32_t>(set.records.size());
  if ((mode & 1) == 0) *set_id = c.AddSet(std::move(set));
}

struct KeyCriteria {
  uint32_t key;
  uint16_t node;
  uint32_t status;
};

bool MatchKey(const std::vector<uint8_t>& r, const void* p) {
  const KeyCriteria* k = static_cast<const KeyCriteria*>(p);
  if (k->key == 4) return GetU32(r, kRequestStatus) == k->status;
  return k->node == 0 || GetU16(r, kRequestNode) == k->node;
}

// 463: mode, key (1 a node's requests, 4 those of status w3, else by
// node), node, w2, w3, t1, t2, item id, w4, w5 -> set id, count.
void RequestSelectByKey(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  KeyCriteria k;
  k.key = in.U32();
  k.node = in.U16();
  in.U32();
  k.status = in.U32();
  in.U32();
  in.U32();
  in.Id();
  in.U32();
  in.U32();
  uint32_t set_id = 0, count = 0;
  if (c.Go(in)) RequestSet(c, mode, 463, MatchKey, &k, &set_id, &count);
  out.U32(set_id);
  out.U32(count);
}

// 344: mode, item id, w1, w2, node, w3 -> set id, count: a node's requests.
void RequestSelect(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  in.Id();
  in.U32();
  in.U32();
  KeyCriteria k{1, in.U16(), 0};
  in.U32();
  uint32_t set_id = 0, count = 0;
  if (c.Go(in)) RequestSet(c, mode, 344, MatchKey, &k, &set_id, &count);
  out.U32(set_id);
  out.U32(count);
}

// 380: mode, w1, w2, item id -> set id, count: requests naming the item.
void RequestSelectAgenda(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  in.U32();
  in.U32();
  ItemId item = in.Id();
  uint32_t set_id = 0, count = 0;
  if (c.Go(in))
    RequestSet(
        c, mode, 380,
        [](const std::vector<uint8_t>& r, const void* p) {
          const ItemId* i = static_cast<const ItemId*>(p);
          return WireItem(r, 22) == *i || WireItem(r, 26) == *i;
        },
        &item, &set_id, &count);
  out.U32(set_id);
  out.U32(count);
}

// 476: mode, w1, w2, w3, node, w4, w5, t1, t2, item id, start request id,
// page -> set id, count, cut flag, next request id. Requests of the node
// (0: every node) from the start id on, at most page of them (0: all).
void RequestSelectExt(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  in.U32();
  in.U32();
  in.U32();
  uint16_t node = in.U16();
  in.U32();
  in.U32();
  in.U32();
  in.U32();
  in.Id();
  uint32_t start = in.U32();
  uint32_t page = in.U32();
  uint32_t set_id = 0, count = 0, next = 0;
  uint8_t cut = 0;
  if (c.Go(in)) {
    ResultSet set;
    set.kind = 476;
    for (const auto& r : c.data.gt.requests) {
      if (node != 0 && GetU16(r, kRequestNode) != node) continue;
      if (GetU32(r, 0) < start) continue;
      if (page != 0 && set.records.size() >= page) {
        cut = 1;
        next = GetU32(r, 0);
        break;
      }
      set.records.push_back(r);
    }
    count = static_cast<uint32_t>(set.records.size());
    if ((mode & 1) == 0) set_id = c.AddSet(std::move(set));
  }
  out.U32(set_id);
  out.U32(count);
  out.U8(cut);
  out.U32(next);
}

void RequestEnum(Ctx& c, Reader& in, Writer& out) {
  EnumRecords(c, in, out, {463, 344, 380, 476}, kRequestWire);
}

// 369: mode -> the id of the first request of status 0, or 0.
void NextUnServiced(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint32_t id = 0;
  if (c.Go(in)) {
    for (const auto& r : c.data.gt.requests)
      if (GetU32(r, kRequestStatus) == 0) {
        id = GetU32(r, 0);
        break;
      }
  }
  out.U32(id);
}

// 368: mode -> a text about the server.
void SpecialInfo(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  c.Go(in);
  out.Str(c.result == R_OK ? "calserver" : "");
}

// The stored node record, or one made from the node table.
std::vector<uint8_t> NodeRecord(Ctx& c, const Node& n) {
  auto it = c.data.gt.node_records.find(n.id);
  if (it != c.data.gt.node_records.end()) return it->second;
  Writer w;
  w.U16(n.id);
  w.U8(0);
  w.Zeros(68 + 235);
  w.U32(1);
  w.Field(n.name, 147);
  return w.data();
}

// 338: mode, w1, w2 -> set id, count.
void NodeSelect(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  in.U32();
  in.U32();
  uint32_t set_id = 0, count = 0;
  if (c.Go(in)) {
    ResultSet set;
    set.kind = 338;
    for (const Node& n : c.data.nodes) set.records.push_back(NodeRecord(c, n));
    count = static_cast<uint32_t>(set.records.size());
    set_id = c.AddSet(std::move(set));
  }
  out.U32(set_id);
  out.U32(count);
}

void NodeEnum(Ctx& c, Reader& in, Writer& out) { EnumRecords(c, in, out, {338}, kNodeWire); }

// 337: mode, node -> the node record.
void NodeGet(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint16_t id = in.U16();
  std::vector<uint8_t> answer(kNodeWire, 0);
  if (c.Go(in)) {
    const Node* n = c.data.FindNode(id);
    if (n == nullptr)
      c.result = R_NO_SUCH_NODE;
    else
      answer = NodeRecord(c, *n);
  }
  out.Bytes(answer.data(), answer.size());
}

std::string NodeText(const std::vector<uint8_t>& r) {
  std::string s;
  for (size_t i = kNodeText; i < r.size() && r[i] != 0; ++i) s += static_cast<char>(r[i]);
  return s;
}

// 334 (add) and 335 (update): mode, node record. A node type outside 1 and
// 2 is kept as given.
void NodeWrite(Ctx& c, Reader& in, bool add) {
  in.U32();
  std::vector<uint8_t> r = in.Bytes(kNodeWire);
  if (!c.Go(in) || Refuse(c)) return;
  uint16_t id = GetU16(r, 0);
  const Node* n = c.data.FindNode(id);
  if (id == 0 || (add && n != nullptr)) {
    c.result = R_BAD_REQUEST;
    return;
  }
  if (!add && n == nullptr) {
    c.result = R_NO_SUCH_NODE;
    return;
  }
  if (add) {
    Node node;
    node.id = id;
    c.data.nodes.push_back(node);
  }
  for (Node& x : c.data.nodes)
    if (x.id == id) x.name = NodeText(r);
  c.data.gt.node_records[id] = r;
  c.changed = true;
}
void NodeAdd(Ctx& c, Reader& in, Writer&) { NodeWrite(c, in, true); }
void NodeUpdate(Ctx& c, Reader& in, Writer&) { NodeWrite(c, in, false); }

// 336: mode, node. The open base's own node is never deleted.
void NodeDelete(Ctx& c, Reader& in, Writer&) {
  in.U32();
  uint16_t id = in.U16();
  if (!c.Go(in) || Refuse(c)) return;
  if (id == c.session.node) {
    c.result = R_NOT_ALLOWED;
    return;
  }
  for (size_t i = 0; i < c.data.nodes.size(); ++i)
    if (c.data.nodes[i].id == id) {
      c.data.nodes.erase(c.data.nodes.begin() + static_cast<long>(i));
      c.data.gt.node_records.erase(id);
      c.changed = true;
      return;
    }
  c.result = R_NO_SUCH_NODE;
}

// 355: mode, node -> the id of a new server request (status 0) that
// fetches the node's items.
void RemoteNodeItems(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint16_t node = in.U16();
  uint32_t id = 0;
  if (c.Go(in) && !Refuse(c)) {
    if (c.data.FindNode(node) == nullptr) {
      c.result = R_NO_SUCH_NODE;
    } else {
      std::vector<uint8_t> r(kRequestWire, 0);
      id = c.data.gt.next_request++;
      PutU32(&r, 0, id);
      PutU16(&r, kRequestNode, node);
      c.data.gt.requests.push_back(r);
      c.changed = true;
    }
  }
  out.U32(id);
}

// 373: mode, item id -> count: deletes the agenda kept for the item (its
// kind-6 time stamps); 0x13205 when there is none.
void AgendaDelete(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  ItemId item = in.Id();
  uint32_t count = 0;
  if (c.Go(in) && !Refuse(c)) {
    auto& stamps = c.data.gt.stamps;
    for (size_t i = 0; i < stamps.size();) {
      if (GetU32(stamps[i], 4) == 6 && WireItem(stamps[i], 12) == item) {
        stamps.erase(stamps.begin() + static_cast<long>(i));
        ++count;
      } else {
        ++i;
      }
    }
    if (count == 0)
      c.result = R_NO_SUCH_ITEM;
    else
      c.changed = true;
  }
  out.U32(count);
}

// 455: mode, node, a, b, text 1, text 2: the node service is reconfigured.
void SncConfigure(Ctx& c, Reader& in, Writer&) {
  in.U32();
  in.U16();
  in.U32();
  in.U32();
  in.Str(1024);
  in.Str(1024);
  if (!c.Go(in) || Refuse(c)) return;
  ++c.data.gt.snc_configured;
}

// 456: mode, value.
void SncConnectionLife(Ctx& c, Reader& in, Writer&) {
  in.U32();
  in.U32();
  if (!c.Go(in) || Refuse(c)) return;
}

// Node notifications (433 to 453): access mode, second word, node and the
// request's own values -> one u32 value. Only the system item may send them;
// the server notes nothing and answers the value 0.
template <int Ids, int ItemIds, int Words, int Keys, int Instances, int Texts>
void Notification(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  in.U32();
  uint16_t node = in.U16();
  for (int i = 0; i < Ids; ++i) in.Bytes(Ids == 1 ? 6 : 0);
  for (int i = 0; i < Instances; ++i) in.Bytes(2);
  for (int i = 0; i < ItemIds; ++i) in.Id();
  for (int i = 0; i < Keys; ++i) in.Bytes(12);
  for (int i = 0; i < Texts; ++i) in.Bytes(33);
  for (int i = 0; i < Words; ++i) in.U32();
  if (c.Go(in) && !Refuse(c) && c.data.FindNode(node) == nullptr) c.result = R_NO_SUCH_NODE;
  out.U32(0);
}

// The notifications whose value is an instance id (8 bytes) or an
// attendance id (12 bytes).
template <size_t IdBytes>
void IdNotification(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  in.U32();
  uint16_t node = in.U16();
  in.Bytes(IdBytes);
  if (c.Go(in) && !Refuse(c) && c.data.FindNode(node) == nullptr) c.result = R_NO_SUCH_NODE;
  out.U32(0);
}

// 443: access mode, second, node, item id, count, count security keys.
void ItemModified(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  in.U32();
  uint16_t node = in.U16();
  in.Id();
  uint32_t count = in.U32();
  if (in.ok() && count <= in.left() / 12)
    in.Bytes(static_cast<size_t>(count) * 12);
  else
    in.Bytes(in.left() + 1);  // marks the request bad
  if (c.Go(in) && !Refuse(c) && c.data.FindNode(node) == nullptr) c.result = R_NO_SUCH_NODE;
  out.U32(0);
}

// 432: access mode, second, node, a byte block -> value, the block echoed.
void ServerEcho(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  in.U32();
  in.U16();
  uint32_t length = in.U32();
  std::vector<uint8_t> data;
  if (in.ok() && length <= in.left())
    data = in.Bytes(length);
  else
    in.Bytes(in.left() + 1);
  if (!c.Go(in) || Refuse(c)) data.clear();
  out.U32(0);
  out.U32(static_cast<uint32_t>(data.size()));
  out.Bytes(data.data(), data.size());
}

// 475 and 454: selector -> two values (the number of nodes, the
// reconfigurations asked for) and one statistics record per node other
// than the open base's: the node number as the first counter, its name as
// the first text and "node,<number>" as the second, with one request pair
// {node, 0} and no response pairs. 475 sends the longer record.
void StatsGet(Ctx& c, Reader& in, Writer& out, bool longer) {
  in.U32();
  std::vector<const Node*> nodes;
  if (c.Go(in) && !Refuse(c))
    for (const Node& n : c.data.nodes)
      if (n.id != c.session.node) nodes.push_back(&n);
  out.U32(static_cast<uint32_t>(c.data.nodes.size()));
  out.U32(c.data.gt.snc_configured);
  out.U32(static_cast<uint32_t>(nodes.size()));
  for (const Node* n : nodes) {
    out.U32(n->id);
    out.Zeros(12 * 4);
    out.Field(n->name, 65);
    out.Field("node," + std::to_string(n->id), 65);
    if (longer) out.U32(0);
    out.U32(1);
    out.U32(0);
    out.U32(n->id);
    out.U32(0);
  }
}
void StatsGetExt(Ctx& c, Reader& in, Writer& out) { StatsGet(c, in, out, true); }
void StatsGetOld(Ctx& c, Reader& in, Writer& out) { StatsGet(c, in, out, false); }

}  // namespace

void RegisterNodeHandlersGt(HandlerTable* t) {
  (*t)[432] = {ServerEcho, false};
  (*t)[433] = {Notification<0, 0, 0, 0, 0, 0>, false};
  (*t)[434] = {Notification<1, 0, 0, 0, 0, 0>, false};
  (*t)[437] = {Notification<1, 0, 0, 0, 0, 0>, false};
  (*t)[438] = {IdNotification<12>, false};
  (*t)[439] = {IdNotification<8>, false};
  (*t)[440] = {IdNotification<8>, false};
  (*t)[441] = {IdNotification<12>, false};
  (*t)[442] = {Notification<1, 1, 1, 0, 1, 0>, false};
  (*t)[443] = {ItemModified, false};
  (*t)[444] = {Notification<0, 2, 1, 0, 0, 0>, false};
  (*t)[450] = {Notification<0, 0, 0, 0, 0, 0>, false};
  (*t)[451] = {Notification<0, 0, 0, 1, 0, 0>, false};
  (*t)[452] = {Notification<0, 0, 1, 1, 0, 0>, false};
  (*t)[453] = {Notification<0, 1, 1, 0, 0, 1>, false};
  (*t)[475] = {StatsGetExt, false};
  (*t)[454] = {StatsGetOld, false};
  (*t)[353] = {TimeStampGetCurrent, false};
  (*t)[349] = {TimeStampGet, false};
  (*t)[347] = {TimeStampAdd, false};
  (*t)[348] = {TimeStampUpdate, false};
  (*t)[351] = {TimeStampSelect, false};
  (*t)[352] = {TimeStampEnum, false};
  (*t)[342] = {RequestGet, false};
  (*t)[341] = {RequestWrite, false};
  (*t)[340] = {RequestCreate, false};
  (*t)[343] = {RequestDelete, false};
  (*t)[344] = {RequestSelect, false};
  (*t)[463] = {RequestSelectByKey, false};
  (*t)[476] = {RequestSelectExt, false};
  (*t)[380] = {RequestSelectAgenda, false};
  (*t)[345] = {RequestEnum, false};
  (*t)[369] = {NextUnServiced, false};
  (*t)[368] = {SpecialInfo, false};
  (*t)[338] = {NodeSelect, false};
  (*t)[339] = {NodeEnum, false};
  (*t)[337] = {NodeGet, false};
  (*t)[334] = {NodeAdd, false};
  (*t)[335] = {NodeUpdate, false};
  (*t)[336] = {NodeDelete, false};
  (*t)[355] = {RemoteNodeItems, false};
  (*t)[373] = {AgendaDelete, false};
  (*t)[455] = {SncConfigure, false};
  (*t)[456] = {SncConnectionLife, false};
}

}  // namespace calserver

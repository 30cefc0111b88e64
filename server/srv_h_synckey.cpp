// Synchronisation keys: which item a key of another system stands for.
#include <cstring>

#include "server/srv_handlers.h"

namespace calserver {
namespace {

// A key travels as a 33-byte field (structure 312).
std::string ReadKey(Reader& in) {
  std::vector<uint8_t> b = in.Bytes(33);
  const char* p = reinterpret_cast<const char*>(b.data());
  const void* nul = memchr(p, '\0', b.size());
  if (nul == nullptr) return std::string(p, b.size());
  return std::string(p, static_cast<const char*>(nul) - p);
}

// An item that exists but has no key; readers take it as "print nothing".
constexpr uint32_t R_NO_SYNC_KEY = 0x13277;

bool KeyOk(const std::string& key) { return !key.empty() && key.size() <= 32; }

const std::string* KeyOf(const Data& d, ItemId id) {
  for (const auto& k : d.sync_keys)
    if (k.second == id) return &k.first;
  return nullptr;
}

// 385: mode, item id -> key (312). An unknown item is 0x13205, a known one
// without a key 0x13277.
void KeyForItem(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  ItemId id = in.Id();
  std::string key;
  if (c.Go(in)) {
    const std::string* k = KeyOf(c.data, id);
    if (k != nullptr)
      key = *k;
    else
      c.result = c.data.FindItem(id) == nullptr ? static_cast<uint32_t>(R_NO_SUCH_ITEM)
                                                : R_NO_SYNC_KEY;
  }
  out.Field(key, 33);
}

// 386 add, 387 change: mode, item id, key -> nothing.
void KeyAddOrMod(Ctx& c, Reader& in, bool replace) {
  in.U32();
  ItemId id = in.Id();
  std::string key = ReadKey(in);
  if (!c.Go(in)) return;
  if (!KeyOk(key)) {
    c.result = R_BAD_REQUEST;
    return;
  }
  if (c.data.FindItem(id) == nullptr) {
    c.result = R_NO_SUCH_ITEM;
    return;
  }
  if (!c.MayActFor(id)) {
    c.result = R_NOT_ALLOWED;
    return;
  }
  const std::string* old = KeyOf(c.data, id);
  if ((old != nullptr) != replace) {
    c.result = replace ? static_cast<uint32_t>(R_NO_SUCH_ITEM) : R_NOT_ALLOWED;
    return;
  }
  auto taken = c.data.sync_keys.find(key);
  if (taken != c.data.sync_keys.end() && !(taken->second == id)) {
    c.result = R_NOT_ALLOWED;
    return;
  }
  if (old != nullptr) c.data.sync_keys.erase(*old);
  c.data.sync_keys[key] = id;
  c.changed = true;
}
void KeyAdd(Ctx& c, Reader& in, Writer&) { KeyAddOrMod(c, in, false); }
void KeyMod(Ctx& c, Reader& in, Writer&) { KeyAddOrMod(c, in, true); }

// 388: mode, item id -> nothing.
void KeyDel(Ctx& c, Reader& in, Writer&) {
  in.U32();
  ItemId id = in.Id();
  if (!c.Go(in)) return;
  const std::string* k = KeyOf(c.data, id);
  if (k == nullptr) {
    c.result = R_NO_SUCH_ITEM;
  } else if (!c.MayActFor(id)) {
    c.result = R_NOT_ALLOWED;
  } else {
    c.data.sync_keys.erase(*k);
    c.changed = true;
  }
}

// 389: mode, key -> item id (258).
void ItemForKey(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  std::string key = ReadKey(in);
  ItemId id;
  if (c.Go(in)) {
    auto it = c.data.sync_keys.find(key);
    if (it == c.data.sync_keys.end())
      c.result = R_NO_SUCH_ITEM;
    else
      id = it->second;
  }
  out.Id(id);
}

// 390: mode, key, value (130) -> item record (256), zero when failing.
void ItemGetByKey(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  std::string key = ReadKey(in);
  in.U32();
  const Item* item = nullptr;
  if (c.Go(in)) {
    auto it = c.data.sync_keys.find(key);
    if (it == c.data.sync_keys.end() || (item = c.data.FindItem(it->second)) == nullptr)
      c.result = R_NO_SUCH_ITEM;
  }
  if (item != nullptr)
    WriteItemRecord(&out, *item);
  else
    out.Zeros(762);
}

// 391: mode, key, value -> nothing: the key stands for the signed-on item.
void ItemAddByKey(Ctx& c, Reader& in, Writer&) {
  in.U32();
  std::string key = ReadKey(in);
  in.U32();
  if (!c.Go(in)) return;
  if (!KeyOk(key)) {
    c.result = R_BAD_REQUEST;
  } else if (c.data.sync_keys.count(key) != 0 || KeyOf(c.data, c.session.item) != nullptr) {
    c.result = R_NOT_ALLOWED;
  } else {
    c.data.sync_keys[key] = c.session.item;
    c.changed = true;
  }
}

// 392: mode, key, item record (256), value -> nothing: the key moves to
// the record's item.
void ItemModByKey(Ctx& c, Reader& in, Writer&) {
  in.U32();
  std::string key = ReadKey(in);
  std::vector<uint8_t> record = in.Bytes(762);
  in.U32();
  if (!c.Go(in)) return;
  ItemId id;
  id.number = static_cast<uint16_t>((record[0] << 8) | record[1]);
  id.node = static_cast<uint16_t>((record[2] << 8) | record[3]);
  auto it = c.data.sync_keys.find(key);
  if (it == c.data.sync_keys.end() || c.data.FindItem(id) == nullptr) {
    c.result = R_NO_SUCH_ITEM;
  } else if (!c.MayActFor(it->second) || !c.MayActFor(id)) {
    c.result = R_NOT_ALLOWED;
  } else {
    it->second = id;
    c.changed = true;
  }
}

// 393: mode, key, value -> nothing.
void ItemDelByKey(Ctx& c, Reader& in, Writer&) {
  in.U32();
  std::string key = ReadKey(in);
  in.U32();
  if (!c.Go(in)) return;
  auto it = c.data.sync_keys.find(key);
  if (it == c.data.sync_keys.end()) {
    c.result = R_NO_SUCH_ITEM;
  } else if (!c.MayActFor(it->second)) {
    c.result = R_NOT_ALLOWED;
  } else {
    c.data.sync_keys.erase(it);
    c.changed = true;
  }
}

}  // namespace

void RegisterSyncKeyHandlers(HandlerTable* t) {
  (*t)[385] = {KeyForItem, false};
  (*t)[386] = {KeyAdd, false};
  (*t)[387] = {KeyMod, false};
  (*t)[388] = {KeyDel, false};
  (*t)[389] = {ItemForKey, false};
  (*t)[390] = {ItemGetByKey, false};
  (*t)[391] = {ItemAddByKey, false};
  (*t)[392] = {ItemModByKey, false};
  (*t)[393] = {ItemDelByKey, false};
}

}  // namespace calserver

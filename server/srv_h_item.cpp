// Reading item records: the plain selection and the two reads by id.
#include "server/srv_handlers.h"

namespace calserver {
namespace {

// 293: mode, w1 (130), w2 (130) -> set id (264), count (130). Selects the
// items of the open base's node.
void ItemSelect(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  in.U32();
  in.U32();
  uint32_t set_id = 0, count = 0;
  if (c.Go(in)) {
    ResultSet set;
    set.kind = 293;
    for (const Item& item : c.data.items) {
      if (item.id.node != c.session.node) continue;
      Writer w;
      WriteItemRecord(&w, item);
      set.records.push_back(std::move(w.data()));
    }
    set_id = c.session.next_set++;
    count = static_cast<uint32_t>(set.records.size());
    c.session.sets[set_id] = std::move(set);
  }
  out.U32(set_id);
  out.U32(count);
}

uint32_t ReadItem(Ctx& c, ItemId id, const Item** item) {
  *item = nullptr;
  if (!c.SameNode(id)) return R_OTHER_NODE;
  *item = c.data.FindItem(id);
  return *item == nullptr ? static_cast<uint32_t>(R_NO_SUCH_ITEM) : R_OK;
}

// 261: item id (258, no mode word) -> the item record (256) on success
// only.
void ItemGet(Ctx& c, Reader& in, Writer& out) {
  ItemId id = in.Id();
  if (!c.Go(in)) return;
  const Item* item = nullptr;
  c.result = ReadItem(c, id, &item);
  if (item != nullptr) WriteItemRecord(&out, *item);
}

// 499: mode, item id (258) -> the item record (256), zero when failing.
void ItemGetExt(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  ItemId id = in.Id();
  const Item* item = nullptr;
  if (c.Go(in)) c.result = ReadItem(c, id, &item);
  if (item != nullptr)
    WriteItemRecord(&out, *item);
  else
    out.Zeros(762);
}

}  // namespace

void RegisterItemHandlers(HandlerTable* t) {
  (*t)[293] = {ItemSelect, false};
  (*t)[261] = {ItemGet, false};
  (*t)[499] = {ItemGetExt, false};
}

}  // namespace calserver

// Who is connected: one record per connection.
#include "server/srv_handlers.h"

namespace calserver {
namespace {

// 333: mode -> count (130), then per connection structure 308: session id,
// connection kind (1 local, 2 TCP), base node, signed on (0 or 1), the
// client's first identification text (65 bytes), the signed-on item's
// record (zero when none).
void SessionsInfo(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  bool go = c.Go(in);
  std::lock_guard<std::mutex> lock(c.sessions.lock);
  out.U32(go ? static_cast<uint32_t>(c.sessions.list.size()) : 0);
  if (!go) return;
  for (const Session* s : c.sessions.list) {
    out.U32(s->id);
    out.U32(s->kind);
    out.U32(s->base_open ? s->node : 0);
    out.U32(s->signed_on ? 1 : 0);
    out.Field(s->client_texts[0], 65);
    const Item* item = s->signed_on ? c.data.FindItem(s->item) : nullptr;
    if (item != nullptr)
      WriteItemRecord(&out, *item);
    else
      out.Zeros(762);
  }
}

}  // namespace

void RegisterSessionInfoHandlers(HandlerTable* t) { (*t)[333] = {SessionsInfo, false}; }

}  // namespace calserver

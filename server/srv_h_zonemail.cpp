// Time-zone definitions and mail messages.
#include "server/srv_handlers.h"
#include "server/srv_user_store.h"

namespace calserver {
namespace {

void WriteZone(Writer& out, const Zone& z) {
  out.Str(z.id);
  out.Str(z.name);
  out.Str(z.country);
  out.U16(static_cast<uint16_t>(z.begin.size()));
  out.U16(static_cast<uint16_t>(z.end.size()));
  for (const std::vector<ZoneRule>* rules : {&z.begin, &z.end}) {
    for (const ZoneRule& r : *rules) {
      out.U16(r.from_day);
      out.U16(r.to_day);
      out.U16(r.switch_time);
      out.U16(r.weekday);
      out.U16(static_cast<uint16_t>(r.offset));
    }
  }
}

// 379: mode, zone id (string; "" for all) -> count (129), the zones.
void ZoneRules(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  std::string id = in.Str(19);
  std::vector<const Zone*> zones;
  if (c.Go(in)) {
    if (id.empty()) {
      for (const Zone& z : c.data.zones) zones.push_back(&z);
    } else if (const Zone* z = c.data.FindZone(id)) {
      zones.push_back(z);
    } else {
      c.result = R_NO_ZONE;
    }
  }
  out.U16(static_cast<uint16_t>(zones.size()));
  for (const Zone* z : zones) WriteZone(out, *z);
}

const Item* ZoneItem(Ctx& c, ItemId id) {
  const Item* item = c.data.FindItem(id);
  if (item == nullptr) c.result = R_NO_SUCH_ITEM;
  return item;
}

// 395: mode, item id -> zone id (string).
void ZoneForItem(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  ItemId id = in.Id();
  const Item* item = c.Go(in) ? ZoneItem(c, id) : nullptr;
  out.Str(item != nullptr ? item->zone : std::string());
}

// 481: mode, item id -> two zone ids.
void ZoneForItemExt(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  ItemId id = in.Id();
  const Item* item = c.Go(in) ? ZoneItem(c, id) : nullptr;
  out.Str(item != nullptr ? item->zone : std::string());
  out.Str(item != nullptr ? (item->zone2.empty() ? item->zone : item->zone2) : std::string());
}

// 484: mode -> count (130), then index (130) and name (string) per zone.
void ZoneTable(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  bool go = c.Go(in);
  out.U32(go ? static_cast<uint32_t>(c.data.zones.size()) : 0);
  if (!go) return;
  for (size_t i = 0; i < c.data.zones.size(); ++i) {
    out.U32(static_cast<uint32_t>(i));
    out.Str(c.data.zones[i].id);
  }
}

// 398: mode, recipient count (129), message length (130), text 1, text 2,
// the recipients (258 each), the message bytes -> request id (267).
void MailPost(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint16_t count = in.U16();
  uint32_t length = in.U32();
  Mail m;
  m.text1 = in.Str(1024);
  m.text2 = in.Str(1024);
  for (uint32_t i = 0; i < count && in.ok(); ++i) m.recipients.push_back(in.Id());
  // The length is checked against what is left before anything is taken.
  if (in.ok() && length != in.left()) {
    out.U32(0);
    c.result = R_BAD_REQUEST;
    return;
  }
  std::vector<uint8_t> body = in.Bytes(length);
  uint32_t request_id = 0;
  if (c.Go(in)) {
    for (const ItemId& r : m.recipients) {
      if (c.data.FindItem(r) == nullptr) {
        c.result = R_NO_SUCH_ITEM;
        break;
      }
    }
    if (c.result == R_OK &&
        MayStore(c, c.session.item, body.size() + m.recipients.size() * kRecipientBytes)) {
      m.message.assign(body.begin(), body.end());
      m.sender = c.session.item;
      m.request_id = request_id = c.data.next_request_id++;
      c.data.mails.push_back(std::move(m));
      c.changed = true;
    }
  }
  out.U32(request_id);
}

// 399: mode, request id (267) -> recipient count (129), message length
// (130), text 1, text 2, the recipients (258 each), the message bytes.
// Only the sender, a recipient, or someone acting for them may read it.
void MailGet(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint32_t request_id = in.U32();
  const Mail* m = nullptr;
  if (c.Go(in)) {
    m = c.data.FindMail(request_id);
    if (m == nullptr) {
      c.result = R_NO_SUCH_ITEM;
    } else {
      bool may = c.MayActFor(m->sender);
      for (const ItemId& r : m->recipients) may = may || c.MayActFor(r);
      if (!may) {
        c.result = R_NOT_ALLOWED;
        m = nullptr;
      }
    }
  }
  if (m == nullptr) {
    out.U16(0);
    out.U32(0);
    out.Str("");
    out.Str("");
    return;
  }
  out.U16(static_cast<uint16_t>(m->recipients.size()));
  out.U32(static_cast<uint32_t>(m->message.size()));
  out.Str(m->text1);
  out.Str(m->text2);
  for (const ItemId& r : m->recipients) out.Id(r);
  out.Bytes(m->message.data(), m->message.size());
}

}  // namespace

void RegisterZoneMailHandlers(HandlerTable* t) {
  (*t)[379] = {ZoneRules, false};
  (*t)[395] = {ZoneForItem, false};
  (*t)[481] = {ZoneForItemExt, false};
  (*t)[484] = {ZoneTable, false};
  (*t)[398] = {MailPost, false};
  (*t)[399] = {MailGet, false};
}

}  // namespace calserver

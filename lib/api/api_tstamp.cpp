// Time stamps and the server clock.
#include "lib/api/api_tstamp.h"

#include <cstring>

#include "lib/api/api_frame.h"
#include "lib/api/api_gt_enum.h"
#include "lib/api/api_gt_twins.h"
#include "lib/transport/tr_struct.h"

namespace {

// The key structure of a time-stamp kind; 0 for a kind outside 1 to 7.
uint32_t KeyStruct(uint32_t kind) {
  // These numbers index the transport's structure table; Convert takes 0 as the sign to leave the
  // record alone.
  switch (kind) {
    case TSK_TASK: return 305;
    case TSK_ITEM: return 258;
    case TSK_EVENT: return 268;
    case TSK_INSTANCE: return 284;
    case TSK_ATTENDANCE: return 285;
    case TSK_AGENDA: return 310;
    case TSK_ITEM_PAIR: return 307;
    default: return 0;
  }
}

// Bytes of the id's memory form that TimeStampGet copies into the key.
uint32_t KeyCopySize(uint32_t kind) {
  // A caller's id must have at least this many readable bytes. An item id takes 4, so a pair of
  // items with its u32 takes 4 + 4 + 4 = 12. No size may exceed the 16 bytes of the key.
  switch (kind) {
    case TSK_TASK: case TSK_EVENT: return 8;
    case TSK_ITEM: return 4;
    case TSK_INSTANCE: case TSK_AGENDA: case TSK_ITEM_PAIR: return 12;
    case TSK_ATTENDANCE: return 16;
    default: return 0;
  }
}

// Converts the key in place by way of a copy, since source and target would otherwise be the same
// bytes. An unknown kind returns 0 with the record untouched; a failure after the key is cleared
// leaves it zero, not half converted.
uint32_t Convert(TRH trh, VELAPI_TimeStamp* record, uint32_t mode, const char* fn) {
  uint32_t id = KeyStruct(record->kind);
  if (id == 0) return 0;
  alignas(8) uint8_t copy[16];
  // The key starts at offset 12 of the record and so has no 8-byte alignment; the copy gives the
  // packer an aligned memory form.
  memcpy(copy, record->key, sizeof copy);
  memset(record->key, 0, sizeof record->key);
  TR_STRUCTENTRY entry;
  memset(&entry, 0, sizeof entry);
  uint32_t rc = GetTrStructInfo(trh, id, &entry);
  if (rc != 0) return GtFail(fn, "GetTrStructInfo", rc);
  // Both forms must fit the 16-byte buffers, or the packer would write past their ends.
  if (entry.memsize > 16 || entry.packsize > 16)
    return GtFail(fn, "GetTrStructInfo", TR_TOO_LARGE);
  // The packer takes the memory form first and the wire form second in both directions, so the
  // buffers change roles: packing reads the copy, unpacking reads it as the wire form and fills
  // the aligned buffer.
  if (mode == SD_PACK) {
    rc = Packer(entry.aligned, copy, record->key, SD_PACK);
  } else {
    alignas(8) uint8_t memory[16] = {0};
    rc = Packer(entry.aligned, memory, copy, SD_UNPACK);
    if (rc == 0) memcpy(record->key, memory, sizeof memory);
  }
  if (rc != 0) return GtFail(fn, "Packer", rc);
  return 0;
}

// Called for each enumerated record. The key arrives packed, so it is unpacked before the whole
// 28-byte record becomes the list id; there is no data part, hence the null.
uint32_t AddStamp(TRH trh, BK_LIST list, void* record) {
  VELAPI_TimeStamp* stamp = static_cast<VELAPI_TimeStamp*>(record);
  uint32_t rc = velapi_TimeStampUnPack(trh, stamp);
  if (rc != 0) return rc;
  return BK_ListAddTo(list, stamp, nullptr);
}

// Common body of add and update, which differ in request number and logged name. Local and
// transport failures are logged under that name, while the server's own result is returned as it
// is.
uint32_t WriteStamp(BA_PTR session, uint32_t request, const char* fn, uint32_t mode,
                    VELAPI_TimeStamp* record) {
  TRH trh = session != nullptr ? session->trh : nullptr;
  // This changes the caller's record. Sending the same record again needs its key restored to the
  // memory form first, or the packed bytes would be packed a second time.
  uint32_t rc = velapi_TimeStampPack(trh, record);
  if (rc != 0) return GtFail(fn, "velapi_TimeStampPack", rc);
  TR_HEADER header = {request, 0, 0};
  rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_TIME_STAMP, record, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  return result;
}

}  // namespace

uint32_t velapi_TimeStampPack(TRH trh, VELAPI_TimeStamp* record) {
  return Convert(trh, record, SD_PACK, "velapi_TimeStampPack");
}

uint32_t velapi_TimeStampUnPack(TRH trh, VELAPI_TimeStamp* record) {
  return Convert(trh, record, SD_UNPACK, "velapi_TimeStampUnPack");
}

uint32_t do_TimeStampGet(TRH trh, uint32_t mode, const void* id, uint32_t kind,
                         uint32_t* stamp) {
  const char* fn = "do_TimeStampGet";
  // Cleared before the first check, so the error returns below leave 0 behind.
  if (stamp != nullptr) *stamp = 0;
  if (trh == nullptr) return GtFail(fn, "transaction handle NULL", API_NULL_TRANSACTION);
  VELAPI_TimeStamp record;
  // Key bytes beyond the copied id must be zero: an item id fills 4 of the 16 and leaves 12 clear.
  memset(&record, 0, sizeof record);
  if (id != nullptr) memcpy(record.key, id, KeyCopySize(kind));
  record.kind = kind;
  // For a kind outside 1 to 7 nothing was copied and packing does nothing, so the request goes out
  // with an empty key and the server decides.
  uint32_t rc = velapi_TimeStampPack(trh, &record);
  if (rc != 0) return rc;
  TR_HEADER header = {349, 0, 0};
  rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_TIME_STAMP, &record, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0;
  // The reply is read into the record that was sent, so its key is in wire form again and has to
  // be unpacked.
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, S_TIME_STAMP, &record, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  if (result != 0) return result;
  rc = velapi_TimeStampUnPack(trh, &record);
  if (rc != 0) return rc;
  if (stamp != nullptr) *stamp = record.stamp;
  return 0;
}

uint32_t TimeStampGet(BA_PTR session, uint32_t mode, const void* id, uint32_t kind,
                      uint32_t* stamp) {
  if (session == nullptr) return API_NULL_SESSION;
  return do_TimeStampGet(session != nullptr ? session->trh : nullptr, mode, id, kind, stamp);
}

uint32_t TimeStampAdd(BA_PTR session, uint32_t mode, VELAPI_TimeStamp* record) {
  if (session == nullptr) return API_NULL_SESSION;
  return WriteStamp(session, 347, "TimeStampAdd", mode, record);
}

uint32_t TimeStampUpdate(BA_PTR session, uint32_t mode, VELAPI_TimeStamp* record) {
  if (session == nullptr) return API_NULL_SESSION;
  return WriteStamp(session, 348, "TimeStampUpdate", mode, record);
}

uint32_t TimeStampSelect(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2,
                         uint32_t kind, uint16_t node, uint32_t* set_id, uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  const char* fn = "TimeStampSelect";
  TRH trh = session != nullptr ? session->trh : nullptr;
  TR_HEADER header = {351, 0, 0};
  // The fields go out in the order listed, and the closing 0 ends the argument list.
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, TR_S_BINLEN, &w1, TR_S_BINLEN,
                                 &w2, S_STAMP_KIND, &kind, S_NODE_ID, &node, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  return GtSelectReply(trh, &header, fn, "GetTrResponseVarg", set_id, count);
}

// The caller must set *list before the call: null asks for a new list, anything else is taken as
// an existing list to append to.
uint32_t TimeStampEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                       uint32_t maximum, BK_LIST* list, uint8_t* end) {
  if (session == nullptr) return API_NULL_SESSION;
  const char* fn = "TimeStampEnum";
  bool created = false;
  if (*list == nullptr) {
    if (BK_ListCreate(list, sizeof(VELAPI_TimeStamp), 0, BK_LIST_PLAIN | BK_LIST_NODATA,
                      nullptr, nullptr) != 0) {
      *list = nullptr;
      return GtFail(fn, "Cant create list", API_LIST_CREATE);
    }
    created = true;
  } else {
    uint32_t size = 0;
    if (BK_ListGetIdSize(*list, &size) != 0) return GtFail(fn, "Bad list", API_LIST_CREATE);
    // AddStamp passes a 28-byte record as the id, so a list with another id size cannot take it.
    if (size != sizeof(VELAPI_TimeStamp))
      return GtFail(fn, "list id size Bad", TS_LIST_ID_SIZE);
  }
  static const GtEnumSpec spec = {"TimeStampEnum", 352, S_TIME_STAMP, AddStamp,
                                  API_LIST_ADD, true};
  uint32_t rc = GtEnumRun(session != nullptr ? session->trh : nullptr, spec, step, mode,
                          set_id, maximum, *list, end);
  // The created flag tells the clean-up whether the list was made here or belongs to the caller.
  if (rc != 0) GtEnumDrop(created, list, end);
  return rc;
}

uint32_t do_TimeStampGetCurrent(TRH trh, uint32_t mode, uint32_t* seconds) {
  const char* fn = "do_TimeStampGetCurrent";
  if (trh == nullptr) return GtFail(fn, "transaction handle NULL", API_NULL_TRANSACTION);
  TR_HEADER header = {353, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0, value = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, S_TIME, &value, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  // The clock value is held in a local until both transport and server have succeeded, so a
  // failure leaves *seconds as it was.
  if (result == 0 && seconds != nullptr) *seconds = value;
  return result;
}

uint32_t TimeStampGetCurrent(BA_PTR session, uint32_t mode, uint32_t* seconds) {
  if (session == nullptr) return API_NULL_SESSION;
  // A local session reads its own clock through ApiLocked; other sessions ask the server.
  if (ApiIsLocal(session))
    return ApiLocked(session, false,
                     [&] { return LST_TimeStampGetCurrent(session, mode, seconds); });
  return do_TimeStampGetCurrent(session->trh, mode, seconds);
}

bool IsApiErrorCode(uint32_t code) {
  // Tests that the bits of the mask are set, not that the code equals it: 0x13256 passes, while
  // 0x11606 fails because it lacks bit 0x2000.
  return (code & 0x13200) == 0x13200 || (code & 0x13600) == 0x13600;
}

bool RequestIdIsNull(const uint32_t* request_id) {
  return request_id == nullptr || *request_id == 0;
}

uint32_t ApiConst777Get(void) { return 777; }

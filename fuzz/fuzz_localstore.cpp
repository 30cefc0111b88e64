// The local store on a damaged file pair. A small store (items, events, an
// instance, a task, a group, streams and a freed cell) is made once with the
// store's own calls; each input damages a copy of its two files, then the
// copy is validated, opened and read (every seed record by its id, every
// entry of every store index through its cell), given one more record,
// closed, rebuilt from the data file and opened and read again. Every step
// must end with a code: no crash, hang, leak or overrun.
//
// Input: a list of edits, each: a byte whose bit 0 chooses the file (data,
// index) and bits 1-2 the kind (0, 1 overwrite, 2 cut the file there, 3
// write at the end), three bytes of offset (taken modulo the file size plus
// one), a length byte and that many new bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lib/api/api_attend.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_frame.h"
#include "lib/api/lst_twins_items.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_task.h"
#include "lib/localstore/ls_datafile.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ndx_file.h"

namespace {

constexpr int kMaxEdits = 16;
constexpr int kMaxWalk = 64;
constexpr int32_t kLogOff = static_cast<int32_t>(0x80000001u);

void Fail(const char* what) {
  fprintf(stderr, "fuzz_localstore: %s\n", what);
  abort();
}

void Check(uint32_t rc, const char* what) {
  if (rc != 0) {
    fprintf(stderr, "fuzz_localstore: seed store: %s: 0x%x\n", what, rc);
    abort();
  }
}

VELAPI_Item Item(uint16_t number, const char* name) {
  VELAPI_Item item;
  memset(&item, 0, sizeof item);
  item.ItemKey.number = number;
  item.ItemKey.node = 1;
  item.item_class = ITEM_CLASS_PERSON;
  strncpy(item.x400_name, name, 40);
  return item;
}

VELAPI_Event Event(uint32_t number) {
  VELAPI_Event e;
  memset(&e, 0, sizeof e);
  e.xEventId.number = number;
  e.xEventId.node = 1;
  e.owner.number = 300;
  e.owner.node = 1;
  return e;
}

VELAPI_EventInstance Instance(uint32_t event, uint16_t instance) {
  VELAPI_EventInstance r;
  memset(&r, 0, sizeof r);
  r.xInstanceId.xEventId.number = event;
  r.xInstanceId.xEventId.node = 1;
  r.xInstanceId.instance = instance;
  return r;
}

VELAPI_Task Task(uint32_t number) {
  VELAPI_Task t;
  memset(&t, 0, sizeof t);
  t.xTaskId.number = number;
  t.xTaskId.node = 1;
  t.owner.number = 300;
  t.owner.node = 1;
  return t;
}

VELAPI_Group Group(uint32_t number, const char* name) {
  VELAPI_Group g;
  memset(&g, 0, sizeof g);
  g.xGroupId.number = number;
  g.xGroupId.node = 1;
  strncpy(g.name, name, 32);
  return g;
}

struct Seed {
  std::vector<uint8_t> data, index;
};

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) Fail("seed file missing");
  uint8_t buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  fclose(f);
  return bytes;
}

// The seed pair, made by the store itself in the fuzzer's private folder.
const Seed& MakeSeed() {
  static Seed seed = [] {
    std::string data = FuzzWriteTempFile("SeedData", nullptr, 0);
    std::string index = FuzzWriteTempFile("SeedIndex", nullptr, 0);
    Check(LST_Create(data.c_str(), index.c_str()), "create");
    BA_PTR s = nullptr;
    Check(ConnectToLst(&s, kLogOff, nullptr, nullptr, data.c_str(), index.c_str()), "open");
    VELAPI_xItemId owner{300, 1};
    Check(LST_OwnerSet(s, &owner, "calhost"), "owner");
    for (uint16_t n = 300; n < 304; n++) {
      VELAPI_Item item = Item(n, n == 300 ? "Owner" : "Person");
      Check(LST_ItemAddOrUpdate(s, 0, &item), "item");
    }
    for (uint32_t n = 80; n < 84; n++) {
      VELAPI_Event e = Event(n);
      Check(LST_EventAddOrUpdate(s, 0, &e), "event");
    }
    VELAPI_EventInstance inst = Instance(80, 1);
    Check(LST_InstanceAddOrUpdate(s, 0, &inst), "instance");
    VELAPI_Task task = Task(90);
    Check(LST_TaskAddOrUpdate(s, 0, &task), "task");
    VELAPI_Group group = Group(95, "Crew");
    Check(LST_GroupAddOrUpdate(s, 0, &group), "group");
    Check(LST_StreamAddOrUpdate(s, 0, 99, "a comment"), "stream");
    Check(LST_StreamAddOrUpdate(s, 0, 98, std::string(600, 'x').c_str()), "stream");
    VELAPI_Event gone = Event(83);
    Check(LST_EventRecDel(s, 0, &gone.xEventId), "delete");
    Check(LST_FileStampValid(s), "stamp");
    Check(DisconnectFromLst(&s), "close");
    return Seed{ReadFile(data), ReadFile(index)};
  }();
  return seed;
}

void ApplyEdits(FuzzReader& in, std::vector<uint8_t>* files[2]) {
  for (int e = 0; e < kMaxEdits && in.Left() >= 5; e++) {
    uint8_t op = in.Byte();
    std::vector<uint8_t>& file = *files[op & 1];
    uint32_t offset = (static_cast<uint32_t>(in.Byte()) << 16) |
                      (static_cast<uint32_t>(in.Byte()) << 8) | in.Byte();
    offset %= static_cast<uint32_t>(file.size() + 1);
    size_t length = in.Byte();
    if (length > in.Left()) length = in.Left();
    const uint8_t* bytes = in.Rest();
    for (size_t i = 0; i < length; i++) in.Byte();
    switch ((op >> 1) & 3) {
      case 2:
        file.resize(offset);
        break;
      case 3:
        file.insert(file.end(), bytes, bytes + length);
        break;
      default:
        if (offset + length > file.size()) file.resize(offset + length);
        memcpy(file.data() + offset, bytes, length);
        break;
    }
  }
}

// Every entry of every store index, each read through its cell header.
void WalkIndexes(BA_PTR s) {
  LS_FILE* data = static_cast<LS_FILE*>(s->lst_data);
  void* index = s->lst_index;
  static uint8_t record[LS_RUN_LIMIT];
  for (uint32_t i = 0; i < LS_INDEX_COUNT; i++) {
    uint32_t internal = 0;
    if (IndexGet(index, LS_INDEXES[i].number, &internal) != 0) continue;
    if (KDR_NdxOpen(index, internal) != 0) continue;
    uint32_t count = 0;
    KDR_NdxGetNumKeys(index, &count);
    uint8_t key[NDX_MAX_KEY + 8];
    LS_CELLHDR header;
    uint32_t end = 0;
    uint32_t rc = KDR_NdxFindFirstKey(index, key, sizeof key, &header, sizeof header, &end);
    for (int n = 0; rc == 0 && !end && n < kMaxWalk; n++) {
      if (LS_INDEXES[i].number != LSFREECELL)
        LsEleReadByAddr(data, &header, 0, header.length < sizeof record ? header.length : 0,
                        record);
      rc = KDR_NdxNext(index, key, sizeof key, &header, sizeof header, &end);
    }
  }
}

void DestroyAll(BK_LIST* a, BK_LIST* b, BK_LIST* c) {
  for (BK_LIST* l : {a, b, c})
    if (*l != nullptr) BK_ListDestroy(l);
}

// The selections and their enumerations, which read records in runs.
void Selections(BA_PTR s) {
  const VELAPI_xItemId owner{300, 1};
  uint32_t set = 0, count = 0, done = 0;
  if (EventSelectForOwner(s, 0, 0, 0, owner, &set, &count) == 0) {
    for (uint32_t step = 1, n = 0; !done && n < 8; step = 2, n++) {
      BK_LIST events = nullptr, instances = nullptr, attendances = nullptr;
      uint32_t rc = EventEnum(s, step, 0, set, 2, &events, &instances, &attendances, &done);
      DestroyAll(&events, &instances, &attendances);
      if (rc != 0) break;
    }
    SetDeleteById(s, 0, set);
  }
  uint8_t more = 0;
  VELAPI_xInstanceId next{};
  if (EvInstSelectForOwner(s, 0, 0, 0, owner, 0, 0xFFFFFFFFu, nullptr, 10, &set, &count, &more,
                           &next) == 0) {
    BK_LIST events = nullptr, instances = nullptr, attendances = nullptr;
    uint32_t value = 0;
    EvInstEnum(s, 1, 0, set, 10, &events, &instances, &attendances, &value, &done);
    DestroyAll(&events, &instances, &attendances);
    SetDeleteById(s, 0, set);
  }
  if (LST_ItemSelect(s, 0, 0, 0, &set, &count) == 0) {
    uint8_t end = 0;
    for (uint32_t step = 1, n = 0; !end && n < 8; step = 2, n++) {
      BK_LIST items = nullptr;
      uint32_t rc = LST_ItemEnum(s, step, 0, set, 2, &items, &end);
      if (items != nullptr) BK_ListDestroy(&items);
      if (rc != 0) break;
    }
    SetDeleteById(s, 0, set);
  }
}

void ReadAll(BA_PTR s) {
  Selections(s);
  for (uint16_t n = 299; n < 305; n++) {
    VELAPI_xItemId id{n, 1};
    VELAPI_Item item;
    LST_ItemGetById(s, &id, &item);
  }
  for (uint32_t n = 79; n < 85; n++) {
    VELAPI_Event e = Event(n), back;
    LST_EventRecGetById(s, &e.xEventId, &back);
  }
  VELAPI_EventInstance inst = Instance(80, 1), inst_back;
  LST_EventInstanceRecGetById(s, &inst.xInstanceId, &inst_back);
  VELAPI_Task task = Task(90), task_back;
  LST_TaskGetById(s, 0, &task.xTaskId, &task_back);
  VELAPI_Group group = Group(95, ""), group_back;
  LST_GroupGetById(s, 0, &group.xGroupId, &group_back);
  char text[1024];
  LsStreamRead(s, 99, text, sizeof text, nullptr);
  LsStreamRead(s, 98, text, sizeof text, nullptr);
  VELAPI_xItemId owner;
  char host[LS_HOST_SIZE];
  LST_OwnerGet(s, &owner, host, sizeof host);
  WalkIndexes(s);
}

// Opens the pair, reads everything, writes a little, closes.
void Session(const std::string& data, const std::string& index) {
  BA_PTR s = nullptr;
  if (ConnectToLst(&s, kLogOff, nullptr, nullptr, data.c_str(), index.c_str()) != 0) {
    if (s != nullptr) Fail("session left after a refused open");
    return;
  }
  ReadAll(s);
  VELAPI_Event e = Event(84);
  LST_EventAddOrUpdate(s, 0, &e);
  LST_StreamAddOrUpdate(s, 0, 99, "a changed comment");
  VELAPI_Event gone = Event(81);
  LST_EventRecDel(s, 0, &gone.xEventId);
  ReadAll(s);
  DisconnectFromLst(&s);
}

}  // namespace

// The store forces its files to disk (rebuild, stamp); in memory that costs
// nothing, so the files go to /dev/shm unless TMPDIR names a place.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = getenv("TMPDIR");
  if ((tmp == nullptr || *tmp == '\0') && access("/dev/shm", W_OK | X_OK) == 0)
    setenv("TMPDIR", "/dev/shm", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const Seed& seed = MakeSeed();
  std::vector<uint8_t> data = seed.data, index = seed.index;
  std::vector<uint8_t>* files[2] = {&data, &index};
  FuzzReader in(bytes, size);
  ApplyEdits(in, files);
  std::string data_path = FuzzWriteTempFile("OfflineData", data.data(), data.size());
  std::string index_path = FuzzWriteTempFile("OfflineIndex", index.data(), index.size());

  LST_Validate(data_path.c_str(), index_path.c_str(), 0);
  Session(data_path, index_path);
  if (IndexFileRebuild(data_path.c_str(), index_path.c_str(), 0, 0, nullptr) == 0) {
    if (LST_Validate(data_path.c_str(), index_path.c_str(), 0) != 0)
      Fail("a rebuilt store does not validate");
    Session(data_path, index_path);
  }
  return 0;
}

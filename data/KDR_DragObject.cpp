/*
 * Wraps one dragged entry, task or card and turns it, singly or as a counted list, into bytes and
 * back. Ids travel instead of pointers: the writer stamps each object with its session's host
 * check and node, and the reader refuses a stamp unlike its own, then looks entries and tasks up
 * in the shared cache. m_referenced records whether an object holds its reference, so repeated
 * AddRef or Release calls keep the count balanced. Writer and reader must handle the same fields
 * in the same order, since no length or end mark is stored.
 */
#include "data/KDR_DragObject.h"

#include <cstdlib>

#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "foundation/KDR_Stream.h"
#include "lib/base/bk_crc.h"

namespace {

// Shared by writer and reader.
const uint32_t kHostCheckSeed = 0x51564447u;

// Shifting the bytes out one by one fixes their order whatever the processor: 0x0102 is written as
// 02 01.
void Put16(KDR_OutStream& out, uint16_t v) {
  unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  out.Write(b, 2);
}

void Put32(KDR_OutStream& out, uint32_t v) {
  unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                        static_cast<unsigned char>(v >> 16),
                        static_cast<unsigned char>(v >> 24)};
  out.Write(b, 4);
}

bool Get16(KDR_InStream& in, uint16_t& v) {
  unsigned char b[2];
  if (in.Read(b, 2) != 2) return false;
  v = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool Get32(KDR_InStream& in, uint32_t& v) {
  unsigned char b[4];
  if (in.Read(b, 4) != 4) return false;
  // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or more
  // shifted by 24 would not fit.
  v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
      (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return true;
}

bool IsEntryKind(uint32_t kind) { return kind >= KDR_DRAG_ENTRY_FIRST && kind <= KDR_DRAG_ENTRY_LAST; }

// The header of the current session.
void SessionHeader(uint32_t& check, uint16_t& node) {
  // Both values stay 0 without a database, so data written and read with no session still carries
  // matching headers.
  check = 0;
  node = 0;
  KDR_Database* db = KDR_Database::IsDatabaseCreated() ? KDR_Database::GetDatabase() : nullptr;
  if (db == nullptr) return;
  const KDR_String& host = db->GetHost();
  check = KDR_DragObject::HostCheck(host.GetBuffer(), host.GetLength());
  // Failures arrive here as thrown ints. The host check already computed is kept and only the node
  // falls back to 0, so a drag never fails for want of a node id.
  try {
    node = db->SessionNodeIdGet();
  } catch (int) {
    node = 0;
  }
}

KDR_SharedData* Cache() {
  KDR_Database* db = KDR_Database::IsDatabaseCreated() ? KDR_Database::GetDatabase() : nullptr;
  return db != nullptr ? db->GetSharedData() : nullptr;
}

}  // namespace

uint32_t KDR_DragObject::HostCheck(const char* host, uint32_t length) {
  // A null host counts as empty text, and its length is ignored so that nothing is read through
  // the null pointer.
  return BK_CheckSum32(kHostCheckSeed, host != nullptr ? host : "", host != nullptr ? length : 0);
}

KDR_DragObject::KDR_DragObject()
    : m_kind(KDR_DRAG_EMPTY), m_entry(nullptr), m_task(nullptr), m_cardNode(0),
      m_cardNumber(0), m_cardThird(0), m_referenced(false) {}

KDR_DragObject::KDR_DragObject(KDR_Event* entry, uint32_t kind) : KDR_DragObject() {
  m_kind = kind;
  // The kind is stored unchecked: outside 1-7 GetEntry would answer null although the reference on
  // the entry is still taken.
  m_entry = entry;
  AddRef();
}

KDR_DragObject::KDR_DragObject(KDR_Task* task) : KDR_DragObject() {
  m_kind = KDR_DRAG_TASK;
  m_task = task;
  AddRef();
}

KDR_DragObject::KDR_DragObject(uint16_t cardNode, uint32_t cardNumber, uint32_t cardThird)
    : KDR_DragObject() {
  m_kind = KDR_DRAG_CARD;
  m_cardNode = cardNode;
  m_cardNumber = cardNumber;
  m_cardThird = cardThird;
  AddRef();
}

// Delegating first gives null pointers and a false m_referenced, so the Release inside the
// assignment finds nothing to drop.
KDR_DragObject::KDR_DragObject(const KDR_DragObject& other) : KDR_DragObject() {
  *this = other;
}

KDR_DragObject::~KDR_DragObject() { Release(); }

KDR_DragObject& KDR_DragObject::operator=(const KDR_DragObject& other) {
  // Without this test, self-assignment could drop the last reference and then take a new one on an
  // object already gone.
  if (this == &other) return *this;
  Release();
  m_kind = other.m_kind;
  m_entry = other.m_entry;
  m_task = other.m_task;
  m_cardNode = other.m_cardNode;
  m_cardNumber = other.m_cardNumber;
  m_cardThird = other.m_cardThird;
  AddRef();
  return *this;
}

KDR_Event* KDR_DragObject::GetEntry() const { return IsEntryKind(m_kind) ? m_entry : nullptr; }

void KDR_DragObject::GetCardId(VELAPI_xFHId& id) const {
  id.node = m_cardNode;
  id.number = m_cardNumber;
  id.third = m_cardThird;
}

void KDR_DragObject::AddRef() {
  if (m_referenced) return;
  if (m_entry != nullptr)
    m_entry->AddRef(KDR_HOLDER_DRAG);
  else if (m_task != nullptr)
    m_task->AddRef();
  m_referenced = true;
}

// Drops the reference but leaves kind and pointers as they are, so afterwards GetEntry or GetTask
// may answer a pointer that nothing here keeps alive. Clear also resets them.
void KDR_DragObject::Release() {
  if (!m_referenced) return;
  m_referenced = false;
  if (m_entry != nullptr)
    m_entry->Release(KDR_HOLDER_DRAG);
  else if (m_task != nullptr)
    m_task->Release();
}

void KDR_DragObject::Clear() {
  // Must come first: Release finds the object to drop through the pointers that are nulled below.
  Release();
  m_kind = KDR_DRAG_EMPTY;
  m_entry = nullptr;
  m_task = nullptr;
  m_cardNode = 0;
  m_cardNumber = 0;
  m_cardThird = 0;
}

bool KDR_DragObject::operator==(const KDR_DragObject& other) const {
  if (m_kind == KDR_DRAG_CARD || other.m_kind == KDR_DRAG_CARD) return false;
  // Identity of the entry decides, not the kind: the same entry dragged as kind 1 and as kind 3 is
  // equal. Two objects of kind 3 that both have a null entry are unequal.
  if (m_entry != nullptr && m_entry == other.m_entry) return true;
  if (m_task != nullptr && m_task == other.m_task) return true;
  return m_kind == KDR_DRAG_EMPTY && other.m_kind == KDR_DRAG_EMPTY;
}

void KDR_DragObject::Serialize(KDR_OutStream& out) const {
  uint32_t check = 0;
  uint16_t node = 0;
  SessionHeader(check, node);
  Put32(out, check);
  Put16(out, node);
  Put16(out, static_cast<uint16_t>(m_kind));
  if (IsEntryKind(m_kind)) {
    // The id starts zeroed, so a null entry still writes its full 12 bytes (20 with the header)
    // and the reader stays in step with the objects that follow.
    VELAPI_xEvInstAttId id = {};
    if (m_entry != nullptr) m_entry->GetAttIdTo(id);
    Put32(out, id.xInstanceId.xEventId.number);
    Put16(out, id.xInstanceId.xEventId.node);
    Put16(out, id.xInstanceId.instance);
    Put16(out, id.xItemId.number);
    Put16(out, id.xItemId.node);
  } else if (m_kind == KDR_DRAG_TASK) {
    VELAPI_xTaskId id = {};
    if (m_task != nullptr) m_task->GetTaskIdTo(id);
    Put32(out, id.number);
    Put16(out, id.node);
  } else if (m_kind == KDR_DRAG_CARD) {
    Put16(out, m_cardNode);
    Put32(out, m_cardNumber);
    Put32(out, m_cardThird);
  }
}

KDR_DragRead KDR_DragObject::Deserialize(KDR_InStream& in) {
  Clear();
  uint32_t check = 0;
  uint16_t node = 0;
  uint16_t kind = 0;
  if (!Get32(in, check) || !Get16(in, node) || !Get16(in, kind)) return kDragReadShort;
  uint32_t ownCheck = 0;
  uint16_t ownNode = 0;
  SessionHeader(ownCheck, ownNode);
  // Returns before the id is read, which leaves the stream in the middle of this object; the
  // caller cannot go on to the next one.
  if (check != ownCheck || node != ownNode) return kDragReadForeign;
  KDR_SharedData* cache = Cache();
  if (IsEntryKind(kind)) {
    VELAPI_xEvInstAttId id = {};
    if (!Get32(in, id.xInstanceId.xEventId.number) || !Get16(in, id.xInstanceId.xEventId.node) ||
        !Get16(in, id.xInstanceId.instance) || !Get16(in, id.xItemId.number) ||
        !Get16(in, id.xItemId.node))
      return kDragReadShort;
    KDR_Event* entry = nullptr;
    // An entry missing from the cache is no error: its bytes are consumed, the object stays empty
    // and the result is still kDragReadOk, so reading can continue.
    if (cache != nullptr && cache->FindEventByAttId(id, entry) == 0 && entry != nullptr) {
      m_kind = kind;
      m_entry = entry;
    }
  } else if (kind == KDR_DRAG_TASK) {
    VELAPI_xTaskId id = {};
    if (!Get32(in, id.number) || !Get16(in, id.node)) return kDragReadShort;
    KDR_Task* task = nullptr;
    if (cache != nullptr && cache->FindTask(id, task) == 0 && task != nullptr) {
      m_kind = KDR_DRAG_TASK;
      m_task = task;
    }
  } else if (kind == KDR_DRAG_CARD) {
    uint16_t cardNode = 0;
    uint32_t number = 0;
    uint32_t third = 0;
    if (!Get16(in, cardNode) || !Get32(in, number) || !Get32(in, third)) return kDragReadShort;
    m_kind = KDR_DRAG_CARD;
    m_cardNode = cardNode;
    m_cardNumber = number;
    m_cardThird = third;
  }
  // Runs for an empty object too, where it only sets m_referenced; the Clear at the start of the
  // next read resets that.
  AddRef();
  return kDragReadOk;
}

DragObjectList* DragObjectList_Create() {
  DragObjectList* list = static_cast<DragObjectList*>(std::malloc(sizeof(DragObjectList)));
  if (list == nullptr) return nullptr;
  list->count = 0;
  list->objects = nullptr;
  return list;
}

bool DragObjectList_Append(DragObjectList* list, KDR_DragObject* object) {
  if (list == nullptr || object == nullptr) return true;
  // The result goes into its own variable because a failed realloc leaves the old array valid. The
  // list is then unchanged and the caller still owns the object.
  void* grown = std::realloc(list->objects, (list->count + 1) * sizeof(KDR_DragObject*));
  if (grown == nullptr) return false;
  list->objects = static_cast<KDR_DragObject**>(grown);
  list->objects[list->count++] = object;
  return true;
}

void DragObjectList_Free(DragObjectList* list) {
  if (list == nullptr) return;
  for (uint32_t i = 0; i < list->count; ++i) {
    if (list->objects[i] == nullptr) continue;
    // The destructor calls Release again, which does nothing because m_referenced is already
    // false.
    list->objects[i]->Release();
    delete list->objects[i];
  }
  std::free(list->objects);
  std::free(list);
}

void DragObjectList_Serialize(const DragObjectList* list, KDR_OutStream& out) {
  uint32_t count = list != nullptr ? list->count : 0;
  unsigned char countByte = static_cast<unsigned char>(count % 256);
  out.Write(&countByte, 1);
  // A null slot is written as an empty object of 8 header bytes, so the objects still match the
  // count byte. A null list writes just a 0 byte.
  for (uint32_t i = 0; i < count; ++i) {
    if (list->objects[i] != nullptr)
      list->objects[i]->Serialize(out);
    else
      KDR_DragObject().Serialize(out);
  }
}

uint32_t DragData_Read(const void* bytes, uint32_t length,
                       const std::function<void(const KDR_DragObject&)>& take) {
  if (bytes == nullptr || length == 0) return 0;
  KDR_InStrStream in(bytes, length, KDR_BYTEORDER_HOST, 0);
  unsigned char count = 0;
  if (in.Read(&count, 1) != 1) return 0;
  // One object serves the whole loop. Each Deserialize drops the reference of the previous round,
  // so a plain pointer kept by the callback has no reference behind it, while a copied
  // KDR_DragObject takes its own.
  KDR_DragObject object;
  uint32_t handed = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (object.Deserialize(in) != kDragReadOk) break;
    take(object);
    ++handed;
  }
  object.Release();
  return handed;
}

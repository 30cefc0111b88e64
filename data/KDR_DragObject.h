// KDR_DragObject: a tagged reference to what is dragged: an agenda entry
// (kinds 1-7; the drag source picks the value, the note lists use 3), a
// task (8) or an address-book entry by its id (10). An object that stores
// an entry or a task holds a reference on it (holder 8 for entries) from
// construction to destruction, so the shared cache object outlives the drag.
//
// DragObjectList: the objects of one drag, owned by the list: the drag
// source appends objects made with new, DragObjectList_Free releases and
// deletes them.
//
// The internal drag format, all numbers little-endian: one count byte,
// then per object a 4-byte host check (checksum of the session's server
// host name), the 2-byte node id of the session, the 2-byte kind and the
// id of that kind: 12 bytes for an entry's attendance id (event number 4,
// event node 2, instance 2, attendee number 2, attendee node 2), 6 for a
// task id (number 4, node 2), 10 for an address-book entry id (node 2,
// number 4, third 4), nothing for the other kinds.
#ifndef QV_DATA_KDR_DRAGOBJECT_H
#define QV_DATA_KDR_DRAGOBJECT_H

#include <cstdint>
#include <functional>

#include "lib/api/velapi_ids.h"

class KDR_Event;
class KDR_Task;
class KDR_InStream;
class KDR_OutStream;

enum KDR_DRAG_OBJECT : uint32_t {
  KDR_DRAG_EMPTY = 0,
  KDR_DRAG_ENTRY_FIRST = 1,
  KDR_DRAG_NOTE = 3,
  KDR_DRAG_ENTRY_LAST = 7,
  KDR_DRAG_TASK = 8,
  KDR_DRAG_CARD_RECORD = 9,  // reserved; no drag source makes it
  KDR_DRAG_CARD = 10,
};

// The most objects one drag carries (the count is one byte).
enum : uint32_t { kMaxDragObjects = 255 };

// Result of reading one object.
enum KDR_DragRead : int {
  kDragReadOk = 0,       // an object (empty when its entry or task is not cached)
  kDragReadShort = 1,    // the data ended inside the object
  kDragReadForeign = 2,  // written by another server or node: the object stays empty
};

class KDR_DragObject {
 public:
  KDR_DragObject();
  KDR_DragObject(KDR_Event* entry, uint32_t kind);  // kind 1-7
  explicit KDR_DragObject(KDR_Task* task);
  KDR_DragObject(uint16_t cardNode, uint32_t cardNumber, uint32_t cardThird);
  KDR_DragObject(const KDR_DragObject& other);
  ~KDR_DragObject();
  KDR_DragObject& operator=(const KDR_DragObject& other);

  uint32_t GetType() const { return m_kind; }
  bool Is(uint32_t kind) const { return m_kind == kind; }
  // The entry for kinds 1-7, else null; the sisters only for that kind.
  KDR_Event* GetEntry() const;
  KDR_Event* GetEntryKind1() const { return m_kind == 1 ? m_entry : nullptr; }
  KDR_Event* GetEntryKind2() const { return m_kind == 2 ? m_entry : nullptr; }
  KDR_Event* GetEntryKind3() const { return m_kind == 3 ? m_entry : nullptr; }
  KDR_Task* GetTask() const { return m_kind == KDR_DRAG_TASK ? m_task : nullptr; }
  void GetCardId(VELAPI_xFHId& id) const;
  bool IsReferenced() const { return m_referenced; }

  // Takes (drops) the reference on the entry or the task; Release does
  // nothing unless a reference is held.
  void AddRef();
  void Release();

  // Same non-null entry, same non-null task, or both empty; address-book
  // entries equal nothing.
  bool operator==(const KDR_DragObject& other) const;
  bool operator!=(const KDR_DragObject& other) const { return !(*this == other); }

  // One object in the internal format, with the current session's header.
  void Serialize(KDR_OutStream& out) const;
  // Reads one object into this one: the reference is dropped first, then
  // the entry or task is looked up in the agenda cache of the current
  // session (empty when it is not there). A short or foreign object leaves
  // this one empty.
  KDR_DragRead Deserialize(KDR_InStream& in);

  // The host check of a host name (its characters, no terminator).
  static uint32_t HostCheck(const char* host, uint32_t length);

 private:
  void Clear();

  uint32_t m_kind;
  KDR_Event* m_entry;
  KDR_Task* m_task;
  uint16_t m_cardNode;
  uint32_t m_cardNumber;
  uint32_t m_cardThird;
  bool m_referenced;
};

struct DragObjectList {
  uint32_t count;
  KDR_DragObject** objects;
};

// A new empty list, or null when memory is short.
DragObjectList* DragObjectList_Create();
// Appends (the list takes the object); false when the array cannot grow.
// Nothing for a null list or object.
bool DragObjectList_Append(DragObjectList* list, KDR_DragObject* object);
// Releases and deletes every object, then frees the array and the list.
void DragObjectList_Free(DragObjectList* list);

// The whole list in the internal format: the count byte (count modulo
// 256), then each object.
void DragObjectList_Serialize(const DragObjectList* list, KDR_OutStream& out);
// Reads the internal format from `length` bytes: the count byte, then at
// most that many objects, each handed to `take` (which copies what it
// keeps). Stops at a short object or a foreign header. Answers the number
// of objects handed over.
uint32_t DragData_Read(const void* bytes, uint32_t length,
                       const std::function<void(const KDR_DragObject&)>& take);

#endif

// KDR_Folder: one node of a folder tree: a row of formatted text (a word's
// level is its column), a parent, ordered children loaded on expansion and
// dropped on collapse, and the action protocol through which the list box
// asks a row what it can do and tells it to do it. A node owns its
// children; a root (no parent) has no row. The node keeps the rows of its
// KDR_FolderListBox in step with the tree.
//
// Actions: 1 open, 2 open the second way, 3 print, 4 delete, 10 copy,
// 11 the row was selected, 12 the row was deselected.
//
// Errors: internal errors (ReportInternalError, module "KDR_Folder") 58,
// 60, 70 (a row to insert beside is missing), 100 (expanding a leaf or an
// expanded node), 200 (collapsing a node that is not expanded), 500
// (UpdateRow without a row), 700 and 750 (unsupported spare operations);
// the operation stops there. Failing Add operations and cache notices throw
// KDR_Except::ServiceException. A node destroyed with children deletes
// them (and their rows) first, then unlinks itself.
#ifndef QV_LISTS_KDR_FOLDER_H
#define QV_LISTS_KDR_FOLDER_H

#include <cstdint>

#include "lib/api/velapi_ids.h"
#include "lists/KDR_FormatedText.h"

class KDR_Database;
class KDR_DataView;
class KDR_FolderListBox;
class KDR_SharedData;
class KDR_DragObject;

// Orders two children: a and b point at node pointers; size is unused.
typedef int (*KDR_FolderCompare)(const void* a, const void* b, uint32_t size);

enum : uint32_t {
  KDR_ACTION_OPEN = 1,
  KDR_ACTION_OPEN_ALT = 2,
  KDR_ACTION_PRINT = 3,
  KDR_ACTION_DELETE = 4,
  KDR_ACTION_COPY = 10,
  KDR_ACTION_SELECTED = 11,
  KDR_ACTION_DESELECTED = 12,
};

class KDR_Folder : public KDR_FormatedText {
 public:
  KDR_Folder(bool leaf, KDR_Database* database, KDR_DataView* view,
             KDR_FolderListBox* listBox, KDR_FolderCompare compare);
  ~KDR_Folder() override;
  KDR_Folder(const KDR_Folder&) = delete;
  KDR_Folder& operator=(const KDR_Folder&) = delete;

  virtual void DeselectTree(KDR_Folder* stop);
  virtual uint32_t DoActionIfAllowed(uint32_t action);
  virtual bool CanDoAction(uint32_t action);
  virtual bool AllChildrenCanDo(uint32_t action);
  virtual bool AnyChildCanDo(uint32_t action);
  virtual bool CanExpand();
  virtual void OnExpandRefused() {}
  virtual uint32_t GetFolderType() { return 0; }
  virtual bool CanDrag() { return false; }
  // Reports internal error 700 and answers an empty drag object.
  virtual KDR_DragObject GetDragObject();
  virtual bool SpareQueryA() { return false; }
  virtual bool SpareQueryB() { return false; }
  virtual void SpareOperation();
  virtual void LoadChildren() {}
  virtual void SpareHookA() {}
  virtual void DeleteChildren();
  virtual void SpareHookB() {}
  virtual uint32_t DoAction(uint32_t action);
  virtual void BuildRow() {}
  virtual bool OnEventChange(void* object, uint32_t flags, bool& remove);
  virtual bool OnTaskChange(void* object, uint32_t flags, bool& remove);
  virtual bool OnEntryChange(void* object, uint32_t flags, bool& remove);
  virtual void OnBookChange(void* object) { (void)object; }
  virtual KDR_Folder* Clone() = 0;
  // Drops onto a row: while the pointer moves (the drag's kind and the
  // attendee's item id, before the objects exist), then for each object
  // dropped. The base takes nothing.
  virtual bool CanAcceptDropKind(uint32_t kind, const VELAPI_xItemId& item) {
    (void)kind, (void)item;
    return false;
  }
  virtual bool CanAcceptDrop(const KDR_DragObject& object) {
    (void)object;
    return false;
  }
  virtual void Drop(const KDR_DragObject& object) { (void)object; }

  void CopyFrom(KDR_Folder& other);
  void Delete(bool removeRow);
  void AddChild(KDR_Folder* child);
  void AppendChild(KDR_Folder* child);
  void SortChildren();
  void Expand();
  void Collapse();
  void UpdateRow();
  void UpdateSubtreeRows();
  bool ApplyEventChange(void* object, uint32_t flags, bool& remove) {
    return OnEventChange(object, flags, remove);
  }
  bool ApplyTaskChange(void* object, uint32_t flags, bool& remove) {
    return OnTaskChange(object, flags, remove);
  }
  bool ApplyChange(void* object, uint32_t flags, bool& remove) {
    return OnEntryChange(object, flags, remove);
  }
  void ApplyBookChange(void* object) { OnBookChange(object); }

  KDR_Folder* GetFirstChild();
  KDR_Folder* GetNextChild();
  KDR_Folder* GetParent() const { return m_parent; }
  KDR_Folder* GetNextSibling() const { return m_next; }
  KDR_Folder* GetPrevSibling() const { return m_prev; }
  KDR_Folder* GetLastChild() const { return m_lastChild; }
  KDR_Folder* GetLastDescendant();
  bool IsRoot() const { return m_parent == nullptr; }
  bool HasParent() const { return m_parent != nullptr; }
  bool HasChildren() const { return m_firstChild != nullptr; }
  bool HasSiblings() const { return m_parent != nullptr && m_parent->m_childCount > 1; }
  bool IsDescendantOf(const KDR_Folder* node) const;
  uint32_t GetDepth() const;
  uint32_t GetChildCount() const { return m_childCount; }
  bool IsExpandable() const { return m_expandable; }
  bool IsExpanded() const { return m_expanded; }
  bool IsSorted() const { return m_sorted; }
  void SetSorted(bool sorted) { m_sorted = sorted; }
  KDR_DataView* GetDataView() const { return m_view; }
  KDR_FolderListBox* GetListBox() const { return m_listBox; }
  KDR_Database* GetDatabase() const { return m_database; }
  // A number no other folder of this process had: the folder's identity,
  // where its address may be taken again by a folder made after it was
  // deleted.
  uint64_t GetSerial() const { return m_serial; }

  void ClearText();
  void AddText(const char* text, uint8_t style, uint16_t flags);
  void AddMessage(uint16_t messageId, uint8_t style, uint16_t flags);
  void AddItemName(const VELAPI_xItemId& id, uint8_t style, uint16_t flags);
  void AddLongDate(uint32_t time, uint8_t style, uint16_t flags);
  void AddShortDate(uint32_t time, uint8_t style, uint16_t flags);
  void AddTimeRange(uint32_t start, uint32_t end, uint8_t style, uint16_t flags);
  void AddIcon(uint32_t iconKind);

 protected:
  // The cache notice after children were dropped: the agenda cache's
  // NotifyChanges with the tree's data view as sender. Tree kinds without a
  // cache may replace it.
  virtual void NotifyCache(int label);
  // Deletes the children and their rows, without the cache notice.
  void RemoveChildren();

 private:
  void Unlink();
  void LinkFirst(KDR_Folder* child);
  void InsertRowFor(KDR_Folder* node, uint32_t row);
  void DeleteDescendantRows();
  // Whether a row below this folder is selected in its list.
  bool HasSelectedDescendant();

  KDR_Database* m_database;
  KDR_SharedData* m_cache;
  KDR_DataView* m_view;
  KDR_FolderListBox* m_listBox;
  KDR_Folder* m_next = nullptr;
  KDR_Folder* m_prev = nullptr;
  KDR_Folder* m_parent = nullptr;
  KDR_Folder* m_firstChild = nullptr;
  KDR_Folder* m_lastChild = nullptr;
  KDR_Folder* m_cursor = nullptr;
  uint32_t m_childCount = 0;
  bool m_expandable;
  bool m_expanded = false;
  bool m_sorted = false;
  KDR_FolderCompare m_compare;
  const uint64_t m_serial;
};

#endif

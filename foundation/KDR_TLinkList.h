// KDR_TLinkList<T>: a doubly linked list of heap nodes holding values of T
// (pointers in practice; the list never owns what they point to), walked
// with KDR_TLinkListIter or the read-only KDR_TConstLinkListIter.
#ifndef QV_FOUNDATION_KDR_TLINKLIST_H
#define QV_FOUNDATION_KDR_TLINKLIST_H

#include <cstdint>
#include <new>

#include "foundation/KDR_Except.h"

// One node of the list. The setters change this node's side only, so whoever relinks must also set
// the neighbour's opposite pointer.
template <class T>
class KDR_TLink {
 public:
  explicit KDR_TLink(const T& value)
      : m_next(nullptr), m_prev(nullptr), m_data(value) {}

  KDR_TLink* GetNext() { return m_next; }
  const KDR_TLink* GetNext() const { return m_next; }
  KDR_TLink* GetPrev() { return m_prev; }
  const KDR_TLink* GetPrev() const { return m_prev; }
  T& GetData() { return m_data; }
  const T& GetData() const { return m_data; }
  void SetNext(KDR_TLink* next) { m_next = next; }
  void SetPrev(KDR_TLink* prev) { m_prev = prev; }
  void SetData(const T& value) { m_data = value; }

 private:
  KDR_TLink* m_next;
  KDR_TLink* m_prev;
  T m_data;
};

// An empty list has null ends and a zero count. Otherwise the head has no previous node and the
// tail no next one. Copying is disabled because two lists would delete the same nodes.
template <class T>
class KDR_TLinkList {
 public:
  typedef KDR_TLink<T> Link;

  KDR_TLinkList() : m_head(nullptr), m_tail(nullptr), m_count(0) {}
  ~KDR_TLinkList() { RemoveAll(); }
  KDR_TLinkList(const KDR_TLinkList&) = delete;
  KDR_TLinkList& operator=(const KDR_TLinkList&) = delete;

  Link* GetHead() { return m_head; }
  const Link* GetHead() const { return m_head; }
  Link* GetTail() { return m_tail; }
  const Link* GetTail() const { return m_tail; }
  uint32_t GetCount() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }

  // After `after`; a null node inserts at the head.
  Link* InsertAfter(Link* after, const T& value) {
    // The node is allocated before any pointer changes, so a failed allocation leaves the list as
    // it was. It starts with both links null, which is why the cases for an end set only one of
    // them.
    Link* node = new (std::nothrow) Link(value);
    if (node == nullptr) KDR_Except::MemoryException();
    // The first node becomes both ends whatever `after` is. AddTail relies on this, since it
    // passes a null m_tail for an empty list.
    if (m_head == nullptr) {
      m_head = m_tail = node;
    } else if (after == nullptr) {
      node->SetNext(m_head);
      m_head->SetPrev(node);
      m_head = node;
    } else if (after != m_tail) {
      // With A and C in the list and `after` at A, next is C, and B goes between them. C must be
      // fetched before A's next pointer is overwritten.
      Link* next = after->GetNext();
      node->SetPrev(after);
      node->SetNext(next);
      next->SetPrev(node);
      after->SetNext(node);
    } else {
      node->SetPrev(m_tail);
      m_tail->SetNext(node);
      m_tail = node;
    }
    ++m_count;
    return node;
  }
  // Before `before`; a null node appends at the tail.
  Link* InsertBefore(Link* before, const T& value) {
    // The tail is passed explicitly because a null node would make InsertAfter insert at the head.
    if (before == nullptr) return InsertAfter(m_tail, value);
    if (before == m_head) return InsertAfter(nullptr, value);
    return InsertAfter(before->GetPrev(), value);
  }
  Link* AddHead(const T& value) { return InsertAfter(nullptr, value); }
  Link* AddTail(const T& value) { return InsertAfter(m_tail, value); }

  // The first node from the head whose value equals `value`.
  Link* Find(const T& value) {
    // Compares with ==, so pointer values match by address and not by what they point to. Returns
    // null when nothing matches.
    for (Link* n = m_head; n != nullptr; n = n->GetNext())
      if (n->GetData() == value) return n;
    return nullptr;
  }
  const Link* Find(const T& value) const {
    for (const Link* n = m_head; n != nullptr; n = n->GetNext())
      if (n->GetData() == value) return n;
    return nullptr;
  }

  // The node must belong to this list, as its null links decide which end to move. Removing the
  // only node sets both ends to null. The node is deleted, so other pointers and iterators at it
  // become invalid, while an object that a pointer value refers to is left alone.
  void RemoveLink(Link* node) {
    Link* next = node->GetNext();
    Link* prev = node->GetPrev();
    if (next != nullptr)
      next->SetPrev(prev);
    else
      m_tail = prev;
    if (prev != nullptr)
      prev->SetNext(next);
    else
      m_head = next;
    --m_count;
    delete node;
  }
  // The list must not be empty.
  void RemoveHead(T& value) {
    // The value is copied out first because RemoveLink deletes the node that holds it.
    value = m_head->GetData();
    RemoveLink(m_head);
  }
  void RemoveTail(T& value) {
    value = m_tail->GetData();
    RemoveLink(m_tail);
  }
  // Each RemoveLink moves m_head on, so the loop ends with an empty list that can be filled again.
  void RemoveAll() {
    while (m_head != nullptr) RemoveLink(m_head);
  }

 private:
  Link* m_head;
  Link* m_tail;
  uint32_t m_count;
};

// A null position means the walk has left the list at either end. Stepping and dereferencing do
// not test for it, so check the iterator first; SetToStart or SetToEnd begins a new walk.
template <class T>
class KDR_TLinkListIter {
 public:
  typedef KDR_TLink<T> Link;

  explicit KDR_TLinkListIter(KDR_TLinkList<T>& list)
      : m_list(&list), m_pos(nullptr) {
    SetToStart();
  }
  Link* SetToStart() { return m_pos = m_list->GetHead(); }
  Link* SetToEnd() { return m_pos = m_list->GetTail(); }
  operator int() const { return m_pos != nullptr; }
  bool operator!() const { return m_pos == nullptr; }
  T& operator*() const { return m_pos->GetData(); }
  KDR_TLinkListIter& operator++() {
    m_pos = m_pos->GetNext();
    return *this;
  }
  KDR_TLinkListIter operator++(int) {
    KDR_TLinkListIter before(*this);
    m_pos = m_pos->GetNext();
    return before;
  }
  KDR_TLinkListIter& operator--() {
    m_pos = m_pos->GetPrev();
    return *this;
  }
  KDR_TLinkListIter operator--(int) {
    KDR_TLinkListIter before(*this);
    m_pos = m_pos->GetPrev();
    return before;
  }
  // The position stays where it is. With a null position this inserts at the head, and
  // InsertBefore appends at the tail.
  void InsertAfter(const T& value) { m_list->InsertAfter(m_pos, value); }
  void InsertBefore(const T& value) { m_list->InsertBefore(m_pos, value); }
  // Removes the node at the position; the position moves to the following
  // node, or to the new tail when the last node was removed. Do not also
  // step forward after a removal.
  void RemoveCurrent() {
    // The position must not be null, and the neighbour is read before the node is deleted. In A,
    // B, C, removing B moves to C, and removing C moves back to B. Removing a sole node leaves the
    // position null.
    Link* old = m_pos;
    if (old == m_list->GetTail()) {
      m_pos = old->GetPrev();
    } else {
      m_pos = old->GetNext();
    }
    m_list->RemoveLink(old);
  }
  Link* GetPosition() const { return m_pos; }

 private:
  KDR_TLinkList<T>* m_list;
  Link* m_pos;
};

// The same walk over a const list: it gives const access to the values and has no way to insert or
// remove.
template <class T>
class KDR_TConstLinkListIter {
 public:
  typedef KDR_TLink<T> Link;

  explicit KDR_TConstLinkListIter(const KDR_TLinkList<T>& list)
      : m_list(&list), m_pos(nullptr) {
    SetToStart();
  }
  const Link* SetToStart() { return m_pos = m_list->GetHead(); }
  const Link* SetToEnd() { return m_pos = m_list->GetTail(); }
  operator int() const { return m_pos != nullptr; }
  bool operator!() const { return m_pos == nullptr; }
  const T& operator*() const { return m_pos->GetData(); }
  KDR_TConstLinkListIter& operator++() {
    m_pos = m_pos->GetNext();
    return *this;
  }
  KDR_TConstLinkListIter operator++(int) {
    KDR_TConstLinkListIter before(*this);
    m_pos = m_pos->GetNext();
    return before;
  }
  KDR_TConstLinkListIter& operator--() {
    m_pos = m_pos->GetPrev();
    return *this;
  }
  KDR_TConstLinkListIter operator--(int) {
    KDR_TConstLinkListIter before(*this);
    m_pos = m_pos->GetPrev();
    return before;
  }

 private:
  const KDR_TLinkList<T>* m_list;
  const Link* m_pos;
};

#endif

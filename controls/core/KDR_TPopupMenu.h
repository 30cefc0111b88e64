// KDR_TPopupMenu<T>: an option menu whose entries each hold a copy of a
// value of type T. The entries (text and value) and the selection live
// here; a combo box mirrors them in its widget through the protected
// Show* operations, which do nothing in this class, so that logic code
// and its tests can use the menu without a toolkit.
//
// Sorting: while on, Add and Insert put a new entry at its sorted place,
// after the entries whose text compares equal (the compare function, or
// the texts compared ignoring case when none is given).
//
// No operation reports an error: an index that names no entry is ignored
// or answered with false.
#ifndef QV_CONTROLS_CORE_KDR_TPOPUPMENU_H
#define QV_CONTROLS_CORE_KDR_TPOPUPMENU_H

#include <cstdint>
#include <vector>

#include "controls/core/KDR_PopupMenu.h"

// Orders two entry texts: below 0, 0 or above 0.
typedef int (*KDR_PopupCompare)(const KDR_String& a, const KDR_String& b);

template <class T>
class KDR_TPopupMenu : public KDR_PopupMenu {
 public:
  KDR_TPopupMenu() = default;
  ~KDR_TPopupMenu() override = default;

  uint16_t GetItemCount() override { return static_cast<uint16_t>(m_items.size()); }
  void GetItemText(uint16_t index, KDR_String& text) override {
    if (index < m_items.size()) text = m_items[index].label;
  }
  // The selected entry; for a menu whose text can be typed and that has
  // no selection, the entry whose text equals the shown text.
  bool GetSelectedIndex(uint16_t& index) override {
    if (m_selected >= 0) {
      index = static_cast<uint16_t>(m_selected);
      return true;
    }
    KDR_String shown;
    if (GetShownText(shown)) return FindItemText(shown, index);
    return false;
  }
  void SelectIndex(uint16_t index) override {
    if (index >= m_items.size() || m_selected == index) return;
    m_selected = index;
    ShowSelection(m_selected);
  }
  void DeselectAll() override {
    m_selected = -1;
    ShowSelection(-1);
  }
  void ClearSelection() override {
    m_selected = -1;
    ShowSelection(-1);
    ShowText(KDR_String());
  }
  void DeleteItem(uint16_t index) override {
    if (index >= m_items.size()) return;
    m_items.erase(m_items.begin() + index);
    if (m_selected == index) m_selected = -1;
    else if (m_selected > index) --m_selected;
    ShowDelete(index);
  }
  void DeleteAllItems() override {
    m_items.clear();
    m_selected = -1;
    ShowDeleteAll();
  }

  // Appends an entry (or puts it at its sorted place); its index.
  uint16_t Add(const KDR_String& label, const T& value) {
    return Insert(static_cast<uint16_t>(m_items.size()), label, value);
  }
  // Inserts an entry before `index` (an index past the end appends; with
  // sorting on, the sorted place wins); the index it got.
  uint16_t Insert(uint16_t index, const KDR_String& label, const T& value) {
    size_t at = index > m_items.size() ? m_items.size() : index;
    if (m_sorted) {
      at = 0;
      while (at < m_items.size() && Order(m_items[at].label, label) <= 0) ++at;
    }
    m_items.insert(m_items.begin() + at, Item{label, value});
    if (m_selected >= static_cast<int32_t>(at)) ++m_selected;
    ShowInsert(static_cast<uint16_t>(at), label);
    return static_cast<uint16_t>(at);
  }
  // An entry with the catalogue text of `messageId`, holding the id.
  uint16_t AddMessage(uint16_t messageId) {
    KDR_String label;
    label.LoadString(messageId);
    return Add(label, static_cast<T>(messageId));
  }

  // The value of the entry at `index`; false (value untouched) for none.
  bool GetValue(uint16_t index, T& value) const {
    if (index >= m_items.size()) return false;
    value = m_items[index].value;
    return true;
  }
  T GetValue(uint16_t index) const { return index < m_items.size() ? m_items[index].value : T(); }
  bool GetItem(uint16_t index, T& value) const { return GetValue(index, value); }
  // True with the index of the first entry holding `value`.
  bool FindValue(const T& value, uint16_t& index) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
      if (m_items[i].value == value) {
        index = static_cast<uint16_t>(i);
        return true;
      }
    }
    return false;
  }
  // Selects the first entry holding `value`; false when none does.
  bool SelectValue(const T& value) {
    uint16_t index = 0;
    if (!FindValue(value, index)) return false;
    SelectIndex(index);
    return true;
  }
  // The value of the selected entry; false when none is selected.
  bool GetSelectedValue(T& value) {
    uint16_t index = 0;
    if (!GetSelectedIndex(index)) return false;
    return GetValue(index, value);
  }

  void SetSorted(bool on, KDR_PopupCompare compare = nullptr) {
    m_sorted = on;
    m_compare = compare;
  }
  bool IsSorted() const { return m_sorted; }

 protected:
  // The widget side. The defaults do nothing: a menu without a widget.
  virtual void ShowInsert(uint16_t /*index*/, const KDR_String& /*label*/) {}
  virtual void ShowDelete(uint16_t /*index*/) {}
  virtual void ShowDeleteAll() {}
  // Selects entry `index` in the widget and shows its text; -1 clears the
  // widget's selection.
  virtual void ShowSelection(int32_t /*index*/) {}
  // Replaces the shown text.
  virtual void ShowText(const KDR_String& /*text*/) {}
  // True with the shown text when the user can type one.
  virtual bool GetShownText(KDR_String& /*text*/) { return false; }
  // The user chose entry `index` in the widget.
  void NoteUserSelection(int32_t index) {
    m_selected = index >= 0 && static_cast<size_t>(index) < m_items.size() ? index : -1;
  }
  int32_t SelectedPosition() const { return m_selected; }

 private:
  struct Item {
    KDR_String label;
    T value;
  };
  int Order(const KDR_String& a, const KDR_String& b) const {
    return m_compare != nullptr ? m_compare(a, b) : a.CompareNoCase(b);
  }
  std::vector<Item> m_items;
  int32_t m_selected = -1;
  bool m_sorted = false;
  KDR_PopupCompare m_compare = nullptr;
};

#endif

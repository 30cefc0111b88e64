// Zero-based helpers over XmList.
#include "ui/ListUtils.h"

#include <Xm/List.h>

#include <vector>

#include "foundation/KDR_StringMotif.h"

namespace {

// A compound string that frees itself.
class ScopedXmString {
 public:
  explicit ScopedXmString(const KDR_String& text) { KDR_StringMotif::ToXmString(text, m_xms); }
  ~ScopedXmString() { XmStringFree(m_xms); }
  // Two copies would free the same compound string twice.
  ScopedXmString(const ScopedXmString&) = delete;
  ScopedXmString& operator=(const ScopedXmString&) = delete;
  XmString get() const { return m_xms; }

 private:
  XmString m_xms = nullptr;
};

}  // namespace

int ListGetItemCount(Widget list) {
  int count = 0;
  XtVaGetValues(list, XmNitemCount, &count, nullptr);
  return count;
}

void ListGetItem(Widget list, int index, KDR_String& text) {
  text = "";
  // Points into the list's own table, not to a copy: it must not be freed, and it holds just until
  // the items change.
  XmStringTable items = nullptr;
  int count = 0;
  XtVaGetValues(list, XmNitems, &items, XmNitemCount, &count, nullptr);
  if (index < 0 || index >= count || !items) return;
  KDR_StringMotif::FromXmString(text, items[index]);
}

// The index is written when the item is found and left untouched otherwise.
bool ListFindItem(Widget list, const KDR_String& text, int& index) {
  ScopedXmString item(text);
  // The list answers with a one-based position, and 0 for an absent item.
  int position = XmListItemPos(list, item.get());
  if (position == 0) return false;
  index = position - 1;
  return true;
}

void ListReplaceItem(Widget list, int index, const KDR_String& text) {
  ScopedXmString item(text);
  XmString items[1] = {item.get()};
  // The list keeps its own copy of the string, so the scoped one can be freed on return.
  XmListReplaceItemsPos(list, items, 1, index + 1);
}

int ListGetSelectedCount(Widget list) {
  int count = 0;
  XtVaGetValues(list, XmNselectedItemCount, &count, nullptr);
  return count;
}

bool ListHasSelection(Widget list) { return ListGetSelectedCount(list) != 0; }

bool ListGetSelectedIndex(Widget list, int& index) {
  int* positions = nullptr;
  int count = 0;
  // The array is allocated for the caller, hence XtFree on both paths; it starts as null, which
  // XtFree accepts.
  if (!XmListGetSelectedPos(list, &positions, &count) || count == 0) {
    XtFree(reinterpret_cast<char*>(positions));
    return false;
  }
  index = positions[0] - 1;
  XtFree(reinterpret_cast<char*>(positions));
  return true;
}

bool ListIsIndexSelected(Widget list, int index) { return XmListPosSelected(list, index + 1); }

void ListSelectIndex(Widget list, int index) {
  if (!ListIsIndexSelected(list, index)) XmListSelectPos(list, index + 1, False);
}

void ListSelectItem(Widget list, const KDR_String& text) {
  ScopedXmString item(text);
  XmListSelectItem(list, item.get(), False);
}

void ListDeselectAll(Widget list) { XmListDeselectAllItems(list); }

bool ListFindAndSelectItem(Widget list, const KDR_String& text, int& index) {
  if (!ListFindItem(list, text, index)) return false;
  ListSelectIndex(list, index);
  return true;
}

uint16_t* ListGetSelectedIndexes(Widget list, int& count) {
  int* positions = nullptr;
  count = 0;
  if (!XmListGetSelectedPos(list, &positions, &count) || count == 0) {
    XtFree(reinterpret_cast<char*>(positions));
    // Keeps the count in step with the null result even if the failed call changed it.
    count = 0;
    return nullptr;
  }
  // Copied to a new[] array because the one from the list must be released with XtFree, not
  // delete[].
  uint16_t* indexes = new uint16_t[count];
  // Positions 1 and 4 become indexes 0 and 3. An index must fit 16 bits, so 65535 is the highest
  // that can be returned.
  for (int i = 0; i < count; ++i) indexes[i] = static_cast<uint16_t>(positions[i] - 1);
  XtFree(reinterpret_cast<char*>(positions));
  return indexes;
}

void ListSetIndexSelected(Widget list, bool select, int index) {
  if (select)
    ListSelectIndex(list, index);
  else
    XmListDeselectPos(list, index + 1);
}

void ListSelectRange(Widget list, bool select, int first, int last) {
  if (!select) {
    // Unlike the selecting branch, this does not clamp. Index -1 becomes position 0, which the
    // list takes as its last item.
    for (int i = first; i <= last; ++i) XmListDeselectPos(list, i + 1);
    return;
  }
  XmStringTable items = nullptr;
  int count = 0;
  XtVaGetValues(list, XmNitems, &items, XmNitemCount, &count, nullptr);
  // In a list of 4 items, -2 to 10 becomes 0 to 3. In an empty list last becomes -1, the loop does
  // not run and the selection is set to empty.
  if (first < 0) first = 0;
  if (last >= count) last = count - 1;
  std::vector<XmString> chosen;
  for (int i = first; i <= last; ++i) chosen.push_back(XmStringCopy(items[i]));
  // Replaces the whole selection in one step. The list copies the strings it is given, so the ones
  // made here are freed afterwards.
  XtVaSetValues(list, XmNselectedItems, chosen.empty() ? nullptr : chosen.data(),
                XmNselectedItemCount, static_cast<int>(chosen.size()), nullptr);
  for (XmString s : chosen) XmStringFree(s);
}

void ListSelectAll(Widget list, bool select) {
  if (select)
    ListSelectRange(list, true, 0, ListGetItemCount(list) - 1);
  else
    ListDeselectAll(list);
}

void ListInsertItem(Widget list, int index, const KDR_String& text) {
  ScopedXmString item(text);
  // Index 0 becomes position 1, before the first item; index -1 becomes position 0, which appends.
  XmListAddItemUnselected(list, item.get(), index + 1);
}

int ListAppendItem(Widget list, const KDR_String& text) {
  ScopedXmString item(text);
  // Position 0 means the end of the list, so the new item's index is the new count less one.
  XmListAddItemUnselected(list, item.get(), 0);
  return ListGetItemCount(list) - 1;
}

int ListDeleteIndex(Widget list, int index) {
  // Index -1 becomes position 0, which deletes the last item.
  XmListDeletePos(list, index + 1);
  return ListGetItemCount(list);
}

int ListDeleteItem(Widget list, const KDR_String& text) {
  // Left unset here; it is read just when ListFindItem has returned true and filled it.
  int index;
  if (ListFindItem(list, text, index)) XmListDeletePos(list, index + 1);
  return ListGetItemCount(list);
}

void ListDeleteAll(Widget list) { XmListDeleteAllItems(list); }

void ListAppendMessages(Widget list, uint16_t first, uint16_t last) {
  // The counter is wider than the ids: with last at 65535 a 16-bit one would wrap to 0 and the
  // loop would not end. Nothing is appended when first is above last.
  for (uint32_t id = first; id <= last; ++id) {
    KDR_String text;
    text.LoadString(static_cast<uint16_t>(id));
    ListAppendItem(list, text);
  }
}

// Zero-based wrappers over the Motif list widget (XmList, whose positions
// are one-based). Texts are KDR_Strings converted to compound strings.
// Selections made here never call the list's selection callbacks.
// Indexes are not checked beyond what the list itself does.
#ifndef QV_UI_LISTUTILS_H
#define QV_UI_LISTUTILS_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "foundation/KDR_String.h"

int ListGetItemCount(Widget list);
// The item at the index; empty for an index outside the list.
void ListGetItem(Widget list, int index, KDR_String& text);
// The first matching item; false when absent.
bool ListFindItem(Widget list, const KDR_String& text, int& index);
void ListReplaceItem(Widget list, int index, const KDR_String& text);
bool ListHasSelection(Widget list);
// The first selected index; false when nothing is selected.
bool ListGetSelectedIndex(Widget list, int& index);
// Selects the index unless it is already selected.
void ListSelectIndex(Widget list, int index);
void ListSelectItem(Widget list, const KDR_String& text);
void ListDeselectAll(Widget list);
// Finds the item and, when found, selects it.
bool ListFindAndSelectItem(Widget list, const KDR_String& text, int& index);
int ListGetSelectedCount(Widget list);
bool ListIsIndexSelected(Widget list, int index);
// A new array of the selected indexes that the caller frees with
// delete[]; null (count 0) when nothing is selected.
uint16_t* ListGetSelectedIndexes(Widget list, int& count);
void ListSetIndexSelected(Widget list, bool select, int index);
// Select: the items 0 to count - 1; deselect: everything.
void ListSelectAll(Widget list, bool select);
// Select: the selection becomes exactly the items first to last; deselect:
// each index from first to last is deselected.
void ListSelectRange(Widget list, bool select, int first, int last);
// Inserts before the index.
void ListInsertItem(Widget list, int index, const KDR_String& text);
// Appends; returns the new item's index.
int ListAppendItem(Widget list, const KDR_String& text);
// Deletes one item; returns the new count.
int ListDeleteIndex(Widget list, int index);
// Deletes the first matching item (nothing when absent); returns the count.
int ListDeleteItem(Widget list, const KDR_String& text);
void ListDeleteAll(Widget list);
// Appends the catalogue texts of the message ids first to last.
void ListAppendMessages(Widget list, uint16_t first, uint16_t last);

#endif

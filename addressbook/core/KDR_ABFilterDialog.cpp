// The address-book filter dialog's logic.
#include "addressbook/core/KDR_ABFilterDialog.h"

// Converts between a stored filter and the dialog's rows. FillRows cuts each expression into
// quoted criteria, one per row up to kMaxRows; StoreRows writes the rows that are not empty back
// as a single set, however many sets the filter had before.
const uint16_t KDR_ABFilterDialog::kFieldMessages[9] = {25001, 25002, 25052, 25046, 25049,
                                                        25047, 25041, 25044, 25042};
const uint32_t KDR_ABFilterDialog::kFieldKinds[9] = {5, 6, 10, 12, 13, 14, 15, 16, 17};
const uint16_t KDR_ABFilterDialog::kRelationMessages[2] = {22686, 22687};
const uint32_t KDR_ABFilterDialog::kRelations[2] = {KDR_AB_EQUALS, KDR_AB_STARTS_WITH};

// From `& a "x" & b "y"` this returns `a "x"` and leaves ` & b "y"` for the next call. Without a
// complete quoted value it returns an empty string and leaves `text` unchanged.
KDR_String KDR_ABFilterDialog::ExtractCriterion(KDR_String& text) {
  const uint32_t length = text.GetLength();
  uint32_t start = 0;
  while (start < length && (text.GetAt(start) == ' ' || text.GetAt(start) == '&')) ++start;
  uint32_t open = start;
  while (open < length && text.GetAt(open) != '"') ++open;
  if (open >= length) return KDR_String();
  uint32_t close = open + 1;
  for (;;) {
    while (close < length && text.GetAt(close) != '"') ++close;
    if (close >= length) return KDR_String();
    // A quote after an odd number of backslashes belongs to the value, as in `"a\"b"`; after an
    // even number, as in `"a\\"`, it closes it.
    uint32_t slashes = 0;
    while (close - slashes > open + 1 && text.GetAt(close - 1 - slashes) == '\\') ++slashes;
    if (slashes % 2 == 0) break;
    ++close;
  }
  KDR_String criterion = text.Mid(start, close + 1 - start);
  text = text.Mid(close + 1, length - close - 1);
  return criterion;
}

void KDR_ABFilterDialog::FillRows(KDR_AddrBookFilter& filter) {
  KDR_AddrBookFilter copy(filter);
  for (uint32_t i = 0; i < copy.GetSize() && GetRowCount() < kMaxRows; ++i) {
    KDR_String query = copy[i].expression;
    while (GetRowCount() < kMaxRows) {
      KDR_String criterion = ExtractCriterion(query);
      if (criterion.IsEmpty()) break;
      KDR_ABSearchChoice* row = GetRow(AddRow());
      if (row != nullptr) row->ParseCriterion(criterion);
    }
  }
  // The dialog has at least one row to type in, even for an empty filter.
  if (GetRowCount() == 0) AddRow();
}

void KDR_ABFilterDialog::StoreRows(KDR_AddrBookFilter& filter) {
  const uint16_t count = GetRowCount();
  // Cleared before the rows are checked, so rows that are all empty leave an empty filter without
  // a set.
  filter.Clear();
  bool any = false;
  for (uint16_t r = 0; r < count; ++r) {
    KDR_ABSearchChoice* row = GetRow(r);
    if (row != nullptr && !row->IsEmpty()) any = true;
  }
  if (!any) return;
  const uint32_t set = filter.AddSet();
  for (uint16_t r = 0; r < count; ++r) {
    KDR_ABSearchChoice* row = GetRow(r);
    if (row != nullptr && !row->IsEmpty()) filter.AddChoice(set, *row);
  }
}

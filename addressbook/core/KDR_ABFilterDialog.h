// KDR_ABFilterDialog: the logic of the address-book filter dialog. The
// window's filter is shown as one to three condition rows (field, "is" or
// "starts with", value); OK makes it one criteria set of every row that has
// a value, joined by AND, or no filter when none has.
#ifndef QV_ADDRESSBOOK_CORE_KDR_ABFILTERDIALOG_H
#define QV_ADDRESSBOOK_CORE_KDR_ABFILTERDIALOG_H

#include <cstdint>

#include "addressbook/core/KDR_AddrBookFilter.h"
#include "data/KDR_ABSearchChoice.h"

class KDR_ABFilterDialog {
 public:
  static constexpr uint16_t kMaxRows = 3;
  // The fields a row offers, in the order of its combo box: their message
  // ids and the criterion kinds they stand for.
  static const uint16_t kFieldMessages[9];
  static const uint32_t kFieldKinds[9];
  // The relations: "is" (exact) and "starts with".
  static const uint16_t kRelationMessages[2];
  static const uint32_t kRelations[2];

  virtual ~KDR_ABFilterDialog() = default;
  // Adds a condition row (Last Name, starts with, no value); its index.
  virtual uint16_t AddRow() = 0;
  virtual KDR_ABSearchChoice* GetRow(uint16_t index) = 0;
  virtual uint16_t GetRowCount() = 0;

  // One row per criterion of the filter (at most three), one empty row for
  // a filter without any.
  void FillRows(KDR_AddrBookFilter& filter);
  // The filter from the rows.
  void StoreRows(KDR_AddrBookFilter& filter);
  // Takes the first complete criterion (through its closing quote) off the
  // front of `text`; "" (text unchanged) when there is none.
  static KDR_String ExtractCriterion(KDR_String& text);
};

#endif

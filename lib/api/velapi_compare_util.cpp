// Field comparisons shared by the record compares.
#include "lib/api/velapi_compare_util.h"

#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"

// Compares flagged numbers and blocks of fixed-width texts for the record compares, stopping at
// the first difference; a flag outranks its value.
int CmpByteLong(uint8_t a_flags, uint32_t a_value, uint8_t b_flags,
                uint32_t b_value) {
  int r = U32Compare(a_flags, b_flags);
  return r != 0 ? r : U32Compare(a_value, b_value);
}

int CmpTexts(const char* a, const char* b, const uint32_t* widths, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    // Leaves out each text's last byte, while the step below uses the full width to reach the next
    // text.
    int r = BK_CmpText(a, b, widths[i] - 1);
    if (r != 0) return r;
    a += widths[i];
    b += widths[i];
  }
  return 0;
}

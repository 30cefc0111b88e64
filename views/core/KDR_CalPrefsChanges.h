// KDR_CalPrefsChanges: what an apply of the agenda preferences changed, as
// 19 flags at fixed positions (1 when the field differed between the old
// and the new block, else 0). The views read the flags by position.
#ifndef QV_VIEWS_KDR_CALPREFSCHANGES_H
#define QV_VIEWS_KDR_CALPREFSCHANGES_H

#include <cstdint>

enum : uint32_t {
  KDR_CPC_DAY_START = 0,
  KDR_CPC_DAY_END = 1,
  KDR_CPC_TIME_SLOT = 2,
  KDR_CPC_FIRST_DAY_OF_WEEK = 3,
  KDR_CPC_SHOW_SATURDAY = 4,
  KDR_CPC_SHOW_SUNDAY = 5,
  KDR_CPC_COLOR_CODE = 6,
  KDR_CPC_SHOW_DECLINED = 7,
  KDR_CPC_SHOW_UNCONFIRMED = 8,
  KDR_CPC_SHOW_LOCATION = 9,
  KDR_CPC_SHOW_TIME = 10,
  KDR_CPC_SHOW_ICONS = 11,
  KDR_CPC_SHOW_MULTIPLE_ICONS = 12,
  KDR_CPC_POPUP_WARN = 13,
  KDR_CPC_SHOW_DETAILS = 14,
  KDR_CPC_SHOW_TITLE = 15,
  KDR_CPC_CHECK_INTERVAL = 16,
  KDR_CPC_SHOW_ENTRY_TIPS = 17,
  KDR_CPC_SHOW_TOOL_TIPS = 18,
  KDR_CPC_COUNT = 19,
};

struct KDR_CalPrefsChanges {
  uint32_t flags[KDR_CPC_COUNT];

  uint32_t operator[](uint32_t position) const { return flags[position]; }
  uint32_t& operator[](uint32_t position) { return flags[position]; }
  bool Any() const {
    for (uint32_t f : flags)
      if (f != 0) return true;
    return false;
  }
};

#endif

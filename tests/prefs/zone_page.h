// The time-zone page's logic without a window: its zone combo box is the
// plain option-menu model and its region list the one given, its other
// controls do nothing. For the tests and the benchmark of the page.
#ifndef QV_TESTS_PREFS_ZONE_PAGE_H
#define QV_TESTS_PREFS_ZONE_PAGE_H

#include "controls/core/KDR_TPopupMenu.h"
#include "prefs/KDR_GPPages.h"

template <class Regions>
class PlainZonePage : public KDR_GPPageZone {
 public:
  void ReadControls() override {}
  void WriteControls() override {}
  KDR_TPopupMenu<unsigned int>* GetZoneCombo() override { return &combo; }
  KDR_RegionList* GetRegionList() override { return &regions; }
  bool ConfirmPermanentChange() override { return false; }
  KDR_TPopupMenu<unsigned int> combo;
  Regions regions;
};

#endif

// The time-zone page's logic without a window: its zone combo box is the
// plain option-menu model and its region list the one given, its other
// controls do nothing; and a region list that keeps its rows in the order
// they were added, with nothing selected. For the tests and the benchmark
// of the page.
#ifndef QV_TESTS_PREFS_ZONE_PAGE_H
#define QV_TESTS_PREFS_ZONE_PAGE_H

#include <string>
#include <utility>
#include <vector>

#include "controls/core/KDR_TPopupMenu.h"
#include "prefs/KDR_GPPages.h"

class RecordingRegions : public KDR_RegionList {
 public:
  void DeleteAllRows() override { rows.clear(); }
  void AddRow(const KDR_String& text, uint32_t zone) override {
    rows.push_back({text.GetBuffer(), zone});
  }
  uint32_t GetRowCount() override { return static_cast<uint32_t>(rows.size()); }
  void GetRowText(uint32_t row, KDR_String& text) override { text = rows[row].first.c_str(); }
  uint32_t GetRowData(uint32_t row) override { return rows[row].second; }
  bool GetSelectedRow(uint32_t&) override { return false; }
  void SelectRow(uint32_t) override {}
  std::vector<std::pair<std::string, uint32_t>> rows;
};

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

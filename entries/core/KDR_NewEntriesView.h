// The new-entries check: counts the New in-tray entries of the signed-on
// user and of every agenda open as a designate, keeps the in-tray
// indicator in step with the count, and, with PopupWarn on, tells the user
// when entries stamped since the last check have arrived (one notice for a
// run of checks that each find some). The frame is made concrete by the
// Motif side, which fills SetInTrayState and ShowNotice.
//
// A check runs through the static KDR_NewEntriesView::CheckNow: at start,
// after every full reload of the cache, from the in-tray indicator and the
// in-tray, and when a designate agenda opens.
#ifndef QV_ENTRIES_CORE_KDR_NEWENTRIESVIEW_H
#define QV_ENTRIES_CORE_KDR_NEWENTRIESVIEW_H

#include <cstdint>

#include "lib/base/bk_list.h"
#include "views/core/KDR_DataView.h"

class KDR_NewEntriesView;

class KDR_NewEntriesFrame : public KDR_DataFrame {
 public:
  KDR_NewEntriesFrame(KDR_Database* database, const VELAPI_xItemId& owner);
  ~KDR_NewEntriesFrame() override;

  void CreateViews() override;
  virtual void CheckNowIfView();
  // The in-tray indicator sensitive exactly when count is not 0.
  virtual void SetInTrayState(uint32_t count) = 0;
  virtual bool RestartTimerIfRunning() { return false; }
  virtual void ShowNotice() = 0;

  KDR_NewEntriesView* GetView() const { return m_view; }

 private:
  KDR_NewEntriesView* m_view = nullptr;
};

class KDR_NewEntriesView : public KDR_DataView {
 public:
  explicit KDR_NewEntriesView(KDR_NewEntriesFrame* frame);
  ~KDR_NewEntriesView() override;

  void OnPreferencesChanged(const KDR_CalPrefsChanges& changes) override;
  void OnDesignateFrameOpened(const VELAPI_xItemId& owner) override;
  void OnDesignateFrameClosed(const VELAPI_xItemId& owner) override;
  void OnEventsChanged(KDR_DataView* sender) override;
  void OnAfterReloadAll() override { RunCheck(); }

  virtual void Check();
  virtual void ShowNotice();
  virtual void UpdateCount();

  void RunCheck();
  uint32_t GetCount() const { return m_count; }
  uint32_t GetReferenceTime() const { return m_referenceTime; }
  bool GetLastFound() const { return m_lastFound; }
  // The owners whose in-trays are counted, the signed-on user first.
  BK_LIST GetItems() const { return m_items; }

  static void CheckNow();
  static KDR_NewEntriesView* Get();

 private:
  KDR_NewEntriesFrame* m_frame;
  bool m_popupWarn = false;
  bool m_lastFound = false;
  BK_LIST m_items = nullptr;
  uint32_t m_referenceTime = 0;
  uint32_t m_count = 0;
};

#endif

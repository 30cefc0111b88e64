// KDR_DataFrame: a frame shows one agenda (its owner, opened as oneself or
// as a designate) in one kind of view and holds the data views that draw
// it. Open frames live in a process-wide list.
#ifndef QV_VIEWS_KDR_DATAFRAME_H
#define QV_VIEWS_KDR_DATAFRAME_H

#include <cstdint>
#include <vector>

#include "data/KDR_ViewNotifier.h"
#include "foundation/KDR_String.h"

class KDR_DataView;

// View kinds of a frame.
enum : uint32_t {
  KDR_VIEW_DAY = 3,
  KDR_VIEW_WEEK = 4,
  KDR_VIEW_MONTH = 5,
  KDR_VIEW_GROUP = 6,
  KDR_VIEW_ADDRESSBOOK = 9,
};

class KDR_DataFrame : public KDR_FrameIdentity {
 public:
  KDR_DataFrame(const VELAPI_xItemId& owner, uint32_t accessMode, uint32_t viewKind);
  ~KDR_DataFrame() override;
  KDR_DataFrame(const KDR_DataFrame&) = delete;
  KDR_DataFrame& operator=(const KDR_DataFrame&) = delete;

  VELAPI_xItemId GetOwnerId() const override { return m_owner; }
  uint32_t GetAccessMode() const override { return m_accessMode; }
  uint32_t GetViewKind() const override { return m_viewKind; }

  // The frame reads its data again (through the agenda cache).
  virtual void ReloadData() {}
  // An address-book frame reads its books again.
  virtual void ReloadBooks() {}
  // After a reload or rebuild of every view.
  virtual void ViewsUpdated() {}
  // The session time zone changed. The base ignores the zone's name and
  // rebuilds the frame's views.
  virtual void OnTimeZoneChanged(const KDR_String& zone);
  // A view of the frame could not be told of a change because a remote
  // node is down.
  virtual void OnRemoteNodeDown() {}
  // The periodic reload's per-frame hook; the base does nothing and
  // answers 0.
  virtual int Refresh() { return 0; }
  // An item changed somewhere (NotifyItemChanged): the frame redraws. The
  // base rebuilds its views.
  virtual void OnItemChanged();
  // A view answered that the frame should let go of its address books.
  virtual void ReleaseAddressBooks() {}
  // The first or last date the frame shows changed.
  virtual void OnDateRangeChanged() {}

  // Opening: builds the views, loads the data (Reload with flags 0), lets
  // the views take it and sets the titles, in this order.
  void Open();
  virtual void CreateViews() {}
  virtual void Reload(uint32_t flags) { (void)flags, ReloadData(); }
  virtual void InitViews() {}
  virtual void SetTitles() {}
  // The designate hook: the frame's agenda became the one worked on.
  virtual void OnDesignate() {}

  const std::vector<KDR_DataView*>& GetViews() const { return m_views; }
  void AddView(KDR_DataView* view);
  void RemoveView(KDR_DataView* view);

  // The open frames, oldest first.
  static const std::vector<KDR_DataFrame*>& GetFrameList();
  // Calls every open frame's OnTimeZoneChanged (failures pass out).
  static void BroadcastTimeZoneChanged(const KDR_String& zone);
  // Every open frame's OnItemChanged; the record is not examined.
  static void NotifyItemChanged(const void* record);

 private:
  VELAPI_xItemId m_owner;
  uint32_t m_accessMode;
  uint32_t m_viewKind;
  std::vector<KDR_DataView*> m_views;
};

#endif

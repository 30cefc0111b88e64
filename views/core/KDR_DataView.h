// KDR_DataView: a view of a frame's data that the agenda cache tells of
// changes. A view declares which kinds it cares for (events, tasks,
// address-book entries, address books); the cache's notices reach only the
// views whose interest meets the changed kinds. Live views are kept in a
// process-wide list.
#ifndef QV_VIEWS_KDR_DATAVIEW_H
#define QV_VIEWS_KDR_DATAVIEW_H

#include <cstdint>
#include <vector>

#include "data/KDR_ViewNotifier.h"
#include "lib/api/velapi_ids.h"
#include "views/core/KDR_CalPrefsChanges.h"
#include "views/core/KDR_DataFrame.h"

class KDR_Event;

class KDR_DataView : public KDR_ViewIdentity {
 public:
  explicit KDR_DataView(KDR_DataFrame* frame);
  ~KDR_DataView() override;
  KDR_DataView(const KDR_DataView&) = delete;
  KDR_DataView& operator=(const KDR_DataView&) = delete;

  KDR_DataFrame* GetFrame() const { return m_frame; }
  KDR_FrameIdentity* GetFrameIdentity() const override { return m_frame; }

  // The four interest flags.
  void SetEventsInterest(bool on) { m_wantsEvents = on; }
  void SetTasksInterest(bool on) { m_wantsTasks = on; }
  void SetABEntriesInterest(bool on) { m_wantsABEntries = on; }
  void SetAddressBooksInterest(bool on) { m_wantsAddressBooks = on; }
  // Bits 1 events, 2 tasks, 4 address-book entries, 8 address books.
  static uint32_t GetInterestMask(const KDR_DataView* view);

  // The notices; the sender is the view that caused the change, or null.
  virtual void EventsChanged(KDR_DataView* sender) { (void)sender; }
  virtual void TasksChanged(KDR_DataView* sender) { (void)sender; }
  virtual void ABEntriesChanged(KDR_DataView* sender) { (void)sender; }
  virtual void AddressBooksChanged(KDR_DataView* sender) { (void)sender; }
  virtual void Rebuild() {}

  // The cache's notices under their names; the agenda cache reaches the
  // views through these. The defaults pass on to the four plain notices
  // above, which older views override. OnAddressBooksChanged answers
  // whether the frame should release its address books (the notifier then
  // calls the frame's ReleaseAddressBooks).
  virtual void OnEventsChanged(KDR_DataView* sender) { EventsChanged(sender); }
  virtual void OnTasksChanged(KDR_DataView* sender) { TasksChanged(sender); }
  virtual void OnABEntriesChanged(KDR_DataView* sender) { ABEntriesChanged(sender); }
  virtual bool OnAddressBooksChanged(KDR_DataView* sender) {
    AddressBooksChanged(sender);
    return false;
  }
  virtual void OnAddressBookRelease() {}
  // The first designate frame of the owner opened; the last one closed.
  virtual void OnDesignateFrameOpened(const VELAPI_xItemId& owner) { (void)owner; }
  virtual void OnDesignateFrameClosed(const VELAPI_xItemId& owner) { (void)owner; }
  virtual void OnPeriodicReload() {}
  // The two passes of the cache's reload of everything.
  virtual void OnReloadAll() {}
  virtual void OnAfterReloadAll() {}
  virtual void OnMinuteTick() {}
  // The entry is now (flag 1) or no longer (0) open in an editor window.
  virtual void OnEditStateChanged(const VELAPI_xEvInstAttId& eventId, const VELAPI_xItemId& user,
                                  const VELAPI_xItemId& agenda, uint32_t flag) {
    (void)eventId, (void)user, (void)agenda, (void)flag;
  }

  // Shows and selects the entry when the view holds it; the base holds
  // none. Owner kind 1 an own or another user's agenda, 2 a designate's.
  virtual bool ShowEntry(KDR_Event* entry, uint32_t ownerKind) {
    (void)entry, (void)ownerKind;
    return false;
  }

  // The selection operations; a view that does not support one leaves it
  // empty.
  virtual void DeleteSelection() {}
  virtual void Bookmark() {}
  virtual void RemoveBookmark() {}
  virtual void DuplicateSelection() {}
  virtual void EditSelection() {}
  virtual void PrintSelection() {}
  virtual void RescheduleSelection() {}
  virtual void ReplySelection(bool accept, bool decided) { (void)accept, (void)decided; }
  virtual void SetSelectionCompleted(bool completed) { (void)completed; }

  // The preference notices; the defaults do nothing.
  // The agenda preferences changed: the 19 flags of what changed.
  virtual void OnPreferencesChanged(const KDR_CalPrefsChanges& changes) { (void)changes; }
  // The general preferences changed: names, resource names, short date,
  // long date, time of day.
  virtual void OnGenPrefsChanged(bool names, bool resources, bool shortDate, bool longDate,
                                 bool time) {
    (void)names, (void)resources, (void)shortDate, (void)longDate, (void)time;
  }
  // The in-tray preferences were applied.
  virtual void OnIntrayPrefsChanged() {}

  // Every interested view but the sender, each inside a scope of its frame.
  static void NotifyAllViews(KDR_DataView* sender, uint32_t mask);
  // The same, skipping the views of the frame and naming no sender.
  static void NotifyOtherFrames(KDR_DataFrame* frame, uint32_t mask);
  static void ReloadAllFrames();
  static void RebuildAllViews();

  // The preference broadcasts: every open view's notice, each inside a
  // scope of that view. A notice that fails because a remote node is down
  // (IsRemoteNodeDownError) does not stop the loop; each such view's frame
  // is told once (KDR_DataFrame::OnRemoteNodeDown) after it. Any other
  // failure (a thrown int, KDR_Except) passes out at once.
  static void BroadcastCalPrefsChanged(const KDR_CalPrefsChanges& changes);
  static void BroadcastGenPrefsChanged(bool names, bool resources, bool shortDate,
                                       bool longDate, bool time);
  static void BroadcastIntrayPrefsChanged();

  // Offers the entry to every open view in turn, oldest first; true as
  // soon as one shows it (the later ones are not asked).
  static bool ShowEntryInAnyView(KDR_Event* entry, uint32_t ownerKind);
  // Every view's OnEditStateChanged; nothing for an empty event id.
  static void BroadcastEditState(const VELAPI_xEvInstAttId& eventId, const VELAPI_xItemId& user,
                                 const VELAPI_xItemId& agenda, uint32_t flag);
  // Every view's OnPeriodicReload, then every frame's Refresh.
  static void BroadcastPeriodicReload();
  static void BroadcastMinuteTick();
  static void BroadcastReloadAll();
  static void BroadcastAfterReloadAll();
  // A designate frame of the owner opened (the first) or closed (the last).
  static void BroadcastDesignateFrameOpened(const VELAPI_xItemId& owner);
  static void BroadcastDesignateFrameClosed(const VELAPI_xItemId& owner);

  static const std::vector<KDR_DataView*>& GetViewList();
  // Makes the agenda cache's notices reach the data views.
  static void InstallNotifier();

 private:
  static void Tell(KDR_DataView* view, KDR_DataView* sender, uint32_t mask);

  KDR_DataFrame* m_frame;
  bool m_wantsEvents;
  bool m_wantsTasks;
  bool m_wantsABEntries;
  bool m_wantsAddressBooks;
};

#endif

// KDR_DataFrame: a frame shows one agenda (its owner, opened as oneself or
// as a designate) in one kind of view and holds the data views that draw
// it. Open frames live in a process-wide list.
#ifndef QV_VIEWS_KDR_DATAFRAME_H
#define QV_VIEWS_KDR_DATAFRAME_H

#include <cstdint>
#include <vector>

#include "data/KDR_HeldMap.h"
#include "data/KDR_ViewNotifier.h"
#include "foundation/KDR_String.h"
#include "foundation/KDR_TSimpleMap.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_types.h"
#include "lib/base/bk_date.h"

class KDR_DataView;
class KDR_Database;
class KDR_Event;
class KDR_SharedData;
class KDR_Task;

// View kinds of a frame.
enum : uint32_t {
  KDR_VIEW_DAY = 3,
  KDR_VIEW_WEEK = 4,
  KDR_VIEW_MONTH = 5,
  KDR_VIEW_GROUP = 6,
  KDR_VIEW_ADDRESSBOOK = 9,
};

// Location of the failure report of MakeAgendaCurrent (module
// "KDR_DataFrame").
enum : int { KDR_FRAME_MAKE_CURRENT_LOCATION = 120 };

class KDR_DataFrame : public KDR_FrameIdentity {
 public:
  KDR_DataFrame(const VELAPI_xItemId& owner, uint32_t accessMode, uint32_t viewKind);
  // The frame of an agenda read through the database: view kinds 3 to 10.
  // loadEvents and loadTasks say what Reload reads into the frame's maps;
  // a counted frame opened as a designate (access mode 2) is counted among
  // the designate frames of its owner: the first one opened and the last
  // one closed are announced to every view (OnDesignateFrameOpened and
  // OnDesignateFrameClosed). startDate is "YYYYMMDD" or null; null, or a
  // text that is not a valid date, starts on today.
  KDR_DataFrame(KDR_Database* database, const VELAPI_xItemId& owner, uint32_t accessMode,
                uint32_t viewKind, bool loadEvents, bool loadTasks, bool counted,
                const char* startDate);
  ~KDR_DataFrame() override;
  KDR_DataFrame(const KDR_DataFrame&) = delete;
  KDR_DataFrame& operator=(const KDR_DataFrame&) = delete;

  // The database and its agenda cache; null for a frame made without one.
  KDR_Database* GetDatabase() const { return m_database; }
  KDR_SharedData* GetSharedData() const;
  // The user on whose behalf the frame works: the owner in designate
  // mode, else the signed-on user.
  VELAPI_xItemId GetUserId() const;
  // The first date the frame shows.
  virtual BK_DATE GetStartDate() const { return m_startDate; }
  // The owner's record as Open read it (zeros before).
  const VELAPI_Item& GetOwnerRecord() const { return m_ownerRecord; }
  // The loaded entries and tasks (filled by Reload when the flags say so);
  // the maps hold them in the cache while the frame keeps them.
  KDR_THeldMap<VELAPI_xEvInstAttId, KDR_Event>& GetEventMap() { return m_events; }
  KDR_THeldMap<VELAPI_xTaskId, KDR_Task>& GetTaskMap() { return m_tasks; }
  bool LoadsEvents() const { return m_loadEvents; }
  bool LoadsTasks() const { return m_loadTasks; }
  bool IsCounted() const { return m_counted; }
  // The days Reload reads (local day numbers); the base: the start date.
  virtual void GetLoadDays(uint16_t& firstDay, uint16_t& lastDay) const;
  // Makes the frame's owner, access mode and view kind the cache's current
  // agenda (KDR_SharedData::WorkAsDesignate). Answers the cache's code; a
  // failure is reported with ReportError("KDR_DataFrame", 120, code).
  uint32_t MakeAgendaCurrent();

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

  // Opening: with a database, reads the owner's record first (a failure
  // passes out as the database throws it); then builds the views, loads the data (Reload with flags 0), lets
  // the views take it and sets the titles, in this order.
  void Open();
  virtual void CreateViews() {}
  // With a database: reads the loaded maps by the flags given to the
  // constructor (the cache's failures are shown by the cache), then
  // ReloadData. Without one: ReloadData.
  virtual void Reload(uint32_t flags);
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
  void Enter();

  VELAPI_xItemId m_owner;
  uint32_t m_accessMode;
  uint32_t m_viewKind;
  std::vector<KDR_DataView*> m_views;
  KDR_Database* m_database = nullptr;
  bool m_loadEvents = false;
  bool m_loadTasks = false;
  bool m_counted = false;
  BK_DATE m_startDate{};
  VELAPI_Item m_ownerRecord{};
  KDR_THeldMap<VELAPI_xEvInstAttId, KDR_Event> m_events;
  KDR_THeldMap<VELAPI_xTaskId, KDR_Task> m_tasks;
};

#endif

// What the agenda cache needs of the agenda views, which live in a layer
// above it: the identity of a frame (whose agenda it shows, how and in
// which kind of view) and of a view, and the broadcasts to all views. The
// views implement these and install their notifier with
// KDR_SetViewNotifier; without one the cache broadcasts to nobody.
#ifndef QV_DATA_KDR_VIEWNOTIFIER_H
#define QV_DATA_KDR_VIEWNOTIFIER_H

#include <cstdint>

#include "lib/api/velapi_types.h"

// Change kinds, also a view's interest mask.
enum : uint32_t {
  KDR_KIND_EVENTS = 1,
  KDR_KIND_TASKS = 2,
  KDR_KIND_ABENTRIES = 4,
  KDR_KIND_ADDRESSBOOKS = 8,
};

class KDR_FrameIdentity {
 public:
  virtual ~KDR_FrameIdentity();
  virtual VELAPI_xItemId GetOwnerId() const = 0;
  // 1 own agenda, 2 opened as a designate.
  virtual uint32_t GetAccessMode() const = 0;
  // 3 day, 4 week, 5 month, 6 group, 9 address book.
  virtual uint32_t GetViewKind() const = 0;
};

class KDR_ViewIdentity {
 public:
  virtual ~KDR_ViewIdentity();
  virtual KDR_FrameIdentity* GetFrameIdentity() const = 0;
};

class KDR_ViewNotifier {
 public:
  virtual ~KDR_ViewNotifier();
  // Tells every interested view but the sender of the kinds in the mask.
  virtual void NotifyAllViews(KDR_ViewIdentity* sender, uint32_t mask) = 0;
  // The same, skipping the views of the frame and naming no sender.
  virtual void NotifyOtherFrames(KDR_FrameIdentity* frame, uint32_t mask) = 0;
  // Every view makes its frame reload its data.
  virtual void ReloadAllFrames() = 0;
  // Every view rebuilds itself.
  virtual void RebuildAllViews() = 0;
};

KDR_ViewNotifier* KDR_GetViewNotifier();
// Installs the notifier (not owned); null removes it.
void KDR_SetViewNotifier(KDR_ViewNotifier* notifier);

#endif

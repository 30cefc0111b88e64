/*
 * Keeps one unowned notifier pointer, null until one is installed, so whoever fetches it must
 * allow for null.
 */
#include "data/KDR_ViewNotifier.h"

namespace {
KDR_ViewNotifier* s_notifier = nullptr;
}

KDR_FrameIdentity::~KDR_FrameIdentity() = default;
KDR_ViewIdentity::~KDR_ViewIdentity() = default;
KDR_ViewNotifier::~KDR_ViewNotifier() = default;

KDR_ViewNotifier* KDR_GetViewNotifier() { return s_notifier; }
void KDR_SetViewNotifier(KDR_ViewNotifier* notifier) { s_notifier = notifier; }

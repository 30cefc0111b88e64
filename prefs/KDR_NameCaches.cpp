/*
 * Each accessor keeps its cache as a function-local static and returns a reference to it, so all
 * callers share one object, and what one of them adds or clears the others see.
 */
#include "prefs/KDR_NameCaches.h"

KDR_NameCache& KDR_NameCaches::DisplayNames() {
  static KDR_NameCache cache(500);
  return cache;
}

KDR_NameCache& KDR_NameCaches::PlainNames() {
  static KDR_NameCache cache(150);
  return cache;
}

KDR_NameCache& KDR_NameCaches::ShortNames() {
  static KDR_NameCache cache(150);
  return cache;
}

KDR_NameCache& KDR_NameCaches::FullNames() {
  static KDR_NameCache cache(150);
  return cache;
}

KDR_NameCache& KDR_NameCaches::Initials() {
  static KDR_NameCache cache(150);
  return cache;
}

KDR_NameCache& KDR_NameCaches::PersonNames() {
  static KDR_NameCache cache(150);
  return cache;
}

/*
 * Keeps one process-wide pointer, null at first; replacing it deletes nothing.
 */
#include "data/KDR_PrefsFormats.h"

namespace {
KDR_PrefsFormats* g_formats = nullptr;
}

KDR_PrefsFormats::~KDR_PrefsFormats() = default;

KDR_PrefsFormats* KDR_GetPrefsFormats() { return g_formats; }

void KDR_SetPrefsFormats(KDR_PrefsFormats* formats) { g_formats = formats; }

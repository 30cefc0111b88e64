// KDR_OFFLINE_PREFS: the settings of off-line work, as one plain record:
// where the store lives, the time window and groups a download takes,
// what happens at exit and how an upload treats entries changed on both
// sides. The process-wide copy belongs to KDR_OfflinePrefsDlog.
#ifndef QV_OFFLINE_CORE_KDR_OFFLINEPREFS_H
#define QV_OFFLINE_CORE_KDR_OFFLINEPREFS_H

#include <cstdint>

enum : uint32_t { KDR_OFFLINE_PATH_SIZE = 1024 };

struct KDR_OFFLINE_PREFS {
  char OfflinePath[KDR_OFFLINE_PATH_SIZE];  // the store's directory
  uint32_t MaxAttach;
  uint32_t CreateDir;
  uint32_t DownloadCustom;  // 1: only the window below; 0: everything
  uint16_t FromValue;
  uint16_t ToValue;
  uint32_t FromPeriod;  // 0 days, 1 weeks, 2 months, 3 years
  uint32_t ToPeriod;
  uint32_t FromMinutes;  // computed, never stored
  uint32_t ToMinutes;
  uint32_t DownloadOnExit;
  uint32_t PromptOnDownload;
  uint32_t NeverDownload;
  uint32_t LocalDelHostClean;  // stored inverted
  uint32_t LocalModHostMod;    // stored inverted
  uint32_t ConflictsIgnore;    // stored inverted
  uint32_t DownloadGroupsSel;  // 0 none, 1 all readable, 2 the listed ones
  uint32_t DownloadPubGroups;
  uint32_t DownloadPrivGroups;
  uint32_t DownloadMembGroups;
  uint32_t DownloadOnUpload;
};

#endif

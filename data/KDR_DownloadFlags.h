// The request of a download of the user's agenda for off-line work, as the
// data layer hands it to the download dialog.
#ifndef QV_DATA_KDR_DOWNLOADFLAGS_H
#define QV_DATA_KDR_DOWNLOADFLAGS_H

#include <cstdint>

struct KDR_DownloadFlags {
  // Carried for the dialog; the download at exit clears it.
  uint32_t reserved = 1;
  // Off-line changes in the user's store: ask whether to upload them
  // first (else go on without a question).
  uint32_t askAboutChanges = 1;
  // Off-line changes in the user's store: upload them first without
  // asking (wins over askAboutChanges).
  uint32_t uploadFirst = 0;
  // A store of another user or server: ask before replacing it.
  uint32_t askOtherOwner = 1;

  void Clear() { reserved = askAboutChanges = uploadFirst = askOtherOwner = 0; }
};

#endif

// The request of an upload of the changes made off-line.
#ifndef QV_DATA_KDR_UPLOADFLAGS_H
#define QV_DATA_KDR_UPLOADFLAGS_H

#include <cstdint>

struct KDR_UploadFlags {
  // After a complete upload, download again when the off-line settings
  // ask for it.
  uint32_t followPreference = 1;
  // After a complete upload, download again in any case.
  uint32_t downloadAfter = 0;
};

#endif

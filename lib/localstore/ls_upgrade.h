// Data files of earlier versions brought up to "A.03.51".
//
// Files from "A.02.56" on get a new index file and a renewed, stamped
// header. Older files (a shorter header, misc records without ids) are
// first converted: the converted store is written to a new file beside the
// old one and renamed over it only when complete, so that a failure leaves
// the old file as it was.
//
// Codes: 0x13678 (newer file), 0x13610 (missing path, no temporary file,
// rename), 0x16341 (cache bits), 0x16301, 0x16303, 0x16304, 0x16307,
// 0x16324, 0x16305 (copy and walk), version splitter and index codes.
#ifndef QV_LIB_LOCALSTORE_LS_UPGRADE_H
#define QV_LIB_LOCALSTORE_LS_UPGRADE_H

#include <cstdint>

#include "lib/localstore/ls_store.h"

constexpr const char* LS_FIRST_ID_VERSION = "A.02.56";

uint32_t LST_FileUpgrade(const char* data_path, const char* index_path, uint32_t ignored,
                         LS_PROGRESS progress);
// The name the data layer's store checks call it by.
uint32_t LST_FileConvert(const char* data_path, const char* index_path, uint32_t ignored,
                         LS_PROGRESS progress);
uint32_t LsFileUpgrade(const char* data_path, const char* index_path, uint32_t ignored,
                       LS_PROGRESS progress);
uint32_t LsFileConvertOld(const char* data_path, const char* index_path, uint32_t flags,
                          LS_PROGRESS progress);

#endif

// Result codes of the local store.
//
// Module 0x163: the data file of cells and the record operations on it;
// 0x164: opening a data file; 0x167: the index file and its block cache.
// The store also answers with the client API's codes (module 0x132 for
// outcomes a caller tests for, 0x136 for the library's own checks).
#ifndef QV_LIB_LOCALSTORE_LS_CODES_H
#define QV_LIB_LOCALSTORE_LS_CODES_H

#include <cstdint>

// Data file (module 0x163).
constexpr uint32_t LS_E_SHORT_WRITE = 0x16301;       // short write (disk full)
constexpr uint32_t LS_E_HEADER_WRITE = 0x16302;      // file header not written
constexpr uint32_t LS_E_SCAN_SEEK = 0x16303;         // seek did not land during a scan or copy
constexpr uint32_t LS_E_SCAN_READ = 0x16304;         // read error during a scan or copy
constexpr uint32_t LS_E_SCAN_OFFSET = 0x16305;       // cell's own offset differs from its place
constexpr uint32_t LS_E_BAD_MAGIC = 0x16306;         // file header magic wrong
constexpr uint32_t LS_E_HEADER_READ = 0x16307;       // file header read short
constexpr uint32_t LS_E_CLOSE = 0x16308;             // close failed
constexpr uint32_t LS_E_FREE_WRITE = 0x1630A;        // freed cell header not written
constexpr uint32_t LS_E_APPEND = 0x1630D;            // appended cell not written
constexpr uint32_t LS_E_ADD_SEEK = 0x1630E;          // new record: seek failed
constexpr uint32_t LS_E_ADD_HEADER = 0x1630F;        // new record: header write failed
constexpr uint32_t LS_E_ADD_DATA = 0x16310;          // new record: data write failed
constexpr uint32_t LS_E_NO_HANDLE = 0x16316;         // no data-file handle
constexpr uint32_t LS_E_SHORT_READ = 0x16319;        // short read
constexpr uint32_t LS_E_VERIFY_SEEK = 0x1631E;       // header verification: seek failed
constexpr uint32_t LS_E_VERIFY_READ = 0x1631F;       // header verification: read failed
constexpr uint32_t LS_E_CRC = 0x16322;               // record data fail their checksum
constexpr uint32_t LS_E_SCAN_CELL = 0x16324;         // no cell header where one must be
constexpr uint32_t LS_E_NOT_A_CELL = 0x16326;        // a header given is no cell header
constexpr uint32_t LS_E_HEADER_INVALID = 0x16327;    // header on disk differs / file unstamped
constexpr uint32_t LS_E_SEEK = 0x16328;              // seek to a cell or to offset 0 failed
constexpr uint32_t LS_E_FREE_REGISTER = 0x16329;     // free-cell registration failed
constexpr uint32_t LS_E_DATA_SEEK = 0x1632A;         // seek to a cell's data failed
constexpr uint32_t LS_E_TOO_BIG = 0x16331;           // run of 65,536 bytes or more
constexpr uint32_t LS_E_NO_INDEX = 0x16332;          // index number unknown / key not replaced
constexpr uint32_t LS_E_CREATE_ACCES = 0x16333;      // create: permission denied
constexpr uint32_t LS_E_CREATE_INVAL = 0x16334;      // create: invalid argument
constexpr uint32_t LS_E_CREATE_MFILE = 0x16335;      // create: too many open files
constexpr uint32_t LS_E_CREATE_NOENT = 0x16336;      // create: no such directory
constexpr uint32_t LS_E_CREATE_OTHER = 0x16337;      // create: any other failure
constexpr uint32_t LS_E_FATAL = 0x16338;             // store inconsistent / descriptor closed /
// index path missing / text too long
constexpr uint32_t LS_E_QEVENT = 0x16339;            // queued event change present / missing
constexpr uint32_t LS_E_QEVINST = 0x1633A;           // queued instance change
constexpr uint32_t LS_E_QEVINSTATT = 0x1633B;        // queued attendance change
constexpr uint32_t LS_E_QTASK = 0x1633C;             // queued task change
constexpr uint32_t LS_E_FREE_KEY = 0x1633E;          // free cell chosen but its key stayed
constexpr uint32_t LS_E_QABENTRY = 0x1633F;          // queued address-book entry change
constexpr uint32_t LS_E_QADDBOOK = 0x16340;          // queued address-book change
constexpr uint32_t LS_E_CACHE_ON = 0x16341;          // cache bits set in the open flags
constexpr uint32_t LS_E_READ_ONLY = 0x16342;         // store open for reading only: no write
constexpr uint32_t LS_E_REPLACED = 0x16343;          // store files replaced since the open
constexpr uint32_t LS_E_LOCK = 0x16344;              // store lock not taken / lock file not opened
constexpr uint32_t LS_E_OPEN = 0x16400;              // data file could not be opened

// Client API codes the store answers with.
constexpr uint32_t LS_NOT_OPEN = 0x13203;
constexpr uint32_t LS_BAD_MODE = 0x13204;
constexpr uint32_t LS_NO_ITEM = 0x13205;
constexpr uint32_t LS_WRONG_ID = 0x13206;
constexpr uint32_t LS_BAD_PASSWORD = 0x1320A;
constexpr uint32_t LS_BAD_BIT = 0x1320F;
constexpr uint32_t LS_NO_EVENT = 0x1321A;
constexpr uint32_t LS_NO_INSTANCE = 0x1321B;
constexpr uint32_t LS_NO_ATTEND = 0x1321C;
constexpr uint32_t LS_NO_STREAM = 0x13226;
constexpr uint32_t LS_NO_SET = 0x1322D;
constexpr uint32_t LS_NO_GROUP = 0x1323C;
constexpr uint32_t LS_MEMBER_PRESENT = 0x1323F;
constexpr uint32_t LS_NO_RECORD = 0x1324B;
constexpr uint32_t LS_NO_TASK = 0x1325D;
constexpr uint32_t LS_OLDER_FILE = 0x13270;
constexpr uint32_t LS_UNSUPPORTED = 0x13271;
constexpr uint32_t LS_CANCELLED = 0x13273;
constexpr uint32_t LS_NO_ABENTRY = 0x132D2;
constexpr uint32_t LS_NO_ADDBOOK = 0x132FB;
constexpr uint32_t LS_FILE_ERROR = 0x13610;          // path missing, no temp name, stat/remove
constexpr uint32_t LS_NOT_LOCAL = 0x13667;
constexpr uint32_t LS_NOT_OWNER = 0x13668;
constexpr uint32_t LS_NEWER_FILE = 0x13678;
constexpr uint32_t LS_NO_MEMORY = 0x1367B;
constexpr uint32_t LS_NO_MISC = 0x1367C;
constexpr uint32_t LS_BAD_MISC = 0x1367D;

// Address-book fields.
constexpr uint32_t LS_AB_NULL = 0x20001;
constexpr uint32_t LS_AB_END = 0x20002;
constexpr uint32_t LS_AB_BAD_TYPE = 0x20003;
constexpr uint32_t LS_AB_EMPTY = 0x20004;

#endif

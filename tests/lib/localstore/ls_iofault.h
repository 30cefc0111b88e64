// Failing writes, reads and fsyncs of chosen files, for the fault tests.
//
// The local store test program is linked with its write, pwrite, pread and
// fsync calls routed through ls_iofault_support.cpp (see CMakeLists.txt). Unarmed,
// every call goes straight through. Armed, the calls on the watched files
// are counted, and the chosen one fails:
//   kOnce      the n-th write fails with EIO and writes nothing; later
//              writes work again (a transient fault).
//   kDiskFull  the n-th write puts only the first half of its bytes in the
//              file and returns that count; every later write fails with
//              ENOSPC (the disk filled up).
//   kKill      the n-th write is made whole, and then the process is killed
//              (SIGKILL): a kill falls between two calls, as a real one does.
// The n-th fsync fails with EIO (after nothing else changed); the n-th
// pread fails with EIO and reads nothing (later reads work again).
#ifndef QV_TESTS_LOCALSTORE_LS_IOFAULT_H
#define QV_TESTS_LOCALSTORE_LS_IOFAULT_H

#include <cstdint>
#include <string>
#include <vector>

namespace iofault {

enum Mode { kOnce, kDiskFull, kKill };

// Starts counting the calls on these files (which must exist) from zero;
// nothing fails until FailWrite or FailFsync.
void Watch(const std::vector<std::string>& paths);
// Stops counting and failing.
void Stop();
// 0 turns the fault off; counting starts at 1.
void FailWrite(uint32_t nth, Mode mode);
void FailFsync(uint32_t nth);
void FailRead(uint32_t nth);
// Calls counted since Watch, and whether the chosen fault has happened.
uint32_t Writes();
uint32_t Fsyncs();
uint32_t Reads();
bool Fired();

}  // namespace iofault

#endif

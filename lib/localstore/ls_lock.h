// The lock that serialises the processes working on one store, and the
// change counter that tells a process when its caches of the store are out
// of date.
//
// Beside the data file lies its lock file (the data file's name with
// ".lock"), made with mode 0600 by the first session that needs it: 16
// bytes, of which the first 8 are a 64-bit change counter in the machine's
// byte order. Every client-API operation on a local session holds a lock
// on it (flock, which belongs to the process's own open file and which the
// kernel gives back when the process ends) for the whole operation: shared
// for reads, exclusive for writes; a bulk session holds it exclusive from
// its start to its flush. A separate file, because the change counter needs
// bytes of its own and the data file's format stays as it is. A process has
// one lock of a store however many sessions it opens on it, counted in
// depth, so that its sessions never wait for one another (a process forked
// from one that holds it takes its own).
//
// A process that takes the lock exclusive adds one to the counter before
// it writes anything (a writer killed half-way leaves it raised), and when
// it lets go writes the count into the next 8 bytes, the finished count.
// A finished count that is not 0 (files of older versions have 0) and
// differs from the counter tells the next writer that the last one was
// killed half-way: the store is repaired at the next connect
// (LsRecoverCutWriter, ls_recover.h), and until then the finished count
// stays behind. On
// taking the lock, a handle whose last-seen count differs forgets what it
// knew of the files as if it had opened them again: the end of the data
// file, the process's read cache of records and its knowledge of free
// cells (ls_shared.h), the index file's block and header caches (the
// kept-for-next-open caches come back only at the count they were kept
// at); the process's own writes move its last-seen count with them, so a
// single process keeps every cache.
//
// The client library takes it around each call (LST_StoreLock, in
// lib/api/lst_twins.h); code that calls the store's operations directly
// takes it the same way, but for a bulk session, LST_FileStampValid and
// LST_OwnerGet, which take it themselves; work on the files by name
// (validation, rebuild, conversion, an install) takes it with
// LST_StoreLockFiles.
//
// The lock file must be the user's own regular file, decided on the file
// opened: one of another user (planted in a folder others may write to,
// whose owner could hold the store for ever), a FIFO, a link or anything
// else at its name that cannot be opened refuses the lock with 0x16344
// and a record in the log; the file is not written.
//
// Without a lock file (a read-only directory where none was made yet) the
// data file itself is locked, and as nothing counts the changes every
// operation starts with empty caches. A store whose files cannot be
// written (read-only file or lock file) opens for reading; an operation
// that writes is refused with 0x16342 before it starts.
//
// When another process installs new files over the store's by rename (the
// off-line download), it does so under the exclusive lock and raises the
// count; a handle that still holds the old files sees at its next
// operation that the data file's name names another file: it goes on
// reading the files it holds (the store as it was before the install), and
// every write is refused with 0x16343, so nothing reaches the new files
// through what it knew of the old ones. A new connect sees the new files.
//
// Codes: 0x16342 (the store is open for reading only), 0x16343 (the store's
// files were replaced since the handle opened them), 0x16344 (the lock
// could not be taken or its file not opened).
#ifndef QV_LIB_LOCALSTORE_LS_LOCK_H
#define QV_LIB_LOCALSTORE_LS_LOCK_H

#include <cstdint>

#include "lib/localstore/ls_datafile.h"

// Takes the store's lock for the handle (opening the lock file at the
// first call), or one more level of it when the process holds it already
// (a shared lock becomes exclusive when asked so), and brings the handle's
// caches up to date with the change count. A handle without a name (or
// without a descriptor) is not locked.
uint32_t LsLockTake(LS_FILE* handle, bool exclusive);
// Gives one level back; the last one releases the lock. Before that, an
// index file in write-back mode (outside a bulk session) writes its
// blocks, so that the next process reads them.
void LsLockRelease(LS_FILE* handle);
// Releases what the handle still holds and lets go of the lock file (at the
// handle's close).
void LsLockDetach(LS_FILE* handle);
// The store's change count (0 when it has none) and whether the process
// holds its lock (for checks).
uint64_t LsLockCount(LS_FILE* handle);
// True when the handle holds the lock exclusive and took it after a writer
// that was killed half-way (and no repair was made since).
bool LsLockWriterWasCut(LS_FILE* handle);
// The repair is made: the release writes the finished count again.
void LsLockRepaired(LS_FILE* handle);
bool LsLockHeld(LS_FILE* handle);

#endif

// Per-file state shared by a process's data-file handles.
#include "lib/localstore/ls_shared.h"

#include <sys/stat.h>

#include <new>

#include "lib/localstore/ls_codes.h"

struct LS_SHARED {
  dev_t dev;
  ino_t ino;
  uint32_t users;
  bool end_known;
  uint32_t end;
  LS_SHARED* next;
};

namespace {

LS_SHARED* g_files = nullptr;

LS_SHARED* find(dev_t dev, ino_t ino) {
  for (LS_SHARED* s = g_files; s != nullptr; s = s->next)
    if (s->dev == dev && s->ino == ino) return s;
  return nullptr;
}

uint32_t file_end(int fd, uint32_t* end) {
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size < 0 || st.st_size > static_cast<off_t>(UINT32_MAX))
    return LS_E_APPEND;
  *end = static_cast<uint32_t>(st.st_size);
  return 0;
}

}  // namespace

void LsSharedAttach(LS_FILE* h) {
  h->shared = nullptr;
  struct stat st;
  if (h->fd < 0 || fstat(h->fd, &st) != 0) return;
  LS_SHARED* s = find(st.st_dev, st.st_ino);
  if (s == nullptr) {
    s = new (std::nothrow) LS_SHARED{st.st_dev, st.st_ino, 0, false, 0, g_files};
    if (s == nullptr) return;
    g_files = s;
  }
  s->users++;
  h->shared = s;
}

void LsSharedDetach(LS_FILE* h) {
  LS_SHARED* s = h->shared;
  h->shared = nullptr;
  if (s == nullptr || --s->users > 0) return;
  for (LS_SHARED** link = &g_files; *link != nullptr; link = &(*link)->next)
    if (*link == s) {
      *link = s->next;
      break;
    }
  delete s;
}

uint32_t LsSharedEnd(LS_FILE* h, uint32_t* end) {
  LS_SHARED* s = h->shared;
  if (s == nullptr) return file_end(h->fd, end);
  if (!s->end_known) {
    uint32_t rc = file_end(h->fd, &s->end);
    if (rc != 0) return rc;
    s->end_known = true;
  }
  *end = s->end;
  return 0;
}

void LsSharedEndSet(LS_FILE* h, uint32_t end) {
  if (h->shared == nullptr) return;
  h->shared->end = end;
  h->shared->end_known = true;
}

void LsSharedForget(int fd) {
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return;
  LS_SHARED* s = find(st.st_dev, st.st_ino);
  if (s != nullptr) s->end_known = false;
}

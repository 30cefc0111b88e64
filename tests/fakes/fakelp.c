/* A stand-in printer command. What it does depends on the name it was
 * started under (the tests link it under several names):
 *   lp        copies its last argument into the folder $QV_FAKE_LP_DIR
 *             and prints a request id on standard output;
 *   lperr     writes a complaint to standard error only;
 *   lpexit3   ends with status 3 without any output;
 *   lprecord  writes one line per argument, then one line per open
 *             descriptor ("fd N"), into the file $QV_FAKE_LP_RECORD;
 *   lpflood   writes 1 MiB to standard output and 1 MiB to standard error;
 *   lpslow    sleeps for a minute. */
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char* BaseName(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash != NULL ? slash + 1 : path;
}

static int CopyFile(const char* from, const char* dir) {
  char target[4096];
  snprintf(target, sizeof target, "%s/%s", dir, BaseName(from));
  FILE* in = fopen(from, "rb");
  if (in == NULL) {
    fprintf(stderr, "lp: cannot open %s\n", from);
    return 1;
  }
  FILE* out = fopen(target, "wb");
  if (out == NULL) {
    fclose(in);
    fprintf(stderr, "lp: cannot write %s\n", target);
    return 1;
  }
  char buffer[8192];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, in)) > 0) fwrite(buffer, 1, n, out);
  fclose(in);
  fclose(out);
  return 0;
}

int main(int argc, char** argv) {
  const char* name = BaseName(argv[0]);
  if (strcmp(name, "lp") == 0) {
    const char* dir = getenv("QV_FAKE_LP_DIR");
    if (argc < 2 || dir == NULL) {
      fprintf(stderr, "lp: nothing to print\n");
      return 1;
    }
    if (CopyFile(argv[argc - 1], dir) != 0) return 1;
    printf("request id is fake-42 (1 file(s))\n");
    return 0;
  }
  if (strcmp(name, "lperr") == 0) {
    fprintf(stderr, "lperr: printer on fire\n");
    return 0;
  }
  if (strcmp(name, "lpexit3") == 0) return 3;
  if (strcmp(name, "lprecord") == 0) {
    const char* path = getenv("QV_FAKE_LP_RECORD");
    if (path == NULL) return 1;
    /* Listed before the record file is opened, so that it is not seen. */
    int fds[256];
    int count = 0;
    DIR* d = opendir("/proc/self/fd");
    if (d != NULL) {
      int own = dirfd(d);
      struct dirent* e;
      while ((e = readdir(d)) != NULL && count < 256) {
        if (e->d_name[0] == '.') continue;
        int fd = atoi(e->d_name);
        if (fd != own) fds[count++] = fd;
      }
      closedir(d);
    }
    FILE* out = fopen(path, "w");
    if (out == NULL) return 1;
    for (int i = 0; i < argc; ++i) fprintf(out, "%s\n", argv[i]);
    for (int i = 0; i < count; ++i) fprintf(out, "fd %d\n", fds[i]);
    fclose(out);
    return 0;
  }
  if (strcmp(name, "lpflood") == 0) {
    static char block[1024];
    memset(block, 'x', sizeof block);
    for (int i = 0; i < 1024; ++i) {
      fwrite(block, 1, sizeof block, stdout);
      fwrite(block, 1, sizeof block, stderr);
    }
    return 0;
  }
  if (strcmp(name, "lpslow") == 0) {
    sleep(60);
    return 0;
  }
  fprintf(stderr, "fakelp: unknown name %s\n", name);
  return 2;
}

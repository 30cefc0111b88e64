// The error log: the log table, the record writers and their files.
#include "lib/base/errlog.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/base/bk_list.h"
#include "lib/base/bk_text.h"

namespace {

// One entry of the log table; the name is a heap copy owned by the table.
struct LogEntry {
  uint32_t id;
  // Entries are copied by value into and out of the table, so a copy shares this pointer. Only
  // SetLog, when it replaces the name, and DropTable free the name of a stored entry.
  char* name;
  uint32_t enabled;
};

// Set once the table is complete and cleared before it is torn down; WriteErrLog and WriteErrLogF
// write nothing while it is false.
bool g_enabled = false;
BK_LIST g_table = nullptr;
// Bits tested by OpenRecordFiles: 2 copies a module's record to log 3 or 4, and 4 copies records
// of logs 3, 4 and the modules to the master log.
uint32_t g_routing = 4;
uint32_t g_quiet = 0;

// The buffer sizes include the closing NUL.
constexpr size_t kRecordSize = 1408;
constexpr size_t kRecordSizeF = 2432;
constexpr size_t kSideSize = 768;
constexpr const char kConsoleLog[] = "console.log";

// Ids are copied out so their alignment does not matter, and compared rather than subtracted
// because an unsigned difference such as 1 - 4294967295 would wrap.
int CmpLogId(const void* a, const void* b, uint32_t) {
  uint32_t x, y;
  memcpy(&x, a, sizeof x);
  memcpy(&y, b, sizeof y);
  return x < y ? -1 : x > y ? 1 : 0;
}

char* CopyName(const char* name) {
  size_t n = strlen(name) + 1;
  char* copy = static_cast<char*>(malloc(n));
  if (copy != nullptr) memcpy(copy, name, n);
  return copy;
}

// A bounded text being built; whatever does not fit is cut.
struct Text {
  char* buf;
  size_t cap;  // including the terminating NUL
  size_t len;

  // With cap 8 and len 5 there is room for 2 more characters, and the rest of s is dropped. A full
  // buffer is left untouched, so callers set buf[0] to NUL before the first Add.
  void Add(const char* s, size_t n) {
    if (len + 1 >= cap) return;
    size_t room = cap - 1 - len;
    if (n > room) n = room;
    memcpy(buf + len, s, n);
    len += n;
    buf[len] = '\0';
  }
  void Add(const char* s) { Add(s, strlen(s)); }
  void AddNum(uint32_t v, char base) {
    char digits[16];
    Add(digits, NumToText(v, digits, base));
  }
  void AddInt(int64_t v) {
    if (v < 0) {
      Add("-");
      // The magnitude is taken in unsigned arithmetic because that of the smallest int64_t does
      // not fit in an int64_t.
      AddU64(0 - static_cast<uint64_t>(v), 10);
    } else {
      AddU64(static_cast<uint64_t>(v), 10);
    }
  }
  // Digits come out lowest first and are then reversed; the do loop makes 0 print as "0". The
  // longest case, 64 bits in octal, takes 22 digits and fits the buffer. Radix must be from 2 to
  // 16.
  void AddU64(uint64_t v, unsigned radix) {
    static const char kDigits[] = "0123456789ABCDEF";
    char digits[24];
    size_t n = 0;
    do {
      digits[n++] = kDigits[v % radix];
      v /= radix;
    } while (v != 0);
    StrReverse(digits, static_cast<uint32_t>(n));
    Add(digits, n);
  }
};

// Log files are made as any new file is (0666 less the umask) and are never
// followed through links, so a link planted in a log's place cannot send
// the records into another file; a log that is not a regular file (a FIFO
// planted in its place, whose open would wait for a reader and whose
// writes for its reading) counts as a file that cannot be opened. Device
// paths are opened as they are: a missing or refused device simply counts
// as a file that cannot be opened, and no regular file is created in its
// place.
int OpenLogFile(const char* name) {
  // System logs 2 to 4 start with an empty name, so enabling one before it has a file ends here.
  if (name == nullptr || name[0] == '\0') return -1;
  if (strncmp(name, "/dev/", 5) == 0)
    return open(name, O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  int fd = open(name,
                O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY |
                    O_NONBLOCK | O_CLOEXEC,
                0666);
  if (fd < 0) return -1;
  struct stat st;
  // The check uses the open descriptor rather than the path, so it applies to the very file that
  // will be written.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

// A partial write is continued and an interrupted one repeated. Any other error drops the rest of
// the text without a report, since the log itself is the place for reports.
void WriteAll(int fd, const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, s, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    s += w;
    n -= static_cast<size_t>(w);
  }
}

void AddHeader(Text& t) {
  char dashes[81];
  memset(dashes, '-', 79);
  dashes[79] = '\n';
  dashes[80] = '\0';
  t.Add(dashes);
  t.Add("DATE = ");
  char date[64];
  time_t now = time(nullptr);
  // The text from ctime_r already ends in a newline, so only the failure branch adds one.
  if (ctime_r(&now, date) != nullptr) t.Add(date);
  else t.Add("\n");
  t.Add("PID = ");
  t.AddInt(BK_GetPid());
  t.Add("\n");
}

// The out-of-memory record, written to "console.log" alone.
void WriteOutOfMemory(const uint32_t* code, const char* message,
                      bool newline) {
  // Memory has just run out, so the lines are built in static and stack buffers instead of on the
  // heap.
  static char date_line[80];
  static char pid_line[80];
  static char code_line[80];
  int fd = OpenLogFile(kConsoleLog);
  if (fd < 0) return;
  char dashes[80];
  memset(dashes, '-', 79);
  dashes[79] = '\n';
  // The dashes carry no closing NUL and are written by count: 79 dashes and the newline.
  WriteAll(fd, dashes, 80);
  const char* oom = "!! VELDEN: OUT OF MEMORY CONDITION !!\n";
  WriteAll(fd, oom, strlen(oom));
  time_t now = time(nullptr);
  char date[64];
  if (now != static_cast<time_t>(-1) && ctime_r(&now, date) != nullptr) {
    BK_StrNCopy(date_line, date, 79);
    WriteAll(fd, date_line, strlen(date_line));
    WriteAll(fd, "\n", 1);
  } else {
    BK_StrNCopy(date_line, "!! VELDEN: DATE UNAVAILABLE !!\n", 79);
    WriteAll(fd, date_line, strlen(date_line));
  }
  memset(pid_line, 0, sizeof pid_line);
  uint32_t n = IntToText(BK_GetPid(), pid_line);
  pid_line[n] = '\n';
  WriteAll(fd, pid_line, n + 1);
  // WriteErrLogF passes no code, so its record has no code line and shows the format string
  // unexpanded as the message.
  if (code != nullptr) {
    memset(code_line, 0, sizeof code_line);
    code_line[0] = 'O';
    code_line[1] = 'x';
    n = NumToText(*code, code_line + 2, 'X');
    code_line[2 + n] = '\n';
    // The count covers the two prefix characters, n digits and the newline: a code of five digits
    // gives 8 bytes.
    WriteAll(fd, code_line, 3 + n);
  }
  WriteAll(fd, message, strlen(message));
  if (newline) WriteAll(fd, "\n", 1);
  close(fd);
}

// The name in *entry still belongs to the table: callers may read it but must not free it.
bool Lookup(uint32_t id, LogEntry* entry) {
  return g_table != nullptr && BK_ListGet(g_table, &id, entry) == 0;
}

// The files one record goes to, opened for that record alone.
struct Slots {
  // Ids 0 to 2 use the slot of their own number, ids 3 and 4 share slot 3, and module logs from
  // 256 up use slot 4. The destructor closes whatever is open, so a Slots is passed by reference
  // and not copied.
  int fd[5] = {-1, -1, -1, -1, -1};
  ~Slots() {
    for (int f : fd)
      if (f >= 0) close(f);
  }
};

// Opens the files of a record under `id` into `slots`, noting in `side`
// whatever could not be looked up or opened.
void OpenRecordFiles(uint32_t id, Slots& slots, Text& side) {
  LogEntry entry{};
  LogEntry master{};
  LogEntry spare{};
  bool have_entry = Lookup(id, &entry);
  bool list_error = false;
  if (!have_entry) {
    if (id >= 256) {
      // A module without an entry of its own is treated as a disabled log, so its records can
      // still reach log 3 or 4 and the master log. An unknown id below 256 is a list error
      // instead.
      entry = LogEntry{id, nullptr, 0};  // unregistered module log
    } else {
      list_error = true;
    }
  }
  bool have_master = false;
  bool have_spare = false;
  if (!list_error && (id == 3 || id == 4 || id >= 256)) {
    have_master = Lookup(ERRLOG_MASTER, &master);
    if (!have_master) list_error = true;
    if (id >= 256) {
      // Module ids up to 0xFFFFFF are paired with log 3 and larger ones with log 4.
      have_spare = Lookup(id <= 0xFFFFFF ? 3 : 4, &spare);
      if (!have_spare) list_error = true;
    }
  }
  const char* failed[5] = {};
  int nfailed = 0;
  auto open_into = [&](int slot, const char* name) {
    int fd = OpenLogFile(name);
    if (fd >= 0) {
      if (slots.fd[slot] >= 0) close(slots.fd[slot]);
      slots.fd[slot] = fd;
    } else if (nfailed < 5) {
      failed[nfailed++] = name != nullptr ? name : "";
    }
  };
  if (list_error) {
    // Without the needed entries there are no reliable destinations, so the record goes to the
    // console log alone and says why.
    side.Add("LIST SYSTEM ERROR\n");
    open_into(0, kConsoleLog);
  } else {
    int slot = id <= 2 ? static_cast<int>(id) : (id <= 4 ? 3 : 4);
    if (entry.enabled) open_into(slot, entry.name);
    // For example, a record for id 0x157 with routing 6 goes to the module's own log in slot 4, to
    // log 3 in slot 3 and to the master log in slot 2, each only if enabled.
    if (slot == 4 && (g_routing & 2) && have_spare && spare.enabled)
      open_into(3, spare.name);
    if ((slot == 3 || slot == 4) && (g_routing & 4) && have_master &&
        master.enabled)
      open_into(2, master.name);
  }
  for (int i = 0; i < nfailed; ++i) {
    if (i == 0) side.Add("UNABLE TO OPEN LOG FILE -> ");
    else side.Add("                        -> ");
    // Long names are replaced by a fixed phrase so that a few of them cannot fill the small side
    // buffer.
    if (strlen(failed[i]) > 128) {
      side.Add("name too long to print\n");
    } else {
      side.Add("\"");
      side.Add(failed[i]);
      side.Add("\"\n");
    }
  }
  bool any = false;
  for (int f : slots.fd) any = any || f >= 0;
  // If every destination is disabled or failed to open, the record still goes to the console log
  // rather than being lost.
  if (!any) slots.fd[0] = OpenLogFile(kConsoleLog);
}

void WriteToSlots(const Slots& slots, const Text& record) {
  for (int f : slots.fd)
    if (f >= 0) WriteAll(f, record.buf, record.len);
}

// Decides whether a record is dropped while the quiet flag is set. Some codes are dropped for a
// particular errno whatever the message, so errno must still be that of the reported failure;
// otherwise both the code and the message must match.
bool Quiet(uint32_t code, const char* message) {
  if (!g_quiet) return false;
  int e = errno;
  // For example, 0x11403 with EPIPE is dropped at once, while 0x11403 with another errno goes on
  // to the message test.
  if ((code == 0x11403 || code == 0x11906) && e == EPIPE) return true;
  if ((code == 0x11402 || code == 0x11905) &&
      (e == ETIMEDOUT || e == ECONNRESET))
    return true;
  // Only these six codes may be silenced by their text; the same text under another code is
  // logged.
  switch (code) {
    case 0x11401: case 0x11402: case 0x11403:
    case 0x11905: case 0x11906: case 0x11910:
      break;
    default:
      return false;
  }
  static const char* const kQuietTexts[] = {
      "ReadTrHeader: EOF returned by SocketRead", "GetTrRequest: ReadTrHeader",
      "VelTrEngine: GetTrRequest", "VelTrEngine: TrExecute",
      "TrSysDaemon: TrEngine", "velengd: TrSysDaemon"};
  for (const char* q : kQuietTexts)
    if (strcmp(message, q) == 0) return true;
  return strstr(message, "TrExecute: TR_") != nullptr;
}

// Builds the record of WriteErrLog into `t`: header, side text, the errno
// line and the code line. The message is cut so that the code line and its
// newline always fit.
void BuildRecord(Text& t, const Text* side, int saved_errno, uint32_t code,
                 const char* message) {
  AddHeader(t);
  if (side != nullptr && side->len > 0) t.Add(side->buf, side->len);
  if (saved_errno != 0) {
    t.Add("SYSTEM errno = ");
    t.AddInt(saved_errno);
    t.Add(" -> ");
    t.Add(SysErrText(saved_errno));
    t.Add("\n");
  }
  t.Add("BRASKEL ERRCODE Ox");
  t.AddNum(code, 'X');
  t.Add(" -> ");
  size_t n = strlen(message);
  // The 2 stands for the newline and the NUL. With cap 1408, len 1000 and a message of 600
  // characters, n becomes 406, which leaves len at 1406 before the newline.
  if (t.len + n + 2 > t.cap) n = t.cap > t.len + 2 ? t.cap - t.len - 2 : 0;
  t.Add(message, n);
  // Earlier parts may already have filled the buffer; stepping back makes Add accept the newline.
  if (t.len + 2 > t.cap) t.len = t.cap - 2;  // keep room for the newline
  t.buf[t.len] = '\0';
  t.Add("\n");
}

// Writes 16 bytes a line: the low 32 bits of the address, the bytes in hexadecimal, then the same
// bytes as characters. Twenty bytes give two lines, the second with four bytes. No newline follows
// the last line, and a length of 0 writes nothing.
void DumpMemory(Text& t, const unsigned char* p, uint32_t n) {
  for (uint32_t off = 0; off < n; off += 16) {
    if (off != 0) t.Add("\n");
    char hex[9];
    HexText8(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p + off)),
             hex);
    t.Add(hex, 8);
    t.Add(" ");
    for (uint32_t i = 0; i < 16; ++i) {
      if (off + i < n) {
        char b[3] = {' ', 0, 0};
        HexText2(p[off + i], b + 1);
        t.Add(b, 3);
      } else {
        // Three blanks stand in for each absent byte, so the character column of a short last line
        // stays aligned.
        t.Add("   ");
      }
    }
    t.Add("   ");
    for (uint32_t i = 0; i < 16 && off + i < n; ++i) {
      char c = static_cast<char>(p[off + i]);
      if (p[off + i] < 0x20 || p[off + i] > 0x7E) c = '.';
      t.Add(&c, 1);
    }
  }
}

// The formatter of WriteErrLogF. It stops before the next format character
// once the text comes within 20 characters of `room`; a "%s" text is cut to
// what is left of the room less 20.
void Format(Text& t, size_t room, const char* format, va_list ap) {
  for (const char* f = format; *f != '\0'; ++f) {
    // Checked before each format character, so the remaining arguments are simply not read once
    // the room is nearly used up.
    if (t.len + 20 >= room) break;
    if (*f != '%') {
      t.Add(f, 1);
      continue;
    }
    ++f;
    bool is_long = false;
    if (*f == 'l') {
      is_long = true;
      ++f;
      // After 'l' only d, u, o and x are conversions. Another character is printed as it is and
      // takes no argument, so "%ls" prints "s"; a format that ends after "%l" ends the text.
      if (*f != 'd' && *f != 'u' && *f != 'o' && *f != 'x') {
        if (*f == '\0') break;
        t.Add(f, 1);
        continue;
      }
    }
    switch (*f) {
      case '\0':
        // Returning here matters: the loop's increment would otherwise step past the end of the
        // format.
        t.Add("%");
        return;
      case 'd':
        t.AddInt(is_long ? va_arg(ap, long) : va_arg(ap, int));
        break;
      case 'u':
        t.AddU64(is_long ? va_arg(ap, unsigned long) : va_arg(ap, unsigned), 10);
        break;
      case 'o':
        t.AddU64(is_long ? va_arg(ap, unsigned long) : va_arg(ap, unsigned), 8);
        break;
      case 'x':
        t.AddU64(is_long ? va_arg(ap, unsigned long) : va_arg(ap, unsigned), 16);
        break;
      case 'p':
        t.AddU64(reinterpret_cast<uintptr_t>(va_arg(ap, void*)), 16);
        break;
      case 's': {
        const char* s = va_arg(ap, const char*);
        if (s == nullptr) s = "(null)";
        // With room 2430 and 2000 characters written, up to 410 characters of s are used. With
        // less than 20 left, the text is omitted altogether. The bounded length also avoids
        // reading s beyond what can be used.
        size_t left = room > t.len + 20 ? room - t.len - 20 : 0;
        if (left >= 20) t.Add(s, strnlen(s, left));
        break;
      }
      case 'c': {
        char c = static_cast<char>(va_arg(ap, int));
        t.Add(&c, 1);
        break;
      }
      case 'b':
        // Takes one byte, passed as an int, and prints it as a decimal number from 0 to 255.
        t.AddU64(static_cast<unsigned char>(va_arg(ap, int)), 10);
        break;
      case 'f': {
        // Unlike in printf, "%f" takes two arguments, a function and a value. The function returns
        // a text allocated with malloc, which is freed here, or null for no text.
        ERRLOG_TEXTFUNC fn = va_arg(ap, ERRLOG_TEXTFUNC);
        void* value = va_arg(ap, void*);
        if (fn != nullptr && value != nullptr) {
          char* text = fn(value);
          if (text != nullptr) {
            t.Add(text);
            free(text);
          }
        }
        break;
      }
      case 'm': {
        // "%m" takes a pointer and a byte count. Both are read before the null test so that the
        // following conversions find their own arguments.
        const unsigned char* p = va_arg(ap, const unsigned char*);
        unsigned n = va_arg(ap, unsigned);
        if (p != nullptr) DumpMemory(t, p, n);
        break;
      }
      default:
        // An unknown letter prints itself, which also turns "%%" into "%".
        t.Add(f, 1);
        break;
    }
  }
}

// The record of WriteErrLogF: header, side text and one more newline, the
// formatted message and a newline.
void BuildRecordF(Text& t, const Text* side, const char* format, va_list ap) {
  AddHeader(t);
  if (side != nullptr && side->len > 0) {
    t.Add(side->buf, side->len);
    t.Add("\n");
  }
  size_t room = t.cap - 1;  // the last byte is always the NUL
  // The limit is two below the capacity, which keeps a place for the newline and the NUL after a
  // text cut by Format.
  Format(t, room - 1, format, ap);
  if (t.len + 2 > t.cap) t.len = t.cap - 2;
  t.buf[t.len] = '\0';
  t.Add("\n");
}

// Frees every name of the table and destroys it; a failing step is logged
// as "<fn>: <step>". The first failure's code, or 0.
uint32_t DropTable(const char* fn) {
  // Call this with g_enabled false. The walk frees names that the entries still point to, and an
  // active WriteErrLog called from report could look them up.
  if (g_table == nullptr) return 0;
  LogEntry e;
  uint32_t id;
  uint32_t first = 0;
  const char* step = "BK_ListGetFirst";
  uint32_t rc = BK_ListGetFirst(g_table, &id, &e);
  for (; rc == 0; rc = BK_ListGetNext(g_table, &id, &e)) {
    free(e.name);
    step = "BK_ListGetNext";
  }
  auto report = [&](uint32_t code, const char* what) {
    std::string text = std::string(fn) + ": " + what;
    WriteErrLog(ERRLOG_SELF, code, text.c_str());
    // Later failures do not replace the first one, and the table is destroyed even if the walk
    // failed.
    if (first == 0) first = code;
  };
  if (rc != BK_LIST_EOL) report(rc, step);
  rc = BK_ListDestroy(&g_table);
  if (rc != 0) report(rc, "BK_ListDestroy");
  g_table = nullptr;
  return first;
}

uint32_t AddLog(uint32_t id, uint32_t enabled, const char* name,
                const char** step) {
  // The copy belongs to the table once the entry is added; if adding fails it is freed here. On
  // failure *step names the message for EnableLogging to log.
  LogEntry e{id, CopyName(name), enabled};
  if (e.name == nullptr) {
    *step = "EnableLogging: malloc";
    return ERRLOG_NO_MEMORY;
  }
  uint32_t rc = BK_ListAddLast(g_table, &id, &e);
  if (rc != 0) {
    free(e.name);
    if (rc == BK_LIST_DUPLICATE) {
      *step = "EnableLogging: duplicate errlogid";
      return ERRLOG_DUPLICATE_ID;
    }
    *step = "EnableLogging: BK_ListAddTo";
  }
  return rc;
}

}  // namespace

// Builds the table in order: the five system logs, then the application logs supplied by the
// callback. Any failure stops the filling and drops the whole table, so a later call can start
// again from nothing.
uint32_t EnableLogging(ERRLOG_APPLOGS callback) {
  if (g_enabled) {
    WriteErrLog(ERRLOG_SELF, ERRLOG_ALREADY_ENABLED,
                "EnableLogging: logging system already enabled");
    return ERRLOG_ALREADY_ENABLED;
  }
  const char* step = nullptr;
  uint32_t rc = BK_ListCreate(&g_table, sizeof(uint32_t), sizeof(LogEntry),
                              BK_LIST_NODUPS, CmpLogId, nullptr);
  if (rc != 0) {
    step = "EnableLogging: BK_ListCreate";
  } else {
    static const char* const kSystem[5] = {"/dev/console", "/dev/tty", "", "",
                                           ""};
    // Ids 0 and 1, the console and the terminal, start enabled. Ids 2 to 4 have no file and stay
    // disabled until SetLog gives them one.
    for (uint32_t id = 0; id < 5 && rc == 0; ++id)
      rc = AddLog(id, id < 2 ? 1 : 0, kSystem[id], &step);
    const uint32_t* ids = nullptr;
    const uint32_t* flags = nullptr;
    const char* const* names = nullptr;
    uint32_t count = 0;
    // The callback hands over three parallel arrays of count elements. They are read right after
    // it returns and the names are copied, so they need not outlive this call.
    if (rc == 0 && callback != nullptr) callback(&ids, &flags, &names, &count);
    for (uint32_t i = 0; i < count && rc == 0; ++i) {
      // Ids below 256 are kept for the system logs, and OpenRecordFiles relies on that split to
      // choose a slot.
      if (ids[i] < 256) {
        rc = ERRLOG_BAD_ID;
        step = "EnableLogging: bad errlogid";
      } else if (flags[i] > 1) {
        rc = ERRLOG_NOT_BOOLEAN;
        step = "EnableLogging: not a boolean";
      } else if (names[i] == nullptr) {
        rc = ERRLOG_NO_FILE_NAME;
        step = "EnableLogging: missing file name";
      } else {
        rc = AddLog(ids[i], flags[i], names[i], &step);
      }
    }
  }
  if (rc == 0) {
    // Set last, so no record is routed through a half-filled table.
    g_enabled = true;
    return 0;
  }
  DropTable("EnableLogging");
  WriteErrLog(ERRLOG_SELF, rc, step);
  return rc;
}

uint32_t DisableLogging(void) {
  if (!g_enabled) {
    WriteErrLog(ERRLOG_SELF, ERRLOG_NOT_ENABLED,
                "DisableLogging: logging system not enabled");
    return ERRLOG_NOT_ENABLED;
  }
  // Cleared before DropTable so that no record uses the table while it is being taken apart.
  g_enabled = false;
  // Back to the starting value, so a level set with SetLogLevel does not carry over to the next
  // EnableLogging. The quiet flag is kept.
  g_routing = 4;
  return DropTable("DisableLogging");
}

uint32_t SetLog(uint32_t id, uint32_t enabled, const char* name) {
  if (!g_enabled) {
    WriteErrLog(ERRLOG_SELF, ERRLOG_NOT_ENABLED,
                "SetLog: logging system not enabled");
    return ERRLOG_NOT_ENABLED;
  }
  LogEntry e;
  uint32_t rc = BK_ListGet(g_table, &id, &e);
  if (rc == BK_LIST_NOTFOUND) {
    WriteErrLog(ERRLOG_SELF, ERRLOG_BAD_ID, "SetLog: unknown errlogid");
    return ERRLOG_BAD_ID;
  }
  if (rc != 0) {
    WriteErrLog(ERRLOG_SELF, rc, "SetLog: BK_ListGet");
    return rc;
  }
  // A value above 1 means "leave the flag as it is", just as a null name keeps the file. SetLog(3,
  // 2, "a.log") therefore changes only the name.
  if (enabled <= 1) e.enabled = enabled;
  if (name != nullptr) {
    // The new copy is made before the old name is freed, so running out of memory leaves the entry
    // as it was.
    char* copy = CopyName(name);
    if (copy == nullptr) {
      WriteErrLog(ERRLOG_SELF, ERRLOG_NO_MEMORY, "SetLog: malloc");
      return ERRLOG_NO_MEMORY;
    }
    free(e.name);
    e.name = copy;
  }
  // e is only a copy of the entry, so the changes must be written back to the table.
  rc = BK_ListChangeData(g_table, &id, nullptr, &e);
  if (rc != 0) WriteErrLog(ERRLOG_SELF, rc, "SetLog: BK_ListChangeData");
  return rc;
}

uint32_t SetLogLevel(uint32_t level) {
  if (!g_enabled) {
    WriteErrLog(ERRLOG_SELF, ERRLOG_NOT_ENABLED,
                "SetLogLevel: logging system not enabled");
    return ERRLOG_NOT_ENABLED;
  }
  g_routing = level & 7;
  return 0;
}

void WriteErrLog(uint32_t id, uint32_t code, const char* message) {
  if (message == nullptr) message = "WriteErrLog: errmesg is NULL";
  if (Quiet(code, message)) return;
  if (!g_enabled) return;
  char* record = static_cast<char*>(malloc(kRecordSize));
  char* side_buf = static_cast<char*>(malloc(kSideSize));
  if (record == nullptr || side_buf == nullptr) {
    free(record);
    free(side_buf);
    WriteOutOfMemory(&code, message, true);
    return;
  }
  // Taken before the log files are opened, because those calls can change errno and the record
  // must show the caller's error.
  int saved_errno = errno;
  Text side{side_buf, kSideSize, 0};
  side_buf[0] = '\0';
  {
    // The inner block closes the files before errno is cleared below, as closing may set it again.
    Slots slots;
    OpenRecordFiles(id, slots, side);
    Text t{record, kRecordSize, 0};
    record[0] = '\0';
    BuildRecord(t, &side, saved_errno, code, message);
    WriteToSlots(slots, t);
  }
  // Cleared so that a later record does not repeat an error already reported.
  errno = 0;
  free(record);
  free(side_buf);
}

// The arguments must match the letters handled by Format, not those of printf. No code or errno
// line is written, and the quiet flag is not consulted.
void WriteErrLogF(uint32_t id, const char* format, ...) {
  if (!g_enabled) return;
  if (format == nullptr) format = "WriteErrLogF: format is NULL";
  char* record = static_cast<char*>(malloc(kRecordSizeF));
  char* side_buf = static_cast<char*>(malloc(kSideSize));
  if (record == nullptr || side_buf == nullptr) {
    free(record);
    free(side_buf);
    WriteOutOfMemory(nullptr, format, false);
    return;
  }
  Text side{side_buf, kSideSize, 0};
  side_buf[0] = '\0';
  {
    Slots slots;
    OpenRecordFiles(id, slots, side);
    Text t{record, kRecordSizeF, 0};
    record[0] = '\0';
    va_list ap;
    va_start(ap, format);
    BuildRecordF(t, &side, format, ap);
    va_end(ap);
    WriteToSlots(slots, t);
  }
  errno = 0;
  free(record);
  free(side_buf);
}

// Uses neither the table nor g_enabled, so it works before EnableLogging and after DisableLogging.
// Without memory for the record it writes nothing.
void WriteErrStderr(uint32_t code, const char* message) {
  if (message == nullptr) message = "WriteErrLog: errmesg is NULL";
  int saved_errno = errno;
  char* record = static_cast<char*>(malloc(kRecordSize));
  if (record == nullptr) return;
  Text t{record, kRecordSize, 0};
  record[0] = '\0';
  BuildRecord(t, nullptr, saved_errno, code, message);
  WriteAll(2, t.buf, t.len);
  free(record);
  errno = 0;
}

void WriteErrStderrF(const char* format, ...) {
  if (format == nullptr) return;
  char* record = static_cast<char*>(malloc(kRecordSizeF));
  if (record == nullptr) return;
  Text t{record, kRecordSizeF, 0};
  record[0] = '\0';
  va_list ap;
  va_start(ap, format);
  BuildRecordF(t, nullptr, format, ap);
  va_end(ap);
  WriteAll(2, t.buf, t.len);
  free(record);
}

// Operation 0 stores *flag and operation 1 reads the setting back into it; other operations do
// nothing.
void ErrLogQuietFlag(uint32_t op, uint32_t* flag) {
  if (flag == nullptr) return;
  if (op == 0) g_quiet = *flag;
  else if (op == 1) *flag = g_quiet;
}

void ErrLogVersionGet(char* out8) {
  // Copies seven characters and the NUL, so out8 must have room for 8 bytes.
  if (out8 != nullptr) memcpy(out8, "A.01.02", 8);
}

int ErrnoGet(void) { return errno; }
void ErrnoSet(int value) { errno = value; }

// The text sits in one static buffer that the next call overwrites, so it must be used or copied
// before then. Numbers below 1 and numbers without a description give an empty text.
const char* SysErrText(int32_t errnum) {
  static char text[129];
  text[0] = '\0';
  if (errnum < 1) return text;
  const char* desc = strerrordesc_np(errnum);
  if (desc != nullptr) BK_StrNCopy(text, desc, sizeof text);
  return text;
}

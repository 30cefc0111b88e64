// The attachment model.
#include "data/KDR_Attachment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "data/KDR_Database.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"

namespace {
const char kFile[] = "KDR_Attachment";

// Highest byte first, by shifts, so the stored form does not depend on the machine's byte order:
// 0x01020304 is written as 01 02 03 04.
void PutBig(unsigned char* out, uint32_t v) {
  out[0] = static_cast<unsigned char>(v >> 24);
  out[1] = static_cast<unsigned char>(v >> 16);
  out[2] = static_cast<unsigned char>(v >> 8);
  out[3] = static_cast<unsigned char>(v);
}

uint32_t GetBig(const unsigned char* in) {
  return (uint32_t(in[0]) << 24) | (uint32_t(in[1]) << 16) | (uint32_t(in[2]) << 8) | in[3];
}

KDR_String CutName(const KDR_String& name) {
  return name.GetLength() > KDR_ATTACH_NAME_MAX ? name.Left(KDR_ATTACH_NAME_MAX) : name;
}

// Holds refresh and reminders for the scope.
class Holds {
 public:
  // The destructor releases both in reverse order, also when a transfer leaves Save or Fetch by an
  // exception.
  explicit Holds(KDR_Database* db) : m_db(db) {
    m_db->HoldRefresh(0);
    m_db->HoldReminders(0);
  }
  ~Holds() {
    m_db->HoldReminders(1);
    m_db->HoldRefresh(1);
  }

 private:
  KDR_Database* m_db;
};

// The 10 bytes of the type lie right behind the 129 bytes of the name.
unsigned char* TypeBytes(VELAPI_Attachment& record) {
  return reinterpret_cast<unsigned char*>(&record) + offsetof(VELAPI_Attachment, name) + 129;
}
}  // namespace

// The object whose transfer is running. The progress callback is static and finds its object here,
// so only one transfer can report at a time.
KDR_Attachment* KDR_Attachment::s_current = nullptr;

// Byte 0 holds the kind, 1 to 4 code1, 5 to 8 code2 and 9 the flag. Decode must keep to the same
// places.
void KDR_AttachType::Encode(unsigned char* out) const {
  out[0] = kind;
  PutBig(out + 1, code1);
  PutBig(out + 5, code2);
  out[9] = flag;
}

void KDR_AttachType::Decode(const unsigned char* in) {
  kind = in[0];
  code1 = GetBig(in + 1);
  code2 = GetBig(in + 5);
  flag = in[9];
}

KDR_Attachment::KDR_Attachment()
    : m_size(0), m_word(1), m_sent(0), m_instance(), m_task(), m_ownerKind(KDR_ATTACH_NONE) {
  AttachmentSetNull(&m_record);
}

KDR_Attachment::~KDR_Attachment() {
  // A late progress call must not reach an object that is gone.
  if (s_current == this) s_current = nullptr;
  RemoveDownload();
}

// An opened copy lives in its own private directory; both go, and only
// they: the file path may since name a copy the user saved elsewhere.
void KDR_Attachment::RemoveDownload() {
  // The directory is set only by Open, so an empty one means there is no fetched copy to remove.
  if (m_downloadDirectory.IsEmpty()) return;
  if (!m_downloadPath.IsEmpty()) unlink(m_downloadPath.GetBuffer());
  // rmdir takes only an empty directory, which is why the file goes first.
  rmdir(m_downloadDirectory.GetBuffer());
  m_downloadDirectory = "";
  m_downloadPath = "";
}

void KDR_Attachment::ReadRecord(const VELAPI_Attachment& record) {
  m_record = record;
  m_name = KDR_String(m_record.name,
                      static_cast<uint32_t>(strnlen(m_record.name, KDR_ATTACH_NAME_MAX)));
  m_type.Decode(TypeBytes(m_record));
}

// The type is encoded last, so neither clearing nor copying the name can overwrite its bytes.
void KDR_Attachment::PutNameAndType() {
  KDR_String name = CutName(m_name);
  std::memset(m_record.name, 0, sizeof m_record.name);
  name.CopyToBuffer(m_record.name, sizeof m_record.name);
  m_type.Encode(TypeBytes(m_record));
}

// With `noRead` only the owner is set and the size cleared; name, type and record keep what they
// held. Otherwise the description comes from the event, and the size is asked for only when
// something is attached and the database is online.
void KDR_Attachment::SetInstance(const VELAPI_xInstanceId& id, bool noRead) {
  m_instance = id;
  m_ownerKind = KDR_ATTACH_INSTANCE;
  m_size = 0;
  if (noRead) return;
  KDR_Database* db = KDR_Database::GetDatabase();
  VELAPI_Event event;
  db->EventGetByIdRaw(id.xEventId, &event, nullptr, nullptr);
  ReadRecord(event.attachment);
  if (IsAttached() && db->IsOnline()) GetSize(m_size);
}

void KDR_Attachment::SetTask(const VELAPI_xTaskId& id, bool noRead) {
  m_task = id;
  m_ownerKind = KDR_ATTACH_TASK;
  m_size = 0;
  if (noRead) return;
  KDR_Database* db = KDR_Database::GetDatabase();
  VELAPI_Task task;
  db->TaskGetById(id, task);
  ReadRecord(task.attachment);
  if (IsAttached() && db->IsOnline()) GetSize(m_size);
}

void KDR_Attachment::GetSize(uint32_t& size) {
  KDR_Database* db = KDR_Database::GetDatabase();
  if (m_ownerKind == KDR_ATTACH_INSTANCE) {
    size = db->EvInstAttachSizeGet(m_instance);
  } else if (m_ownerKind == KDR_ATTACH_TASK) {
    size = db->TaskAttachSizeGet(m_task);
  } else {
    ReportInternalError(kFile, 130);
  }
}

// Answers true only when a file was chosen, is not empty, is within the database's limit and its
// type could be read. The record is filled only after the size checks have passed.
bool KDR_Attachment::SelectFile(uint32_t flag) {
  KDR_String path, name;
  uint32_t size = 0, error = 0;
  if (!AskOpenFile(flag, path, name, size, error)) return false;
  m_name = CutName(name);
  m_path = path;
  m_size = size;
  if (m_size == 0) {
    ShowError(KDR_ATTACH_ERROR_EMPTY, 0, 0);
    return false;
  }
  uint32_t limit = KDR_Database::GetDatabase()->GetMaxAttachmentSize();
  if (m_size > limit) {
    m_size = 0;
    // The limit is shown in units of 1024 bytes: 5242880 appears as 5120.
    ShowError(KDR_ATTACH_ERROR_TOO_LARGE, limit / 1024, 0);
    return false;
  }
  // A true answer from ConfirmLargeSize stops the selection.
  if (IsLarge() && ConfirmLargeSize(m_size)) return false;
  m_record.words[0] = 1;
  m_record.words[1] = 0;
  m_record.flag = 1;
  m_record.word4 = 1;
  uint32_t code = ReadFileType(*this, m_path);
  PutNameAndType();
  if (code != 0) {
    ShowError(code, 0, 0);
    return false;
  }
  if (error != 0) {
    ShowError(error, 0, 0);
    return false;
  }
  return true;
}

void KDR_Attachment::Progress(BA_PTR, uint32_t phase, uint32_t total, uint32_t done) {
  if (s_current != nullptr) s_current->UpdateProgress(phase, total, done);
}

// Packs the record, prepares the file to send, replaces the attachment at its owner and then
// finishes the upload. SetInstance or SetTask must have named the owner; without one an internal
// error is reported and nothing counts as sent.
void KDR_Attachment::Save() {
  KDR_Database* db = KDR_Database::GetDatabase();
  Holds holds(db);
  m_sent = 0;
  PutNameAndType();
  void* handle = StartProgress(&KDR_Attachment::Progress);
  KDR_String sendPath;
  uint32_t code = PrepareUpload(m_path, sendPath);
  if (code != 0) {
    ShowError(code, 0, 0);
  } else {
    bool sent = false;
    // Set before the transfer, which reports through the static Progress.
    s_current = this;
    try {
      if (m_ownerKind == KDR_ATTACH_INSTANCE) {
        db->EvInstAttachReplace(m_instance, m_record, sendPath.GetBuffer(), &Progress);
        sent = true;
      } else if (m_ownerKind == KDR_ATTACH_TASK) {
        db->TaskAttachReplace(m_task, m_record, sendPath.GetBuffer(), &Progress);
        sent = true;
      } else {
        ReportInternalError(kFile, 103);
      }
    } catch (int) {
      // The callback target and the progress display are put back before the error goes on to the
      // caller.
      s_current = nullptr;
      EndProgress(handle);
      throw;
    }
    s_current = nullptr;
    if (sent) {
      // The size is asked for again after the replacement instead of keeping that of the chosen
      // file.
      GetSize(m_size);
      m_sent = 1;
      m_record.words[2] = 1;
      // A failure here is shown, but the attachment is already replaced and stays marked as sent.
      code = FinishUpload(sendPath);
      if (code != 0) ShowError(code, 0, 0);
    }
  }
  EndProgress(handle);
}

// Needs the target in m_path and the size in m_size. Space and target are checked before the
// progress display starts, so those early returns have nothing to end.
bool KDR_Attachment::Fetch() {
  KDR_Database* db = KDR_Database::GetDatabase();
  Holds holds(db);
  uint32_t freeSpace = 0;
  uint32_t code = CheckSpace(m_size, m_path, freeSpace);
  if (code != 0) {
    ShowError(code, m_size / 1024, freeSpace / 1024);
    return false;
  }
  KDR_String target;
  code = PrepareDownload(*this, m_path, target);
  if (code != 0) {
    ShowError(code, 0, 0);
    return false;
  }
  void* handle = StartProgress(&KDR_Attachment::Progress);
  s_current = this;
  try {
    // The call gets a copy, so m_record stays as it is whatever happens to the description.
    VELAPI_Attachment description = m_record;
    if (m_ownerKind == KDR_ATTACH_INSTANCE) {
      db->EvInstAttachGet(m_instance, description, target.GetBuffer(), &Progress);
    } else if (m_ownerKind == KDR_ATTACH_TASK) {
      db->TaskAttachGet(m_task, description, target.GetBuffer(), &Progress);
    } else {
      ReportInternalError(kFile, 115);
    }
  } catch (int) {
    s_current = nullptr;
    EndProgress(handle);
    throw;
  }
  s_current = nullptr;
  code = FinishDownload(*this, m_path, target);
  EndProgress(handle);
  if (code != 0) {
    ShowError(code, 0, 0);
    return false;
  }
  return true;
}

// Keeps what follows the last slash, so a stored name cannot lead out of the download directory:
// ../x/a.txt gives a.txt. A name ending in a slash, "." and ".." leave no usable file name and
// answer false.
bool KDR_Attachment::SafeFileName(const KDR_String& name, KDR_String& out) {
  out = "";
  uint32_t pos = 0;
  KDR_String last = name.ReverseFind('/', pos) ? name.Mid(pos + 1) : name;
  if (last.IsEmpty() || last.Compare(".") == 0 || last.Compare("..") == 0) return false;
  out = last;
  return true;
}

// Fetches only while m_path is empty; a file just chosen, or one fetched earlier, is opened
// directly. With nothing attached or sent there is nothing to do, and the answer is true.
bool KDR_Attachment::Open() {
  if (!IsAttached() && !IsSent()) return true;
  if (m_path.IsEmpty()) {
    KDR_String fileName;
    if (!SafeFileName(m_name, fileName)) {
      ShowError(KDR_ATTACH_ERROR_BAD_NAME, 0, 0);
      return false;
    }
    KDR_String directory;
    uint32_t code = GetTempDirectory(directory);
    if (code != 0) {
      ShowError(code, 0, 0);
      return false;
    }
    // A private directory of its own, so that the file is created anew
    // and nobody else can have placed or can replace it.
    if (directory.IsEmpty() || directory.GetAt(directory.GetLength() - 1) != '/') directory += '/';
    directory += "qvattXXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a writable copy that
    // includes the terminator.
    std::vector<char> pattern(directory.GetBuffer(), directory.GetBuffer() + directory.GetLength() + 1);
    if (mkdtemp(pattern.data()) == nullptr) {
      ShowError(KDR_ATTACH_ERROR_BAD_NAME, 0, 0);
      return false;
    }
    // Recorded before the fetch, so that RemoveDownload can clear up after a failure.
    m_downloadDirectory = pattern.data();
    m_downloadPath = m_downloadDirectory;
    m_downloadPath += '/';
    m_downloadPath += fileName;
    m_path = m_downloadPath;
    // Nothing half-fetched stays behind, and the next Open fetches again.
    bool fetched = false;
    try {
      fetched = Fetch();
    } catch (...) {
      RemoveDownload();
      m_path = "";
      throw;
    }
    if (!fetched) {
      RemoveDownload();
      m_path = "";
      return false;
    }
  }
  uint32_t code = OpenFile(m_path);
  // A file that is present but cannot be opened is shown as an error and still answers true; false
  // is kept for a failed fetch.
  if (code != 0) ShowError(code, 0, 0);
  return true;
}

// Only notes the chosen name and path; no bytes are copied here.
void KDR_Attachment::SaveAs() {
  KDR_String path, name;
  if (!AskSaveFile(m_name, path, name)) return;
  m_name = CutName(name);
  m_path = path;
}

// Zero also forgets the name, type, size and record; any other value just sets the mark.
void KDR_Attachment::SetSent(uint32_t flag) {
  m_sent = flag;
  if (flag != 0) return;
  m_name = "";
  AttachmentSetNull(&m_record);
  m_type.Clear();
  m_size = 0;
}

// The local description is cleared before the database is asked, so it is gone even if the removal
// throws. An owner whose number is 0 needs no database call.
void KDR_Attachment::Remove() {
  SetSent(0);
  KDR_Database* db = KDR_Database::GetDatabase();
  if (m_ownerKind == KDR_ATTACH_INSTANCE) {
    if (m_instance.xEventId.number != 0) db->EvInstAttachRemove(m_instance);
  } else if (m_ownerKind == KDR_ATTACH_TASK) {
    if (m_task.number != 0) db->TaskAttachRemove(m_task);
  } else {
    ReportInternalError(kFile, 108);
  }
}

// Tests the ending first, which needs no file, then the execute permissions, then the first bytes.
// Capitals make no difference: Report.PDF.EXE matches .exe.
bool KDR_Attachment::WouldRun(const KDR_String& path) {
  const std::string file = path.GetBuffer();
  static const char* const kRunEndings[] = {
      ".desktop", ".sh",  ".bash", ".csh", ".ksh", ".zsh", ".command", ".py",  ".pyw",
      ".pl",      ".rb",  ".jar",  ".appimage", ".run", ".bin", ".exe", ".com", ".bat",
      ".cmd",     ".msi", ".vbs",  ".wsf", ".scr", ".deb", ".rpm", ".flatpakref"};
  std::string lower = file;
  for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  for (const char* ending : kRunEndings) {
    const size_t n = strlen(ending);
    if (lower.size() > n && lower.compare(lower.size() - n, n, ending) == 0) return true;
  }
  struct stat st;
  if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if ((st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return true;
  // O_NONBLOCK keeps the open from waiting should the path have become a pipe since the stat.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char head[4] = {0, 0, 0, 0};
  const ssize_t got = read(fd, head, sizeof head);
  close(fd);
  if (got >= 2 && head[0] == '#' && head[1] == '!') return true;
  // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
  // the \x escape.
  return got == 4 && memcmp(head, "\x7f" "ELF", 4) == 0;
}

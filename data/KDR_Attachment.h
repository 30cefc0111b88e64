// KDR_Attachment: one file attached to an event instance or a task:
// choosing and checking a local file, sending it, fetching it, opening it
// and removing it. Every user interaction and file-system step is a pure
// virtual operation of the platform class.
#ifndef QV_DATA_KDR_ATTACHMENT_H
#define QV_DATA_KDR_ATTACHMENT_H

#include <cstdint>

#include "foundation/KDR_String.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_ids.h"

// The file type description of an attachment; it travels behind the name
// in the description record as 10 bytes (kind, two big-endian codes, flag).
struct KDR_AttachType {
  uint8_t kind = 0;
  uint32_t code1 = 0;
  uint32_t code2 = 0;
  uint8_t flag = 0;
  void Clear() { *this = KDR_AttachType(); }
  void Encode(unsigned char* out) const;
  void Decode(const unsigned char* in);
};

enum : uint32_t {
  KDR_ATTACH_NONE = 0,
  KDR_ATTACH_INSTANCE = 1,
  KDR_ATTACH_TASK = 2,
  KDR_ATTACH_LARGE = 28000,
  KDR_ATTACH_NAME_MAX = 128,
  // ShowError kinds of the model itself.
  KDR_ATTACH_ERROR_EMPTY = 6,
  KDR_ATTACH_ERROR_TOO_LARGE = 7,
  // A name from the server that names no file of its own.
  KDR_ATTACH_ERROR_BAD_NAME = 8,
};

class KDR_Attachment {
 public:
  KDR_Attachment();
  virtual ~KDR_Attachment();
  KDR_Attachment(const KDR_Attachment&) = delete;
  KDR_Attachment& operator=(const KDR_Attachment&) = delete;

  virtual bool AskSaveFile(const KDR_String& name, KDR_String& path, KDR_String& saveName) = 0;
  virtual bool AskOpenFile(uint32_t flag, KDR_String& path, KDR_String& name, uint32_t& size,
                           uint32_t& error) = 0;
  virtual uint32_t ReadFileType(KDR_Attachment& attachment, const KDR_String& path) = 0;
  virtual uint32_t PrepareUpload(const KDR_String& path, KDR_String& sendPath) = 0;
  virtual uint32_t FinishUpload(const KDR_String& sendPath) = 0;
  virtual uint32_t PrepareDownload(KDR_Attachment& attachment, const KDR_String& path,
                                   KDR_String& target) = 0;
  virtual uint32_t FinishDownload(KDR_Attachment& attachment, const KDR_String& path,
                                  const KDR_String& target) = 0;
  virtual uint32_t CheckSpace(uint32_t size, const KDR_String& path, uint32_t& freeSpace) = 0;
  virtual uint32_t GetTempDirectory(KDR_String& directory) = 0;
  virtual uint32_t OpenFile(const KDR_String& path) = 0;
  virtual bool ConfirmLargeSize(uint32_t size) = 0;
  virtual void ShowError(uint32_t code, uint32_t first, uint32_t second) = 0;
  virtual void* StartProgress(void (*progress)(BA_PTR, uint32_t, uint32_t, uint32_t)) = 0;
  virtual void UpdateProgress(uint32_t phase, uint32_t total, uint32_t done) = 0;
  virtual void EndProgress(void* handle) = 0;

  // True when the desktop would run the file rather than show it: a
  // regular file with an execute bit, a script ("#!") or a program (ELF),
  // or a name whose ending the desktop starts as a program (a launcher
  // ".desktop", a shell, Python, Perl or Ruby script, a Java archive, an
  // AppImage, a Windows program or script, a package). Opening such an
  // attachment asks the user first.
  static bool WouldRun(const KDR_String& path);

  void SetInstance(const VELAPI_xInstanceId& id, bool noRead);
  void SetTask(const VELAPI_xTaskId& id, bool noRead);
  bool SelectFile(uint32_t flag);
  void Save();
  bool Fetch();
  bool Open();
  void SaveAs();
  void Remove();
  void GetSize(uint32_t& size);

  bool IsAttached() const { return m_record.words[2] != 0; }
  bool IsSent() const { return m_sent != 0; }
  bool IsLarge() const { return m_size > KDR_ATTACH_LARGE; }
  void SetSent(uint32_t flag);
  bool ShowSize() { return ConfirmLargeSize(m_size); }
  const KDR_String& GetFilePath() const { return m_path; }
  void SetFilePath(const KDR_String& path) { m_path = path; }
  const KDR_String& GetName() const { return m_name; }
  KDR_AttachType& GetAttachType() { return m_type; }
  const VELAPI_Attachment& GetRecord() const { return m_record; }
  uint32_t GetFileSize() const { return m_size; }
  uint32_t GetOwnerKind() const { return m_ownerKind; }

  // The last path component of a name from the server; false for a name
  // that leaves none, or leaves "." or "..".
  static bool SafeFileName(const KDR_String& name, KDR_String& out);

 private:
  static void Progress(BA_PTR session, uint32_t phase, uint32_t total, uint32_t done);
  void ReadRecord(const VELAPI_Attachment& record);
  void PutNameAndType();
  void RemoveDownload();

  KDR_AttachType m_type;
  uint32_t m_size;
  uint32_t m_word;
  KDR_String m_path;
  uint32_t m_sent;
  KDR_String m_name;
  VELAPI_Attachment m_record;
  VELAPI_xInstanceId m_instance;
  VELAPI_xTaskId m_task;
  uint32_t m_ownerKind;
  KDR_String m_downloadDirectory;  // the private directory of an opened copy
  KDR_String m_downloadPath;       // the opened copy in it

  static KDR_Attachment* s_current;
};

#endif

/*
 * Drives a configuration dialog whose widgets lie behind virtual calls. Setup runs Init, which
 * writes the zone file, indexes its sections in m_zones and has LoadRegions turn them into sorted
 * rows; it then shows the location and selects a region. That selection comes back through
 * OnZoneSelected, which maps the row to a zone by its index value. Names and directory live in the
 * caller's lsConfig, held by pointer from Init on, so the record must outlive the calls that use
 * it. Save reads the widgets again and writes both files before it stores the preferences.
 */
#include "offline/core/KDR_LocalConfigDlg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "data/CBusyCursor.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Profile.h"
#include "lib/base/bk_profile.h"
#include "offline/core/KDR_DefaultTimeZones.h"
#include "offline/core/KDR_OfflinePrefsDlog.h"
#include "foundation/CFile.h"

namespace {

const char kSource[] = "KDR_LocalConfigDlg";
enum : uint16_t { kMsgTimeZonesFile = 4521, kMsgTempSuffix = 4831, kMsgCannotWrite = 3585 };
enum : uint32_t { kZoneIdSize = 80, kTextSize = 256 };
// Setup compares this text with whole rows, so it must match a region exactly. It holds no comma,
// at which AddRegions would split it.
const char kDefaultRegion[] = "U.S.A. (Eastern)";

// A CFile on a new file made exclusively (0600); the file of that name, if
// any, is removed first.
class CNewPrivateFile : public CFile {
 public:
  explicit CNewPrivateFile(const KDR_String& path) : CFile(path) {}
  int Open(const char*) override {
    if (m_path[0] == '\0') return CFILE_OPEN;
    if (unlink(m_path) != 0 && errno != ENOENT) return CFILE_OPEN;
    // O_EXCL makes the call fail if the name exists again after the unlink, even as a symbolic
    // link, so data is not written through a file made by someone else.
    int fd = open(m_path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return CFILE_OPEN;
    m_stream = fdopen(fd, "w");
    if (m_stream == nullptr) {
      close(fd);
      return CFILE_OPEN;
    }
    return CFILE_OK;
  }
};

// The directory exists (made 0700 when missing), belongs to this user and
// nobody else may enter it.
bool PrivateDirectory(const KDR_String& directory) {
  CFile dir(directory);
  KDR_String created;
  if (!dir.CreateDirectoryPath(created)) return false;
  struct stat st;
  // The mask tests the group and other bits: 0700 leaves 0 and passes, 0750 leaves 050 and is
  // refused.
  return lstat(dir.GetPath(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 077) == 0;
}

KDR_String CaretsToBlanks(const char* text) {
  KDR_String out(text);
  out.Replace('^', ' ');
  return out;
}

// Fills a fixed field: a text longer than size - 1 bytes is cut, and the field ends in a null
// byte.
void CopyName(char* field, size_t size, const KDR_String& text) {
  std::snprintf(field, size, "%s", text.GetBuffer());
}

}  // namespace

KDR_LocalConfigDlg::KDR_LocalConfigDlg(KDR_Database* database) : m_database(database) {}

KDR_LocalConfigDlg::~KDR_LocalConfigDlg() {
  if (m_zones != nullptr) BK_ListDestroy(&m_zones);
  if (m_tempCreated) CFile::RemoveFile(m_tempZoneFile.GetBuffer());
}

// With /home/u as the working directory, an empty text becomes "./", loses it in the loop and
// gives "/home/u/"; "./x" gives "/home/u/x/". A leading "../" is kept as typed. When getcwd fails
// the text stays relative and only the closing "/" is added.
KDR_String KDR_LocalConfigDlg::AbsoluteDirectory(const KDR_String& typed) {
  KDR_String text = CFile::ExpandTilde(typed);
  text.Trim();
  if (text.IsEmpty()) text = "./";
  if (text.GetAt(0) != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) {
      KDR_String full(cwd);
      if (full.GetLength() == 0 || full.GetAt(full.GetLength() - 1) != '/') full += "/";
      // "./" and "./x" name the working directory and what lies in it.
      while (text.GetLength() >= 2 && text.GetAt(0) == '.' && text.GetAt(1) == '/')
        text = text.Mid(2);
      if (text == ".") text = "";
      full += text;
      text = full;
    }
  }
  if (text.GetAt(text.GetLength() - 1) != '/') text += "/";
  return text;
}

void KDR_LocalConfigDlg::ReportError(int label, uint32_t code) {
  ::ReportError(kSource, label, code);
}

KDR_String KDR_LocalConfigDlg::GetUserDirectory() {
  KDR_String out;
  CFile::GetUserDirectory(out);
  return out;
}

KDR_String KDR_LocalConfigDlg::GetCacheDirectory() {
  KDR_String out;
  CFile::GetCacheDirectory(out);
  return out;
}

int KDR_LocalConfigDlg::WriteDefaultTimeZoneFile(const KDR_String& path) {
  KDR_String directory;
  CFile::GetDirectory(path, directory);
  if (!PrivateDirectory(directory)) return CFILE_OPEN;
  CNewPrivateFile file(path);
  int code = file.Open("w");
  if (code != CFILE_OK) return code;
  // Set as soon as the file exists, before the write, so that Init removes a half-written file and
  // the destructor a complete one.
  m_tempCreated = true;
  int written = KDR_WriteDefaultTimeZones(file);
  int closed = file.Close();
  // The write's code comes first, but buffered data may fail only at the close, so that code
  // counts too.
  return written != CFILE_OK ? written : closed;
}

void KDR_LocalConfigDlg::Setup(lsConfig& record) {
  Init(record);
  record.directory = GetUserDirectory();
  // The user directory is taken as accepted without a check, so that UpdateControls can enable OK;
  // ReadControls checks it later.
  m_locationAccepted = true;
  // The location goes into its field before a row is selected: OnZoneSelected calls ReadControls,
  // which reads that field back.
  ShowLocation(record.directory);
  UpdateControls();
  if (m_rows.empty()) return;
  int row = 0;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i].text == kDefaultRegion) {
      row = static_cast<int>(i);
      break;
    }
  }
  SelectRegionRow(row);
}

void KDR_LocalConfigDlg::Init(lsConfig& record) {
  CBusyCursor busy;
  m_configuration = &record;
  KDR_String suffix;
  suffix.LoadString(kMsgTempSuffix);
  m_tempZoneFile = GetCacheDirectory();
  m_tempZoneFile += KDR_String().LoadString(kMsgTimeZonesFile);
  m_tempZoneFile += suffix;

  if (m_zones != nullptr) BK_ListDestroy(&m_zones);
  uint32_t code = BK_ListCreate(&m_zones, kZoneIdSize, sizeof(uint32_t),
                                BK_LIST_NODUPS | BK_LIST_TEXTID, BK_CmpText, BK_CmpBytes);
  if (code != 0) {
    m_zones = nullptr;
    ReportError(120, code);
  } else {
    // A file that could not be written is not read: the section scan then
    // reports that it cannot open it.
    if (WriteDefaultTimeZoneFile(m_tempZoneFile) != CFILE_OK && m_tempCreated) {
      CFile::RemoveFile(m_tempZoneFile.GetBuffer());
      m_tempCreated = false;
    }
    BK_LIST sections = nullptr;
    code = BK_GetProfileSectionList(m_tempZoneFile.GetBuffer(), &sections);
    if (code != 0) {
      ReportError(125, code);
    } else {
      // The scan lists the sections last first.
      char name[kZoneIdSize];
      std::vector<KDR_String> names;
      for (uint32_t c = BK_ListGetLast(sections, name, nullptr); c == 0;
           c = BK_ListGetPrev(sections, name, nullptr))
        names.emplace_back(name);
      // A section without a readable index, or one the list refuses, ends the loop; the zones
      // added before it stay in m_zones.
      for (const KDR_String& section : names) {
        uint32_t index = 0;
        if (BK_GetProfileU32(m_tempZoneFile.GetBuffer(), section.GetBuffer(), "index", &index, 0) !=
            0)
          break;
        char id[kZoneIdSize] = {};
        std::snprintf(id, sizeof id, "%s", section.GetBuffer());
        if (BK_ListAddLast(m_zones, id, &index) != 0) break;
      }
    }
    if (sections != nullptr) BK_ListDestroy(&sections);
  }
  LoadRegions();
}

void KDR_LocalConfigDlg::LoadRegions() {
  if (m_zones == nullptr) return;
  static const char* const keys[] = {"country", "other1", "other2", "other3"};
  char id[kZoneIdSize];
  uint32_t index = 0;
  // Four keys of each zone feed one list of rows, so several rows can carry the same index. An
  // empty value adds no row.
  for (uint32_t c = BK_ListGetFirst(m_zones, id, &index); c == 0;
       c = BK_ListGetNext(m_zones, id, &index)) {
    for (const char* key : keys) {
      char value[kTextSize];
      BK_GetProfileStr(m_tempZoneFile.GetBuffer(), id, key, value, sizeof value, "");
      AddRegions(index, KDR_String(value));
    }
  }
}

// "France, NONE, Spain" gives the token "France" and, after the trim, the rest "NONE, Spain";
// "NONE" is skipped and "Spain" leaves the rest empty. The same position goes to m_rows and to the
// window, because OnZoneSelected takes a window row as an index into m_rows.
void KDR_LocalConfigDlg::AddRegions(uint32_t index, const KDR_String& text) {
  KDR_String rest = text;
  while (!rest.IsEmpty()) {
    uint32_t comma = 0;
    KDR_String token;
    bool more = rest.Find(',', comma);
    token = more ? rest.Left(comma) : rest;
    rest = more ? rest.Mid(comma + 1) : KDR_String();
    rest.TrimLeft();
    if (token == "NONE") continue;
    // After the rows of the same text: rows are sorted by their text.
    size_t position = 0;
    // The order is that of the bytes, not of a language. With rows A, C, C a new C stops at
    // position 3.
    while (position < m_rows.size() &&
           std::strcmp(m_rows[position].text.GetBuffer(), token.GetBuffer()) <= 0)
      ++position;
    m_rows.insert(m_rows.begin() + static_cast<long>(position), Row{token, index});
    InsertRegionRow(static_cast<int>(position), token);
  }
}

void KDR_LocalConfigDlg::ReadZoneTexts(const char* section) {
  char value[kTextSize];
  BK_GetProfileStr(m_tempZoneFile.GetBuffer(), section, "name", value, sizeof value, "");
  m_zoneName = value;
  BK_GetProfileStr(m_tempZoneFile.GetBuffer(), section, "country", value, sizeof value, "");
  m_zoneRegions = value;
}

void KDR_LocalConfigDlg::OnZoneSelected(int row) {
  if (row < 0 || static_cast<size_t>(row) >= m_rows.size() || m_zones == nullptr) return;
  const uint32_t wanted = m_rows[static_cast<size_t>(row)].index;
  // What the user typed is read into the record first; UpdateControls below shows the record again
  // and would otherwise put the old names over it.
  ReadControls();
  char id[kZoneIdSize];
  uint32_t index = 0;
  for (uint32_t c = BK_ListGetFirst(m_zones, id, &index); c == 0;
       c = BK_ListGetNext(m_zones, id, &index)) {
    if (index == wanted) {
      m_timeZone = id;
      ReadZoneTexts(id);
      break;
    }
  }
  UpdateControls();
}

void KDR_LocalConfigDlg::OnLastNameChanged() {
  ReadControls();
  SetOKSensitive(m_configuration != nullptr && ReadNameFields(*m_configuration));
}

bool KDR_LocalConfigDlg::ReadNameFields(lsConfig& record) {
  KDR_String last, first, initials;
  GetNameTexts(last, first, initials);
  last.TrimLeft();
  CopyName(record.surname, sizeof record.surname, last);
  CopyName(record.givenName, sizeof record.givenName, first);
  CopyName(record.initials, sizeof record.initials, initials);
  return record.surname[0] != '\0';
}

bool KDR_LocalConfigDlg::ReadControls() {
  if (m_configuration == nullptr) return false;
  bool result = true;
  const bool named = ReadNameFields(*m_configuration);
  KDR_String text = AbsoluteDirectory(GetLocationText());
  m_locationAccepted = m_database->CheckStoreDirectory(text, true);
  // A refused directory leaves the previous one in the record, and ShowLocation puts that back
  // into the field. The stored form ends in "/", which Save needs when it appends the file names.
  if (m_locationAccepted) m_configuration->directory = AbsoluteDirectory(text);
  if (!m_locationAccepted || !named) result = false;
  ShowLocation(m_configuration->directory);
  return result;
}

void KDR_LocalConfigDlg::UpdateControls() {
  if (m_configuration == nullptr) return;
  ShowNames(*m_configuration);
  ShowZoneTexts(m_zoneName, m_zoneRegions);
  // ReadNameFields writes into the record it is given, so a copy takes the texts and the
  // configuration itself stays unchanged.
  lsConfig copy;
  copy = *m_configuration;
  SetOKSensitive(m_locationAccepted && ReadNameFields(copy));
}

bool KDR_LocalConfigDlg::Save() {
  if (!ReadControls()) return false;
  lsConfig& record = *m_configuration;
  CopyName(record.surname, sizeof record.surname, CaretsToBlanks(record.surname));
  CopyName(record.givenName, sizeof record.givenName, CaretsToBlanks(record.givenName));
  CopyName(record.initials, sizeof record.initials, CaretsToBlanks(record.initials));

  // The two files first: a store made without them would come up in
  // another zone.
  KDR_String zones = record.directory;
  zones += m_database->GetTimeZonesFileName();
  KDR_String parameters = record.directory;
  parameters += m_database->GetParametersFileName();
  bool written = m_tempCreated &&
                 CFile::CopyFile(m_tempZoneFile.GetBuffer(), zones.GetBuffer(), false) == CFILE_OK;
  // Picks the file for the message: the zones when their copy failed, else the parameters, which
  // are tried only after a good copy.
  KDR_String failed = written ? parameters : zones;
  if (written) {
    try {
      std::unique_ptr<KDR_ProfileBase> opened(m_database->OpenProfile(parameters));
      KDR_Profile* profile = dynamic_cast<KDR_Profile*>(opened.get());
      written = profile != nullptr;
      if (written) {
        profile->SetSection("1");
        profile->WriteString("Path", record.directory.GetBuffer());
        profile->WriteString("S", record.surname);
        profile->WriteString("G", record.givenName);
        profile->WriteString("I", record.initials);
        profile->SetSection("TIMEZONE");
        profile->WriteString("default", m_timeZone.GetBuffer());
      }
    } catch (int) {
      written = false;
    }
  }
  if (!written) {
    KDR_String message;
    message.FormatMessage(kMsgCannotWrite, failed.GetBuffer());
    ShowErrorText(message);
    return false;
  }

  // The current settings are copied and only the path is replaced, so the other preferences keep
  // their values.
  KDR_OFFLINE_PREFS prefs = *KDR_OfflinePrefsDlog::GetOfflinePrefs();
  std::snprintf(prefs.OfflinePath, sizeof prefs.OfflinePath, "%s", record.directory.GetBuffer());
  KDR_OfflinePrefsDlog::StoreOfflinePrefs(m_database, prefs);
  return true;
}

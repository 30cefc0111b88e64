// Copying a server-held profile file into a local profile file.
#include <cstdio>
#include <cstring>
#include <string>

#include "lib/api/api_frame.h"
#include "lib/api/api_srvprofile.h"
#include "lib/api/api_tz.h"
#include "lib/base/bk_outfile.h"
#include "lib/base/bk_text.h"
#include "lib/base/errlog.h"

namespace {

constexpr size_t kLinePiece = 214;  // the profile reader's line piece

bool HasAny(const std::string& s, const char* chars) {
  return s.find_first_of(chars) != std::string::npos;
}

// Names the profile reader could not read back, or that would change the
// file's structure, are refused.
bool SectionOk(const std::string& s) {
  return !s.empty() && !HasAny(s, "\r\n[]") && s[0] != ' ' && s[0] != '\t';
}
bool KeyOk(const std::string& k) {
  return !k.empty() && !HasAny(k, "\r\n[]=#") && k.front() != ' ' && k.front() != '\t' &&
         k.back() != ' ' && k.back() != '\t';
}

// The value as the profile reader reads it back unchanged: plain when it
// can be, else quoted with backslash escapes. False for a value no line can
// hold.
bool FormatValue(const std::string& v, std::string* out) {
  if (v.find('\r') != std::string::npos) return false;
  bool quote = HasAny(v, "#\"\\\t\n") ||
               (!v.empty() && (v.front() == ' ' || v.back() == ' ' || v.front() == '{'));
  if (!quote) {
    *out = v;
    return true;
  }
  *out = "\"";
  for (char c : v) {
    if (c == '\n') *out += "\\n";
    else if (c == '\t') *out += "\\t";
    else if (c == '"' || c == '\\') *out += std::string("\\") + c;
    else *out += c;
  }
  *out += "\"";
  return true;
}

}  // namespace

uint32_t Server_ProfileDownload(BA_PTR session, uint32_t open_mode,
                                const char* skip_section, const char* server_file,
                                const char* local_file) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) return API_NOT_LOCAL;
  if (open_mode != 1 && open_mode != 2) return API_OPEN_MODE;
  if (local_file == nullptr || local_file[0] == '\0') return API_LOCAL_FILE;

  // The file is opened as the open of the mode opens it ("a" or "w", 0666
  // less the umask for a new file) and gets the text only once the whole
  // download is in hand: a download that fails leaves it as it was, and so
  // does a write that fails, wherever BK_OutFile can undo it.
  BK_OutFile file;
  if (!file.Open(local_file, open_mode == 1 ? BK_OutFile::kAppend : BK_OutFile::kReplace, 0666)) {
    WriteErrLog(2, API_LOCAL_FILE, "Server_ProfileDownload: Can't local file to write profile");
    return API_LOCAL_FILE;
  }
  uint32_t rc = 0;
  const char* step = nullptr;
  std::string text;
  BK_LIST sections = nullptr;
  rc = Server_GetProfileSections(session, 0, server_file, &sections);
  if (rc != 0) step = "Server_ProfileDownload: Can't get sections";
  char name[SRVPROF_KEY_SIZE];
  uint32_t walk = step == nullptr ? BK_ListGetFirst(sections, name, nullptr) : BK_LIST_EOL;
  for (; walk == 0 && step == nullptr; walk = BK_ListGetNext(sections, name, nullptr)) {
    if (skip_section != nullptr && StrCmpNoCase(name, skip_section) == 0) continue;
    if (!SectionOk(name)) {
      rc = API_BAD_PROFILE_NAME;
      step = "Server_ProfileDownload: bad section name";
      break;
    }
    text += std::string("[") + name + "]\n";
    BK_LIST pairs = nullptr;
    rc = Server_GetProfileSection(session, 1, server_file, name, &pairs);
    if (rc != 0) {
      step = "Server_ProfileDownload: Can't get keyword and values";
      break;
    }
    char key[SRVPROF_KEY_SIZE];
    char value[SRVPROF_VALUE_SIZE];
    for (uint32_t w = BK_ListGetFirst(pairs, key, value); w == 0 && step == nullptr;
         w = BK_ListGetNext(pairs, key, value)) {
      std::string formatted;
      if (!KeyOk(key) || !FormatValue(value, &formatted)) {
        rc = API_BAD_PROFILE_NAME;
        step = "Server_ProfileDownload: bad key or value";
        break;
      }
      std::string line = std::string(key) + " = " + formatted + "\n";
      if (line.size() > kLinePiece) {
        rc = API_BAD_PROFILE_NAME;
        step = "Server_ProfileDownload: value too long";
        break;
      }
      text += line;
    }
    BK_ListDestroy(&pairs);
    text += "\n";
  }
  if (sections != nullptr) BK_ListDestroy(&sections);
  if (step == nullptr && !(file.Write(text.data(), text.size()) && file.Commit())) {
    rc = API_LOCAL_FILE;
    step = "Server_ProfileDownload: write";
  }
  if (step != nullptr) {
    WriteErrLog(2, rc, step);
    file.Discard();
    return rc;
  }
  return 0;
}

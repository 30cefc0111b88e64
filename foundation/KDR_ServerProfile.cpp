/*
 * Reads settings from a profile kept on the server, through requests that carry the session, the
 * profile name and a section. GetULong and GetBool ask for a typed value; the other typed reads of
 * the base class arrive here through ReadString. Reads of a single value answer the default when
 * the request fails, while GetSectionList and CopySectionTo raise a service exception.
 */
#include "foundation/KDR_ServerProfile.h"

#include <cstring>
#include <vector>

#include "foundation/KDR_Except.h"
#include "foundation/KDR_List.h"
#include "foundation/KDR_Profile.h"
#include "lib/api/api_srvprofile.h"

namespace {

const char kFile[] = "KDR_ServerProfile";

}  // namespace

KDR_ServerProfile::KDR_ServerProfile(const char* profileName, BA_PTR session)
    : KDR_ProfileBase(profileName), m_session(session) {}

KDR_ServerProfile::~KDR_ServerProfile() = default;

const char* KDR_ServerProfile::GetFileName() const {
  return FileNameText().GetBuffer();
}

uint32_t KDR_ServerProfile::GetULong(const char* key, uint32_t def) {
  uint32_t value = def;
  if (Server_GetProfileBasic(m_session, 0, GetFileName(), GetSection(), key,
                             PROFILE_TYPE_INT, &value, def) != 0)
    return def;
  return value;
}

bool KDR_ServerProfile::GetBool(const char* key, bool def) {
  uint32_t value = def ? 1 : 0;
  if (Server_GetProfileBasic(m_session, 0, GetFileName(), GetSection(), key,
                             PROFILE_TYPE_BOOL, &value, def ? 1 : 0) != 0)
    return def;
  return value != 0;
}

void KDR_ServerProfile::ReadString(const char* key, char* buffer,
                                   uint32_t size, const char* def) {
  if (size == 0) return;
  // The request carries the size as 16 bits.
  uint32_t asked = size > 0xFFFF ? 0xFFFF : size;
  if (Server_GetProfileStr(m_session, 0, GetFileName(), GetSection(), key,
                           buffer, asked, def) == 0)
    return;
  // After a failed request the default replaces whatever the buffer holds, cut to the caller's
  // full size and not to the 16-bit size asked for.
  const char* text = def != nullptr ? def : "";
  size_t n = strlen(text);
  if (n > size - 1) n = size - 1;
  memcpy(buffer, text, n);
  buffer[n] = '\0';
}

void KDR_ServerProfile::GetSectionList(KDR_List& out) {
  BK_LIST list = nullptr;
  uint32_t code = Server_GetProfileSections(m_session, 0, GetFileName(), &list);
  if (code != 0) {
    // A list handed back along with an error has no owner yet, so it is destroyed before the
    // exception.
    if (list != nullptr) BK_ListDestroy(&list);
    KDR_Except::ServiceException(kFile, 10, code);
  }
  out.Attach(list);
}

void KDR_ServerProfile::CopySectionTo(const char* section,
                                      KDR_Profile& destination) {
  BK_LIST list = nullptr;
  uint32_t code =
      Server_GetProfileSection(m_session, 0, GetFileName(), section, &list);
  if (code != 0) {
    if (list != nullptr) BK_ListDestroy(&list);
    KDR_Except::ServiceException(kFile, 11, code);
  }
  KDR_List holder(list);  // released on every path
  // The destination keeps this pointer and stays on this section after the copy, so the caller
  // must keep the text alive or set another section.
  destination.SetSection(section);
  std::vector<char> key(SRVPROF_KEY_SIZE), value(SRVPROF_VALUE_SIZE);
  // Pairs go through WriteString, so the destination's cache follows its store. Nothing is deleted
  // first: keys that only the destination has remain.
  for (bool more = holder.DoIterStart(key.data(), value.data()); more;
       more = holder.DoIterContinue(key.data(), value.data()))
    destination.WriteString(key.data(), value.data());
}

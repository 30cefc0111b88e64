/*
 * Reads and writes text values by section and key through the BK_ profile calls, and makes sure
 * the file exists before use. Reads and writes both work on m_path and the current section, and
 * check for that section first, so select the section before either call.
 */
#include "foundation/KDR_TextProfile.h"

#include <cstdlib>
#include <cstring>

#include "foundation/CMotifProfile.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_List.h"
#include "lib/base/bk_profile.h"

namespace {

const char kFile[] = "KDR_TextProfile";

}  // namespace

KDR_TextProfile::KDR_TextProfile(const char* fileName)
    : KDR_Profile(fileName) {}

KDR_TextProfile::~KDR_TextProfile() = default;

void KDR_TextProfile::ReadRaw(const char* key, char* buffer, uint32_t size,
                              const char* def) {
  uint32_t has = 0;
  // A failed check and an absent section both lead to CopyCut with the default.
  if (BK_ProfileHasSection(m_path.GetBuffer(), GetSection(), &has) == 0 &&
      has != 0) {
    // The library leaves the default in the buffer on every failure.
    BK_GetProfileStr(m_path.GetBuffer(), GetSection(), key, buffer, size,
                     def != nullptr ? def : "");
    return;
  }
  CopyCut(buffer, size, def);
}

void KDR_TextProfile::WriteRaw(const char* key, const char* value) {
  uint32_t has = 0;
  // Stays 0 when the section exists. If adding the section fails, the value is not written and
  // that code is the one thrown.
  uint32_t code = 0;
  if (BK_ProfileHasSection(m_path.GetBuffer(), GetSection(), &has) != 0 ||
      has == 0)
    code = BK_AddProfileSection(m_path.GetBuffer(), GetSection());
  if (code == 0)
    code = BK_SetProfileStr(m_path.GetBuffer(), GetSection(), key, value);
  if (code != 0) KDR_Except::ServiceException(kFile, 100, code);
}

void KDR_TextProfile::GetSectionList(KDR_List& out) {
  BK_LIST list = nullptr;
  uint32_t code = BK_GetProfileSectionList(m_path.GetBuffer(), &list);
  if (code != 0) {
    // A failed call can still have set the list, which nothing owns yet, so it is destroyed before
    // the throw. On success `out` adopts it.
    if (list != nullptr) BK_ListDestroy(&list);
    KDR_Except::ServiceException(kFile, 90, code);
  }
  out.Attach(list);
}

void KDR_TextProfile::DeleteSection(const char*) {}

CMotifTextProfile::CMotifTextProfile(const KDR_String& path)
    : KDR_TextProfile(path.GetBuffer()) {
  m_path = path;
}

CMotifTextProfile::~CMotifTextProfile() = default;

const char* CMotifTextProfile::GetFileName() const {
  return FileNameText().GetBuffer();
}

void CMotifTextProfile::CheckFile() {
  KDR_AppServices& services = KDR_GetAppServices();
  KDR_String directory;
  KDR_GetDirectory(m_path, directory);
  // A path without a directory part skips this check. The abort after Exit keeps control from
  // going on without a usable file, should Exit return.
  if (!directory.IsEmpty() && !services.EnsureDirectory(directory)) {
    services.Exit(0);
    abort();
  }
  if (!KDR_CreatePrivateFile(m_path.GetBuffer())) {
    KDR_String text;
    text.LoadString(19001);
    services.ShowError(text, 1129);
    services.Exit(0);
    abort();
  }
}

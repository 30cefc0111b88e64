// CMotifProfile: the user's profile file "profile" in the user directory
// ("/.QuorvaneCalendar/" under the home directory), an ini-style file of
// the library's profile format.
//
// CheckFile, called once after the profile is created, makes sure the
// directory, its "cache/" folder and the file exist (created with modes
// 0700, 0700 and 0600), makes the profile read-only when the file cannot be
// written and the user agrees, and otherwise ends the program after an
// error box. A read-only profile keeps writes in its cache, so the session
// sees its own changes, but never changes the file.
//
// Failures: ReadRaw throws library codes other than an absent section or
// key as KDR_Except::ServiceException("CMotifProfile", 20, code), WriteRaw
// with 30, GetSectionList with 40, DeleteSection with 100 (after an error
// report).
#ifndef QV_FOUNDATION_CMOTIFPROFILE_H
#define QV_FOUNDATION_CMOTIFPROFILE_H

#include "foundation/KDR_Profile.h"

class CMotifProfile : public KDR_Profile {
 public:
  explicit CMotifProfile(const KDR_String& path);
  ~CMotifProfile() override;

  // A new profile over the user's profile path; the caller owns it.
  static CMotifProfile* CreateUserProfile();

  const char* GetFileName() const override;
  void GetSectionList(KDR_List& out) override;
  void CheckFile() override;
  void ReadRaw(const char* key, char* buffer, uint32_t size,
               const char* def) override;
  void WriteRaw(const char* key, const char* value) override;
  // Removes the section's header and lines from the file in place; a
  // section that is not there leaves the file unchanged. The cache is not
  // touched.
  void DeleteSection(const char* section) override;

  bool IsReadOnly() const { return m_readOnly != 0; }

 protected:
  uint32_t m_readOnly;
};

// Creates the file when it is missing: never through a symbolic link, never
// over a file that appeared meanwhile, readable and writable by the user
// only. True when the file exists afterwards.
bool KDR_CreatePrivateFile(const char* path);

#endif

// KDR_TextProfile: any ini-style text file of the library's profile format
// (the off-line files). Reads of a section the file lacks, or of a file that
// cannot be opened, give the default; a write into a missing section
// creates the section (and the file) first.
//
// Failures: WriteRaw throws as KDR_Except::ServiceException
// ("KDR_TextProfile", 100, code), GetSectionList with 90. DeleteSection does
// nothing.
//
// CMotifTextProfile sets the path and checks the file once.
#ifndef QV_FOUNDATION_KDR_TEXTPROFILE_H
#define QV_FOUNDATION_KDR_TEXTPROFILE_H

#include "foundation/KDR_Profile.h"

class KDR_TextProfile : public KDR_Profile {
 public:
  explicit KDR_TextProfile(const char* fileName);
  ~KDR_TextProfile() override;

  void GetSectionList(KDR_List& out) override;
  void ReadRaw(const char* key, char* buffer, uint32_t size,
               const char* def) override;
  void WriteRaw(const char* key, const char* value) override;
  void DeleteSection(const char* section) override;

 protected:
  KDR_String m_path;  // empty until a subclass sets it
};

class CMotifTextProfile : public KDR_TextProfile {
 public:
  explicit CMotifTextProfile(const KDR_String& path);
  ~CMotifTextProfile() override;

  const char* GetFileName() const override;
  // The file's directory must exist or be created, and the file too (mode
  // 0600, never through a symbolic link); otherwise an error box, and the
  // program ends.
  void CheckFile() override;
};

#endif

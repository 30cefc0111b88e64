// KDR_ServerProfile: a profile file held on the calendar server, read
// through the client library's session (read-only, not cached: every read
// is a request). Reads that fail give the default; the section list and
// CopySectionTo throw KDR_Except::ServiceException("KDR_ServerProfile",
// 10 or 11, code).
#ifndef QV_FOUNDATION_KDR_SERVERPROFILE_H
#define QV_FOUNDATION_KDR_SERVERPROFILE_H

#include "foundation/KDR_ProfileBase.h"
#include "lib/api/api_session.h"

class KDR_Profile;

class KDR_ServerProfile : public KDR_ProfileBase {
 public:
  // profileName: the server-side name ("/users/velden/misc/velden.ini").
  KDR_ServerProfile(const char* profileName, BA_PTR session);
  ~KDR_ServerProfile() override;

  const char* GetFileName() const override;
  uint32_t GetULong(const char* key, uint32_t def) override;
  bool GetBool(const char* key, bool def) override;
  void ReadString(const char* key, char* buffer, uint32_t size,
                  const char* def) override;
  void GetSectionList(KDR_List& out) override;

  // Writes every key of the server's section, in the server's order, into
  // the destination's section of the same name (which becomes its current
  // section: the caller keeps `section` alive while it is).
  void CopySectionTo(const char* section, KDR_Profile& destination);

 private:
  BA_PTR m_session;
};

#endif

// The platform side of an attachment as the tests use it: files go to and
// from the server where they are (nothing to prepare or finish around a
// transfer), there is always room, a file opens without a word and
// progress shows nowhere. Each test's class adds the questions the user
// answers and what it records.
#ifndef QV_TESTS_DATA_ATTACHMENT_FIXTURE_H
#define QV_TESTS_DATA_ATTACHMENT_FIXTURE_H

#include <cstdint>

#include "data/KDR_Attachment.h"

class PassThroughAttachment : public KDR_Attachment {
 public:
  uint32_t PrepareUpload(const KDR_String& path, KDR_String& send) override {
    send = path;
    return 0;
  }
  uint32_t FinishUpload(const KDR_String&) override { return 0; }
  uint32_t PrepareDownload(KDR_Attachment&, const KDR_String& path, KDR_String& target) override {
    target = path;
    return 0;
  }
  uint32_t FinishDownload(KDR_Attachment&, const KDR_String&, const KDR_String&) override {
    return 0;
  }
  uint32_t CheckSpace(uint32_t, const KDR_String&, uint32_t& space) override {
    space = 1u << 30;
    return 0;
  }
  uint32_t OpenFile(const KDR_String&) override { return 0; }
  void* StartProgress(void (*)(BA_PTR, uint32_t, uint32_t, uint32_t)) override { return this; }
  void UpdateProgress(uint32_t, uint32_t, uint32_t) override {}
  void EndProgress(void*) override {}
};

#endif

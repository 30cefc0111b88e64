// The event editor tests' editor: the model with an attachment object that
// answers from its fields, and a comment that is stored as it is; and the
// data-access object of the upload tests, which makes such editors.
#ifndef QV_TESTS_EDITORS_CORE_EVENT_EDITOR_FIXTURE_H
#define QV_TESTS_EDITORS_CORE_EVENT_EDITOR_FIXTURE_H

#include <string>
#include <vector>

#include "editors/core/KDR_Event_Editor.h"
#include "tests/data/attachment_fixture.h"
#include "tests/data/data_fixture.h"

class EventTestAttachment : public PassThroughAttachment {
 public:
  bool AskSaveFile(const KDR_String&, KDR_String&, KDR_String&) override { return false; }
  bool AskOpenFile(uint32_t, KDR_String& path, KDR_String& name, uint32_t& size,
                   uint32_t& error) override {
    if (openPath.empty()) return false;
    path = openPath.c_str();
    name = openName.c_str();
    size = openSize;
    error = 0;
    return true;
  }
  uint32_t ReadFileType(KDR_Attachment&, const KDR_String&) override { return 0; }
  uint32_t GetTempDirectory(KDR_String& directory) override {
    directory = "/tmp/";
    return 0;
  }
  bool ConfirmLargeSize(uint32_t) override { return false; }
  void ShowError(uint32_t code, uint32_t, uint32_t) override { errors.push_back(code); }

  std::string openPath, openName;
  uint32_t openSize = 0;
  std::vector<uint32_t> errors;
};

class TestEventEditor : public KDR_Event_Editor {
 public:
  KDR_Attachment* CreateAttachment() override { return new EventTestAttachment(); }
  void CommentLoaded(KDR_String&) override { ++commentsLoaded; }
  void CommentToStore(KDR_String&) override { ++commentsStored; }
  EventTestAttachment* Attachment() { return static_cast<EventTestAttachment*>(GetAttachment()); }

  // The title's mode word of an entry opened new.
  void SetModeForTest(int mode) { m_mode = mode; }
  int commentsLoaded = 0;
  int commentsStored = 0;
};

#endif

// The calserver session of the month and group view tests (the GUI
// fixture is the test): Maren signed on, her agenda preferences loaded,
// entries made through the data layer.
#ifndef QV_TESTS_VIEWS_MOTIF_VIEWS_SESSION_H
#define QV_TESTS_VIEWS_MOTIF_VIEWS_SESSION_H

#include "tests/views/agenda/agenda_fixture.h"

class ViewsSession : public SignedOnPrefsTest {
 public:
  void TestBody() override {}
  void Begin() { StartSignedOn(); }
  void End() { TearDown(); }
  KDR_Database* Db() { return db_.get(); }
  KDR_SharedData* Shared() { return Cache(); }
  ReportRecorder& Reports() { return recorder_; }
  // An entry of Maren's (attendees given) of the class at the minute.
  VELAPI_xEvendId Make(std::initializer_list<VELAPI_xItemId> attendees, uint32_t start,
                       uint32_t duration, const char* title, uint16_t cls = 0) {
    return CreateEntry(attendees, start, duration, title, cls);
  }
};

#endif

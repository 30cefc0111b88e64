// The agenda-frame tests: signed on as Maren to a real calserver, with the
// agenda preferences loaded from her record and a recording view on the
// frame under test.
#ifndef QV_TESTS_VIEWS_AGENDA_AGENDA_FIXTURE_H
#define QV_TESTS_VIEWS_AGENDA_AGENDA_FIXTURE_H

#include <memory>
#include <string>

#include "tests/prefs/prefs_fixture.h"
#include "views/agenda/KDR_AgendaFrame.h"

// A date as the views pass it: month 1-12 here, 0-11 in the record.
inline BK_DATE Date(uint16_t year, uint16_t month, uint16_t day) {
  BK_DATE d{};
  d.day = day;
  d.month = static_cast<uint16_t>(month - 1);
  d.year = year;
  return d;
}

inline std::string Text(const BK_DATE& d) {
  char buf[32];
  snprintf(buf, sizeof buf, "%04u-%02u-%02u", d.year, d.month + 1u, d.day);
  return buf;
}

class AgendaFrameTest : public SignedOnPrefsTest {
 protected:
  void Open(uint32_t kind, const BK_DATE& date) {
    view_.reset();
    frame_.reset(new KDR_AgendaFrame(db_.get(), kMarenId, 1, kind, date));
    view_.reset(new RecordingView(frame_.get()));
  }
  void TearDown() override {
    view_.reset();
    frame_.reset();
    SignedOnPrefsTest::TearDown();
  }
  std::unique_ptr<KDR_AgendaFrame> frame_;
  std::unique_ptr<RecordingView> view_;
};

#endif

// A progress dialog for the tests: Run calls the work step after step as
// the event loop would, asks the stop question at the steps the test
// names and records what the driver showed.
#ifndef QV_TESTS_EXCHANGE_STEPPING_PROGRESS_H
#define QV_TESTS_EXCHANGE_STEPPING_PROGRESS_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/KDR_ProgressDlog.h"

struct ProgressLog {
  // Before the step of this number (from 0) the user presses Stop and
  // answers the question: true Yes, false No.
  std::map<int, bool> stops;
  // Runs before each step with its number.
  std::function<void(int)> beforeStep;
  int steps = 0;
  int questions = 0;
  bool ran = false;
  uint32_t total = 0;
  std::string title, question, button;
  std::vector<uint32_t> positions;
  std::vector<std::string> captions;
};

class SteppingProgress : public KDR_ProgressDlog {
 public:
  explicit SteppingProgress(ProgressLog& log) : m_log(log) {}
  using KDR_ProgressDlog::SetCaption;
  using KDR_ProgressDlog::SetPosition;

  bool Run() override {
    m_log.ran = true;
    m_log.total = GetTotal();
    m_log.title = GetTitle().GetBuffer();
    m_log.question = GetQuestion().GetBuffer();
    m_log.button = GetButtonLabel().GetBuffer();
    bool finished = true;
    for (int guard = 0; guard < 10000; ++guard) {
      auto stop = m_log.stops.find(m_log.steps);
      if (stop != m_log.stops.end()) {
        ++m_log.questions;
        if (stop->second) {
          finished = false;
          break;
        }
      }
      if (m_log.beforeStep) m_log.beforeStep(m_log.steps);
      int answer = DoStep();
      ++m_log.steps;
      if (answer != 0) break;
    }
    delete this;
    return finished;
  }
  void SetPosition(uint32_t position) override {
    KDR_ProgressDlog::SetPosition(position);
    m_log.positions.push_back(position);
  }
  void SetCaption(const KDR_String& text) override {
    KDR_ProgressDlog::SetCaption(text);
    m_log.captions.push_back(text.GetBuffer());
  }

 private:
  ProgressLog& m_log;
};

#endif

// KDR_Upload: the driver of an upload of off-line changes as the data layer
// sees it: the text, stage and counts of the step that begins, the
// progress display and the user's stop.
#ifndef QV_DATA_KDR_UPLOAD_H
#define QV_DATA_KDR_UPLOAD_H

#include <cstdint>

#include "foundation/KDR_String.h"

class KDR_Upload {
 public:
  virtual ~KDR_Upload() = default;
  // Shows the progress; the message is the question asked when the user
  // wants to stop.
  virtual void Open(uint16_t stopQuestion) { (void)stopQuestion; }
  virtual void ShowStep() {}
  virtual void StepDone() {}
  bool IsCancelled() const { return m_cancelled != 0; }
  void Cancel() { m_cancelled = 1; }

  KDR_String m_text;
  uint32_t m_stage = 0;
  uint32_t m_done = 0;
  uint32_t m_total = 0;
  uint32_t m_cancelled = 0;
};

#endif

/*
 * Carries a running text through a print: Setup starts an empty text with its column templates,
 * the entry methods append to it, and PrintText flows it into one area after another. What an area
 * cannot take stays in the text for the next call. Setup has to come first, since it chooses the
 * clock FormatTime uses and drops the earlier text and frame.
 */
#include "print/text/KDR_TextJob.h"

#include <cstdio>
#include <string>

#include "foundation/KDR_DateAndTime.h"
#include "print/engine/KDR_PrintingContext.h"

namespace {
// Appends piece to text, the whole at most 80 characters.
void AppendCut(std::string& text, const char* piece) {
  text += piece;
  if (text.size() > 80) text.resize(80);
}
}  // namespace

KDR_TextJob::KDR_TextJob(KDR_SharedData* cache) : m_cache(cache) {}

KDR_TextJob::~KDR_TextJob() = default;

// The cache pointer is set in the initialiser list because operator= leaves the target's cache as
// it is.
KDR_TextJob::KDR_TextJob(const KDR_TextJob& other)
    : KDR_CorePrintingJob(other), KDR_FormatedText(other), m_cache(other.m_cache) {
  *this = other;
}

KDR_TextJob& KDR_TextJob::operator=(const KDR_TextJob& other) {
  if (this == &other) return *this;
  m_options = other.m_options;
  m_use24Hour = other.m_use24Hour;
  m_context = other.m_context;
  m_frame = other.m_frame;
  KDR_FormatedText::operator=(other);
  KDR_CorePrintingJob::operator=(other);
  return *this;
}

KDR_CorePrintingJob* KDR_TextJob::Clone() {
  auto* copy = new KDR_TextJob(m_cache);
  *copy = *this;
  return copy;
}

void KDR_TextJob::FormatTime(uint32_t minutes, char* buffer, uint32_t size) const {
  KDR_DateAndTime::FormatMinutes(minutes, m_use24Hour != 0 ? "%H:%M" : "%I:%M%p", buffer, size);
}

uint32_t KDR_TextJob::Setup(KDR_PrintingContext* context, const KDR_TextOptions* options) {
  if (context != nullptr) m_use24Hour = context->Uses24HourClock() != 0 ? 1 : 0;
  KDR_CorePrintingJob::Prepare(context);
  if (options != nullptr) m_options = *options;
  m_frame = KDR_TextFrame();
  std::string time;
  if (m_options.TimeColumns != 0) {
    char sample[64];
    // The clock is already chosen, as the sample's width depends on it: 755 minutes is 12:35, and
    // the 12-hour form adds its %p mark. The 525600 is 365 whole days and leaves the time of day
    // alone.
    FormatTime(525600 + 755, sample, sizeof(sample));
    AppendCut(time, sample);
  }
  if (m_options.DateInTemplate != 0) AppendCut(time, "23 Sep, 1995 A");
  AppendCut(time, "AA");
  const char* const templates[8] = {m_options.LeadColumn != 0 ? "AAA" : "",
                                    time.c_str(), time.c_str(), time.c_str(),
                                    "HHHHHHHH", "HHHHHHHH", "HHHHHHHH", "HHHHHHHH"};
  // Each print starts from an empty text.
  uint32_t rc = Clear();
  if (rc == 0) rc = SetColumns(templates);
  m_context = context;
  return rc;
}

uint32_t KDR_TextJob::PrintText(KDR_PrintingContext*, KDR_PrintArea* area, int mode) {
  uint32_t rc = area->DrawFormattedText(this, mode, &m_frame);
  // An error leaves both flags as they were; a completed flow sets them from what remains.
  if (rc != 0) return rc;
  bool empty = false;
  IsEmpty(empty);
  SetFinished(empty ? 1 : 0);
  SetContinued(empty ? 0 : 1);
  return 0;
}

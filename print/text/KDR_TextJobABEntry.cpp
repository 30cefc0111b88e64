// Address-book entries as printed text: the data layer's walk of the
// entry's fields written into the text job with its styles.
#include "data/KDR_ABEntryText.h"
#include "print/text/KDR_TextJob.h"
#include "print/text/KDR_TextJobSupport.h"

using namespace qvtext;

namespace {

// Lets the data layer's walk write into a text job: each callback goes to the matching method of
// the job, and its result comes back unchanged, so an error of the job reaches the walk.
class TextJobSink : public KDR_ABTextSink {
 public:
  explicit TextJobSink(KDR_TextJob& job) : m_job(job) {}
  uint32_t AddStyledText(uint32_t style, const KDR_String& text, uint16_t flags) override {
    // The style is narrowed to eight bits, so the walk has to keep to values up to 255.
    return m_job.AddStyled(static_cast<uint8_t>(style), text.GetBuffer(), flags);
  }
  uint32_t AddLineBreak() override { return m_job.AddLineBreak(); }
  uint32_t Indent() override { return m_job.Indent(); }
  uint32_t Unindent() override { return m_job.Unindent(); }
  uint32_t ResetIndent() override { return m_job.ResetIndent(); }

 private:
  // Borrowed: the sink lives on the stack of one build call, and the job outlives it.
  KDR_TextJob& m_job;
};

}  // namespace

uint32_t KDR_TextJob::BuildAddressBookEntryText(const KDR_ABEntry& entry,
                                                const VELAPI_AddressBook* book,
                                                const KDR_String& displayName) {
  TextJobSink sink(*this);
  return KDR_BuildABEntryText(entry, book, displayName, nullptr, sink);
}

uint32_t KDR_TextJob::BuildAddressBookLine(const KDR_ABEntry& entry,
                                           const VELAPI_AddressBook* book,
                                           const KDR_String& displayName) {
  TextJobSink sink(*this);
  return KDR_BuildABEntryLine(entry, book, displayName, nullptr, sink);
}

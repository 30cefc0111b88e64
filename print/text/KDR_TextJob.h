// KDR_TextJob: a piece of running text on a printed page. It holds a
// formatted text and the switches that decide what entry texts contain;
// its owner appends texts and prints them into areas with the text flow.
// What does not fit stays in the job (continued) for the next area.
//
// Results: 0, or the device status of the flow, returned unchanged.
#ifndef QV_PRINT_TEXT_KDR_TEXTJOB_H
#define QV_PRINT_TEXT_KDR_TEXTJOB_H

#include <cstdint>

#include "lists/KDR_FormatedText.h"
#include "print/engine/KDR_CorePrintingJob.h"
#include "print/engine/KDR_PrintArea.h"

class KDR_SharedData;
class KDR_PrintingContext;

struct KDR_TextOptions {
  uint32_t TimeColumns = 0;
  uint32_t DateInTemplate = 0;
  uint32_t LeadColumn = 0;
  uint32_t ShowStartTime = 0;
  uint32_t ShowEndTime = 0;
  uint32_t BoldTimes = 0;
  uint32_t ShowLocation = 0;
  uint32_t ShowOwner = 0;
  uint32_t ShowPriority = 0;
  uint32_t ShowAttendees = 0;
  uint32_t AttendeeLimit = 0;
  uint32_t ShowDescription = 0;
  uint32_t DescriptionLimit = 0;
  uint32_t ShowLinkedTasks = 0;
  uint32_t LabelDescription = 0;
  uint32_t ShowKindHeading = 1;
  uint32_t ShowTaskStart = 0;
  uint32_t ShowTaskDue = 0;
  uint32_t ShowTaskCompletion = 0;
  uint32_t ShowTaskHeading = 0;
  uint32_t ShowTaskComment = 0;
  uint32_t CommentLimit = 0;
  uint32_t FrameEntries = 0;
  uint32_t TitleAboveFrame = 0;
  uint32_t KeepDescriptionLines = 0;
};

class KDR_TextJob : public KDR_CorePrintingJob, public KDR_FormatedText {
 public:
  explicit KDR_TextJob(KDR_SharedData* cache);
  ~KDR_TextJob() override;
  KDR_TextJob(const KDR_TextJob& other);
  // Everything but the cache, the open frame of the text included.
  KDR_TextJob& operator=(const KDR_TextJob& other);

  KDR_CorePrintingJob* Clone() override;
  // Starts a print afresh: prepared, an empty text with the column
  // templates of the options (null keeps the switches), no open frame.
  uint32_t Setup(KDR_PrintingContext* context, const KDR_TextOptions* options);
  void FormatTime(uint32_t minutes, char* buffer, uint32_t size) const;
  // Flows the text into the area; finished when it is used up, continued
  // while words remain.
  uint32_t PrintText(KDR_PrintingContext* context, KDR_PrintArea* area, int mode);

  const KDR_TextOptions& GetTextOptions() const { return m_options; }
  uint32_t Uses24Hour() const { return m_use24Hour; }
  const KDR_TextFrame& GetFrame() const { return m_frame; }

 private:
  KDR_TextOptions m_options;
  uint32_t m_use24Hour = 1;
  KDR_PrintingContext* m_context = nullptr;
  KDR_SharedData* m_cache;
  KDR_TextFrame m_frame;
};

#endif

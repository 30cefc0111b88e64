/*
 * Lays out one day as a time grid and draws it, in two stages that share the minute range, the
 * boxes and the strip. BuildDay sorts the day's meetings into boxes or strip text and has to run
 * before either print method. PrintHourLabels and PrintGrid then take their rows from GetGridStep
 * and their positions from MinuteToY, so that labels and lines agree. PrintHourLabels narrows the
 * area it is given, so it goes first when both use the same one. Strip text left over keeps the
 * job unfinished, and AppendEntriesTo can pass the strip to another text job.
 */
#include "print/layouts/KDR_DayGridJob.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/KDR_Event.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "print/engine/KDR_DeviceContext.h"
#include "print/engine/KDR_PrintArea.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/layouts/KDR_AgendaList.h"

namespace {
const char kModule[] = "KDR_DayGridJob";
}

KDR_DayGridJob::KDR_DayGridJob(KDR_SharedData* cache) : m_strip(cache), m_cache(cache) {}

KDR_DayGridJob::~KDR_DayGridJob() { DeleteBoxes(); }

// The assignment leaves m_cache alone, which is why the initializer list has to set it.
KDR_DayGridJob::KDR_DayGridJob(const KDR_DayGridJob& other)
    : KDR_CorePrintingJob(other), m_strip(other.m_cache), m_cache(other.m_cache) {
  *this = other;
}

void KDR_DayGridJob::DeleteBoxes() {
  for (Box& b : m_boxes) delete b.text;
  m_boxes.clear();
}

KDR_DayGridJob& KDR_DayGridJob::operator=(const KDR_DayGridJob& other) {
  // Without this test DeleteBoxes would free the very texts about to be cloned.
  if (this == &other) return *this;
  DeleteBoxes();
  for (const Box& b : other.m_boxes)
    m_boxes.push_back({b.left, b.right, b.start, b.end,
                       static_cast<KDR_TextJob*>(b.text->Clone())});
  m_strip = other.m_strip;
  m_first = other.m_first;
  m_last = other.m_last;
  m_hasStrip = other.m_hasStrip;
  KDR_CorePrintingJob::operator=(other);
  return *this;
}

KDR_CorePrintingJob* KDR_DayGridJob::Clone() { return new KDR_DayGridJob(*this); }

uint32_t KDR_DayGridJob::BuildDay(KDR_PrintingContext* context, KDR_EventDayList* timed,
                                  KDR_EventDayList* dayEntries, uint32_t first, uint32_t last,
                                  const KDR_TextOptions& options) {
  KDR_CorePrintingJob::Prepare(context);
  KDR_TextOptions copy = options;
  // The loop below writes the times itself, so both switches are read here and then cleared in the
  // copy that sets up each box's text.
  const uint32_t showStart = copy.ShowStartTime, showEnd = copy.ShowEndTime;
  copy.ShowStartTime = copy.ShowEndTime = 0;
  m_hasStrip = dayEntries != nullptr ? 1 : 0;
  uint32_t rc = 0;
  if (m_hasStrip != 0) {
    KDR_TextOptions strip;
    strip.ShowStartTime = strip.BoldTimes = 1;
    rc = m_strip.Setup(context, &strip);
  }
  m_first = first;
  m_last = last;
  DeleteBoxes();

  KDR_Event* event = nullptr;
  uint32_t left = 0, right = 0;
  const uint16_t day = timed != nullptr ? timed->GetDay() : 0;
  // After a failed strip setup, or without a list, the walk starts at its end, so the loop does
  // not touch timed.
  uint32_t walk = rc == 0 && timed != nullptr ? timed->PlaceBoxes(&event, &left, &right)
                                              : KDR_AL_END_OF_LIST;
  for (; walk == 0 && rc == 0; walk = timed->GetNextBox(&event, &left, &right)) {
    uint32_t level = 0, owner = 0;
    try {
      event->GetAccessLevel(m_cache, level, owner);
    } catch (int) {
      // rc must not stay 0 after a throw, or a day built halfway would pass as a success.
      rc = KDR_Except::s_code != 0 ? KDR_Except::s_code : 1;
      break;
    }
    const uint32_t s = KDR_DateAndTime::UtcToLocal(event->GetStartTime());
    const uint32_t e = KDR_DateAndTime::UtcToLocal(event->GetEndTime());
    // Day numbers run one ahead of the quotient: local minute 2900 gives 2900 / 1440 + 1 = 3, so
    // on day 4 that meeting started before. An end at midnight, 4320, gives day 4 and counts on
    // day 3 as ending after it.
    const bool startsBefore = s / 1440 + 1 < day;
    const bool endsAfter = day < e / 1440 + 1;
    uint32_t startMinute = s % 1440, endMinute = e % 1440;
    // Outside the grid's hours: what ends by its first minute or starts
    // from its last has no height in the grid (a meeting that starts as
    // the grid ends would be a box below its bottom edge), so the strip
    // lists it with those wholly outside.
    if (m_hasStrip != 0 && ((endMinute <= first && !endsAfter) ||
                            (last <= startMinute && !startsBefore))) {
      rc = m_strip.AddMeeting(event);
      continue;
    }
    if (level != 3 && level != 1) continue;
    auto* text = new KDR_TextJob(m_cache);
    rc = text->Setup(context, &copy);
    // A start above the grid cannot be read off the box, so its time is written even with start
    // times off, as for a start at 450 on a grid from 480.
    if (rc == 0 && showStart == 0 && (startMinute < first || startsBefore)) {
      rc = text->AddTimeRange(event, 1, showEnd, 0);
      if (rc == 0) rc = text->AddStyledText(0, "  ", 0);
    } else if (rc == 0 && (showStart != 0 || showEnd != 0)) {
      rc = text->AddTimeRange(event, showStart, showEnd, 0);
      if (rc == 0) rc = text->AddStyledText(0, "  ", 0);
    }
    if (rc == 0) rc = text->AddMeeting(event);
    // Likewise for an end below the grid: with last at 1080, an end at 1110 is added in
    // parentheses after the meeting's text.
    if (rc == 0 && showEnd == 0 && (last < endMinute || endsAfter)) {
      // The words added so far join the read ones, so that the last of
      // them loses its breaks.
      rc = text->Normalize();
      if (rc == 0) rc = text->ClearLastWordBreaks();
      if (rc == 0) rc = text->AddStyledText(0, " (", 0);
      if (rc == 0) rc = text->AddEndTime(event, 0);
      if (rc == 0) rc = text->AddStyledText(0, ")", 0);
      if (rc == 0) rc = text->Normalize();
    }
    // The minute of another day would misplace the box: a start at 1320 the evening before would
    // lie below its end. One minute outside the range marks the cut instead, 479 on a grid from
    // 480. With first at 0 this wraps, and PrintGrid's int32_t cast turns it back into -1.
    if (startsBefore) startMinute = first - 1;
    if (endsAfter) endMinute = last + 1;
    // Stored even when rc is set, because m_boxes owns the text from here on and DeleteBoxes frees
    // it. Inserting at the front reverses the order of the walk.
    m_boxes.insert(m_boxes.begin(), Box{left, right, startMinute, endMinute, text});
  }
  if (rc == 0 && m_hasStrip != 0) {
    for (uint32_t w = dayEntries->GetFirst(&event); w == 0 && rc == 0;
         w = dayEntries->GetNext(&event))
      rc = m_strip.AddNote(event, dayEntries->GetDay());
  }
  if (rc != 0) ReportError(kModule, 100, rc);
  return rc;
}

// With a range of 600 minutes and a label line of 30 per mille, step 15 gives rows of 25, too low,
// so step 30 with rows of 50 is used. The call changes the font of g, so callers select their own
// afterwards.
bool KDR_DayGridJob::GetGridStep(KDR_PrintArea& g, uint32_t* rowMinutes, uint32_t* labelMinutes,
                                 int* rowHeight) {
  g.SelectFont(1, 2, 2);
  const int h = g.ToRelHeight(g.GetFontSize());
  // The reversed range is tested first because the unsigned subtraction would wrap.
  if (m_last <= m_first || m_last - m_first < 30) return false;
  const uint32_t range = m_last - m_first;
  // The rows fill the grid from its first minute at the top to its last at
  // the bottom; the step doubles while a row is no taller than a label
  // line, and never beyond the range.
  uint32_t step = 15, label = 60;
  int height = static_cast<int>(1000 * step / range);
  while (height <= h && step * 2 <= range) {
    step *= 2;
    // Keeps the label interval a multiple of the step: 30 goes with 60, 60 with 120.
    if (step > 59) label *= 2;
    height = static_cast<int>(1000 * step / range);
  }
  if (rowMinutes != nullptr) *rowMinutes = step;
  if (labelMinutes != nullptr) *labelMinutes = label;
  if (rowHeight != nullptr) *rowHeight = height;
  return true;
}

// The minute must not lie before m_first, as the unsigned difference would wrap. On a grid from
// 100 to 1300 for minutes 480 to 1080, minute 780 lies at 100 + 1200 * 300 / 600 = 700.
int KDR_DayGridJob::MinuteToY(const KDR_PrintArea& grid, uint32_t minute) const {
  const int64_t height = grid.GetBottom() - grid.GetTop();
  if (m_last <= m_first) return grid.GetTop();
  return grid.GetTop() +
         static_cast<int>(height * static_cast<int64_t>(minute - m_first) / (m_last - m_first));
}

int KDR_DayGridJob::PrintGrid(KDR_PrintingContext*, KDR_PrintArea* a, const char* title,
                              int titleSizeClass, int textSizeClass, int grey) {
  int status = a->PrintBanner(title, 1, titleSizeClass, 0);
  if (status != 0) return status;
  // PrintHourLabels uses the same 875, and the two must change together or the labels leave their
  // lines.
  KDR_PrintArea g(*a, 0, 0, 1000, m_hasStrip != 0 ? 875 : 1000);
  if (m_hasStrip != 0) {
    KDR_PrintArea strip(*a, 0, 875, 1000, 125);
    strip.SetLineWidth(1);
    status = strip.SelectFont(0, 0, textSizeClass);
    if (status == 0) status = strip.DrawRect(0, 0, 1000, 1000);
    if (status == 0) status = static_cast<int>(m_strip.PrintText(nullptr, &strip, 0));
    if (status == 0 && m_strip.IsFinished() == 0) status = strip.DrawFoldedCorner();
    if (status != 0) return status;
  }
  uint32_t step = 0, label = 0;
  const bool hasRows = GetGridStep(g, &step, &label, nullptr);
  g.SetLineWidth(1);
  status = g.SelectFont(0, 0, textSizeClass);
  if (status == 0) status = g.DrawRect(0, 0, 1000, 1000);
  if (status == 0 && hasRows) {
    // The first and last minute are left out, since the frame already has lines there.
    for (uint32_t m = m_first + step; m < m_last && status == 0; m += step) {
      g.SetLineWidth(m % label == 0 ? 1 : 0);
      status = g.DrawLineAbs(g.GetLeft(), MinuteToY(g, m), g.GetRight() - g.GetLeft(), 0);
    }
    // Boxes come after the row lines so that their fill covers the lines behind them.
    for (const Box& b : m_boxes) {
      if (status != 0) break;
      // A box from the day before starts a minute before the grid, which
      // on a grid from midnight is minute -1.
      int64_t s = static_cast<int32_t>(b.start), e = static_cast<int32_t>(b.end);
      // Both tests use the stored times, before either is clamped, so 479 to 1081 is cut at both
      // ends and becomes 480 to 1080.
      const bool cutTop = s < m_first && m_first < e;
      const bool cutBottom = s < m_last && m_last < e;
      if (cutTop) s = m_first;
      if (cutBottom) e = m_last;
      // What still lies outside has no part in the grid, such as 420 to 480 on a grid from 480.
      // BuildDay stores such boxes when there is no strip.
      if (s < m_first || e > m_last) continue;
      KDR_PrintArea box(g, static_cast<int>(b.left), 0, static_cast<int>(b.right - b.left), 0);
      // Top and bottom are set in device units, from the same function as the row lines, so box
      // edges and lines meet.
      box.SetRect(box.GetLeft(), MinuteToY(g, static_cast<uint32_t>(s)), box.GetRight(),
                  MinuteToY(g, static_cast<uint32_t>(e)));
      box.SetLineWidth(2);
      status = grey != 0 ? box.FillGreyRect(0, 0, 1000, 1000) : box.FillWhiteRect(0, 0, 1000, 1000);
      if (status != 0) break;
      if (!cutTop && !cutBottom) {
        status = box.DrawRect(0, 0, 1000, 1000);
      } else {
        status = box.DrawLine(0, 0, 0, 1000);
        if (status == 0) status = box.DrawLine(1000, 0, 0, 1000);
        // A cut edge is drawn dashed, then thin and solid.
        auto edge = [&box](int y, bool cut) {
          int st = 0;
          if (cut) {
            box.SetDash(2);
            box.SetLineWidth(1);
            st = box.DrawLine(0, y, 1000, 0);
            box.SetDash(0);
            box.SetLineWidth(0);
          }
          if (st == 0) st = box.DrawLine(0, y, 1000, 0);
          // The bottom edge is drawn first, so without this an uncut top after a cut bottom would
          // come out at width 0.
          if (cut) box.SetLineWidth(2);
          return st;
        };
        if (status == 0) status = edge(1000, cutBottom);
        if (status == 0) status = edge(0, cutTop);
        box.SetDash(0);
      }
      if (status == 0) status = static_cast<int>(b.text->PrintText(nullptr, &box, 0));
    }
  }
  // The strip alone decides whether more is to come; text that did not fit its box does not count.
  if (status == 0 && m_hasStrip != 0) {
    SetFinished(m_strip.IsFinished());
    SetContinued(m_strip.IsContinued());
  } else {
    SetFinished(1);
    SetContinued(0);
  }
  return status;
}

int KDR_DayGridJob::PrintHourLabels(KDR_PrintingContext* context, KDR_PrintArea* a,
                                    int bannerSizeClass) {
  const bool twentyFour = context == nullptr || context->Uses24HourClock() != 0;
  int status = a->SelectFont(1, 0, twentyFour ? 2 : 1);
  if (status != 0) return status;
  const int labelSize = twentyFour ? 2 : 1;
  const char* format = twentyFour ? "%H " : "%I%p ";
  char text[40];
  // 525600 is 365 times 1440, a whole number of days, so adding m further down gives the time of
  // day m.
  KDR_DateAndTime::FormatMinutes(525600, twentyFour ? "%H  " : "%I%p  ", text, sizeof(text));
  int w = 0;
  a->ShrinkLeftByText(text, 0, &w);
  // Measured again after the shrink, because the label boxes are laid out in per mille of the
  // narrowed area.
  w = a->ToRelWidth(a->GetDeviceContext()->GetTextWidth(text));
  const KDR_PrintArea whole(*a);
  KDR_PrintArea c(*a);
  status = c.PrintBanner("", 0, bannerSizeClass, 1);
  if (status != 0) return status;
  if (m_hasStrip != 0) c = KDR_PrintArea(c, 0, 0, 1000, 875);
  uint32_t step = 0, label = 0;
  if (!GetGridStep(c, &step, &label, nullptr)) return 0;
  // A label on every row line, the grid's first and last minute included,
  // centred on its line; held inside the label column (which reaches up
  // beside the banner and down to the area's end), so that a label at the
  // grid's first or last line does not run into its neighbour's column.
  struct Label {
    std::string text;
    int style, sizeClass, top, size;
  };
  std::vector<Label> labels;
  for (uint32_t m = m_first; m <= m_last && status == 0; m += step) {
    const bool bold = m % label == 0;
    status = bold ? c.SelectFont(1, 2, labelSize) : c.SelectFont(1, 0, 0);
    if (status != 0) break;
    // With labels every 120 minutes, 540 is not bold but still shows its hour; 510 shows just
    // "30".
    if (bold || m % 60 == 0)
      KDR_DateAndTime::FormatMinutes(525600 + m, format, text, sizeof(text));
    else
      std::snprintf(text, sizeof(text), "%u ", m % 60);
    const int size = c.GetFontSize();
    const int top =
        std::max(whole.GetTop(), std::min(MinuteToY(c, m) - size / 2, whole.GetBottom() - size));
    labels.push_back({text, bold ? 2 : 0, bold ? labelSize : 0, top, size});
  }
  if (status != 0) return status;
  // The last label, held up inside the column, may come to cover the one
  // above it: that one is left out.
  if (labels.size() > 2) {
    // If the last label is held at 1260 and the one before starts at 1230 with size 40, it reaches
    // 1270 and is dropped. The first label stays in any case.
    const Label& before = labels[labels.size() - 2];
    if (before.top + before.size > labels.back().top) labels.erase(labels.end() - 2);
  }
  // Drawing waits for a second pass because the last label's place decides whether its neighbour
  // stays.
  for (const Label& l : labels) {
    status = c.SelectFont(1, l.style, l.sizeClass);
    if (status != 0) break;
    // The negative offset puts the box left of the grid, ending at its left edge.
    KDR_PrintArea labelBox(c, -2 * w, 0, 2 * w, 0);
    labelBox.SetRect(labelBox.GetLeft(), l.top, labelBox.GetRight(), l.top + l.size);
    status = labelBox.DrawTextAligned(l.text.c_str(), 2, 1);
  }
  return status;
}

// The job is marked finished even when Append fails, so the result is the caller's sign of a
// failure.
uint32_t KDR_DayGridJob::AppendEntriesTo(KDR_TextJob* job) {
  uint32_t rc = job->Append(m_strip);
  SetFinished(1);
  SetContinued(0);
  return rc;
}

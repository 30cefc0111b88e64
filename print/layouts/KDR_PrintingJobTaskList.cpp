/*
 * Prints the tasks of a window's list as flowing text inside a framed table. SetRequest keeps the
 * list pointer, Prepare turns its rows into lines of m_text, and each PrintPage call draws the
 * frames again and lets m_text go on where the previous page stopped. The list is read only in
 * Prepare, so it has to live until then; the pages depend on m_text alone. Frames and text line up
 * because both take their columns from KDR_TextJob's date template.
 */
#include "print/layouts/KDR_PrintingJobTaskList.h"

#include "foundation/KDR_String.h"
#include "lists/KDR_Folder.h"
#include "lists/KDR_FolderListBox.h"
#include "print/engine/KDR_PrintArea.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/layouts/KDR_PrintSources.h"
#include "print/layouts/KDR_PrintingJobItems.h"
#include "print/options/KDR_PrintingOptions.h"

namespace {
constexpr uint16_t kStart = 21122, kDue = 21101, kCompleted = 21123, kDescription = 21084;

// A heading bar over a column of the table and the column's frame down
// the whole table.
int Column(const KDR_PrintArea& table, int x1, int x2, int barHeight, uint16_t title) {
  // Positions are thousandths of the table: x1 = 100 and x2 = 250 give a bar 150 wide.
  KDR_PrintArea bar(table, x1, 0, x2 - x1, barHeight);
  int status = bar.PrintBanner(KDR_String().LoadString(title).GetBuffer(), 1, 1, 0);
  if (status != 0) return status;
  KDR_PrintArea column(table, x1, 0, x2 - x1, 1000);
  column.SetLineWidth(0);
  return column.DrawRect(0, 0, 1000, 1000);
}
}  // namespace

int KDR_PrintingJobTaskList::SetRequest(int32_t requestId, const VELAPI_xItemId* owner,
                                        void* items) {
  // The cast is unchecked: items must be a KDR_FolderListBox or null, which Prepare takes as a
  // list without rows.
  m_list = static_cast<KDR_FolderListBox*>(items);
  return SetSubject(static_cast<uint16_t>(requestId), owner, 0);
}

int KDR_PrintingJobTaskList::Prepare(KDR_PrintingContext* context) {
  int status = KDR_PrintingJob::Prepare(context);
  if (status != 0) return status;
  KDR_PrintingOptions* o = nullptr;
  context->GetOptions(&o);
  KDR_TextOptions options;
  options.DateInTemplate = 1;
  options.ShowTaskComment = o->taskComment;
  options.CommentLimit = o->taskMaxCommentChars;
  options.ShowTaskStart = o->taskStartDate;
  options.ShowTaskDue = o->taskDueDate;
  options.ShowTaskCompletion = o->taskCompletionDate;
  uint32_t rc = m_text.Setup(context, &options);
  const uint32_t rows = m_list != nullptr ? m_list->GetRowCount() : 0;
  for (uint32_t r = 0; r < rows && rc == 0; ++r) {
    // A row of another type or without a task adds no line and the loop goes on; a failing
    // AddTaskLine ends it.
    auto* row = dynamic_cast<KDR_PrintTaskRow*>(m_list->GetRowFolder(r));
    KDR_Task* task = row != nullptr ? row->GetTask() : nullptr;
    if (task != nullptr) rc = m_text.AddTaskLine(task);
  }
  return static_cast<int>(rc);
}

int KDR_PrintingJobTaskList::PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) {
  int status = PrintHeader(context, area, kHeaderTitleOnly);
  if (status == 0) status = area->SetLineWidth(0);
  if (status == 0) status = PrintPrintedFor(context, area);
  if (status == 0) status = area->SelectFont(0, 0, 1);
  if (status != 0) return status;
  area->ShrinkBottom(1);
  // The table takes the page area; the lines keep half a font size from
  // its sides.
  KDR_PrintArea table(*area);
  const int inset = area->ToRelWidth(area->GetFontSize() / 2);
  area->SetSubArea(table, inset, 0, 1000 - 2 * inset, 1000);

  KDR_PrintingOptions* o = nullptr;
  context->GetOptions(&o);
  // measure gets no tasks. It has the same DateInTemplate setting as m_text and only supplies the
  // column offsets.
  KDR_TextJob measure(m_cache);
  KDR_TextOptions dates;
  dates.DateInTemplate = 1;
  uint32_t rc = measure.Setup(context, &dates);
  if (rc != 0) return static_cast<int>(rc);
  table.ComputeColumnWidths(context->GetDeviceContext(), &measure);
  status = table.SelectFont(1, 0, 1);
  if (status == 0) status = table.SetLineWidth(0);
  if (status != 0) return status;
  const int bar = 3 * table.ToRelHeight(table.GetFontSize()) / 2;
  // tab(k): the width of the column templates 0 to k (the lead column
  // and the dates), whose end the text keeps as level offset k + 1.
  const auto tab = [&](int k) {
    return table.ToRelWidth(
        static_cast<int>(measure.GetLevelOffset(static_cast<uint8_t>(k + 1))));
  };
  // c numbers the next column, and a hidden date uses up no number. With start and completion
  // shown, start runs from tab(0) to tab(1), completion from tab(1) to tab(2) and the description
  // from tab(2) to 1000.
  int c = 1;
  const struct {
    uint32_t shown;
    uint16_t title;
  } columns[3] = {{o->taskStartDate, kStart}, {o->taskDueDate, kDue},
                  {o->taskCompletionDate, kCompleted}};
  for (const auto& column : columns) {
    if (column.shown == 0) continue;
    status = Column(table, tab(c - 1), tab(c), bar, column.title);
    if (status != 0) return status;
    ++c;
  }
  if (c > 1) {
    status = Column(table, tab(c - 1), 1000, bar, kDescription);
    if (status != 0) return status;
    area->ShrinkTop(4);
  }
  area->ShrinkBottom(1);
  m_text.ClearFirstWordBreaks();
  status = area->SelectFont(0, 0, 1);
  if (status != 0) return status;
  // Taken before PrintText, so that KDR_EndFlowingPage can tell whether this page took any words.
  const auto before = GetRemaining(&m_text);
  rc = m_text.PrintText(context, area, 1);
  if (rc != 0) return static_cast<int>(rc);
  KDR_EndFlowingPage(*this, m_text, before);
  return 0;
}

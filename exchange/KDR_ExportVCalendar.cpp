/*
 * Gathers the events and tasks of an output in one parse tree and turns the tree into text only
 * when the output closes. WriteEvent and WriteTask add to m_tree; CloseOutput sends it byte by
 * byte through PutLineCallback and frees it. A null tree means there is nothing to write. The tree
 * is therefore freed before each open, or the entries of one agenda would appear in the file of
 * the next.
 */
#include "exchange/KDR_ExportVCalendar.h"

#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_codes.h"
#include "lib/base/bk_date.h"
#include "lib/base/errlog.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_writer.h"

#include <cstring>

KDR_ExportVCalendar::KDR_ExportVCalendar(KDR_Database* database) : KDR_ExportASCII(database) {
  m_extension = ".vcs";
}

KDR_ExportVCalendar::KDR_ExportVCalendar(KDR_Database* database, KDR_OutStream& out)
    : KDR_ExportASCII(database, out) {
  m_extension.LoadString(22828);
}

KDR_ExportVCalendar::~KDR_ExportVCalendar() { FreeTree(); }

void KDR_ExportVCalendar::FreeTree() {
  if (m_tree != nullptr) DestroyParseTree(&m_tree);
  // Null again after the release, so a repeated call does nothing.
  m_tree = nullptr;
}

uint32_t KDR_ExportVCalendar::OpenForItem(const VELAPI_xItemId& item) {
  FreeTree();
  return KDR_ExportASCII::OpenForItem(item);
}

uint32_t KDR_ExportVCalendar::OpenOutput() {
  FreeTree();
  return KDR_ExportASCII::OpenOutput();
}

void KDR_ExportVCalendar::DiscardOutput() {
  FreeTree();
  KDR_ExportASCII::DiscardOutput();
}

// An exception must not pass through the vCalendar writer's own frames, so it is caught here and
// handed back as a failure code.
uint32_t KDR_ExportVCalendar::PutLineCallback(void* stream, int byte) {
  KDR_ExportVCalendar* self = static_cast<KDR_ExportVCalendar*>(stream);
  try {
    return self->PutChar(byte) ? 0u : static_cast<uint32_t>(kVCalPutFailed);
  } catch (int) {
    return kVCalPutFailed;
  }
}

bool KDR_ExportVCalendar::PutChar(int byte) {
  char c = static_cast<char>(byte);
  Put(&c, 1);
  // The stream's state is tested after each byte; a failure leaves as an exception, which
  // PutLineCallback turns into its code.
  if (!IsOutputGood()) KDR_Except::ResourceException();
  return true;
}

uint32_t KDR_ExportVCalendar::CloseOutput() {
  if (m_tree == nullptr) {
    // Nothing at full access: no output.
    DiscardOutput();
    return kExportNothing;
  }
  uint32_t code = vCal_ParseTreeToStreamPutEx(m_tree, this, PutLineCallback, m_version,
                                              GetProductName(), nullptr);
  // Freed before the code is examined, so every path below leaves no tree behind.
  FreeTree();
  if (code != 0 && IsInteractive()) {
    // The writer stopped: the partly written file goes.
    bool shown = !IsOutputGood();
    DiscardOutput();
    if (shown) ShowMessage(2, 22827, nullptr);
    return kExportWriteError;
  }
  // A caller's stream is closed even after the writer failed, and the write error then outranks
  // the result of the close.
  uint32_t closed = KDR_ExportASCII::CloseOutput();
  return code != 0 ? static_cast<uint32_t>(kExportWriteError) : closed;
}

// The numbers 220 to 222 tell which of the three calls failed.
void KDR_ExportVCalendar::GetTasks(const VELAPI_xItemId& item, uint16_t startDay,
                                   uint16_t endDay, std::vector<KDR_Task*>& tasks) {
  KDR_BusyScope busy;
  KDR_SharedData* cache = m_database != nullptr ? m_database->GetSharedData() : nullptr;
  if (cache == nullptr) return;
  BK_DATE today;
  std::memset(&today, 0, sizeof today);
  uint32_t code = KDR_DateAndTime::GetToday(today);
  if (code != 0) KDR_Except::ServiceException("KDR_ExportVCalendar", 220, code);
  uint16_t todayDay = 0;
  code = BK_DateGetDayId(&today, &todayDay);
  if (code != 0) KDR_Except::ServiceException("KDR_ExportVCalendar", 221, code);
  BK_LIST out = nullptr;
  code = cache->GetTasksForDays(item, startDay, endDay, todayDay, &out, 2);
  KDR_Task* task = nullptr;
  for (uint32_t c = BK_ListGetFirst(out, nullptr, &task); out != nullptr && c == 0;
       c = BK_ListGetNext(out, nullptr, &task))
    tasks.push_back(task);
  // The list goes before the code is judged, so neither the early return nor the exception leaks
  // it; the task pointers collected from it are handed on.
  if (out != nullptr) BK_ListDestroy(&out);
  // Tasks the user may not read are left out as those below full access are.
  if (code == API_NOT_ALLOWED) {
    tasks.clear();
    return;
  }
  // 0x15020 is accepted like 0, and the tasks collected so far are kept.
  if (code != 0 && code != 0x15020) KDR_Except::ServiceException("KDR_ExportVCalendar", 222, code);
}

bool KDR_ExportVCalendar::WriteEvent(const VELAPI_xItemId&, KDR_Event& event) {
  try {
    // An event below full access is passed over as a success; only a failed conversion is put on
    // the left-out list and answers false.
    if (!HasFullAccess(event)) return true;
    m_database->InstanceToParseTree(&m_tree, 0, event.GetEvent(), event.GetInstance(),
                                    m_version);
    return true;
  } catch (int kind) {
    WriteErrLog(2, KDR_Except::s_code, "KDR_ExportVCalendar::WriteEvent: convert the occurrence");
    LeaveOut(event.GetInstance().start, event.GetTitle(), kind);
    return false;
  }
}

bool KDR_ExportVCalendar::WriteTask(const VELAPI_xItemId&, KDR_Task& task) {
  try {
    if (!HasFullAccess(task)) return true;
    VELAPI_Task record;
    task.GetTask(record);
    m_database->TaskToParseTree(&m_tree, 0, record, m_version);
    return true;
  } catch (int kind) {
    WriteErrLog(2, KDR_Except::s_code, "KDR_ExportVCalendar::WriteTask: convert the task");
    // The record read inside the try is out of scope here, so it is read again for its time and
    // title.
    VELAPI_Task record;
    task.GetTask(record);
    // strnlen stops at the size of the array, so a title that fills it without a terminator is not
    // read past its end.
    LeaveOut(record.due_time, std::string(record.title, strnlen(record.title, sizeof record.title)),
             kind);
    return false;
  }
}

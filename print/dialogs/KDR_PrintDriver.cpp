/*
 * Takes one print run from the sheet's measures to the printer command. Start makes the device and
 * the context and builds the jobs; once it has returned 0, PrintNextSheet is called until it
 * answers true, and that last call also ends the document and runs SendToPrinter. The calls share
 * the context and status: a failure ends the run, and its code stays in status.
 */
#include "print/dialogs/KDR_PrintDriver.h"

#include <errno.h>
#include <unistd.h>

#include "foundation/KDR_String.h"
#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_Printloop.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/options/KDR_PagesToPrint.h"
#include "print/options/KDR_PrintingOptions.h"
#include "foundation/CFile.h"

KDR_PrintDriver::KDR_PrintDriver(const KDR_PrintingOptions& options,
                                 const KDR_PagesToPrint& request, const CPrinterConfig& config,
                                 CFile* output)
    : m_options(options), m_request(request), m_config(config), m_output(output) {}

KDR_PrintDriver::~KDR_PrintDriver() {
  // The context's jobs draw on the device: the context goes first.
  m_context.reset();
  m_device.reset();
}

void KDR_PrintDriver::GetSheet(int32_t* width, int32_t* height, int* landscape) const {
  // The lookup works on a copy, so m_config keeps its paper whatever GetPaperIndex does to config.
  CPrinterConfig config = m_config;
  int index = config.GetPaperIndex(config.paperId);
  // A paper no menu offers prints on the Letter of the reset defaults.
  if (index == 0) index = config.GetPaperIndex(config.paperId);
  KDR_PrintingOptions::GetPaperSize(index, width, height);
  if (m_options.orientation == 1) {
    *landscape = 0;
  } else {
    *landscape = 1;
    // The sides change places: 8500 by 11000 becomes 11000 by 8500.
    int32_t w = *width;
    *width = *height;
    *height = w;
  }
}

int KDR_PrintDriver::Start(KDR_Database* database, KDR_SharedData* sharedData) {
  int32_t width = 0, height = 0;
  int landscape = 0;
  GetSheet(&width, &height, &landscape);
  m_device.reset(new CPostScriptDeviceContext(m_output, "fonts", landscape, width, height));
  m_context.reset(new KDR_PrintingContext(database, sharedData));
  status = KDR_Printloop::BuildJobs(m_context.get(), m_device.get(), m_request, m_options);
  if (status != 0) {
    failLabel = 100;
    printing = 0;
    return status;
  }
  uint16_t code = 0;
  KDR_CorePrintingJob* job = nullptr;
  m_hasJobs = m_context->GetFirstJob(&code, &job) == 0;
  currentSheet = 1;
  printing = 1;
  return 0;
}

bool KDR_PrintDriver::PrintNextSheet() {
  if (printing == 0) return true;
  // A run without jobs has no sheet to write.
  if (m_hasJobs && m_context->HasMoreToPrint() != 0) {
    status = KDR_Printloop::PrintSheets(m_context.get(), currentSheet);
    if (status == 0) ++sheetsPrinted;
  }
  if (status == 0 && m_hasJobs && m_context->HasMoreToPrint() != 0) {
    // With three sheets the calls answer false, false, true, and currentSheet and sheetsPrinted
    // both end at 3.
    ++currentSheet;
    return false;
  }
  printing = 0;
  // The document is ended before it is sent, because the command reads the finished file by its
  // path. A run without jobs comes here too.
  if (status == 0) status = KDR_Printloop::EndDocument(m_context.get());
  if (status == 0) status = SendToPrinter();
  if (status != 0) failLabel = 200;
  return true;
}

int KDR_PrintDriver::SendToPrinter() {
  statusText.clear();
  m_script.reset(new CTempFile);
  // A destination other than 0 runs no command, and statusText stays empty as cleared above.
  if (m_config.destination != 0) return 0;
  const int code = KDR_RunPrinterCommand(m_config.command, m_output->GetPath(), *m_script, command);
  if (code != 0) return code;
  statusText = command.statusText;
  return 0;
}

int KDR_PrintDriver::RemoveOutput() {
  // When Discard fails, its code is answered and the file is not unlinked.
  const int dropped = m_output->Discard();
  if (dropped != CFILE_OK) return dropped;
  return unlink(m_output->GetPath()) == 0 || errno == ENOENT ? CFILE_OK : CFILE_REMOVE;
}

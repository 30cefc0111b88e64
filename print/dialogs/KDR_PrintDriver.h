// KDR_PrintDriver: one print run of the "Print Status" dialog without its
// window. Start creates the PostScript device over the output file and the
// printing context, and builds the jobs; each PrintNextSheet writes one
// sheet; after the last one the document is ended and, for the printer
// destination, the configuration's command is run on the file through the
// run's temporary script, which goes with the driver. The dialog reports
// the failures; the
// driver only answers them (label 100 building the jobs, 200 a sheet, the
// end of the document or the command).
#ifndef QV_PRINT_DIALOGS_KDR_PRINTDRIVER_H
#define QV_PRINT_DIALOGS_KDR_PRINTDRIVER_H

#include <cstdint>
#include <memory>
#include <string>

#include "print/dialogs/KDR_PrinterCommand.h"
#include "print/options/CPrinterConfig.h"

class CFile;
class CTempFile;
class CPostScriptDeviceContext;
class KDR_Database;
class KDR_PagesToPrint;
class KDR_PrintingContext;
class KDR_PrintingOptions;
class KDR_SharedData;

class KDR_PrintDriver {
 public:
  // Nothing is kept but the pointers; the caller keeps them alive.
  KDR_PrintDriver(const KDR_PrintingOptions& options, const KDR_PagesToPrint& request,
                  const CPrinterConfig& config, CFile* output);
  ~KDR_PrintDriver();
  KDR_PrintDriver(const KDR_PrintDriver&) = delete;
  KDR_PrintDriver& operator=(const KDR_PrintDriver&) = delete;

  // The sheet in page units as the device gets it (Letter for a paper
  // outside the table), with the landscape flag.
  void GetSheet(int32_t* width, int32_t* height, int* landscape) const;
  // 0, or the code of BuildJobs (failLabel 100).
  int Start(KDR_Database* database, KDR_SharedData* sharedData);
  // Writes sheet currentSheet; true when the run is over (finished or
  // failed: see status and failLabel).
  bool PrintNextSheet();
  // Runs the printer command on the ended document (a file destination
  // leaves the status text empty).
  int SendToPrinter();
  // Drops what the run wrote (CFile::Discard) and removes the output file,
  // a temporary file or a file chosen by the user alike (a file already
  // gone is no failure). 0 or the file error code.
  int RemoveOutput();

  uint16_t currentSheet = 0;
  int printing = 0;
  int sheetsPrinted = 0;
  int status = 0;
  int failLabel = 0;
  std::string statusText;
  KDR_CommandOutcome command;

 private:
  const KDR_PrintingOptions& m_options;
  const KDR_PagesToPrint& m_request;
  CPrinterConfig m_config;
  CFile* m_output;
  bool m_hasJobs = false;
  std::unique_ptr<CPostScriptDeviceContext> m_device;
  std::unique_ptr<KDR_PrintingContext> m_context;
  std::unique_ptr<CTempFile> m_script;
};

#endif

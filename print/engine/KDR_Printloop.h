// KDR_Printloop: prints the jobs of a printing context sheet by sheet,
// as many pages on one sheet as its grid holds; a job prints one page per
// call and may go on over several pages and sheets. No state of its own.
//
// Results: 0 or the first failing status of the device or a job (the
// context's moreToPrint is cleared then). A first job never prepared is
// internal error 500 of "KDR_Printloop"; the sheet still ends.
#ifndef QV_PRINT_ENGINE_KDR_PRINTLOOP_H
#define QV_PRINT_ENGINE_KDR_PRINTLOOP_H

#include <cstdint>

class KDR_DeviceContext;
class KDR_PagesToPrint;
class KDR_PrintingContext;
class KDR_PrintingOptions;

struct KDR_Printloop {
  // Starts the document, initialises the context and fills it with the
  // jobs of the request: per agenda and period for agenda and group pages,
  // one job for an item request. 0 or the first failing
  // status; the context's moreToPrint is cleared on a failure. The jobs are
  // the layouts' (print/layouts), whose library holds this operation.
  static int BuildJobs(KDR_PrintingContext* context, KDR_DeviceContext* deviceContext,
                       const KDR_PagesToPrint& request, const KDR_PrintingOptions& options);
  // Prints the sheet and any sheets before it not yet printed; an earlier
  // sheet is printed again (the preview stepping back). A run without jobs
  // prints no sheet at all.
  static int PrintSheets(KDR_PrintingContext* context, uint16_t sheet);
  static int PrintSheet(KDR_PrintingContext* context, uint16_t sheet);
  // Ends the document: the status of the device's EndDoc. Afterwards a
  // preview switches the busy cursor off through an outermost marker; a
  // printed run enables the busy cursor again (CBusyCursor).
  static int EndDocument(KDR_PrintingContext* context);
};

#endif

/*
 * Prints sheets by giving each page of the grid to the job at the front of the context's list,
 * which keeps its turn until it reports that it is finished. PrintSheets works up from the last
 * committed sheet to the one asked for, or prints a single sheet again when that is not ahead. For
 * a preview, PrintSheet clones the prepared jobs before they draw and saves the clones as the
 * state of the sheet, from which it can be repeated.
 */
#include "print/engine/KDR_Printloop.h"

#include "data/CBusyCursor.h"
#include "foundation/KDR_AppServices.h"
#include "print/engine/KDR_CorePrintingJob.h"
#include "print/engine/KDR_DeviceContext.h"
#include "print/engine/KDR_PrintArea.h"
#include "print/engine/KDR_PrintingContext.h"

int KDR_Printloop::PrintSheets(KDR_PrintingContext* context, uint16_t sheet) {
  // Nothing (left) to print: no empty sheet is started.
  auto noJobs = [context]() {
    KDR_CorePrintingJob* job = nullptr;
    if (context->GetFirstJob(nullptr, &job) == 0) return false;
    context->SetMoreToPrint(0);
    return true;
  };
  context->SetCurrentSheet(sheet);
  int status = 0;
  if (context->GetCommittedSheet() < sheet) {
    // Sheets in between have to be printed too, as each one starts where the jobs stood after the
    // one before: with sheet 2 committed, asking for 5 prints 3, 4 and 5. The 32-bit counter can
    // pass 65535 and end the loop.
    for (uint32_t s = context->GetCommittedSheet() + 1u; s <= sheet && status == 0; ++s) {
      context->SetCurrentSheet(static_cast<uint16_t>(s));
      if (noJobs()) return 0;
      status = PrintSheet(context, static_cast<uint16_t>(s));
    }
  } else {
    if (noJobs()) return 0;
    status = PrintSheet(context, sheet);
  }
  if (status != 0) context->SetMoreToPrint(0);
  return status;
}

int KDR_Printloop::PrintSheet(KDR_PrintingContext* context, uint16_t sheet) {
  KDR_DeviceContext* dc = context->GetDeviceContext();
  KDR_PrintArea whole(dc);
  KDR_PrintArea page;
  uint16_t n = 0;
  context->GetSubPageCount(&n);
  KDR_PrintingOptions* options = nullptr;
  context->GetOptions(&options);

  int status = 0;
  KDR_CorePrintingJob* job = nullptr;
  uint16_t key = 0;
  uint16_t count = 0;
  // A page finishes at most one job, so a sheet of n pages needs no more than its first n jobs
  // prepared.
  for (int rc = context->GetFirstJob(&key, &job); rc == 0 && count < n && status == 0;
       rc = context->GetNextJob(&key, &job), ++count) {
    if (job->IsPrepared() == 0) status = job->Prepare(context);
  }
  KDR_PrintingContext::JobList clones;
  if (status == 0 && dc->IsPreview() != 0) {
    // Cloned after preparation and before the first page, because printing changes the jobs and
    // deletes finished ones.
    for (int rc = context->GetFirstJob(&key, &job); rc == 0; rc = context->GetNextJob(&key, &job))
      if (job->IsPrepared() != 0) clones.emplace_back(key, job->Clone());
  }
  if (status == 0) status = dc->StartPage();
  if (status == 0) {
    int pl, pt, pr, pb;
    whole.GetDeviceContext()->GetPrintableRect(&pl, &pt, &pr, &pb);
    int l, t, r, b, il, it, ir, ib;
    int p = 1;
    for (status = context->GetFirstSubPage(&l, &t, &r, &b, &il, &it, &ir, &ib); status == 0;
         status = context->GetNextSubPage(&l, &t, &r, &b, &il, &it, &ir, &ib), ++p) {
      if (options->cutLines != 0) {
        whole.SetLineWidth(0);
        status = whole.SetDash(1);
        // Adding the inner margins back gives the outer edge of the cell, where the sheet is cut.
        if (status == 0) status = whole.DrawLineAbs(r + ir, pt, 0, pb - pt);
        if (status == 0) status = whole.DrawLineAbs(pl, b + ib, pr - pl, 0);
        if (status == 0) status = whole.SetDash(0);
        if (status != 0) break;
      }
      page.SetSubArea(whole, whole.ToRelWidth(l - pl), whole.ToRelHeight(t - pt),
                      whole.ToRelWidth(r - l), whole.ToRelHeight(b - t));
      // Restarting the walk for each page also puts the position on this job, which
      // DeleteCurrentJob relies on below.
      if (context->GetFirstJob(nullptr, &job) != 0) {
        status = KDR_PrintingContext::kEndOfJobs;
        break;
      }
      if (job->IsPrepared() == 0) {
        ReportInternalError("KDR_Printloop", 500);
        status = 1;
        break;
      }
      // Sheets and pages both count from 1: with 4 pages to a sheet, the second page of sheet 3 is
      // 4 * 2 + 2 = 10.
      job->SetPageNumber(static_cast<uint16_t>(n * (sheet - 1) + p));
      status = job->PrintPage(context, &page);
      if (status != 0) break;
      if (job->IsFinished() != 0) {
        delete job;
        context->DeleteCurrentJob();
      }
    }
    if (status == KDR_PrintingContext::kEndOfGrid || status == KDR_PrintingContext::kEndOfJobs)
      status = 0;
  }
  if (dc->IsPreview() != 0) {
    if (status == 0) {
      // Saved only after the page loop; once a state exists the job walks would turn to the clones
      // and use them up.
      context->SaveSheetState(clones);
    } else {
      for (auto& c : clones) delete c.second;
    }
  }
  int last = 0;
  context->IsLastSheet(&last, sheet);
  context->SetMoreToPrint(last != 0 || status != 0 ? 0 : 1);
  if (status == 0) status = dc->EndPage();
  // Committed only after the device has ended the page, so a sheet that failed is started again by
  // the next call.
  if (status == 0) context->CommitSheet();
  return status;
}

int KDR_Printloop::EndDocument(KDR_PrintingContext* context) {
  KDR_DeviceContext* dc = context->GetDeviceContext();
  int status = dc->EndDoc();
  // The busy cursor goes through the installed application services (the
  // Motif side switches the windows' cursors there).
  if (dc->IsPreview() != 0) {
    CBusyCursor marker;  // ends, and so switches the cursor off, at once
  } else {
    CBusyCursor::Enable(true);
  }
  return status;
}

// The address-book layouts, flowing text in one to three columns a page
// under the plain header. The view page (22700) prints every row of the
// window's list in its order and indentation: group headings, one line
// per entry (its compact text, or the values of the shown columns), only
// the marked entries when the layout says so. The entries page (22717)
// prints the selected rows in full: every field of each entry, or the
// fields of the preferences' columns with their names; an entry of a
// selected group is printed once, under the group.
//
// Requests: a view page's items are the window's KDR_FolderListBox, which
// is a KDR_PrintABList too; an entries page's items are a KDR_PrintABView
// pointer. Columns outside 1-3 count as 1.
//
// Results: Prepare answers 0 or the first failing code of the text or of
// reading an entry; PrintPage 0 or the device's status. A page that takes
// no word ends the job (internal error 5010 of "KDR_PrintingJob").
#ifndef QV_PRINT_LAYOUTS_KDR_PRINTINGJOBADDRBOOK_H
#define QV_PRINT_LAYOUTS_KDR_PRINTINGJOBADDRBOOK_H

#include <cstdint>

#include "print/engine/KDR_PrintingJob.h"
#include "print/text/KDR_TextJob.h"

class KDR_ABSubRec;
class KDR_FolderListBox;
class KDR_PrintABList;
class KDR_PrintABView;
class KDR_SharedData;

// What both address-book jobs share: the text and its pages.
class KDR_PrintingJobABBase : public KDR_PrintingJob {
 public:
  explicit KDR_PrintingJobABBase(KDR_SharedData* cache) : m_text(cache), m_cache(cache) {}
  KDR_TextJob& GetText() { return m_text; }

 protected:
  // The text afresh with the options of the address-book texts.
  uint32_t StartText(KDR_PrintingContext* context);
  // The entry's full text or its compact line, read from the store.
  uint32_t AddEntryText(KDR_PrintingContext* context, KDR_PrintABList* list, KDR_ABSubRec* entry,
                        bool line);
  // Column widths of the page's columns: each column's share less `gap`.
  int PrintColumns(KDR_PrintingContext* context, KDR_PrintArea* area, int gap);

  KDR_TextJob m_text;
  KDR_SharedData* m_cache;
};

class KDR_PrintingJobAddrBook : public KDR_PrintingJobABBase {
 public:
  explicit KDR_PrintingJobAddrBook(KDR_SharedData* cache) : KDR_PrintingJobABBase(cache) {}
  int SetRequest(int32_t requestId, uintptr_t book, KDR_FolderListBox* list, uintptr_t view);
  int Prepare(KDR_PrintingContext* context) override;
  int PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) override {
    return PrintColumns(context, area, 0);
  }
  KDR_CorePrintingJob* Clone() override { return new KDR_PrintingJobAddrBook(*this); }

 private:
  uintptr_t m_book = 0;
  uintptr_t m_view = 0;
  KDR_FolderListBox* m_list = nullptr;
};

class KDR_PrintingJobABEntries : public KDR_PrintingJobABBase {
 public:
  explicit KDR_PrintingJobABEntries(KDR_SharedData* cache) : KDR_PrintingJobABBase(cache) {}
  int SetRequest(int32_t requestId, uintptr_t book, KDR_PrintABView* view);
  int Prepare(KDR_PrintingContext* context) override;
  int PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) override {
    return PrintColumns(context, area, 10);
  }
  KDR_CorePrintingJob* Clone() override { return new KDR_PrintingJobABEntries(*this); }

 private:
  uint32_t AddEntry(KDR_PrintingContext* context, KDR_PrintABList* list, KDR_ABSubRec* entry,
                    bool columnFields);

  uintptr_t m_book = 0;
  KDR_PrintABView* m_view = nullptr;
  KDR_PrintABList* m_list = nullptr;
};

#endif

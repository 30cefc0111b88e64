// KDR_ExportBook: the logic of the export tab dialog. OK is sensitive while
// the calendar page is complete; the OK action computes the range in UTC
// minutes (KDR_TransferRange), creates the writer for the kind, runs it
// and reports the outcome, naming the entries it left out. The page's
// options are saved only after an export that wrote something. A run of an
// address-book kind exports the book and fields of the address-book page.
#ifndef QV_EXCHANGE_KDR_EXPORTBOOK_H
#define QV_EXCHANGE_KDR_EXPORTBOOK_H

#include <cstdint>

#include "exchange/KDR_EPageBase.h"
#include "exchange/KDR_TransferRecords.h"
#include "lib/base/bk_date.h"

class KDR_ExportABPage;
class KDR_ExportBase;
class KDR_ExportReport;
class KDR_ExportCalendarPage;

// The range a calendar page's settings stand for, in UTC minutes: a date
// range from the local start of its first day to the local end of its last,
// a period from the start of the day so many units before today to the end
// of the day so many units after, or all entries (44940 to 24674700).
// False when a date range ends before it starts.
bool KDR_TransferRange(const KDR_TransferCalSettings& settings, uint32_t& start, uint32_t& end);

class KDR_ExportBook : public KDR_TransferBook {
 public:
  KDR_ExportBook(KDR_Database* database, KDR_TransferType* type);
  ~KDR_ExportBook() override;

  // Error boxes: 1 a date range that ends before it starts (4407), 3 no
  // address book (22678), 4 no address-book field (22680).
  virtual void ShowError(int code) = 0;
  // A box of the run: kind 0 information, 2 error; the text formatted with
  // the number when the message takes one.
  virtual void ShowMessage(int kind, uint16_t messageId, uint32_t number) = 0;
  // The entries a run left out, each with its reason; shown after the
  // run's own boxes, whatever its result.
  virtual void ShowExportReport(const KDR_ExportReport& report) = 0;
  virtual KDR_ExportBase* CreateVCalendarExporter() = 0;
  // The calendar page, null when the run has no calendar data.
  virtual KDR_ExportCalendarPage* GetCalendarPage() = 0;
  // The address-book page, null when the run has no address-book data.
  virtual KDR_ExportABPage* GetABPage() { return nullptr; }
  virtual void EnableOK(bool on) = 0;

  // The writer for the run's kind (null for a kind without one); 0. The
  // address-book writers take the settings.
  uint32_t CreateExporter(KDR_ExportBase*& writer, const KDR_TransferABSettings* ab = nullptr);
  // The OK action; true when the dialog may close.
  bool Export();
  void UpdateOKButton() override;

  KDR_TransferType* GetTransferType() const { return m_type; }
  KDR_Database* GetDatabase() const { return m_database; }
  void GetDates(BK_DATE& start, BK_DATE& end) const {
    start = m_start;
    end = m_end;
  }
  void SetDates(const BK_DATE& start, const BK_DATE& end) {
    m_start = start;
    m_end = end;
  }

 private:
  bool ExportAddressBook();

  KDR_Database* m_database;
  KDR_TransferType* m_type;
  BK_DATE m_start;
  BK_DATE m_end;
};

#endif

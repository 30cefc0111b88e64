// KDR_Import_Book: the logic of the import tab dialog. OK is sensitive
// while the calendar page is complete; the OK action computes the range as
// the export does (KDR_TransferRange), creates the reader for the kind,
// runs it, and has the page save its options whenever the reader ran. A
// run of an address-book kind imports into the book and with the mapping
// of the address-book page, after its question on the room left.
#ifndef QV_EXCHANGE_KDR_IMPORT_BOOK_H
#define QV_EXCHANGE_KDR_IMPORT_BOOK_H

#include "exchange/KDR_EPageBase.h"
#include "exchange/KDR_TransferRecords.h"
#include "lib/base/bk_date.h"

class KDR_ImportABPage;
class KDR_ImportBase;
class KDR_ImportCalendarPage;

class KDR_Import_Book : public KDR_TransferBook {
 public:
  KDR_Import_Book(KDR_Database* database, KDR_TransferType* type);
  ~KDR_Import_Book() override;

  virtual void ShowError(int code) = 0;
  virtual KDR_ImportCalendarPage* GetCalendarPage() = 0;
  // The address-book page, null when the run has no address-book data.
  virtual KDR_ImportABPage* GetABPage() { return nullptr; }
  // A vCalendar reader over the file with the settings (range in UTC).
  virtual KDR_ImportBase* CreateVCalendarImporter(const KDR_TransferCalSettings& settings,
                                                  const KDR_String& fileName) = 0;
  virtual void EnableOK(bool on) = 0;

  uint32_t CreateImporter(const KDR_TransferCalSettings& settings, const KDR_String& fileName,
                          KDR_ImportBase*& reader);
  // The range into words 2 and 3 of the copy; false (after the error box)
  // for a date range that ends before it starts.
  bool GetCalendarRange(KDR_TransferCalSettings& settings);
  // The reader of an address-book kind over the file with the settings.
  KDR_ImportBase* CreateABImporter(const KDR_TransferABSettings& settings,
                                   const KDR_String& fileName);
  // True without an address-book page, else the page's question on the
  // room left.
  bool ConfirmABPage();
  // The page's settings into `settings`; false (after the error box) when
  // the book cannot be read or no position is mapped.
  bool CheckAddressBook(KDR_TransferABSettings& settings);
  // The OK action; true when the reader succeeded.
  bool Import();
  void UpdateOKButton() override;

  KDR_ItemMap& GetAgendas() { return m_agendas; }
  KDR_TransferType* GetTransferType() const { return m_type; }
  KDR_Database* GetDatabase() const { return m_database; }
  void SetDates(const BK_DATE& start, const BK_DATE& end) {
    m_start = start;
    m_end = end;
  }
  void GetDates(BK_DATE& start, BK_DATE& end) const {
    start = m_start;
    end = m_end;
  }

 private:
  bool ImportAddressBook();

  KDR_ItemMap m_agendas;
  KDR_TransferType* m_type;
  KDR_Database* m_database;
  BK_DATE m_start;
  BK_DATE m_end;
};

#endif

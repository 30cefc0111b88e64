// The bases of the export and import tab pages. A page tells its book after
// every change that can alter its completeness (UpdateOKButton); the books
// call the operations of the concrete pages.
#ifndef QV_EXCHANGE_KDR_EPAGEBASE_H
#define QV_EXCHANGE_KDR_EPAGEBASE_H

class KDR_Database;

// What a page sees of its book.
class KDR_TransferBook {
 public:
  virtual ~KDR_TransferBook() = default;
  virtual void UpdateOKButton() = 0;
};

// What both page bases hold: the database and the book. Shown, a page
// writes its settings into its controls; left, it reads them back.
class KDR_TransferPage {
 public:
  explicit KDR_TransferPage(KDR_Database* database) : m_database(database) {}
  virtual ~KDR_TransferPage() = default;
  KDR_TransferPage(const KDR_TransferPage&) = delete;
  KDR_TransferPage& operator=(const KDR_TransferPage&) = delete;

  virtual bool OnSetActive() { return WriteControls(); }
  virtual bool OnKillActive() {
    ReadControls();
    return true;
  }
  virtual bool ReadControls() = 0;
  virtual bool WriteControls() = 0;

  void SetBook(KDR_TransferBook* book) { m_book = book; }
  KDR_TransferBook* GetBook() const { return m_book; }
  KDR_Database* GetDatabase() const { return m_database; }

 protected:
  void UpdateBook() {
    if (m_book != nullptr) m_book->UpdateOKButton();
  }

 private:
  KDR_Database* m_database;
  KDR_TransferBook* m_book = nullptr;
};

class KDR_EPageBase : public KDR_TransferPage {
 public:
  using KDR_TransferPage::KDR_TransferPage;
  virtual void SetModified(bool modified) { m_modified = modified; }
  bool IsModified() const { return m_modified; }

 private:
  bool m_modified = false;
};

class KDR_ImportPageBase : public KDR_TransferPage {
 public:
  using KDR_TransferPage::KDR_TransferPage;
};

#endif

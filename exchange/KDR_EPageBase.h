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

class KDR_EPageBase {
 public:
  explicit KDR_EPageBase(KDR_Database* database) : m_database(database) {}
  virtual ~KDR_EPageBase() = default;
  KDR_EPageBase(const KDR_EPageBase&) = delete;
  KDR_EPageBase& operator=(const KDR_EPageBase&) = delete;

  virtual bool OnSetActive() { return WriteControls(); }
  virtual bool OnKillActive() {
    ReadControls();
    return true;
  }
  virtual bool ReadControls() = 0;
  virtual bool WriteControls() = 0;
  virtual void SetModified(bool modified) { m_modified = modified; }

  void SetBook(KDR_TransferBook* book) { m_book = book; }
  KDR_TransferBook* GetBook() const { return m_book; }
  bool IsModified() const { return m_modified; }
  KDR_Database* GetDatabase() const { return m_database; }

 protected:
  void UpdateBook() {
    if (m_book != nullptr) m_book->UpdateOKButton();
  }

 private:
  KDR_Database* m_database;
  bool m_modified = false;
  KDR_TransferBook* m_book = nullptr;
};

class KDR_ImportPageBase {
 public:
  explicit KDR_ImportPageBase(KDR_Database* database) : m_database(database) {}
  virtual ~KDR_ImportPageBase() = default;
  KDR_ImportPageBase(const KDR_ImportPageBase&) = delete;
  KDR_ImportPageBase& operator=(const KDR_ImportPageBase&) = delete;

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

#endif

// Scoped holders of a server-side result set: the set is freed on every
// path out of the scope, the exception path included.
#ifndef QV_DATA_KDR_AUTOSET_H
#define QV_DATA_KDR_AUTOSET_H

#include <cstdint>

class KDR_Database;

class KDR_AutoSet {
 public:
  explicit KDR_AutoSet(KDR_Database* database) : m_database(database), m_set(0) {}
  // A copy shares the database only, never the set.
  KDR_AutoSet(const KDR_AutoSet& other) : m_database(other.m_database), m_set(0) {}
  KDR_AutoSet& operator=(const KDR_AutoSet&) = delete;
  ~KDR_AutoSet();

  // Where a selection writes the new set id.
  uint32_t* Addr() { return &m_set; }
  uint32_t Get() const { return m_set; }
  // Forgets the set without freeing it: it now belongs to someone else.
  void Release() { m_set = 0; }
  // Frees the held set (a failure raises "KDR_AutoSet" 10), then holds id.
  void Reset(uint32_t id);
  void Clear() { Reset(0); }

 protected:
  KDR_Database* m_database;
  uint32_t m_set;
};

// The same on the address-book session.
class KDR_ABAutoSet : public KDR_AutoSet {
 public:
  explicit KDR_ABAutoSet(KDR_Database* database) : KDR_AutoSet(database) {}
  virtual ~KDR_ABAutoSet();
  virtual void Reset(uint32_t id);
};

#endif

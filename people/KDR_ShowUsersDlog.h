// KDR_ShowUsersDlog: the logic of a plain list of people: one row per id,
// the display name looked up by the id (the item record is read when the
// name is not cached) with the id as key. Neither fill empties the list; a
// failed look-up passes out as the data layer's service failure.
#ifndef QV_PEOPLE_KDR_SHOWUSERSDLOG_H
#define QV_PEOPLE_KDR_SHOWUSERSDLOG_H

#include "data/KDR_Database.h"
#include "lists/KDR_TListBox.h"

class KDR_ShowUsersDlog {
 public:
  explicit KDR_ShowUsersDlog(KDR_Database* database) : m_database(database) {}
  virtual ~KDR_ShowUsersDlog() = default;
  virtual void ShowUserSet(KDR_ItemSet& users);
  // The keys only: the stored records are not read.
  virtual void ShowUserMap(const KDR_ItemMap& users);
  virtual KDR_TListBox<VELAPI_xItemId>* GetListBox() = 0;

 protected:
  void AddUser(const VELAPI_xItemId& id);
  KDR_Database* m_database;
};

#endif

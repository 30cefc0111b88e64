// KDR_ABFilterShare: the entries of an address-book window's filter,
// selected once while the tree's letter folders open together (a rebuild,
// Open All Folders), so that each folder takes its share of them in memory
// instead of walking its letter range in the store with the filter joined.
//
// A folder's share is what its own joined selection would give: an entry of
// the filter's first set that passes one of the folder's sets and has a
// value in the field of the key the joined selection walks (the store's
// index holds only the entries with a value there). When a folder's share
// cannot be told this way (the filter is empty or names no field the
// cached entries hold, the selection fails) ShareOf answers false and the
// folder selects its own entries with the filter.
#ifndef QV_ADDRESSBOOK_CORE_KDR_ABFILTERSHARE_H
#define QV_ADDRESSBOOK_CORE_KDR_ABFILTERSHARE_H

#include <cstdint>
#include <vector>

#include "addressbook/core/KDR_AddrBookFilter.h"

class KDR_ABSubRec;

class KDR_ABFilterShare {
 public:
  // `filter` is the window's filter, `book` the window's book; nothing is
  // selected before the first ShareOf.
  KDR_ABFilterShare(const KDR_AddrBookFilter& filter, const VELAPI_xAddressBookId& book);
  ~KDR_ABFilterShare();
  KDR_ABFilterShare(const KDR_ABFilterShare&) = delete;
  KDR_ABFilterShare& operator=(const KDR_ABFilterShare&) = delete;

  // The entries of the folder whose filter is `group`, in the order the
  // selection read them; false when the folder must select its own.
  bool ShareOf(const KDR_AddrBookFilter& group, std::vector<KDR_ABSubRec*>& out);
  // Whether the filter's entries were selected (for tests).
  bool Selected() const { return m_state == kLoaded; }

 private:
  bool Load();

  enum State { kNotYet, kLoaded, kUnavailable };
  KDR_AddrBookFilter m_filter;
  VELAPI_xAddressBookId m_book;
  State m_state = kNotYet;
  // The filter's entries, each held while the share lives.
  std::vector<KDR_ABSubRec*> m_entries;
};

#endif

// KDR_AddrBookView: the logic of an address-book window's content, the
// tree list and the details pane with the four entry pages. What the pages
// ask of it is declared here.
#ifndef QV_ADDRESSBOOK_CORE_KDR_ADDRBOOKVIEW_H
#define QV_ADDRESSBOOK_CORE_KDR_ADDRBOOKVIEW_H

#include "foundation/KDR_String.h"
#include "views/core/KDR_DataView.h"

class KDR_AddrBookView : public KDR_DataView {
 public:
  explicit KDR_AddrBookView(KDR_DataFrame* frame) : KDR_DataView(frame) {}

  // The texts of the details pane's last-name and first-name fields.
  virtual void GetNames(KDR_String& last, KDR_String& first) = 0;
};

#endif

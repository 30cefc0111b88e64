/*
 * Stores a dialog's four texts and its icon, calling Fill last so that it finds them all set.
 */
#include "offline/core/KDR_ReconcileDlg.h"

void KDR_ReconcileDlg::SetData(const KDR_String& caption, const KDR_String& offline,
                               const KDR_String& host, const KDR_String& action, uint16_t icon) {
  m_caption = caption;
  m_offline = offline;
  m_host = host;
  m_action = action;
  m_icon = icon;
  Fill();
}

// KDR_ReconcileDlg: the logic of the upload's reconciliation question: the
// caption with both copies' states, the descriptions of the off-line and
// the server's copy, the question, and the icon of the entry's kind
// (1080 meeting, 1081 day event, 1082 holiday, 1083 daily note, 1084 task).
// The window shows them in Fill.
#ifndef QV_OFFLINE_CORE_KDR_RECONCILEDLG_H
#define QV_OFFLINE_CORE_KDR_RECONCILEDLG_H

#include <cstdint>

#include "foundation/KDR_String.h"

class KDR_ReconcileDlg {
 public:
  KDR_ReconcileDlg() = default;
  virtual ~KDR_ReconcileDlg() = default;
  KDR_ReconcileDlg(const KDR_ReconcileDlg&) = delete;
  KDR_ReconcileDlg& operator=(const KDR_ReconcileDlg&) = delete;

  // Stores the texts and the icon, then Fill.
  void SetData(const KDR_String& caption, const KDR_String& offline, const KDR_String& host,
               const KDR_String& action, uint16_t icon);
  virtual void Fill() = 0;

  const KDR_String& GetCaption() const { return m_caption; }
  const KDR_String& GetOffline() const { return m_offline; }
  const KDR_String& GetHost() const { return m_host; }
  const KDR_String& GetAction() const { return m_action; }
  uint16_t GetIcon() const { return m_icon; }

 protected:
  KDR_String m_caption;
  KDR_String m_offline;
  KDR_String m_host;
  KDR_String m_action;
  uint16_t m_icon = 0;
};

#endif

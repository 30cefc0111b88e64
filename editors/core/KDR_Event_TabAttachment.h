// KDR_Event_TabAttachment: the attachment of the instance the editor was
// opened on: attach a file, remove it, save it to a file, open it (on line
// only). The attachment itself goes to the server with the editor's save.
#ifndef QV_EDITORS_CORE_KDR_EVENT_TABATTACHMENT_H
#define QV_EDITORS_CORE_KDR_EVENT_TABATTACHMENT_H

#include "editors/core/KDR_Event_TabBase.h"
#include "foundation/KDR_String.h"

class KDR_Event_TabAttachment : public KDR_Event_TabBase {
 public:
  KDR_Event_TabAttachment();
  ~KDR_Event_TabAttachment() override;

  void Refresh() override { FillUI(); }
  void Reset() override { FillUI(); }
  virtual void Attach();
  virtual void AttachFile();
  virtual void RemoveAttachment();
  virtual void FetchAttachment();
  virtual void LaunchAttachment();

  const KDR_String& GetName() const { return m_name; }

 protected:
  KDR_String m_name;
};

#endif

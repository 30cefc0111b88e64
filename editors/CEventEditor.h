// CEventEditor: the event editor model with the Motif attachment object.
// The event window's factory makes one for every window, and the Motif
// data object makes one for the upload of dates added off-line.
#ifndef QV_EDITORS_CEVENTEDITOR_H
#define QV_EDITORS_CEVENTEDITOR_H

#include "editors/core/KDR_Event_Editor.h"

class CEventEditor : public KDR_Event_Editor {
 public:
  CEventEditor();
  ~CEventEditor() override;

  // A new CAttachment.
  KDR_Attachment* CreateAttachment() override;
  // The comment is stored and shown as it is.
  void CommentLoaded(KDR_String& text) override;
  void CommentToStore(KDR_String& text) override;
};

#endif

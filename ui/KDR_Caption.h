// KDR_Caption: what the logic of a dialog uses of a caption (a one-line text
// it can change and grey out).
#ifndef QV_UI_KDR_CAPTION_H
#define QV_UI_KDR_CAPTION_H

#include "foundation/KDR_String.h"

class KDR_Caption {
 public:
  virtual ~KDR_Caption() = default;
  virtual void Disable() = 0;
  virtual void Enable() = 0;
  virtual void GetText(KDR_String& text) = 0;
  virtual void SetText(const KDR_String& text) = 0;
};

#endif

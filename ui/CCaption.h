// CCaption: a caption component: one XmLabel, named after the component,
// aligned at the beginning, implementing KDR_Caption.
#ifndef QV_UI_CCAPTION_H
#define QV_UI_CCAPTION_H

#include "platform/bx/bx.h"
#include "ui/KDR_Caption.h"

class CCaption : public BxUIComponent, public KDR_Caption {
 public:
  explicit CCaption(const char* name);
  ~CCaption() override;

  const char* className() override;  // "CCaption"
  // Builds the label under `parent` (not managed; manage() shows it).
  virtual void create(Widget parent);
  virtual void SetSensitive(bool sensitive);

  void Disable() override;
  void Enable() override;
  void GetText(KDR_String& text) override;
  void SetText(const KDR_String& text) override;
};

#endif

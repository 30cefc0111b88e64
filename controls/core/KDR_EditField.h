// KDR_EditField: what logic code asks of a single-line text field: to take
// the keyboard focus. The Motif text fields implement it.
#ifndef QV_CONTROLS_CORE_KDR_EDITFIELD_H
#define QV_CONTROLS_CORE_KDR_EDITFIELD_H

class KDR_EditField {
 public:
  virtual ~KDR_EditField();
  // Moves the keyboard focus to the field (its text is then selected
  // unless the field is set to keep the cursor only).
  virtual void SetFocus() = 0;
};

#endif

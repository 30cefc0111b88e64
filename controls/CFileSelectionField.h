// CFileSelectionField: a file-name text field "edit_file" with a browse
// button "btn_browse" that runs the file-selection dialog in the field's
// mode (1 files, 2 directories). It broadcasts 27 with the field when its
// text changes by the user's typing or browsing.
#ifndef QV_CONTROLS_CFILESELECTIONFIELD_H
#define QV_CONTROLS_CFILESELECTIONFIELD_H

#include <cstdint>

#include "controls/CTextField.h"
#include "platform/bx/bx.h"
#include "ui/CBroadcaster.h"
#include "ui/CListener.h"

class CFileSelectionField : public BxUIComponent, public CListener, public CBroadcaster {
 public:
  enum : uint32_t { kFileMode = 1, kDirectoryMode = 2 };

  explicit CFileSelectionField(const char* name);
  ~CFileSelectionField() override;
  const char* className() override;
  virtual void create(Widget parent);

  virtual void SetMode(uint32_t mode) { m_mode = mode == kDirectoryMode ? mode : kFileMode; }
  uint32_t GetMode() const { return m_mode; }
  void SetMaxLength(int length) { m_text.SetMaxLength(length); }
  void SetColumns(int columns) { m_text.SetColumns(columns); }
  // Shows the text trimmed at both ends.
  virtual void SetText(const KDR_String& text);
  // The trimmed text; in directory mode ending in "/", "./" when empty.
  virtual void GetText(KDR_String& text, int flag = 1);
  void SetSensitive(bool sensitive);
  // What the browse button does.
  void Browse();
  CTextField& TextField() { return m_text; }
  Widget GetBrowseButton() const { return m_browse; }

  void ListenToMessage(uint32_t message, uintptr_t param) override;

 private:
  static void BrowseCB(Widget, XtPointer, XtPointer);
  CTextField m_text;
  Widget m_browse = nullptr;
  uint32_t m_mode = kFileMode;
};

#endif

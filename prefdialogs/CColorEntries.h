// CColorEntries: the "Meeting Colors" dialog. The combo box chooses by
// which property meetings are coloured; below it one of three legend
// panels shows the first colour of each scheme of that family. OK applies
// the choice to the agenda preferences (every view hears which fields
// changed); a failed store is reported and the dialog stays open.
#ifndef QV_PREFDIALOGS_CCOLORENTRIES_H
#define QV_PREFDIALOGS_CCOLORENTRIES_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "platform/bx/bx.h"
#include "ui/CDialog.h"

class CColorTable;
class CIconTable;
class CU32ComboBox;

class CColorEntries : public BxUIComponent, public CDialog {
 public:
  enum { kLegendCount = 15 };
  CColorEntries(const char* name, Widget parent);
  ~CColorEntries() override;
  // True when the dialog ended with OK.
  static bool Run(Widget parent);
  static void (*s_onCreated)(CColorEntries* dialog);

  const char* className() override { return "CColorEntries"; }
  virtual void create(Widget parent);
  void InitLegend();
  void ApplyMode();
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  uint32_t GetMode() const { return m_mode; }
  CU32ComboBox* SchemeCombo() const { return combo_scheme; }
  Widget Panel(int mode) const;
  Widget LegendButton(int scheme) const { return m_legend[scheme]; }
  Pixmap Swatch(int scheme) const { return m_swatches[scheme]; }
  Widget GetForm() const { return m_form; }

 private:
  void SetSwatch(int scheme);
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  CU32ComboBox* combo_scheme = nullptr;
  Widget importanceLevel = nullptr;
  Widget attendanceStatus = nullptr;
  Widget entryOwnership = nullptr;
  Widget m_legend[kLegendCount] = {};
  Pixmap m_swatches[kLegendCount] = {};
  Widget btn_ok = nullptr;
  Widget btn_cancel = nullptr;
  Widget btn_help = nullptr;
  uint32_t m_mode = 0;
  CColorTable* m_colors = nullptr;
  CIconTable* m_icons = nullptr;
};

#endif

// The forms of the eight layout option pages: each builds its widgets
// under a form named after its tab and moves values between them and its
// logic class. The margins page also hears its unit list.
#ifndef QV_PRINT_DIALOGS_CPOPAGES_H
#define QV_PRINT_DIALOGS_CPOPAGES_H

#include <X11/Intrinsic.h>

#include <utility>
#include <vector>

#include "platform/bx/bx.h"
#include "print/options/KDR_POPageDaily.h"
#include "print/options/KDR_POPages.h"
#include "ui/CListener.h"

class CFloatField;
class CNumberField;
class CTimeControl;
class CU32ComboBox;

// Toggles bound to flags of a page, and the rows and columns the forms lay
// out. A form (the page's own, or a frame's inner form) is a grid of rows
// in two columns; a column's cell is a lead (a label, toggle, frame or row
// at the column's start, perhaps indented) and perhaps a control beside
// it. LayoutCells() attaches them once they are made: each row below the
// tallest widget of the row above, each widget centred in its row's
// height, the controls of a column lined up after its widest lead (the
// leads right-aligned on it when asked), the second column after the
// widest first-column cell of the rows that have a second. Every size is
// the widget's own in the fonts of the day, so the page grows with its
// fonts.
class CPOPageForm : public BxUIComponent {
 public:
  struct Cell {
    Widget widget;
    int column;
    int row;
    bool lead;
    int indent;
  };

  explicit CPOPageForm(const char* name) : BxUIComponent(name) {}
  ~CPOPageForm() override;
  // The form itself under the tab stack; `placed` for a page that puts
  // each widget at its own place (per cents of the page, offsets from its
  // edges) rather than in the rows of LayoutCells().
  void CreateForm(Widget parent, bool placed = false);
  Widget AddToggle(const char* name, uint32_t* flag, int column, int row);
  Widget AddLabel(const char* name, int column, int row, int indent = 0);
  // A control's widget beside the lead of its cell.
  void AddControl(Widget w, int column, int row);
  // Attaches every widget added to the page's own form.
  void Layout();
  // Attaches the cells of one form (see above).
  static void LayoutCells(const std::vector<Cell>& cells, bool rightAlignLeads = false);
  void ShowToggles();
  void ReadToggles();

 protected:
  // A toggle bound to a flag, made in `parent`.
  Widget MakeToggle(Widget parent, const char* name, uint32_t* flag);
  std::vector<std::pair<Widget, uint32_t*>> m_toggles;
  std::vector<BxUIComponent*> m_controls;  // owned
  std::vector<Cell> m_cells;
};

class CPOPageDaily : public CPOPageForm, public KDR_POPageDaily {
 public:
  explicit CPOPageDaily(const char* name) : CPOPageForm(name) {}
  const char* className() override { return "CPOPageDaily"; }
  virtual void create(Widget parent);
  void UpdateControls() override;
  int ReadControls() override;
  void ShowErrorMessage(uint16_t messageId) override;
};

class CPOPageWeekly : public CPOPageForm, public KDR_POPageWeekly {
 public:
  explicit CPOPageWeekly(const char* name) : CPOPageForm(name) {}
  const char* className() override { return "CPOPageWeekly"; }
  virtual void create(Widget parent);
  void UpdateControls() override { ShowToggles(); }
  int ReadControls() override;
  void ShowErrorMessage(uint16_t messageId) override;
};

class CPOPageMonthly : public CPOPageForm, public KDR_POPageMonthly {
 public:
  explicit CPOPageMonthly(const char* name) : CPOPageForm(name) {}
  const char* className() override { return "CPOPageMonthly"; }
  virtual void create(Widget parent);
  void UpdateControls() override { ShowToggles(); }
  int ReadControls() override;
};

class CPOPageMultiWeek : public CPOPageForm, public KDR_POPageMultiWeek {
 public:
  explicit CPOPageMultiWeek(const char* name) : CPOPageForm(name) {}
  const char* className() override { return "CPOPageMultiWeek"; }
  virtual void create(Widget parent);
  void UpdateControls() override;
  int ReadControls() override;
  void ShowWarning(uint16_t messageId) override;

 private:
  CNumberField* m_weeks = nullptr;
};

class CPOPageMeeting : public CPOPageForm, public KDR_POPageMeeting {
 public:
  explicit CPOPageMeeting(const char* name) : CPOPageForm(name) {}
  const char* className() override { return "CPOPageMeeting"; }
  virtual void create(Widget parent);
  void UpdateControls() override;
  int ReadControls() override;
  void ShowErrorMessage(uint16_t messageId) override;
  // The count's field takes the focus with its text selected.
  void FocusMaxAttendees() override;
  void FocusMaxDescriptionChars() override;

 private:
  CNumberField* m_attendees = nullptr;
  CNumberField* m_chars = nullptr;
};

class CPOPageTask : public CPOPageForm, public KDR_POPageTask {
 public:
  explicit CPOPageTask(const char* name) : CPOPageForm(name) {}
  const char* className() override { return "CPOPageTask"; }
  virtual void create(Widget parent);
  void UpdateControls() override;
  int ReadControls() override;
  void ShowErrorMessage(uint16_t messageId) override;
  void FocusMaxCommentChars() override;

 private:
  CNumberField* m_chars = nullptr;
};

class CPOPageFonts : public CPOPageForm, public KDR_POPageFont {
 public:
  explicit CPOPageFonts(const char* name) : CPOPageForm(name) {}
  const char* className() override { return "CPOPageFonts"; }
  virtual void create(Widget parent);
};

class CPOPageMargins : public CPOPageForm, public KDR_POPageMargins, public CListener {
 public:
  explicit CPOPageMargins(const char* name) : CPOPageForm(name) {}
  ~CPOPageMargins() override;
  const char* className() override { return "CPOPageMargins"; }
  virtual void create(Widget parent);
  void UpdateControls() override;
  int ReadControls() override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;

 private:
  CU32ComboBox* m_unit = nullptr;
  CNumberField* m_columns = nullptr;
  CNumberField* m_rows = nullptr;
  CFloatField* m_margins[8] = {};
};

#endif

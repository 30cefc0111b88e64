// CImportVCalDialog: the vCalendar import preview ("vCalendar Import"),
// over KDR_vCalImportDlg; CImportVCalInfoDlg: an entry's comments and
// occurrences ("Entry Details"); CImportReport: what an import did not
// take ("Import Report").
#ifndef QV_EXCHANGE_CIMPORTVCALDIALOG_H
#define QV_EXCHANGE_CIMPORTVCALDIALOG_H

#include "exchange/KDR_ImportReport.h"
#include "exchange/KDR_vCalImportDlg.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

#include <X11/Intrinsic.h>

class CImportVCalDialog : public BxUIComponent, public KDR_vCalImportDlg, public CDialog {
 public:
  // True when the user finished (Done or the last decision), false for
  // Cancel.
  static bool Run(Widget parent, KDR_ImportVCalendar* importer);

  CImportVCalDialog(const char* name, Widget parent);
  ~CImportVCalDialog() override;
  const char* className() override { return "CImportVCalDialog"; }

  const char* GetLineSeparator() override { return "\n"; }
  void ShowEntry() override;
  void Finish() override { SetResult(2); }
  void ShowInfo(const KDR_String& occurrences, const KDR_String& comments) override;

  Widget GetForm() const { return m_form; }

 private:
  struct Row {
    Widget label;
    Widget value;
  };
  void create(Widget parent);
  Row MakeRow(Widget board, const char* label, const char* value, int y);
  void SetRow(Row& row, const KDR_String& label, const KDR_String& value);
  static void ButtonCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget s_fraction = nullptr;
  Row m_title{}, m_startDate{}, m_startTime{}, m_endDate{}, m_endTime{}, m_location{},
      m_importance{}, m_access{};
  Widget btn_previous = nullptr, btn_next = nullptr, btn_view = nullptr, btn_add = nullptr,
         btn_addAll = nullptr, btn_reject = nullptr, btn_done = nullptr, btn_cancel = nullptr;
  Pixmap m_pixmaps[2] = {0, 0};
};

class CImportVCalInfoDlg : public BxUIComponent, public CDialog {
 public:
  static void Run(Widget parent, const KDR_String& occurrences, const KDR_String& comments);
  CImportVCalInfoDlg(const char* name, Widget parent);
  ~CImportVCalInfoDlg() override;
  const char* className() override { return "CImportVCalInfoDlg"; }

 private:
  void create(Widget parent);
  static void DoneCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget data_comments = nullptr;
  Widget data_occurences = nullptr;
};

class CImportReport : public BxUIComponent, public CDialog {
 public:
  static void Run(Widget parent, const KDR_ImportReport& report);
  // The same window for any run's rows: a heading, the column names, one
  // line per row; `name` chooses its resources (title and labels).
  static void Show(Widget parent, const char* name, const KDR_String& heading,
                   const KDR_String& columns, const std::vector<std::string>& rows);
  CImportReport(const char* name, Widget parent);
  ~CImportReport() override;
  // Its resources are those of the name it was made with.
  const char* className() override { return name(); }

 private:
  void create(Widget parent);
  static void OkCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget s_heading = nullptr;
  Widget data_rows = nullptr;
};

// Called with each of these dialogs once it shows its content, before it
// runs (the window tests take their pictures through it); null by default.
extern void (*g_onImportDialog)(CDialog* dialog);

#endif

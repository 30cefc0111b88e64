// The logic of the "Layout Options" dialog: the options of the shown
// layout with a baseline to tell edits from what was loaded, the eight
// option pages, and the layout operations (change, save, reset, new,
// rename, delete). The form answers the questions, boxes and name prompts
// and enables its Rename and Delete buttons. Closing the dialog by itself
// changes neither the layout in use nor the remembered one.
//
// KDR_POPageBase: one option page's logic, bound once to the dialog's
// options; LoadPage shows the record, SavePage stores the page's values
// into it and answers whether it accepted them.
#ifndef QV_PRINT_OPTIONS_KDR_PRINTOPTIONSDIALOG_H
#define QV_PRINT_OPTIONS_KDR_PRINTOPTIONSDIALOG_H

#include <cstdint>

#include "foundation/KDR_String.h"
#include "print/options/KDR_PrintSetupDialog.h"

class KDR_POPageBase {
 public:
  explicit KDR_POPageBase(KDR_PrintingOptions* options = nullptr) : options(options) {}
  void InitializePage(KDR_PrintingOptions* bound) { options = bound; }
  virtual void LoadPage() = 0;
  // Non-zero when the page accepted its values.
  virtual int SavePage() = 0;
  virtual void UpdateControls() = 0;
  virtual int ReadControls() = 0;

  KDR_PrintingOptions* options;

 protected:
  // Pages are deleted through their form classes.
  ~KDR_POPageBase() = default;
};

class KDR_PrintOptionsDialog : public KDR_PrintSetupDialog {
 public:
  // The pages in the order they are loaded and saved.
  enum Page { kDaily, kWeekly, kMonthly, kMultiWeek, kDayList, kTask, kFonts, kMargins, kPages };

  KDR_PrintOptionsDialog();
  ~KDR_PrintOptionsDialog() override;

  // Binds the page to these options.
  void SetPage(Page which, KDR_POPageBase* page);
  KDR_POPageBase* GetPage(Page which) const { return m_pages[which]; }

  void LoadCurrent() override;
  // Shows the layout (21040 when the list lacks it): loaded, every page
  // loaded, the baseline taken, Rename and Delete for user layouts only.
  void SelectLayout(int32_t id) override;
  // Fills the list and shows the remembered layout.
  void Initialize();
  virtual void ResetLayout();
  virtual void RenameLayout();
  virtual void CancelHook() {}
  // Every page stored, then the layout's section written (and the layout
  // in use replaced when it is this one); false when a page refused.
  virtual bool SaveLayout();
  virtual void NewLayout();
  virtual void RemoveLayout();
  // OK: saves and remembers the layout; false keeps the dialog open.
  virtual bool Accept();
  // The user picked another layout in the list.
  virtual void ChangeLayout();
  void EnterPage(KDR_POPageBase* page);
  bool LeavePage(KDR_POPageBase* page);
  // True when the options differ from the baseline (the keep-formatting
  // switch counts too).
  bool HasChanges() const;

  uint16_t requestKind = 0;
  KDR_PrintingOptions baseline;

 protected:
  virtual void ShowTooManyLayouts() = 0;
  virtual void ShowLayoutExists(const KDR_String& name) = 0;
  // True for Yes.
  virtual bool ConfirmDelete(const KDR_String& name) = 0;
  // True with the typed name when the user pressed OK.
  virtual bool AskNewLayoutName(KDR_String& name) = 0;
  virtual bool AskRenameLayoutName(KDR_String& name) = 0;
  // 0 Yes, 1 No, 2 Cancel.
  virtual int AskSaveChanges(const KDR_String& name) = 0;
  virtual void EnableUserLayoutButtons(bool enable) = 0;
  virtual void LoadAllPages();
  // The pages in order until one refuses; true when all accepted.
  virtual bool SaveAllPages();

 private:
  bool ListHoldsName(const KDR_String& name);
  static int32_t FirstFreeLayoutNumber();
  KDR_POPageBase* m_pages[kPages] = {};
};

#endif

// CMotifDownload: the download status dialog "Download Status": two
// captions, two bars (`TotalProgress` under `data_current` for the step's
// work, `CurrentProgress` under `data_total` for the steps) and Cancel,
// which asks before it stops; the window manager's close asks the same.
// It runs the download engine as an Xt work procedure, one slice per idle
// turn, and does the engine's file work and upload.
//
// Once mapped, the dialog stays up at least kMinShownMs, so that a quick
// download does not flash by unseen.
//
// RunDownload answers true only when the download completed; a cancel
// removes the temporary files when a store existed before. A lost
// connection met by the work procedure ends the dialog and is thrown on
// once its modal loop has ended.
#ifndef QV_OFFLINE_CMOTIFDOWNLOAD_H
#define QV_OFFLINE_CMOTIFDOWNLOAD_H

#include <X11/Intrinsic.h>

#include "data/KDR_DownloadFlags.h"
#include "offline/core/KDR_Download.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

class CMotifDownload : public BxUIComponent, public CDialog, public KDR_Download {
 public:
  enum { kResultEnded = 2, kResultCancelled = 3 };
  static constexpr unsigned long kMinShownMs = 1500;

  CMotifDownload(const char* name, Widget parent);
  ~CMotifDownload() override;

  static bool RunDownload(Widget parent, const KDR_DownloadFlags& flags);
  // The Download command: the default request.
  static bool RunDefaultDownload(Widget parent);
  // Called with each new dialog once Start has run (tests).
  static void (*s_onStarted)(CMotifDownload* dialog);
  // Asked before each slice of work (tests): false holds the work for
  // this idle turn.
  static bool (*s_beforeStep)(CMotifDownload* dialog);

  const char* className() override { return "CMotifDownload"; }
  virtual void create(Widget parent);
  bool AskQuestion(uint16_t messageId) override;
  bool AskQuestion(const KDR_String& text) override;
  void InstallWorkProc();
  // The Cancel button and the window manager's close: asks the cancel
  // question; true when the user stopped the download.
  bool ConfirmCancel() override;
  // One idle turn: true when the work procedure is done.
  bool RunWorkProcStep();
  void Close() override { ConfirmCancel(); }

  // --- The engine's operations ---
  KDR_ProfileBase* OpenParametersProfile(const KDR_String& path) override;
  void InitProgressDisplay(uint32_t stepCount, uint32_t stepsDone, const KDR_String& stepCaption,
                           uint32_t stepTotal, uint32_t stepDone,
                           const KDR_String& operationCaption, uint32_t phaseTotal,
                           uint32_t phaseDone) override;
  void UpdateProgressDisplay(uint32_t phaseDone, uint32_t phaseTotal, uint32_t stepDone,
                             uint32_t stepTotal, const KDR_String* operationCaption,
                             uint32_t stepsDone, uint32_t stepCount,
                             const KDR_String* stepCaption) override;
  void RemoveFile(const KDR_String& path) override;
  void UploadChanges(const KDR_UploadFlags& flags) override;
  void InstallOfflineFiles() override;
  void BackupOfflineFiles(bool removeSource) override;
  void RemoveTemporaryFiles() override;
  void CreateOfflineDirectory() override;
  void SetStepCount() override;

  Widget GetForm() const { return m_form; }
  Widget GetCancelButton() const { return btn_cancel; }
  Widget GetTotalProgress() const { return TotalProgress; }
  Widget GetCurrentProgress() const { return CurrentProgress; }
  Widget GetOperationLabel() const { return data_current; }
  Widget GetStepLabel() const { return data_total; }
  bool IsAsking() const { return m_asking != 0; }

 private:
  static Boolean WorkProcCallback(XtPointer clientData);
  static void MapCallback(Widget, XtPointer, XtPointer);
  static void EndCallback(XtPointer clientData, XtIntervalId*);
  // The work is over: the dialog closes with kResultEnded, at once or
  // once it has been up kMinShownMs.
  void End();
  void EndNow();
  static void CancelCallback(Widget, XtPointer, XtPointer);
  void RemoveWorkProc();
  Widget QuestionParent() const;
  // The home directory for the parameters file, with its separator.
  static KDR_String HomeDirectory();

  Widget m_form = nullptr;
  Widget buttonBox = nullptr;
  Widget data_current = nullptr;
  Widget progCurrentForm = nullptr;
  Widget data_total = nullptr;
  Widget progTotalForm = nullptr;
  Widget btn_cancel = nullptr;
  Widget CurrentProgress = nullptr;
  Widget TotalProgress = nullptr;
  XtWorkProcId m_workProc = 0;
  uint32_t m_asking = 0;
  bool m_inStep = false;
  bool m_shown = false;
  // When the form was mapped (ms of a steady clock), and the time-out
  // that ends the dialog once it has been shown long enough.
  unsigned long m_mappedAt = 0;
  XtIntervalId m_endTimer = 0;
  // A failure the work procedure met that must pass on after the modal
  // loop (a lost connection).
  int m_pendingKind = 0;
  const char* m_pendingFile = nullptr;
  int32_t m_pendingLine = 0;
  uint32_t m_pendingCode = 0;
};

#endif

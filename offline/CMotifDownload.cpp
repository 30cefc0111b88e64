// The download status dialog: the widgets, the work procedure, the cancel
// question and the engine's window, file and upload operations.
#include "offline/CMotifDownload.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "data/KDR_Database.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "offline/CMotifUpload.h"
#include "offline/core/KDR_OfflinePrefsDlog.h"
#include "platform/epak/epak.h"
#include "platform/grid/XmLProgress.h"
#include "ui/CAlert.h"
#include "foundation/CFile.h"
#include "ui/CTimeOut.h"
#include "ui/CUtils.h"
#include "ui/CWindowCore.h"
#include "ui/ProgressBars.h"

namespace {
// Runs a download in small steps from an Xt work procedure while a modal dialog shows two progress
// bars and a Cancel button. RunDownload starts the engine and enters the modal loop; mapping the
// form installs the work procedure, which calls DoStep until it reports an end. The result, a
// pending timer and the flags for an open question or a running step keep cancelling, ending and
// stepping from overlapping. Failures caught in a step are stored and thrown again after the modal
// loop. The rest supplies what the engine needs from its surroundings: questions, directories, the
// upload and the parameters profile.
constexpr uint16_t kTitleBlank = 1131;
// The questions here treat answer 0 as yes, so button 1, the preselected one, is No. Pressing
// Return by habit neither cancels a download nor creates a directory.
constexpr int kDefaultNo = 1;
enum : uint16_t {
  kMsgTitle = 4526,
  kMsgCancelQuestion = 22397,
  kMsgNoDirectory = 4503,
  kMsgCreateIt = 4681,
  kMsgNotWritable = 4680,
  kMsgHomeInstead = 4682,
  kMsgProfileTitle = 19001,
  kMsgParameters = 4522,
};

Widget BarForm(const char* name, Widget parent) {
  return XtVaCreateManagedWidget(name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_ANY,
                                 XmNnoResize, True, nullptr);
}

Widget Bar(const char* name, Widget form) {
  Arg args[8];
  Cardinal n = 0;
  XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNleftOffset, 20), ++n;
  XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNrightOffset, 20), ++n;
  Widget bar = CreateProgressBar(form, name, args, n);
  XtManageChild(bar);
  return bar;
}

void SetBar(Widget bar, uint32_t maximum, uint32_t value) {
  XtVaSetValues(bar, xml::res::completeValue, ProgressBarMaximum(maximum), xml::res::value,
                ProgressBarValue(value), nullptr);
}

unsigned long NowMs() {
  // The steady clock does not jump when the system time is set, so differences between two
  // readings are true elapsed times.
  return static_cast<unsigned long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

bool IsWritableDirectory(const KDR_String& path) {
  // Creating a file in a directory needs both write and search permission. The second test rejects
  // an ordinary file that happens to be writable and executable.
  return access(path.GetBuffer(), W_OK | X_OK) == 0 && CFile(path).IsDirectory();
}

// The directory above `directory` (which ends in its separator).
KDR_String ParentOf(const KDR_String& directory) {
  KDR_String path = directory;
  // Without this, "/a/b/" would count as its own directory part. Cut to "/a/b", it yields the
  // directory above. The length test leaves a lone "/" alone.
  while (path.GetLength() > 1 && path.GetAt(path.GetLength() - 1) == '/')
    path = path.Left(path.GetLength() - 1);
  KDR_String parent;
  CFile::GetDirectory(path, parent);
  return parent.IsEmpty() ? KDR_String("/") : parent;
}
}  // namespace

void (*CMotifDownload::s_onStarted)(CMotifDownload* dialog) = nullptr;
// A hook that returns false skips the step but leaves the work procedure installed, so the step is
// tried again at the next idle moment.
bool (*CMotifDownload::s_beforeStep)(CMotifDownload* dialog) = nullptr;

CMotifDownload::CMotifDownload(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true), KDR_Download(KDR_Database::GetDatabase()) {
  create(m_shell);
  SetShellTitle(m_shell, KDR_String().LoadString(kMsgTitle));
  // The close message goes to Close, which asks the cancel question.
  XtVaSetValues(m_shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
}

CMotifDownload::~CMotifDownload() {
  // The work procedure and the timer both hold a pointer to this dialog, so they are removed
  // before the widgets and the object go.
  RemoveWorkProc();
  if (m_endTimer != 0) CTimeOut::Remove(m_endTimer);
  m_endTimer = 0;
  destroyWidget();
  m_form = nullptr;
}

void CMotifDownload::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNdialogStyle,
                            XmDIALOG_FULL_APPLICATION_MODAL, XmNnoResize, True, XmNautoUnmanage,
                            False, XmNresizePolicy, XmRESIZE_GROW, XmNwidth, 404, nullptr);
  _w = m_form;
  installDestroyHandler();
  // The work begins only once the form is mapped, so the user sees the dialog before the first
  // step occupies the program.
  XtAddCallback(m_form, XmNmapCallback, MapCallback, this);

  // The Cancel button is created first because the box above it attaches to its top edge.
  btn_cancel = XtVaCreateManagedWidget(
      "btn_cancel", xmPushButtonWidgetClass, m_form, XmNbottomAttachment, XmATTACH_FORM,
      XmNbottomOffset, 10, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 38,
      XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 62, nullptr);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCallback, this);

  // The twelve settings below fill this array exactly, so another one needs a larger array.
  Arg args[12];
  Cardinal n = 0;
  XtSetArg(args[n], XmNorientation, XmVERTICAL), ++n;
  XtSetArg(args[n], const_cast<char*>("equalSize"), True), ++n;
  XtSetArg(args[n], const_cast<char*>("fillOption"), xi::FillMinor), ++n;
  XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNtopOffset, 0), ++n;
  XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNleftOffset, 10), ++n;
  XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNrightOffset, 10), ++n;
  XtSetArg(args[n], XmNbottomAttachment, XmATTACH_WIDGET), ++n;
  XtSetArg(args[n], XmNbottomWidget, btn_cancel), ++n;
  XtSetArg(args[n], XmNbottomOffset, 10), ++n;
  buttonBox = XiCreateButtonBox(m_form, "buttonBox", args, n);
  XtManageChild(buttonBox);
  data_current = XtVaCreateManagedWidget("data_current", xmLabelWidgetClass, buttonBox,
                                         XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
  progCurrentForm = BarForm("progCurrentForm", buttonBox);
  // The names run crosswise. TotalProgress sits under data_current and shows progress within the
  // current step, while CurrentProgress sits under data_total and shows how many steps are done.
  TotalProgress = Bar("TotalProgress", progCurrentForm);
  data_total = XtVaCreateManagedWidget("data_total", xmLabelWidgetClass, buttonBox, XmNalignment,
                                       XmALIGNMENT_BEGINNING, nullptr);
  progTotalForm = BarForm("progTotalForm", buttonBox);
  CurrentProgress = Bar("CurrentProgress", progTotalForm);
  ::SetLabelString(data_current, KDR_String(" "));
  ::SetLabelString(data_total, KDR_String(" "));
  XtVaSetValues(m_form, XmNcancelButton, btn_cancel, nullptr);
}

// --- Running -------------------------------------------------------------------------------

bool CMotifDownload::RunDownload(Widget parent, const KDR_DownloadFlags& flags) {
  // The pointer destroys the dialog on each way out, including the throws below.
  std::unique_ptr<CMotifDownload> dialog(new CMotifDownload("CMotifDownload", parent));
  SetBar(dialog->TotalProgress, 1, 0);
  SetBar(dialog->CurrentProgress, 1, 0);
  dialog->Start(flags);
  if (s_onStarted != nullptr) s_onStarted(dialog.get());
  // Start can already finish the work. There is then nothing to show, and the answer is false.
  if (dialog->IsFinished()) return false;
  dialog->m_shown = true;
  int result = dialog->RunModal(dialog.get());
  dialog->m_shown = false;
  // A failure stored by RunWorkProcStep leaves here, outside the toolkit's callbacks. A service
  // failure goes out with its saved file, line and code, other kinds as the bare number.
  // AbortDownload is not called on this path.
  if (dialog->m_pendingKind != 0) {
    int kind = dialog->m_pendingKind;
    if (kind == KDR_EXCEPT_SERVICE)
      KDR_Except::ServiceException(dialog->m_pendingFile, dialog->m_pendingLine,
                                   dialog->m_pendingCode);
    throw kind;
  }
  // The dialog ending by itself is not enough for success: the engine must be finished and must
  // not have been stopped.
  if (result == kResultEnded) return dialog->IsFinished() && !dialog->IsStopped();
  // Only a cancelled run gets this far. The answer is false whatever the abort does, so an int
  // thrown by it is swallowed.
  if (dialog->StoreExisted()) {
    try {
      dialog->AbortDownload();
    } catch (int) {
      // A temporary file that is not there has nothing to remove.
    }
  }
  return false;
}

bool CMotifDownload::RunDefaultDownload(Widget parent) {
  return RunDownload(parent, KDR_DownloadFlags());
}

void CMotifDownload::MapCallback(Widget, XtPointer clientData, XtPointer) {
  auto* self = static_cast<CMotifDownload*>(clientData);
  // Only the first mapping sets the start time. A later one reaches InstallWorkProc again, which
  // does nothing if a procedure is already installed.
  if (self->m_mappedAt == 0) self->m_mappedAt = NowMs();
  self->InstallWorkProc();
}

void CMotifDownload::End() {
  // A short download would only flash on screen, so the dialog stays for at least kMinShownMs. If
  // that were 1000 and the form had been up for 300, the timer would run for 700. A form that was
  // never mapped counts as shown long enough and closes at once.
  const unsigned long shown = m_mappedAt != 0 ? NowMs() - m_mappedAt : kMinShownMs;
  if (shown >= kMinShownMs || m_form == nullptr) {
    EndNow();
    return;
  }
  m_endTimer = CTimeOut::Add(XtWidgetToApplicationContext(m_form), kMinShownMs - shown,
                             EndCallback, this);
}

void CMotifDownload::EndCallback(XtPointer clientData, XtIntervalId*) {
  auto* self = static_cast<CMotifDownload*>(clientData);
  // The timer has fired and its id is spent, so it is cleared to keep the destructor from removing
  // it.
  self->m_endTimer = 0;
  self->EndNow();
}

void CMotifDownload::EndNow() {
  unmanage();
  SetResult(kResultEnded);
}

void CMotifDownload::InstallWorkProc() {
  // There is at most one work procedure at a time, and none is added once a result is set, for
  // instance by a late map event after cancelling.
  if (m_workProc != 0 || GetResult() != 0) return;
  m_workProc = XtAppAddWorkProc(XtWidgetToApplicationContext(m_form), WorkProcCallback, this);
}

void CMotifDownload::RemoveWorkProc() {
  if (m_workProc == 0) return;
  XtRemoveWorkProc(m_workProc);
  m_workProc = 0;
}

Boolean CMotifDownload::WorkProcCallback(XtPointer clientData) {
  CMotifDownload* self = static_cast<CMotifDownload*>(clientData);
  // Xt calls a work procedure again for as long as it returns False, so each call does one step
  // and the event loop gets its turn in between.
  if (!self->RunWorkProcStep()) return False;
  // Returning True removes the procedure.
  self->m_workProc = 0;
  return True;
}

bool CMotifDownload::RunWorkProcStep() {
  // Nothing runs under the cancel question, nor inside a question the
  // step itself asks.
  if (m_asking != 0 || m_inStep) return false;
  if (s_beforeStep != nullptr && !s_beforeStep(this)) return false;
  m_inStep = true;
  int answer = 0;
  try {
    answer = DoStep();
  } catch (int kind) {
    // No failure crosses the toolkit: it ends the dialog and passes on
    // once the modal loop is over.
    m_pendingKind = kind;
    // The details are copied at once, since these static members would be overwritten by a further
    // failure before the modal loop ends.
    m_pendingFile = KDR_Except::s_file;
    m_pendingLine = KDR_Except::s_line;
    m_pendingCode = KDR_Except::s_code;
    // 1 is one of the two answers that end the work, so a failure takes the same way out below.
    answer = 1;
  }
  // Reached after a caught failure as well. Were the flag left set, each later step would be
  // refused.
  m_inStep = false;
  if (answer != 1 && answer != 2) return false;
  // A failure to pass on ends the dialog at once.
  if (m_pendingKind != 0) EndNow();
  else End();
  return true;
}

void CMotifDownload::CancelCallback(Widget, XtPointer clientData, XtPointer) {
  static_cast<CMotifDownload*>(clientData)->ConfirmCancel();
}

// Returns true only if this call cancelled the download.
bool CMotifDownload::ConfirmCancel() {
  // The work is over and the dialog about to close: nothing to stop.
  if (m_asking != 0 || GetResult() != 0 || m_endTimer != 0) return false;
  m_asking = 1;
  bool yes = CAlert::AskQuestion(m_form, kMsgCancelQuestion, kTitleBlank, kDefaultNo, false) == 0;
  m_asking = 0;
  // Events go on while the question is open, so the dialog may have received a result in the
  // meantime. That result stands, even if the user answered yes.
  if (!yes || GetResult() != 0) return false;
  RemoveWorkProc();
  SetResult(kResultCancelled);
  return true;
}

Widget CMotifDownload::QuestionParent() const {
  // Before the modal loop, as when Start asks something, the form is not on screen, so the active
  // shell becomes the parent.
  return m_shown && m_form != nullptr ? m_form : CWindowCore::GetActiveShell();
}

bool CMotifDownload::AskQuestion(uint16_t messageId) {
  return CAlert::AskQuestion(QuestionParent(), messageId, kTitleBlank, kDefaultNo, false) == 0;
}

bool CMotifDownload::AskQuestion(const KDR_String& text) {
  return CAlert::AskQuestion(QuestionParent(), text, kTitleBlank, kDefaultNo, false) == 0;
}

// --- Progress -----------------------------------------------------------------------------

void CMotifDownload::InitProgressDisplay(uint32_t stepCount, uint32_t stepsDone,
                                         const KDR_String& stepCaption, uint32_t stepTotal,
                                         uint32_t stepDone, const KDR_String& operationCaption,
                                         uint32_t phaseTotal, uint32_t phaseDone) {
  // An empty caption is replaced by a blank, which keeps the label at its normal height.
  SetBar(CurrentProgress, stepCount, stepsDone);
  ::SetLabelString(data_total, stepCaption.IsEmpty() ? KDR_String(" ") : stepCaption);
  // Steps and phases are joined into one scale. With 10 steps of 4 phases each, 3 steps and 2
  // phases done give 3 * 4 + 2 = 14 of 40. The products are 32-bit and must not exceed that range.
  SetBar(TotalProgress, stepTotal * phaseTotal, stepDone * phaseTotal + phaseDone);
  ::SetLabelString(data_current,
                   operationCaption.IsEmpty() ? KDR_String(" ") : operationCaption);
}

// The arguments come in a different order from InitProgressDisplay, with the done count before the
// total in the first pairs. A null caption leaves the label as it is.
void CMotifDownload::UpdateProgressDisplay(uint32_t phaseDone, uint32_t phaseTotal,
                                           uint32_t stepDone, uint32_t stepTotal,
                                           const KDR_String* operationCaption,
                                           uint32_t stepsDone, uint32_t stepCount,
                                           const KDR_String* stepCaption) {
  SetBar(TotalProgress, stepTotal * phaseTotal, stepDone * phaseTotal + phaseDone);
  if (operationCaption != nullptr) ::SetLabelString(data_current, *operationCaption);
  SetBar(CurrentProgress, stepCount, stepsDone);
  if (stepCaption != nullptr) ::SetLabelString(data_total, *stepCaption);
}

void CMotifDownload::SetStepCount() { m_stepCount = 6; }

// --- Files and the upload ------------------------------------------------------------------

void CMotifDownload::RemoveFile(const KDR_String& path) { CFile::RemoveFile(path.GetBuffer()); }

void CMotifDownload::UploadChanges(const KDR_UploadFlags& flags) {
  CMotifUpload upload;
  upload.Upload(flags.followPreference != 0, flags.downloadAfter != 0);
}

void CMotifDownload::InstallOfflineFiles() {
  // The directories must exist before the temporary files can be moved into place.
  CreateOfflineDirectory();
  InstallTemporaryFiles();
}

void CMotifDownload::BackupOfflineFiles(bool removeSource) { CopyOfflineToTemporary(removeSource); }

void CMotifDownload::RemoveTemporaryFiles() { RemoveTemporaryStoreFiles(); }

void CMotifDownload::CreateOfflineDirectory() {
  // The per-user directory holds the cache directory of the temporary
  // files; the store's own directory is the settings'.
  KDR_String user, cache;
  CFile::GetUserDirectory(user);
  CFile::GetCacheDirectory(cache);
  for (const KDR_String& directory : {user, cache, KDR_Download::m_database->GetOfflinePath()}) {
    // Empty paths and directories already present are skipped. The user directory comes first in
    // the list because the cache directory lies inside it.
    if (directory.IsEmpty() || CFile(directory).IsDirectory()) continue;
    CFile::EnsureDirectory(directory);
  }
}

KDR_String CMotifDownload::HomeDirectory() {
  const char* home = std::getenv("HOME");
  // HOME wins if it is set, even to an empty string, which ends up as "/" below. Otherwise the
  // account is looked up by USER, then by the process's real user id.
  if (home == nullptr) {
    const char* user = std::getenv("USER");
    struct passwd* pw = user != nullptr ? getpwnam(user) : nullptr;
    if (pw == nullptr) pw = getpwuid(getuid());
    home = pw != nullptr ? pw->pw_dir : "";
  }
  KDR_String directory(home);
  // Callers append a file name directly, so the result must end in a separator.
  if (directory.IsEmpty() || directory.GetAt(directory.GetLength() - 1) != '/') directory += '/';
  return directory;
}

KDR_ProfileBase* CMotifDownload::OpenParametersProfile(const KDR_String& path) {
  KDR_String directory;
  CFile::GetDirectory(path, directory);
  KDR_String fileName;
  fileName.LoadString(kMsgParameters);
  bool exists = CFile(directory).IsDirectory();
  // For a missing directory the one above it decides, since that is where it would have to be
  // created.
  bool writable = exists ? IsWritableDirectory(directory)
                         : IsWritableDirectory(ParentOf(directory));
  KDR_String message;
  if (exists && writable) return KDR_Download::m_database->CreateProfile(path);
  if (!exists && writable) {
    // A nonzero CreateDir preference stands for a yes, so the question is skipped.
    if (KDR_OfflinePrefsDlog::GetOfflinePrefs()->CreateDir != 0)
      return KDR_Download::m_database->CreateProfile(path);
    KDR_String question, tail;
    question.FormatMessage(kMsgNoDirectory, directory.GetBuffer());
    question += tail.LoadString(kMsgCreateIt);
    if (CAlert::AskQuestion(QuestionParent(), question, kMsgProfileTitle, kDefaultNo, false) == 0)
      return KDR_Download::m_database->CreateProfile(path);
  } else {
    // Names the directory that refused: the target if it exists, otherwise its parent.
    message.FormatMessage(kMsgNotWritable, (exists ? directory : ParentOf(directory)).GetBuffer());
  }
  // The home directory instead, and the settings follow it.
  KDR_String home = HomeDirectory();
  // If the home directory is the one just tried, there is no move to announce, so no message
  // appears. The comparison is textual, so both must be spelled the same, final separator
  // included.
  if (home.Compare(directory) != 0) {
    KDR_String instead;
    instead.FormatMessage(kMsgHomeInstead, home.GetBuffer());
    // After a No to the creation question, message is still empty and only this sentence appears.
    // After a permission problem it follows the explanation.
    message += instead;
    CAlert::ShowError(QuestionParent(), message, kMsgProfileTitle, 0);
  }
  // A copy of all the preferences is taken and only the path replaced, so the other settings are
  // stored back unchanged. A path too long for the field is cut, but still terminated.
  KDR_OFFLINE_PREFS prefs = *KDR_OfflinePrefsDlog::GetOfflinePrefs();
  snprintf(prefs.OfflinePath, sizeof prefs.OfflinePath, "%s", home.GetBuffer());
  KDR_OfflinePrefsDlog::StoreOfflinePrefs(KDR_Download::m_database, prefs);
  KDR_String moved = home;
  // The file name comes from the message text, not from the path that was passed in.
  moved += fileName;
  return KDR_Download::m_database->CreateProfile(moved);
}

// The Motif data object: construction, the questions and boxes, the
// dialogs reached through the hooks, and the profile objects.
#include "ui/CDatabase.h"

#include <new>

#include "foundation/CMotifProfile.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_TextProfile.h"
#include "ui/CAlert.h"
#include "ui/CDatabaseHooks.h"
#include "ui/CWindowCore.h"

namespace {
// Message ids of the box titles, resolved by CAlert along with the message itself.
constexpr uint16_t kTitleBlank = 1131;
constexpr uint16_t kTitleInvalidData = 1130;
// The questions' buttons: Yes, No; the second is the default.
constexpr int kDefaultNo = 1;

// Asked again for every box or dialog, so each opens over the window that is active at that
// moment; the shell is not kept between calls.
Widget ActiveShell() { return CWindowCore::GetActiveShell(); }
}  // namespace

CDatabase::CDatabase(const char* clientVersionText, const char* clientPlatformText,
                     KDR_Profile* applicationProfile)
    : KDR_Database(clientVersionText, clientPlatformText, applicationProfile) {}

// The base class is complete and CDatabaseHooks holds function objects of its own, so there is
// nothing to release here.
CDatabase::~CDatabase() = default;

CDatabase* CDatabase::Create(const char* clientVersionText, const char* clientPlatformText,
                             KDR_Profile* applicationProfile) {
  // The constructor registers the object as the single instance.
  CDatabase* database =
      new (std::nothrow) CDatabase(clientVersionText, clientPlatformText, applicationProfile);
  // The nothrow form of new gives null instead of std::bad_alloc, which lets a failed allocation
  // leave through the program's own exception type.
  if (database == nullptr) KDR_Except::MemoryException();
  return database;
}

// --- Dialogs of the other subsystems ------------------------------------------------

bool CDatabase::RunDownload(const KDR_DownloadFlags& flags) {
  // The hook is taken by reference, so what is tested and called is the process-wide object
  // itself. With no hook set, the base class's own download behaviour and answer stand.
  auto& hook = CDatabaseHooks::Get().runDownload;
  if (!hook) return KDR_Database::RunDownload(flags);
  return hook(ActiveShell(), flags);
}

// The upload hook returns nothing, so true means only that it was run to its end, not that the
// changes were uploaded. It also gets no parent widget, unlike the dialog hooks.
bool CDatabase::RunUpload() {
  auto& hook = CDatabaseHooks::Get().runUpload;
  if (!hook) return KDR_Database::RunUpload();
  hook();
  return true;
}

bool CDatabase::AskConflicts(const VELAPI_xInstanceId& instance, BK_LIST items, uint32_t start,
                             uint32_t duration) {
  auto& hook = CDatabaseHooks::Get().askConflicts;
  if (!hook) return false;
  // The hook answers with a number and only 1 means go on. An answer of 0 or 2, for instance,
  // comes back as false, the same as having no hook.
  return hook(ActiveShell(), *this, instance, items, start, duration) == 1;
}

bool CDatabase::RunChangePassword(uint32_t argument) {
  auto& hook = CDatabaseHooks::Get().runChangePassword;
  return hook ? hook(ActiveShell(), argument) : false;
}

bool CDatabase::ChooseNode(const KDR_String& nodeText, BK_LIST nodes, uint16_t& node) {
  auto& hook = CDatabaseHooks::Get().chooseNode;
  if (!hook) return false;
  // The hook works on a copy that starts with the caller's node. When it answers false the
  // function returns before the copy is stored, so the caller's value survives a cancelled choice
  // even if the hook wrote to it.
  uint16_t chosen = node;
  if (!hook(ActiveShell(), nodes, nodeText, chosen)) return false;
  node = chosen;
  return true;
}

bool CDatabase::RunUploadReconcile(const KDR_String& states, const KDR_String& offline,
                                   const KDR_String& host, const KDR_String& question,
                                   uint32_t icon) {
  auto& hook = CDatabaseHooks::Get().runUploadReconcile;
  if (!hook) return KDR_Database::RunUploadReconcile(states, offline, host, question, icon);
  // The data layer passes the icon as 32 bits and the hook takes 16, so the cast keeps only the
  // low half; ids must stay at or below 65535.
  return hook(ActiveShell(), states, offline, host, question, static_cast<uint16_t>(icon));
}

void CDatabase::RunUploadConflict(const VELAPI_Event& event, const VELAPI_EventInstance& instance,
                                  BK_LIST conflicts, BK_LIST attendees) {
  auto& hook = CDatabaseHooks::Get().runUploadConflict;
  if (!hook) {
    KDR_Database::RunUploadConflict(event, instance, conflicts, attendees);
    return;
  }
  hook(ActiveShell(), event, instance, conflicts, attendees);
}

bool CDatabase::RunReSignIn(bool argument) {
  auto& hook = CDatabaseHooks::Get().runReSignIn;
  if (!hook) return KDR_Database::RunReSignIn(argument);
  // The last argument is the hook's nested flag; a re-sign-in started from the data layer always
  // passes false.
  return hook(ActiveShell(), argument, false);
}

void CDatabase::ShowUsers(KDR_ItemSet& items, uint16_t titleId, uint16_t textId) {
  auto& hook = CDatabaseHooks::Get().showUsers;
  if (hook) hook(ActiveShell(), items, titleId, textId);
}

// The directory goes through by reference because an answer of 2 means the hook has written
// another directory into it, which the caller then reads.
int CDatabase::RunOfflineFileAlert(KDR_String& directory, const KDR_String& message, int mode) {
  auto& hook = CDatabaseHooks::Get().runOfflineFileAlert;
  if (!hook) return KDR_Database::RunOfflineFileAlert(directory, message, mode);
  return hook(ActiveShell(), directory, message, mode);
}

void CDatabase::StoreOfflinePrefs(const KDR_String& offlinePath) {
  // The separator is added once, before both steps, so the data object and the process-wide
  // setting hold the same text. The base call comes first because the hook expects the data object
  // to keep the directory already.
  KDR_String directory = WithSeparator(offlinePath);
  KDR_Database::StoreOfflinePrefs(directory);
  auto& hook = CDatabaseHooks::Get().storeOfflinePrefs;
  if (hook) hook(*this, directory);
}

KDR_EventEditorBase* CDatabase::CreateEventEditor() {
  auto& hook = CDatabaseHooks::Get().createEventEditor;
  return hook ? hook() : nullptr;
}

// --- Questions and boxes ----------------------------------------------------------------

void CDatabase::ShowDataError(int kind) {
  // Indexed by kind, so the order of the ids matters: kind 2 shows message 3022. The range test
  // must stay ahead of the look-up, and a new kind needs both a new entry and a higher upper
  // bound.
  static const uint16_t kMessages[] = {3001, 3002, 3022, 3023};
  if (kind < 0 || kind > 3) return;
  CAlert::ShowError(ActiveShell(), kMessages[kind], kTitleInvalidData, 0);
}

bool CDatabase::AskYesNo(uint16_t messageId) {
  // AskQuestion answers with the position of the button, counted from 0, so 0 is Yes and every
  // other answer counts as No. The default is button 1, so a stray Return key does not confirm the
  // action.
  return CAlert::AskQuestion(ActiveShell(), messageId, kTitleBlank, kDefaultNo, false) == 0;
}

bool CDatabase::AskStoreQuestion(uint16_t messageId) { return AskYesNo(messageId); }

// Same buttons and same reading of the answer as AskYesNo, for text that is already composed
// rather than a message id.
bool CDatabase::AskYesNoText(const KDR_String& text) {
  return CAlert::AskQuestion(ActiveShell(), text, kTitleBlank, kDefaultNo, false) == 0;
}

void CDatabase::ShowWarningText(const KDR_String& text) {
  CAlert::ShowWarning(ActiveShell(), text, kTitleBlank);
}

void CDatabase::ShowWarning(uint16_t messageId) {
  CAlert::ShowWarning(ActiveShell(), messageId, kTitleBlank);
}

// The leading :: is needed: inside the class the plain name finds this member instead of the free
// function. The free function takes the kind first and the message second, the reverse of this
// one. The cast gives the zero title argument its 16-bit type.
void CDatabase::ShowMessageBox(uint16_t messageId, int kind) {
  ::ShowMessageBox(kind, messageId, static_cast<uint16_t>(0), nullptr);
}

// --- Profiles -------------------------------------------------------------------------------

KDR_ProfileBase* CDatabase::CreateProfile(const KDR_String& path) {
  // The file check is a separate step after construction, so it must be kept wherever a profile is
  // made. It is skipped for a null profile, which the caller receives and has to test for.
  CMotifProfile* profile = new (std::nothrow) CMotifProfile(path);
  if (profile != nullptr) profile->CheckFile();
  return profile;
}

KDR_ProfileBase* CDatabase::CreateTextProfile(const KDR_String& path) {
  // Same steps as CreateProfile with the text profile class.
  CMotifTextProfile* profile = new (std::nothrow) CMotifTextProfile(path);
  if (profile != nullptr) profile->CheckFile();
  return profile;
}

/*
 * Turns error codes into catalogue texts and shows them in an alert over the active shell.
 * Service, connection and directory errors each have an entry point; the last two pass codes they
 * do not list to ReportError, while the service report falls back to a generic text. A lost
 * connection met by the service report goes through a process-wide flag: the first one stops the
 * session services and may bring up the connection box, and first or repeated it ends in a service
 * exception.
 */
#include "ui/KDR_ErrorMotif.h"

#include "data/KDR_Database.h"
#include "data/KDR_ErrorCodes.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_String.h"
#include "ui/CAlert.h"
#include "ui/CApplicationBase.h"
#include "ui/CWindowCore.h"

namespace {

const char kModule[] = "KDR_ErrorMotif";

enum : uint16_t {
  kMsgBlankTitle = 1131,
  kMsgServiceErrorTitle = 1178,
  kMsgRetry = 4139,
  kMsgProgramName = 18002,
};

// Process-wide: set by the first report of a lost connection, never
// cleared.
bool g_connectionLossReported = false;

// Message 4747 with the program's name as %1.
void PlatformCharsetMessage(KDR_String& text) {
  // Must outlive the FormatMessage call, which is given just a pointer to its characters.
  KDR_String program;
  program.LoadString(kMsgProgramName);
  text.FormatMessage(4747, program.GetBuffer());
}

// Passes 0 where the service box passes kMsgRetry, and drops the result of ShowError, so callers
// do not learn how the box was closed.
void ShowBlankTitledError(const KDR_String& text) {
  KDR_String title;
  title.LoadString(kMsgBlankTitle);
  CAlert::ShowError(CWindowCore::GetActiveShell(), text, title, 0);
}

void StopPeriodicTasks() {
  if (CApplicationBase* app = CApplicationBase::GetApplication())
    app->StopSessionServices();
}

}  // namespace

bool HasReportedConnectionLoss() { return g_connectionLossReported; }
void ResetConnectionLossForTesting() { g_connectionLossReported = false; }

bool ShowServiceErrorReport(const char* file, int label, uint32_t code) {
  KDR_String text;
  // Listed codes are matched before the predicates in the default branch, so 0x11405 gets its own
  // text and returns normally instead of being handled as a lost connection.
  switch (code) {
    case 0x11405:
      text.LoadString(2457);
      break;
    case 0x13225:
      text.LoadString(2461);
      break;
    case 0x132A5:
      text.LoadString(2458);
      break;
    case 0x132BF:
      text.LoadString(2462);
      break;
    case 0x132FD:
      PlatformCharsetMessage(text);
      break;
    case 0x18111:
      text.LoadString(4833);
      break;
    default:
      if (IsRemoteNodeDownError(code)) {
        text.LoadString(2459);
      } else if (IsDataChangedError(code)) {
        text.LoadString(2460);
      } else if (IsConnectionLostError(code)) {
        if (!g_connectionLossReported) {
          // Marked before the box: work that runs while it is up or as it
          // closes (a window made active again) and meets the connection
          // gone is not told of it a second time.
          g_connectionLossReported = true;
          StopPeriodicTasks();
          // 0x13201 still sets the flag, stops the services and throws, but shows no connection
          // box.
          if (code != 0x13201) ReportConnectionError(code);
        }
        // Outside the flag test, so a repeated loss also ends the running operation; the exception
        // skips the service box below.
        KDR_Except::ServiceException("KDR_ExceptMotif", 0, code);
      } else {
        // The file name is an argument of the message, never its format.
        text.FormatMessage(1177, file != nullptr ? file : "", label,
                           static_cast<unsigned long>(code));
      }
      break;
  }
  KDR_String title;
  title.LoadString(kMsgServiceErrorTitle);
  return CAlert::ShowError(CWindowCore::GetActiveShell(), text, title,
                           kMsgRetry);
}

void ReportConnectionError(uint32_t code) {
  KDR_String text;
  switch (code) {
    case 0x11302:
      text.LoadString(3003);
      break;
    case 0x11303:
      text.LoadString(3007);
      break;
    case 0x11304:
      text.LoadString(3009);
      break;
    case 0x1130B:
      text.LoadString(3006);
      break;
    case 0x13228:
      text.LoadString(3005);
      break;
    case 0x1324A:
      text.LoadString(3004);
      break;
    case 0x1324D:
      text.LoadString(2461);
      break;
    case 0x132D5:
      text.LoadString(22621);
      break;
    case 0x132FD:
      PlatformCharsetMessage(text);
      break;
    case 0x13622:
      text.LoadString(3008);
      break;
    case 0x13650:
      text.LoadString(3010);
      break;
    default:
      if (IsNetworkError(code)) {
        text.LoadString(1163);
      } else if (IsLocalFileError(code)) {
        CApplicationBase* app = CApplicationBase::GetApplication();
        // Null without an application object or a profile name; the message then gets an empty
        // string.
        const char* profile =
            app != nullptr ? app->GetProfileFileName() : nullptr;
        text.FormatMessage(3582, profile != nullptr ? profile : "");
      } else {
        // Returns before the box below, so this function adds none of its own. When a lost
        // connection brought the code here and ReportError leads back to ShowServiceErrorReport,
        // the flag is already set, so that call throws instead of coming here again.
        ReportError(kModule, 10, code);
        return;
      }
      break;
  }
  ShowBlankTitledError(text);
}

void ReportDirectoryError(uint32_t code) {
  KDR_String text;
  switch (code) {
    case 0x13671:
      text.LoadString(22462);
      break;
    case 0x30001:
      text.LoadString(3016);
      break;
    case 0x30002:
      text.LoadString(3017);
      break;
    case 0x30003:
      text.LoadString(3018);
      break;
    case 0x30004:
      text.LoadString(3012);
      break;
    case 0x30005:
      text.LoadString(3019);
      break;
    case 0x30008: {
      // Without a database the message shows 0 as the least number of characters.
      KDR_Database* database = KDR_Database::GetDatabase();
      // The message prints it with "%d".
      int least = database != nullptr
                      ? static_cast<int>(database->GetMinCharSearch())
                      : 0;
      text.FormatMessage(22807, least);
      break;
    }
    default:
      // Label 20 tells this route from ReportConnectionError, which uses 10 with the same module
      // name.
      ReportError(kModule, 20, code);
      return;
  }
  ShowBlankTitledError(text);
}

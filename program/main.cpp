// The program's entry point: the toolkit with the built-in fallback
// resources, the converters, the hooks of the subsystems above the
// application layer, then the application object and its start-up.
#include <X11/Intrinsic.h>
#include <Xm/RepType.h>
#include <Xm/Xm.h>

#include <cstdio>

#include "app/CApplication.h"
#include "app/CFallbackResources.h"
#include "app/PasteHook.h"
#include "app/ProgramLocale.h"
#include "app/TypedControlFilter.h"
#include "app/TypingHook.h"
#include "foundation/KDR_ChildProcess.h"
#include "program/InstallHooks.h"
#include "program/PrintFontFiles.h"
#include "platform/bx/bx.h"
#include "platform/xmt/xmt.h"
#include "ui/CColorTable.h"

int main(int argc, char** argv) {
  // A write past the file-size limit fails and is reported where it is
  // made, whatever writes it, instead of ending the program.
  KDR_IgnoreFileSizeSignal();
  // The user's locale, with the character classes of the program's
  // Latin-1 text.
  XtSetLanguageProc(nullptr, ProgramLanguageProc, nullptr);
  RegisterPixelConverter();
  XtAppContext context = nullptr;
  // The toolkit takes its own options (-display, -xrm, ...) out of argv.
  Widget topLevel = XtVaAppInitialize(&context, "QuorvaneCalendar", nullptr, 0,
                                      &argc, argv, fallback, nullptr);
  InstallTypingHook(context);
  InstallPasteHook(XtDisplay(topLevel));
  InstallTypedControlFilter(XtDisplay(topLevel));
  BxRegisterConverters(context);
  XmtRegisterPixmapConverter();
  XmtRegisterXmtColorTableConverter();
  XmtRegisterCallbackConverter();
  XmtRegisterXmStringConverter(context);
  XmRepTypeInstallTearOffModelConverter();
  InstallHooks();

  int status = 0;
  try {
    CApplication* app = new CApplication(topLevel, context, argc, argv);
    // The print engine's font files follow the preferences read just now.
    InstallPrintFontFiles(app->UseExternalStringsFile(), topLevel);
    status = app->Run();
  } catch (int kind) {
    // A failure that no box reported any more: the program ends for it.
    char what[64];
    snprintf(what, sizeof what, "ended by failure %d", kind);
    CApplication::ReportStartupFailure(what);
    status = 2;
  }
  return status;
}

// The file dialog and message boxes of the export driver.
#include <X11/Xlib.h>

#include "controls/CFileSelectDlog.h"
#include "exchange/KDR_ExportBase.h"
#include "ui/CAlert.h"
#include "ui/CWindowCore.h"

#include <unistd.h>

namespace {
const uint16_t kBlankTitle = 1131;
}

int KDR_ExportBase::ShowMessage(int kind, uint16_t messageId, const char* insert) {
  return ShowMessageBox(kind, messageId, kBlankTitle, insert);
}

bool KDR_ExportBase::AskFileName(const KDR_String& directory, const KDR_String& suggested,
                                 KDR_String& path) {
  Widget parent = CWindowCore::GetActiveShell();
  KDR_String initial(directory);
  if (initial.GetLength() == 0) initial = "./";
  initial += suggested.GetLength() != 0 ? suggested : KDR_String().LoadString(3560);
  // Every round starts from the first round's path, and the question after
  // a folder that cannot be written offers that path, whatever was refused.
  for (;;) {
    KDR_String answer;
    // An emptied name comes back to be refused; only Cancel ends the question.
    if (!CFileSelectDlog::RunWithFile(parent, CFileSelectDlog::kSaveFile, answer, initial,
                                      CFileSelectDlog::kAnswerEmpty))
      return false;
    if (parent != nullptr) XSync(XtDisplay(parent), False);
    switch (CheckPath(answer)) {
      case KDR_PathCheck::kAccepted:
        path = answer;
        return true;
      case KDR_PathCheck::kBadPath:
        ShowMessage(2, 3588, nullptr);
        break;
      case KDR_PathCheck::kNotWritable: {
        ShowMessage(2, 3585, answer.GetBuffer());
        // Offer the first round's path when it is a file that can be written.
        KDR_String fallback(initial);
        if (CheckPath(fallback) == KDR_PathCheck::kAccepted &&
            ::access(fallback.GetBuffer(), W_OK) == 0) {
          KDR_String question(fallback);
          question += "?";
          if (ShowMessage(3, 4685, question.GetBuffer()) == 0) {
            path = fallback;
            return true;
          }
        }
        break;
      }
    }
  }
}

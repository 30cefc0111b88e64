/*
 * Chooses at start-up where message texts come from, a built index or an external strings file,
 * and converts text to and from Motif compound strings. LoadStrings registers the file object with
 * kdr_messages and UnloadStrings takes it back, so a null External() is what marks the index mode
 * for IsExternal and UnloadStrings.
 */
#include "foundation/KDR_StringMotif.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_MessageIndex.h"
#include "foundation/KDR_StringsFile.h"

namespace {

const char kStringsFileName[] = "QuorvaneCalendar.str";
const char kStringsFilePath[] = "%R/%A/%N:%R/%a/%N";

// Kept for the life of the process once opened, so that the file name
// stays valid for the open file.
KDR_String g_path;

}  // namespace

void KDR_StringMotif::LoadStrings() {
  KDR_AppServices& app = KDR_GetAppServices();
  if (!app.UseExternalStringsFile()) {
    kdr_messages::BuildIndex();
    return;
  }
  if (!app.FindFile(kStringsFileName, kStringsFilePath, g_path)) {
    fputs("Could not open Strings.str\nOmbrel may be installed incorrectly.\n",
          stderr);
    app.Exit(-1);
  }
  KDR_StringsFile* file = kdr_messages::External();
  if (file == nullptr) {
    file = new (std::nothrow) KDR_StringsFile;
    if (file == nullptr) KDR_Except::MemoryException();
    kdr_messages::SetExternal(file);
  }
  // A failed open leaves the object registered, so IsExternal stays true and later reads answer
  // with an error code.
  uint32_t code = file->Open(g_path.GetBuffer());
  if (code != 0) ReportInternalError("KDR_StringMotif", int(code));
}

void KDR_StringMotif::UnloadStrings() {
  KDR_StringsFile* file = kdr_messages::External();
  if (file == nullptr) return;
  uint32_t code = file->Close();
  // Unregistered before the delete, so kdr_messages does not keep a pointer to a freed object.
  kdr_messages::SetExternal(nullptr);
  delete file;
  if (code != 0) ReportInternalError("KDR_StringMotif", int(code));
}

bool KDR_StringMotif::IsExternal() { return kdr_messages::External() != nullptr; }

void KDR_StringMotif::ToXmString(const KDR_String& s, XmString& out) {
  out = XmStringCreateLocalized(const_cast<char*>(s.GetBuffer()));
}

KDR_String& KDR_StringMotif::FromXmString(KDR_String& s, const XmString& in) {
  char* text = nullptr;
  // XmStringGetLtoR allocates the text it returns, hence the XtFree once s has been assigned.
  if (in != nullptr && !XmStringEmpty(in) &&
      XmStringGetLtoR(in, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), &text) &&
      text != nullptr) {
    s = text;
    XtFree(text);
  } else {
    s = "";
  }
  return s;
}

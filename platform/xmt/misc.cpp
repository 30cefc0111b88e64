/*
 * Supplies the widget conversion argument, formatted warnings, the home directory lookup and the
 * converter registrations. The parts work independently of one another; the lookup keeps its
 * result in a static string between calls.
 */
#include "platform/xmt/xmt.h"

#include "platform/bx/bx.h"

#include <X11/IntrinsicP.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

// XtWidgetBaseOffset makes Xt take the argument from this offset inside the widget record, and
// core.self holds the widget's own handle.
XtConvertArgRec XmtWidgetConvertArg[1] = {
    {XtWidgetBaseOffset, reinterpret_cast<XtPointer>(offsetof(WidgetRec, core.self)),
     sizeof(Widget)},
};

void XmtWarningMsg(const char* name, const char* type, const char* format, ...) {
  char text[1024];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  // The text goes as the default message with no parameters, so nothing in
  // it is read as a format.
  XtWarningMsg(const_cast<char*>(name), const_cast<char*>(type), const_cast<char*>("XmtWarning"),
               text, nullptr, nullptr);
}

const char* XmtGetHomeDir() {
  static std::string home;
  const char* env = std::getenv("HOME");
  // An empty HOME counts as unset, so the lookup goes on to the password entries.
  if (env != nullptr && *env != '\0') {
    home = env;
    return home.c_str();
  }
  const struct passwd* pw = nullptr;
  const char* user = std::getenv("USER");
  if (user != nullptr && *user != '\0') pw = getpwnam(user);
  if (pw == nullptr) pw = getpwuid(getuid());
  home = (pw != nullptr && pw->pw_dir != nullptr) ? pw->pw_dir : "";
  return home.c_str();
}

void XmtRegisterPixmapConverter() {}
void XmtRegisterXmtColorTableConverter() {}
void XmtRegisterCallbackConverter() {}

void XmtRegisterXmStringConverter(XtAppContext app) { BxRegisterConverters(app); }

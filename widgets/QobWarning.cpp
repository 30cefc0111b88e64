// The warning format of the widget set. Every text is passed as an
// argument of a fixed format (never as a format), with bounded output.
#include <cstdio>
#include <cstring>

#include "widgets/QobPrivate.h"

namespace {

// Builds multi-line diagnostics about a widget and hands them to Xt's warning routines.
// _QobArgWarning expands its one argument first and then goes through _QobWarning, while
// _QobClassWarning has a shorter layout and goes straight to Emit. The texts are built in static
// buffers, so a later call overwrites the earlier text. arg_buffer must stay separate from
// warning_buffer, because it is read while the other is being written.
char warning_buffer[4096];
char arg_buffer[2048];
char class_buffer[2048];

const char* SafeName(Widget w) { return (w && XtName(w)) ? XtName(w) : "(null)"; }

const char* SafeClassName(Widget w) {
  if (!w) return "(null)";
  WidgetClass wc = XtClass(w);
  return (wc && wc->core_class.class_name) ? wc->core_class.class_name : "(null)";
}

// A widget leads to its own application context; without one, only the default-context call
// XtWarning is left.
void Emit(Widget w, const char* text) {
  if (w)
    XtAppWarning(XtWidgetToApplicationContext(w), const_cast<char*>(text));
  else
    XtWarning(const_cast<char*>(text));
}

}  // namespace

void _QobWarning(Widget w, const char* message, const char* file_name, int line) {
  char line_text[32];
  if (line == 0)
    std::snprintf(line_text, sizeof line_text, "%s", "unknown");
  else
    std::snprintf(line_text, sizeof line_text, "%d", line);

  char window_text[64];
  // The null test must come first, since XtIsRealized needs a real widget.
  if (!w || !XtIsRealized(w)) {
    std::snprintf(window_text, sizeof window_text, "%s", "unrealized");
  } else {
    // Gadgets are not widgets in Xt's sense and have no window, so the parent's is shown and
    // marked as such.
    bool parents = !XtIsWidget(w);
    Window win = parents ? XtWindow(XtParent(w)) : XtWindow(w);
    if (win == 0)
      std::snprintf(window_text, sizeof window_text, "%s", "invalid");
    else if (parents)
      std::snprintf(window_text, sizeof window_text, "0x%lx (parent's)",
                    static_cast<unsigned long>(win));
    else
      std::snprintf(window_text, sizeof window_text, "0x%lx", static_cast<unsigned long>(win));
  }

  std::snprintf(warning_buffer, sizeof warning_buffer,
                "\n  %-14s %s\n  %-14s %s\n  %-14s %s\n  %-14s %s\n  %-14s %s\n  %s",
                "Filename:", file_name ? file_name : "unknown", "Line Number:", line_text,
                "Widget Name:", SafeName(w), "Widget Class:", SafeClassName(w),
                "Widget Window:", window_text, message ? message : "");
  Emit(w, warning_buffer);
}

void _QobArgWarning(Widget w, const char* format, const char* argument,
                    const char* file_name, int line) {
  // The format is the caller's fixed text with one "%s"; the argument (a
  // widget or user text) is copied in, never interpreted.
  const char* fmt = format ? format : "";
  const char* arg = argument ? argument : "(null)";
  size_t out = 0;
  bool substituted = false;
  // Keeps one byte back for the terminator, so at most 2047 characters are copied and longer text
  // is cut.
  const size_t cap = sizeof arg_buffer - 1;
  for (const char* p = fmt; *p && out < cap; ++p) {
    // Only the first "%s" is replaced: "bad %s, 5%% of %s" with "x" gives "bad x, 5% of %s". A
    // lone "%" at the end is copied as it is.
    if (p[0] == '%' && p[1] == 's' && !substituted) {
      for (const char* a = arg; *a && out < cap; ++a) arg_buffer[out++] = *a;
      substituted = true;
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      arg_buffer[out++] = '%';
      ++p;
    } else {
      arg_buffer[out++] = *p;
    }
  }
  arg_buffer[out] = '\0';
  _QobWarning(w, arg_buffer, file_name, line);
}

void _QobClassWarning(Widget w, const char* message) {
  std::snprintf(class_buffer, sizeof class_buffer, "\n\t%s: %s\n\t%s: %s\n\t%s\n", "Name",
                SafeName(w), "Class", SafeClassName(w), message ? message : "");
  Emit(w, class_buffer);
}

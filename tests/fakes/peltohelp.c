/* A stand-in for the help viewer, for the tests: started as
 *   peltohelp -w <window> -d <display> r
 * it appends its arguments to the file named by $PELTOHELP_LOG as one line
 * "args <arg1> <arg2> ...", maps a window of class "MetaCardHelp", and
 * appends every value written to the property MC_CardMessage of the given
 * window as one line "message <field>|<field>|...", its NUL bytes shown as
 * "|". It ends when that window goes away, when the display closes, or
 * after two minutes. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static FILE* OpenLog(void) {
  const char* path = getenv("PELTOHELP_LOG");
  if (path == NULL || path[0] == '\0') return NULL;
  return fopen(path, "a");
}

static void Record(const char* line) {
  FILE* log = OpenLog();
  if (log == NULL) return;
  fputs(line, log);
  fputc('\n', log);
  fclose(log);
}

static void RecordMessage(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = NULL;
  if (XGetWindowProperty(display, window, property, 0, 16384, False,
                         AnyPropertyType, &type, &format, &count, &after,
                         &data) != Success || data == NULL)
    return;
  char line[1100] = "message ";
  size_t used = strlen(line);
  /* The value ends with the NUL of its last field; that one is not shown. */
  for (unsigned long i = 0; i < count && used + 1 < sizeof line; ++i) {
    if (i + 1 == count && data[i] == '\0') break;
    line[used++] = data[i] == '\0' ? '|' : (char)data[i];
  }
  line[used] = '\0';
  Record(line);
  XFree(data);
}

int main(int argc, char** argv) {
  char args[2048] = "args";
  const char* windowText = NULL;
  const char* displayName = NULL;
  for (int i = 1; i < argc; ++i) {
    if (strlen(args) + strlen(argv[i]) + 2 < sizeof args) {
      strcat(args, " ");
      strcat(args, argv[i]);
    }
    if (strcmp(argv[i], "-w") == 0 && i + 1 < argc) windowText = argv[i + 1];
    if (strcmp(argv[i], "-d") == 0 && i + 1 < argc) displayName = argv[i + 1];
  }
  Record(args);
  Display* display = XOpenDisplay(displayName);
  if (display == NULL) return 1;
  if (windowText == NULL) {
    XCloseDisplay(display);
    return 1;
  }
  Window target = (Window)strtoul(windowText, NULL, 10);
  Atom property = XInternAtom(display, "MC_CardMessage", False);
  XSelectInput(display, target, PropertyChangeMask | StructureNotifyMask);

  Window own = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                   120, 40, 0, 0, 0);
  XClassHint hint;
  hint.res_name = (char*)"peltohelp";
  hint.res_class = (char*)"MetaCardHelp";
  XSetClassHint(display, own, &hint);
  XStoreName(display, own, "peltohelp");
  XMapWindow(display, own);
  XFlush(display);

  time_t end = time(NULL) + 120;
  struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
  while (time(NULL) < end) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == DestroyNotify && event.xdestroywindow.window == target) {
        XCloseDisplay(display);
        return 0;
      }
      if (event.type == PropertyNotify && event.xproperty.window == target &&
          event.xproperty.atom == property &&
          event.xproperty.state == PropertyNewValue)
        RecordMessage(display, target, property);
    }
    if (poll(&fd, 1, 500) < 0) break;
  }
  XCloseDisplay(display);
  return 0;
}

/* Another program for the drag-and-drop tests: a Motif shell with one
 * editable XmText at a given place on the screen.
 *
 *   qv_text_peer X Y STATE-DIR [TEXT [DROP-X DROP-Y]]
 *
 * The shell is 320x160 at root position X,Y. Once mapped it writes
 * STATE-DIR/ready with the root position of the text's first character
 * ("x y"). Every change of the text is written whole to STATE-DIR/text.
 * With TEXT the field starts with it, selected; with DROP-X DROP-Y it then
 * drags that selection with the middle button to that root point, driving
 * the pointer itself through XTest (the program that drags holds the
 * pointer, so the input must come through its own connection), and writes
 * STATE-DIR/dragged when the release has been sent.
 *
 * Both drag protocol styles are set to preregister: during a drag neither
 * side then waits for the other to answer motion messages, as another
 * program on the desktop may well be configured. */
#include <Xm/DragDrop.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The XTest extension's input calls (libXtst; its header is not needed). */
int XTestFakeMotionEvent(Display*, int, int, int, unsigned long);
int XTestFakeButtonEvent(Display*, unsigned int, int, unsigned long);

#if defined(__SANITIZE_ADDRESS__)
/* The X resource manager compares quark names with memcmp past the shorter
 * name; Motif keeps its records until exit, which never comes here. */
const char* __asan_default_options(void) { return "strict_memcmp=0:detect_leaks=0"; }
#endif

static const char* s_dir;
static Widget s_text;
static int s_dropX, s_dropY, s_drag;
static int s_startX, s_startY;
static int s_step;

static void WriteFile(const char* name, const char* data) {
  char path[4096], tmp[4200];
  snprintf(path, sizeof path, "%s/%s", s_dir, name);
  snprintf(tmp, sizeof tmp, "%s.tmp", path);
  FILE* f = fopen(tmp, "w");
  if (f == NULL) return;
  fputs(data, f);
  fclose(f);
  rename(tmp, path);
}

static void OnChanged(Widget w, XtPointer client, XtPointer call) {
  char* value = XmTextGetString(w);
  (void)client;
  (void)call;
  WriteFile("text", value != NULL ? value : "");
  XtFree(value);
}

static void DragStep(XtPointer client, XtIntervalId* id) {
  Display* d = XtDisplay(s_text);
  const int steps = 8;
  (void)client;
  (void)id;
  if (s_step == 0) {
    XTestFakeMotionEvent(d, -1, s_startX, s_startY, 0);
  } else if (s_step == 1) {
    XTestFakeButtonEvent(d, 2, True, 0);
  } else if (s_step <= 2 + steps) {
    int i = s_step - 2;
    XTestFakeMotionEvent(d, -1, s_startX + (s_dropX - s_startX) * i / steps,
                         s_startY + (s_dropY - s_startY) * i / steps, 0);
  } else if (s_step == 3 + steps) {
    /* one pause over the target */
  } else {
    XTestFakeButtonEvent(d, 2, False, 0);
    XFlush(d);
    WriteFile("dragged", "");
    return;
  }
  XFlush(d);
  ++s_step;
  XtAppAddTimeOut(XtWidgetToApplicationContext(s_text), 120, DragStep, NULL);
}

static void Ready(XtPointer client, XtIntervalId* id) {
  Position x = 0, y = 0;
  int rx = 0, ry = 0;
  Window child;
  char line[64];
  (void)client;
  (void)id;
  /* The selection needs a time the server knows. */
  if (XmTextGetLastPosition(s_text) > 0)
    XmTextSetSelection(s_text, 0, XmTextGetLastPosition(s_text),
                       XtLastTimestampProcessed(XtDisplay(s_text)));
  XmTextPosToXY(s_text, 1, &x, &y);
  XTranslateCoordinates(XtDisplay(s_text), XtWindow(s_text),
                        DefaultRootWindow(XtDisplay(s_text)), x, y - 3, &rx, &ry,
                        &child);
  s_startX = rx;
  s_startY = ry;
  snprintf(line, sizeof line, "%d %d\n", rx, ry);
  WriteFile("ready", line);
  if (s_drag)
    XtAppAddTimeOut(XtWidgetToApplicationContext(s_text), 300, DragStep, NULL);
}

static void OnMapped(Widget w, XtPointer client, XEvent* event, Boolean* go_on) {
  (void)client;
  (void)go_on;
  if (event->type != MapNotify) return;
  XtRemoveEventHandler(w, StructureNotifyMask, False, OnMapped, NULL);
  XtAppAddTimeOut(XtWidgetToApplicationContext(w), 200, Ready, NULL);
}

int main(int argc, char** argv) {
  XtAppContext app;
  Widget shell;
  Display* display;
  char geometry[64];
  if (argc != 4 && argc != 5 && argc != 7) {
    fprintf(stderr, "usage: %s X Y STATE-DIR [TEXT [DROP-X DROP-Y]]\n", argv[0]);
    return 2;
  }
  s_dir = argv[3];
  if (argc == 7) {
    s_drag = 1;
    s_dropX = atoi(argv[5]);
    s_dropY = atoi(argv[6]);
  }
  snprintf(geometry, sizeof geometry, "320x160+%d+%d", atoi(argv[1]), atoi(argv[2]));
  {
    int n = 1;
    char* fake[] = {argv[0], NULL};
    shell = XtVaOpenApplication(&app, "QvTextPeer", NULL, 0, &n, fake, NULL,
                                sessionShellWidgetClass, XmNgeometry, geometry, NULL);
  }
  display = XtDisplay(shell);
  XtVaSetValues(XmGetXmDisplay(display), XmNdragInitiatorProtocolStyle,
                XmDRAG_PREREGISTER, XmNdragReceiverProtocolStyle, XmDRAG_PREREGISTER,
                NULL);
  s_text = XtVaCreateManagedWidget("peer_text", xmTextWidgetClass, shell, XmNeditMode,
                                   XmMULTI_LINE_EDIT, XmNrows, 8, XmNcolumns, 40, NULL);
  if (argc >= 5) XmTextSetString(s_text, argv[4]);
  XtAddCallback(s_text, XmNvalueChangedCallback, OnChanged, NULL);
  XtAddEventHandler(shell, StructureNotifyMask, False, OnMapped, NULL);
  XtRealizeWidget(shell);
  XtAppMainLoop(app);
  return 0;
}

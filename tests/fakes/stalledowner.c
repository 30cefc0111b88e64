/* Another program that owns a selection and stalls, for the tests: started
 * as
 *   stalledowner targets|silent|slow [selection]
 * it takes the selection (CLIPBOARD unless named) and writes "owned" and a
 * line end on its standard output. With "targets" it answers a request for
 * TARGETS (TARGETS, UTF8_STRING, COMPOUND_TEXT, STRING) and never one for
 * the text; with "silent" it answers nothing; with "slow" it answers
 * TARGETS at once and a request for the text ("slow") three seconds after
 * it came. It ends when it loses the selection, when the display closes,
 * when its standard input closes, or after two minutes. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static void AnswerTargets(Display* display, const XSelectionRequestEvent* request) {
  Atom targets[4];
  targets[0] = XInternAtom(display, "TARGETS", False);
  targets[1] = XInternAtom(display, "UTF8_STRING", False);
  targets[2] = XInternAtom(display, "COMPOUND_TEXT", False);
  targets[3] = XA_STRING;
  Atom property = request->property != None ? request->property : request->target;
  XChangeProperty(display, request->requestor, property, XA_ATOM, 32, PropModeReplace,
                  (unsigned char*)targets, 4);
  XSelectionEvent reply;
  memset(&reply, 0, sizeof reply);
  reply.type = SelectionNotify;
  reply.display = display;
  reply.requestor = request->requestor;
  reply.selection = request->selection;
  reply.target = request->target;
  reply.property = property;
  reply.time = request->time;
  XSendEvent(display, request->requestor, False, 0, (XEvent*)&reply);
  XFlush(display);
}

/* The text "slow" as the form asked for, after the slow owner's pause. */
static void AnswerTextLate(Display* display, const XSelectionRequestEvent* request) {
  sleep(3);
  Atom property = request->property != None ? request->property : request->target;
  XChangeProperty(display, request->requestor, property, request->target, 8, PropModeReplace,
                  (const unsigned char*)"slow", 4);
  XSelectionEvent reply;
  memset(&reply, 0, sizeof reply);
  reply.type = SelectionNotify;
  reply.display = display;
  reply.requestor = request->requestor;
  reply.selection = request->selection;
  reply.target = request->target;
  reply.property = property;
  reply.time = request->time;
  XSendEvent(display, request->requestor, False, 0, (XEvent*)&reply);
  XFlush(display);
}

int main(int argc, char** argv) {
  if (argc < 2 || (strcmp(argv[1], "targets") != 0 && strcmp(argv[1], "silent") != 0 &&
                   strcmp(argv[1], "slow") != 0)) {
    fprintf(stderr, "usage: stalledowner targets|silent|slow [selection]\n");
    return 2;
  }
  const int slow = strcmp(argv[1], "slow") == 0;
  const int answersTargets = slow || strcmp(argv[1], "targets") == 0;
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) return 1;
  const Atom selection = XInternAtom(display, argc > 2 ? argv[2] : "CLIPBOARD", False);
  const Atom targetsAtom = XInternAtom(display, "TARGETS", False);
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  /* A time of the server's for the ownership: a property change's. */
  XSelectInput(display, window, PropertyChangeMask);
  XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  (const unsigned char*)"stalledowner", 12);
  XEvent event;
  Time now = CurrentTime;
  do {
    XNextEvent(display, &event);
    if (event.type == PropertyNotify) now = event.xproperty.time;
  } while (event.type != PropertyNotify);
  XSetSelectionOwner(display, selection, window, now);
  if (XGetSelectionOwner(display, selection) != window) return 1;
  printf("owned\n");
  fflush(stdout);
  const time_t end = time(NULL) + 120;
  struct pollfd fds[2];
  fds[0].fd = ConnectionNumber(display);
  fds[0].events = POLLIN;
  fds[1].fd = 0;
  fds[1].events = POLLIN;
  while (time(NULL) < end) {
    while (XPending(display) > 0) {
      XNextEvent(display, &event);
      if (event.type == SelectionClear) return 0;
      if (event.type == SelectionRequest && answersTargets &&
          event.xselectionrequest.target == targetsAtom)
        AnswerTargets(display, &event.xselectionrequest);
      else if (event.type == SelectionRequest && slow)
        AnswerTextLate(display, &event.xselectionrequest);
    }
    fds[0].revents = fds[1].revents = 0;
    if (poll(fds, 2, 1000) < 0) break;
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      char byte;
      if (read(0, &byte, 1) <= 0) break;
    }
    if (fds[0].revents & (POLLHUP | POLLERR)) break;
  }
  XCloseDisplay(display);
  return 0;
}

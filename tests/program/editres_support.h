// The toolkit's resource-editor protocol from a test, the little of it the
// program tests need: a shell's widget tree (names, classes, windows). The
// program's shells answer it.
#ifndef QV_TESTS_PROGRAM_EDITRES_SUPPORT_H
#define QV_TESTS_PROGRAM_EDITRES_SUPPORT_H

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/guisupport/gui_test.h"

namespace qveditres {

struct WidgetEntry {
  std::vector<uint32_t> path;  // ids from the root down to the widget
  std::string name;
  std::string widgetClass;
  uint32_t window = 0;  // 0 unrealized, 2 windowless
  // (the toolkit's name follows the entries, once)
};

class Reader {
 public:
  explicit Reader(const std::string& bytes) : b_(bytes) {}
  bool Ok() const { return ok_; }
  uint32_t Card(int size) {
    uint32_t v = 0;
    for (int i = 0; i < size; ++i) {
      if (at_ >= b_.size()) {
        ok_ = false;
        return 0;
      }
      v = (v << 8) | static_cast<unsigned char>(b_[at_++]);
    }
    return v;
  }
  std::string String8() {
    uint32_t n = Card(2);
    if (!ok_ || at_ + n > b_.size()) {
      ok_ = false;
      return "";
    }
    std::string s = b_.substr(at_, n);
    at_ += n;
    return s;
  }

 private:
  const std::string& b_;
  size_t at_ = 0;
  bool ok_ = true;
};

// One request to the client owning `shell`, answered through a selection
// this process owns: the application reads the request from it, then takes
// the selection over and offers its reply on it.
class EditresClient {
 public:
  EditresClient() : d_(qv::TestDisplay()) {
    own_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    selection_ = XInternAtom(d_, "EditresComm", False);
    editres_ = XInternAtom(d_, "Editres", False);
    command_ = XInternAtom(d_, "EditresCommand", False);
    protocol_ = XInternAtom(d_, "EditresProtocol", False);
    clientValue_ = XInternAtom(d_, "EditresClientVal", False);
    reply_ = XInternAtom(d_, "QV_MENUWALK_REPLY", False);
  }
  ~EditresClient() { XDestroyWindow(d_, own_); }

  // The reply's data after its header; false when none came.
  bool Request(Window shell, uint8_t op, const std::string& data, std::string* out) {
    ++ident_;
    request_.clear();
    request_ += static_cast<char>(ident_);
    request_ += static_cast<char>(op);
    for (int k = 3; k >= 0; --k) request_ += static_cast<char>((data.size() >> (8 * k)) & 0xff);
    request_ += data;
    XSetSelectionOwner(d_, selection_, own_, CurrentTime);
    XClientMessageEvent m{};
    m.type = ClientMessage;
    m.window = shell;
    m.message_type = editres_;
    m.format = 32;
    m.data.l[0] = CurrentTime;
    m.data.l[1] = static_cast<long>(selection_);
    m.data.l[2] = ident_;
    m.data.l[3] = version_;
    XSendEvent(d_, shell, False, NoEventMask, reinterpret_cast<XEvent*>(&m));
    XFlush(d_);
    std::string reply;
    bool done = qv::WaitUntil([&] { return Pump(&reply); }, 10000);
    if (!done || reply.size() < 6) return false;
    if (static_cast<unsigned char>(reply[1]) == 2 && version_ != static_cast<unsigned char>(reply[6])) {
      version_ = static_cast<unsigned char>(reply[6]);  // the version it speaks
      return Request(shell, op, data, out);
    }
    if (reply[1] != 0) return false;
    *out = reply.substr(6);
    return true;
  }

 private:
  // Answers the application's read of the request and reads its reply.
  bool Pump(std::string* reply) {
    XEvent e;
    while (XCheckTypedWindowEvent(d_, own_, SelectionRequest, &e) ||
           XCheckTypedWindowEvent(d_, own_, SelectionClear, &e) ||
           XCheckTypedWindowEvent(d_, own_, SelectionNotify, &e)) {
      if (e.type == SelectionRequest) {
        XSelectionRequestEvent& r = e.xselectionrequest;
        XSelectionEvent n{};
        n.type = SelectionNotify;
        n.requestor = r.requestor;
        n.selection = r.selection;
        n.target = r.target;
        n.time = r.time;
        n.property = None;
        if (r.target == command_) {
          Atom property = r.property != None ? r.property : r.target;
          XChangeProperty(d_, r.requestor, property, protocol_, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(request_.data()),
                          static_cast<int>(request_.size()));
          n.property = property;
        }
        XSendEvent(d_, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&n));
        XFlush(d_);
      } else if (e.type == SelectionClear) {
        XConvertSelection(d_, selection_, clientValue_, reply_, own_, CurrentTime);
        XFlush(d_);
      } else if (e.type == SelectionNotify) {
        if (e.xselection.property == None) return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(d_, own_, reply_, 0, 1 << 24, True, AnyPropertyType, &type,
                               &format, &count, &after, &value) == Success &&
            value != nullptr) {
          reply->assign(reinterpret_cast<char*>(value), count);
          XFree(value);
          return true;
        }
      }
    }
    return false;
  }

  Display* d_;
  Window own_;
  Atom selection_, editres_, command_, protocol_, clientValue_, reply_;
  std::string request_;
  unsigned char ident_ = 0;
  long version_ = 5;
};

// The program's whole widget tree, asked through `shell`; asked again when
// no answer came (a program still starting, on a loaded machine).
inline std::vector<WidgetEntry> WidgetTree(Window shell) {
  EditresClient client;
  std::string data;
  std::vector<WidgetEntry> out;
  bool answered = false;
  for (int attempt = 0; attempt < 3 && !answered; ++attempt)
    answered = client.Request(shell, 0, "", &data);
  if (!answered) return out;
  Reader r(data);
  uint32_t count = r.Card(2);
  for (uint32_t i = 0; i < count && r.Ok(); ++i) {
    WidgetEntry e;
    uint32_t depth = r.Card(2);
    for (uint32_t k = 0; k < depth; ++k) e.path.push_back(r.Card(4));
    e.name = r.String8();
    e.widgetClass = r.String8();
    e.window = r.Card(4);
    if (r.Ok()) out.push_back(e);
  }
  return out;
}

// The first widget named `name` in `shell`'s tree; false when none is.
inline bool FindWidget(Window shell, const std::string& name, WidgetEntry* found) {
  for (const WidgetEntry& e : WidgetTree(shell))
    if (e.name == name) {
      *found = e;
      return true;
    }
  return false;
}

// The first widget named `name` among those of the shell whose window is
// `shell` (its popups too), not of the program's other shells; false when
// none is.
inline bool FindWidgetOfShell(Window shell, const std::string& name, WidgetEntry* found) {
  const std::vector<WidgetEntry> tree = WidgetTree(shell);
  const WidgetEntry* top = nullptr;
  for (const WidgetEntry& e : tree)
    if (e.window == shell) top = &e;
  if (top == nullptr) return false;
  for (const WidgetEntry& e : tree)
    if (e.name == name && e.path.size() > top->path.size() &&
        std::equal(top->path.begin(), top->path.end(), e.path.begin())) {
      *found = e;
      return true;
    }
  return false;
}

// Where a widget stands on the screen (root coordinates of its outer
// corner), gadgets too; `shown` is false for one that is not viewable.
struct Placement {
  bool shown = false;
  int x = 0, y = 0, width = 0, height = 0;
};

// The placement of `widget` in the program that owns `shell`, as the
// program itself reports it; false when it did not answer.
inline bool WidgetPlacement(Window shell, const WidgetEntry& widget, Placement* out) {
  std::string request;
  auto put16 = [&](uint32_t v) {
    request += static_cast<char>((v >> 8) & 0xff);
    request += static_cast<char>(v & 0xff);
  };
  put16(1);
  put16(static_cast<uint32_t>(widget.path.size()));
  for (uint32_t id : widget.path) {
    put16(id >> 16);
    put16(id & 0xffff);
  }
  EditresClient client;
  std::string data;
  if (!client.Request(shell, 3, request, &data)) return false;
  Reader r(data);
  if (r.Card(2) != 1) return false;
  const uint32_t depth = r.Card(2);
  for (uint32_t k = 0; k < depth; ++k) r.Card(4);
  if (r.Card(1) != 0) return false;  // an error: the widget has gone
  Placement p;
  p.shown = r.Card(1) != 0;
  p.x = static_cast<int16_t>(r.Card(2));
  p.y = static_cast<int16_t>(r.Card(2));
  p.width = static_cast<int>(r.Card(2));
  p.height = static_cast<int>(r.Card(2));
  r.Card(2);  // the border
  if (!r.Ok()) return false;
  *out = p;
  return true;
}

}  // namespace qveditres

#endif

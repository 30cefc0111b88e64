// Resource lines anchored at a component's class name. The resource manager
// never applies "CSignIn.s_user.labelString" by itself, because the first
// component of a widget's name is the application's; so before a component
// builds its widgets its class's lines are entered again below the
// instance's own name.
#include "platform/bx/bx.h"

#include <X11/IntrinsicP.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Line {
  std::vector<XrmBinding> bindings;  // of the components after the class
  std::vector<XrmQuark> quarks;
  XrmRepresentation type;
  std::string value;                 // bytes, including the final NUL
};

struct Collect {
  XrmQuark cls;
  std::vector<Line>* lines;
};

Bool CollectLine(XrmDatabase*, XrmBindingList bindings, XrmQuarkList quarks,
                            XrmRepresentation* type, XrmValue* value, XPointer closure) {
  Collect* c = reinterpret_cast<Collect*>(closure);
  if (quarks[0] != c->cls || bindings[0] != XrmBindTightly || quarks[1] == NULLQUARK)
    return False;
  Line line;
  for (int i = 1; quarks[i] != NULLQUARK; ++i) {
    line.bindings.push_back(bindings[i]);
    line.quarks.push_back(quarks[i]);
  }
  line.type = *type;
  line.value.assign(value->addr, value->size);
  c->lines->push_back(std::move(line));
  return False;  // go on
}

// The lines of a class as the database holds them now. They are read at
// every use, so a line that reached the database after an earlier dialog of
// the class was built (a resource file merged later, a user's changed line)
// still counts, and a database made afresh at the address of a closed one
// is never taken for it.
std::vector<Line> LinesOf(XrmDatabase db, const char* class_name) {
  std::vector<Line> lines;
  XrmQuark empty[1] = {NULLQUARK};
  Collect c{XrmStringToQuark(class_name), &lines};
  XrmEnumerateDatabase(db, empty, empty, XrmEnumAllLevels, CollectLine,
                       reinterpret_cast<XPointer>(&c));
  return lines;
}

bool InTable(const Line& line, const BxResourcePair* table, int size) {
  for (int i = 0; i < size; ++i) {
    const char* widget = table[i].widget != nullptr ? table[i].widget : "";
    if (*widget == '\0') {
      if (line.quarks.size() == 1 &&
          line.quarks[0] == XrmStringToQuark(table[i].resource))
        return true;
    } else if (line.quarks.size() == 2 && line.quarks[0] == XrmStringToQuark(widget) &&
               line.quarks[1] == XrmStringToQuark(table[i].resource)) {
      return true;
    }
  }
  return false;
}

}  // namespace

void BxApplyClassResources(Widget parent, const char* class_name, const char* instance,
                           const BxResourcePair* table, int table_size) {
  if (parent == nullptr || class_name == nullptr || *class_name == '\0' ||
      instance == nullptr || *instance == '\0')
    return;
  XrmDatabase db = XtScreenDatabase(XtScreenOfObject(parent));
  if (db == nullptr) return;
  const std::vector<Line> lines = LinesOf(db, class_name);
  if (lines.empty()) return;

  // The instance's full name: the names of the parent's ancestors, the
  // parent's and the instance's.
  std::vector<XrmQuark> path;
  for (Widget w = parent; w != nullptr; w = XtParent(w)) path.insert(path.begin(), w->core.xrm_name);
  path.push_back(XrmStringToQuark(instance));

  // Entered again at every creation: an entry made for an earlier dialog
  // of this path is replaced by the line's present value.
  for (const Line& line : lines) {
    if (table != nullptr && !InTable(line, table, table_size)) continue;
    std::vector<XrmBinding> bindings(path.size(), XrmBindTightly);
    std::vector<XrmQuark> quarks(path);
    for (std::size_t i = 0; i < line.quarks.size(); ++i) {
      // Below the instance the widgets may sit in forms of their own.
      XrmBinding b = (i == 0 && table == nullptr) ? XrmBindLoosely : line.bindings[i];
      bindings.push_back(b);
      quarks.push_back(line.quarks[i]);
    }
    quarks.push_back(NULLQUARK);
    XrmValue value;
    value.size = static_cast<unsigned int>(line.value.size());
    value.addr = const_cast<XPointer>(line.value.data());
    XrmQPutResource(&db, bindings.data(), quarks.data(), line.type, &value);
  }
}

// The built-in resources: the fallback table made from the resource file,
// the preferences and key bindings it gives the application object through
// the toolkit, and a resource that replaces one table.
#include "tests/platform/guisupport/gui_test.h"

#include <X11/keysym.h>
#include <X11/Shell.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/CApplication.h"
#include "app/CFallbackResources.h"
#include "app/CommandTable.h"

namespace {

// --- The table as the file gives it ---------------------------------------

std::string ReadFile(const std::string& path) {
  // Read in binary so that the bytes arrive unchanged. A file that cannot be opened gives an empty
  // string rather than an error, so the failure shows in the caller's comparison.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The value of a resource line with its "\n" escapes made newlines.
std::string ValueOf(const std::string& line) {
  // Everything after the first colon, blanks included; a caller that compares values has to trim
  // them. Without a colon, find gives npos, npos + 1 wraps to 0, and the whole line is the value.
  std::string value = line.substr(line.find(':') + 1);
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // The bound check keeps a backslash at the very end as it is. A backslash before any character
    // other than "n" is copied too, so only the newline escape changes: "a\nb", four characters in
    // the file, becomes three.
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

// A resource name cannot hold a colon, so the first one ends it; a line without a colon comes back
// whole.
std::string NameOf(const std::string& line) { return line.substr(0, line.find(':')); }

std::vector<std::string> FallbackLines() {
  std::vector<std::string> lines;
  // The table ends at its null entry. The walk does not use fallbackCount, which lets a test check
  // that count against the lines separately.
  for (int i = 0; fallback[i] != nullptr; ++i) lines.push_back(fallback[i]);
  return lines;
}

TEST(FallbackTable, TheGenerationKeepsEveryCharacterOfALine) {
  // Characters that C strings and CMake lists treat specially, comments
  // (also indented ones, as the resource manager reads them), a blank line
  // and a continued line.
  char dir[] = "/tmp/qvadXXXXXX";
  // mkdtemp writes the final name over the X's, so dir has to be a writable array and not a
  // pointer to a literal.
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string in = std::string(dir) + "/Test.ad";
  std::string out = std::string(dir) + "/Test.c";
  {
    // The inner block closes the stream, and so flushes it, before cmake reads the file.
    std::ofstream f(in, std::ios::binary);
    // Six physical lines go in. The two comments and the blank line drop out and the continued
    // line joins its successor, which leaves the two entries that fbCount must report.
    f << "! a comment\n"
         "\n"
         "A*label: a;b [c] \"q\" \\-x\n"
         "A*t: #override\\n\\\n"
         "\tCtrl<Key>a: f(x)\n"
         "  ! an indented comment\n";
  }
  // The definitions stand before -P because cmake hands a script only the variables defined ahead
  // of it.
  std::string cmd = "cmake -DIN=" + in + " -DOUT=" + out + " -DARRAY=fb -P " QV_SOURCE_DIR
                    "/cmake/QvGenerateFallback.cmake";
  ASSERT_EQ(system(cmd.c_str()), 0);
  std::string c = ReadFile(out);
  // Semicolon and square brackets are expected as octal escapes (\073, \133, \135), quotes and
  // backslashes with a backslash before them. The continuation's backslash and line end vanish,
  // while the tab that opened the next line stays in the string.
  EXPECT_NE(c.find("String fb[] = {\n"
                   "    \"A*label: a\\073b \\133c\\135 \\\"q\\\" \\\\-x\",\n"
                   "    \"A*t: #override\\\\n\tCtrl<Key>a: f(x)\",\n"
                   "    NULL,\n};\n"
                   "const int fbCount = 2;\n"),
            std::string::npos)
      << c;
  // The check above is an EXPECT, so a mismatch in the text still reaches this removal of the
  // directory.
  std::string rm = std::string("rm -rf ") + dir;
  ASSERT_EQ(system(rm.c_str()), 0);
}

TEST(FallbackTable, HoldsTheResourceFileLineByLine) {
  // The file's lines with continuations joined and comments left out, in
  // the file's order.
  std::string text = ReadFile(QV_SOURCE_DIR "/app/resources/QuorvaneCalendar.ad");
  std::vector<std::string> expected;
  std::string logical;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // A trailing backslash is cut off and the next line is appended directly, its leading blanks
    // kept, just as the generated table holds it.
    if (!line.empty() && line.back() == '\\') {
      logical += line.substr(0, line.size() - 1);
      continue;
    }
    logical += line;
    // Tested only after joining, so a comment that ends in a backslash takes its continuation
    // lines out with it.
    if (!logical.empty() && logical[0] != '!') expected.push_back(logical);
    logical.clear();
  }
  // Comparing whole vectors checks order and duplicates as well as content.
  EXPECT_EQ(FallbackLines(), expected);
  EXPECT_EQ(fallbackCount, static_cast<int>(expected.size()));
  // Every line is anchored at the application class, a class name or "*".
  std::regex anchored("^(QuorvaneCalendar[.*]|\\*|C[A-Za-z]+[.*])[^:]*:.*");
  // regex_match must cover the entire line, and [^:]* keeps the anchor within the name.
  // "CAgendaWindow.width: 5" would pass by the third alternative; "foo.width: 5" would fail, since
  // nothing ties it to the application or to a class.
  for (const std::string& line : expected)
    EXPECT_TRUE(std::regex_match(line, anchored)) << line;
}

// Application-wide lines of the table: the fonts of the text widgets and
// lists (Courier) beside the Helvetica of labels and menus, and the
// windows' first sizes; each line once, with its value.
TEST(FallbackTable, ApplicationWideFontsAndWindowSizes) {
  // In these X font names the field holding 120 is the point size in tenths, so both fonts are
  // asked for at 12 points.
  const char* const courier = "-adobe-courier-medium-r-*-*-*-120-*-*-*-*-iso8859-*";
  const char* const helvetica = "-*-helvetica-medium-r-normal-*-*-120-*-*-*-*-iso8859-*";
  // Names are compared as text and not by resource matching, so "*.XmText" and "*XmText" would
  // count as different rows. A change of binding in the resource file has to be repeated here.
  const std::pair<std::string, std::string> rows[] = {
      {"QuorvaneCalendar*XmMenuShell*fontList", helvetica},
      {"QuorvaneCalendar*.XmText.fontList", courier},
      {"QuorvaneCalendar*.XiCombinationBox.text.fontList", courier},
      {"QuorvaneCalendar*XmList.fontList", courier},
      {"QuorvaneCalendar*.XmTextField.fontList", courier},
      {"QuorvaneCalendar*.XmLabel.fontList", helvetica},
      {"QuorvaneCalendar*XmCascadeButton*fontList", helvetica},
      {"QuorvaneCalendar*CAddrBookWindow.width", "900"},
      {"QuorvaneCalendar*CAgendaWindow.height", "500"},
      {"QuorvaneCalendar*CEventWindow.width", "600"},
  };
  const std::vector<std::string> lines = FallbackLines();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.first);
    std::vector<std::string> values;
    for (const std::string& line : lines)
      if (NameOf(line) == row.first) {
        // Drops the blanks between colon and value. For a value of blanks only, find_first_not_of
        // gives npos and erase empties the string.
        std::string value = ValueOf(line);
        value.erase(0, value.find_first_not_of(" \t"));
        values.push_back(value);
      }
    // Comparing with a one-element vector checks presence, value and uniqueness together: a
    // missing line gives an empty vector, a repeated one gives two elements.
    EXPECT_EQ(values, std::vector<std::string>{row.second});
  }
}

// Warnings of the toolkit (a translation that does not parse) are counted.
int g_warnings = 0;
// The toolkit's message handler takes no user data, so the count and the last message have to live
// in globals. The text is the message's template: its parameters are not filled in.
std::string g_lastWarning;
void CountWarning(String name, String, String, String text, String*, Cardinal*) {
  ++g_warnings;
  g_lastWarning = std::string(name) + ": " + (text != nullptr ? text : "");
}

using TranslationValues = qv::GuiTest;

TEST_F(TranslationValues, EveryTranslationValueParsesAndNamesKnownCommands) {
  XtAppSetWarningMsgHandler(app(), CountWarning);
  g_warnings = 0;
  std::regex processCommand("ProcessCommand\\(([A-Za-z_]*)\\)");
  std::vector<std::string> tables;
  for (const std::string& line : FallbackLines()) {
    std::string name = NameOf(line);
    // Twelve is the length of "translations". Testing the size first keeps size() - 12 from
    // wrapping around on short names. Both spellings are needed: "globalTranslations" ends with a
    // capital T, "XmLGrid*translations" with a small one.
    if (name.size() < 12 || (name.compare(name.size() - 12, 12, "Translations") != 0 &&
                             name.compare(name.size() - 12, 12, "translations") != 0))
      continue;
    tables.push_back(name);
    std::string value = ValueOf(line);
    // Taking the count before each parse ties a new warning to this table, so one bad table does
    // not make the later ones fail as well.
    int before = g_warnings;
    XtTranslations table = XtParseTranslationTable(value.c_str());
    EXPECT_NE(table, nullptr) << name;
    EXPECT_EQ(g_warnings, before) << name << ": " << g_lastWarning;
    // One table can bind many keys, so every ProcessCommand call in it is visited; group 1 is the
    // command name between the parentheses.
    for (std::sregex_iterator m(value.begin(), value.end(), processCommand), end; m != end;
         ++m) {
      std::string command = (*m)[1];
      // A name counts as known when the lookup gives an index below 135, so this bound has to
      // agree with the command table.
      EXPECT_LT(CommandTable::FindCommandByName(command.c_str()), 135u)
          << name << ": " << command;
    }
  }
  // The eleven tables of the preferences and the three of single widgets
  // were among them.
  for (const char* name :
       {"QuorvaneCalendar.preferences.agendaViewTranslations",
        "QuorvaneCalendar.preferences.globalTextFieldTranslations",
        "QuorvaneCalendar.preferences.clipboardTextTranslations",
        "QuorvaneCalendar.preferences.agendaViewInlineEditingTranslations",
        "QuorvaneCalendar.preferences.intrayViewTranslations",
        "QuorvaneCalendar.preferences.monthViewTranslations",
        "QuorvaneCalendar.preferences.noteViewTranslations",
        "QuorvaneCalendar.preferences.taskViewTranslations",
        "QuorvaneCalendar.preferences.addrBookViewTranslations",
        "QuorvaneCalendar.preferences.winEventInstanceListTranslations",
        "QuorvaneCalendar.preferences.globalTranslations",
        "QuorvaneCalendar*nc_edit_name*translations",
        "QuorvaneCalendar*edit_holidays.translations",
        "QuorvaneCalendar*XmLGrid*translations"})
    EXPECT_NE(std::find(tables.begin(), tables.end(), name), tables.end()) << name;
  // singleLineEditingTranslations has no built-in value.
  EXPECT_EQ(std::find(tables.begin(), tables.end(),
                      "QuorvaneCalendar.preferences.singleLineEditingTranslations"),
            tables.end());
  // A null handler puts the toolkit's default back. The checks above are all EXPECTs, so a failure
  // among them does not skip this step.
  XtAppSetWarningMsgHandler(app(), nullptr);
}

// --- The table through the toolkit ------------------------------------------

// What the bound actions did, as "Name(param,param)".
std::vector<std::string> g_actions;

// An action procedure is not told the name it was called by. Making the name a template argument
// gives each action a function of its own that knows it.
template <const char* kName>
void RecordAction(Widget, XEvent*, String* params, Cardinal* count) {
  std::string call = std::string(kName) + "(";
  // Parameters are joined by commas without blanks. A call without parameters is recorded as
  // "CNameCtrlDoCheck()", one with a parameter as "ProcessCommand(EXIT)".
  for (Cardinal i = 0; count != nullptr && i < *count; ++i)
    call += (i > 0 ? "," : "") + std::string(params[i]);
  g_actions.push_back(call + ")");
}

// These are named arrays because a string literal cannot be a template argument, and they are not
// const because XtActionsRec holds a plain char pointer.
char kProcessCommand[] = "ProcessCommand";
char kAgendaCmd[] = "CAgendaViewCmd";
char kAccept[] = "CAgendaViewAcceptEditChanges";
char kCancel[] = "CAgendaViewCancelEditChanges";
char kDeleteEntry[] = "CAgendaViewDeleteEntry";
char kNameCheck[] = "CNameCtrlDoCheck";
char kHolidaysCheck[] = "CHolidaysDoCheck";

// Registered under the names the tables use, so a key press leaves a line in g_actions instead of
// running a command.
XtActionsRec g_recorders[] = {
    {kProcessCommand, RecordAction<kProcessCommand>},
    {kAgendaCmd, RecordAction<kAgendaCmd>},
    {kAccept, RecordAction<kAccept>},
    {kCancel, RecordAction<kCancel>},
    {kDeleteEntry, RecordAction<kDeleteEntry>},
    {kNameCheck, RecordAction<kNameCheck>},
    {kHolidaysCheck, RecordAction<kHolidaysCheck>},
};

// A display connection of the class QuorvaneCalendar that got the fallback
// table from the toolkit, as main's does, with extra command-line options
// (such as -xrm), and the application object on its shell.
class FallbackApplication : public qv::GuiTest {
 protected:
  // The options come by value because argv points into these strings. The program name is inserted
  // before the pointers are taken, as a later insertion could move the strings. The closing null
  // is not counted in argc.
  void Open(std::vector<std::string> options) {
    options.insert(options.begin(), "quorvanecalendar");
    std::vector<char*> argv;
    for (std::string& o : options) argv.push_back(&o[0]);
    argv.push_back(nullptr);
    int argc = static_cast<int>(options.size());
    // XtOpenDisplay builds the display's resource database, so the table must be set before that
    // call. It is taken away again afterwards so that displays opened later on the same context do
    // not receive it.
    XtAppSetFallbackResources(app(), fallback);
    display_ = XtOpenDisplay(app(), DisplayString(display()), "quorvanecalendar",
                             "QuorvaneCalendar", nullptr, 0, &argc, argv.data());
    XtAppSetFallbackResources(app(), nullptr);
    ASSERT_NE(display_, nullptr);
    top_ = XtVaAppCreateShell("quorvanecalendar", "QuorvaneCalendar",
                              applicationShellWidgetClass, display_, XtNwidth, 200,
                              XtNheight, 100, nullptr);
    application_ = new CApplication(top_, app(), 0, nullptr);
    // After the application's own actions: these win.
    XtAppAddActions(app(), g_recorders, XtNumber(g_recorders));
    XtRealizeWidget(top_);
  }
  // Goes in the reverse order of Open: the application object before the shell it was given, then
  // the shell, then pending events while the connection still exists, then the connection. The
  // null checks cover a test whose Open stopped early.
  void TearDown() override {
    delete application_;
    if (top_ != nullptr) XtDestroyWidget(top_);
    qv::ProcessPending();
    if (display_ != nullptr) XtCloseDisplay(display_);
    GuiTest::TearDown();
  }
  // A plain widget with the tables installed in order (each overriding).
  Widget WidgetWith(const char* name, std::vector<XtTranslations> tables) {
    // The name matters, since the toolkit looks up the translations resource by it at creation. A
    // widget called "nc_edit_name" thus gets its bindings from the built-in table even when no
    // tables are passed.
    Widget w = XtVaCreateManagedWidget(name, widgetClass, top_, XtNwidth, 50, XtNheight, 50,
                                       nullptr);
    // Where two tables bind the same event the later one wins; other bindings of the earlier table
    // stay. A table without a value is null and is skipped.
    for (XtTranslations t : tables)
      if (t != nullptr) XtOverrideTranslations(w, t);
    XtRealizeWidget(w);
    return w;
  }
  XtTranslations Table(CApplication::TranslationIndex index) {
    return application_->GetTranslations(index);
  }
  // The actions a key runs in `w`.
  std::vector<std::string> Press(Widget w, KeySym key, unsigned state) {
    // Cleared for each key, so the result holds this press alone; an empty result means that the
    // key is not bound.
    g_actions.clear();
    // Keys go to the widget that has the shell's keyboard focus.
    XtSetKeyboardFocus(top_, w);
    qv::SendKey(w, key, state);
    return g_actions;
  }

  // Null until Open has set them, which TearDown relies on.
  Display* display_ = nullptr;
  Widget top_ = nullptr;
  CApplication* application_ = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(FallbackApplication, ThePreferencesComeFromTheBuiltInTable) {
  Open({});
  EXPECT_TRUE(application_->UseSmallIcons());
  EXPECT_FALSE(application_->UseDoubleBuffering());
  EXPECT_EQ(application_->GetSmallIconButtonSize(), 30);
  EXPECT_EQ(application_->GetLargeIconButtonSize(), 42);
  for (int i = 0; i < CApplication::kTranslationCount; ++i) {
    auto index = static_cast<CApplication::TranslationIndex>(i);
    if (index == CApplication::kSingleLineEditingTranslations)
      EXPECT_EQ(Table(index), nullptr);
    else
      EXPECT_NE(Table(index), nullptr) << i;
  }
}

TEST_F(FallbackApplication, KeysRunTheirCommandsInEachKindOfWidget) {
  Open({});
  using A = CApplication;
  // Each view's table goes on after the global one, so the view's own bindings win. The last two
  // widgets get no table here and depend on their names alone.
  Widget window = WidgetWith("plain", {Table(A::kGlobalTranslations)});
  Widget instances = WidgetWith("instances", {Table(A::kGlobalTranslations),
                                              Table(A::kWinEventInstanceListTranslations)});
  Widget intray = WidgetWith("intray", {Table(A::kGlobalTranslations),
                                        Table(A::kIntrayViewTranslations)});
  Widget month = WidgetWith("month", {Table(A::kGlobalTranslations),
                                      Table(A::kMonthViewTranslations)});
  Widget book = WidgetWith("book", {Table(A::kGlobalTranslations),
                                    Table(A::kAddrBookViewTranslations)});
  Widget inlineEdit = WidgetWith("inline", {Table(A::kAgendaViewInlineEditingTranslations)});
  Widget name = WidgetWith("nc_edit_name", {});
  Widget holidays = WidgetWith("edit_holidays", {});

  struct Case {
    Widget w;
    KeySym key;
    unsigned state;
    Calls expected;
  };
  // A translation without modifiers matches under any modifier, so the empty rows show that the
  // tables rule out Shift and Control where they must. On "instances" the later table turns Delete
  // into WINEVENTDELETE, while Alt+Q still comes from the global table.
  const Case cases[] = {
      {window, XK_q, Mod1Mask, {"ProcessCommand(EXIT)"}},
      {window, XK_o, Mod1Mask, {"ProcessCommand(OPENANAGENDA)"}},
      {window, XK_Delete, 0, {"ProcessCommand(DELETESELECTION)"}},
      {window, XK_Delete, ShiftMask, {}},
      {window, XK_Delete, ControlMask, {}},
      {window, XK_q, 0, {}},
      {instances, XK_Delete, 0, {"ProcessCommand(WINEVENTDELETE)"}},
      {instances, XK_q, Mod1Mask, {"ProcessCommand(EXIT)"}},
      {intray, XK_Delete, ControlMask, {"ProcessCommand(DELETESELECTION)"}},
      {month, XK_Delete, ControlMask, {"ProcessCommand(DELETESELECTION)"}},
      {book, XK_Delete, ControlMask, {"ProcessCommand(DELETESELECTION)"}},
      {inlineEdit, XK_Delete, ControlMask, {"CAgendaViewDeleteEntry()"}},
      {inlineEdit, XK_Return, ControlMask, {"CAgendaViewCmd(EVENT_OPEN)"}},
      {inlineEdit, XK_Return, 0, {"CAgendaViewAcceptEditChanges()"}},
      {inlineEdit, XK_Escape, 0, {"CAgendaViewCancelEditChanges()"}},
      {name, XK_Return, 0, {"CNameCtrlDoCheck()"}},
      {name, XK_Linefeed, 0, {"CNameCtrlDoCheck()"}},
      {name, XK_Return, ControlMask, {}},
      {holidays, XK_Return, 0, {"CHolidaysDoCheck()"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(XtName(c.w)) + " " + XKeysymToString(c.key) + " state " +
                 std::to_string(c.state));
    EXPECT_EQ(Press(c.w, c.key, c.state), c.expected);
  }
}

TEST_F(FallbackApplication, AResourceReplacesOneWholeTableAndLeavesTheOthers) {
  // The option outranks the fallback and replaces the resource's value as a whole. "#override"
  // acts only when a table is put on a widget and does not merge two resource values, so Alt+Q and
  // Delete lose their bindings and only F5 is left.
  Open({"-xrm",
        "QuorvaneCalendar.preferences.globalTranslations: #override <Key>F5: "
        "ProcessCommand(REFRESH)"});
  using A = CApplication;
  Widget window = WidgetWith("plain", {Table(A::kGlobalTranslations)});
  // Built without the global table, so its Ctrl+Delete can come only from the in-tray table that
  // the option does not name.
  Widget intray = WidgetWith("intray", {Table(A::kIntrayViewTranslations)});
  EXPECT_EQ(Press(window, XK_F5, 0), Calls{"ProcessCommand(REFRESH)"});
  EXPECT_EQ(Press(window, XK_q, Mod1Mask), Calls{});
  EXPECT_EQ(Press(window, XK_Delete, 0), Calls{});
  EXPECT_EQ(Press(intray, XK_Delete, ControlMask), Calls{"ProcessCommand(DELETESELECTION)"});
}

}  // namespace

// The attachment panel, the file-selection field and its dialog, and one
// form holding every control for a person to look at.
#include "tests/controls/controls_fixture.h"

#include <Xm/FileSB.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "controls/C3stageToggleButton.h"
#include "controls/CAttachmentCtrl.h"
#include "controls/CDateControl.h"
#include "controls/CDatePeriod.h"
#include "controls/CDuration.h"
#include "controls/CFileSelectDlog.h"
#include "controls/CFileSelectionField.h"
#include "controls/CFloatField.h"
#include "controls/CNumberField.h"
#include "controls/CPasswordField.h"
#include "controls/CPeltoReminder.h"
#include "controls/CPhoneControl.h"
#include "controls/CReminder.h"
#include "controls/CScrolledText.h"
#include "controls/CTimeControl.h"
#include "controls/CU32ComboBox.h"
#include "controls/CWeekControl.h"
#include "controls/ControlMessages.h"

namespace {

TEST_F(ControlsTest, AttachmentPanelIconButtonSavesOnlyWhileSaveAsIsSensitive) {
  CAttachmentCtrl panel("attachment");
  panel.create(form());
  panel.manage();
  RecordingListener heard;
  panel.AddListener(&heard);
  panel.SetButtons(true, true, true);
  panel.ShowName("minutes.txt", KDR_AttachType());
  Show(panel.baseWidget());
  ASSERT_TRUE(qv::ShowAndWait(panel.GetIconButton()));

  struct Press {
    Widget button;
    uint32_t message;
  } presses[] = {{panel.GetAttachButton(), kMsgAttach},
                 {panel.GetSaveAsButton(), kMsgSaveAs},
                 {panel.GetRemoveButton(), kMsgRemove},
                 {panel.GetIconButton(), kMsgSaveAs}};
  for (const Press& p : presses) {
    SCOPED_TRACE(XtName(p.button));
    heard.Clear();
    Click(p.button, 6, 6);
    ASSERT_EQ(heard.heard.size(), 1u);
    EXPECT_TRUE(heard.OnlyFrom(p.message, &panel));
  }
  // Save As insensitive: the icon button says nothing.
  panel.SetButtons(true, false, false);
  heard.Clear();
  Click(panel.GetIconButton(), 6, 6);
  Click(panel.GetRemoveButton(), 6, 6);
  EXPECT_TRUE(heard.heard.empty());
  // An empty name hides name and icon.
  panel.ShowName("", KDR_AttachType());
  EXPECT_FALSE(XtIsManaged(panel.GetNameLabel()));
  EXPECT_FALSE(XtIsManaged(panel.GetIconButton()));
}

// Presses a button of the file dialog that a Run in progress shows.
struct DialogScript {
  Widget root;
  unsigned char child;  // XmDIALOG_OK_BUTTON or XmDIALOG_CANCEL_BUTTON
  std::string typed;    // put into the selection text first
  std::string title;    // the dialog's title, read while it is up
  bool directoriesOnly = false;
  std::string directory = {};  // the folder it lists, and the text it offers
  std::string offered = {};
};

std::string Unparsed(XmString s) {
  if (s == nullptr) return "";
  char* text = static_cast<char*>(
      XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  std::string out = text != nullptr ? text : "";
  XtFree(text);
  return out;
}

void PressInDialog(XtPointer client, XtIntervalId*) {
  auto* script = static_cast<DialogScript*>(client);
  Widget dialog = BxFindWidget(script->root, "fileSelection");
  if (dialog == nullptr || !qv::ShowAndWait(dialog)) {
    XtAppAddTimeOut(qv::TestAppContext(), 50, PressInDialog, client);
    return;
  }
  char* title = nullptr;
  XtVaGetValues(XtParent(dialog), XmNtitle, &title, nullptr);
  script->title = title != nullptr ? title : "";
  unsigned char mask = 0;
  XtVaGetValues(dialog, XmNfileTypeMask, &mask, nullptr);
  script->directoriesOnly = mask == XmFILE_DIRECTORY;
  XmString directory = nullptr;
  XtVaGetValues(dialog, XmNdirectory, &directory, nullptr);
  script->directory = Unparsed(directory);
  XmStringFree(directory);
  char* offered = XmTextFieldGetString(XmFileSelectionBoxGetChild(dialog, XmDIALOG_TEXT));
  script->offered = offered != nullptr ? offered : "";
  XtFree(offered);
  if (!script->typed.empty()) {
    Widget text = XmFileSelectionBoxGetChild(dialog, XmDIALOG_TEXT);
    XmTextFieldSetString(text, const_cast<char*>(script->typed.c_str()));
  }
  // The dialog's buttons may be gadgets: click them inside their parent.
  Widget button = XmFileSelectionBoxGetChild(dialog, script->child);
  Position x = 0, y = 0;
  XtVaGetValues(button, XmNx, &x, XmNy, &y, nullptr);
  qv::ClickAt(XtParent(button), x + 8, y + 8);
}

TEST_F(ControlsTest, FileFieldDirectoryModeAndItsDialog) {
  CFileSelectionField field("edit_export");
  field.create(form());
  field.SetMaxLength(64);
  field.manage();
  RecordingListener heard;
  field.AddListener(&heard);
  Show(field.baseWidget());

  field.SetText("   /tmp/reports  ");
  KDR_String text;
  field.GetText(text);
  EXPECT_STREQ(text.GetBuffer(), "/tmp/reports");
  field.SetMode(CFileSelectionField::kDirectoryMode);
  field.GetText(text);
  EXPECT_STREQ(text.GetBuffer(), "/tmp/reports/");
  field.SetText("");
  field.GetText(text);
  EXPECT_STREQ(text.GetBuffer(), "./");
  EXPECT_TRUE(heard.heard.empty());
  ClickAndType(field.TextField().GetTextWidget(), "/v");
  EXPECT_EQ(heard.Count(kMsgValueChanged), 2);
  EXPECT_TRUE(heard.OnlyFrom(kMsgValueChanged, &field));

  // Browse in directory mode: the dialog lists directories, is titled
  // "Directory Selection"; Cancel leaves the text.
  char dir[] = "/tmp/qvfsXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  field.SetText(dir);
  heard.Clear();
  DialogScript cancel{shell(), XmDIALOG_CANCEL_BUTTON, "", ""};
  XtAppAddTimeOut(app(), 50, PressInDialog, &cancel);
  Click(field.GetBrowseButton(), 6, 6);
  ASSERT_TRUE(qv::WaitUntil([&] { return !cancel.title.empty(); }));
  qv::Settle();
  EXPECT_EQ(cancel.title, "Directory Selection");
  EXPECT_TRUE(cancel.directoriesOnly);
  field.GetText(text);
  EXPECT_EQ(std::string(text.GetBuffer()), std::string(dir) + "/");
  EXPECT_TRUE(heard.heard.empty());

  // OK with another directory: the field takes it and says so.
  std::string sub = std::string(dir) + "/out";
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  DialogScript ok{shell(), XmDIALOG_OK_BUTTON, sub, ""};
  XtAppAddTimeOut(app(), 50, PressInDialog, &ok);
  field.Browse();
  field.GetText(text);
  EXPECT_EQ(std::string(text.GetBuffer()), sub + "/");
  EXPECT_EQ(heard.Count(kMsgValueChanged), 1);
  rmdir(sub.c_str());
  rmdir(dir);

  // The file kind keeps the dialog's own title and lists files.
  KDR_String path;
  DialogScript file{shell(), XmDIALOG_CANCEL_BUTTON, "", ""};
  XtAppAddTimeOut(app(), 50, PressInDialog, &file);
  EXPECT_FALSE(CFileSelectDlog::Run(shell(), CFileSelectDlog::kOpenFile, "/tmp", path, "*.txt",
                                    true));
  EXPECT_NE(file.title, "Directory Selection");
  EXPECT_FALSE(file.directoriesOnly);
}

// Where the file dialog starts: a folder given as the start is listed
// itself (its text then holds the folder, for a name to be typed after
// it), a file's name is offered in its folder; OK answers the path.
TEST_F(ControlsTest, FileDialogStartsInTheFolderOfItsStart) {
  Show(form());
  char dir[] = "/tmp/qvstXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string folder = dir;
  const std::string report = folder + "/report.vcs";

  struct Case {
    std::string start;
    bool withFile;  // RunWithFile, as the save dialog calls it
    std::string listed, offered;
  } cases[] = {
      {folder, false, folder + "/", folder + "/"},
      {folder + "/", false, folder + "/", folder + "/"},
      {report, false, folder + "/", report},
      {report, true, folder + "/", report},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start + (c.withFile ? " (with file)" : ""));
    DialogScript ok{shell(), XmDIALOG_OK_BUTTON, folder + "/minutes.txt", ""};
    XtAppAddTimeOut(app(), 50, PressInDialog, &ok);
    KDR_String path;
    bool confirmed =
        c.withFile
            ? CFileSelectDlog::RunWithFile(shell(), CFileSelectDlog::kSaveFile, path,
                                           KDR_String(c.start.c_str()), 0)
            : CFileSelectDlog::Run(shell(), CFileSelectDlog::kOpenFile,
                                   KDR_String(c.start.c_str()), path, "*", false);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(ok.directory, c.listed);
    EXPECT_EQ(ok.offered, c.offered);
    EXPECT_EQ(std::string(path.GetBuffer()), folder + "/minutes.txt");
  }
  rmdir(dir);
}

// Steps run one after another from time-outs inside the dialog's own loop;
// a step answers true when done, false to be asked again.
struct DialogSteps {
  std::vector<std::function<bool()>> steps;
  size_t next = 0;
  int tries = 0;
  // A step that never ends (a fault) cancels the dialog, so that the case
  // fails rather than waits without end.
  std::function<void()> giveUp;
  static void Tick(XtPointer client, XtIntervalId*) {
    auto* self = static_cast<DialogSteps*>(client);
    if (self->next < self->steps.size() && self->steps[self->next]()) {
      ++self->next;
      self->tries = 0;
    } else if (++self->tries > 12000 && self->giveUp) {
      self->timer = 0;
      self->giveUp();
      return;
    }
    self->timer = 0;
    if (self->next < self->steps.size())
      self->timer = XtAppAddTimeOut(qv::TestAppContext(), 50, Tick, client);
  }
  void Start() { timer = XtAppAddTimeOut(qv::TestAppContext(), 50, Tick, this); }
  ~DialogSteps() {
    if (timer != 0) XtRemoveTimeOut(timer);
  }
  XtIntervalId timer = 0;
};

// The file dialog answers what the user did: asked to, OK answers the text
// as it stands, an emptied one too (the caller tells the user what is
// wrong and asks again), and only Cancel and the window manager's close
// answer false; not asked, an emptied OK answers as Cancel does. Each in
// both path modes: the selection text as a full path, and as a name
// relative to the listed folder (the program's own resources).
TEST_F(ControlsTest, FileDialogAnswersFalseOnlyWhenCancelledOrClosed) {
  Show(form());
  char dir[] = "/tmp/qvokXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string folder = dir;
  enum Action { kEmptyThenOk, kCancel, kWindowClose };
  const int kEmpty = CFileSelectDlog::kAnswerEmpty;
  const struct Case {
    const char* name;
    Action action;
    int flags;
    bool answer;
  } cases[] = {
      {"emptied, then OK", kEmptyThenOk, kEmpty, true},
      {"Cancel", kCancel, kEmpty, false},
      {"closed by the window manager", kWindowClose, kEmpty, false},
      {"emptied, then OK, not asked to answer it", kEmptyThenOk, 0, false},
  };
  for (const char* mode : {"XmPATH_MODE_FULL", "XmPATH_MODE_RELATIVE"}) {
    qv::AddResourceLines({std::string("*fileSelection.pathMode: ") + mode});
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(mode) + ": " + c.name);
      Widget dialog = nullptr;
      std::string emptied = "(not seen)";
      DialogSteps user;
      user.steps = {
          [&] {
            dialog = BxFindWidget(shell(), "fileSelection");
            return dialog != nullptr && qv::ShowAndWait(dialog);
          },
          [&] {
            Widget text = XmFileSelectionBoxGetChild(dialog, XmDIALOG_TEXT);
            if (c.action == kCancel) {
              Widget cancel = XmFileSelectionBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON);
              Position x = 0, y = 0;
              XtVaGetValues(cancel, XmNx, &x, XmNy, &y, nullptr);
              return qv::ClickAt(XtParent(cancel), x + 8, y + 8);
            }
            if (c.action == kWindowClose) {
              // What a window manager sends for its close button.
              Widget shellW = XtParent(dialog);
              XEvent e = {};
              e.xclient.type = ClientMessage;
              e.xclient.window = XtWindow(shellW);
              e.xclient.message_type = XInternAtom(XtDisplay(shellW), "WM_PROTOCOLS", False);
              e.xclient.format = 32;
              e.xclient.data.l[0] =
                  static_cast<long>(XInternAtom(XtDisplay(shellW), "WM_DELETE_WINDOW", False));
              e.xclient.data.l[1] = CurrentTime;
              XSendEvent(XtDisplay(shellW), XtWindow(shellW), False, NoEventMask, &e);
              XFlush(XtDisplay(shellW));
              return true;
            }
            // The name offered, selected whole and erased with the keyboard.
            Dimension width = 0, height = 0;
            XtVaGetValues(text, XmNwidth, &width, XmNheight, &height, nullptr);
            if (!qv::ClickAt(text, width / 2, height / 2)) return false;
            return qv::Xdotool({"key", "ctrl+slash", "BackSpace"});
          },
      };
      if (c.action == kEmptyThenOk) user.steps.push_back([&] {
            Widget text = XmFileSelectionBoxGetChild(dialog, XmDIALOG_TEXT);
            emptied = Text(text);
            if (!emptied.empty()) return false;
            Widget ok = XmFileSelectionBoxGetChild(dialog, XmDIALOG_OK_BUTTON);
            Position x = 0, y = 0;
            XtVaGetValues(ok, XmNx, &x, XmNy, &y, nullptr);
            return qv::ClickAt(XtParent(ok), x + 8, y + 8);
          });
      user.giveUp = [&] {
        if (dialog == nullptr) return;
        XmFileSelectionBoxCallbackStruct cbs = {};
        cbs.reason = XmCR_CANCEL;
        XtCallCallbacks(dialog, XmNcancelCallback, &cbs);
      };
      user.Start();
      KDR_String path("(untouched)");
      bool answer = CFileSelectDlog::Run(shell(), CFileSelectDlog::kOpenFile,
                                         KDR_String((folder + "/report.vcs").c_str()), path, "*",
                                         false, c.flags);
      EXPECT_EQ(user.next, user.steps.size());
      EXPECT_EQ(answer, c.answer);
      if (c.action == kEmptyThenOk) {
        EXPECT_EQ(emptied, "");
      }
      EXPECT_STREQ(path.GetBuffer(), c.answer ? "" : "(untouched)");
      EXPECT_EQ(BxFindWidget(shell(), "fileSelection"), nullptr);
    }
  }
  rmdir(dir);
}

// One form with every control, for a person to look at.
TEST_F(ControlsTest, EveryControlInOneForm) {
  // The labels an application's resource file gives these controls.
  qv::AddResourceLines({"*period.label.labelString: every",
                        "*btn_display.labelString: Reminder",
                        "*btn_on.labelString: Remind me",
                        "*label_message.labelString: before due time",
                        "*btn_browse.labelString: Browse..."});
  CTextField text("edit_title");
  CNumberField number("edit_count");
  CFloatField decimal("edit_margin");
  CPasswordField password("edit_password");
  CScrolledText notes("edit_notes");
  CDateControl date("startDate");
  CTimeControl time("startTime");
  CDuration duration("duration");
  CU32ComboBox combo("combo_priority");
  CPhoneControl phone("phone");
  CDatePeriod period("period");
  CWeekControl week("week");
  C3stageToggleButton three("btn_display");
  CReminder reminder("taskReminder");
  CPeltoReminder pelto("eventReminder");
  CAttachmentCtrl attachment("attachment");
  CFileSelectionField file("edit_file");
  struct Row {
    const char* label;
    std::function<Widget(Widget)> make;
  };
  std::vector<Row> rows = {
      {"Text", [&](Widget p) { text.create(p); text.SetColumns(24); text.SetText("Project review"); return text.baseWidget(); }},
      {"Number", [&](Widget p) { number.create(p); number.SetColumns(5); number.SetValue(12); return number.baseWidget(); }},
      {"Decimal", [&](Widget p) { decimal.create(p); decimal.SetColumns(8); decimal.SetFloat(2.54f); return decimal.baseWidget(); }},
      {"Password", [&](Widget p) { password.create(p); password.manage(); password.SetPassword("secret"); return password.baseWidget(); }},
      {"Notes", [&](Widget p) { notes.create(p); notes.SetRows(3); notes.SetColumns(30); notes.SetText("Agenda:\r\n- budget\r\n- rooms"); return notes.baseWidget(); }},
      {"Date", [&](Widget p) { date.create(p); date.SetMinutes(13131u * 1440u); return date.baseWidget(); }},
      {"Time", [&](Widget p) { time.create(p); time.SetTime(9 * 60 + 30); return time.baseWidget(); }},
      {"Duration", [&](Widget p) { duration.create(p); duration.SetDuration(95); return duration.baseWidget(); }},
      {"Combo box", [&](Widget p) { combo.create(p); combo.SetColumns(12); combo.AppendMessages(4080, 4084); combo.SelectIndex(2); return combo.baseWidget(); }},
      {"Phone", [&](Widget p) { phone.create(p); VELAPI_ABPhone ph = {"49", "40", "5550123"}; phone.SetPhone(ph); return phone.baseWidget(); }},
      {"Period", [&](Widget p) { period.create(p); period.SetNumber(2); period.SetUnit(1); return period.baseWidget(); }},
      {"Week", [&](Widget p) { week.create(p); week.SetFirstWeekday(1); week.SetWeekday(1); week.SetWeekday(3); return week.baseWidget(); }},
      {"Three-state", [&](Widget p) { three.create(p); three.SetState(-1); return three.baseWidget(); }},
      {"Task reminder", [&](Widget p) { reminder.create(p); reminder.SetValue(true, 1, 15, 0); return reminder.baseWidget(); }},
      {"Event reminder", [&](Widget p) { pelto.create(p); pelto.SetValues(1, 1, 2, 1); return pelto.baseWidget(); }},
      {"Attachment", [&](Widget p) { attachment.create(p); attachment.SetButtons(true, true, true); attachment.ShowName("minutes.txt", KDR_AttachType()); return attachment.baseWidget(); }},
      {"File", [&](Widget p) { file.create(p); file.SetColumns(24); file.SetText("/tmp/agenda.txt"); return file.baseWidget(); }},
  };
  Widget grid = XtVaCreateManagedWidget("grid", xmFormWidgetClass, form(), nullptr);
  Widget above = nullptr;
  for (Row& row : rows) {
    Widget label = XtVaCreateManagedWidget(row.label, xmLabelWidgetClass, grid, XmNleftAttachment,
                                           XmATTACH_FORM, XmNwidth, 110, XmNrecomputeSize, False,
                                           XmNalignment, XmALIGNMENT_END, nullptr);
    Widget control = row.make(grid);
    XtVaSetValues(label, XmNtopAttachment, above ? XmATTACH_WIDGET : XmATTACH_FORM, XmNtopWidget,
                  above, XmNtopOffset, 6, nullptr);
    XtVaSetValues(control, XmNtopAttachment, above ? XmATTACH_WIDGET : XmATTACH_FORM,
                  XmNtopWidget, above, XmNtopOffset, 4, XmNleftAttachment, XmATTACH_WIDGET,
                  XmNleftWidget, label, XmNleftOffset, 8, nullptr);
    XtManageChild(control);
    above = control;
  }
  Show(file.baseWidget());
  qv::Settle();
  EXPECT_FALSE(qv::SaveScreenshot(XtWindow(shell()), "controls_every_control").empty());
}

}  // namespace

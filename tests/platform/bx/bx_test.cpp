// The component runtime: class-anchored resource lines, the component's
// life, compound-string converters, XPM pixmaps and widget lookup.
#include "tests/platform/guisupport/gui_test.h"
#include "tests/platform/guisupport/label_text.h"

#include "platform/bx/bx.h"
#include "platform/epak/epak.h"

#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <X11/IntrinsicP.h>

#include <string>
#include <vector>

namespace {

using qv::LabelText;

// A generated dialog in miniature: shell and form named after the
// component, a form "fields" holding the label "s_user".
class Dialog : public BxUIComponent {
 public:
  Dialog(const char* name, const char* cls) : BxUIComponent(name), cls_(cls) {}
  const char* className() override { return cls_; }
  void create(Widget parent) {
    setDefaultResources(parent, _name);
    shell = XmCreateDialogShell(parent, _name, nullptr, 0);
    _w = XmCreateForm(shell, _name, nullptr, 0);
    installDestroyHandler();
    Widget fields = XtVaCreateManagedWidget("fields", xmFormWidgetClass, _w, nullptr);
    user = XtVaCreateManagedWidget("s_user", xmLabelWidgetClass, fields, nullptr);
  }
  Widget shell = nullptr;
  Widget user = nullptr;

 private:
  const char* cls_;
};

using BxTest = qv::GuiTest;

TEST_F(BxTest, ClassAnchoredLinesReachOnlyThatClassesWidgets) {
  qv::AddResourceLines({"CSignInT.s_user.labelString: User Name:",
                        "CSignInT.CSignInT.dialogTitle: Sign-In",
                        "COtherT.s_user.labelString: Other user:"});
  Dialog sign_in("CSignInT", "CSignInT");
  sign_in.create(shell());
  EXPECT_EQ(LabelText(sign_in.user), "User Name:");
  XmString title = nullptr;
  XtVaGetValues(sign_in.baseWidget(), XmNdialogTitle, &title, nullptr);
  ASSERT_NE(title, nullptr);
  XmString expected = XmStringCreate(const_cast<char*>("Sign-In"), const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
  EXPECT_TRUE(XmStringCompare(title, expected));
  XmStringFree(expected);
  XmStringFree(title);

  // Another class with a widget of the same name gets its own line; a class
  // without lines gets none (the label shows its name).
  Dialog other("COtherT", "COtherT");
  other.create(shell());
  EXPECT_EQ(LabelText(other.user), "Other user:");
  Dialog plain("CPlainT", "CPlainT");
  plain.create(shell());
  EXPECT_EQ(LabelText(plain.user), "s_user");
}

// The lines are those the database holds at each creation: a line that
// arrives after the class's first dialog was built (a resource file merged
// later), or a changed value, reaches the next dialog of the same path.
TEST_F(BxTest, LinesMergedAfterAFirstCreationReachTheNextOne) {
  Dialog first("CLateT", "CLateT");
  first.create(shell());
  EXPECT_EQ(LabelText(first.user), "s_user");
  XtDestroyWidget(first.shell);

  qv::AddResourceLines({"CLateT.s_user.labelString: Late line"});
  Dialog second("CLateT", "CLateT");
  second.create(shell());
  EXPECT_EQ(LabelText(second.user), "Late line");
  XtDestroyWidget(second.shell);

  qv::AddResourceLines({"CLateT.s_user.labelString: Changed line"});
  Dialog third("CLateT", "CLateT");
  third.create(shell());
  EXPECT_EQ(LabelText(third.user), "Changed line");
}

TEST_F(BxTest, PagesUnderATabStackTakeTheirClassLines) {
  // A page of class CAdBookGeneralT created as "tab_general".
  qv::AddResourceLines({"CAdBookGeneralT.s_user.labelString: First name",
                        "CAdBookGeneralT.tabLabelString: General"});
  Widget stack = XiCreateTabStack(shell(), "tabStack", nullptr, 0);
  for (const char* instance : {"tab_general", "tab_second"}) {
    BxApplyClassResources(stack, "CAdBookGeneralT", instance);
    Widget page = XmCreateForm(stack, const_cast<char*>(instance), nullptr, 0);
    Widget label = XtVaCreateManagedWidget("s_user", xmLabelWidgetClass, page, nullptr);
    EXPECT_EQ(LabelText(label), "First name") << instance;
    XmString tab = nullptr;
    XtVaGetValues(page, XmNtabLabelString, &tab, nullptr);
    ASSERT_NE(tab, nullptr) << instance;
    XmStringFree(tab);
  }
}

TEST_F(BxTest, TableLimitsTheLinesTaken) {
  qv::AddResourceLines({"TIconListBoxT.grid.borderWidth: 4", "TIconListBoxT.grid.x: 9",
                        "TIconListBoxT.borderWidth: 2"});
  const BxResourcePair table[] = {{"", "borderWidth"}, {"grid", "borderWidth"}};
  BxApplyClassResources(shell(), "TIconListBoxT", "list", table, 2);
  Widget list = XtVaCreateWidget("list", xmFormWidgetClass, shell(), nullptr);
  Widget grid = XtVaCreateWidget("grid", xmFormWidgetClass, list, nullptr);
  EXPECT_EQ(list->core.border_width, 2);
  EXPECT_EQ(grid->core.border_width, 4);
  EXPECT_EQ(grid->core.x, 0);  // not in the table
}

TEST_F(BxTest, ComponentLifecycle) {
  // Xt destroys the widget: the component forgets it.
  auto* c = new Dialog("CLifeT", "CLifeT");
  c->create(shell());
  XtDestroyWidget(c->shell);
  EXPECT_EQ(c->baseWidget(), nullptr);
  delete c;

  // Deleting the component destroys its widget.
  Dialog* d = new Dialog("CLife2T", "CLife2T");
  d->create(shell());
  Widget form = d->baseWidget();
  bool destroyed = false;
  XtAddCallback(form, XmNdestroyCallback,
                [](Widget, XtPointer flag, XtPointer) { *static_cast<bool*>(flag) = true; },
                &destroyed);
  delete d;
  EXPECT_TRUE(destroyed);
  EXPECT_STREQ(BxUIComponent("x").className(), "BxUIComponent");
}

// A child component: one label, attached below another in its parent's
// form. Its widget's destroy callback records whether the parent's tree
// was going at that moment.
class Field : public BxUIComponent {
 public:
  Field(const char* name, std::vector<bool>* withParent) : BxUIComponent(name), log_(withParent) {}
  void create(Widget parent) {
    _w = XtVaCreateManagedWidget(_name, xmLabelWidgetClass, parent, nullptr);
    installDestroyHandler();
    XtAddCallback(_w, XmNdestroyCallback, Destroyed, log_);
  }

 private:
  static void Destroyed(Widget w, XtPointer log, XtPointer) {
    static_cast<std::vector<bool>*>(log)->push_back(XtParent(w)->core.being_destroyed != False);
  }
  std::vector<bool>* log_;
};

// A component that owns two fields, the second attached to the first, and
// deletes them in its destructor.
class Panel : public BxUIComponent {
 public:
  explicit Panel(std::vector<bool>* log)
      : BxUIComponent("panel"), first_("first", log), second_(new Field("second", log)) {}
  ~Panel() override {
    destroyWidget();
    firstGone = first_.baseWidget() == nullptr;
    secondGone = second_->baseWidget() == nullptr;
    delete second_;
  }
  void create(Widget parent) {
    _w = XtVaCreateManagedWidget(_name, xmFormWidgetClass, parent, nullptr);
    installDestroyHandler();
    first_.create(_w);
    second_->create(_w);
    XtVaSetValues(second_->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                  first_.baseWidget(), nullptr);
  }
  static bool firstGone, secondGone;

 private:
  Field first_;
  Field* second_;
};
bool Panel::firstGone = false;
bool Panel::secondGone = false;

// A component with child components destroys its tree in one piece before
// it deletes them: every child's widget goes while its parent goes too,
// and the children, deleted afterwards, hold no widget to destroy again.
TEST_F(BxTest, AParentsTreeGoesInOnePieceBeforeItsChildComponents) {
  std::vector<bool> withParent;
  Panel* panel = new Panel(&withParent);
  panel->create(shell());
  ASSERT_TRUE(qv::ShowAndWait(shell()));
  delete panel;
  EXPECT_EQ(withParent, (std::vector<bool>{true, true}));
  EXPECT_TRUE(Panel::firstGone);
  EXPECT_TRUE(Panel::secondGone);
}

TEST_F(BxTest, CompoundStringConverters) {
  BxRegisterConverters(app());
  qv::AddResourceLines({"*cvtHost.two.labelString: first line\\nsecond line",
                        "*cvtHost.items.items: one,two,three", "*cvtHost.items.itemCount: 3"});
  Widget host = XmCreateForm(shell(), const_cast<char*>("cvtHost"), nullptr, 0);
  Widget two = XtVaCreateWidget("two", xmLabelWidgetClass, host, nullptr);
  XmString s = nullptr;
  XtVaGetValues(two, XmNlabelString, &s, nullptr);
  EXPECT_EQ(XmStringLineCount(s), 2);
  XmStringFree(s);
  Widget items = XmCreateList(host, const_cast<char*>("items"), nullptr, 0);
  int count = 0;
  XmStringTable table = nullptr;
  XtVaGetValues(items, XmNitemCount, &count, XmNitems, &table, nullptr);
  ASSERT_EQ(count, 3);
  char* second = static_cast<char*>(
      XmStringUnparse(table[1], nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  EXPECT_STREQ(second, "two");
  XtFree(second);
}

TEST_F(BxTest, PixmapsFromXpm) {
  static const char* good[] = {"2 2 2 1", ". c #ff0000", "  c None", ". ", " ."};
  static const char* bad[] = {"2 2 9 1", "broken"};
  XtRealizeWidget(shell());
  Pixmap p = 0, m = 0;
  EXPECT_TRUE(BxCreatePixmapsFromXpm(shell(), const_cast<char**>(good), &p, &m));
  EXPECT_NE(p, static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
  EXPECT_NE(m, static_cast<Pixmap>(None));  // the transparent pixels make a mask
  XFreePixmap(display(), p);
  XFreePixmap(display(), m);
  EXPECT_FALSE(BxCreatePixmapsFromXpm(shell(), const_cast<char**>(bad), &p, &m));
  EXPECT_EQ(p, static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
  EXPECT_EQ(m, static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
}

TEST_F(BxTest, FindWidgetSearchesPopupsToo) {
  Dialog d("CFindT", "CFindT");
  d.create(shell());
  EXPECT_EQ(BxFindWidget(shell(), "s_user"), d.user);  // under a popup shell
  EXPECT_EQ(BxFindWidget(shell(), "nothing"), nullptr);
  EXPECT_EQ(BxFindWidget(d.user, "s_user"), d.user);
}

}  // namespace

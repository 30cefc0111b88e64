// The Motif name control under a private X server: the check mark's
// sensitivity, what Return and the buttons tell the owner in each variant,
// and a name resolved against calserver by Return in the field.
#include "tests/people/gui_fixture.h"

#include <Xm/Form.h>
#include <Xm/TextF.h>
#include <X11/keysym.h>

#include "controls/CTextField.h"
#include "people/CNameVariants.h"
#include "platform/bx/bx.h"
#include "ui/CListener.h"

namespace {

// Keeps the message codes in the order they arrive and drops the second argument. The tests clear
// it just before the step they examine, then compare the whole list or its end.
class Recorder : public CListener {
 public:
  void ListenToMessage(uint32_t message, uintptr_t) override { messages.push_back(message); }
  std::vector<uint32_t> messages;
};

class NameControlTest : public PeopleGuiTest {
 protected:
  void SetUp() override {
    PeopleGuiTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(StartServer());
    db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
    db_->SchedBaseOpenForItem(kMarenId, KDR_String("maren-sample"));
    form_ = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell(), XmNwidth, 400, nullptr);
  }
  // The controls go first, while the database and the application, which the base class deletes,
  // still exist.
  void TearDown() override {
    controls_.clear();
    PeopleGuiTest::TearDown();
  }
  // Creates a control on the form and returns a borrowed pointer: controls_ owns it until
  // TearDown, so T must derive from CNameCtrl. The recorder is attached last, so it hears nothing
  // from the set-up calls above it.
  template <class T>
  T* Make(const char* name) {
    T* control = new T(name);
    control->create(form_);
    control->SetColumns(30);
    control->SetMaxLength(255);
    control->manage();
    control->AddListener(&recorder_);
    controls_.emplace_back(control);
    return control;
  }
  Widget form_ = nullptr;
  Recorder recorder_;
  std::vector<std::unique_ptr<CNameCtrl>> controls_;
};

TEST_F(NameControlTest, TheVariantsHaveTheirButtonsAndFields) {
  struct Case {
    CNameCtrl* control;
    const char* field;
    bool check, groups, search;
  };
  const Case cases[] = {
      {Make<CNameAllBtn>("all"), "nc_edit_name", true, true, true},
      {Make<CNameSearch>("search"), "nc_edit_name", true, false, true},
      {Make<CNameSignIn>("signin"), "nc_nocheck_edit_name", false, false, true},
      {Make<CEntryCtrl>("entry"), "nc_edit_name", true, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(XtName(c.control->GetTextField()->baseWidget()), c.field);
    EXPECT_EQ(c.control->GetCheckMarkButton() != nullptr, c.check);
    EXPECT_EQ(c.control->GetGroupsButton() != nullptr, c.groups);
    EXPECT_EQ(c.control->GetSearchButton() != nullptr, c.search);
    // Sign-in has no check mark button to ask. In the other variants the field is still empty, so
    // the button starts insensitive.
    if (c.check) {
      EXPECT_FALSE(XtIsSensitive(c.control->GetCheckMarkButton()));
    }
  }
}

TEST_F(NameControlTest, TypingSwitchesTheCheckMarkAndReturnResolvesTheName) {
  CNameSearch* control = Make<CNameSearch>("search");
  ASSERT_TRUE(qv::ShowAndWait(shell()));
  Widget field = control->GetTextField()->baseWidget();
  // The click gives the field the keyboard focus that the typed keys need.
  ASSERT_TRUE(qv::ClickAt(field, 5, 5));
  ASSERT_TRUE(qv::Xdotool({"type", "m"}));
  // Xdotool's input arrives through the X server as events, so the effect is waited for instead of
  // being read at once.
  ASSERT_TRUE(qv::WaitUntil([&] { return XtIsSensitive(control->GetCheckMarkButton()) != False; }));
  ASSERT_TRUE(qv::Xdotool({"key", "BackSpace"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return XtIsSensitive(control->GetCheckMarkButton()) == False; }));
  ASSERT_TRUE(qv::Xdotool({"type", "maren lindqvist"}));
  // Typing has already left messages, so they are dropped to leave what follows Return at the end
  // of the list.
  recorder_.messages.clear();
  ASSERT_TRUE(qv::Xdotool({"key", "Return"}));
  ASSERT_TRUE(qv::WaitUntil([&] {
    return !recorder_.messages.empty() && recorder_.messages.back() == kNameMsgCheckMark;
  }));
  // Resolved: the canonical text written (27), then 36 before 35.
  ASSERT_GE(recorder_.messages.size(), 2u);
  EXPECT_EQ(recorder_.messages[recorder_.messages.size() - 2], kNameMsgResolved);
  char* text = XmTextFieldGetString(field);
  EXPECT_STREQ(text, "Maren ML. Lindqvist");
  // XmTextFieldGetString hands out a copy that the caller must free.
  XtFree(text);
  EXPECT_TRUE(control->IsResolved());
  VELAPI_xItemId id{};
  EXPECT_EQ(control->GetItemId(id), 1);
  EXPECT_EQ(id.number, kMarenId.number);
}

TEST_F(NameControlTest, ReturnChecksOnlyWhereTheVariantHasTheCheckAction) {
  CNameCtrl* entry = Make<CEntryCtrl>("entry");
  CNameCtrl* signin = Make<CNameSignIn>("signin");
  // Both controls sit on one form, so the second is attached below the first to keep them from
  // overlapping.
  XtVaSetValues(signin->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                entry->baseWidget(), nullptr);
  ASSERT_TRUE(qv::ShowAndWait(shell()));
  const std::pair<CNameCtrl*, std::vector<uint32_t>> cases[] = {
      {entry, {kNameMsgCheckMark}},  // no search: the owner is told only
      {signin, {}},                  // Return is the field's own
  };
  for (const auto& c : cases) {
    // This name is in the directory and would resolve if searched, so the control staying
    // unresolved below shows that Return started no search.
    c.first->SetText(KDR_String("Maren Lindqvist"));
    Widget field = c.first->GetTextField()->baseWidget();
    // The focus change is handled before the recorder is cleared, so that the list holds only what
    // comes from Return onwards.
    XmProcessTraversal(field, XmTRAVERSE_CURRENT);
    qv::ProcessPending();
    recorder_.messages.clear();
    qv::SendKey(field, XK_Return);
    qv::ProcessPending();
    std::vector<uint32_t> told;  // focus notices left out
    for (uint32_t m : recorder_.messages)
      if (m != kNameMsgFocusIn && m != kNameMsgFocusOut) told.push_back(m);
    EXPECT_EQ(told, c.second) << XtName(c.first->baseWidget());
    EXPECT_FALSE(c.first->IsResolved());
  }
}

TEST_F(NameControlTest, WritesByProgramAndTheButtonsAreTold) {
  CNameAllBtn* control = Make<CNameAllBtn>("all");
  control->SetText(KDR_String("x"));
  VELAPI_Item record{};
  db_->ItemGetById(kTobinId, record);
  control->SetItem(record);
  control->Clear();
  // SetText, SetItem and Clear each tell the owner once, so three calls give three equal messages.
  EXPECT_EQ(recorder_.messages,
            std::vector<uint32_t>({kNameMsgTextChanged, kNameMsgTextChanged, kNameMsgTextChanged}));
  recorder_.messages.clear();
  // The callbacks are called directly, which works without showing the shell or moving a pointer.
  XtCallCallbacks(control->GetSearchButton(), XmNactivateCallback, nullptr);
  XtCallCallbacks(control->GetGroupsButton(), XmNactivateCallback, nullptr);
  EXPECT_EQ(recorder_.messages, std::vector<uint32_t>({kNameMsgSearch, kNameMsgGroups}));
  // A check mark that finds nothing shows its box and tells 35 only.
  control->SetText(KDR_String("Nobody Here"));
  recorder_.messages.clear();
  // The box's OK is pressed once it is up.
  struct Box {
    Widget root;
    bool pressed;
  } box = {shell(), false};
  // The timer has to be set before OnCheckMark, because that call returns only after the box is
  // closed. It fires from the box's own event loop, finds the button by name under the shell and
  // presses it.
  XtAppAddTimeOut(app(), 300, [](XtPointer data, XtIntervalId*) {
    Box* b = static_cast<Box*>(data);
    Widget ok = BxFindWidget(b->root, "btn1");
    if (ok == nullptr) return;
    b->pressed = true;
    XtCallCallbacks(ok, XmNactivateCallback, nullptr);
  }, &box);
  control->OnCheckMark();
  // Shows that the box really came up, since pressed is set only once its button has been found.
  EXPECT_TRUE(box.pressed);
  EXPECT_EQ(recorder_.messages, std::vector<uint32_t>({kNameMsgCheckMark}));
}

}  // namespace

// The "Mail Message" dialog and the change notices that open it.
#include "scheduling/CMailMessage.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "controls/CScrolledText.h"
#include "lists/TListBox.h"
#include "people/CNameVariants.h"
#include "people/CSearchMany.h"
#include "people/CShowUsers.h"
#include "people/PeopleDialogSupport.h"
#include "scheduling/SchedulingLayout.h"
#include "ui/CAlert.h"
#include "ui/CWindowCore.h"

namespace {
// Runs one modal Motif dialog per mail. The widgets are handled here, while loading, building the
// body, choosing recipients and sending belong to the base KDR_MailMsgDlog, which reaches the
// widgets through the protected overrides. RunOne takes a dialog through its life: construct,
// Load, BuildBody, UpdateButtons, RunModal, delete. During the run, button callbacks and control
// messages call base methods inside scheddlg::Guarded, and SetResult records 2 after a successful
// send or 3 for cancel. The state these paths share is list_distribution: its row count governs OK
// and its selection governs Delete.
constexpr uint16_t kHelpTopic = 10151;
constexpr uint16_t kBlank = 1131;
// The "Add To List" frame's edges, in hundredths of the form's width.
constexpr int kFrameLeft = 42, kFrameRight = 98;

// A push button of form1 under `above`, at the left; its width is set
// with the others' (SameWidths).
Widget AddButton(const char* name, Widget parent, Widget above) {
  // With XmNrecomputeSize off, the button keeps the size it is given even when its label changes;
  // otherwise the common width set by SameWidths could be lost.
  Widget b = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, parent, XmNrecomputeSize,
                                     False, nullptr);
  XtVaSetValues(b, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, XmNtopOffset, 6,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 6, nullptr);
  return b;
}

// The buttons as wide as the widest label among them and as high as its
// font needs.
void SameWidths(std::initializer_list<Widget> buttons) {
  // Two passes are needed because the common size is known only after the last button has been
  // measured. XmNrecomputeSize is on just for the query, so that the answer follows the label, and
  // off again so that the size set below holds. Preferred widths of 120, 180 and 140 make all
  // three 180 wide; 90, 110 and 100 end at the floor of 150. Heights work alike with a floor of
  // 28.
  Dimension widest = 0, highest = 0;
  for (Widget b : buttons) {
    XtVaSetValues(b, XmNrecomputeSize, True, nullptr);
    XtWidgetGeometry preferred{};
    XtQueryGeometry(b, nullptr, &preferred);
    widest = std::max(widest, preferred.width);
    highest = std::max(highest, preferred.height);
    XtVaSetValues(b, XmNrecomputeSize, False, nullptr);
  }
  for (Widget b : buttons)
    XtVaSetValues(b, XmNwidth, std::max<Dimension>(widest, 150), XmNheight,
                  std::max<Dimension>(highest, 28), nullptr);
}

// The name label right of its button.
Widget SideLabel(const char* name, Widget parent, Widget button) {
  Widget l = peopledlg::Label(name, parent);
  // XmATTACH_OPPOSITE_WIDGET measures from the button's top edge, not its bottom, so the label
  // stays beside its button wherever that moves. HideCreator depends on this: it moves
  // btn_addOwner alone and data_owner follows.
  XtVaSetValues(l, XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget, button,
                XmNtopOffset, 6, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, button,
                XmNleftOffset, 6, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 4, nullptr);
  return l;
}

enum Button { kOk, kCancel, kDelete, kDesignates, kAllAttendees, kCreator, kOwner };

// Client data for one button. ButtonCB is shared, so this record tells it which dialog and which
// action are meant. Each button has its own record, freed by that button's destroy callback, so it
// is valid for as long as the button can be activated.
struct ButtonData {
  CMailMessage* dialog;
  Button button;
};
}  // namespace

void (*CMailMessage::s_onShown)(CMailMessage* dialog) = nullptr;

CMailMessage::CMailMessage(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true),
      KDR_MailMsgDlog(KDR_Database::GetDatabase()) {
  // create needs m_shell, so it can run only once the CDialog base has been constructed.
  create(m_shell);
}

CMailMessage::~CMailMessage() {
  // The widgets are destroyed before the control objects that were created on them, so no widget
  // of the dialog outlives the object behind it.
  destroyWidget();
  m_form = nullptr;
  delete edit_message;
  delete list_distribution;
  delete nc_other;
}

void CMailMessage::create(Widget parent) {
  // Xt reads resources while a widget is being created, so the defaults have to be in place before
  // the first widget of the dialog.
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 560, 460);
  XtVaSetValues(m_form, XmNresizePolicy, XmRESIZE_GROW, nullptr);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  // The bottom row comes first because later attachments refer to it: the distribution list ends
  // above btn_delete and the frame ends above btn_ok.
  btn_help = peopledlg::BottomButton(m_form, "btn_help", 80, 98);
  btn_cancel = peopledlg::BottomButton(m_form, "btn_cancel", 60, 78);
  btn_ok = peopledlg::BottomButton(m_form, "btn_ok", 40, 58);
  btn_delete = peopledlg::BottomButton(m_form, "btn_delete", 2, 22);
  s_message = scheddlg::LabelUnder("s_message", m_form, nullptr, 2, 98);
  edit_message = new CScrolledText("edit_message");
  edit_message->create(m_form);
  edit_message->SetRows(9);
  XtVaSetValues(edit_message->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                s_message, XmNtopOffset, 4, XmNleftAttachment, XmATTACH_POSITION,
                XmNleftPosition, 2, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 98,
                nullptr);
  edit_message->manage();
  edit_message->SetEditable(true);

  s_distributionList =
      scheddlg::LabelUnder("s_distributionList", m_form, edit_message->baseWidget(), 2, 40);
  list_distribution = peopledlg::MakeList<VELAPI_xItemId>("list_distribution", m_form, true, 1);
  scheddlg::Between(list_distribution->GetWidget(), s_distributionList, btn_delete, 2, 40);
  list_distribution->Manage();

  frame = XtVaCreateManagedWidget("frame", xmFrameWidgetClass, m_form, nullptr);
  // The frame takes its width from the form by percentage. OnBeforePopup reverses that calculation
  // with the same two constants, so the edges must not be changed to literals here.
  XtVaSetValues(frame, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                edit_message->baseWidget(), XmNtopOffset, 8, XmNleftAttachment,
                XmATTACH_POSITION, XmNleftPosition, kFrameLeft, XmNrightAttachment,
                XmATTACH_POSITION, XmNrightPosition, kFrameRight, XmNbottomAttachment,
                XmATTACH_WIDGET, XmNbottomWidget,
                btn_ok, XmNbottomOffset, 10, nullptr);
  s_addTo = XtVaCreateManagedWidget("s_addTo", xmLabelWidgetClass, frame, XmNchildType,
                                    XmFRAME_TITLE_CHILD, nullptr);
  form1 = XtVaCreateManagedWidget("form1", xmFormWidgetClass, frame, nullptr);
  nc_other = new CNameSearch("nc_other");
  nc_other->create(form1);
  s_other = peopledlg::Label("s_other", form1);
  XtVaSetValues(s_other, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 6, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 6, nullptr);
  XtVaSetValues(nc_other->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, s_other,
                XmNtopOffset, 2, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 6,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 6, nullptr);
  nc_other->manage();
  // From here on each button hangs below the one before it, so moving or resizing one shifts those
  // beneath it. HideCreator has to relink this chain when it takes a button out.
  btn_addAllAttendees = AddButton("btn_addAllAttendees", form1, nc_other->baseWidget());
  btn_addCreator = AddButton("btn_addCreator", form1, btn_addAllAttendees);
  data_creator = SideLabel("data_creator", form1, btn_addCreator);
  btn_addOwner = AddButton("btn_addOwner", form1, btn_addCreator);
  data_owner = SideLabel("data_owner", form1, btn_addOwner);
  btn_addDesignates = AddButton("btn_addDesignates", form1, btn_addOwner);

  const struct {
    Widget w;
    Button b;
  } buttons[] = {{btn_ok, kOk},
                 {btn_cancel, kCancel},
                 {btn_delete, kDelete},
                 {btn_addDesignates, kDesignates},
                 {btn_addAllAttendees, kAllAttendees},
                 {btn_addCreator, kCreator},
                 {btn_addOwner, kOwner}};
  for (const auto& b : buttons) {
    ButtonData* data = new ButtonData{this, b.b};
    XtAddCallback(b.w, XmNactivateCallback, ButtonCB, data);
    XtAddCallback(
        b.w, XmNdestroyCallback,
        [](Widget, XtPointer client, XtPointer) { delete static_cast<ButtonData*>(client); },
        data);
  }
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
  // The list is still empty and nothing is selected, so both buttons start off. Listening begins
  // last, when the widgets that UpdateButtons touches exist.
  peopledlg::SetSensitive(btn_delete, false);
  peopledlg::SetSensitive(btn_ok, false);
  list_distribution->AddListener(this);
  nc_other->AddListener(this);
}

void CMailMessage::OnBeforePopup() {
  // The owner's and creator's names are known now: the dialog grows to
  // show them and every button whole.
  SameWidths({btn_addAllAttendees, btn_addCreator, btn_addOwner, btn_addDesignates});
  // Asked only after SameWidths, since the size form1 wants depends on the button sizes just set
  // and on the name labels beside them.
  XtWidgetGeometry wanted{};
  XtQueryGeometry(form1, nullptr, &wanted);
  Dimension formWidth = 0, formHeight = 0, width = 0, height = 0, frameWidth = 0;
  XtVaGetValues(m_form, XmNwidth, &formWidth, XmNheight, &formHeight, nullptr);
  XtVaGetValues(form1, XmNwidth, &width, XmNheight, &height, nullptr);
  XtVaGetValues(frame, XmNwidth, &frameWidth, nullptr);
  // The frame (its inner form and its shadows) spans kFrameLeft to
  // kFrameRight of the form's width.
  const int needFrame = wanted.width + (frameWidth - width);
  const int span = kFrameRight - kFrameLeft;
  // Turns the frame's width into the form's: the frame gets 56 hundredths, and adding span - 1
  // rounds the division up. For needFrame 304 that is (30400 + 55) / 56 = 543, plus 2 makes 545.
  // Rounding down could leave the frame a little too narrow.
  const int needWidth = (needFrame * 100 + span - 1) / span + 2;
  // The subtraction is done in int, so a form1 already higher than it wants gives a negative
  // number, which becomes 0. Together with the maxima below, this means the dialog can grow here
  // but not shrink.
  const int needHeight = formHeight + std::max(0, wanted.height - height);
  const Dimension newWidth = static_cast<Dimension>(std::max<int>(formWidth, needWidth));
  const Dimension newHeight = static_cast<Dimension>(std::max<int>(formHeight, needHeight));
  XtVaSetValues(m_shell, XmNwidth, newWidth, XmNheight, newHeight, nullptr);
  XtVaSetValues(m_form, XmNwidth, newWidth, XmNheight, newHeight, nullptr);
  // The list's columns are fitted again because its width follows the form's.
  OnResize();
}

void CMailMessage::OnResize() {
  // The shell exists before create has made the list, so a resize that early finds no list and is
  // ignored.
  if (list_distribution != nullptr) list_distribution->AdjustColumns();
}

void CMailMessage::UpdateButtons() {
  // Both states are read afresh from the list, so this can be called after any change without
  // knowing what changed.
  peopledlg::SetSensitive(btn_ok, list_distribution->GetRowCount() != 0);
  peopledlg::SetSensitive(btn_delete, list_distribution->GetSelectedCount() != 0);
}

void CMailMessage::AddRecipient(const VELAPI_xItemId& item, bool withDesignates) {
  KDR_MailMsgDlog::AddRecipient(item, withDesignates);
  // The rows are counted after the base call, so OK comes on only if the list really holds
  // something. This never turns OK off; UpdateButtons and message 26 do that.
  if (list_distribution->GetRowCount() != 0) peopledlg::SetSensitive(btn_ok, true);
}

KDR_TListBox<VELAPI_xItemId>& CMailMessage::GetDistributionList() { return *list_distribution; }

void CMailMessage::SetOwnerLabel(const KDR_String& text) { peopledlg::SetLabel(data_owner, text); }

void CMailMessage::SetCreatorLabel(const KDR_String& text) {
  peopledlg::SetLabel(data_creator, text);
}

void CMailMessage::HideCreator() {
  // Unmanaging the pair alone would leave btn_addOwner attached to a button no longer shown.
  // Relinking it to btn_addAllAttendees closes the gap, and btn_addDesignates moves up with it
  // through its own attachment.
  XtUnmanageChild(btn_addCreator);
  XtUnmanageChild(data_creator);
  XtVaSetValues(btn_addOwner, XmNtopWidget, btn_addAllAttendees, nullptr);
}

void CMailMessage::SetMessageText(const KDR_String& text) { edit_message->SetText(text); }

bool CMailMessage::RunSearch(KDR_ItemMap& chosen) {
  // Only a result of 1 counts as a choice; with any other the base is told false.
  return RunSearchMany(m_form, chosen, 0, 5, 1) == 1;
}

void CMailMessage::ShowRefusedPeople(KDR_ItemSet& people, uint16_t titleId, uint16_t textId) {
  CShowUsers::RunWithSet(m_form, people, titleId, textId);
}

int CMailMessage::ResolveOtherName(VELAPI_xItemId& item, VELAPI_xGroupId& group, bool& isGroup) {
  return nc_other->Resolve(item, group, isGroup);
}

void CMailMessage::ClearOtherName() { nc_other->Clear(); }

// Takes the text as the user has edited it into m_message; SetMessageText goes the other way and
// writes only the field.
void CMailMessage::GetMessageText() { edit_message->GetText(m_message); }

void CMailMessage::ShowMailed() { CAlert::ShowInformation(m_form, 4460, kBlank); }

void CMailMessage::ShowError(uint16_t messageId) {
  CAlert::ShowError(CWindowCore::GetActiveShell(), messageId, kBlank);
}

void CMailMessage::OnDelete() {
  // The first selected row must be noted before DeleteSelected, which removes the selection. The
  // array from GetSelectedRows belongs to this method and is freed here. With rows 3 and 4 of six
  // selected, first is 3 and keep is 2; after the deletion row 2, just above the gap, is selected.
  // With row 0 selected, keep stays 0.
  uint16_t count = 0;
  uint16_t* rows = list_distribution->GetSelectedRows(count);
  const uint16_t first = count != 0 ? rows[0] : 0;
  delete[] rows;
  const uint16_t keep = first > 0 ? static_cast<uint16_t>(first - 1) : 0;
  DeleteSelected();
  if (list_distribution->GetRowCount() != 0) {
    // Should keep lie past the end of the shortened list, the last row is taken. The outer test
    // guarantees a row, so the count minus one cannot wrap around.
    const uint16_t row = keep < list_distribution->GetRowCount()
                             ? keep
                             : static_cast<uint16_t>(list_distribution->GetRowCount() - 1);
    list_distribution->SetRowSelected(true, row);
  }
  UpdateButtons();
}

void CMailMessage::ListenToMessage(uint32_t message, uintptr_t param) {
  // Messages 21, 22 and 26 count only when the list itself sent them; from another sender they go
  // on to CDialog. Messages 33 and 36 are taken without looking at param.
  const bool fromList = param == reinterpret_cast<uintptr_t>(list_distribution);
  if (fromList && (message == 21 || message == 22)) {
    UpdateButtons();
  } else if (fromList && message == 26) {
    peopledlg::SetSensitive(btn_delete, false);
    peopledlg::SetSensitive(btn_ok, false);
  } else if (message == 33) {
    scheddlg::Guarded([this] { AddFromSearch(); });
  } else if (message == 36) {
    scheddlg::Guarded([this] { AddOtherName(); });
  } else {
    CDialog::ListenToMessage(message, param);
  }
}

void CMailMessage::ButtonCB(Widget, XtPointer client, XtPointer) {
  ButtonData* data = static_cast<ButtonData*>(client);
  CMailMessage* self = data->dialog;
  scheddlg::Guarded([self, data] {
    switch (data->button) {
      case kOk:
        // The result is set only when Send answers 1; otherwise the dialog keeps running with its
        // text and recipients as they are.
        if (self->Send() == 1) self->SetResult(2);
        break;
      case kCancel: self->SetResult(3); break;
      case kDelete: self->OnDelete(); break;
      case kDesignates: self->AddResourceDesignates(); break;
      case kAllAttendees: self->AddAllAttendees(); break;
      case kCreator: self->AddCreator(); break;
      case kOwner: self->AddOwner(); break;
    }
  });
}

void CMailMessage::HelpCB(Widget w, XtPointer, XtPointer) { peopledlg::ShowHelp(w, kHelpTopic); }

void CMailMessage::RunOne(Widget parent, const VELAPI_xInstanceId* instance,
                          const VELAPI_xEvendId* event, KDR_InstanceSet* instances,
                          const KDR_String& subject, uint32_t mask) {
  // The pointer is declared outside the try, so the dialog is deleted on leaving the function,
  // whether the run ended normally or an int was thrown. Load must precede BuildBody, and
  // UpdateButtons comes after both because loading may have put recipients in the list.
  std::unique_ptr<CMailMessage> dialog;
  try {
    dialog.reset(new CMailMessage("CMailMessage", parent));
    dialog->Load(instance, event, instances, subject, mask);
    dialog->BuildBody();
    dialog->UpdateButtons();
    // The hook gets a fully loaded dialog, and must return before the modal run can start.
    if (s_onShown != nullptr) s_onShown(dialog.get());
    dialog->RunModal(dialog.get());
  } catch (int) {
    // Reported where it happened; the dialog goes.
  }
}

void CMailMessage::Run(Widget parent, const VELAPI_xEvendId* event,
                       const VELAPI_xInstanceId* instance, const KDR_String* subject,
                       uint32_t mask) {
  // RunOne takes the subject by reference, so a null pointer is replaced here. The event is passed
  // as null when an instance is given, which is how the instance wins.
  const KDR_String text = subject != nullptr ? *subject : KDR_String("");
  RunOne(parent, instance, instance != nullptr ? nullptr : event, nullptr, text, mask);
}

void CMailMessage::NotifyEntryChange(Widget parent, int change, uint16_t entryKind,
                                     const VELAPI_xEvendId* event,
                                     const VELAPI_xInstanceId* instance) {
  // The base decides whether a mail is offered and calls the lambda with the subject and mask to
  // use. The lambda captures by reference, so it is valid only during this call.
  KDR_MailMsgDlog::NotifyEntryChange(
      KDR_Database::GetDatabase(), change, entryKind, event, instance,
      [&](const KDR_String& subject, uint32_t mask) {
        Run(parent, event, instance, &subject, mask);
      });
}

void CMailMessage::NotifyInstancesChange(Widget parent, int change, uint16_t entryKind,
                                         uint32_t instanceFlag, KDR_InstanceSet* instances) {
  KDR_MailMsgDlog::NotifyInstancesChange(
      KDR_Database::GetDatabase(), change, entryKind, instanceFlag, instances,
      [&](const KDR_String& subject, uint32_t mask) {
        // Event and instance are null here: the whole set is the subject of one dialog, not one
        // dialog for each instance.
        RunOne(parent, nullptr, nullptr, instances, subject, mask);
      });
}

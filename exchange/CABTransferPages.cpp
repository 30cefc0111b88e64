/*
 * Builds the Motif pages for exporting and importing address books and connects their widgets to
 * the page logic. Each page's create() makes an address book chooser, a field list and a popup
 * menu of contact fields; Xt callbacks carry the page pointer as client data and pass clicks on to
 * its methods, while the list and chooser report through ListenToMessage. The field logic works on
 * the list through a ListRows adapter and on the buttons and menu through small setter methods. A
 * menu item carries its field id in XmNuserData, which serves both to tell what was picked and to
 * find the item again. The destructors depend on order: widgets go first, then the adapter, then
 * the list it points to.
 */
#include "exchange/CABTransferPages.h"

#include <Xm/CascadeB.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/SelectioB.h>
#include <Xm/Separator.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/CommandHooks.h"
#include "controls/CU32ComboBox.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "lists/TIconListBox.h"
#include "lists/TIconStringArrayLB.h"
#include "prefdialogs/CPrefTabDialog.h"
#include "ui/CAlert.h"
#include "ui/CUtils.h"

namespace {

const uint16_t kBlankTitle = 1131;

// The field list's rows over the list box; the row's item is the field id.
class ListRows : public KDR_FieldRows {
 public:
  // The list is only borrowed: the page owns it and must drop this adapter before deleting it. The
  // column count is 1 on the export page and 2 on the import page, and has to match what MakeList
  // was given.
  ListRows(TIconStringArrayLB<unsigned int>* list, uint16_t columns)
      : m_list(list), m_columns(columns) {}
  uint16_t GetRowCount() override { return m_list->GetRowCount(); }
  uint32_t GetRowValue(uint16_t row) override {
    // The value starts at 0, which no field in the menu uses, so the result is defined even if
    // GetItem stores nothing.
    unsigned int value = 0;
    m_list->GetItem(row, value);
    return value;
  }
  void SetRowValue(uint16_t row, uint32_t value) override { m_list->SetItem(row, value); }
  void SetRowText(uint16_t row, uint16_t column, const KDR_String& text) override {
    m_list->SetCellString(row, column, text);
  }
  void InsertRow(uint16_t row, uint32_t value, const KDR_String* texts, uint16_t count) override {
    // InsertItem is given m_columns strings, so the texts are copied into an array of exactly that
    // size. With two columns and one text the second cell is empty; texts beyond the last column
    // are dropped.
    std::vector<KDR_String> all(m_columns);
    for (uint16_t i = 0; i < count && i < m_columns; ++i) all[i] = texts[i];
    m_list->InsertItem(row, static_cast<unsigned int>(value), all.data(), m_columns);
  }
  void DeleteRow(uint16_t row) override { m_list->DeleteRow(row); }
  void SwapRows(uint16_t a, uint16_t b) override { m_list->SwapRows(a, b); }
  std::vector<uint16_t> GetSelectedRows() override {
    uint16_t count = 0;
    // The list hands over a new[] array; it is copied into the vector and released here, so
    // callers have nothing to free.
    uint16_t* rows = m_list->GetSelectedRows(count);
    std::vector<uint16_t> out(rows, rows + count);
    delete[] rows;
    return out;
  }
  void SetRowSelected(uint16_t row, bool selected) override {
    // The list takes the flag first and the row second, the reverse of this method. Both convert
    // silently to each other's type, so swapped arguments would still compile.
    m_list->SetRowSelected(selected, row);
  }
  void Freeze() override { m_list->FreezeLayout(); }
  void Thaw() override { m_list->ThawLayout(); }

 private:
  TIconStringArrayLB<unsigned int>* m_list;
  uint16_t m_columns;
};

// One entry of the field menus: an item (field id), a cascade (with its
// pull-down and entries) or a separator (neither).
struct MenuNode {
  std::string name;
  // Non-null only for a cascade; BuildMenu tests this first. The pointer isn't copied, so it must
  // outlive the node, as the string literals used here do.
  const char* pulldown;
  // 0 together with a null pulldown means a separator, so a real field can't have the id 0.
  uint32_t id;
  std::vector<MenuNode> children;
};

MenuNode Item(const char* name, uint32_t id) { return MenuNode{name, nullptr, id, {}}; }
MenuNode Separator(const char* name) { return MenuNode{name, nullptr, 0, {}}; }

// Builds one number's submenu with consecutive ids from first on. "Bus1" with first 25003 and an
// extension gives menu_PhBus1Country 25003 to menu_PhBus1Extension 25006, so "Bus2" starts at
// 25007. Without an extension only three ids are used: "Fax1" takes 25011 to 25013.
MenuNode Phone(const char* cascade, const char* pulldown, const char* group, uint32_t first,
               bool extension) {
  MenuNode node{cascade, pulldown, 0, {}};
  const char* parts[] = {"Country", "AreaCode", "Number", "Extension"};
  for (int i = 0; i < (extension ? 4 : 3); ++i)
    node.children.push_back(MenuNode{std::string("menu_Ph") + group + parts[i], nullptr,
                                     first + static_cast<uint32_t>(i), {}});
  return node;
}

// The field menu of both pages; the import page's has its separators.
std::vector<MenuNode> FieldMenu(bool separators) {
  // The names are widget names, so resource files can address the entries by them; renaming one
  // cuts it off from its resources. The ids are what the page logic receives. They neither follow
  // the menu's order nor run without gaps (25056, 25058 and 25066 have no entry), so don't derive
  // an id from a position.
  std::vector<MenuNode> menu;
  menu.push_back(Item("menu_LastName", 25001));
  menu.push_back(Item("menu_FirstName", 25002));
  if (separators) menu.push_back(Separator("separator"));
  // This cascade holds further cascades, making the menu three levels deep here; BuildMenu and
  // FindMenuItemByUserData recurse for that reason.
  MenuNode phones{"btn_phoneCascade", "pulldownMenu1", 0, {}};
  phones.children = {
      Phone("temp_cascadeButton9", "temp_pulldownMenu9", "Assistant", 25032, true),
      Phone("temp_cascadeButton", "temp_pulldownMenu", "Bus1", 25003, true),
      Phone("temp_cascadeButton1", "temp_pulldownMenu1", "Bus2", 25007, true),
      Phone("temp_cascadeButton2", "temp_pulldownMenu2", "Fax1", 25011, false),
      Phone("temp_cascadeButton3", "temp_pulldownMenu3", "Fax2", 25014, false),
      Phone("temp_cascadeButton4", "temp_pulldownMenu4", "Home1", 25017, false),
      Phone("temp_cascadeButton5", "temp_pulldownMenu5", "Home2", 25020, false),
      Phone("temp_cascadeButton6", "temp_pulldownMenu6", "Mobile1", 25023, false),
      Phone("temp_cascadeButton7", "temp_pulldownMenu7", "Mobile2", 25026, false),
      Phone("temp_cascadeButton8", "temp_pulldownMenu8", "Pager", 25029, false),
  };
  menu.push_back(phones);
  menu.push_back(Item("menu_WEBPAGE", 25036));
  menu.push_back(Item("menu_WEBPAGEOther", 25037));
  menu.push_back(Item("menu_EMAIL", 25038));
  menu.push_back(Item("menu_EMAILOther", 25039));
  menu.push_back(MenuNode{"cascadeButton2", "pulldownMenu3", 0,
                          {Item("menu_AdHomeStreet", 25040), Item("menu_AdHomeCity", 25041),
                           Item("menu_AdHomeState", 25042), Item("menu_AdHomeZIP", 25043),
                           Item("menu_AdHomeCountry", 25044)}});
  menu.push_back(MenuNode{"cascadeButton1", "pulldownMenu2", 0,
                          {Item("menu_AdBusStreet", 25045), Item("menu_AdBusCity", 25046),
                           Item("menu_AdBusState", 25047), Item("menu_AdBusZIP", 25048),
                           Item("menu_AdBusCountry", 25049)}});
  menu.push_back(Item("menu_Relationship", 25050));
  if (separators) menu.push_back(Separator("separator1"));
  menu.push_back(MenuNode{"cascade_BusInfo", "pulldownMenu4", 0,
                          {Item("menu_BusInfoTitle", 25051), Item("menu_BusInfoCompany", 25052),
                           Item("menu_BusInfoDept", 25053), Item("menu_BusInfoOffice", 25054),
                           Item("menu_BusInfoAssistant", 25055),
                           Item("menu_BusInfoAccountNo", 25057),
                           Item("menu_BusInfoIndustry", 25059)}});
  if (separators) menu.push_back(Separator("separator2"));
  // "Custom Date Text n" adds the date's text, "Custom Date n" the date.
  menu.push_back(MenuNode{"cascade_personal", "pulldownMenu5", 0,
                          {Item("menu_PersInfoBirthday", 25060),
                           Item("menu_PersInfoAnniversary", 25061),
                           Item("menu_PersInfoDate1", 25063), Item("menu_PersInfoDate1Info", 25062),
                           Item("menu_PersInfoDate2", 25065), Item("menu_PersInfoDate2Info", 25064),
                           Item("menu_AliasName", 25074), Item("menu_PersInfoSpouse", 25067),
                           Item("menu_PersInfoNotes", 25068)}});
  menu.push_back(MenuNode{"cascade_nodes", "pulldownMenu6", 0,
                          {Item("menu_NotesUser1", 25069), Item("menu_NotesUser2", 25070),
                           Item("menu_NotesUser3", 25071), Item("menu_NotesUser4", 25072),
                           Item("menu_NotesNotes", 25073)}});
  return menu;
}

void BuildMenu(Widget menu, const std::vector<MenuNode>& nodes, XtCallbackProc callback,
               XtPointer data) {
  // Works depth first: a cascade's pull-down is created and filled before the cascade button,
  // because the button needs the finished menu for XmNsubMenuId. The same callback and client data
  // go down to every level, so one handler serves the entire tree.
  for (const MenuNode& node : nodes) {
    if (node.pulldown != nullptr) {
      // The Motif creation functions take a plain char* for the name, hence the cast.
      Widget pulldown = XmCreatePulldownMenu(menu, const_cast<char*>(node.pulldown), nullptr, 0);
      BuildMenu(pulldown, node.children, callback, data);
      XtVaCreateManagedWidget(node.name.c_str(), xmCascadeButtonWidgetClass, menu, XmNsubMenuId,
                              pulldown, nullptr);
    } else if (node.id == 0) {
      XtVaCreateManagedWidget(node.name.c_str(), xmSeparatorWidgetClass, menu, nullptr);
    } else {
      // The id itself is stored in the pointer-sized XmNuserData, not an address, so there is
      // nothing to free and the node tree may be discarded once the menu is built.
      Widget item = XtVaCreateManagedWidget(node.name.c_str(), xmPushButtonWidgetClass, menu,
                                            XmNuserData,
                                            reinterpret_cast<XtPointer>(uintptr_t{node.id}),
                                            nullptr);
      XtAddCallback(item, XmNactivateCallback, callback, data);
    }
  }
}

// The field id a menu item carries.
uint32_t ItemFieldId(Widget item) {
  // XtVaGetValues writes a whole XtPointer, so the value is read into one and narrowed afterwards;
  // reading straight into a uint32_t would overrun it on 64-bit systems.
  XtPointer data = nullptr;
  XtVaGetValues(item, XmNuserData, &data, nullptr);
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
}

// Posts the popup menu with its top left corner on the button.
void PostMenuAt(Widget menu, Widget button) {
  // A popup menu is placed in screen coordinates, so the button's own corner (0, 0) is translated
  // first. The position must be set before the menu is managed, since managing is what posts it.
  Position x = 0, y = 0;
  XtTranslateCoords(button, 0, 0, &x, &y);
  XtVaSetValues(menu, XmNx, x, XmNy, y, nullptr);
  XtManageChild(menu);
}

void SetSensitive(Widget w, bool on) {
  // A null widget is ignored. Menu lookups rely on this: an id without an entry, such as 25056,
  // gives null and the call does nothing.
  if (w != nullptr) XtSetSensitive(w, on ? True : False);
}

Widget Button(const char* name, Widget parent) {
  return XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, parent, XmNheight, 30, nullptr);
}

// Width shares for the one-column and the two-column list, each adding up to 100. The code picks
// the second array for any count other than 1, so a third column would need an array of its own.
const int kOneColumn[] = {100};
const int kTwoColumns[] = {50, 50};

// The columns share the list's width again whenever it changes size.
void FitColumns(Widget, XtPointer list, XEvent* event, Boolean*) {
  // StructureNotifyMask also delivers events such as unmapping and destruction. Only a new size or
  // the first appearance calls for new column widths.
  if (event->type != ConfigureNotify && event->type != MapNotify) return;
  auto* l = static_cast<TIconStringArrayLB<unsigned int>*>(list);
  const int columns = l->GetComponent()->GetColumnCount();
  l->GetComponent()->AdjustColumns(columns, columns == 1 ? kOneColumn : kTwoColumns);
}

TIconStringArrayLB<unsigned int>* MakeList(Widget parent, uint16_t columns) {
  // The widget exists only after Create(), so the columns and the event handler come later. The
  // handler keeps the raw list pointer, which is why the pages destroy their widgets before they
  // delete the list.
  auto* list = new TIconStringArrayLB<unsigned int>("selectedABFields");
  list->Create(parent);
  list->InitColumns(0, columns, columns == 1 ? kOneColumn : kTwoColumns, nullptr);
  list->SetSelectionMode(1);
  XtAddEventHandler(list->GetWidget(), StructureNotifyMask, False, FitColumns, list);
  return list;
}

// Without the program's dialog for a new book: its name asked in a prompt,
// a personal book of the signed-on user made with it.
bool PromptNewBook(Widget parent, VELAPI_xAddressBookId& book) {
  // Full application modality blocks the program's other windows while the nested event loop below
  // runs, so the user can't operate the page behind the prompt.
  Arg args[1];
  XtSetArg(args[0], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
  Widget prompt = XmCreatePromptDialog(parent, const_cast<char*>("newAddressBook"), args, 1);
  XtUnmanageChild(XmSelectionBoxGetChild(prompt, XmDIALOG_HELP_BUTTON));
  // 0 means still open, 1 OK and 2 Cancel. The callbacks write to this local through their client
  // data, which works because the function doesn't return until the answer is set and the prompt
  // is destroyed.
  int answer = 0;
  // The lambda captures nothing, so it converts to the plain function pointer XtAddCallback needs;
  // the answer's address travels as client data instead.
  auto done = [](Widget, XtPointer client, XtPointer call) {
    auto* cbs = static_cast<XmSelectionBoxCallbackStruct*>(call);
    *static_cast<int*>(client) = cbs->reason == XmCR_OK ? 1 : 2;
  };
  XtAddCallback(prompt, XmNokCallback, done, &answer);
  XtAddCallback(prompt, XmNcancelCallback, done, &answer);
  XtManageChild(prompt);
  // The prompt doesn't block by itself. Events are dispatched here until one of the callbacks sets
  // the answer, so timers and other callbacks of the program can run in the meantime.
  XtAppContext app = XtWidgetToApplicationContext(prompt);
  while (answer == 0) XtAppProcessEvent(app, XtIMAll);
  std::string name;
  if (answer == 1) {
    // Motif returns an allocated copy, which is freed with XtFree after its contents are in the
    // string. This has to happen before the prompt is destroyed.
    char* text = XmTextFieldGetString(XmSelectionBoxGetChild(prompt, XmDIALOG_TEXT));
    if (text != nullptr) name = text;
    XtFree(text);
  }
  // XmCreatePromptDialog puts the prompt inside a dialog shell of its own. Destroying the parent
  // removes both; destroying just the prompt would leave the shell behind.
  XtDestroyWidget(XtParent(prompt));
  // Cancel and OK with an empty field end the same way: no book is created and the caller gets
  // false.
  if (name.empty()) return false;
  KDR_Database* db = KDR_Database::GetDatabase();
  if (db == nullptr) return false;
  // Zeroing the record matters for the name as well: strncpy copies at most one byte less than the
  // field holds, so the last byte stays 0 and a long name is cut but still terminated.
  VELAPI_AddressBook record = {};
  record.type = 2;
  record.owner = db->GetItemId();
  std::strncpy(record.name, name.c_str(), sizeof record.name - 1);
  try {
    db->AddressBookCreate(0, book, record);
  } catch (int kind) {
    // Exceptions arrive as an int kind. A service exception is reported with the place and code
    // KDR_Except recorded; other kinds give false without a message.
    if (kind == KDR_EXCEPT_SERVICE)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
    return false;
  }
  return true;
}

}  // namespace

// Searches depth first and returns the first push button whose XmNuserData equals the value, or
// null. Don't search for 0: a push button without user data would match. The ids from FieldMenu
// are all nonzero.
Widget FindMenuItemByUserData(Widget menu, uintptr_t value) {
  if (menu == nullptr) return nullptr;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(menu, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i) {
    Widget child = children[i];
    if (XmIsRowColumn(child)) {
      if (Widget found = FindMenuItemByUserData(child, value)) return found;
    } else if (XmIsCascadeButton(child)) {
      // Pull-downs aren't in the menu's XmNchildren list, as they live in menu shells, so they are
      // reached through the cascade's submenu. A cascade without one leaves sub null, and the
      // recursive call returns null at once.
      Widget sub = nullptr;
      XtVaGetValues(child, XmNsubMenuId, &sub, nullptr);
      if (Widget found = FindMenuItemByUserData(sub, value)) return found;
    } else if (XmIsPushButton(child)) {
      XtPointer data = nullptr;
      XtVaGetValues(child, XmNuserData, &data, nullptr);
      if (reinterpret_cast<uintptr_t>(data) == value) return child;
    }
  }
  return nullptr;
}

// --- Export ------------------------------------------------------------------------------

CExportAddressBook::CExportAddressBook(const char* name, Widget tabStack)
    : BxUIComponent(name), KDR_ExportABPage(KDR_Database::GetDatabase()) {
  // Both bases are complete at this point, which create() needs: it registers this page as client
  // data and as a listener.
  create(tabStack);
}

// The order matters. The page stops listening to the chooser first, so no message reaches it half
// torn down. The widgets go next, while the list their event handler points to still exists, and
// the rows adapter goes before the list it borrows.
CExportAddressBook::~CExportAddressBook() {
  if (selectABComboBox != nullptr) selectABComboBox->RemoveListener(this);
  destroyWidget();
  m_rows.reset();
  delete selectedABFields;
  delete selectABComboBox;
}

// Widgets are made in the order their attachments demand, since XmATTACH_WIDGET needs the
// neighbour to exist: the chooser's frame comes before the field frame below it, and the button
// column before the list to its left. Listeners are added near the end, so a message sent during
// construction doesn't reach the page.
void CExportAddressBook::create(Widget tabStack) {
  setDefaultResources(tabStack);
  _w = MakePageForm(_name, tabStack);
  XtVaSetValues(_w, XmNresizePolicy, XmRESIZE_GROW, nullptr);
  installDestroyHandler();

  Widget exportFrame = XtVaCreateManagedWidget(
      "ExportFrame", xmFrameWidgetClass, _w, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
      XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM,
      XmNrightOffset, 10, nullptr);
  XtVaCreateManagedWidget("s_AddressBook", xmLabelWidgetClass, exportFrame, XmNchildType,
                          XmFRAME_TITLE_CHILD, nullptr);
  Widget rowCol = XtVaCreateManagedWidget("selectABRowCol", xmRowColumnWidgetClass, exportFrame,
                                          XmNorientation, XmHORIZONTAL, XmNpacking,
                                          XmPACK_TIGHT, nullptr);
  XtVaCreateManagedWidget("sExportFrom", xmLabelWidgetClass, rowCol, nullptr);
  Widget form2 = XtVaCreateManagedWidget("form2", xmFormWidgetClass, rowCol, nullptr);
  selectABComboBox = new CXABIDComboBox("selectABComboBox");
  // The chooser is a C++ object around a widget; baseWidget() can be given attachments only after
  // create() has run.
  selectABComboBox->create(form2);
  XtVaSetValues(selectABComboBox->baseWidget(), XmNwidth, 300, XmNtopAttachment, XmATTACH_FORM,
                XmNleftAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
  selectABComboBox->manage();

  Widget abFrame = XtVaCreateManagedWidget(
      "AB_Frame", xmFrameWidgetClass, _w, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
      exportFrame, XmNtopOffset, 10, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
      XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, XmNbottomAttachment, XmATTACH_FORM,
      XmNbottomOffset, 10, nullptr);
  XtVaCreateManagedWidget("s_ExportFields", xmLabelWidgetClass, abFrame, XmNchildType,
                          XmFRAME_TITLE_CHILD, nullptr);
  form1 = XtVaCreateManagedWidget("form1", xmFormWidgetClass, abFrame, nullptr);
  Widget column = XtVaCreateManagedWidget(
      "buttons", xmRowColumnWidgetClass, form1, XmNorientation, XmVERTICAL, XmNpacking,
      XmPACK_COLUMN, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 8, XmNrightAttachment,
      XmATTACH_FORM, XmNrightOffset, 8, nullptr);
  btn_OpenAdd = Button("btn_OpenAdd", column);
  btn_Delete = Button("btn_Delete", column);
  btn_AddAll = Button("btn_AddAll", column);
  btn_Up = Button("btn_Up", column);
  btn_Down = Button("btn_Down", column);
  // All five buttons share one callback, which tells them apart by widget. A new button has to be
  // added both here and in ButtonCB.
  for (Widget b : {btn_OpenAdd, btn_Delete, btn_AddAll, btn_Up, btn_Down})
    XtAddCallback(b, XmNactivateCallback, ButtonCB, this);

  selectedABFields = MakeList(form1, 1);
  XtVaSetValues(selectedABFields->GetWidget(), XmNwidth, 420, XmNheight, 300, XmNtopAttachment,
                XmATTACH_FORM, XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset,
                8, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, column, XmNrightOffset,
                8, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 8, nullptr);
  selectedABFields->Manage();
  // The adapter's column count repeats the 1 passed to MakeList; the two must change together.
  m_rows = std::make_unique<ListRows>(selectedABFields, 1);

  rootAddMenu = XmCreatePopupMenu(form1, const_cast<char*>("rootAddMenu"), nullptr, 0);
  // The node tree is a temporary. That works because BuildMenu passes the names to Xt and stores
  // the ids by value, keeping no reference to the nodes.
  BuildMenu(rootAddMenu, FieldMenu(false), ItemCB, this);

  selectedABFields->AddListener(this);
  selectABComboBox->AddListener(this);
  // A new list has no selected row, so the buttons that act on a selection start disabled. Add and
  // Add All need none and stay usable.
  for (Widget b : {btn_Delete, btn_Up, btn_Down}) SetSensitive(b, false);
  XtManageChild(_w);
}

Widget CExportAddressBook::GetButton(const char* name) const {
  // The "*" prefix lets XtNameToWidget match at any depth, so "btn_Up" is found although it sits
  // inside AB_Frame, form1 and buttons. Without a page widget or a match the result is null.
  return _w != nullptr ? XtNameToWidget(_w, (std::string("*") + name).c_str()) : nullptr;
}

bool CExportAddressBook::CanLeavePage() {
  // The page never refuses to be left; the call is the moment at which the current state of the
  // controls is read.
  ReadControls();
  return true;
}

void CExportAddressBook::ListenToMessage(uint32_t message, uintptr_t) {
  // Both the list and the chooser send here, and the message alone tells them apart. Selecting,
  // deselecting and emptying all lead to the same button update, since each can change which row
  // actions are possible.
  switch (message) {
    case kListRowSelected:
    case kListRowDeselected:
    case kListEmptied:
      UpdateButtons();
      break;
    case kMsgValueChanged:
      OnChooserChanged();
      break;
    default:
      break;
  }
}

void CExportAddressBook::OnOpenAdd() { PostMenuAt(rootAddMenu, btn_OpenAdd); }

void CExportAddressBook::ButtonCB(Widget w, XtPointer self, XtPointer) {
  // Xt callbacks are plain functions, so the page comes in as client data; the clicked widget
  // decides which action runs.
  auto* page = static_cast<CExportAddressBook*>(self);
  if (w == page->btn_OpenAdd) page->OnOpenAdd();
  else if (w == page->btn_Delete) page->DeleteSelectedFields();
  else if (w == page->btn_AddAll) page->AddAllFields();
  else if (w == page->btn_Up) page->MoveUp();
  else if (w == page->btn_Down) page->MoveDown();
}

void CExportAddressBook::ItemCB(Widget w, XtPointer self, XtPointer) {
  // Items of all menu levels arrive here; the field id is taken from the clicked item, so new
  // entries in FieldMenu need no extra dispatch code.
  static_cast<CExportAddressBook*>(self)->OnAddMenuItem(ItemFieldId(w));
}

void CExportAddressBook::EnableUp() { SetSensitive(btn_Up, true); }
void CExportAddressBook::DisableUp() { SetSensitive(btn_Up, false); }
void CExportAddressBook::EnableDown() { SetSensitive(btn_Down, true); }
void CExportAddressBook::DisableDown() { SetSensitive(btn_Down, false); }
void CExportAddressBook::EnableDelete() { SetSensitive(btn_Delete, true); }
void CExportAddressBook::DisableDelete() { SetSensitive(btn_Delete, false); }

KDR_ABChooser* CExportAddressBook::GetAddressBookMenu() { return selectABComboBox; }

void CExportAddressBook::EnableFieldMenuItem(uint32_t fieldId, bool enable) {
  // The item is looked up by id on each call, so no widget table has to be kept in step with the
  // menu. An id without an entry is silently skipped.
  SetSensitive(FindMenuItemByUserData(rootAddMenu, fieldId), enable);
}

void CExportAddressBook::SetFieldMenuLabel(uint32_t fieldId, const KDR_String& label) {
  // Only the visible label changes. The item keeps its widget name and id, so lookups and
  // resources still work after a relabel.
  if (Widget item = FindMenuItemByUserData(rootAddMenu, fieldId)) SetLabelString(item, label);
}

// --- Import ------------------------------------------------------------------------------

CImportAddressBook::CImportAddressBook(const char* name, Widget tabStack)
    : BxUIComponent(name), KDR_ImportABPage(KDR_Database::GetDatabase()) {
  create(tabStack);
}

// Same order as on the export page, and for the same reasons: listener, widgets, rows adapter,
// then the list and the chooser.
CImportAddressBook::~CImportAddressBook() {
  if (selectABComboBox != nullptr) selectABComboBox->RemoveListener(this);
  destroyWidget();
  m_rows.reset();
  delete selectedABFields;
  delete selectABComboBox;
}

void CImportAddressBook::create(Widget tabStack) {
  setDefaultResources(tabStack);
  _w = MakePageForm(_name, tabStack);
  XtVaSetValues(_w, XmNresizePolicy, XmRESIZE_GROW, nullptr);
  installDestroyHandler();
  // Despite its name this widget is a form, and the two frames inside depend on that: their
  // XmNtopAttachment and similar settings are constraints only a form honours.
  Widget rowColumn = XtVaCreateManagedWidget(
      "rowColumn", xmFormWidgetClass, _w, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
      XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM,
      XmNrightOffset, 10, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10, nullptr);

  Widget importFrame = XtVaCreateManagedWidget(
      "ImportFrame", xmFrameWidgetClass, rowColumn, XmNtopAttachment, XmATTACH_FORM,
      XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  XtVaCreateManagedWidget("s_AddressBook", xmLabelWidgetClass, importFrame, XmNchildType,
                          XmFRAME_TITLE_CHILD, nullptr);
  Widget form4 = XtVaCreateManagedWidget("form4", xmFormWidgetClass, importFrame, nullptr);
  Widget rowCol = XtVaCreateManagedWidget(
      "selectABRowCol", xmRowColumnWidgetClass, form4, XmNorientation, XmHORIZONTAL, XmNpacking,
      XmPACK_TIGHT, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
      XmNrightAttachment, XmATTACH_FORM, nullptr);
  XtVaCreateManagedWidget("sImportFrom", xmLabelWidgetClass, rowCol, nullptr);
  Widget form2 = XtVaCreateManagedWidget("form2", xmFormWidgetClass, rowCol, nullptr);
  selectABComboBox = new CXABIDComboBox("selectABComboBox");
  // Set before create(), so the choice is already known when the chooser's widgets are built.
  selectABComboBox->set_cxabidcombobox_useTextField(1);
  selectABComboBox->create(form2);
  XtVaSetValues(selectABComboBox->baseWidget(), XmNwidth, 300, XmNtopAttachment, XmATTACH_FORM,
                XmNleftAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
  selectABComboBox->manage();
  // XmNrecomputeSize is off so that the button keeps its width of 100 when its label changes.
  btn_NewABBook = XtVaCreateManagedWidget("btn_NewABBook", xmPushButtonWidgetClass, rowCol,
                                          XmNwidth, 100, XmNheight, 30, XmNrecomputeSize, False,
                                          XmNalignment, XmALIGNMENT_CENTER, nullptr);
  Widget form3 = XtVaCreateManagedWidget(
      "form3", xmFormWidgetClass, form4, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, rowCol,
      XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment,
      XmATTACH_FORM, nullptr);
  // A read-only text widget dressed up as a label, without border, cursor or keyboard focus. It
  // wraps a long warning over its two rows, which a Motif label wouldn't do by itself.
  limitWarningLabel = XtVaCreateManagedWidget(
      "limitWarningLabel", xmTextWidgetClass, form3, XmNeditable, False, XmNeditMode,
      XmMULTI_LINE_EDIT, XmNwordWrap, True, XmNrows, 2, XmNcursorPositionVisible, False,
      XmNshadowThickness, 0, XmNmarginWidth, 0, XmNmarginHeight, 0, XmNtraversalOn, False,
      XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 6, XmNrightAttachment, XmATTACH_FORM,
      XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);

  Widget abFrame = XtVaCreateManagedWidget(
      "AB_Frame", xmFrameWidgetClass, rowColumn, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
      importFrame, XmNtopOffset, 10, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
      XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
  XtVaCreateManagedWidget("s_ImportFields", xmLabelWidgetClass, abFrame, XmNchildType,
                          XmFRAME_TITLE_CHILD, nullptr);
  form1 = XtVaCreateManagedWidget("form1", xmFormWidgetClass, abFrame, nullptr);
  btn_MapTo = XtVaCreateManagedWidget("btn_MapTo", xmPushButtonWidgetClass, form1, XmNwidth, 90,
                                      XmNheight, 30, XmNtopAttachment, XmATTACH_FORM,
                                      XmNtopOffset, 40, XmNrightAttachment, XmATTACH_FORM,
                                      XmNrightOffset, 20, nullptr);
  btn_Reset = XtVaCreateManagedWidget(
      "btn_Reset", xmPushButtonWidgetClass, form1, XmNwidth, 90, XmNheight, 30, XmNtopAttachment,
      XmATTACH_WIDGET, XmNtopWidget, btn_MapTo, XmNtopOffset, 8, XmNrightAttachment,
      XmATTACH_FORM, XmNrightOffset, 20, nullptr);
  // The bottom row is chained from left to right, Previous, then the record count, then Next. Each
  // is attached to the one before, so they must be created in this order.
  btn_Previous = XtVaCreateManagedWidget(
      "btn_Previous", xmPushButtonWidgetClass, form1, XmNheight, 30, XmNbottomAttachment,
      XmATTACH_FORM, XmNbottomOffset, 8, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
      nullptr);
  recordCount = XtVaCreateManagedWidget(
      "recordCount", xmTextWidgetClass, form1, XmNcolumns, 20, XmNmaxLength, 40, XmNeditable,
      False, XmNtraversalOn, False, XmNcursorPositionVisible, False, XmNbottomAttachment,
      XmATTACH_FORM, XmNbottomOffset, 8, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
      btn_Previous, XmNleftOffset, 8, nullptr);
  btn_Next = XtVaCreateManagedWidget(
      "btn_Next", xmPushButtonWidgetClass, form1, XmNheight, 30, XmNbottomAttachment,
      XmATTACH_FORM, XmNbottomOffset, 8, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
      recordCount, XmNleftOffset, 8, nullptr);
  // The list fills the space left of Reset and above Previous, so it is made after both. Its two
  // columns must agree with the count given to ListRows below.
  selectedABFields = MakeList(form1, 2);
  XtVaSetValues(selectedABFields->GetWidget(), XmNwidth, 440, XmNheight, 260, XmNtopAttachment,
                XmATTACH_FORM, XmNtopOffset, 40, XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, 10, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget,
                btn_Reset, XmNrightOffset, 10, XmNbottomAttachment, XmATTACH_WIDGET,
                XmNbottomWidget, btn_Previous, XmNbottomOffset, 8, nullptr);
  selectedABFields->Manage();
  m_rows = std::make_unique<ListRows>(selectedABFields, 2);

  rootAddMenu = XmCreatePopupMenu(form1, const_cast<char*>("rootAddMenu"), nullptr, 0);
  BuildMenu(rootAddMenu, FieldMenu(true), ItemCB, this);

  for (Widget b : {btn_NewABBook, btn_MapTo, btn_Reset, btn_Previous, btn_Next})
    XtAddCallback(b, XmNactivateCallback, ButtonCB, this);
  // New Book stays enabled, as it needs neither a record nor a selected row; the others wait until
  // the page logic enables them.
  for (Widget b : {btn_MapTo, btn_Reset, btn_Previous, btn_Next}) SetSensitive(b, false);
  // The warning's text widget gets the page's own background colour, so that it doesn't stand out
  // as an input field.
  Pixel background = 0;
  XtVaGetValues(_w, XmNbackground, &background, nullptr);
  XtVaSetValues(limitWarningLabel, XmNbackground, background, nullptr);
  selectedABFields->AddListener(this);
  selectABComboBox->AddListener(this);
  XtManageChild(_w);
}

Widget CImportAddressBook::GetButton(const char* name) const {
  // Searches below the page at any depth and gives null if the page widget is gone or no name
  // matches.
  return _w != nullptr ? XtNameToWidget(_w, (std::string("*") + name).c_str()) : nullptr;
}

bool CImportAddressBook::CanLeavePage() {
  // Reads the controls as the page is left; as on the export page, leaving is always allowed.
  ReadControls();
  return true;
}

void CImportAddressBook::ListenToMessage(uint32_t message, uintptr_t) {
  // List events refresh the controls; a changed value in the chooser goes to OnChooserChanged.
  // Messages not named here are ignored.
  switch (message) {
    case kListRowSelected:
    case kListRowDeselected:
    case kListEmptied:
      UpdateControls();
      break;
    case kMsgValueChanged:
      OnChooserChanged();
      break;
    default:
      break;
  }
}

void CImportAddressBook::OnOpenMapTo() { PostMenuAt(rootAddMenu, btn_MapTo); }

void CImportAddressBook::ButtonCB(Widget w, XtPointer self, XtPointer) {
  // Compares the clicked widget with the page's buttons; one that matches none does nothing.
  auto* page = static_cast<CImportAddressBook*>(self);
  if (w == page->btn_NewABBook) page->OnNewAddressBook();
  else if (w == page->btn_MapTo) page->OnOpenMapTo();
  else if (w == page->btn_Reset) page->ResetSelectedRows();
  else if (w == page->btn_Previous) page->ShowPreviousRecord();
  else if (w == page->btn_Next) page->ShowNextRecord();
}

void CImportAddressBook::ItemCB(Widget w, XtPointer self, XtPointer) {
  static_cast<CImportAddressBook*>(self)->OnMapToMenuItem(ItemFieldId(w));
}

void CImportAddressBook::EnableNext() { SetSensitive(btn_Next, true); }
void CImportAddressBook::DisableNext() { SetSensitive(btn_Next, false); }
void CImportAddressBook::EnablePrevious() { SetSensitive(btn_Previous, true); }
void CImportAddressBook::DisablePrevious() { SetSensitive(btn_Previous, false); }
void CImportAddressBook::EnableReset() { SetSensitive(btn_Reset, true); }
void CImportAddressBook::DisableReset() { SetSensitive(btn_Reset, false); }
void CImportAddressBook::EnableMapTo() { SetSensitive(btn_MapTo, true); }
void CImportAddressBook::DisableMapTo() { SetSensitive(btn_MapTo, false); }

// The chooser and Map To are switched as a pair here, while EnableMapTo and DisableMapTo change
// the button alone. The later call wins: EnableMapTo after DisableAddressBookChoice makes mapping
// available again with the chooser still locked.
void CImportAddressBook::EnableAddressBookChoice() {
  SetSensitive(selectABComboBox->baseWidget(), true);
  SetSensitive(btn_MapTo, true);
}

void CImportAddressBook::DisableAddressBookChoice() {
  SetSensitive(selectABComboBox->baseWidget(), false);
  SetSensitive(btn_MapTo, false);
}

void CImportAddressBook::DisableFieldMenuItem(uint32_t fieldId) {
  // As on the export page, an id without a menu item has no effect, since SetSensitive skips null.
  SetSensitive(FindMenuItemByUserData(rootAddMenu, fieldId), false);
}

void CImportAddressBook::EnableFieldMenuItem(uint32_t fieldId) {
  SetSensitive(FindMenuItemByUserData(rootAddMenu, fieldId), true);
}

void CImportAddressBook::SetFieldMenuLabel(uint32_t fieldId, const KDR_String& label) {
  if (Widget item = FindMenuItemByUserData(rootAddMenu, fieldId)) SetLabelString(item, label);
}

void CImportAddressBook::SetRecordText(const KDR_String& text) {
  // XmTextSetString makes its own copy of the text, so the buffer needs to last only for this
  // call. The widget being read-only restricts the user, not the program.
  XmTextSetString(recordCount, const_cast<char*>(text.GetBuffer()));
}

// The id is reset first, so an old value isn't mistaken for a new book after a cancel. The
// program's own dialog is used if a hook is installed, otherwise the simple name prompt; whichever
// runs decides the result.
bool CImportAddressBook::RunAddressBookDialog(VELAPI_xAddressBookId& book) {
  book = VELAPI_xAddressBookId();
  auto& info = CommandHooks::Get().addressBookInfo;
  if (info) return info(_w, book);
  return PromptNewBook(_w, book);
}

KDR_ABChooser* CImportAddressBook::GetAddressBookMenu() { return selectABComboBox; }

void CImportAddressBook::SetLimitWarning(const KDR_String& text) {
  XmTextSetString(limitWarningLabel, const_cast<char*>(text.GetBuffer()));
}

void CImportAddressBook::ClearLimitWarning() {
  // An empty text blanks the warning but leaves the widget managed, so its space stays reserved
  // and the layout doesn't jump.
  XmTextSetString(limitWarningLabel, const_cast<char*>(""));
}

bool CImportAddressBook::AskQuestion(const KDR_String& text) {
  // Only a result of 0 counts as agreement; any other answer from the message box gives false.
  return ShowMessageBox(3, text, kBlankTitle) == 0;
}

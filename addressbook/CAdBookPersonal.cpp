// The Personal tab of an address-book entry.
#include "addressbook/CAdBookPersonal.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "addressbook/core/KDR_AddrBookEntryBook.h"
#include "addressbook/core/KDR_AddrBookView.h"
#include "app/CApplication.h"
#include "controls/CDateControl.h"
#include "controls/CScrolledText.h"
#include "controls/CTextField.h"
#include "controls/ControlMessages.h"
#include "data/KDR_Event.h"
#include "platform/epak/epak.h"
#include "ui/CApplicationBase.h"
#include "ui/CIconTable.h"
#include "ui/IconPicture.h"
#include "ui/CUtils.h"

namespace {

// Lays out and runs a tab of four date rows above a nickname, a spouse and a personal note. One
// index from 0 to 3 ties everything together: the tables of names and places, the widget arrays,
// the record's dates and the callbacks' client data, with 2 and 3 being the extra dates that also
// have a name field. create builds the rows and asks for enough height to keep them apart;
// LoadPage and SavePage then move the record to and from the widgets. Edits come back as listener
// messages or Xt callbacks, and both are held off while a record loads. Notes are added and found
// through the base page, and SetButtons offers whichever of the two fits.
struct DateRow {
  const char* toggle;
  const char* bar;
  const char* date;
  const char* add;
  const char* find;
};

// The order is the row index used all over the page and must agree with kPlaces and with the base
// page's date numbers. The strings become widget names, so resources set for these widgets depend
// on them.
const DateRow kRows[4] = {
    {"btn_birthday", "tb_birthday", "date_birthday", "btn_addBirthday", "btn_findBirthday"},
    {"btn_anniversary", "tb_anniversary", "date_anniversary", "btn_addAnniversary",
     "btn_findAnniversary"},
    {"btn_extraDate1", "tb_extra1", "date_extra1", "btn_addExtra1", "btn_findExtra1"},
    {"btn_extraDate2", "tb_extra2", "date_extra2", "btn_addExtra2", "btn_findExtra2"},
};

// Where a row's widgets stand in form_importantDates: one edge each, at
// a per cent of the form's height or pixels from its top or bottom.
struct Edge {
  // The two top kinds fix a widget's upper edge and the two bottom kinds its lower edge. Form
  // kinds count pixels and position kinds per cents.
  enum Kind { kTopForm, kTopPosition, kBottomPosition, kBottomForm } kind;
  int value;
};

struct RowPlace {
  Edge bar;
  Edge toggle;
  Edge name;  // the extra dates' name fields (none in the first two rows)
};

// The first two rows hang from the top and the last two stand on their lower edges, so the gaps
// between them change with the form's height. DatesHeightNeeded reads the same table, so its
// answer follows any change made here.
const RowPlace kPlaces[4] = {
    {{Edge::kTopForm, 5}, {Edge::kTopForm, 13}, {Edge::kTopForm, 0}},
    {{Edge::kTopPosition, 26}, {Edge::kTopPosition, 29}, {Edge::kTopForm, 0}},
    {{Edge::kBottomPosition, 67}, {Edge::kBottomPosition, 67}, {Edge::kBottomPosition, 67}},
    {{Edge::kBottomForm, 15}, {Edge::kBottomForm, 17}, {Edge::kBottomForm, 16}},
};

// The form constraints of an edge into `args` (room for two); their count.
Cardinal Attach(Arg* args, const Edge& edge) {
  Cardinal n = 0;
  switch (edge.kind) {
    case Edge::kTopForm:
      // The count is raised outside XtSetArg because the macro uses its first argument twice; an
      // increment inside it would advance n twice.
      XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM), ++n;
      XtSetArg(args[n], XmNtopOffset, edge.value), ++n;
      break;
    case Edge::kTopPosition:
      XtSetArg(args[n], XmNtopAttachment, XmATTACH_POSITION), ++n;
      XtSetArg(args[n], XmNtopPosition, edge.value), ++n;
      break;
    case Edge::kBottomPosition:
      XtSetArg(args[n], XmNbottomAttachment, XmATTACH_POSITION), ++n;
      XtSetArg(args[n], XmNbottomPosition, edge.value), ++n;
      break;
    case Edge::kBottomForm:
      XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM), ++n;
      XtSetArg(args[n], XmNbottomOffset, edge.value), ++n;
      break;
  }
  return n;
}

// The frame of dates ends this many pixels above the spouse's label, which
// stands at this per cent of the page's height.
constexpr int kFrameAboveSpouse = 9;
constexpr int kFrameShare = 52;
// The least room between two date rows.
constexpr int kRowGap = 4;
constexpr Dimension kDateWidth = 158;
constexpr Dimension kDateHeight = 42;
constexpr int kAddIcon = 148;
constexpr int kFindIcon = 178;

// An Add Note or Find Note button of a date's tool bar: the icon alone,
// drawn on the dates' background, of the small icon-button size; its label
// is the tool bar's tip.
Widget NoteButton(Widget bar, const char* name, int icon, Dimension size, Pixel background,
                  CIconTable* icons) {
  Arg args[6];
  Cardinal n = 0;
  XtSetArg(args[n], XmNiconPlacement, xi::IconOnly), ++n;
  // The button keeps the square size given below when its picture is set later, instead of fitting
  // itself to the picture.
  XtSetArg(args[n], XmNrecomputeSize, False), ++n;
  XtSetArg(args[n], XmNwidth, size), ++n;
  XtSetArg(args[n], XmNheight, size), ++n;
  // The date control is in group 0 and both note buttons in group 1, so the bar has one group gap,
  // between the date and the first button.
  XtSetArg(args[n], xi::NtoolbarGroup, 1), ++n;
  Widget button = XiCreateIconButton(bar, name, args, n);
  SetIconPicture(button, icons, icon, background);
  XtManageChild(button);
  return button;
}

// A tool bar takes the size of its tools from the start (otherwise it
// would only when it is realized, after its form has placed the rows): the
// tools side by side with the groups' spacing between them, the tallest
// with the bar's margins above and below.
void SizeBarToTools(Widget bar) {
  // Xt hands out its own list of children here, not a copy, so it must not be freed.
  WidgetList tools = nullptr;
  Cardinal count = 0;
  Dimension spacing = 0, margin = 0;
  XtVaGetValues(bar, XmNchildren, &tools, XmNnumChildren, &count, xi::NgroupSpacing, &spacing,
                xi::NverticalMargin, &margin, nullptr);
  int width = 0, tallest = 0, group = 0;
  bool first = true;
  for (Cardinal i = 0; i < count; ++i) {
    // Tools not yet managed are left out, so the caller has to manage them before asking for the
    // size.
    if (!XtIsManaged(tools[i])) continue;
    Dimension w = 0, h = 0, border = 0;
    int toolGroup = 0;
    XtVaGetValues(tools[i], XmNwidth, &w, XmNheight, &h, XmNborderWidth, &border,
                  xi::NtoolbarGroup, &toolGroup, nullptr);
    // The gap is added only where the group changes. Without borders, a date 158 wide, two buttons
    // of 26 and a spacing of 10 give 158 + 10 + 26 + 26 = 220.
    if (!first && toolGroup != group) width += spacing;
    first = false;
    group = toolGroup;
    width += w + 2 * border;
    tallest = std::max(tallest, h + 2 * border);
  }
  // At least one pixel each way, because Xt does not accept a widget of zero width or height when
  // it is realized.
  XtVaSetValues(bar, XmNwidth, static_cast<Dimension>(std::max(width, 1)), XmNheight,
                static_cast<Dimension>(std::max(tallest + 2 * margin, 1)), nullptr);
}

// Any index other than KDR_AB_DATE1 gets the second name, so callers must ask only for the two
// extra dates.
char* NameOf(VELAPI_AddressBookEntry& r, uint32_t which) {
  return which == KDR_AB_DATE1 ? r.personal.date1_info : r.personal.date2_info;
}

// A date of all zeros means that none is set; SavePage writes exactly that for a row switched off.
bool HasDate(const VELAPI_Date& d) { return d.day != 0 || d.month != 0 || d.year != 0; }

}  // namespace

CAdBookPersonal::CAdBookPersonal(const char* name) : BxUIComponent(name) {}

// The controls are C++ objects owned by the page. Those never created are still null, and deleting
// null does nothing.
CAdBookPersonal::~CAdBookPersonal() {
  for (CDateControl* date : m_dates) delete date;
  for (CTextField* name : m_names) delete name;
  delete m_nickName;
  delete m_spouse;
  delete m_noteText;
}

void CAdBookPersonal::create(Widget parent) {
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_GROW,
                        XmNfractionBase, 100, nullptr);
  installDestroyHandler();
  Row* data = m_rows;

  // The two labels come before the frame because the frame's lower edge is attached to the
  // spouse's label, which has to exist by then.
  Widget nickLabel = XtVaCreateManagedWidget("s_nickName", xmLabelWidgetClass, _w,
                                             XmNtopAttachment, XmATTACH_POSITION,
                                             XmNtopPosition, kFrameShare, XmNleftAttachment,
                                             XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  Widget spouseLabel = XtVaCreateManagedWidget(
      "s_spouse", xmLabelWidgetClass, _w, XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition,
      kFrameShare, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 36, nullptr);
  Widget frame = XtVaCreateManagedWidget(
      "frame_importantDates", xmFrameWidgetClass, _w, XmNtopAttachment, XmATTACH_FORM,
      XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
      XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, spouseLabel, XmNbottomOffset,
      kFrameAboveSpouse, nullptr);
  XtVaCreateManagedWidget("s_importantDates", xmLabelWidgetClass, frame, XmNchildType,
                          XmFRAME_TITLE_CHILD, nullptr);
  Widget dates = XtVaCreateManagedWidget("form_importantDates", xmFormWidgetClass, frame,
                                         XmNresizePolicy, XmRESIZE_GROW, XmNfractionBase, 100,
                                         nullptr);
  m_dateForm = dates;
  CApplicationBase* app = CApplicationBase::GetApplication();
  const Dimension iconSize = app != nullptr ? app->GetSmallIconButtonSize() : 26;
  CIconTable* icons = app != nullptr ? app->GetIconTable() : nullptr;
  Pixel background = 0;
  XtVaGetValues(dates, XmNbackground, &background, nullptr);
  for (uint32_t which = 0; which < 4; ++which) {
    const DateRow& row = kRows[which];
    const RowPlace& place = kPlaces[which];
    // The callbacks below keep a pointer to this entry, so it lives in the page's own array and
    // not in a local variable.
    data[which] = {this, which};
    // The fullest use is the name field's: five arguments and two from Attach make seven, so eight
    // are enough. A longer list needs a larger array.
    Arg args[8];
    Cardinal n = 0;
    XtSetArg(args[n], xi::NgroupSpacing, 10), ++n;
    XtSetArg(args[n], xi::NpopupLabelEnabled, True), ++n;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM), ++n;
    XtSetArg(args[n], XmNrightOffset, 10), ++n;
    n += Attach(args + n, place.bar);
    Widget bar = XiCreateToolbar(dates, row.bar, args, n);
    m_bars[which] = bar;
    m_dates[which] = new CDateControl(row.date);
    m_dates[which]->create(bar);
    m_dates[which]->SetUse1991Epoch(false);
    // 158 x 42, wider only where the fonts of the day need more for the
    // date, its arrows and its calendar button.
    Widget date = m_dates[which]->baseWidget();
    XtWidgetGeometry wanted{};
    XtQueryGeometry(date, nullptr, &wanted);
    // The wanted width counts only if the control's answer sets CWWidth: 170 would give 170, while
    // 140 or no answer gives 158.
    const Dimension width = (wanted.request_mode & CWWidth) != 0
                                ? std::max(kDateWidth, wanted.width)
                                : kDateWidth;
    XtVaSetValues(date, XmNwidth, width, XmNheight, kDateHeight, xi::NtoolbarGroup, 0, nullptr);
    m_dates[which]->manage();
    m_add[which] = NoteButton(bar, row.add, kAddIcon, iconSize, background, icons);
    m_find[which] = NoteButton(bar, row.find, kFindIcon, iconSize, background, icons);
    // The bar is measured after its three tools are managed and before the form places it.
    SizeBarToTools(bar);
    XtManageChild(bar);

    n = 0;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM), ++n;
    XtSetArg(args[n], XmNleftOffset, 5), ++n;
    n += Attach(args + n, place.toggle);
    m_toggles[which] = XmCreateToggleButton(dates, const_cast<char*>(row.toggle), args, n);
    XtManageChild(m_toggles[which]);
    if (which >= KDR_AB_DATE1) {
      // The extra dates' toggles have no text: their names are typed beside.
      SizeIndicatorToFont(m_toggles[which]);
      CTextField* name = new CTextField(which == KDR_AB_DATE1 ? "edit_extraDate1"
                                                              : "edit_extraDate2");
      name->create(dates);
      name->SetColumns(15);
      name->SetMaxLength(128);
      n = 0;
      // The name field stretches between the toggle and the bar, so both must already exist as
      // children of the same form.
      XtSetArg(args[n], XmNleftAttachment, XmATTACH_WIDGET), ++n;
      XtSetArg(args[n], XmNleftWidget, m_toggles[which]), ++n;
      XtSetArg(args[n], XmNrightAttachment, XmATTACH_WIDGET), ++n;
      XtSetArg(args[n], XmNrightWidget, bar), ++n;
      XtSetArg(args[n], XmNrightOffset, 6), ++n;
      n += Attach(args + n, place.name);
      XtSetValues(name->baseWidget(), args, n);
      name->manage();
      name->SetSensitive(false);
      name->AddListener(this);
      m_names[which - KDR_AB_DATE1] = name;
    }
    // A row starts switched off; its date wakes only when the toggle is set, by LoadPage or by the
    // user.
    m_dates[which]->SetSensitive(false);
    m_dates[which]->AddListener(this);
    XtAddCallback(m_add[which], XmNactivateCallback, AddCB, &data[which]);
    XtAddCallback(m_find[which], XmNactivateCallback, FindCB, &data[which]);
    XtAddCallback(m_toggles[which], XmNvalueChangedCallback, ToggleCB, &data[which]);
  }

  m_nickName = new CTextField("edit_nickName");
  m_nickName->create(_w);
  m_nickName->SetMaxLength(32);
  m_spouse = new CTextField("edit_spouse");
  m_spouse->create(_w);
  m_spouse->SetColumns(22);
  m_spouse->SetMaxLength(64);
  // The nickname ends 11 pixels before the spouse's field, so both are created before either is
  // placed.
  XtVaSetValues(m_nickName->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                nickLabel, XmNtopOffset, 3, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset,
                10, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget,
                m_spouse->baseWidget(), XmNrightOffset, 11, nullptr);
  XtVaSetValues(m_spouse->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                spouseLabel, XmNtopOffset, 3, XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET,
                XmNleftWidget, spouseLabel, nullptr);
  m_nickName->manage();
  m_spouse->manage();
  Widget noteLabel = XtVaCreateManagedWidget(
      "s_personalNotes", xmLabelWidgetClass, _w, XmNtopAttachment, XmATTACH_WIDGET,
      XmNtopWidget, nickLabel, XmNtopOffset, 42, XmNleftAttachment, XmATTACH_FORM,
      XmNleftOffset, 10, nullptr);
  m_noteText = new CScrolledText("edit_personalNotes");
  m_noteText->create(_w);
  XtVaSetValues(m_noteText->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                noteLabel, XmNtopOffset, 10, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset,
                10, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10,
                XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10, nullptr);
  m_noteText->manage();
  m_nickName->AddListener(this);
  m_spouse->AddListener(this);
  m_noteText->AddListener(this);
  for (uint32_t which = 0; which < 4; ++which) SetButtons(which, false);
  // This comes last because it measures the bars, toggles and name fields of all four rows.
  AskForDatesRoom(frame);
}

void CAdBookPersonal::AskForDatesRoom(Widget frame) {
  // The page asks for the height at which its four date rows stand apart
  // in the fonts of the day: the rows' form that high, the frame around it,
  // and the frame ending 9 pixels above the spouse's label at 52 per cent
  // of the page. The owner may still give the page less (see
  // HeightMissing).
  XtWidgetGeometry form{};
  XtQueryGeometry(m_dateForm, nullptr, &form);
  XtWidgetGeometry wanted{};
  XtQueryGeometry(frame, nullptr, &wanted);
  // The frame's title, shadows and margins around the rows' form: what
  // the frame asks beyond what the form asks.
  const int around =
      wanted.height + 2 * wanted.border_width - (form.height + 2 * form.border_width);
  // Adding 51 before dividing by 52 rounds up, so the share is never a pixel short. With 300
  // needed and 30 around, 339 * 100 / 52 gives 652, and 52 per cent of 652 is just over 339.
  const int page = ((DatesHeightNeeded() + around + kFrameAboveSpouse) * 100 + kFrameShare - 1) /
                   kFrameShare;
  Dimension height = 0;
  XtVaGetValues(_w, XmNheight, &height, nullptr);
  // The page is only ever made taller here; a height that already suffices stays.
  if (page > height) XtVaSetValues(_w, XmNheight, static_cast<Dimension>(page), nullptr);
}

// Tries heights from 0 upwards and returns the first at which each row clears the next. Counting
// bars of 46 pixels alone, that is 234: the second row ends at 61 + 46 = 107 and the third starts
// at 157 - 46 = 111, just the gap of 4, while at 233 it would start at 110.
int CAdBookPersonal::DatesHeightNeeded() const {
  if (m_dateForm == nullptr) return 0;
  auto tall = [](Widget w) {
    if (w == nullptr) return 0;
    Dimension h = 0, border = 0;
    XtVaGetValues(w, XmNheight, &h, XmNborderWidth, &border, nullptr);
    return static_cast<int>(h + 2 * border);
  };
  // Each row's top and bottom in a form `H` pixels high, as the form
  // places its widgets (a position is `pos * H / 100`, rounded).
  struct Span {
    int top, bottom;
  };
  auto rowAt = [&](uint32_t which, int H) {
    Widget parts[3] = {m_bars[which], m_toggles[which],
                       which >= KDR_AB_DATE1 ? m_names[which - KDR_AB_DATE1]->baseWidget()
                                             : nullptr};
    const Edge edges[3] = {kPlaces[which].bar, kPlaces[which].toggle, kPlaces[which].name};
    // The span starts inside out, top at H and bottom at 0, so that the first part measured sets
    // both ends.
    Span span{H, 0};
    for (int i = 0; i < 3; ++i) {
      if (parts[i] == nullptr) continue;
      const int h = tall(parts[i]);
      int top = 0;
      switch (edges[i].kind) {
        case Edge::kTopForm: top = edges[i].value; break;
        // Adding 50 rounds to the nearest pixel: 26 per cent of 234 is 60.84 and becomes 61.
        case Edge::kTopPosition: top = (edges[i].value * H + 50) / 100; break;
        // The table gives the lower edge here, so the widget's own height is taken off to reach
        // its top.
        case Edge::kBottomPosition: top = (edges[i].value * H + 50) / 100 - h; break;
        case Edge::kBottomForm: top = H - edges[i].value - h; break;
      }
      span.top = std::min(span.top, top);
      span.bottom = std::max(span.bottom, top + h);
    }
    return span;
  };
  // Only neighbours are compared, three pairs in all. A row ending at 47 needs the next one to
  // start at 51 or lower down.
  auto apart = [&](int H) {
    for (uint32_t which = 0; which + 1 < 4; ++which)
      if (rowAt(which, H).bottom + kRowGap > rowAt(which + 1, H).top) return false;
    return true;
  };
  // The limit of 4000 ends the search even if no height satisfies the rows, and 4000 is then
  // returned.
  int needed = 0;
  while (!apart(needed) && needed < 4000) ++needed;
  return needed;
}

// Compares the form's present height with the need, so the answer can change after each new
// layout. A form taller than needed gives 0, not a negative number.
int CAdBookPersonal::HeightMissing() const {
  if (m_dateForm == nullptr) return 0;
  Dimension height = 0;
  XtVaGetValues(m_dateForm, XmNheight, &height, nullptr);
  return std::max(0, DatesHeightNeeded() - height);
}

void CAdBookPersonal::ApplyMode() {
  const bool editable = m_mode != KDR_AB_MODE_VIEW;
  m_nickName->SetEditable(editable);
  m_spouse->SetEditable(editable);
  m_noteText->SetEditable(editable);
  for (CTextField* name : m_names) name->SetEditable(editable);
  // In view mode the toggles lose their check box and cannot be pressed, leaving only their text.
  for (Widget toggle : m_toggles)
    XtVaSetValues(toggle, XmNindicatorOn, editable ? XmINDICATOR_CHECK_BOX : XmINDICATOR_NONE,
                  XmNsensitive, editable ? True : False, nullptr);
}

// At most one of the two buttons is on: Find when a note exists, Add when none does and the entry
// may be edited. With the box off both are off.
void CAdBookPersonal::SetButtons(uint32_t which, bool boxOn) {
  const bool exists = NoteExists(which);
  XtSetSensitive(m_find[which], boxOn && exists);
  XtSetSensitive(m_add[which], boxOn && !exists && m_mode != KDR_AB_MODE_VIEW);
}

void CAdBookPersonal::LoadPage(VELAPI_AddressBookEntry& record) {
  StopListening();
  // Stopping the listener silences the controls' messages but not Xt callbacks. The toggles set
  // below can still call OnDateToggled, and this flag keeps it from dropping links or recording
  // changes.
  m_loading = true;
  m_modified = 0;
  KDR_ABPagePersonal::LoadPage(record);
  // In a new entry the page's own part keeps nothing: the record is shown.
  const VELAPI_AddressBookEntry& shown = m_mode == KDR_AB_MODE_NEW ? record : m_record;
  // The dates below are read from m_record, and SavePage takes the links from it, so a new entry's
  // record is copied there first.
  if (m_mode == KDR_AB_MODE_NEW) m_record = record;
  for (uint32_t which = 0; which < 4; ++which) {
    VELAPI_Date date = DateOf(m_record, which);
    if (HasDate(date)) {
      XmToggleButtonSetState(m_toggles[which], True, True);
      if (m_mode == KDR_AB_MODE_VIEW) m_dates[which]->SetEditable(false);
      // If the control throws an int for the stored date, today is shown instead and the row stays
      // switched on.
      try {
        m_dates[which]->SetDateField(date);
      } catch (int) {
        m_dates[which]->ShowToday();
      }
      m_dates[which]->SetSensitive(true);
      SetButtons(which, true);
    } else {
      // A row without a date holds today's, so that is what the user sees on switching it on.
      m_dates[which]->ShowToday();
      XmToggleButtonSetState(m_toggles[which], False, True);
      m_dates[which]->SetSensitive(false);
      SetButtons(which, false);
    }
    if (which >= KDR_AB_DATE1) {
      const char* name = which == KDR_AB_DATE1 ? shown.personal.date1_info
                                               : shown.personal.date2_info;
      // At most 129 bytes are scanned, the size SavePage gives for the same name: the field's 128
      // characters and the terminating zero.
      m_names[which - KDR_AB_DATE1]->SetText(KDR_String(name, static_cast<uint32_t>(strnlen(name, 129))));
    }
  }
  m_nickName->SetText(KDR_String(shown.alias_name, static_cast<uint32_t>(strnlen(shown.alias_name, 33))));
  m_spouse->SetText(KDR_String(shown.personal.spouse_name,
                               static_cast<uint32_t>(strnlen(shown.personal.spouse_name, 65))));
  m_noteText->SetText(m_note);
  // The flag falls only after the last control is filled, and listening resumes after it, so the
  // page ends the load unmodified.
  m_loading = false;
  StartListening();
}

// The toggle decides whether a date is stored, since the control shows a date even in a row that
// is off. Switched off, the row writes a zero date and a null link, and leaves an extra date's
// name in the record as it was.
bool CAdBookPersonal::SavePage(VELAPI_AddressBookEntry& record) {
  for (uint32_t which = 0; which < 4; ++which) {
    if (XmToggleButtonGetState(m_toggles[which])) {
      m_dates[which]->GetDateField(DateOf(record, which));
      // No widget holds the link to the note, so it is carried over from the page's own m_record.
      LinkOf(record, which) = LinkOf(m_record, which);
      if (which >= KDR_AB_DATE1) {
        KDR_String name;
        m_names[which - KDR_AB_DATE1]->GetText(name);
        KDR_ABCopyText(NameOf(record, which), 129, name.GetBuffer());
      }
    } else {
      std::memset(&DateOf(record, which), 0, sizeof(VELAPI_Date));
      xEvInstAttIdSetNull(&LinkOf(record, which));
    }
  }
  KDR_String text;
  m_nickName->GetText(text);
  KDR_ABCopyText(record.alias_name, sizeof record.alias_name, text.GetBuffer());
  m_spouse->GetText(text);
  KDR_ABCopyText(record.personal.spouse_name, sizeof record.personal.spouse_name,
                 text.GetBuffer());
  KDR_String note;
  m_noteText->GetText(note);
  // The note is handed to the base page; this method does not put it into the record itself.
  SetNote(note);
  return true;
}

// The view is asked first and the entry book only when there is no view. With neither, both
// strings stay as the caller passed them.
void CAdBookPersonal::GetNames(KDR_String& last, KDR_String& first) {
  if (GetView() != nullptr)
    GetView()->GetNames(last, first);
  else if (GetEntryBook() != nullptr)
    GetEntryBook()->GetNames(last, first);
}

void CAdBookPersonal::ShowInAgenda(KDR_Event* event, uint32_t accessMode) {
  CApplication* app = CApplication::GetApplication();
  if (app != nullptr && event != nullptr) app->OpenEntryInAgenda(*event, accessMode);
}

void CAdBookPersonal::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kMsgValueChanged) {
    // The sender is found by comparing its address with each control's, and the matching attribute
    // is recorded. The note has its own mark instead of a key.
    if (param == reinterpret_cast<uintptr_t>(m_names[0])) AddChangedAttribute("XATTIDDATEINFO#1");
    else if (param == reinterpret_cast<uintptr_t>(m_names[1])) AddChangedAttribute("XATTIDDATEINFO#2");
    else if (param == reinterpret_cast<uintptr_t>(m_nickName)) AddChangedAttribute("ALIASNAME");
    else if (param == reinterpret_cast<uintptr_t>(m_spouse)) AddChangedAttribute("SPOUSENAME");
    else if (param == reinterpret_cast<uintptr_t>(m_noteText)) SetNoteChanged();
    m_modified = 1;
  } else if (message == kMsgDateChanged) {
    // A changed date goes to the base page with its row index, found in the same way by address.
    for (uint32_t which = 0; which < 4; ++which)
      if (param == reinterpret_cast<uintptr_t>(m_dates[which])) DateChanged(which);
    m_modified = 1;
  }
}

// Takes the date as it stands in the control, saved or not. The name stays empty for the birthday
// and the anniversary, which have no name field.
void CAdBookPersonal::OnAdd(uint32_t which) {
  BK_DATE date;
  m_dates[which]->GetDate(date);
  KDR_String name;
  if (which >= KDR_AB_DATE1) m_names[which - KDR_AB_DATE1]->GetText(name);
  // If no note was added the buttons stay as they are, so the user can try again.
  if (!AddDateNote(which, date, name)) return;
  XtSetSensitive(m_add[which], False);
  XtSetSensitive(m_find[which], True);
}

void CAdBookPersonal::OnFind(uint32_t which) {
  BK_DATE date;
  m_dates[which]->GetDate(date);
  FindDateNote(which, date);
}

// Runs for the user's clicks and for toggles set by LoadPage. Sensitivity follows the toggle in
// both cases; focus, links and change marks belong to the user's clicks alone.
void CAdBookPersonal::OnDateToggled(uint32_t which, bool on) {
  m_dates[which]->SetSensitive(on);
  if (which >= KDR_AB_DATE1) {
    CTextField* name = m_names[which - KDR_AB_DATE1];
    name->SetSensitive(on);
    // The field was made sensitive first, because Motif gives no focus to an insensitive widget;
    // after switching off, this call therefore moves nothing.
    if (!m_loading) XmProcessTraversal(name->GetTextWidget(), XmTRAVERSE_CURRENT);
  } else if (!m_loading) {
    XmProcessTraversal(m_dates[which]->GetTextWidget(), XmTRAVERSE_CURRENT);
    if (on) m_dates[which]->SelectField(0, true, true);
  }
  if (m_loading) return;
  // Reached only when the user clears the box, as loading has already returned above.
  if (!on) DropLink(which);
  SetButtons(which, on);
  AddChangedAttribute(DateKey(which));
  m_modified = 1;
}

void CAdBookPersonal::AddCB(Widget, XtPointer client, XtPointer) {
  Row* row = static_cast<Row*>(client);
  row->page->OnAdd(row->which);
}

void CAdBookPersonal::FindCB(Widget, XtPointer client, XtPointer) {
  Row* row = static_cast<Row*>(client);
  row->page->OnFind(row->which);
}

// The new state is read from the widget itself, which Motif has already changed by the time this
// callback runs.
void CAdBookPersonal::ToggleCB(Widget w, XtPointer client, XtPointer) {
  Row* row = static_cast<Row*>(client);
  row->page->OnDateToggled(row->which, XmToggleButtonGetState(w) != 0);
}

// TComboBox<T>: a combo box (the kit's combination box, named after the
// component) whose entries hold values of type T. The entries and the
// selection are kept by its KDR_TPopupMenu<T> side; the widget mirrors
// them. It broadcasts 27 with itself when the user picks an entry or types
// in the text; changes by the program send nothing.
//
// A new box has an unsorted list, no selection, and lets the user choose
// but not type until SetTextEditable(true). No call fails; calls before
// create change the entries only.
#ifndef QV_CONTROLS_TCOMBOBOX_H
#define QV_CONTROLS_TCOMBOBOX_H

#include <Xm/List.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstring>

#include "controls/ControlMessages.h"
#include "controls/core/KDR_TPopupMenu.h"
#include "platform/bx/bx.h"
#include "platform/epak/epak.h"
#include "ui/CBroadcaster.h"

template <class T>
class TComboBox : public BxUIComponent, public KDR_TPopupMenu<T>, public CBroadcaster {
 public:
  explicit TComboBox(const char* name) : BxUIComponent(name) {}
  ~TComboBox() override = default;
  const char* className() override { return "TComboBox"; }

  virtual void create(Widget parent) {
    setDefaultResources(parent);
    Arg args[1];
    XtSetArg(args[0], const_cast<char*>("useTextField"), m_useTextField ? True : False);
    _w = XiCreateCombinationBox(parent, _name, args, 1);
    installDestroyHandler();
    XtAddCallback(_w, XmNselectionCallback, SelectionCB, this);
    if (Widget text = XiCombinationBoxGetText(_w)) {
      XtAddCallback(text, XmNvalueChangedCallback, TextChangedCB, this);
      XtVaGetValues(text, XmNbackground, &m_editBackground, nullptr);
    }
    Quiet([&] {
      // The entries added before the widget existed.
      for (uint16_t i = 0; i < this->GetItemCount(); ++i) {
        KDR_String label;
        this->GetItemText(i, label);
        XiCombinationBoxAddItem(_w, label.GetBuffer(), 0);
      }
      if (this->SelectedPosition() >= 0)
        XiCombinationBoxSelectPos(_w, this->SelectedPosition() + 1);
    });
    SetTextEditable(m_textEditable);
    if (m_visibleItems > 0) SetVisibleItemCount(m_visibleItems);
  }

  Widget GetTextWidget() const { return _w ? XiCombinationBoxGetText(_w) : nullptr; }
  Widget GetListWidget() const { return _w ? XiCombinationBoxGetList(_w) : nullptr; }

  // Replaces the entries by the texts of messages first to last (each
  // holding its id) and selects the first.
  void AppendMessages(uint16_t first, uint16_t last) {
    this->DeleteAllItems();
    for (uint32_t id = first; id <= last; ++id) this->AddMessage(static_cast<uint16_t>(id));
    this->SelectIndex(0);
  }
  void AddMessages(uint16_t first, uint16_t last) { AppendMessages(first, last); }
  void ListAppendMessages(uint16_t first, uint16_t last) { AppendMessages(first, last); }

  void SetVisibleItemCount(int count) {
    m_visibleItems = count;
    if (_w) XtVaSetValues(_w, XmNvisibleItemCount, count, nullptr);
  }
  // Typing allowed in the text field, or choosing only.
  void SetTextEditable(bool editable) {
    m_textEditable = editable;
    if (_w) XiCombinationBoxSetEditable(_w, editable && m_editable ? True : False);
  }
  // The width of the text field in characters; nothing else changes.
  void SetColumns(int columns) {
    if (Widget text = GetTextWidget()) XtVaSetValues(text, XmNcolumns, static_cast<short>(columns), nullptr);
  }
  // As many columns as the longest entry has characters, so that a text
  // font whose characters are all as wide shows every entry whole; the
  // box is made as wide as its text field then asks (the box keeps the
  // width it was created with when only the columns change).
  void SetColumnsToItems() {
    uint32_t longest = 0;
    for (uint16_t i = 0; i < this->GetItemCount(); ++i) {
      KDR_String label;
      this->GetItemText(i, label);
      longest = std::max(longest, label.GetLength());
    }
    Widget text = GetTextWidget();
    if (longest == 0 || text == nullptr) return;
    // The box's own parts (arrow, frame) keep their room beside the text.
    Dimension shown = 0, width = 0;
    XtVaGetValues(text, XmNwidth, &shown, nullptr);
    XtVaGetValues(_w, XmNwidth, &width, nullptr);
    SetColumns(static_cast<int>(longest));
    XtWidgetGeometry wanted{};
    XtQueryGeometry(text, nullptr, &wanted);
    const int changed = static_cast<int>(width) - shown + wanted.width;
    if (changed > 0 && changed != width)
      XtVaSetValues(_w, XmNwidth, static_cast<Dimension>(changed), nullptr);
  }
  void SetMaxLength(int length) {
    if (Widget text = GetTextWidget()) XtVaSetValues(text, XmNmaxLength, length, nullptr);
  }
  // Usable (arrow shown, the text editable when made so) or read-only (no
  // arrow, the parent's background, no typing).
  void SetEditable(bool editable) {
    m_editable = editable;
    if (!_w) return;
    XiCombinationBoxShowArrow(_w, editable ? True : False);
    if (Widget text = GetTextWidget()) {
      Pixel background = m_editBackground;
      if (!editable) XtVaGetValues(XtParent(_w), XmNbackground, &background, nullptr);
      XmChangeColor(text, background);
    }
    SetTextEditable(m_textEditable);
  }
  void SetSensitive(bool sensitive, int = 0) {
    if (_w) XtSetSensitive(_w, sensitive ? True : False);
  }
  void Enable() { SetSensitive(true); }
  void Disable() { SetSensitive(false); }
  void GetText(KDR_String& text) {
    if (!_w) {
      text = "";
      return;
    }
    char* shown = XiCombinationBoxGetString(_w);
    text = shown != nullptr ? shown : "";
    XtFree(shown);
  }
  // Selects the entry with exactly this label, if any, and shows the text.
  void SetText(const KDR_String& text) {
    uint16_t index = 0;
    if (this->FindItemText(text, index)) this->SelectIndex(index);
    else this->DeselectAll();
    ShowText(text);
  }
  // Highlights characters [first, last) of the text field.
  void SetSelection(int first, int last) {
    if (Widget text = GetTextWidget())
      XmTextFieldSetSelection(text, first, last, XtLastTimestampProcessed(XtDisplay(text)));
  }
  void SetUseTextField(bool use) { m_useTextField = use; }
  // Sizes the box so that its text field shows the widest entry whole in
  // its font, and no wider.
  void FitToItems() {
    const int more = WidthMissing();
    Dimension width = 0;
    if (!_w || more == 0) return;
    XtVaGetValues(_w, XmNwidth, &width, nullptr);
    XtVaSetValues(_w, XmNwidth, static_cast<Dimension>(width + more), nullptr);
  }
  // The pixels the box lacks to show the widest entry whole in its text
  // field's font (negative: to spare); 0 without entries or widgets. The
  // box's own parts (arrow, frame, the text's margins) are counted from
  // their resources, so that a box not laid out yet is measured alike.
  int WidthMissing() {
    Widget text = GetTextWidget();
    if (!_w || !text) return 0;
    XmRenderTable table = nullptr;
    Dimension shadow = 0, highlight = 0, margin = 0, width = 0;
    XtVaGetValues(text, XmNrenderTable, &table, XmNshadowThickness, &shadow,
                  XmNhighlightThickness, &highlight, XmNmarginWidth, &margin, nullptr);
    XtVaGetValues(_w, XmNwidth, &width, nullptr);
    if (table == nullptr) return 0;
    int widest = 0;
    for (uint16_t i = 0; i < this->GetItemCount(); ++i) {
      KDR_String label;
      this->GetItemText(i, label);
      XmString item = XmStringCreateLocalized(const_cast<char*>(label.GetBuffer()));
      widest = std::max<int>(widest, XmStringWidth(table, item));
      XmStringFree(item);
    }
    if (widest == 0) return 0;
    Dimension boxShadow = 0, boxHighlight = 0, boxMargin = 0, arrow = 0, spacing = 0;
    XtVaGetValues(_w, XmNshadowThickness, &boxShadow, XmNhighlightThickness, &boxHighlight,
                  XmNmarginWidth, &boxMargin, XmNarrowSize, &arrow, XmNarrowSpacing, &spacing,
                  nullptr);
    const int parts = 2 * (boxShadow + boxHighlight + boxMargin) + arrow + spacing;
    return widest + 2 * (shadow + highlight + margin) + parts - width;
  }

 protected:
  void ShowInsert(uint16_t index, const KDR_String& label) override {
    if (_w) Quiet([&] { XiCombinationBoxAddItem(_w, label.GetBuffer(), index + 1); });
  }
  void ShowDelete(uint16_t index) override {
    if (_w) Quiet([&] { XiCombinationBoxDeletePos(_w, index + 1); });
  }
  void ShowDeleteAll() override {
    if (_w) Quiet([&] { XiCombinationBoxDeleteAllItems(_w); });
  }
  void ShowSelection(int32_t index) override {
    if (!_w) return;
    Quiet([&] {
      if (index >= 0) XiCombinationBoxSelectPos(_w, index + 1);
      else XmListDeselectAllItems(XiCombinationBoxGetList(_w));
    });
  }
  void ShowText(const KDR_String& text) override {
    if (_w) Quiet([&] { XiCombinationBoxSetString(_w, text.GetBuffer()); });
  }
  bool GetShownText(KDR_String& text) override {
    if (!_w || !m_textEditable) return false;
    GetText(text);
    return true;
  }

  template <class F>
  void Quiet(F f) {
    bool was = m_programChange;
    m_programChange = true;
    f();
    m_programChange = was;
  }
  void UserChanged() {
    // A pick also rewrites the text: one notice per user event.
    Time now = XtLastTimestampProcessed(XtDisplay(_w));
    if (now != 0 && now == m_lastNotice) return;
    m_lastNotice = now;
    BroadcastMessage(kMsgValueChanged, reinterpret_cast<uintptr_t>(this));
  }

  bool m_useTextField = true;
  bool m_textEditable = false;
  bool m_editable = true;
  int m_visibleItems = 0;

 private:
  static void SelectionCB(Widget, XtPointer client, XtPointer) {
    TComboBox* self = static_cast<TComboBox*>(client);
    if (self->m_programChange) return;
    int pos = XiCombinationBoxSelectedPos(self->_w);
    KDR_String shown, label;
    self->GetText(shown);
    if (pos >= 1) self->GetItemText(static_cast<uint16_t>(pos - 1), label);
    // Typed text that differs from the list's entry is no pick.
    bool picked = pos >= 1 && (!self->m_textEditable || label.Compare(shown) == 0);
    self->NoteUserSelection(picked ? pos - 1 : -1);
    self->UserChanged();
  }
  static void TextChangedCB(Widget, XtPointer client, XtPointer) {
    TComboBox* self = static_cast<TComboBox*>(client);
    if (self->m_programChange || !self->m_textEditable) return;
    int32_t selected = self->SelectedPosition();
    if (selected >= 0) {
      KDR_String shown, label;
      self->GetText(shown);
      self->GetItemText(static_cast<uint16_t>(selected), label);
      if (label.Compare(shown) != 0) self->NoteUserSelection(-1);
    }
    self->UserChanged();
  }

  bool m_programChange = false;
  Time m_lastNotice = 0;
  Pixel m_editBackground = 0;
};

#endif

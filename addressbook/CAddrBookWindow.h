// CAddrBookWindow: the window of one address book: its title the book's
// name, its content the book's tree list (CAddrBookView) in the window's
// client area. A window whose book cannot be read reports it and is not
// built (IsBuilt false); its opener deletes it.
//
// Window operations (Operation): kABNewEntry runs the entry dialog for a
// new entry of a writable book; kABOpenSettings the view-settings dialog;
// kABSetFilter and kABRemoveFilter the filter dialog and no filter;
// kABOpenAllFolders and kABCloseAllFolders
// open and close every letter folder; kABShowDetails and kABHideDetails
// show and hide the details pane; kABCommitDetails writes the pane's
// pending edit and answers 1. Others answer 0 and change nothing.
// Closing the window writes the pending edit first, as does the save of
// the windows at exit (message 3), which also records the details flag
// and the list pane's width in the profile section "ABDETAILS".
// Paste takes vCard text from the clipboard into a writable book only
// (the details pane's pending edit written first); the letter folders of
// the new entries open, as for cards dropped on the tree.
#ifndef QV_ADDRESSBOOK_CADDRBOOKWINDOW_H
#define QV_ADDRESSBOOK_CADDRBOOKWINDOW_H

#include <vector>

#include "addressbook/CAddrBookView.h"
#include "app/CommandHooks.h"
#include "ui/CWindow.h"

class CAddrBookWindow : public CWindow {
 public:
  CAddrBookWindow(const VELAPI_xAddressBookId& book, const VELAPI_xItemId& owner,
                  bool show = true);
  ~CAddrBookWindow() override;

  bool IsBuilt() const { return m_view != nullptr; }
  VELAPI_xAddressBookId GetAddressBookId() const;
  KDR_AddrBookFrame* GetABFrame() const { return m_frame; }
  CAddrBookView* GetView() const { return m_view; }
  int Operation(WindowOp op, int argument);
  // The view-settings dialog on the window's own settings; `command`
  // (columns, folders or sorting) chooses the tab shown first.
  void EditSettings(uint32_t command);
  // The filter dialog on the window's filter; after OK the open folders
  // read their entries again through it and the details pane shows "No
  // Selection". RemoveFilter empties the filter (empty or not) and does
  // the same.
  void SetFilter();
  void RemoveFilter();
  // The shown book is gone (deleted here or elsewhere): the window closes
  // once the current callback has returned, writing nothing.
  void AddressBookGone();
  bool IsClosing() const { return m_goneTimer != 0; }

  // The open address-book windows, oldest first.
  static const std::vector<CAddrBookWindow*>& GetWindows();

  // CWindow.
  CWindow* GetAddrBookWindow() override { return this; }
  // Help on the address-book window.
  void HelpOverview() override;
  bool CanPaste() override;
  void Paste() override;
  // The window's rows to the print dialog.
  void Print() override;
  bool AllowsEventPopup() override { return false; }
  // Button 3 on the tree: the cards' context menu for the selected rows
  // (New Address Book Entry with none selected); none while the blank row
  // for a new entry is among them (CanPopup).
  void PopupMenu(XEvent* event) override;
  bool CanPopup();
  // Writes the details pane's pending edit first (not when the book is
  // gone).
  void DeleteWindow() override;
  // The book's number and the list pane's width.
  void GetViewState(int16_t* first, int16_t* second) override;
  // Message 88 (a book was deleted) closes the window of that book.
  void ListenToMessage(uint32_t message, uintptr_t param) override;

 private:
  // The filter changed: the view reads its open folders again and shows
  // "No Selection".
  void ApplyFilter();
  static void GoneLater(XtPointer client, XtIntervalId* id);
  void HideAgendaCommands();
  void SaveDetailsState();

  XtIntervalId m_goneTimer = 0;
  KDR_AddrBookFrame* m_frame = nullptr;
  CAddrBookView* m_view = nullptr;
};

#endif

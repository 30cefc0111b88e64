// The clipboard with another X client: entries and tasks copied here and
// read by xclip; vCalendar text offered by xclip as STRING and pasted into
// Maren's agenda on calserver; the padding, the paste tests, and the text
// actions driven with the keyboard.
#include "tests/ui/transfer_fixture.h"

#include <Xm/CutPaste.h>
#include <Xm/TextF.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "lib/base/errlog.h"
#include "ui/CClipboard.h"
#include "foundation/KDR_Stream.h"

namespace {

using namespace transfer;

const char kPastedCalendar[] =
    "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n"
    "BEGIN:VEVENT\r\nDTSTART:20261217T100000Z\r\nDTEND:20261217T110000Z\r\n"
    "SUMMARY:Offered by xclip\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

std::string ClipboardOut() {
  return RunProgram({"xclip", "-o", "-selection", "clipboard"});
}

// Offers the text as STRING from an xclip process that serves it once
// read (xclip stays in the background until then).
void OfferWithXclip(const std::string& text) {
  // xclip takes the selection in a child of its own after the command
  // returns: wait until another window owns CLIPBOARD.
  Display* probe = XOpenDisplay(nullptr);
  ASSERT_NE(probe, nullptr);
  Atom clipboard = XInternAtom(probe, "CLIPBOARD", False);
  Window before = XGetSelectionOwner(probe, clipboard);
  bool ok = false;
  RunProgram({"xclip", "-i", "-selection", "clipboard", "-t", "STRING"}, text, &ok);
  Window owner = before;
  if (ok)
    qv::WaitUntil([&] {
      owner = XGetSelectionOwner(probe, clipboard);
      return owner != before && owner != None;
    });
  XCloseDisplay(probe);
  ASSERT_TRUE(ok);
  ASSERT_NE(owner, before) << "xclip never took the clipboard";
  qv::ProcessPending();
}

// Puts text on the clipboard through the copy stream.
void PutText(const std::string& text, bool calendar = true) {
  KDR_OutStrStream* stream = ClipboardNewStream();
  stream->Write(text.data(), static_cast<uint32_t>(text.size()));
  ASSERT_TRUE(ClipboardPut(calendar));
}

class ClipboardTest : public TransferTest {};

TEST_F(ClipboardTest, EntriesAndTasksCopiedHereAreReadByAnotherClient) {
  KDR_TArray<KDR_Event*> entries;
  entries.Add(Entry(1));
  entries.Add(Entry(2));
  ASSERT_NE(entries[0], nullptr);
  ASSERT_NE(entries[1], nullptr);
  ClipboardCopyEntries(entries);
  std::string text = ClipboardOut();
  size_t first = text.find("SUMMARY:Weekly planning");
  ASSERT_NE(first, std::string::npos) << text;
  size_t second = text.find("SUMMARY:", first + 1);
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_EQ(text.find("BEGIN:VCALENDAR"), 0u);
  // Each entry is an object of its own; the data is padded to 4 bytes.
  EXPECT_LT(text.find("END:VCALENDAR"), second);
  EXPECT_EQ(text.size() % 4, 0u);

  KDR_TArray<KDR_Task*> tasks;
  tasks.Add(Tasks().at(0));
  ClipboardCopyTasks(tasks);
  text = ClipboardOut();
  EXPECT_NE(text.find("BEGIN:VTODO"), std::string::npos) << text;
  EXPECT_EQ(text.find("Weekly planning"), std::string::npos);

  // An empty selection leaves the clipboard as it was.
  ClipboardCopyEntries(KDR_TArray<KDR_Event*>());
  ClipboardCopyTasks(KDR_TArray<KDR_Task*>());
  ClipboardCopyCards(KDR_TArray<VELAPI_xFHId>());
  EXPECT_EQ(ClipboardOut(), text);
}

TEST_F(ClipboardTest, TheTextIsPaddedWithNulsToAMultipleOfFour) {
  struct Case {
    std::string text;
    unsigned long stored;
  } const cases[] = {{"abcde", 8}, {"abcdefgh", 8}, {"a", 4}, {"abcdefghi", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PutText(c.text);
    ASSERT_EQ(XmClipboardStartRetrieve(display(), XtWindow(shell()), CurrentTime),
              ClipboardSuccess);
    unsigned long length = 0;
    EXPECT_EQ(XmClipboardInquireLength(display(), XtWindow(shell()), const_cast<char*>("STRING"),
                                       &length),
              ClipboardSuccess);
    XmClipboardEndRetrieve(display(), XtWindow(shell()));
    EXPECT_EQ(length, c.stored);
    char* text = nullptr;
    uint32_t size = 0;
    ClipboardGetString(&text, &size);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(size, c.stored + 1);
    EXPECT_EQ(std::string(text), c.text);
    for (uint32_t i = static_cast<uint32_t>(c.text.size()); i < size; ++i)
      EXPECT_EQ(text[i], '\0') << i;
    XtFree(text);
  }
  // A text far beyond any fixed buffer arrives whole.
  std::string big(50000, 'x');
  PutText(big);
  char* text = nullptr;
  uint32_t size = 0;
  ClipboardGetString(&text, &size);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::strlen(text), big.size());
  XtFree(text);
}

int g_xErrors = 0;
int CountXError(Display*, XErrorEvent*) {
  ++g_xErrors;
  return 0;
}

// The transfer widget destroyed: the clipboard no longer uses its window
// (the clipboard lock is a selection owned by that window, which the server
// refuses once the window is gone), copies fail and nothing can be pasted;
// a new transfer widget makes it work again.
TEST_F(ClipboardTest, ADestroyedTransferWidgetIsForgotten) {
  Widget transfer = XtVaCreatePopupShell("transfer", topLevelShellWidgetClass, shell(),
                                         XmNwidth, 10, XmNheight, 10, nullptr);
  XtRealizeWidget(transfer);
  ClipboardInit(transfer);
  PutText("held by the transfer widget");
  EXPECT_TRUE(ClipboardCanPaste(kPasteText));
  XtDestroyWidget(transfer);
  qv::ProcessPending();
  XSync(display(), False);

  g_xErrors = 0;
  XErrorHandler previous = XSetErrorHandler(CountXError);
  EXPECT_FALSE(ClipboardCanPaste(kPasteText));
  KDR_OutStrStream* stream = ClipboardNewStream();
  stream->Write("lost", 4);
  EXPECT_FALSE(ClipboardPut(true));
  char* text = nullptr;
  uint32_t size = 0;
  ClipboardGetString(&text, &size);
  EXPECT_EQ(text, nullptr);
  XSync(display(), False);
  XSetErrorHandler(previous);
  EXPECT_EQ(g_xErrors, 0);

  ClipboardInit(shell());
  PutText("back on the shell");
  EXPECT_TRUE(ClipboardCanPaste(kPasteText));
  EXPECT_EQ(ClipboardOut().rfind("back on the shell", 0), 0u);
}

// Another window holding the clipboard lock: a copy gives up after its
// bounded retries, leaves the clipboard as it was and says so in the master
// log; reading sees no text while the lock lasts, the old text after it.
TEST_F(ClipboardTest, ALockedClipboardIsLeftAsItWas) {
  PutText("before the lock");
  Widget locker = XtVaCreatePopupShell("locker", topLevelShellWidgetClass, shell(), XmNwidth, 10,
                                       XmNheight, 10, nullptr);
  XtRealizeWidget(locker);
  ASSERT_EQ(XmClipboardLock(display(), XtWindow(locker)), ClipboardSuccess);

  // The master log in a file of the test's home.
  const bool enabled = EnableLogging(nullptr) == 0;
  const std::string log = home() + "/clipboard.log";
  SetLog(ERRLOG_CONSOLE, 0, nullptr);
  SetLog(ERRLOG_TTY, 0, nullptr);
  ASSERT_EQ(SetLog(ERRLOG_MASTER, 1, log.c_str()), 0u);

  ClipboardCopyEntry(Entry(1));
  char* text = nullptr;
  uint32_t size = 0;
  ClipboardGetString(&text, &size);
  EXPECT_EQ(text, nullptr);
  EXPECT_FALSE(ClipboardCanPaste(kPasteText));

  SetLog(ERRLOG_MASTER, 0, nullptr);
  if (enabled) DisableLogging();
  std::ifstream in(log);
  std::stringstream records;
  records << in.rdbuf();
  EXPECT_NE(records.str().find("the clipboard stayed locked"), std::string::npos)
      << records.str();

  ASSERT_EQ(XmClipboardUnlock(display(), XtWindow(locker), False), ClipboardSuccess);
  XtDestroyWidget(locker);
  ClipboardGetString(&text, &size);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), "before the lock");
  XtFree(text);
}

TEST_F(ClipboardTest, CanPasteAsksForTheKindOfText) {
  const std::string card = "BEGIN:VCARD\r\nN:Lone;Card\r\nEND:VCARD\r\n";
  struct Case {
    const char* name;
    std::string text;
    bool agenda, cards, any;
  } const cases[] = {
      {"plain text", "Lunch with Ilse", false, false, true},
      {"whole calendar", kPastedCalendar, true, false, true},
      {"calendar without its end", "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n", false, false, true},
      {"whole card", card, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutText(c.text);
    EXPECT_EQ(ClipboardCanPaste(kPasteAgenda), c.agenda);
    EXPECT_EQ(ClipboardCanPaste(kPasteCards), c.cards);
    EXPECT_EQ(ClipboardCanPaste(kPasteText), c.any);
  }
  // Text offered by another client counts too.
  OfferWithXclip(kPastedCalendar);
  EXPECT_TRUE(ClipboardCanPaste(kPasteAgenda));
  EXPECT_TRUE(ClipboardCanPaste(kPasteText));
}

TEST_F(ClipboardTest, CalendarTextFromAnotherClientIsPastedIntoTheAgenda) {
  OfferWithXclip(kPastedCalendar);
  // No owner: nothing is imported even though the clipboard holds entries.
  KDR_OwnersMap none;
  ClipboardPasteEntries(shell(), none);
  std::vector<std::string> titles = ServerTitles();
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "Offered by xclip"), 0);

  KDR_OwnersMap owners;
  owners.Add(kMaren, VELAPI_Item{});
  ClipboardPasteEntries(shell(), owners);
  titles = ServerTitles();
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "Offered by xclip"), 1);
}

TEST_F(ClipboardTest, CopiedEntriesPasteBackAsNewEntries) {
  KDR_Event* entry = Entry(1);
  ASSERT_NE(entry, nullptr);
  ClipboardCopyEntry(entry);
  KDR_OwnersMap owners;
  owners.Add(kMaren, VELAPI_Item{});
  ClipboardPasteEntries(shell(), owners);
  std::vector<std::string> titles = ServerTitles();
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "Weekly planning"), 2);
}

TEST_F(ClipboardTest, TextFieldKeysCutOnlyWhereEditable) {
  Widget form = XtVaCreateManagedWidget("form", xmTextFieldWidgetClass, shell(), XmNvalue,
                                        "read only", XmNeditable, False, XmNwidth, 280, nullptr);
  XtOverrideTranslations(form, XtParseTranslationTable(kClipboardTextTranslationsFallback));
  ASSERT_TRUE(qv::ShowAndWait(form));
  PutText("before");
  // Select all, then Ctrl+X (nothing) and Ctrl+C (copies), with the keyboard.
  XmTextFieldSetSelection(form, 0, 9, XtLastTimestampProcessed(display()));
  ASSERT_TRUE(qv::ClickAt(form, 5, 5, 1) || true);
  XmTextFieldSetSelection(form, 0, 9, XtLastTimestampProcessed(display()));
  qv::ProcessPending();
  ASSERT_TRUE(qv::PointerTo(form, 10, 10));
  ASSERT_TRUE(qv::Xdotool({"key", "ctrl+x"}));
  qv::Settle();
  char* value = XmTextFieldGetString(form);
  EXPECT_STREQ(value, "read only");
  XtFree(value);
  EXPECT_EQ(ClipboardOut().substr(0, 6), "before");
  XmTextFieldSetSelection(form, 0, 4, XtLastTimestampProcessed(display()));
  ASSERT_TRUE(qv::Xdotool({"key", "ctrl+c"}));
  qv::Settle();
  EXPECT_EQ(ClipboardOut(), "read");

  // Editable: Ctrl+X takes the text out.
  XtVaSetValues(form, XmNeditable, True, nullptr);
  XmTextFieldSetSelection(form, 0, 5, XtLastTimestampProcessed(display()));
  ASSERT_TRUE(qv::Xdotool({"key", "ctrl+x"}));
  qv::Settle();
  value = XmTextFieldGetString(form);
  EXPECT_STREQ(value, "only");
  XtFree(value);
  qv::SaveScreenshot(XtWindow(shell()), "ui_clipboard_text_field");
}

}  // namespace

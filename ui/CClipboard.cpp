/*
 * Moves calendar and address-book text between the program's objects and the Motif clipboard. A
 * copy fills a fresh stream through the transfer services, then hands its bytes over in a start,
 * copy, end sequence; a paste fetches the whole text into an Xt buffer and passes it to the
 * import. Both directions depend on the display and window stored by ClipboardInit, which needs a
 * realized widget, since XtWindow gives 0 before that. The text actions at the end use Motif's own
 * cut, copy and paste instead of this state.
 */
#include "ui/CClipboard.h"

#include <Xm/CutPaste.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "data/KDR_Database.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Stream.h"
#include "lib/api/velapi_addrbook.h"
#include "lib/base/errlog.h"

namespace {

// The display is set and cleared together with the widget, so the other functions test it alone to
// see whether the clipboard is usable. The stream is owned here and is not tied to the widget's
// life.
struct ClipboardContext {
  Widget widget = nullptr;
  Display* display = nullptr;
  Window window = 0;
  KDR_OutStrStream* stream = nullptr;
};

ClipboardContext s_clip;

char kStringFormat[] = "STRING";

// Runs a clipboard step, retrying for a bounded time while the clipboard
// is locked; the last status.
template <class Step>
int RetryLocked(Step step) {
  // The first call counts as a try: 40 tries mean at most 39 pauses of 50 ms, or 1.95 seconds. Any
  // status other than ClipboardLocked ends the loop at once.
  int status = step();
  for (uint32_t i = 1; status == ClipboardLocked && i < kClipboardLockTries; ++i) {
    usleep(kClipboardLockPauseMs * 1000);
    status = step();
  }
  return status;
}

Time Now() {
  Time t = s_clip.display != nullptr ? XtLastTimestampProcessed(s_clip.display) : 0;
  return t != 0 ? t : CurrentTime;
}

void LogLocked(const char* step) {
  WriteErrLogF(ERRLOG_MASTER, "ClipboardPut: %s: the clipboard stayed locked", step);
}

KDR_Database* Database() {
  return KDR_Database::IsDatabaseCreated() ? KDR_Database::GetDatabase() : nullptr;
}

}  // namespace

// With #override these bindings replace the widget's own for the same events and leave its others
// in place. WindowUpdateMenu is not among the actions RegisterClipboardActions adds, so it has to
// be registered separately.
const char kClipboardTextTranslationsFallback[] =
    "#override\n"
    "Alt<Key>x: ClipboardTextCut()\n"
    "Ctrl<Key>x: ClipboardTextCut()\n"
    "Alt<Key>c: ClipboardTextCopy()\n"
    "Ctrl<Key>c: ClipboardTextCopy()\n"
    "Alt<Key>v: ClipboardTextPaste()\n"
    "Ctrl<Key>v: ClipboardTextPaste()\n"
    "<Leave>: WindowUpdateMenu()";

namespace {

// The transfer widget died: its window id is no longer the clipboard's, so
// the clipboard is unusable (copies fail, nothing can be pasted) until the
// next ClipboardInit.
void TransferWidgetDestroyed(Widget widget, XtPointer, XtPointer) {
  // Only the death of the current widget counts; a call for a replaced one must not wipe the new
  // state.
  if (s_clip.widget != widget) return;
  s_clip.widget = nullptr;
  s_clip.display = nullptr;
  s_clip.window = 0;
}

}  // namespace

void ClipboardInit(Widget widget) {
  // The removal has to name the same procedure and client data as the XtAddCallback below,
  // otherwise Xt finds no match and the old widget keeps its callback.
  if (s_clip.widget != nullptr)
    XtRemoveCallback(s_clip.widget, XmNdestroyCallback, TransferWidgetDestroyed, nullptr);
  s_clip.widget = widget;
  s_clip.display = widget != nullptr ? XtDisplay(widget) : nullptr;
  s_clip.window = widget != nullptr ? XtWindow(widget) : 0;
  if (widget != nullptr)
    XtAddCallback(widget, XmNdestroyCallback, TransferWidgetDestroyed, nullptr);
}

void ClipboardCleanup() {
  // Resetting the pointer makes a second call harmless and lets ClipboardPut see that there is no
  // stream.
  delete s_clip.stream;
  s_clip.stream = nullptr;
}

KDR_OutStrStream* ClipboardNewStream() {
  ClipboardCleanup();
  s_clip.stream = new KDR_OutStrStream(KDR_BYTEORDER_HOST);
  return s_clip.stream;
}

bool ExportEntryToStream(KDR_Event* entry, KDR_OutStream& out) {
  CTransferServices* services = GetTransferServices();
  return services != nullptr && entry != nullptr && services->ExportEntry(entry, out);
}

bool ExportTaskToStream(KDR_Task* task, KDR_OutStream& out) {
  CTransferServices* services = GetTransferServices();
  return services != nullptr && task != nullptr && services->ExportTask(task, out);
}

bool ExportCardToStream(const VELAPI_AddressBookEntry& record, KDR_OutStream& out) {
  CTransferServices* services = GetTransferServices();
  return services != nullptr && services->ExportCard(record, out);
}

void ClipboardCopyEntry(KDR_Event* entry) {
  KDR_OutStrStream* stream = ClipboardNewStream();
  ExportEntryToStream(entry, *stream);
  ClipboardPut(true);
}

void ClipboardCopyEntries(const KDR_TArray<KDR_Event*>& entries) {
  KDR_OutStrStream* stream = ClipboardNewStream();
  // The former stream is already gone at this point, but without ClipboardPut the clipboard itself
  // keeps its contents.
  if (entries.GetSize() == 0) return;
  for (uint32_t i = 0; i < entries.GetSize(); ++i) ExportEntryToStream(entries[i], *stream);
  ClipboardPut(true);
}

void ClipboardCopyTasks(const KDR_TArray<KDR_Task*>& tasks) {
  KDR_OutStrStream* stream = ClipboardNewStream();
  if (tasks.GetSize() == 0) return;
  for (uint32_t i = 0; i < tasks.GetSize(); ++i) ExportTaskToStream(tasks[i], *stream);
  ClipboardPut(true);
}

void ClipboardCopyCards(const KDR_TArray<VELAPI_xFHId>& cards) {
  KDR_OutStrStream* stream = ClipboardNewStream();
  if (cards.GetSize() == 0) return;
  KDR_Database* db = Database();
  if (db == nullptr) return;
  for (uint32_t i = 0; i < cards.GetSize(); ++i) {
    // Each card gets a fresh record, so no field of one carries over to the next, and the
    // unique_ptr frees it on the continue path too.
    std::unique_ptr<VELAPI_AddressBookEntry> record(new VELAPI_AddressBookEntry());
    try {
      db->ABEntryGetById(cards[i], *record);
    } catch (int kind) {
      // The thrown int gives only the kind; the details of a service error are in the static
      // members of KDR_Except. A card that fails is reported and left out, and the loop goes on
      // with the rest.
      if (kind == KDR_EXCEPT_SERVICE)
        ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
      else
        ReportInternalError("CClipboard", 10);
      continue;
    }
    ExportCardToStream(*record, *stream);
  }
  ClipboardPut(false);
}

bool ClipboardPut(bool isCalendar) {
  if (s_clip.display == nullptr || s_clip.stream == nullptr) return false;
  XmString label = XmStringCreateLocalized(const_cast<char*>(isCalendar ? "VCAL" : "VCARD"));
  long item = 0;
  Time now = Now();
  int status = RetryLocked([&] {
    return XmClipboardStartCopy(s_clip.display, s_clip.window, label, now, s_clip.widget,
                                nullptr, &item);
  });
  // Only the start call uses the label, so this one free serves both success and failure.
  XmStringFree(label);
  if (status != ClipboardSuccess) {
    LogLocked("XmClipboardStartCopy");
    return false;
  }
  uint32_t length = s_clip.stream->GetSize();
  // Example: 10 bytes leave a remainder of 2 and get 4 - 2 = 2 NULs, making 12; a length of 12
  // gets none. The size and the buffer pointer are taken after the padding, because writing can
  // change both.
  if (length % 4 != 0) {
    static const char kPad[4] = {0, 0, 0, 0};
    s_clip.stream->Write(kPad, 4 - length % 4);
    length = s_clip.stream->GetSize();
  }
  // Motif keeps the pointer until the copy ends; the stream's buffer stays.
  XtPointer data = length != 0 ? const_cast<unsigned char*>(s_clip.stream->GetBuffer())
                               : reinterpret_cast<XtPointer>(const_cast<char*>(""));
  // The data pointer is non-null even for an empty stream: Motif takes null data as a copy by
  // name, to be supplied later on request.
  status = RetryLocked([&] {
    return XmClipboardCopy(s_clip.display, s_clip.window, item, kStringFormat, data, length,
                           1, nullptr);
  });
  if (status != ClipboardSuccess) {
    LogLocked("XmClipboardCopy");
    // A started copy has to be either ended or cancelled, so each failure after the start goes
    // through the cancel call.
    RetryLocked([&] { return XmClipboardCancelCopy(s_clip.display, s_clip.window, item); });
    return false;
  }
  // The new item replaces the clipboard's contents only here; until then the earlier contents
  // stay.
  status = RetryLocked([&] { return XmClipboardEndCopy(s_clip.display, s_clip.window, item); });
  if (status != ClipboardSuccess) {
    LogLocked("XmClipboardEndCopy");
    RetryLocked([&] { return XmClipboardCancelCopy(s_clip.display, s_clip.window, item); });
    return false;
  }
  return true;
}

void ClipboardGetString(char** text, uint32_t* size) {
  *text = nullptr;
  *size = 0;
  if (s_clip.display == nullptr) return;
  Time now = Now();
  // A successful start locks the clipboard until XmClipboardEndRetrieve, so every path after the
  // status test must reach that last call.
  int status =
      RetryLocked([&] { return XmClipboardStartRetrieve(s_clip.display, s_clip.window, now); });
  if (status != ClipboardSuccess) return;
  unsigned long length = 0;
  if (XmClipboardInquireLength(s_clip.display, s_clip.window, kStringFormat, &length) ==
      ClipboardSuccess) {
    // The extra byte is for the terminator. With a length of 12, 13 bytes are allocated and index
    // 12 is the last one that may be written.
    char* buffer = XtMalloc(static_cast<Cardinal>(length + 1));
    unsigned long received = 0;
    long privateId = 0;
    int got = XmClipboardRetrieve(s_clip.display, s_clip.window, kStringFormat, buffer, length,
                                  &received, &privateId);
    if (got == ClipboardSuccess || got == ClipboardTruncate) {
      // The cap keeps the terminator inside the buffer, also after a truncated retrieval. The
      // reported size includes it: 12 bytes received give 13.
      if (received > length) received = length;
      buffer[received] = '\0';
      *text = buffer;
      *size = static_cast<uint32_t>(received + 1);
    } else {
      XtFree(buffer);
    }
  }
  XmClipboardEndRetrieve(s_clip.display, s_clip.window);
}

bool ClipboardCanPaste(int kind) {
  if (s_clip.display == nullptr) return false;
  int count = 0;
  unsigned long maxName = 0;
  int status = RetryLocked([&] {
    return XmClipboardInquireCount(s_clip.display, s_clip.window, &count, &maxName);
  });
  if (status != ClipboardSuccess) return false;
  bool found = false;
  // Motif numbers the formats from 1. A format whose name cannot be read in full is skipped, since
  // a cut name returns a status other than success.
  for (int i = 1; i <= count && !found; ++i) {
    char name[64] = {0};
    unsigned long copied = 0;
    if (XmClipboardInquireFormat(s_clip.display, s_clip.window, i, name, sizeof name - 1,
                                 &copied) != ClipboardSuccess)
      continue;
    if (copied < sizeof name) name[copied] = '\0';
    found = std::strcmp(name, kStringFormat) == 0;
  }
  if (!found) return false;
  // For plain text the format alone decides; the other kinds need the whole text fetched and
  // checked by the services.
  if (kind == kPasteText) return true;
  CTransferServices* services = GetTransferServices();
  char* text = nullptr;
  uint32_t size = 0;
  ClipboardGetString(&text, &size);
  if (text == nullptr) return false;
  bool ok = false;
  if (services != nullptr) {
    // Taking off 1 drops the terminator, but any NUL padding is still counted. The size is at
    // least 1 here because the text is not null.
    if (kind == kPasteAgenda) ok = services->IsVCalendarData(text, size - 1, false);
    if (kind == kPasteCards) ok = services->IsVCardData(text, size - 1, false);
  }
  XtFree(text);
  return ok;
}

void ClipboardPasteEntries(Widget parent, KDR_OwnersMap& owners) {
  if (owners.GetSize() == 0) return;
  CTransferServices* services = GetTransferServices();
  char* text = nullptr;
  uint32_t size = 0;
  ClipboardGetString(&text, &size);
  if (text == nullptr) return;
  if (services != nullptr) {
    // strlen stops at the first NUL, which keeps the padding out of the import: 10 bytes padded to
    // 12 arrive with size 13, yet the stream covers 10. The stream's scope ends before the text is
    // freed.
    KDR_InStrStream in(text, static_cast<uint32_t>(std::strlen(text)), KDR_BYTEORDER_HOST, 0);
    services->ImportVCalendar(parent, in, owners, 1, 1, 1, kImportFirstMinute,
                              kImportLastMinute);
  }
  XtFree(text);
}

void ClipboardPasteCards(const VELAPI_xAddressBookId* book) {
  if (book == nullptr) return;
  char* text = nullptr;
  uint32_t size = 0;
  ClipboardGetString(&text, &size);
  if (text == nullptr) return;
  CTransferServices* services = GetTransferServices();
  if (services != nullptr) services->ImportVCard(*book, text);
  XtFree(text);
}

namespace {

// Key and button events keep their time in different members of the XEvent union, so the type is
// tested first. Other events, or none, fall back to the last time Xt processed.
Time EventTime(Widget w, XEvent* event) {
  if (event != nullptr && (event->type == KeyPress || event->type == KeyRelease))
    return event->xkey.time;
  if (event != nullptr && (event->type == ButtonPress || event->type == ButtonRelease))
    return event->xbutton.time;
  return XtLastTimestampProcessed(XtDisplay(w));
}

// The two text classes have separate functions, and other widgets are ignored. Cutting changes the
// text and so asks for an editable widget, which TextCopy does not.
void TextCut(Widget w, XEvent* event, String*, Cardinal*) {
  if (XmIsText(w)) {
    if (XmTextGetEditable(w)) XmTextCut(w, EventTime(w, event));
  } else if (XmIsTextField(w)) {
    if (XmTextFieldGetEditable(w)) XmTextFieldCut(w, EventTime(w, event));
  }
}

void TextCopy(Widget w, XEvent* event, String*, Cardinal*) {
  if (XmIsText(w))
    XmTextCopy(w, EventTime(w, event));
  else if (XmIsTextField(w))
    XmTextFieldCopy(w, EventTime(w, event));
}

void TextPaste(Widget w, XEvent*, String*, Cardinal*) {
  if (XmIsText(w)) {
    if (XmTextGetEditable(w)) XmTextPaste(w);
  } else if (XmIsTextField(w)) {
    if (XmTextFieldGetEditable(w)) XmTextFieldPaste(w);
  }
}

}  // namespace

void RegisterClipboardActions(XtAppContext context) {
  // Xt resolves actions by name, so these strings must match the ones used in the translation
  // tables.
  static XtActionsRec actions[] = {
      {const_cast<char*>("ClipboardTextCut"), TextCut},
      {const_cast<char*>("ClipboardTextCopy"), TextCopy},
      {const_cast<char*>("ClipboardTextPaste"), TextPaste},
  };
  XtAppAddActions(context, actions, XtNumber(actions));
}

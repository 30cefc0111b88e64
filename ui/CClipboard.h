// The clipboard: entries and tasks as vCalendar text, address-book entries
// as vCard text, on the Motif clipboard under the one format "STRING"
// (clip label "VCAL" or "VCARD", private id 1). The text is padded with 0
// to 3 NUL bytes to a multiple of 4; the padding is part of the data.
//
// Each copy starts a new copy stream (growing, no size limit); the stream
// lives until the next copy or ClipboardCleanup. A clipboard that stays
// locked is retried for about two seconds (kClipboardLockTries pauses of
// kClipboardLockPauseMs); then a copy leaves the clipboard as it was and
// writes an error-log line, and a retrieval sees no text.
//
// The conversions come from the installed transfer services
// (ui/CTransferServices.h); without them nothing is written or imported.
#ifndef QV_UI_CCLIPBOARD_H
#define QV_UI_CCLIPBOARD_H

// KDR_TArray before X11, whose DestroyAll macro it would meet.
#include "foundation/KDR_TArray.h"

#include <X11/Intrinsic.h>

#include <cstdint>

#include "lib/api/velapi_ids.h"
#include "ui/CTransferServices.h"

class KDR_Event;
class KDR_Task;
class KDR_OutStream;
class KDR_OutStrStream;
struct VELAPI_AddressBookEntry;

enum : uint32_t { kClipboardLockTries = 40, kClipboardLockPauseMs = 50 };

// Kinds of ClipboardCanPaste.
enum : int { kPasteAgenda = 0, kPasteCards = 1, kPasteText = 2 };

// Remembers the transfer widget (the application's invisible shell), its
// display and window. Called once at start-up. When that widget is
// destroyed the clipboard forgets it: copies then fail and nothing can be
// pasted until the next ClipboardInit.
void ClipboardInit(Widget widget);
// Deletes the copy stream. Called at exit.
void ClipboardCleanup();

// The copies; an empty array copies nothing and leaves the clipboard as it
// was. Cards are read by id through the data-access object first.
void ClipboardCopyEntry(KDR_Event* entry);
void ClipboardCopyEntries(const KDR_TArray<KDR_Event*>& entries);
void ClipboardCopyTasks(const KDR_TArray<KDR_Task*>& tasks);
void ClipboardCopyCards(const KDR_TArray<VELAPI_xFHId>& cards);

// One item's text into any stream (true when something was written).
bool ExportEntryToStream(KDR_Event* entry, KDR_OutStream& out);
bool ExportTaskToStream(KDR_Task* task, KDR_OutStream& out);
bool ExportCardToStream(const VELAPI_AddressBookEntry& record, KDR_OutStream& out);

// A new, empty copy stream (the previous one deleted): the first steps of
// every copy.
KDR_OutStrStream* ClipboardNewStream();
// Hands the copy stream's text to the clipboard: label "VCAL" when
// `isCalendar`, else "VCARD". True when the clipboard took it.
bool ClipboardPut(bool isCalendar);

// The clipboard's "STRING" data as a new NUL-terminated buffer (XtMalloc;
// free with XtFree) and its size with the terminator; null and 0 when
// there is none. The text ends after the bytes actually received.
void ClipboardGetString(char** text, uint32_t* size);

// Whether pasting that kind can work: 2 any "STRING" text, 0 vCalendar
// text, 1 vCard text (BEGIN and END lines both present).
bool ClipboardCanPaste(int kind);

// Imports the clipboard text as vCalendar into the owners' agendas
// (nothing for an empty map), or as vCard entries into the book (nothing
// for null). Import errors are reported by the import.
void ClipboardPasteEntries(Widget parent, KDR_OwnersMap& owners);
void ClipboardPasteCards(const VELAPI_xAddressBookId* book);

// Registers "ClipboardTextCut", "ClipboardTextCopy" and
// "ClipboardTextPaste": on XmText and XmTextField widgets only; cut and
// paste only when the widget is editable.
void RegisterClipboardActions(XtAppContext context);

// The value the fallback resources give the translations resource
// clipboardTextTranslations of the preferences.
extern const char kClipboardTextTranslationsFallback[];

#endif

// What the foundation classes need from the application shell and the user
// interface: the strings-file mode and its search, error boxes, questions,
// directories, the busy cursor and exit.
//
// The application installs its own object with KDR_SetAppServices at
// start-up; until then a plain default answers: built-in messages, no
// strings file found, reports and alerts written to the standard error
// stream, questions answered with their default button, directories made
// with mkdir(), no busy cursor, and exit() for Exit.
#ifndef QV_FOUNDATION_KDR_APPSERVICES_H
#define QV_FOUNDATION_KDR_APPSERVICES_H

#include <cstdint>

class KDR_String;

class KDR_AppServices {
 public:
  virtual ~KDR_AppServices();

  // The Boolean resource useExternalStringsFile of the preferences.
  virtual bool UseExternalStringsFile();
  // Searches `name` along `pathList` ("%R/%A/%N:%R/%a/%N") from the
  // top-level shell; true and the file's path when found.
  virtual bool FindFile(const char* name, const char* pathList,
                        KDR_String& found);
  // An error box with message 1142 filled with module and label, buttons
  // "OK" and "Ignore": true when the user chose "Ignore" (or closed the
  // box), false for "OK". The default writes the text and answers false.
  virtual bool ReportInternalError(const char* module, int label);
  // The error box for a service error code (file name, location, code),
  // buttons "OK" and "Retry": true when the user chose "Retry" (or closed
  // the box), false for "OK". For a lost connection it throws the service
  // failure instead of returning. The default writes the text and answers
  // false.
  virtual bool ReportError(const char* file, int label, uint32_t code);
  // Global clean-up, then the process ends with status.
  [[noreturn]] virtual void Exit(int status);

  // A modal Yes / No question over the top-level shell: 0 Yes, 1 No, 2
  // Cancel (when offered).
  virtual int AskQuestion(const KDR_String& message, uint16_t titleId,
                          uint32_t defaultButton, bool withCancel);
  // A modal error box over the top-level shell; returns when it is closed.
  virtual void ShowError(const KDR_String& message, uint16_t titleId);
  // True when the directory exists or could be created. Missing
  // directories are created with mode 0700 (they hold the user's private
  // settings). On failure shows message 4525 with the directory and
  // answers false.
  virtual bool EnsureDirectory(const KDR_String& directory);
  // The user's home directory followed by message 18000
  // "/.QuorvaneCalendar/".
  virtual void GetUserDirectory(KDR_String& out);
  // The busy cursor: begin and end nest; poll lets the display update.
  virtual void BusyBegin();
  virtual void BusyPoll();
  virtual void BusyEnd();
};

// A scoped busy cursor through the installed services.
class KDR_BusyScope {
 public:
  KDR_BusyScope();
  ~KDR_BusyScope();
  KDR_BusyScope(const KDR_BusyScope&) = delete;
  KDR_BusyScope& operator=(const KDR_BusyScope&) = delete;
  void Poll();
};

// The user directory followed by message 4769 "cache/".
void KDR_GetCacheDirectory(KDR_String& out);
// The path up to and including its last "/" (empty when it has none).
void KDR_GetDirectory(const KDR_String& path, KDR_String& out);

// The installed services (the default object when none is installed).
KDR_AppServices& KDR_GetAppServices();
// Installs `services` (not owned); null restores the default.
void KDR_SetAppServices(KDR_AppServices* services);

// Shorthands through the installed services.
// Both answer what the installed services answer.
bool ReportInternalError(const char* module, int label);
bool ReportError(const char* file, int label, uint32_t code);

#endif

// What the foundation classes need from the application shell and the user
// interface: the strings-file mode and its search, error boxes and exit.
//
// The application installs its own object with KDR_SetAppServices at
// start-up; until then a plain default answers: built-in messages, no
// strings file found, reports written to the standard error stream, and
// exit() for Exit.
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
  // An error box with message 1142 filled with module and label.
  virtual void ReportInternalError(const char* module, int label);
  // The error box for a service error code (file name, location, code).
  virtual void ReportError(const char* file, int label, uint32_t code);
  // Global clean-up, then the process ends with status.
  [[noreturn]] virtual void Exit(int status);
};

// The installed services (the default object when none is installed).
KDR_AppServices& KDR_GetAppServices();
// Installs `services` (not owned); null restores the default.
void KDR_SetAppServices(KDR_AppServices* services);

// Shorthands through the installed services.
void ReportInternalError(const char* module, int label);
void ReportError(const char* file, int label, uint32_t code);

#endif

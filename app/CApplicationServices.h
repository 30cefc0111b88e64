// CApplicationServices: the application's services (CMotifAppServices)
// with the end of the process that the foundation asks for. The foundation
// ends the process only for failures: a profile file that cannot be made or
// read (status 0 asked) and a missing strings file (-1). A failure never
// ends the process with status 0: 0 becomes 2. Once the application object
// is complete the end goes through CApplication::Exit (the full clean-up);
// before, the process simply exits.
#ifndef QV_APP_CAPPLICATIONSERVICES_H
#define QV_APP_CAPPLICATIONSERVICES_H

#include "ui/CMotifAppServices.h"

class CApplicationServices : public CMotifAppServices {
 public:
  [[noreturn]] void Exit(int status) override;
  // Set by the application object when its constructor has finished.
  void SetApplicationComplete(bool complete) { m_complete = complete; }

 private:
  bool m_complete = false;
};

#endif

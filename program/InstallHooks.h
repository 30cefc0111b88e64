// InstallHooks: fills the application's hooks from the subsystems this
// program is linked with; called once by main before the application
// object is made.
#ifndef QV_PROGRAM_INSTALLHOOKS_H
#define QV_PROGRAM_INSTALLHOOKS_H

void InstallHooks();

#endif

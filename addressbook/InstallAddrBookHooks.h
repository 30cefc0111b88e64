// Puts the address book's parts into the application's hooks: the
// preference block loaded at start-up.
#ifndef QV_ADDRESSBOOK_INSTALLADDRBOOKHOOKS_H
#define QV_ADDRESSBOOK_INSTALLADDRBOOKHOOKS_H

void InstallAddrBookHooks();

#endif

// Puts the address book's parts into the application's hooks: the
// preference block loaded at start-up, the address-book window opened by
// Open Address Book and its window operations.
#ifndef QV_ADDRESSBOOK_INSTALLADDRBOOKHOOKS_H
#define QV_ADDRESSBOOK_INSTALLADDRBOOKHOOKS_H

void InstallAddrBookHooks();

#endif

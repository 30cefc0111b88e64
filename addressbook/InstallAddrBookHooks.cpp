// The address book's share of the application's hooks.
#include "addressbook/InstallAddrBookHooks.h"

#include "addressbook/core/KDR_AdBookPrefs.h"
#include "app/CStartupHooks.h"

void InstallAddrBookHooks() {
  CStartupHooks& startup = CStartupHooks::Get();
  startup.loadAddrBookPrefs = KDR_AdBookPrefs::LoadPrefs;
}

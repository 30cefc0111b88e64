// The transfer services of ui/ (CTransferServices) over this folder's
// import and export objects, and the Export Data... and Import Data...
// commands' dialogs (the signed-on user's agenda is the one an import goes
// to). The program installs them once at start-up, after the application
// object; UninstallExchangeServices at exit.
#ifndef QV_EXCHANGE_CEXCHANGESERVICES_H
#define QV_EXCHANGE_CEXCHANGESERVICES_H

void InstallExchangeServices();
void UninstallExchangeServices();

#endif

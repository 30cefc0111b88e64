// Transfer services installed for the life of a scope: the ones installed
// before come back when it ends.
#ifndef QV_TESTS_UI_TRANSFER_SERVICES_SCOPE_H
#define QV_TESTS_UI_TRANSFER_SERVICES_SCOPE_H

#include "ui/CTransferServices.h"

class ScopedTransferServices {
 public:
  explicit ScopedTransferServices(CTransferServices* services) : before_(GetTransferServices()) {
    SetTransferServices(services);
  }
  ~ScopedTransferServices() { SetTransferServices(before_); }
  ScopedTransferServices(const ScopedTransferServices&) = delete;
  ScopedTransferServices& operator=(const ScopedTransferServices&) = delete;

 private:
  CTransferServices* before_;
};

#endif

/*
 * Keeps one process-wide services pointer, null until it is set; replacing it deletes nothing.
 */
#include "ui/CTransferServices.h"

namespace {
CTransferServices* s_services = nullptr;
}  // namespace

CTransferServices::~CTransferServices() = default;

CTransferServices* GetTransferServices() { return s_services; }

void SetTransferServices(CTransferServices* services) { s_services = services; }

// Fixture for the local operations: a store holding a few people and a
// resource, with item 300 (the store's owner) signed on, and list builders.
#ifndef QV_TESTS_LOCALSTORE_LS_OPS_FIXTURE_H
#define QV_TESTS_LOCALSTORE_LS_OPS_FIXTURE_H

#include <utility>
#include <vector>

#include "lib/base/bk_list.h"
#include "lib/localstore/ls_ops.h"
#include "tests/lib/localstore/ls_fixture.h"

class OpsTest : public StoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  void SignOn(uint16_t number);
  void AddPerson(uint16_t number, const char* surname);
  void AddResource(uint16_t number, const char* name);
  // A list of item ids (freed at tear-down).
  BK_LIST Items(const std::vector<uint16_t>& numbers);
  // A list of times {start, duration, tentative}.
  BK_LIST Times(const std::vector<std::pair<uint32_t, uint32_t>>& times);
  // Creates an event owned by the signed-on item; returns the code.
  uint32_t Create(const std::vector<uint16_t>& attendees,
                  const std::vector<std::pair<uint32_t, uint32_t>>& times, VELAPI_xEvendId* id,
                  uint16_t event_class = 0);
  // Forgets the queued creation of an event, as an upload does.
  void Uploaded(const VELAPI_xEvendId& id);
  // The queued change word of a record (0 when none is queued).
  uint32_t QueuedEvent(const VELAPI_xEvendId& id, uint32_t* checksum = nullptr);
  uint32_t QueuedInstance(const VELAPI_xEvendId& id, uint16_t instance,
                          uint32_t* checksum = nullptr);
  uint32_t QueuedAttend(const VELAPI_xEvendId& id, uint16_t instance, uint16_t item);
  uint32_t QueuedTask(const VELAPI_xTaskId& id, uint32_t* checksum = nullptr);
  // All instances / attendances of an event.
  std::vector<VELAPI_EventInstance> Instances(const VELAPI_xEvendId& id);
  std::vector<VELAPI_EventAttendance> Attendances(const VELAPI_xEvendId& id);

  std::vector<BK_LIST> lists;
};

VELAPI_xItemId Item(uint16_t number);

#endif

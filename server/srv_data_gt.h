// The server's group details, tasks, projects, time stamps, server requests
// and node records, and their lines in the data file.
//
// Records whose members the server only carries are kept in their wire
// form (big-endian, as the client packs them); the server reads and sets
// the few members it acts on at their wire offsets.
#ifndef QV_SERVER_SRV_DATA_GT_H
#define QV_SERVER_SRV_DATA_GT_H

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace calserver {

// Group details beyond the placeholder group's number, node, name, owner
// (the first item id) and members.
struct GroupInfo {
  uint32_t word = 0;
  uint32_t kind = 1;           // 0 public, 1 private, 2 member group
  uint16_t admin_number = 0;   // second item id: the administrator
  uint16_t admin_node = 0;
  std::string text;
};

struct GtTask {
  std::vector<uint8_t> wire;     // 535 bytes, the task record
  bool has_comment = false;
  std::string comment;           // with its terminating zero
  std::vector<uint8_t> attach_desc;  // 275 bytes when an attachment exists
  std::vector<uint8_t> attach_data;
};

struct GtStore {
  std::map<std::pair<uint32_t, uint16_t>, GroupInfo> group_info;  // (number, node)
  uint32_t next_group = 100;
  std::vector<GtTask> tasks;
  uint32_t next_task = 1000;
  std::vector<std::vector<uint8_t>> projects;  // 87 bytes each
  uint32_t next_project = 1;
  std::vector<std::vector<uint8_t>> stamps;    // 28 bytes each
  std::vector<std::vector<uint8_t>> requests;  // 46 bytes each
  uint32_t next_request = 1;
  std::map<uint16_t, std::vector<uint8_t>> node_records;  // 457 bytes each
  uint32_t snc_configured = 0;  // reconfigurations asked for (request 455)

  GtTask* FindTask(uint32_t number, uint16_t node);
};

// Wire helpers over the stored records.
uint32_t GetU32(const std::vector<uint8_t>& b, size_t at);
uint16_t GetU16(const std::vector<uint8_t>& b, size_t at);
void PutU32(std::vector<uint8_t>* b, size_t at, uint32_t v);
void PutU16(std::vector<uint8_t>* b, size_t at, uint16_t v);

// Data-file lines: "groupinfo", "task", "project", "stamp", "srvrequest",
// "noderec", "gtcounter". IsGtKind tells whether a line kind is one of them.
bool IsGtKind(const std::string& kind);
bool LoadGtRecord(GtStore* store, const std::string& kind,
                  const std::map<std::string, std::string>& fields, std::string* error);
void SaveGt(const GtStore& store, std::ostream& out);

}  // namespace calserver

#endif

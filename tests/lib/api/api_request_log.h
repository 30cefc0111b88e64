// Reading the requests that calserver recorded (--record DIR): one file per
// request, named by its sequence number and request code, holding the
// request's data bytes.
#ifndef QV_TESTS_LIB_API_API_REQUEST_LOG_H
#define QV_TESTS_LIB_API_API_REQUEST_LOG_H

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/lib/api/calserver_launcher.h"

// Makes a new record directory (named in *record) and a server, not yet
// started, that records into it, given the further arguments extra.
// Callers wrap the call in ASSERT_NO_FATAL_FAILURE.
inline void MakeRecordingServer(std::vector<std::string> extra, std::string* record,
                                std::unique_ptr<CalServer>* server) {
  char d[] = "/tmp/qvrecXXXXXX";
  ASSERT_NE(mkdtemp(d), nullptr);
  *record = d;
  extra.push_back("--record");
  extra.push_back(*record);
  server->reset(new CalServer(extra));
}

// The names of the recorded request files, in the order received.
inline std::vector<std::string> RecordedFileNames(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The data of every recorded request of one code, in the order received.
inline std::vector<std::string> RecordedRequests(const std::string& dir, uint32_t code) {
  std::string suffix = "-" + std::to_string(code) + ".req";
  std::vector<std::string> out;
  for (const std::string& n : RecordedFileNames(dir))
    if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
      out.push_back(ReadWholeFile(dir + "/" + n));
  return out;
}

// The request code a recorded file's name carries.
inline uint32_t RecordedCode(const std::string& name) {
  return static_cast<uint32_t>(std::stoul(name.substr(name.find('-') + 1)));
}

inline uint32_t BigEndian32(const std::string& data, size_t at) {
  if (at + 4 > data.size()) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(static_cast<uint8_t>(data[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(data[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(data[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(data[at + 3]));
}

#endif

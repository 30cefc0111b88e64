// The server's sample data with lines left out and lines added, for tests
// that need a server set up otherwise; and a data-layer fixture that starts
// calserver over such data.
#ifndef QV_TESTS_DATA_SAMPLE_DATA_H
#define QV_TESTS_DATA_SAMPLE_DATA_H

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/data/data_fixture.h"

// The sample with the lines holding any of `drop` left out and `extra` added.
inline std::string SampleWithout(std::initializer_list<const char*> drop,
                                 const std::string& extra = "") {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line)) {
    bool keep = true;
    for (const char* d : drop) keep = keep && line.find(d) == std::string::npos;
    if (keep) out << line << "\n";
  }
  out << extra;
  return out.str();
}

// A line of the server profile "/users/velden/misc/velden.ini".
inline std::string ServerProfileLine(const char* section, const char* key, const char* value) {
  return std::string("profile\tfile=/users/velden/misc/velden.ini\tsection=") + section +
         "\tkey=" + key + "\tvalue=" + value + "\n";
}

// Writes the sample to `path` with `line` added before its first server
// profile line, and returns `path`.
inline std::string WriteSampleWith(const std::string& path, const std::string& line) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data",
                   std::ios::binary);
  std::stringstream data;
  data << in.rdbuf();
  std::string text = data.str();
  const std::string anchor = "profile\tfile=/users/velden/misc/velden.ini\t";
  size_t at = text.find(anchor);
  if (at != std::string::npos && !line.empty()) text.insert(at, line + "\n");
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

class SampleDataTest : public DataTest {
 protected:
  // Starts calserver (fixed clock) over the given data and makes the
  // database over a fresh client profile.
  void StartWith(const std::string& data, const std::string& profileLines = "",
                 std::vector<std::string> extra = {}) {
    extra.insert(extra.begin(), {"--clock", std::to_string(kClock)});
    server_.reset(new CalServer(extra));
    std::ofstream(server_->DataFile()) << data;
    ASSERT_TRUE(server_->Start());
    profile_.reset(new CMotifProfile(KDR_String(server_->Profile(false, profileLines).c_str())));
    db_.reset(new TestDatabase(profile_.get()));
  }
};

#endif

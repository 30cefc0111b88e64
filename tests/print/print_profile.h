// A real profile file in a scratch folder for the print options, printer
// configurations and print dialogs' tests: the layout and configuration in
// use start unread, and the file can be read back whole.
#ifndef QV_TESTS_PRINT_PRINT_PROFILE_H
#define QV_TESTS_PRINT_PRINT_PROFILE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/CMotifProfile.h"
#include "print/options/CPrinterConfig.h"
#include "print/options/KDR_PrintingOptions.h"

class PrintProfile {
 public:
  PrintProfile() {
    std::string tmpl = std::string(QV_BINARY_DIR) + "/print-profile-XXXXXX";
    EXPECT_NE(mkdtemp(&tmpl[0]), nullptr);
    dir = tmpl;
    path = dir + "/profile";
    std::ofstream(path) << "[BKSCHED]\n";
    profile.reset(new CMotifProfile(KDR_String(path.c_str())));
    KDR_PrintingOptions::UseProfile(profile.get());
    KDR_PrintingOptions::ResetCurrent();
    CPrinterConfig::ResetCurrent();
  }
  ~PrintProfile() {
    KDR_PrintingOptions::UseProfile(nullptr);
    KDR_PrintingOptions::ResetCurrent();
    CPrinterConfig::ResetCurrent();
    profile.reset();
    EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
  }
  void Put(const std::string& section, const std::string& key, const std::string& value) {
    profile->SetSection(section.c_str());
    profile->WriteString(key.c_str(), value.c_str());
  }
  std::string Get(const std::string& section, const std::string& key) {
    char buffer[256];
    profile->SetSection(section.c_str());
    profile->ReadString(key.c_str(), buffer, sizeof buffer, "");
    return buffer;
  }
  std::string File() const {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A user configuration stored under the number.
  void PutConfig(int number, const std::string& name, const std::string& command = "lp",
                 int paper = 4244, int dest = 0) {
    std::string section = "UPR" + std::to_string(number);
    Put(section, "UPR_PRINTER_NAME", name);
    Put(section, "UPR_COMMAND", command);
    Put(section, "UPR_PAPER_ID", std::to_string(paper));
    Put(section, "UPR_DEST", std::to_string(dest));
  }

  std::string dir, path;
  std::unique_ptr<CMotifProfile> profile;
};

#endif

/*
 * Stands in for the application and the user's home directory during a test, leaving texts and
 * counters to compare where a dialog would appear. A RecordingServices registers itself for its
 * lifetime, and its methods append to alerts or adjust the busy counters. A TempHome moves HOME to
 * a new directory and restores it at the end. Both change process-wide state, so two objects of
 * one type must not overlap.
 */
#include "services_support.h"

#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

RecordingServices::RecordingServices() { KDR_SetAppServices(this); }

RecordingServices::~RecordingServices() { KDR_SetAppServices(nullptr); }

void RecordingServices::Exit(int status) { throw ExitCalled{status}; }

int RecordingServices::AskQuestion(const KDR_String& message, uint16_t titleId,
                                   uint32_t, bool) {
  KDR_String title;
  title.LoadString(titleId);
  alerts.push_back(std::string(title.GetBuffer()) + "|" + message.GetBuffer());
  return answer;
}

void RecordingServices::ShowError(const KDR_String& message,
                                  uint16_t titleId) {
  KDR_String title;
  title.LoadString(titleId);
  alerts.push_back(std::string(title.GetBuffer()) + "|" + message.GetBuffer());
}

bool RecordingServices::ReportError(const char* file, int label,
                                    uint32_t code) {
  char text[128];
  // The label is written in decimal and the code in hexadecimal: label 10 with code 16 ends in "10
  // 0x10".
  snprintf(text, sizeof text, "report|%s %d 0x%x", file, label, code);
  alerts.push_back(text);
  return false;
}

bool RecordingServices::ReportInternalError(const char* module, int label) {
  alerts.push_back(std::string("internal|") + module + " " +
                   std::to_string(label));
  return false;
}

void RecordingServices::BusyBegin() { ++busyDepth; }
void RecordingServices::BusyPoll() { ++busyPolls; }
void RecordingServices::BusyEnd() { --busyDepth; }

TempHome::TempHome() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") +
                        "/qvfound2.XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, terminated copy of the pattern.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) abort();
  m_path = buf.data();
  const char* home = getenv("HOME");
  m_hadHome = home != nullptr;
  // Copied before setenv, which may invalidate the pointer from getenv; the flag keeps an unset
  // HOME apart from an empty one.
  if (m_hadHome) m_oldHome = home;
  setenv("HOME", m_path.c_str(), 1);
}

namespace {
int RemoveOne(const char* path, const struct stat*, int, struct FTW*) {
  return remove(path);
}
}  // namespace

TempHome::~TempHome() {
  // FTW_DEPTH visits contents before their directory, since remove fails on a directory that is
  // not empty; FTW_PHYS removes links without following them.
  nftw(m_path.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
  if (m_hadHome)
    setenv("HOME", m_oldHome.c_str(), 1);
  else
    unsetenv("HOME");
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

/*
 * Checks that failures are thrown as a plain int kind, 1000 to 1003, while the file, line and code
 * of a service failure stay in static state that is read after the catch. Each case passes its
 * call through Caught, which turns the throw into a return value.
 */
#include <gtest/gtest.h>

#include "foundation/KDR_Except.h"

namespace {

// Yields 0 when f returns normally. Taking a plain function pointer means the lambdas passed in
// cannot capture.
int Caught(void (*f)()) {
  try {
    f();
  } catch (int v) {
    return v;
  }
  return 0;
}

}  // namespace

TEST(Except, KindsAreThrownAsPlainInts) {
  EXPECT_EQ(1000, Caught([] { KDR_Except::MemoryException(); }));
  EXPECT_EQ(1001, Caught([] { KDR_Except::ResourceException(); }));
  EXPECT_EQ(1002, Caught([] { KDR_Except::ValidationException(); }));
  EXPECT_EQ(1003, Caught([] { KDR_Except::ServiceException("A", 10, 0x15090); }));
}

TEST(Except, ServiceFailuresRecordTheLatestAndClassesStayApart) {
  // Holds only while no earlier test in the process has made QB_Except record a failure.
  EXPECT_STREQ("", QB_Except::GetFile());  // never null, even before use

  EXPECT_EQ(1003, Caught([] { KDR_Except::ServiceException("First", 10, 7); }));
  EXPECT_EQ(1003, Caught([] { KDR_Except::ServiceException("KDR_List", 20, 0); }));
  EXPECT_STREQ("KDR_List", KDR_Except::s_file);
  EXPECT_EQ(20, KDR_Except::s_line);
  EXPECT_EQ(0u, KDR_Except::s_code);  // code 0 still throws and is stored

  QB_Except::ThrowIfError("QB_Date", 5, 0);  // no throw, nothing stored
  EXPECT_STREQ("", QB_Except::GetFile());
  EXPECT_EQ(1003, Caught([] { QB_Except::ThrowIfError("QB_Date1991", 35, 1); }));
  EXPECT_STREQ("QB_Date1991", QB_Except::GetFile());
  EXPECT_EQ(35, QB_Except::GetLine());
  EXPECT_EQ(1u, QB_Except::GetCode());
  EXPECT_STREQ("KDR_List", KDR_Except::s_file);  // untouched by QB_Except
  EXPECT_EQ(20, KDR_Except::s_line);
}

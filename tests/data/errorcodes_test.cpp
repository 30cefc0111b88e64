// Code families, report codes of failure kinds, and the busy cursor.
#include <gtest/gtest.h>

#include "data/CBusyCursor.h"
#include "data/KDR_ErrorCodes.h"
#include "foundation/KDR_Except.h"
#include "tests/data/report_recorder.h"

namespace {

// Checks how service codes sort into families, how exception kinds turn into report codes, and
// when busy markers switch the cursor. Exceptions are thrown as plain ints, with file, line and
// code kept aside for the last service failure and read back by kind. The cursor test keeps
// running totals in one recorder, so its blocks depend on their order.
TEST(ErrorCodes, FamiliesTable) {
  struct Case {
    uint32_t code;
    bool remoteDown, dataChanged, network, localFile, finalSignIn, directory, connectionLost;
  };
  // Families overlap and do not follow number ranges: 0x132B4 is both a node that is down and
  // changed data, 0x132B1 is neither, and 0x11700 loses the connection without being a network
  // error.
  const Case cases[] = {
      {0, false, false, false, false, false, false, false},
      {0x132A4, true, false, false, false, true, false, false},
      {0x132A5, true, false, false, false, true, false, false},
      {0x132B0, true, false, false, false, true, false, false},
      {0x132B1, false, false, false, false, true, false, false},
      {0x132B4, true, true, false, false, true, false, false},
      {0x132C0, true, false, false, false, true, false, false},
      {0x13205, false, true, false, false, true, false, false},
      {0x1325D, false, true, false, false, true, false, false},
      {0x116FF, false, false, true, false, true, false, true},
      {0x11700, false, false, false, false, true, false, true},
      {0x11401, false, false, true, false, true, false, true},
      {0x11405, false, false, true, false, true, false, true},
      {0x11801, false, false, false, false, true, false, true},
      {0x11901, false, false, true, false, true, false, true},
      {0x13203, false, false, false, false, true, false, false},
      {0x15201, false, false, false, true, true, false, false},
      {0x11302, false, false, false, false, false, false, false},
      {0x13228, false, false, false, false, false, false, false},
      {0x1324A, false, false, false, false, false, false, false},
      {0x13201, false, false, false, false, true, false, true},
      {0x30001, false, false, false, false, true, true, false},
      {0x30008, false, false, false, false, true, true, false},
      {0x30009, false, false, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(IsRemoteNodeDownError(c.code), c.remoteDown);
    EXPECT_EQ(IsDataChangedError(c.code), c.dataChanged);
    EXPECT_EQ(IsNetworkError(c.code), c.network);
    EXPECT_EQ(IsLocalFileError(c.code), c.localFile);
    EXPECT_EQ(IsFinalSignInError(c.code), c.finalSignIn);
    EXPECT_EQ(IsDirectoryError(c.code), c.directory);
    EXPECT_EQ(IsConnectionLostError(c.code), c.connectionLost);
  }
}

TEST(ErrorCodes, ReportCodesOfKinds) {
  // The thrown int is dropped on purpose; the details recorded with it are what the checks on kind
  // 1003 read.
  try {
    KDR_Except::ServiceException("KDR_Database", 104, 0x13228);
  } catch (int) {
  }
  struct Case {
    int kind;
    uint32_t report;
    bool service;
  };
  // Kind 1003 reports the recorded service code, 0x19A03 passes through unchanged, and the unknown
  // kind 42 (0x2A) becomes 0x4100002A and counts as a service failure.
  const Case cases[] = {
      {1000, 0x19A01, false}, {1001, 0x19A02, false}, {1002, 0x19A03, false},
      {1003, 0x13228, true},  {0x19A03, 0x19A03, false}, {42, 0x4100002A, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(ExceptionReportCode(c.kind), c.report);
    EXPECT_EQ(IsServiceException(c.kind), c.service);
  }
  EXPECT_TRUE(IsMemoryException(1000));
  EXPECT_STREQ(GetExceptionFile(1003), "KDR_Database");
  EXPECT_EQ(GetExceptionLine(1003), 104);
  EXPECT_EQ(GetExceptionCode(1003), 0x13228u);
  // Kinds other than 1003 carry no details, so the text is empty and the code 0.
  EXPECT_STREQ(GetExceptionFile(1000), "");
  EXPECT_EQ(GetExceptionCode(1001), 0u);
  // A cancelled choice is a service failure too, which nobody reports.
  try {
    KDR_Except::ServiceException("KDR_Database", 480, KDR_CODE_CANCELLED);
  } catch (int) {
  }
  EXPECT_TRUE(IsServiceException(1003));
}

TEST(BusyCursor, OnlyTheOutermostMarkerSwitches) {
  ReportRecorder recorder;
  CBusyCursor::ResetChain();
  {
    CBusyCursor outer;
    outer.Begin();
    {
      // The nested marker neither switches on nor, on leaving its block, switches off. A second
      // Begin on the outer one does signal again, but its end gives a single off.
      CBusyCursor inner;
      inner.Begin();
      inner.Poll();
    }
    EXPECT_EQ(recorder.busyOn, 1);
    EXPECT_EQ(recorder.busyOff, 0);
    outer.Begin();
    EXPECT_EQ(recorder.busyOn, 2);
  }
  EXPECT_EQ(recorder.busyOff, 1);
  {
    // Built with true, the marker leaves the cursor on at its end: on rises to 3, off stays at 1.
    CBusyCursor kept(true);
    kept.Begin();
  }
  EXPECT_EQ(recorder.busyOn, 3);
  EXPECT_EQ(recorder.busyOff, 1);
  // While disabled, markers signal nothing; it must be enabled again or the last block would count
  // nothing.
  CBusyCursor::Enable(false);
  {
    CBusyCursor hidden;
    hidden.Begin();
  }
  CBusyCursor::Enable(true);
  EXPECT_EQ(recorder.busyOn, 3);
  EXPECT_EQ(recorder.busyOff, 1);
  // An exception leaving the operation still ends the cursor.
  try {
    CBusyCursor failing;
    failing.Begin();
    // Unwinding destroys the marker, and its destructor sends the off signal.
    throw 1003;
  } catch (int) {
  }
  EXPECT_EQ(recorder.busyOff, 2);
}

}  // namespace

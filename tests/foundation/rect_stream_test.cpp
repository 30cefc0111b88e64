/*
 * Checks KDR_Rect's arithmetic and the two memory streams, KDR_OutStrStream for writing and
 * KDR_InStrStream for reading back. A reader must be given the byte order the writer used. A read
 * beyond the data raises no error; the unchanged variable, the empty string or the position shows
 * it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <X11/Xlib.h>

#include "foundation/KDR_Rect.h"
#include "foundation/KDR_Stream.h"
#include "foundation/KDR_String.h"

// The right and bottom edges lie outside the rectangle.
TEST(Rect, EdgesAndConversions) {
  KDR_Rect r(0, 0, 10, 10);
  EXPECT_TRUE(r.Contains(0, 0));
  EXPECT_FALSE(r.Contains(10, 5));
  EXPECT_FALSE(r.Contains(5, 10));

  KDR_Rect disjoint(0, 0, 5, 5);
  disjoint.Intersect(KDR_Rect(10, 10, 20, 20));
  // The larger left edge 10 and the smaller right edge 5 are kept as they are, giving a width of
  // -5.
  EXPECT_EQ(-5, disjoint.GetWidth());
  EXPECT_TRUE(disjoint.HasArea());  // only non-zero sizes are tested

  KDR_Rect u(5, 5, 8, 8);
  // A null rectangle is not skipped; its point at 0,0 counts.
  u.Union(KDR_Rect());
  EXPECT_EQ(KDR_Rect(0, 0, 8, 8), u);
  u.Inflate(1, 2);
  u.Offset(1, 1);
  EXPECT_EQ(KDR_Rect(0, -1, 10, 11), u);
  EXPECT_TRUE(u != KDR_Rect());
  EXPECT_TRUE(KDR_Rect().IsNull());

  XRectangle x = {-5, 3, 10, 4};
  KDR_Rect fromX(x);
  EXPECT_EQ(-5, fromX.GetLeft());
  EXPECT_EQ(5, fromX.GetRight());
  XRectangle back;
  fromX.ToXRectangle(back);
  EXPECT_EQ(-5, back.x);
  EXPECT_EQ(10, back.width);
}

TEST(Stream, CapacityGrowth) {
  KDR_OutStrStream out(KDR_BYTEORDER_HOST);
  out << uint32_t(1);
  EXPECT_EQ(128u, out.GetCapacity());
  KDR_OutStrStream big(KDR_BYTEORDER_HOST);
  char block[200] = {};
  big.Write(block, 100);
  big.Write(block, 200);
  // The first 100 bytes fit into 128. The next 200 do not, and the capacity grows by the size of
  // that write.
  EXPECT_EQ(128u + 200u, big.GetCapacity());
  EXPECT_EQ(300u, big.GetSize());
}

TEST(Stream, ByteOrder) {
  // Order 2 keeps the machine's own byte order and order 1 reverses it.
  KDR_OutStrStream host(2);
  host << uint16_t(0x1234);
  uint16_t native;
  memcpy(&native, host.GetBuffer(), 2);
  EXPECT_EQ(0x1234, native);

  KDR_OutStrStream swapped(1);
  swapped << uint16_t(0x1234) << uint32_t(0x01020304) << int16_t(-2);
  const unsigned char* b = swapped.GetBuffer();
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&native)[1], b[0]);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&native)[0], b[1]);
  KDR_InStrStream in(swapped.GetBuffer(), swapped.GetSize(), 1, 0);
  uint16_t u16 = 0;
  uint32_t u32 = 0;
  int16_t s16 = 0;
  in >> u16 >> u32 >> s16;
  EXPECT_EQ(0x1234, u16);
  EXPECT_EQ(0x01020304u, u32);
  EXPECT_EQ(-2, s16);
}

TEST(Stream, StringsRoundTripAndStopAtTheEnd) {
  std::string long_text(500, 'q');
  KDR_OutStrStream out(2);
  out << KDR_String(long_text.c_str()).GetBuffer();
  out.ends();
  out << "tail";  // no terminator: outside data may end anywhere
  KDR_InStrStream in(out.GetBuffer(), out.GetSize(), 2, 0);
  KDR_String s;
  in >> s;
  EXPECT_EQ(long_text, s.GetBuffer());
  in >> s;
  EXPECT_EQ("tail", s);
  EXPECT_EQ(in.GetSize(), in.GetPosition());
  in >> s;
  EXPECT_EQ("", s);
}

// A value that does not fit in the remaining bytes is not read in part: variable and position
// stay.
TEST(Stream, ShortReadsAndGet) {
  const unsigned char three[3] = {1, 2, 3};
  KDR_InStrStream in(three, 3, 2, 0);
  uint32_t value = 77;
  in >> value;
  EXPECT_EQ(77u, value);
  EXPECT_EQ(0u, in.GetPosition());
  in.SetPosition(10);  // beyond the data: nothing to read
  unsigned char c = 9;
  in >> c;
  EXPECT_EQ(9, c);

  const char text[] = {'a', 'b', 'c', ',', 'd', 'e', 'f'};
  KDR_InStrStream g(text, sizeof text, 2, 0);
  char buffer[10];
  g.get(buffer, 10, ',');
  EXPECT_STREQ("abc", buffer);
  // The delimiter is consumed but not stored, so the next get starts at d.
  EXPECT_EQ(4u, g.GetPosition());
  g.get(buffer, 10, ',');  // runs into the end: what was read, terminated
  EXPECT_STREQ("def", buffer);
}

TEST(Stream, CopiedInputAndFixedOutput) {
  unsigned char* data = new unsigned char[2]{5, 6};
  // The last argument 1 makes the stream copy the bytes, so the caller may free them before
  // reading.
  KDR_InStrStream in(data, 2, 2, 1);
  delete[] data;
  unsigned char a = 0, b = 0;
  in >> a >> b;
  EXPECT_EQ(5, a);
  EXPECT_EQ(6, b);

  // The stream is told of three bytes; the fourth is a guard. After the two-byte number one byte
  // is left, so "xy" is refused whole.
  unsigned char fixed[4] = {0, 0, 0, 0xEE};
  KDR_OutStrStream out(fixed, 3, 2);
  out << uint16_t(1);
  EXPECT_EQ(0u, out.Write("xy", 2));  // does not fit: refused
  EXPECT_EQ(2u, out.GetSize());
  EXPECT_FALSE(out.SetSize(4));
  EXPECT_EQ(0xEE, fixed[3]);
}

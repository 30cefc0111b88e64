// The colour table: palette, schemes and numbered colours.
#include "ui/CColorTable.h"

#include <cstdio>

namespace {

// The scheme and numbered tables below store positions in this list, so inserting or reordering
// entries changes their colours. Equal entries, such as 13, 15 and 17, still count as separate
// positions.
const char* const kPalette[CColorTable::kColorCount] = {
    "RGB:00/00/00", "RGB:FF/FF/FF", "RGB:80/00/00", "RGB:00/80/00", "RGB:80/80/00",
    "RGB:00/00/80", "RGB:99/00/66", "RGB:00/00/FF", "RGB:FF/66/CC", "RGB:FF/00/00",
    "RGB:FF/FF/00", "RGB:00/FF/00", "RGB:00/FF/FF", "RGB:C0/C0/C0", "RGB:E5/E5/E5",
    "RGB:C0/C0/C0", "RGB:80/80/80", "RGB:C0/C0/C0", "RGB:00/80/80", "RGB:80/80/80",
    "RGB:FF/FF/CC",
};

// Each row holds three palette positions. Scheme 0 is {9, 0, 1}: RGB:FF/00/00, RGB:00/00/00 and
// RGB:FF/FF/FF.
const uint16_t kSchemes[CColorTable::kSchemeCount][3] = {
    {9, 0, 1},  {2, 0, 1},  {7, 0, 1},  {16, 0, 1}, {17, 0, 0},  {11, 0, 0},
    {16, 0, 1}, {8, 0, 1},  {3, 0, 1},  {17, 0, 0}, {6, 0, 1},   {7, 0, 1},
    {10, 0, 0}, {18, 0, 1}, {4, 0, 1},  {16, 0, 0},
};
// Stands in for any scheme number at or above kSchemeCount, so the lookup never reads past the
// rows.
const uint16_t kSchemeBeyond[3] = {1, 0, 0};
const uint16_t kFixedScheme[3] = {16, 0, 0};

// Maps a colour number to a palette position: number 16 holds 20, which is RGB:FF/FF/CC.
const uint16_t kNumberedColors[CColorTable::kNumberedColorCount] = {
    3, 13, 13, 9, 0, 1, 9, 13, 0, 14, 15, 0, 0, 13,
    1, 13, 20, 9, 19, 9, 1, 7, 19, 1, 7, 1, 0, 6,
};

const uint16_t* SchemeIndexes(uint32_t scheme) {
  return scheme < CColorTable::kSchemeCount ? kSchemes[scheme] : kSchemeBeyond;
}

}  // namespace

// The trailing parentheses zero the array, so a lookup before AllocateColors gives 0 instead of an
// indeterminate value.
CColorTable::CColorTable() : m_pixels(new Pixel[kColorCount]()) {}

CColorTable::~CColorTable() { delete[] m_pixels; }

const char* CColorTable::GetColorSpec(uint32_t index) {
  return index < kColorCount ? kPalette[index] : nullptr;
}

void CColorTable::AllocateColors(Widget w) {
  Display* display = XtDisplay(w);
  int screen = DefaultScreen(display);
  Colormap colormap = DefaultColormap(display, screen);
  Visual* visual = DefaultVisual(display, screen);
  for (uint32_t i = 0; i < kColorCount; ++i) {
    Pixel pixel = 0;
    // Zero means success. A colour that fails is logged and stored as 0 while the loop goes on, so
    // the later pixels keep their palette positions.
    if (AllocNamedOrClosest(display, colormap, visual, kPalette[i], &pixel) != 0) {
      fprintf(stderr, "failed to alloc color %s\n", kPalette[i]);
      pixel = 0;
    }
    m_pixels[i] = pixel;
  }
}

void CColorTable::GetSchemeColorIndexes(uint32_t scheme, uint16_t& first, uint16_t& second,
                                        uint16_t& third) {
  const uint16_t* s = SchemeIndexes(scheme);
  first = s[0];
  second = s[1];
  third = s[2];
}

void CColorTable::GetSchemeColorIndexesOrFixed(uint32_t scheme, bool useFixed, uint16_t& first,
                                               uint16_t& second, uint16_t& third) {
  // The scheme number is not looked at in this case, so any value will do.
  if (useFixed) {
    first = kFixedScheme[0];
    second = kFixedScheme[1];
    third = kFixedScheme[2];
    return;
  }
  GetSchemeColorIndexes(scheme, first, second, third);
}

void CColorTable::GetSchemePixels(uint32_t scheme, Pixel& first, Pixel& second, Pixel& third) {
  const uint16_t* s = SchemeIndexes(scheme);
  first = m_pixels[s[0]];
  second = m_pixels[s[1]];
  third = m_pixels[s[2]];
}

void CColorTable::GetSchemePixelsOrFixed(uint32_t scheme, bool useFixed, Pixel& first,
                                         Pixel& second, Pixel& third) {
  if (useFixed) {
    first = m_pixels[kFixedScheme[0]];
    second = m_pixels[kFixedScheme[1]];
    third = m_pixels[kFixedScheme[2]];
    return;
  }
  GetSchemePixels(scheme, first, second, third);
}

Pixel CColorTable::GetColorByNumber(int number) {
  // The signed parameter lets a negative number be caught here too. A bad number is logged and
  // gets the pixel of palette entry 0.
  if (number < 0 || number >= static_cast<int>(kNumberedColorCount)) {
    fprintf(stderr, "asked for color number %d, which is out of range\n", number);
    return m_pixels[0];
  }
  return m_pixels[kNumberedColors[number]];
}

uint32_t CColorTable::GetColorCount() { return kColorCount; }

Pixel CColorTable::GetPixel(int index) {
  // The index is a palette position, not a colour number: 16 gives entry 16 here, while
  // GetColorByNumber(16) gives entry 20.
  if (index < 0 || index >= static_cast<int>(kColorCount)) {
    fprintf(stderr, "asked for color pixel at index number %d, which is out of range\n", index);
    return m_pixels[0];
  }
  return m_pixels[index];
}

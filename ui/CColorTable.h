// CColorTable: the process-wide palette of 21 colours, the 16 colour schemes
// and the 28 numbered colour roles, plus the program's String-to-Pixel
// converter, which takes the closest colour it can get when a colormap is
// full.
//
// Palette indexes, scheme numbers and colour numbers are fixed tables (see
// CColorTable.cpp). Look-ups out of range write one line to standard error
// and answer with palette index 0; none of them fails otherwise.
#ifndef QV_UI_CCOLORTABLE_H
#define QV_UI_CCOLORTABLE_H

#include <X11/Intrinsic.h>

#include <cstdint>

class CColorTable {
 public:
  enum : uint32_t { kColorCount = 21, kSchemeCount = 16, kNumberedColorCount = 28 };

  CColorTable();  // room for the 21 pixels, all 0
  // Frees the array; the pixels stay allocated in the X server.
  virtual ~CColorTable();
  CColorTable(const CColorTable&) = delete;
  CColorTable& operator=(const CColorTable&) = delete;

  // The pixels of the scheme's three palette indexes; a scheme of 16 or
  // more counts as the indexes 1, 0, 0.
  virtual void GetSchemePixels(uint32_t scheme, Pixel& first, Pixel& second, Pixel& third);
  // With useFixed, the pixels of the fixed scheme (16, 0, 0); otherwise
  // GetSchemePixels.
  virtual void GetSchemePixelsOrFixed(uint32_t scheme, bool useFixed, Pixel& first,
                                      Pixel& second, Pixel& third);
  // The pixel of a numbered colour role (0-27); any other number writes
  // "asked for color number %d, which is out of range" and answers index 0.
  virtual Pixel GetColorByNumber(int number);
  virtual void GetSchemeColorIndexesOrFixed(uint32_t scheme, bool useFixed, uint16_t& first,
                                            uint16_t& second, uint16_t& third);
  virtual void GetSchemeColorIndexes(uint32_t scheme, uint16_t& first, uint16_t& second,
                                     uint16_t& third);
  virtual uint32_t GetColorCount();  // 21
  // The pixel of a palette index; 21 or more (or negative) writes
  // "asked for color pixel at index number %d, which is out of range" and
  // answers index 0.
  virtual Pixel GetPixel(int index);

  // Allocates the 21 palette colours in index order on the default screen,
  // colormap and visual of the widget's display (AllocNamedOrClosest). Each
  // failure writes "failed to alloc color <spec>" and leaves that pixel 0.
  void AllocateColors(Widget w);

  // The colour value of a palette index ("RGB:00/00/FF"), or null.
  static const char* GetColorSpec(uint32_t index);

  // The String-to-Pixel converter registered by RegisterPixelConverter.
  static Boolean ConvertStringToPixel(Display* display, XrmValue* args, Cardinal* argCount,
                                      XrmValue* from, XrmValue* to, XtPointer* data);

 private:
  Pixel* m_pixels;
};

// Allocates the colour named by `spec` read-only, or, when that fails, the
// closest colour of the colormap whose three components each lie within
// 35000 (16-bit scale) of the wanted ones. Returns 0 with *pixel set, or 1
// (unparsable name, or nothing close enough could be allocated).
int AllocNamedOrClosest(Display* display, Colormap colormap, Visual* visual, const char* spec,
                        Pixel* pixel);

// Registers CColorTable::ConvertStringToPixel as the toolkit's String to
// Pixel converter (cached per display, reference counted; freed pixels go
// back to their colormap). Only the first call in a process does anything.
// Called before the application object is created.
void RegisterPixelConverter();

#endif

/*
 * Writes a print run as PostScript into the output file and measures text with the character
 * widths of AFM font metrics. StartDoc opens the file, writes the prolog and clears the widths, so
 * LoadFonts, which fills them and defines the fonts C0 to C5, must come after it and before text
 * is measured or drawn. Each sheet then lies between StartPage and EndPage, and EndDoc closes the
 * file. The drawing methods write page coordinates followed by a short operator of the prolog.
 */
#include "print/engine/CPostScriptDeviceContext.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "print/engine/KDR_FontFiles.h"
#include "print/engine/KDR_FontTables.h"
#include "foundation/CFile.h"

namespace {

// Operands are popped from the end, so the pair written last is the point where moveto starts the
// path. GR and WR work between gsave and grestore, which keeps their grey and line width away from
// what is drawn next.
const char* const kProlog[] = {
    "%%EndComments",
    "/M { moveto } bind def",
    "/S { show } bind def",
    "/LW { setlinewidth } bind def",
    "/F { findfont exch scalefont setfont } bind def",
    "/SW { dup stringwidth pop } bind def",
    "/SL { M S } bind def",
    "/SM { exch sub 2 div 0 rmoveto S } bind def",
    "/SR { exch sub 0 rmoveto S } bind def",
    "/L",
    "  { gsave",
    "      M lineto stroke",
    "    grestore",
    "  } bind def",
    "/R",
    "  { gsave",
    "      M lineto lineto lineto",
    "\t     closepath stroke",
    "      grestore",
    "  } bind def",
    "/GR",
    "  { gsave",
    "      newpath",
    "      0 LW",
    "      0.9 setgray",
    "      M lineto lineto lineto",
    "      closepath",
    "      gsave 0.9 setgray fill grestore",
    "      stroke",
    "    grestore",
    "  } bind def",
    "/WR",
    "  { gsave",
    "      newpath",
    "      0 LW",
    "      1.0 setgray",
    "      M lineto lineto lineto",
    "      closepath",
    "      gsave 1.0 setgray fill grestore",
    "      stroke",
    "    grestore",
    "  } bind def",
    "/T",
    "  { gsave",
    "      newpath M lineto lineto closepath",
    "      gsave 0.5 setgray fill grestore",
    "      stroke",
    "    grestore",
    "  } bind def",
    "/O",
    "  { gsave",
    "      M curveto stroke",
    "    grestore",
    "  } bind def",
};

// Expects a font dictionary on the stack and leaves a changed copy there. FID is not copied, since
// definefont puts in its own; the Latin-1 encoding makes bytes above 127 print as Latin-1
// characters.
const char* const kFontDefinition[] = {
    "dup length dict begin\n",
    "  {\n",
    "   1 index /FID ne {def}  {pop pop} ifelse\n",
    "  } forall\n",
    "  /Encoding ISOLatin1Encoding def \n",
    "  currentdict \n",
    "end \n",
};

const char* const kDefaultFamily[2] = {"Times", "Helvetica"};

void CopyBounded(char* dest, size_t size, const char* src) {
  std::snprintf(dest, size, "%s", src != nullptr ? src : "");
}

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

bool StartsWith(const char* line, const char* prefix) {
  return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

CPostScriptDeviceContext::CPostScriptDeviceContext(CFile* output, const char* fontSearchType,
                                                   int landscape, int paperWidth,
                                                   int paperHeight)
    : m_useExternalFiles(KDR_FontFiles::UseExternalFiles() ? 1 : 0),
      m_fontSearchType(),
      m_output(output),
      m_bodyTypeface(),
      m_headlineTypeface(),
      m_fontNames(),
      m_charWidths(),
      m_landscape(landscape),
      m_paperWidth(paperWidth),
      m_paperHeight(paperHeight) {
  CopyBounded(m_fontSearchType, sizeof(m_fontSearchType), fontSearchType);
}

CPostScriptDeviceContext::~CPostScriptDeviceContext() = default;

int CPostScriptDeviceContext::StartDoc() {
  std::memset(m_charWidths, 0, sizeof(m_charWidths));
  int status = m_output->Open("w+");
  if (status != 0) return status;
  if ((status = m_output->Printf("%%!PS-Adobe-2.0\n")) != 0) return status;
  // The path is the user's; a control character could end the comment.
  std::string title = m_output->GetPath();
  for (char& c : title)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  if ((status = m_output->Printf("%%%%Title:  %s\n", title.c_str())) != 0) return status;
  for (const char* line : kProlog)
    if ((status = m_output->Printf("%s\n", line)) != 0) return status;
  return m_output->Printf(" %%%%EndProlog\n\n");
}

int CPostScriptDeviceContext::StartPage() {
  // showpage resets the line width and the dash; the next sheet must set
  // them again.
  ForgetPenCache();
  // PostScript counts in 1/72 inch. With this scale a page unit is 1/1000 inch, as 1000 times
  // 0.072 is 72.
  int status = m_output->Printf("0.072 0.072 scale\n");
  if (status != 0 || m_landscape == 0) return status;
  if ((status = m_output->Printf("90 rotate\n")) != 0) return status;
  // After the turn, y grows toward the left edge of the upright paper, so the origin must move
  // from the lower left corner to the lower right one. A landscape sheet 8500 high writes "0 -8500
  // translate".
  return m_output->Printf("0 -%d translate\n", m_paperHeight);
}

int CPostScriptDeviceContext::EndPage() { return m_output->Printf("showpage\n"); }

int CPostScriptDeviceContext::EndDoc() {
  int status = m_output->Printf("%%%%Trailer");
  // The file is closed even when the trailer could not be written; the trailer's error then goes
  // before that of the close.
  int closed = m_output->Close();
  return status != 0 ? status : closed;
}

int CPostScriptDeviceContext::DrawLine(int x1, int y1, int x2, int y2) {
  return m_output->Printf("%d %d %d %d L\n", x2, Y(y2), x1, Y(y1));
}

int CPostScriptDeviceContext::WriteRectOp(int left, int top, int right, int bottom,
                                          const char* op) {
  // The operator pops the corners in reverse: it starts at the left top and goes by the left
  // bottom and right bottom to the right top.
  return m_output->Printf("%d %d %d %d %d %d %d %d %s\n", right, Y(top), right, Y(bottom), left,
                          Y(bottom), left, Y(top), op);
}

int CPostScriptDeviceContext::DrawRect(int left, int top, int right, int bottom) {
  return WriteRectOp(left, top, right, bottom, "R");
}

int CPostScriptDeviceContext::FillGreyRect(int left, int top, int right, int bottom) {
  return WriteRectOp(left, top, right, bottom, "GR");
}

int CPostScriptDeviceContext::FillWhiteRect(int left, int top, int right, int bottom) {
  return WriteRectOp(left, top, right, bottom, "WR");
}

int CPostScriptDeviceContext::DrawFoldedCorner(int left, int top, int right, int bottom) {
  // The control points of the curves lie a sixth of the width and an eighth of the height inside:
  // 600 by 800 gives 100 for both a and c.
  int a = (right - left) / 6;
  int c = (bottom - top) / 8;
  // The grey triangle goes first, so that the curves are stroked over it and not hidden by it.
  int status = m_output->Printf("%d %d %d %d %d %d T\n", right, Y(bottom), left, Y(bottom), right,
                                Y(top));
  if (status != 0) return status;
  // For O the last pair is the start, the pair before it the end, and the first two pairs are the
  // control points. This curve runs down the left side; the next runs along the top from right to
  // left.
  status = m_output->Printf("%d %d %d %d %d %d %d %d O\n", left + a, Y(top + c), left + a,
                            Y(bottom - c), left, Y(bottom), left, Y(top));
  if (status != 0) return status;
  return m_output->Printf("%d %d %d %d %d %d %d %d O\n", right - a, Y(top + c), left + a,
                          Y(top + c), left, Y(top), right, Y(top));
}

int CPostScriptDeviceContext::DrawText(int x, int y, const char* text) {
  int status = m_output->Printf("%ld %ld M\n", static_cast<long>(x),
                                static_cast<long>(Y(y + GetAscent())));
  if (status != 0) return status;
  // Texts come from other users: control bytes are escaped so that they
  // cannot break the string literal or the line.
  std::string literal;
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    unsigned char b = static_cast<unsigned char>(*p);
    if (b == '(' || b == ')' || b == '\\') {
      literal += '\\';
      literal += static_cast<char>(b);
    } else if (b < 0x20 || b == 0x7F) {
      char escape[8];
      // The escape has three octal digits even for small values, so that a digit following in the
      // text is not read as part of it: a tab before a 5 becomes \0115.
      std::snprintf(escape, sizeof(escape), "\\%03o", b);
      literal += escape;
    } else {
      literal += static_cast<char>(b);
    }
  }
  return m_output->Printf("(%s) S\n", literal.c_str());
}

int CPostScriptDeviceContext::GetTextWidth(const char* text) {
  if (text == nullptr || m_typeface < 0 || m_typeface > 1 || m_style < 0 || m_style > 2) return 0;
  long sum = 0;
  // The bytes are read as unsigned, so that characters above 127 index the upper half of the table
  // and not negative places.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
    sum += m_charWidths[m_typeface][m_style][*p];
  // AFM widths are thousandths of the font size. t counts tenths of a unit, and a last digit of 5
  // or more rounds up: a sum of 1668 at size 139 gives 2318, then 2328, and the answer is 232.
  long long t = static_cast<long long>(sum) * GetFontSize() * 10 / 1000;
  if (t % 10 >= 5) t += 10;
  return static_cast<int>(t / 10);
}

int CPostScriptDeviceContext::GetTextHeight(const char*) { return GetFontSize(); }

int CPostScriptDeviceContext::SelectFont(int typeface, int style, int sizeClass) {
  long t = 10L * FontSizeFor(typeface, sizeClass);
  // Must number the fonts as LoadFonts defines them, three styles to a typeface: typeface 1 with
  // style 2 is C5. A pair out of range prints with C0.
  int index = (typeface >= 0 && typeface <= 1 && style >= 0 && style <= 2) ? typeface * 3 + style
                                                                           : 0;
  return m_output->Printf("%ld.%ld /C%d F\n", t / 10, t % 10, index);
}

int CPostScriptDeviceContext::SetLineWidth(int width) {
  int w = (m_sizeScheme + 1) * width * 4;
  // To PostScript a width of 0 means the thinnest line the device can draw, so 1 unit is the least
  // written. Size scheme 1 with width 2 gives 16.
  if (w == 0) w = 1;
  return m_output->Printf("%d LW\n", w);
}

int CPostScriptDeviceContext::SetDash(int kind) {
  if (kind == 0) return m_output->Printf("[] 0 setdash\n");
  // One number serves for dash and gap alike: 41 units drawn, 41 left out. A kind other than 0 and
  // 1 writes nothing and leaves the dash in force.
  if (kind == 1) return m_output->Printf("[%d] 0 setdash\n", 41);
  return 0;
}

int CPostScriptDeviceContext::GetPageRect(int* left, int* top, int* right, int* bottom,
                                          int* paperLeft, int* paperTop, int* paperRight,
                                          int* paperBottom) {
  *left = *paperLeft = 0;
  *top = *paperTop = 0;
  *right = *paperRight = m_paperWidth;
  *bottom = *paperBottom = m_paperHeight;
  return 0;
}

void CPostScriptDeviceContext::ResolveFamily(const char* line, const char* family, int typeface,
                                             bool same) {
  size_t n = std::strlen(family);
  // The family must be followed directly by a comma or by a hyphen and a known variant. For the
  // family Times, "Times-Bold," fills style 2, while "Times-BoldItalic," is passed over. When
  // several lines fit one style, the last one wins.
  if (n == 0 || std::strncmp(line, family, n) != 0) return;
  int style = -1;
  char name[kFontNameSize];
  if (line[n] == ',') {
    style = 0;
    CopyBounded(name, sizeof(name), family);
  } else if (line[n] == '-') {
    const char* end = std::strchr(line + n, ',');
    size_t len = end != nullptr ? static_cast<size_t>(end - (line + n)) : std::strlen(line + n);
    std::string variant(line + n, len);
    if (variant == "-Roman")
      style = 0;
    else if (variant == "-Italic" || variant == "-Oblique")
      style = 1;
    else if (variant == "-Bold")
      style = 2;
    if (style < 0) return;
    std::snprintf(name, sizeof(name), "%s%s", family, variant.c_str());
  } else {
    return;
  }
  CopyBounded(m_fontNames[typeface][style], kFontNameSize, name);
  // When both typefaces use one family, the lines are matched once and the name is stored for the
  // headline as well.
  if (same) CopyBounded(m_fontNames[1][style], kFontNameSize, name);
}

int CPostScriptDeviceContext::ResolveFontNames(const char* bodyFamily,
                                               const char* headlineFamily) {
  const char* body = bodyFamily != nullptr ? bodyFamily : "";
  const char* headline = headlineFamily != nullptr ? headlineFamily : "";
  bool same = std::strcmp(body, headline) == 0;
  auto apply = [&](const char* line) {
    if (line[0] == '#') return;
    ResolveFamily(line, body, 0, same);
    if (!same) ResolveFamily(line, headline, 1, false);
  };
  if (m_useExternalFiles == 0) {
    for (const char* line : kFontDictionary) apply(line);
    return 0;
  }
  KDR_String path;
  if (!KDR_FontFiles::FindFile(nullptr, "fonts.dic", nullptr, "%R/%A/fonts/%N:%R/%a/fonts/%N",
                               path))
    return 1;
  CFile file(path);
  int status = file.Open("r");
  if (status != 0) return status;
  char line[kLineSize];
  bool wholeLine = true;  // the piece begins a line of the file
  while (file.GetLine(line, sizeof(line)) == 0) {
    bool begins = wholeLine;
    size_t n = std::strlen(line);
    // GetLine may hand out a long line in pieces. A piece without a newline means that the next
    // one continues the same line and must not be matched as an entry of its own.
    wholeLine = n > 0 && line[n - 1] == '\n';
    if (begins) apply(line);
  }
  file.Close();
  return 0;
}

// Reads from the stream, or from the built-in lines when the stream is null, up to EndCharMetrics.
// Input that ends earlier answers a code and leaves metrics untouched, though widths already read
// stay in m_charWidths.
int CPostScriptDeviceContext::ParseAfm(CFile* stream, const char* const* lines, int lineCount,
                                       int t, int s, KDR_FontMetricsTable& metrics) {
  if (t < 0 || t > 1 || s < 0 || s > 2) return 0;
  long ascender = 0, descender = 0;
  // 2 stands for a font that does not say whether its pitch is fixed; it is treated as fixed if a
  // CharWidth line is found.
  int fixedPitch = 2;
  bool charWidthSet = false;
  long charWidthX = 0, charWidthY = 0;
  int status = 0;
  int next = 0;
  char line[kLineSize];
  for (;;) {
    if (stream != nullptr) {
      status = stream->GetLine(line, sizeof(line));
      if (status != 0) break;
    } else {
      if (lines == nullptr || next >= lineCount) {
        status = 100;
        break;
      }
      // Two characters fewer than the buffer leave room for the newline and the terminating zero.
      std::snprintf(line, sizeof(line), "%.*s\n", kLineSize - 2, lines[next++]);
    }
    if (StartsWith(line, "EndCharMetrics")) break;
    if (StartsWith(line, "Ascender")) {
      ascender = std::strtol(SkipBlanks(line + 8), nullptr, 10);
    } else if (StartsWith(line, "Descender")) {
      // AFM gives the depth below the baseline as a negative number; it is kept positive, so -217
      // becomes 217.
      descender = -std::strtol(SkipBlanks(line + 9), nullptr, 10);
    } else if (StartsWith(line, "IsFixedPitch")) {
      fixedPitch = StartsWith(SkipBlanks(line + 12), "true") ? 1 : 0;
    } else if (StartsWith(line, "CharWidth")) {
      charWidthSet = true;
      char* end = nullptr;
      charWidthX = std::strtol(SkipBlanks(line + 9), &end, 10);
      charWidthY = std::strtol(SkipBlanks(end), nullptr, 10);
    } else if (StartsWith(line, "C ")) {
      // From "C 65 ; WX 722 ; N A ;" come the width 722 and the glyph name A. The number after C
      // is passed over: the fonts are re-encoded, so the name's place in kGlyphNames decides the
      // code.
      const char* wx = std::strstr(line, "WX");
      if (wx == nullptr) continue;
      char* end = nullptr;
      long width = std::strtol(SkipBlanks(wx + 2), &end, 10);
      const char* n = std::strchr(end, 'N');
      if (n == nullptr) continue;
      n = SkipBlanks(n + 1);
      size_t len = std::strcspn(n, " \t;\r\n");
      std::string glyph(n, len);
      for (int code = 0; code < 256; ++code) {
        if (glyph == kGlyphNames[code]) {
          m_charWidths[t][s][code] = static_cast<int>(width);
          break;
        }
      }
      // A fixed-pitch font that has given no CharWidth so far takes the width of this glyph for
      // it.
      if (fixedPitch == 1 && !charWidthSet) {
        charWidthX = width;
        charWidthSet = true;
      }
    }
  }
  // Codes without a width of their own get the common one, 600 for "CharWidth 600 0". A font
  // declared proportional keeps 0 there.
  if ((fixedPitch == 1 || fixedPitch == 2) && charWidthSet && status == 0) {
    for (int& w : m_charWidths[t][s])
      if (w == 0) w = static_cast<int>(charWidthX + charWidthY);
  }
  if (status != 0) return status;
  for (int z = 0; z < 3; ++z) {
    // The division cuts to whole units: an ascender of 683 at size 139 gives 94.
    int size = FontSizeFor(t, z);
    metrics[t][s][z] = {size, static_cast<int>(ascender * size / 1000),
                        static_cast<int>(descender * size / 1000), 0};
  }
  return 0;
}

bool CPostScriptDeviceContext::HasMetrics(int t, const KDR_FontMetricsTable& metrics) const {
  // Testing size class 1 is enough, since ParseAfm sets the three classes together and LoadMetrics
  // clears them together.
  for (int s = 0; s < 3; ++s)
    if (m_fontNames[t][s][0] == '\0' || metrics[t][s][1].size == 0) return false;
  return true;
}

int CPostScriptDeviceContext::LoadMetrics(int t, KDR_FontMetricsTable& metrics) {
  for (int s = 0; s < 3; ++s) {
    std::memset(m_charWidths[t][s], 0, sizeof(m_charWidths[t][s]));
    for (int z = 0; z < 3; ++z) metrics[t][s][z] = {0, 0, 0, 0};
    if (m_fontNames[t][s][0] == '\0') continue;
    if (m_useExternalFiles != 0) {
      KDR_String path;
      // A missing metric file ends LoadFonts with 1; the default family is not tried.
      if (!KDR_FontFiles::FindFile(m_fontSearchType, m_fontNames[t][s], ".afm",
                                   "%R/%A/fonts/%N%S:%R/%a/fonts/%N%S", path))
        return 1;
      CFile file(path);
      int status = file.Open("r");
      if (status != 0) return status;
      // The answer of ParseAfm is not passed on: an incomplete file leaves the sizes at 0, which
      // HasMetrics finds, and LoadFonts then turns to the default family.
      ParseAfm(&file, nullptr, 0, t, s, metrics);
      if ((status = file.Close()) != 0) return status;
    } else {
      for (const KDR_BuiltinAfm& afm : kBuiltinAfm) {
        if (std::strcmp(afm.fontName, m_fontNames[t][s]) == 0) {
          ParseAfm(nullptr, afm.lines, afm.lineCount, t, s, metrics);
          break;
        }
      }
    }
  }
  return 0;
}

int CPostScriptDeviceContext::LoadFonts(const char* bodyFamily, const char* headlineFamily,
                                        KDR_FontMetricsTable& metrics) {
  CopyBounded(m_bodyTypeface, sizeof(m_bodyTypeface), bodyFamily);
  CopyBounded(m_headlineTypeface, sizeof(m_headlineTypeface), headlineFamily);
  // Names from an earlier run must not stand in for a family this run
  // cannot resolve.
  std::memset(m_fontNames, 0, sizeof(m_fontNames));
  // With external files a dictionary that cannot be read names no font, so
  // no metric file can be found for any: the fonts fail as for a missing
  // metric file, and nothing is written.
  if (ResolveFontNames(m_bodyTypeface, m_headlineTypeface) != 0 && m_useExternalFiles != 0)
    return 1;
  int status = 0;
  for (int t = 0; t < 2 && status == 0; ++t) {
    status = LoadMetrics(t, metrics);
    if (status != 0 || HasMetrics(t, metrics)) continue;
    // A family without metrics prints with the typeface's default family:
    // zero-size metrics would stack every line on the first.
    char* family = t == 0 ? m_bodyTypeface : m_headlineTypeface;
    // The default family has nothing further to fall back on, so it is not tried a second time.
    if (std::strcmp(family, kDefaultFamily[t]) == 0) continue;
    CopyBounded(family, kFamilySize, kDefaultFamily[t]);
    char saved[3][kFontNameSize];
    std::memcpy(saved, m_fontNames[1 - t], sizeof(saved));
    for (auto& name : m_fontNames[t]) name[0] = '\0';
    // The default families are always in the built-in dictionary, even
    // when the external one does not list them.
    int external = m_useExternalFiles;
    // Only the dictionary is switched to the built-in one. The flag is restored before
    // LoadMetrics, so the metrics still come from external files when those are in use.
    m_useExternalFiles = 0;
    ResolveFontNames(t == 0 ? family : "", t == 1 ? family : "");
    m_useExternalFiles = external;
    std::memcpy(m_fontNames[1 - t], saved, sizeof(saved));
    status = LoadMetrics(t, metrics);
  }
  // A font still without a name has no metric file either (external files
  // whose dictionary names none of the family); its definition would be
  // "/ findfont" with zero-size metrics.
  for (int n = 0; n < 6 && status == 0; ++n)
    if (m_fontNames[n / 3][n % 3][0] == '\0') status = 1;
  // Writing starts only after all six names are known, so a missing name leaves no half-written
  // set of fonts in the document.
  for (int n = 0; n < 6 && status == 0; ++n) {
    status = m_output->Printf("/%s findfont\n", m_fontNames[n / 3][n % 3]);
    for (const char* line : kFontDefinition)
      if (status == 0) status = m_output->Printf("%s", line);
    // definefont wants the name below the dictionary, hence exch; pop removes the font it leaves
    // on the stack.
    if (status == 0) status = m_output->Printf("/C%d exch definefont pop \n\n", n);
  }
  return status;
}

// The built-in font data of the PostScript device: the font dictionary
// (PostScript font name and X pattern per line), the nine AFM 2.0 texts of
// the standard fonts and the glyph names of the ISO Latin-1 encoding by
// character code ("unused" for codes without a glyph).
#ifndef QV_PRINT_ENGINE_KDR_FONTTABLES_H
#define QV_PRINT_ENGINE_KDR_FONTTABLES_H

struct KDR_BuiltinAfm {
  const char* fontName;
  const char* const* lines;
  int lineCount;
};

enum { kBuiltinAfmCount = 9, kFontDictionaryLines = 56 };

extern const KDR_BuiltinAfm kBuiltinAfm[kBuiltinAfmCount];
extern const char* const kGlyphNames[256];
extern const char* const kFontDictionary[kFontDictionaryLines];

#endif

// Text in UTF-8 in the program's character set, ISO 8859-1 (Latin-1): what
// the fonts of the windows, the print-out and the store hold.
#ifndef QV_LIB_VOBJECT_VLATIN1_H
#define QV_LIB_VOBJECT_VLATIN1_H

// True when the text holds at least one byte from 0x80 up and every such
// byte belongs to a well-formed UTF-8 sequence (no overlong forms, no
// surrogates, nothing past U+10FFFF): text that another program wrote in
// UTF-8, which a Latin-1 text almost never is.
bool VLIB_isUtf8(const char* text);

// Rewrites the UTF-8 sequences of the text, in place, in Latin-1: a
// character that Latin-1 has as that character, any other as the nearest
// that it has (’ as ', “ as ", – as -, … as ..., € as EUR, Ł as L, a
// letter with a mark that Latin-1 lacks as the plain letter), else "?";
// zero-width characters and the byte-order mark go. A byte that belongs
// to no well-formed sequence stays as it is. The text never grows.
void VLIB_utf8ToLatin1(char* text);

#endif

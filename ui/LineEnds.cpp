// Line-end conversion.
#include "ui/LineEnds.h"

void NormalizeLineEnds(KDR_String& text) {
  uint32_t cr;
  if (!text.Find('\r', cr)) return;
  // The length test keeps a final '\r' from being read past. In "a\rb\r\n" the first '\r' stands
  // alone, so the result is "a\nb\n\n".
  if (cr + 1 < text.GetLength() && text.GetAt(cr + 1) == '\n')
    text.ReplaceAll("\r\n", "\n");
  else if (cr > 0 && text.GetAt(cr - 1) == '\n')
    text.ReplaceAll("\n\r", "\n");
  else
    text.ReplaceAll("\r", "\n");
}

// Expects bare line feeds: an existing "\r\n" would become "\r\r\n".
void ConvertToCRLF(KDR_String& text) { text.ReplaceAll("\n", "\r\n"); }

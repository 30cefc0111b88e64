// The program's locale: the user's, with Latin-1 character classes.
#include "app/ProgramLocale.h"

#include <X11/Xlib.h>
#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstring>

namespace {

// A codeset name reduced to letters and digits in upper case
// ("iso-8859-1" and "ISO8859_1" both read "ISO88591").
std::string Plain(const char* codeset) {
  std::string plain;
  for (const char* p = codeset; p != nullptr && *p != '\0'; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p)))
      plain += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return plain;
}

bool UseLatin1CharacterClasses() {
  const char* current = setlocale(LC_CTYPE, nullptr);
  const std::string name = current != nullptr ? current : "C";
  for (const std::string& candidate : Latin1LocaleCandidates(name))
    if (setlocale(LC_CTYPE, candidate.c_str()) != nullptr && Latin1CharacterClasses())
      return true;
  setlocale(LC_CTYPE, name.c_str());
  return false;
}

}  // namespace

std::vector<std::string> Latin1LocaleCandidates(const std::string& name) {
  const std::string language = name.substr(0, name.find_first_of(".@"));
  std::vector<std::string> candidates;
  if (!language.empty() && language != "C" && language != "POSIX") {
    const std::string modifier =
        name.find('@') != std::string::npos ? name.substr(name.find('@')) : "";
    for (const char* codeset : {".ISO-8859-1", ".iso88591", ".ISO8859-1"})
      candidates.push_back(language + codeset + modifier);
    candidates.push_back(language);
  }
  candidates.push_back("C");
  return candidates;
}

bool Latin1CharacterClasses() {
  const char* name = setlocale(LC_CTYPE, nullptr);
  if (name != nullptr && (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0))
    return true;
  return Plain(nl_langinfo(CODESET)) == "ISO88591";
}

String ProgramLanguageProc(Display*, String name, XtPointer) {
  if (setlocale(LC_ALL, name != nullptr ? name : "") == nullptr)
    XtWarning("locale not supported by C library, locale unchanged");
  // Typed and pasted text reaches the fields, and their values the
  // program, in the character set of the character classes: Latin-1.
  if (!Latin1CharacterClasses()) UseLatin1CharacterClasses();
  if (!XSupportsLocale()) {
    XtWarning("locale not supported by Xlib, locale set to C");
    setlocale(LC_ALL, "C");
  }
  if (XSetLocaleModifiers("") == nullptr)
    XtWarning("X locale modifiers not supported, using default");
  return setlocale(LC_CTYPE, nullptr);
}

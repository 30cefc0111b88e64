// The vObject writer: exact text, folding, encodings, sinks and options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/vobject/vencoding.h"
#include "lib/vobject/vgen.h"
#include "lib/vobject/vparse.h"
#include "tests/lib/vobject/vobject_test_util.h"

namespace {

using vtest::Parsed;
using vtest::Write;

// Builds small vObject trees by hand or by parsing, writes them out and checks the result, mostly
// byte for byte. The helpers hang properties on a component and parameters on a property, so
// destroying the component list at the end of a test releases the whole tree. Adding puts a record
// at the head of its list, so hand-built trees are written in the reverse order of the calls,
// while parsed properties keep the order of the text. Text goes through vtest::Write, which
// measures first and then checks that the NUL lands exactly at the measured end. Option numbers
// are bits: 12 is 4 plus 8.
vComponent* Component(const char* name) {
  return VLIB_new_vComponent(0x400, name, nullptr, nullptr, nullptr);
}

// A length of -1 takes the bytes as NUL-terminated text; binary data needs its real count. The
// component owns the property once it is added, so the returned pointer serves only for adding
// parameters or changing values and is not destroyed by the caller.
vProperty* AddProperty(vComponent* c, const char* name, const void* bytes,
                       int32_t length) {
  vProperty* p = VLIB_new_vProperty(
      0x200, name, VLIB_new_vValue(0x100, bytes, length, nullptr), nullptr,
      nullptr);
  VLIB_addComponentProperty(c, p);
  return p;
}

void AddNamedParameter(vProperty* p, const char* name, const char* value) {
  VLIB_addPropertyParameter(
      p, VLIB_new_vParameter(0x300, name,
                             VLIB_new_vValue(0x100, value, -1, nullptr),
                             nullptr));
}

// A bare parameter has an empty name and code 0x301, and is written as its value alone: ";WORK",
// with no "=".
void AddBareParameter(vProperty* p, const char* value) {
  VLIB_addPropertyParameter(
      p, VLIB_new_vParameter(0x301, "",
                             VLIB_new_vValue(0x100, value, -1, nullptr),
                             nullptr));
}

// Every list is written from its head, so the last property added, X-EMPTY, comes first and
// VERSION last, and TEL shows VOICE before WORK.
TEST(VObjectWriter, SmallCardExactText) {
  vComponent* c = Component("vcard");
  AddProperty(c, "version", "2.1", -1);
  AddProperty(c, "REV", "19980629T183223Z", -1);
  vProperty* fn = AddProperty(c, "FN", "Given Family", -1);
  AddNamedParameter(fn, "encoding", "QUOTED-PRINTABLE");
  vProperty* n = AddProperty(c, "N", "Family;Given", -1);
  AddNamedParameter(n, "ENCODING", "QUOTED-PRINTABLE");
  vProperty* tel = AddProperty(c, "TEL", "555", -1);
  AddBareParameter(tel, "WORK");
  AddBareParameter(tel, "VOICE");
  // Without any value the property is written as its bare name, without even the colon.
  VLIB_setPropertyValues(AddProperty(c, "X-EMPTY", nullptr, 0), nullptr);

  std::string text = Write(c, VLIB_GEN_BASE64_BLANK | VLIB_GEN_NO_FOLD_NAMES);
  EXPECT_EQ(text,
            "BEGIN:VCARD\r\n"
            "X-EMPTY\r\n"
            "TEL;VOICE;WORK:555\r\n"
            "N;ENCODING=QUOTED-PRINTABLE:Family;Given\r\n"
            "FN;ENCODING=QUOTED-PRINTABLE:Given Family\r\n"
            "REV:19980629T183223Z\r\n"
            "VERSION:2.1\r\n"
            "END:VCARD\r\n");
  // Names were upper-cased in the tree.
  EXPECT_STREQ(c->name, "VCARD");
  // The writer upper-cases names in place, so writing changes the tree it is given. The parameter
  // was added as "encoding".
  EXPECT_STREQ(fn->parameters->name, "ENCODING");
  VLIB_destroy_vComponentList(&c);
}

// The column arithmetic behind the expected texts: a plain or Base64 line is cut after 74
// characters and goes on after CRLF and one blank. Quoted-printable uses "=" and CRLF instead,
// with no blank, because a blank there would be read back as content.
TEST(VObjectWriter, FoldingOfPlainQuotedPrintableAndBase64Values) {
  std::string x100(100, 'x');
  vComponent* plain = Component("A");
  AddProperty(plain, "NOTE", x100.c_str(), -1);
  // "NOTE:" takes 5 columns, so 69 of the 100 characters fill the line to 74 and 31 are left for
  // the next.
  EXPECT_EQ(Write(plain, 12),
            "BEGIN:A\r\nNOTE:" + std::string(69, 'x') + "\r\n " +
                std::string(31, 'x') + "\r\nEND:A\r\n");
  VLIB_destroy_vComponentList(&plain);

  // Quoted-printable is broken only by its own soft breaks.
  vComponent* qp = Component("A");
  AddNamedParameter(AddProperty(qp, "NOTE", x100.c_str(), -1), "ENCODING",
                    "QUOTED-PRINTABLE");
  // The name part up to the colon is 31 characters; 41 more make 72, and the "=" of the soft break
  // stands in column 73. The other 59 characters follow.
  EXPECT_EQ(Write(qp, 12),
            "BEGIN:A\r\nNOTE;ENCODING=QUOTED-PRINTABLE:" +
                std::string(41, 'x') + "=\r\n" + std::string(59, 'x') +
                "\r\nEND:A\r\n");
  VLIB_destroy_vComponentList(&qp);

  // An encoded byte that ends at column 74: the soft break that follows is
  // not broken again by the writer.
  vComponent* edge = Component("A");
  std::string x40 = std::string(40, 'x') + "\r\nend";
  AddNamedParameter(AddProperty(edge, "NOTE", x40.c_str(), -1), "ENCODING",
                    "QUOTED-PRINTABLE");
  // 31 name characters, 40 x and "=0D" make 74, so the "=" of the soft break falls in column 75. A
  // fold put before it would split the break and spoil the value, which the parse below would
  // show.
  EXPECT_EQ(Write(edge, 12),
            "BEGIN:A\r\nNOTE;ENCODING=QUOTED-PRINTABLE:" + std::string(40, 'x') +
                "=0D=\r\n=0Aend\r\nEND:A\r\n");
  Parsed back(Write(edge, 12), 0);
  ASSERT_NE(back.component, nullptr);
  EXPECT_EQ(std::string(back.component->properties->values->text), x40);
  VLIB_destroy_vComponentList(&edge);

  std::string bytes(60, '\0');
  // The first byte is 0, and from i = 37 the product passes 255 and wraps (259 becomes 3). The
  // value therefore holds NULs and high bytes, and has to be added with its count of 60.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  vComponent* b64 = Component("A");
  AddNamedParameter(AddProperty(b64, "PHOTO", bytes.data(), 60), "ENCODING",
                    "BASE64");
  std::string text = Write(b64, 12);
  char* encoded = nullptr;
  ASSERT_EQ(VLIB_convertToBase64(bytes.data(), 60, &encoded), 0u);
  std::string all = encoded;
  free(encoded);
  ASSERT_EQ(all.size(), 80u);
  // 60 bytes give 80 Base64 characters. "PHOTO;ENCODING=BASE64:" takes 22 columns, so 52
  // characters reach column 74 and 28 go to the folded line. Option 4 adds the empty line after
  // them.
  EXPECT_EQ(text, "BEGIN:A\r\nPHOTO;ENCODING=BASE64:" + all.substr(0, 52) +
                      "\r\n " + all.substr(52) + "\r\n\r\nEND:A\r\n");
  // Read back, the picture is whole.
  Parsed parsed(text, 0);
  ASSERT_NE(parsed.component, nullptr);
  EXPECT_EQ(vtest::ValueBytes(parsed.component->properties->values), bytes);
  // Without option 4 there is no empty line.
  EXPECT_EQ(Write(b64, 8).find("\r\n\r\n"), std::string::npos);
  VLIB_destroy_vComponentList(&b64);
}

// The parameter alone is longer than a line: "X-LONG;X-PARAM=" is 15 characters and the value 80.
// Option 0 breaks inside the run of p; option 8 lets the line grow to 96 with the colon, and the
// value then starts on a folded line.
TEST(VObjectWriter, NamesFoldUnlessOption8) {
  vComponent* c = Component("A");
  vProperty* p = AddProperty(c, "X-LONG", "v", -1);
  std::string longValue(80, 'p');
  AddNamedParameter(p, "X-PARAM", longValue.c_str());
  std::string folded = Write(c, 0);
  EXPECT_NE(folded.find("\r\n p"), std::string::npos);
  std::string unfolded = Write(c, 8);
  // Names and parameters stay on one line; the value, folded always,
  // begins on the next.
  EXPECT_EQ(unfolded, "BEGIN:A\r\nX-LONG;X-PARAM=" + longValue +
                          ":\r\n v\r\nEND:A\r\n");
  VLIB_destroy_vComponentList(&c);
}

TEST(VObjectWriter, QuotedValuesAndRawOption) {
  vComponent* c = Component("A");
  vProperty* q = AddProperty(c, "NOTE", "a\\b\r\nc", -1);
  // A new value has marker 0 and would be written as plain text. The quoted marker makes the
  // writer add the double quotes, double the backslash and turn CRLF into a backslash and "n".
  q->values->marker = VLIB_MARK_QUOTED;
  EXPECT_EQ(Write(c, 12), "BEGIN:A\r\nNOTE:\"a\\\\b\\nc\"\r\nEND:A\r\n");
  VLIB_destroy_vComponentList(&c);

  // Option 1 writes decoded quoted-printable values as they are held.
  Parsed parsed("BEGIN:A\r\nNOTE;ENCODING=QUOTED-PRINTABLE:a=3Db\r\nEND:A\r\n",
                0);
  ASSERT_NE(parsed.component, nullptr);
  // The raw result still names quoted-printable in its parameter although "=" is no longer
  // encoded, so it is not a text to parse again. Option 0 encodes it back to "=3D".
  EXPECT_EQ(Write(parsed.component, VLIB_GEN_RAW),
            "BEGIN:A\r\nNOTE;ENCODING=QUOTED-PRINTABLE:a=b\r\nEND:A\r\n");
  EXPECT_EQ(Write(parsed.component, 0),
            "BEGIN:A\r\nNOTE;ENCODING=QUOTED-PRINTABLE:a=3Db\r\nEND:A\r\n");
}

// The option cuts off the siblings of the component passed in, not the levels below it. Destroying
// the list from a also frees b, which is linked behind it.
TEST(VObjectWriter, FirstComponentOnlyKeepsItsChildren) {
  vComponent* a = Component("A");
  vComponent* b = Component("B");
  a->next = b;
  VLIB_addComponentChild(a, Component("K"));
  EXPECT_EQ(Write(a, VLIB_GEN_FIRST_ONLY),
            "BEGIN:A\r\nBEGIN:K\r\nEND:K\r\nEND:A\r\n");
  EXPECT_EQ(Write(a, 0),
            "BEGIN:A\r\nBEGIN:K\r\nEND:K\r\nEND:A\r\nBEGIN:B\r\nEND:B\r\n");
  VLIB_destroy_vComponentList(&a);
}

// The bytes come with a count, so append takes n and relies on no NUL. The result 7 is an
// arbitrary nonzero value that the test expects back from the writing call.
uint32_t Collect(void* argument, const char* bytes, uint32_t n) {
  static_cast<std::string*>(argument)->append(bytes, n);
  return 7;
}

// The buffer text is the reference for the callback and the file. Its quoted-printable line of 90
// characters is too long for one line, so soft breaks pass through all three.
TEST(VObjectWriter, AllSinksGiveTheSameBytes) {
  std::string text =
      "BEGIN:VCARD\r\nNOTE;ENCODING=QUOTED-PRINTABLE:" + std::string(90, 'q') +
      "\r\nTEL;HOME:1\r\nPHOTO;ENCODING=B:AAECAwBAAP8=\r\nEND:VCARD\r\n";
  Parsed parsed(text, 0);
  ASSERT_NE(parsed.component, nullptr);
  std::string buffer = Write(parsed.component, 12);
  // The measured size leaves out the final NUL; buffers need one byte more.
  EXPECT_EQ(VLIB_measureComponents(parsed.component, 12), buffer.size());

  std::string collected;
  EXPECT_EQ(VLIB_writeComponentsToCallback(Collect, &collected,
                                           parsed.component, 12),
            7u);
  EXPECT_EQ(collected, buffer);

  FILE* f = tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(VLIB_writeComponentsToFile(f, parsed.component, 12), 0u);
  // The file position stands behind the written bytes, so without going back the loop below would
  // read nothing.
  rewind(f);
  std::string fromFile;
  char chunk[256];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) fromFile.append(chunk, n);
  fclose(f);
  EXPECT_EQ(fromFile, buffer);

  // The lists below the component write alone too.
  vProperty* tel = parsed.component->properties->next;
  // The "z" filling leaves no NUL of its own in the measured range, so the comparison holds only
  // if the writer ends the text itself.
  std::string params(VLIB_measureParameters(tel->parameters, 12) + 1, 'z');
  VLIB_writeParametersToBuffer(&params[0], tel->parameters, 12);
  EXPECT_STREQ(params.c_str(), "HOME");
  std::string values(VLIB_measureValues(tel->values, 12) + 1, 'z');
  VLIB_writeValuesToBuffer(&values[0], tel->values, 12);
  EXPECT_STREQ(values.c_str(), "1");
  EXPECT_EQ(VLIB_writeComponentsToBuffer(nullptr, parsed.component, 0),
            VLIB_MISSING_ARG);
}

// Parser option 8 keeps commas inside a value, so the X-Q text stays one value. It is unrelated to
// the writer's option 8, which concerns folding of names.
TEST(VObjectWriter, ParsedTextWrittenBackReadsTheSame) {
  std::string text =
      "BEGIN:VCARD\r\n"
      "NOTE;ENCODING=QUOTED-PRINTABLE:" + std::string(150, 'n') + "=0D=0Aend\r\n"
      "X-Q:\"quoted, with: specials\\n\"\r\n"
      "ADR;WORK:;;Street 1;Town;;;\r\n"
      "PHOTO;ENCODING=BASE64:" + std::string(200, 'A') + "\r\n\r\n"
      "END:VCARD\r\n";
  Parsed first(text, 8);
  ASSERT_EQ(first.status, 0u);
  std::string written = Write(first.component, 12);
  Parsed second(written, 8);
  ASSERT_EQ(second.status, 0u);
  // Both trees list the properties in the order of the text.
  std::vector<vProperty*> a = vtest::Properties(first.component);
  std::vector<vProperty*> b = vtest::Properties(second.component);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_STREQ(a[i]->name, b[i]->name);
    // Decoded Base64 can hold NULs, where a string comparison would stop early, so the picture is
    // compared by its recorded length.
    if (std::string(a[i]->name) == "PHOTO") {
      EXPECT_EQ(vtest::ValueBytes(a[i]->values),
                vtest::ValueBytes(b[i]->values));
    } else {
      EXPECT_STREQ(a[i]->values->text, b[i]->values->text) << a[i]->name;
    }
  }
}

}  // namespace

// Representation types: names, values and registration order; values
// from resource files; bad values set through set-values.
// The test support (and GoogleTest) before any X header.
#include "tests/widgets/widget_test_support.h"
#include <Xm/RepType.h>

#include "widgets/QobButtonP.h"
#include "widgets/QobRepType.h"

namespace {

using RepTypeTest = qv::GuiTest;

// The index of a name in `values` is also the byte that a resource of that type holds.
struct TypeCase {
  const char* name;
  std::vector<std::string> values;
};

// Both orders matter here. The position inside a list is the numeric value, so button_toggle is 3
// and 4 is already invalid; the position in the table is the order of registration.
const TypeCase kTypes[] = {
    {"LocationType",
     {"location_east", "location_north", "location_north_east", "location_north_west",
      "location_south", "location_south_east", "location_south_west", "location_west"}},
    {"RulesType", {"rules_date", "rules_option", "rules_text"}},
    {"AccentType", {"accent_box", "accent_none", "accent_underline"}},
    {"BoxType", {"box_none", "box_plain", "box_shadow"}},
    {"BufferType", {"buffer_shared", "buffer_none", "buffer_private"}},
    {"ButtonLayout",
     {"button_label_only", "button_label_on_bottom", "button_label_on_left",
      "button_label_on_right", "button_label_on_top", "button_pixmap_only"}},
    {"ButtonType", {"button_none", "button_push", "button_raise", "button_toggle"}},
};

TEST_F(RepTypeTest, SevenTypesWithTheirValueNamesInRegistrationOrder) {
  // Creating a widget of the set initialises the base class, which
  // registers the types; a second registration changes nothing.
  Widget b = QobCreateButton(shell(), "b", nullptr, 0);
  QobRepTypeRegisterAll();
  // Ids grow with each registration, so comparing each with the one before proves the order.
  // Starting from 0 also requires the first type to have an id above 0.
  XmRepTypeId previous = 0;
  for (const TypeCase& t : kTypes) {
    SCOPED_TRACE(t.name);
    XmRepTypeId id = XmRepTypeGetId(const_cast<char*>(t.name));
    // The fatal form ends the test here, so an invalid id is never used to fetch a record.
    ASSERT_NE(id, XmREP_TYPE_INVALID);
    EXPECT_GT(id, previous) << "registered after the type before it";
    previous = id;
    XmRepTypeEntry entry = XmRepTypeGetRecord(id);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->rep_type_name, t.name);
    ASSERT_EQ(entry->num_values, t.values.size());
    for (size_t i = 0; i < t.values.size(); ++i) {
      EXPECT_EQ(entry->value_names[i], t.values[i]);
      EXPECT_TRUE(XmRepTypeValidValue(id, static_cast<unsigned char>(i), nullptr));
    }
    // The count itself is the first value past the end, 3 for BufferType. Passing no widget keeps
    // Motif from issuing a warning.
    EXPECT_FALSE(XmRepTypeValidValue(id, static_cast<unsigned char>(t.values.size()), nullptr));
    // The record and its parts are copies the caller frees.
    for (size_t i = 0; i < entry->num_values; ++i) XtFree(entry->value_names[i]);
    // The strings go first, then the arrays, and the record last, because the pointers to the
    // other parts are stored in it.
    XtFree(reinterpret_cast<char*>(entry->value_names));
    XtFree(reinterpret_cast<char*>(entry->values));
    XtFree(entry->rep_type_name);
    XtFree(reinterpret_cast<char*>(entry));
  }
  XtDestroyWidget(b);
}

TEST_F(RepTypeTest, ResourceFileValuesConvert) {
  // Xt reads the resource database while it creates a widget, so the lines must be added before
  // the button exists.
  qv::AddResourceLines({"*fromFile.buttonType: button_raise",
                        "*fromFile.buttonLayout: button_label_on_right",
                        "*fromFile.bufferType: buffer_private"});
  Widget b = QobCreateButton(shell(), "fromFile", nullptr, 0);
  // The bytes are positions in kTypes: button_raise is 2, button_label_on_right is 3 and
  // buffer_private is 2.
  EXPECT_EQ(QobBut(b).buttonType, 2);
  EXPECT_EQ(QobBut(b).buttonLayout, 3);
  EXPECT_EQ(QobPrim(b).buffer_type, 2);
}

TEST_F(RepTypeTest, BadValuesThroughSetValuesFallBackToTheDefaultWithAWarning) {
  Widget b = QobCreateButton(shell(), "b", nullptr, 0);
  // Both resources are moved off their fallback values first, so finding the fallback later shows
  // that the bad value was really replaced.
  XtVaSetValues(b, QobNbuttonType, QobBUTTON_TOGGLE, QobNbuttonLayout, QobBUTTON_LABEL_ON_TOP,
                nullptr);
  struct Case {
    const char* resource;
    int bad;
    // A pointer to member lets one loop read whichever field the case is about.
    unsigned char QobButtonPart::*field;
    unsigned char fallback;
  } cases[] = {
      {QobNbuttonType, 9, &QobButtonPart::buttonType, QobBUTTON_PUSH},
      {QobNbuttonLayout, 17, &QobButtonPart::buttonLayout, QobBUTTON_LABEL_ON_BOTTOM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    qvw::WarningCapture warnings;
    // The last valid values are 3 for the type and 5 for the layout, so 9 and 17 are both out of
    // range.
    XtVaSetValues(b, c.resource, c.bad, nullptr);
    EXPECT_EQ(QobBut(b).*c.field, c.fallback);
    ASSERT_FALSE(warnings.texts().empty());
    // Motif's validator names the illegal value.
    EXPECT_TRUE(warnings.Contains(std::to_string(c.bad))) << warnings.all();
  }
}

TEST_F(RepTypeTest, CheckReplacesAnInvalidByteWithTheFallback) {
  Widget b = QobCreateButton(shell(), "b", nullptr, 0);
  qvw::WarningCapture warnings;
  // 3 is the highest button type. It passes, stays as it is and causes no warning, and the
  // fallback 1 is not used.
  unsigned char value = 3;
  EXPECT_TRUE(QobRepTypeCheck(b, QobRButtonType, &value, 1));
  EXPECT_EQ(value, 3);
  EXPECT_TRUE(warnings.texts().empty());

  // One past the end: the byte is overwritten with the fallback 1, the result is False and exactly
  // one warning appears.
  value = 4;
  EXPECT_FALSE(QobRepTypeCheck(b, QobRButtonType, &value, 1));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(warnings.texts().size(), 1u);

  // A type name that was never registered counts as a failed check as well, so 7 becomes the
  // fallback 0.
  value = 7;
  EXPECT_FALSE(QobRepTypeCheck(b, "NoSuchType", &value, 0));
  EXPECT_EQ(value, 0);

  value = 6;  // Motif's own type: etched out
  EXPECT_TRUE(QobRepTypeCheck(b, XmRShadowType, &value, 8));
  EXPECT_EQ(value, 6);
}

TEST_F(RepTypeTest, CheckWithoutAnAddressStopsTheProgram) {
  Widget b = QobCreateButton(shell(), "b", nullptr, 0);
  // GoogleTest runs the statement in a child process, so the stop does not end the test program
  // itself.
  EXPECT_DEATH(QobRepTypeCheck(b, QobRButtonType, nullptr, 1), "precondition failed");
}

}  // namespace

// What the address book's GUI tests do with the pointer and the keyboard:
// a text field typed over, a tab of a tab stack clicked.
#ifndef QV_TESTS_ADDRESSBOOK_AB_GUI_SUPPORT_H
#define QV_TESTS_ADDRESSBOOK_AB_GUI_SUPPORT_H

#include "tests/app/session/session_fixture.h"
#include "tests/platform/guisupport/motif_fields.h"

namespace abgui {

using qv::ClickTab;
using qv::FieldText;
using qv::TypeOver;

}  // namespace abgui

#endif

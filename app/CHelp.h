// Help: the help viewer "peltohelp", a separate program that this one
// starts and drives through the message property "MC_CardMessage" on the
// invisible shell's window.
//
// A topic id is a message id whose text names the topic (10012
// "The_Calendar"); 9996 and 9997 are the viewer commands "HelpIconify" and
// "HelpDeiconify". The viewer is recognised by a top-level window whose
// client window's class hint class begins with "MetaCard".
#ifndef QV_APP_CHELP_H
#define QV_APP_CHELP_H

#include <X11/Intrinsic.h>

#include <cstdint>
#include <string>

// Shows the topic (HelpViewer_ShowTopic). Does nothing before the invisible
// shell exists.
void ShowHelp(uint16_t topic);
// The form of help callbacks; the widget is not used.
void ShowHelpForWidget(Widget w, uint16_t topic);

// Starts the viewer when none runs ("peltohelp -w <window> -d <display> r"
// along $PATH, then a 2-second wait), then sends the topic's message.
void HelpViewer_ShowTopic(uint16_t topic);
// Writes the message property with the five fields. False (and one line on
// standard error) when they would not fit the 256-byte value, or when there
// is no invisible shell.
bool HelpViewer_SendMessage(const char* text);
// True when no viewer window is on the invisible shell's display.
bool HelpViewer_IsAbsent();

// The viewer message text of a topic: the command itself for 9996 and
// 9997, else HelpGo with the topic's name (message 10000).
std::string HelpViewer_MessageText(uint16_t topic);

// The property value: the five fields (id atom, application atom, "0",
// "0", the text), each followed by a NUL. Empty when the whole would pass
// 256 bytes.
std::string HelpViewer_CardMessage(unsigned long idAtom,
                                   unsigned long appAtom, const char* text);

#endif

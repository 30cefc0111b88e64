// Names and values shared by the Qob widget classes: resource names and
// classes, representation-type names with their values, and the callback
// reasons of the set. Resources that Motif already names (marginLeft,
// shadowType, fontList, labelString, ...) have a QobN alias here too, with
// the same text, so that callers can use one prefix throughout.
#ifndef QV_WIDGETS_QOBDEFS_H
#define QV_WIDGETS_QOBDEFS_H

// ---- Representation-type names (registered by QobRepTypeRegisterAll) ----
#define QobRBoxType "BoxType"
#define QobRButtonLayout "ButtonLayout"
#define QobRBufferType "BufferType"
#define QobRButtonType "ButtonType"
#define QobRAccentType "AccentType"
#define QobRRulesType "RulesType"
#define QobRLocationType "LocationType"
#define QobRProc "Proc"

// BoxType
enum { QobBOX_NONE = 0, QobBOX_PLAIN = 1, QobBOX_SHADOW = 2 };
// ButtonLayout: where a button puts its label relative to its pixmap.
enum {
  QobBUTTON_LABEL_ONLY = 0,
  QobBUTTON_LABEL_ON_BOTTOM = 1,
  QobBUTTON_LABEL_ON_LEFT = 2,
  QobBUTTON_LABEL_ON_RIGHT = 3,
  QobBUTTON_LABEL_ON_TOP = 4,
  QobBUTTON_PIXMAP_ONLY = 5
};
// BufferType: how a primitive renders.
enum { QobBUFFER_SHARED = 0, QobBUFFER_NONE = 1, QobBUFFER_PRIVATE = 2 };
// ButtonType
enum { QobBUTTON_NONE = 0, QobBUTTON_PUSH = 1, QobBUTTON_RAISE = 2, QobBUTTON_TOGGLE = 3 };
// AccentType
enum { QobACCENT_BOX = 0, QobACCENT_NONE = 1, QobACCENT_UNDERLINE = 2 };
// RulesType
enum { QobRULES_DATE = 0, QobRULES_OPTION = 1, QobRULES_TEXT = 2 };
// LocationType: the eight compass points.
enum {
  QobLOCATION_EAST = 0,
  QobLOCATION_NORTH = 1,
  QobLOCATION_NORTH_EAST = 2,
  QobLOCATION_NORTH_WEST = 3,
  QobLOCATION_SOUTH = 4,
  QobLOCATION_SOUTH_EAST = 5,
  QobLOCATION_SOUTH_WEST = 6,
  QobLOCATION_WEST = 7
};

// The unspecified-pixmap value used as the default of pixmap resources.
#define QobUNSPECIFIED_PIXMAP ((Pixmap)2)

// ---- Callback reasons (Motif's where Motif has one) ----
enum {
  QobCR_ACTIVATE = 10,         // XmCR_ACTIVATE
  QobCR_ARM = 11,              // XmCR_ARM
  QobCR_DISARM = 12,           // XmCR_DISARM
  QobCR_FOCUS = 18,            // XmCR_FOCUS
  QobCR_RESIZE = 39,           // XmCR_RESIZE
  QobCR_BUTTON3_DOWN = 1047,
  QobCR_BUTTON3_UP = 1048,
  QobCR_CHANGE_MANAGED = 1049,
  QobCR_ENTER = 1052,
  QobCR_LEAVE = 1055,
  QobCR_LOWER = 1056,
  QobCR_RAISE = 1060
};

// ---- Resource names ----
#define QobNactivateCallback "activateCallback"
#define QobNarmBackground "armBackground"
#define QobNarmCallback "armCallback"
#define QobNarmOffset "armOffset"
#define QobNarmed "armed"
#define QobNarmedPixmap "armedPixmap"
#define QobNarmedPixmapMask "armedPixmapMask"
#define QobNbufferType "bufferType"
#define QobNbutton3DownCallback "button3DownCallback"
#define QobNbutton3UpCallback "button3UpCallback"
#define QobNbuttonLayout "buttonLayout"
#define QobNbuttonType "buttonType"
#define QobNcursor "cursor"
#define QobNcursorOn "cursorOn"
#define QobNdeterminate "determinate"
#define QobNdisarmCallback "disarmCallback"
#define QobNemulateMotif "emulateMotif"
#define QobNenterCallback "enterCallback"
#define QobNfillOnArm "fillOnArm"
#define QobNfillOnRaise "fillOnRaise"
#define QobNfocusCallback "focusCallback"
#define QobNfontList "fontList"
#define QobNinsensitivePixmap "insensitivePixmap"
#define QobNinsensitivePixmapMask "insensitivePixmapMask"
#define QobNinstancePointer "instancePointer"
#define QobNlabelAlignment "labelAlignment"
#define QobNlabelDirection "labelDirection"
#define QobNlabelString "labelString"
#define QobNleaveCallback "leaveCallback"
#define QobNlowerCallback "lowerCallback"
#define QobNmarginBottom "marginBottom"
#define QobNmarginLeft "marginLeft"
#define QobNmarginRight "marginRight"
#define QobNmarginTop "marginTop"
#define QobNnumPopupChildren "numPopupChildren"
#define QobNpixmap "pixmap"
#define QobNpixmapMask "pixmapMask"
#define QobNpointerInside "pointerInside"
#define QobNpopupChildren "popupChildren"
#define QobNpreferredHeight "preferredHeight"
#define QobNpreferredWidth "preferredWidth"
#define QobNpretendSensitive "pretendSensitive"
#define QobNraiseBackground "raiseBackground"
#define QobNraiseBorderThickness "raiseBorderThickness"
#define QobNraiseCallback "raiseCallback"
#define QobNraiseForeground "raiseForeground"
#define QobNraised "raised"
#define QobNraisedPixmap "raisedPixmap"
#define QobNraisedPixmapMask "raisedPixmapMask"
#define QobNresizeCallback "resizeCallback"
#define QobNshadowType "shadowType"
#define QobNspacing "spacing"
#define QobNtruncateLabel "truncateLabel"
#define QobNtruncateProc "truncateProc"
#define QobNusePreferredHeight "usePreferredHeight"
#define QobNusePreferredWidth "usePreferredWidth"

// ---- Resource classes ----
#define QobCArmBackground "ArmBackground"
#define QobCArmOffset "ArmOffset"
#define QobCArmed "Armed"
#define QobCArmedPixmap "ArmedPixmap"
#define QobCArmedPixmapMask "ArmedPixmapMask"
#define QobCBufferType "BufferType"
#define QobCButtonLayout "ButtonLayout"
#define QobCButtonType "ButtonType"
#define QobCCursorOn "CursorOn"
#define QobCDeterminate "Determinate"
#define QobCEmulateMotif "EmulateMotif"
#define QobCFillOnArm "FillOnArm"
#define QobCFillOnRaise "FillOnRaise"
#define QobCInsensitivePixmap "InsensitivePixmap"
#define QobCInsensitivePixmapMask "InsensitivePixmapMask"
#define QobCInstancePointer "InstancePointer"
#define QobCLabelAlignment "LabelAlignment"
#define QobCLabelDirection "LabelDirection"
#define QobCPixmapMask "PixmapMask"
#define QobCPretendSensitive "PretendSensitive"
#define QobCRaiseBackground "RaiseBackground"
#define QobCRaiseBorderThickness "RaiseBorderThickness"
#define QobCRaiseForeground "RaiseForeground"
#define QobCRaised "Raised"
#define QobCRaisedPixmap "RaisedPixmap"
#define QobCRaisedPixmapMask "RaisedPixmapMask"
#define QobCReadOnly "ReadOnly"
#define QobCTruncateLabel "TruncateLabel"
#define QobCTruncateProc "TruncateProc"
#define QobCUsePreferredHeight "UsePreferredHeight"
#define QobCUsePreferredWidth "UsePreferredWidth"

#endif

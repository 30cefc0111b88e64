// One component of a tool bar: a button, toggle button, label or spacer.
#include "ui/CToolbar.h"

#include <X11/IntrinsicP.h>
#include <Xm/Label.h>
#include <Xm/SeparatoG.h>

#include <cstdio>

#include "platform/epak/epak.h"
#include "ui/CApplicationBase.h"
#include "ui/CIconTable.h"
#include "ui/Commands.h"
#include "widgets/QobButton.h"
#include "widgets/QobLabel.h"
#include "widgets/QobUtils.h"

// The parent must be a live widget, as its display and background are read at once. A type that
// makes no widget leaves _w null; SetPictureMode and SetToggle then do nothing.
CToolbarComponent::CToolbarComponent(Widget parent, const ToolbarItemDesc& desc,
                                     uint32_t kind, uint32_t layout)
    : BxUIComponent(desc.name),
      m_callback{this, desc.command},
      m_type(desc.type),
      m_kind(kind),
      m_layout(layout),
      m_parent(parent),
      m_display(XtDisplay(parent)),
      m_activate(desc.activate),
      m_iconTable(nullptr) {
  // Large icons take entries 0 to 3 and small ones 4 to 7, so SetPictureMode can choose a set by
  // passing the address of entry 0 or 4.
  for (int i = 0; i < 4; ++i) {
    m_icons[i] = desc.largeIcons[i];
    m_icons[4 + i] = desc.smallIcons[i];
  }
  if (CApplicationBase* app = CApplicationBase::GetApplication())
    m_iconTable = app->GetIconTable();
  const Pixel background = QobBackground(parent);
  // The callbacks receive this address, not a copy, so the component must stay alive as long as
  // its widget can call back.
  XtPointer record = &m_callback;

  switch (m_type) {
    case kToolLabel: {
      Arg args[1];
      XtSetArg(args[0], XmNbackground, background);
      _w = m_kind == kToolbarEnhancement
               ? XmCreateLabel(parent, _name, args, 1)
               : QobCreateLabel(parent, _name, args, 1);
      XtManageChild(_w);
      if (m_activate != nullptr)
        XtAddCallback(_w, XmNactivateCallback, m_activate, record);
      break;
    }
    case kToolButton:
    case kToolToggle: {
      Arg args[8];
      Cardinal n = 0;
      if (m_kind == kToolbarEnhancement) {
        unsigned char placement = xi::IconOnly;
        if (m_layout == kToolLayoutLabels) placement = xi::IconNone;
        if (m_layout == kToolLayoutBoth) placement = xi::IconTop;
        XtSetArg(args[n], XmNiconPlacement, placement); n++;
        // Stops the button from fitting itself to its contents, so that the size set further down
        // holds.
        XtSetArg(args[n], XmNrecomputeSize, False); n++;
        _w = XiCreateIconButton(parent, _name, args, n);
      } else {
        XtSetArg(args[n], XmNbackground, background); n++;
        XtSetArg(args[n], const_cast<char*>(QobNbuttonType),
                 m_type == kToolButton ? QobBUTTON_RAISE : QobBUTTON_TOGGLE);
        n++;
        XtSetArg(args[n], const_cast<char*>(QobNusePreferredWidth), True); n++;
        if (m_layout == kToolLayoutLabels) {
          XtSetArg(args[n], const_cast<char*>(QobNbuttonLayout), QobBUTTON_LABEL_ONLY); n++;
        } else if (m_layout == kToolLayoutBoth) {
          XtSetArg(args[n], const_cast<char*>(QobNbuttonLayout), QobBUTTON_LABEL_ON_BOTTOM); n++;
        } else {
          XtSetArg(args[n], const_cast<char*>(QobNbuttonLayout), QobBUTTON_PIXMAP_ONLY); n++;
          // A button without a large icon needs no room around a picture and gets margins of 0
          // instead of 6.
          const int margin = m_icons[0] != 0 ? 6 : 0;
          XtSetArg(args[n], const_cast<char*>(QobNmarginLeft), margin); n++;
          XtSetArg(args[n], const_cast<char*>(QobNmarginTop), margin); n++;
        }
        _w = QobCreateButton(parent, _name, args, n);
      }
      XtManageChild(_w);
      // The background is read back because the enhancement button is created without one, so its
      // color may differ from the parent's. The pictures must be drawn on the color the button
      // really shows.
      Pixel own = background;
      XtVaGetValues(_w, XmNbackground, &own, nullptr);
      if (m_kind == kToolbarEnhancement) {
        if (m_icons[0] != 0) {
          // 26 pixels apply only when there is no application object to ask.
          Dimension size = 26;
          if (CApplicationBase* app = CApplicationBase::GetApplication())
            size = app->GetSmallIconButtonSize();
          m_pictures[0] = Picture(m_icons[0], own);
          XtVaSetValues(_w, XmNwidth, size, XmNheight, size, XmNarmColor, own,
                        XmNpixmap, m_pictures[0], nullptr);
        }
      } else {
        // Only three pictures are made here. The insensitive one is left unspecified and
        // m_pictures[3] stays 0 until SetPictureMode fills all four.
        m_pictures[0] = Picture(m_icons[0], own);
        m_pictures[1] = Picture(m_icons[1], own);
        m_pictures[2] = Picture(m_icons[2], own);
        XtVaSetValues(_w, QobNpixmap, m_pictures[0], QobNarmedPixmap,
                      m_pictures[1], QobNraisedPixmap, m_pictures[2],
                      QobNinsensitivePixmap, QobUNSPECIFIED_PIXMAP, nullptr);
      }
      if (m_activate != nullptr) {
        XtAddCallback(_w, XmNactivateCallback, m_activate, record);
        if (m_kind == kToolbarQob) {
          XtAddCallback(_w, QobNraiseCallback, CommandArmCallback, record);
          XtAddCallback(_w, QobNlowerCallback, CommandDisarmCallback, record);
          XtAddCallback(_w, QobNraiseCallback, CommandTipStartCallback, record);
          XtAddCallback(_w, QobNlowerCallback, CommandTipStopCallback, record);
          XtAddCallback(_w, XmNhelpCallback, CommandHelpCallback, record);
        }
      }
      break;
    }
    case kToolSeparator:
      if (m_kind == kToolbarQob) {
        Arg args[3];
        XtSetArg(args[0], XmNbackground, background);
        XtSetArg(args[1], XmNshadowThickness, 0);
        XtSetArg(args[2], XmNwidth, 20);
        _w = XmCreateSeparatorGadget(parent, _name, args, 3);
        XtManageChild(_w);
      }
      break;
    default:
      break;
  }
  if (_w != nullptr) {
    installDestroyHandler();
    XtVaSetValues(_w, QobNemulateMotif, True, nullptr);
  }
}

// Removing the destroy callbacks first keeps the dying widget from calling back into a component
// that is itself being deleted. A widget already marked as being destroyed is not destroyed again,
// and with _w null only the pictures are left to free.
CToolbarComponent::~CToolbarComponent() {
  if (_w != nullptr) {
    Widget w = _w;
    // The widget goes first, so that nothing draws a freed picture.
    XtRemoveAllCallbacks(w, XmNdestroyCallback);
    if (!w->core.being_destroyed) XtDestroyWidget(w);
    _w = nullptr;
  }
  FreePictures();
}

// The result is stored in m_pictures and freed later by this component, so the icon table has to
// hand over a pixmap of its own for each call. Id 0 or a missing icon table gives the unspecified
// marker.
Pixmap CToolbarComponent::Picture(uint32_t id, Pixel background) {
  if (id == 0 || m_iconTable == nullptr) return QobUNSPECIFIED_PIXMAP;
  return m_iconTable->GetIconOnBackground(static_cast<int>(id), background);
}

// Zero and the unspecified marker name no pixmap on the server and must not reach XFreePixmap.
// Clearing each slot keeps a second call from freeing the same picture twice.
void CToolbarComponent::FreePictures() {
  for (Pixmap& p : m_pictures) {
    if (p != 0 && p != QobUNSPECIFIED_PIXMAP) XFreePixmap(m_display, p);
    p = 0;
  }
}

// The old pictures are set aside and freed only after the widget has its new ones; the other order
// would leave it holding freed pixmaps. On the enhancement bar only slot 0 is filled again and the
// other slots stay 0.
void CToolbarComponent::SetPictures(const uint32_t icons[4],
                                    Pixel background) {
  Pixmap old[4];
  for (int i = 0; i < 4; ++i) old[i] = m_pictures[i];
  for (Pixmap& p : m_pictures) p = 0;
  if (m_kind == kToolbarEnhancement) {
    m_pictures[0] = Picture(icons[0], background);
    XtVaSetValues(_w, XmNpixmap, m_pictures[0], nullptr);
  } else {
    for (int i = 0; i < 4; ++i) m_pictures[i] = Picture(icons[i], background);
    XtVaSetValues(_w, QobNpixmap, m_pictures[0], QobNarmedPixmap,
                  m_pictures[1], QobNraisedPixmap, m_pictures[2],
                  QobNinsensitivePixmap, m_pictures[3], nullptr);
  }
  for (Pixmap p : old)
    if (p != 0 && p != QobUNSPECIFIED_PIXMAP) XFreePixmap(m_display, p);
}

// The mode is checked before the type, so a label given an unknown mode prints the message too,
// while a known mode leaves it unchanged.
void CToolbarComponent::SetPictureMode(uint32_t mode) {
  if (_w == nullptr) return;
  if (mode != kPictureLarge && mode != kPictureSmall) {
    fprintf(stderr,
            "CToolbarComponent: setting mode for component :%s: to UNKNOWN\n",
            _name);
    return;
  }
  if (m_type != kToolButton && m_type != kToolToggle) return;
  // Read at each change, so that new pictures match the button's present background.
  Pixel background = 0;
  XtVaGetValues(_w, XmNbackground, &background, nullptr);
  SetPictures(mode == kPictureLarge ? &m_icons[0] : &m_icons[4], background);
}

void CToolbarComponent::SetToggle(bool state) {
  if (_w == nullptr) return;
  if (m_type == kToolButton)
    XtVaSetValues(_w, XmNset, state ? True : False, nullptr);
  else if (m_type == kToolToggle)
    XtVaSetValues(_w, QobNarmed, state ? True : False, nullptr);
}

#include "controls/core/KDR_PopupMenu.h"

KDR_PopupMenu::~KDR_PopupMenu() = default;

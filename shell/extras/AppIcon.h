#pragma once
// The application's icon (drawn by res/images/make_app_icon.py), the same
// images the install puts into the hicolor icon theme, and the name the
// desktop entry, the metadata and the theme know it by.

#include <QIcon>

namespace AppIcon {

inline constexpr char kName[] = "org.velmoran.parlex";

// Every size from 16 to 256 pixels.
QIcon icon();

} // namespace AppIcon

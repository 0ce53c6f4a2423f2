// The style's standard pictures, made once per run and shared: the style
// makes a fresh icon on every request (a search of the icon theme, then a
// picture to decode when it is drawn), and a window with a picture per tree
// node or tool button would pay that for each. The tree's folder, file and
// computer pictures are the style's own built-in ones.
#pragma once

#include <QIcon>
#include <QStyle>

namespace soral {

// Needs the application object; the icons go with it.
const QIcon& standard_icon(QStyle::StandardPixmap which);

}  // namespace soral

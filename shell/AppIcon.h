#pragma once

// AppIcon: Zelvio's icon for the window and the task switcher: a white place pin over a
// town's blocks on the tint blue, the drawing of resources/zelvio.svg (which is what
// desktops show for the installed desktop entry). Painted here at each size, because Qt
// reads SVG only with a module the shell does not otherwise need.
//
//   QApplication::setWindowIcon(shell::AppIcon::make());

#include <QIcon>

namespace shell {

class AppIcon {
public:
    static QIcon make();
};

}

#pragma once

// WindowPlacement: where the shell's window opens and how it keeps its place between runs.
//
// The first time, the window opens at the phone's size (375 x 667 points) or, on a screen
// whose available area (the screen less panels and docks, in the desktop's logical pixels,
// so after any scale factor) cannot hold that with the window frame around it, at the
// largest size with the phone's aspect that it can hold, centred there. On closing, the
// window's size and place go to the desktop's settings (QSettings: on Linux,
// ~/.config/Zelvio/Zelvio.conf); the next run restores them, shrunk and moved to fit if
// the screen has become smaller since.
//
//   shell::WindowPlacement::restore(window, settings);   // before show()
//   ...
//   shell::WindowPlacement::save(window, settings);      // in closeEvent

#include <QMargins>
#include <QRect>
#include <QSize>

class QSettings;
class QWidget;

namespace shell {

class WindowPlacement {
public:
    // What a window manager's frame (title bar and borders) is allowed to take, before the
    // real frame is known.
    static constexpr QMargins frameAllowance{8, 40, 8, 8};

    // The phone's aspect at its size or smaller, inside `available` less the frame.
    static QSize fittedSize(QSize available);
    // `geometry` moved and, if need be, shrunk (keeping the aspect) into `available`.
    static QRect fittedInto(QRect geometry, QRect available);

    static void restore(QWidget& window, QSettings& settings);
    static void save(const QWidget& window, QSettings& settings);
};

}

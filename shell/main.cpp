// zelvio: the desktop program. Qt's thread becomes the kit's main thread, Qt's event loop
// drives the kit's run loop, and the app's program entry runs with Qt's loop as its loop.

#include "app/ProgramEntry.h"
#include "shell/RunLoopBridge.h"
#include "shell/ShellWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    shell::RunLoopBridge bridge;
    shell::ShellWindow window;
    bridge.setAfterTurn([&window] { window.canvas().update(); });
    return zelvioMain(argc, argv, [&window](kit::Application&) {
        window.show();
        QApplication::exec();
    });
}

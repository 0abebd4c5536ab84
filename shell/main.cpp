// zelvio: the desktop program. Qt's thread becomes the kit's main thread, Qt's event loop
// drives the kit's run loop, and the app's program entry runs with Qt's loop as its loop.
// SIGTERM and SIGINT close the window's loop as closing the window does (exit code 0).
// ZELVIO_SHELL_SCREENSHOT=file.png saves the first frame shown, for smoke runs. Fonts load
// on a worker while the app launches.

#include "app/assembly/ProgramEntry.h"
#include "shell/AppIcon.h"
#include "shell/DesktopContrast.h"
#include "shell/DesktopLanguage.h"
#include "shell/DesktopTextSize.h"
#include "shell/FontWarmUp.h"
#include "shell/RunLoopBridge.h"
#include "shell/ShellWindow.h"
#include "shell/TerminationWatcher.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    shell::TerminationWatcher termination;
    // Fractional scale factors (1.5 at 144 dpi) as they are, so that text and lines fall
    // on whole device pixels at any density.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication qt(argc, argv);
    QApplication::setApplicationName("Zelvio");
    QApplication::setDesktopFileName("zelvio");
    QApplication::setWindowIcon(shell::AppIcon::make());
    // Before the app makes its first screen, so that every text is in the desktop's language
    // and at its text size.
    shell::DesktopLanguage language;
    shell::followDesktopTextSize();
    shell::followDesktopContrast();
    shell::FontWarmUp fonts;
    termination.start();
    shell::RunLoopBridge bridge;
    shell::ShellWindow window;
    if (const char* screenshot = std::getenv("ZELVIO_SHELL_SCREENSHOT"); screenshot && *screenshot)
        window.saveFirstFrameTo(QString::fromLocal8Bit(screenshot));
    bridge.setAfterTurn([&window] { window.canvas().update(); });
    return zelvioMain(argc, argv, [&window](kit::Application&) {
        window.installDeviceLocation();
        window.show();
        QApplication::exec();
    });
}

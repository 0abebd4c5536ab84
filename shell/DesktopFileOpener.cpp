/*
 * Turns a path into a file URL and hands it to the desktop, or to xdg-open where Qt runs without
 * one, and reports a failed hand-over as an error with a text for the person.
 */
#include "shell/DesktopFileOpener.h"

#include "kit/Localization.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

namespace shell {

namespace {

// Platforms that draw nowhere have no desktop to ask.
bool hasDesktopServices()
{
    return QGuiApplication::platformName() != "offscreen" && QGuiApplication::platformName() != "minimal";
}

}

base::Result<void> DesktopFileOpener::open(const std::filesystem::path& file)
{
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
    // Success means the request was handed over: startDetached does not wait for xdg-open to
    // finish.
    if (hasDesktopServices() ? QDesktopServices::openUrl(url)
                             : QProcess::startDetached("xdg-open", {url.toLocalFile()}))
        return {};
    return base::Error{base::ErrorCode::unavailable, "no_file_handler",
        kit::localized("DesktopFileOpener", "No program on this computer opens this kind of file.")};
}

}

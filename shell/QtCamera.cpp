/*
 * Turns Qt's signal-driven camera into one blocking call. A local event loop runs until a picture,
 * an error or the timeout ends it, and the picture is then copied into a kit image as RGBA bytes.
 */
#include "shell/QtCamera.h"
#include "kit/Localization.h"

#ifdef ZELVIO_SHELL_CAMERA

#include <QCamera>
#include <QEventLoop>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QTimer>

#include <cstring>
#include <vector>

namespace shell {

base::Result<kit::ImagePtr> QtCamera::capture()
{
    QCamera camera;
    QMediaCaptureSession session;
    QImageCapture still;
    session.setCamera(&camera);
    session.setImageCapture(&still);
    QEventLoop wait;
    QImage taken;
    QString failure;
    QObject::connect(&still, &QImageCapture::imageCaptured, &wait, [&](int, const QImage& image) { taken = image; wait.quit(); });
    QObject::connect(&still, &QImageCapture::errorOccurred, &wait, [&](int, QImageCapture::Error, const QString& message) {
        failure = message;
        wait.quit();
    });
    // Connected before the camera starts, so the ready signal that triggers the capture is not
    // missed.
    QObject::connect(&still, &QImageCapture::readyForCaptureChanged, &wait, [&](bool ready) {
        if (ready)
            still.capture();
    });
    // With `wait` as context, the timer dies with the loop and cannot touch these locals after an
    // early return.
    QTimer::singleShot(5000, &wait, [&] {
        failure = QString::fromStdString(kit::localized("QtCamera", "The camera did not answer"));
        wait.quit();
    });
    camera.start();
    wait.exec();
    camera.stop();
    if (taken.isNull())
        return base::Error{base::ErrorCode::unavailable, "camera_capture", failure.isEmpty() ? kit::localized("QtCamera", "No picture was taken") : failure.toStdString()};
    QImage rgba = taken.convertToFormat(QImage::Format_RGBA8888);
    std::vector<std::uint8_t> pixels(std::size_t(rgba.width()) * std::size_t(rgba.height()) * 4);
    // Rows are packed without gaps: at width 640, row 2 starts at byte 2 * 640 * 4 = 5120.
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(pixels.data() + std::size_t(y) * std::size_t(rgba.width()) * 4, rgba.constScanLine(y), std::size_t(rgba.width()) * 4);
    return kit::ImagePtr(std::make_shared<kit::Image>(rgba.width(), rgba.height(), std::move(pixels)));
}

}

#endif

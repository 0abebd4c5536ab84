/*
 * Answers a presented image picker with a file dialog or the camera. pickerPresented() defers to
 * chooseFromLibrary() or takePicture(), and a chosen file goes on to finishWithFile(), which
 * decodes it, adds it to the photo library and picks it. The picker is held weakly between these
 * steps, so it may vanish while a dialog is open. While it lives, a failure to read, decode, pick
 * or take a picture shows a message and cancels it.
 */
#include "shell/PhotoChooser.h"

#include "kit/Application.h"
#include "kit/Image.h"
#include "kit/Localization.h"
#include "kit/PhotoLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <vector>

#ifdef ZELVIO_SHELL_CAMERA
#include "shell/QtCamera.h"
#include <QCameraDevice>
#include <QMediaDevices>
#endif

namespace shell {

namespace {

constexpr const char* lastFolderKey = "photos/lastFolder";

}

PhotoChooser::PhotoChooser(QWidget* dialogParent, QSettings& settings) : m_dialogParent(dialogParent), m_settings(settings) {}

QString PhotoChooser::startFolder(const QSettings& settings)
{
    QString last = settings.value(lastFolderKey).toString();
    // A remembered folder may have been deleted or unmounted since, so it is checked again on each
    // call before the fallbacks are tried.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

void PhotoChooser::rememberFolderOf(QSettings& settings, const QString& chosenFile)
{
    // Only the folder is stored: /data/trips/sea.jpg leaves /data/trips.
    settings.setValue(lastFolderKey, QFileInfo(chosenFile).absolutePath());
}

void PhotoChooser::installCamera()
{
#ifdef ZELVIO_SHELL_CAMERA
    if (!QMediaDevices::videoInputs().isEmpty())
        kit::Application::shared().setCamera(std::make_shared<QtCamera>());
#endif
}

void PhotoChooser::pickerPresented(std::shared_ptr<kit::ImagePickerController> picker)
{
    // The timer must not keep the picker alive, so it captures this weak pointer, while the source
    // type is read now and copied. With `this` as the timer's context, the call is dropped if the
    // chooser is destroyed first.
    std::weak_ptr<kit::ImagePickerController> weak = picker;
    // Out of the kit's report: the dialog runs later, from Qt's loop.
    QTimer::singleShot(0, this, [this, weak, source = picker->sourceType()] {
        if (source == kit::ImagePickerSourceType::photoLibrary)
            chooseFromLibrary(weak);
        else
            takePicture(weak);
    });
}

void PhotoChooser::chooseFromLibrary(std::weak_ptr<kit::ImagePickerController> picker)
{
    auto* dialog = new QFileDialog(m_dialogParent, QString::fromStdString(kit::localized("PhotoChooser", "Choose a photo")),
                                   startFolder(m_settings),
                                   QString::fromStdString(kit::localized("PhotoChooser", "Images")) + " (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)");
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this, picker](const QString& path) {
        // Remembered before the file is read, so the folder is kept even when the photo turns out
        // to be unreadable.
        rememberFolderOf(m_settings, path);
        finishWithFile(picker, path);
    });
    connect(dialog, &QFileDialog::rejected, this, [picker] {
        if (auto live = picker.lock())
            live->cancel();
    });
    // Returns at once; the handlers connected above do the rest, and the dialog deletes itself on
    // closing.
    dialog->open();
}

void PhotoChooser::finishWithFile(const std::weak_ptr<kit::ImagePickerController>& picker, const QString& path)
{
    // The strong pointer keeps the picker alive to the end of the method, including while a
    // message box runs its own event loop.
    auto live = picker.lock();
    if (!live)
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(m_dialogParent, QString::fromStdString(kit::localized("PhotoChooser", "Photo")),
                             QString::fromStdString(kit::localized("PhotoChooser", "The file could not be read:")) + " " + file.errorString());
        live->cancel();
        return;
    }
    QByteArray bytes = file.readAll();
    // The span only views `bytes`, which must therefore outlive the decoding.
    auto image = kit::Image::decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
    if (!image) {
        QMessageBox::warning(m_dialogParent, QString::fromStdString(kit::localized("PhotoChooser", "Photo")), QString::fromStdString(image.error().message));
        live->cancel();
        return;
    }
    auto& application = kit::Application::shared();
    if (!application.photoLibrary())
        application.setPhotoLibrary(std::make_shared<kit::PhotoLibrary>());
    application.photoLibrary()->add(*image);
    // Relies on add() putting the new photo last: with 3 photos before, the count is 4 and the
    // index 3. If the pick is refused, the photo stays in the library.
    if (auto picked = live->pickLibraryItem(application.photoLibrary()->count() - 1); !picked) {
        QMessageBox::warning(m_dialogParent, QString::fromStdString(kit::localized("PhotoChooser", "Photo")), QString::fromStdString(picked.error().message));
        live->cancel();
    }
}

void PhotoChooser::takePicture(std::weak_ptr<kit::ImagePickerController> picker)
{
    auto live = picker.lock();
    if (!live)
        return;
    if (auto taken = live->takePicture(); !taken) {
        QMessageBox::warning(m_dialogParent, QString::fromStdString(kit::localized("PhotoChooser", "Camera")), QString::fromStdString(taken.error().message));
        live->cancel();
    }
}

}

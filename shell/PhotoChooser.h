#pragma once

// PhotoChooser: stands in for the phone's photo library and camera while the kit shows an
// image picker.
//
// Library: the desktop's file dialog (JPEG and PNG). It opens in the folder the last photo
// was chosen from, while that folder exists, else in the person's pictures folder (the XDG
// user folder, ~/Pictures or its translation), else in the home folder; the folder is kept
// in the desktop's settings. The chosen file is decoded by the kit
// (kit::Image::decode), added to the application's photo library and picked, uncropped,
// through the picker's person-input entry point. A file that cannot be read or decoded is
// reported to the person in a message box with the decoder's reason, and the picker is
// cancelled; closing the dialog cancels the picker.
//
// Camera: installs the kit's camera provider only where Qt Multimedia finds a video input,
// so that elsewhere the camera source is unavailable and the app decides what to say.

#include "kit/ImagePickerController.h"

#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QWidget>

#include <memory>

namespace shell {

class PhotoChooser : public QObject {
public:
    // `settings` (the window's) keeps the last folder used and must outlive the chooser.
    PhotoChooser(QWidget* dialogParent, QSettings& settings);

    // Called when the kit presents `picker`.
    void pickerPresented(std::shared_ptr<kit::ImagePickerController> picker);

    // Sets the application's camera provider when the machine has a camera.
    static void installCamera();

    // Where the library dialog opens; the folder of `chosenFile` for the next time.
    static QString startFolder(const QSettings& settings);
    static void rememberFolderOf(QSettings& settings, const QString& chosenFile);

private:
    void chooseFromLibrary(std::weak_ptr<kit::ImagePickerController> picker);
    void takePicture(std::weak_ptr<kit::ImagePickerController> picker);
    void finishWithFile(const std::weak_ptr<kit::ImagePickerController>& picker, const QString& path);

    QPointer<QWidget> m_dialogParent;
    QSettings& m_settings;
};

}

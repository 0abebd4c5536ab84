#pragma once

// ImagePickerController: the platform's screen for choosing a picture from the photo
// library or taking one with the camera, optionally with a crop step.
//
//   auto picker = std::make_shared<kit::ImagePickerController>();
//   picker->setDelegate(this);
//   picker->setSourceType(kit::ImagePickerSourceType::photoLibrary);
//   picker->setAllowsEditing(true);
//   present(picker, kit::Animated::yes);
//
// A person's choice (pickLibraryItem(), takePicture(), cancel(); the UserDriver and the
// shell call them) is reported to the delegate, which decides whether to dismiss the
// picker: a delegate that does not dismiss it leaves it on screen. Without a delegate, or
// with the default implementations, the picker dismisses itself.
//
// The sources' contents come from the application's PhotoLibrary and Camera providers.

#include "kit/Geometry.h"
#include "kit/Image.h"
#include "base/Result.h"
#include "kit/ViewController.h"

#include <cstddef>
#include <optional>

namespace kit {

class ImagePickerController;

enum class ImagePickerSourceType { photoLibrary, camera };

// What a pick reports.
struct ImagePickerInfo {
    ImagePtr originalImage;
    // The crop, when editing is allowed (the whole picture when no crop was made).
    ImagePtr editedImage;
    std::optional<Rect> cropRect;
};

class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    // By default, dismisses the picker.
    virtual void imagePickerDidFinishPicking(ImagePickerController& picker, const ImagePickerInfo& info);
    // By default, dismisses the picker.
    virtual void imagePickerDidCancel(ImagePickerController& picker);
};

class ImagePickerController : public ViewController {
public:
    ImagePickerController();

    // Whether the device offers `source` now: the library always, the camera only when a
    // Camera provider is installed.
    static bool isSourceTypeAvailable(ImagePickerSourceType source);

    ImagePickerSourceType sourceType() const { return m_sourceType; }
    void setSourceType(ImagePickerSourceType source) { m_sourceType = source; }
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    // Not owned: the delegate (usually the presenting screen) outlives the picker.
    ImagePickerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ImagePickerDelegate* delegate) { m_delegate = delegate; }

    // The pictures the library source offers now.
    std::vector<ImagePtr> libraryItems() const;

    // A person's choices. `crop` is in the picture's pixels and is clamped to it; it is
    // used only when editing is allowed. Errors: the wrong source, no such item, no camera,
    // an empty crop.
    base::Result<void> pickLibraryItem(std::size_t index, std::optional<Rect> crop = std::nullopt);
    base::Result<void> takePicture(std::optional<Rect> crop = std::nullopt);
    void cancel();

protected:
    // A screen reader calls the picker's screen by its source: "Photos" or "Camera".
    void viewDidLoad() override;

private:
    base::Result<void> finishPicking(ImagePtr original, std::optional<Rect> crop);

    ImagePickerSourceType m_sourceType = ImagePickerSourceType::photoLibrary;
    bool m_allowsEditing = false;
    ImagePickerDelegate* m_delegate = nullptr;
};

}

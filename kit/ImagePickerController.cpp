/*
 * Turns a choice of a library picture or a camera shot into a report to the delegate.
 * pickLibraryItem and takePicture check the source type, fetch the picture and pass it to
 * finishPicking, which crops it when editing is allowed and then calls the delegate, or dismisses
 * the picker when there is none. A failed check returns its Error before the delegate hears
 * anything, so the picker stays on screen for another try.
 */
#include "kit/ImagePickerController.h"

#include "kit/Application.h"
#include "kit/Camera.h"
#include "kit/PhotoLibrary.h"
#include "kit/Localization.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// The crop in whole pixels, inside the picture; none when nothing is left.
std::optional<Rect> clampCrop(Rect crop, const Image& image)
{
    // Rounding outwards keeps pixels the crop only partly covers: x 10.4 with width 5.2 gives left
    // 10 and right 16, so 6 columns. In a picture 12 wide, right stops at 12 and 2 columns remain.
    double left = std::clamp(std::floor(crop.x()), 0.0, double(image.width()));
    double top = std::clamp(std::floor(crop.y()), 0.0, double(image.height()));
    double right = std::clamp(std::ceil(crop.maxX()), 0.0, double(image.width()));
    double bottom = std::clamp(std::ceil(crop.maxY()), 0.0, double(image.height()));
    // A crop wholly outside lands both edges on the same border: 120 to 150 in a picture 100 wide
    // becomes 100 to 100.
    if (right <= left || bottom <= top)
        return std::nullopt;
    return Rect(left, top, right - left, bottom - top);
}

// Needs a crop that has been through clampCrop: whole numbers inside the picture. Nothing is
// checked here, so any other rectangle could read past the pixels.
ImagePtr cropImage(const Image& image, Rect crop)
{
    int x = int(crop.x());
    int y = int(crop.y());
    int width = int(crop.width());
    int height = int(crop.height());
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    for (int row = 0; row < height; ++row) {
        // Start of the row in bytes, 4 per pixel: with width 100, x 10 and y 2, row 0 starts at (2
        // * 100 + 10) * 4 = 840. The size_t cast keeps the product out of int range.
        auto from = image.rgba().begin() + (std::size_t(y + row) * image.width() + x) * 4;
        std::copy(from, from + std::size_t(width) * 4, rgba.begin() + std::size_t(row) * width * 4);
    }
    return std::make_shared<const Image>(width, height, std::move(rgba));
}

base::Error pickError(base::ErrorCode code, std::string reason, std::string message)
{
    return base::Error{code, std::move(reason), std::move(message)};
}

}

void ImagePickerDelegate::imagePickerDidFinishPicking(ImagePickerController& picker, const ImagePickerInfo&)
{
    picker.dismiss(Animated::yes);
}

void ImagePickerDelegate::imagePickerDidCancel(ImagePickerController& picker)
{
    picker.dismiss(Animated::yes);
}

ImagePickerController::ImagePickerController()
{
    setModalPresentationStyle(ModalPresentationStyle::fullScreen);
}

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType source)
{
    if (source == ImagePickerSourceType::camera)
        return Application::shared().camera() != nullptr;
    return true;
}

std::vector<ImagePtr> ImagePickerController::libraryItems() const
{
    const auto& library = Application::shared().photoLibrary();
    // Without a library the list is empty, so pickLibraryItem answers no_such_item for every
    // index.
    return library ? library->items() : std::vector<ImagePtr>{};
}

base::Result<void> ImagePickerController::pickLibraryItem(std::size_t index, std::optional<Rect> crop)
{
    if (m_sourceType != ImagePickerSourceType::photoLibrary)
        return pickError(base::ErrorCode::failedPrecondition, "wrong_source", "This picker shows the camera, not the photo library");
    // One copy of the list serves both the range check and the access.
    auto items = libraryItems();
    if (index >= items.size())
        return pickError(base::ErrorCode::invalidArgument, "no_such_item", "The photo library has no picture number " + std::to_string(index));
    return finishPicking(items[index], crop);
}

base::Result<void> ImagePickerController::takePicture(std::optional<Rect> crop)
{
    if (m_sourceType != ImagePickerSourceType::camera)
        return pickError(base::ErrorCode::failedPrecondition, "wrong_source", "This picker shows the photo library, not the camera");
    auto camera = Application::shared().camera();
    if (!camera)
        return pickError(base::ErrorCode::unavailable, "no_camera", "This device has no camera");
    // A failed capture passes on its own error; a null picture is caught in finishPicking.
    auto picture = camera->capture();
    if (!picture)
        return picture.error();
    return finishPicking(*picture, crop);
}

void ImagePickerController::cancel()
{
    // The delegate may drop the last reference to the picker. Unlike shared_from_this(), this
    // gives null instead of throwing when no shared_ptr owns it.
    auto self = weak_from_this().lock();   // stay alive while this runs
    if (m_delegate)
        m_delegate->imagePickerDidCancel(*this);
    else
        dismiss(Animated::yes);
}

base::Result<void> ImagePickerController::finishPicking(ImagePtr original, std::optional<Rect> crop)
{
    if (!original)
        return pickError(base::ErrorCode::failedPrecondition, "no_picture", "There is no picture to pick");
    ImagePickerInfo info;
    info.originalImage = original;
    // Without editing the crop is ignored, and editedImage and cropRect stay empty.
    if (m_allowsEditing) {
        Rect wanted = crop.value_or(Rect({0, 0}, original->size()));
        auto clamped = clampCrop(wanted, *original);
        if (!clamped)
            return pickError(base::ErrorCode::invalidArgument, "empty_crop", "The crop leaves nothing of the picture");
        info.cropRect = clamped;
        // Images never change, so an uncropped pick shares the original instead of copying its
        // pixels.
        bool whole = *clamped == Rect({0, 0}, original->size());
        info.editedImage = whole ? original : cropImage(*original, *clamped);
    }
    auto self = weak_from_this().lock();   // stay alive while this runs
    if (m_delegate)
        m_delegate->imagePickerDidFinishPicking(*this, info);
    else
        dismiss(Animated::yes);
    return {};
}

void ImagePickerController::viewDidLoad()
{
    // The label is chosen once, at load; a later setSourceType does not update it.
    ViewController::viewDidLoad();
    view().setAccessibilityLabel(m_sourceType == ImagePickerSourceType::camera ? localized("kit", "Camera") : localized("kit", "Photos"));
}

}

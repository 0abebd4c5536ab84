/*
 * Presents two separate steps of choosing a picture: a sheet that passes the choice to one of two
 * callbacks, and a picker for a given source. The sheet never opens the picker itself; a caller
 * joins the two by calling presentImagePicker from its callbacks. Neither function keeps state
 * between calls.
 */
#include "app/toolkit/ImageSourceSheet.h"

#include "kit/AlertController.h"
#include "kit/Localization.h"

#include <memory>

void presentImageSourceSheet(ToolkitViewController& screen, std::function<void()> library, std::function<void()> photo)
{
    auto sheet = kit::AlertController::make(kit::localized("ImageSourceSheet", "Select image"), "", kit::AlertControllerStyle::actionSheet);
    sheet->addAction(kit::AlertAction::make(kit::localized("ImageSourceSheet", "Library"), kit::AlertActionStyle::defaultStyle, std::move(library)));
    sheet->addAction(kit::AlertAction::make(kit::localized("ImageSourceSheet", "Photo"), kit::AlertActionStyle::defaultStyle, std::move(photo)));
    // Cancel has no handler, so neither callback runs on it.
    sheet->addAction(kit::AlertAction::make(kit::localized("ImageSourceSheet", "Cancel"), kit::AlertActionStyle::cancel));
    screen.present(sheet, kit::Animated::yes);
}

void presentImagePicker(ToolkitViewController& screen, kit::ImagePickerDelegate& delegate,
                        kit::ImagePickerSourceType source)
{
    // Only the camera is checked for availability; any other source goes straight to the picker.
    if (source == kit::ImagePickerSourceType::camera && !kit::ImagePickerController::isSourceTypeAvailable(source)) {
        screen.createAlert(kit::localized("ImageSourceSheet", "Camera unavailable"), kit::localized("ImageSourceSheet", "This device has no camera."));
        return;
    }
    auto picker = std::make_shared<kit::ImagePickerController>();
    // The delegate goes in as a plain pointer, which shares no ownership: the caller keeps it
    // alive for as long as the picker may report.
    picker->setDelegate(&delegate);
    picker->setSourceType(source);
    picker->setAllowsEditing(true);
    screen.present(picker, kit::Animated::yes);
}

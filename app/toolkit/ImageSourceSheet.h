#pragma once

// The photo choice of the sign-up form and the profile, one for both: an action sheet
// titled "Select image" with an empty message and the actions "Library", "Photo" and
// "Cancel", then the platform's image picker for the chosen source, with editing on.
//
//   void NewUserViewController::newUploadPhotoButton()
//   {
//       presentImageSourceSheet(*this, screenAction(*this, &NewUserViewController::loadFromLibrary),
//                               screenAction(*this, &NewUserViewController::takePhoto));
//   }
//   void NewUserViewController::takePhoto() { presentImagePicker(*this, *this, kit::ImagePickerSourceType::camera); }
//
// presentImagePicker shows the alert "Camera unavailable" / "This device has no camera."
// instead of a picker when the device has no camera; the delegate gets the picker's report.

#include "app/toolkit/ToolkitViewController.h"

#include "kit/ImagePickerController.h"

#include <functional>

void presentImageSourceSheet(ToolkitViewController& screen, std::function<void()> library, std::function<void()> photo);

void presentImagePicker(ToolkitViewController& screen, kit::ImagePickerDelegate& delegate,
                        kit::ImagePickerSourceType source);

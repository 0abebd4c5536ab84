#pragma once

// Camera: the device's camera as an image picker on the camera source uses it. The shell
// provides one where the machine has a camera; none is installed by default, and then the
// camera source is unavailable.
//
//   kit::Application::shared().setCamera(std::make_shared<QtCamera>());

#include "kit/Image.h"
#include "base/Result.h"

namespace kit {

class Camera {
public:
    virtual ~Camera() = default;

    // Takes one picture now.
    virtual base::Result<ImagePtr> capture() = 0;
};

}

#pragma once

// QtCamera: the kit's Camera provider on Qt Multimedia's default video input. capture()
// starts the camera, takes one still and stops it, waiting (in a local Qt loop) at most a
// few seconds; a camera that fails or does not answer gives an Error with the reason.

#include "kit/Camera.h"

namespace shell {

class QtCamera : public kit::Camera {
public:
    base::Result<kit::ImagePtr> capture() override;
};

}

#pragma once

// DesktopFileOpener: the kit's FileOpener on the desktop: QDesktopServices, which asks the
// desktop (its portal, or xdg-open and the mime defaults the person chose), and xdg-open
// itself where the platform has no desktop services (the offscreen platform).
//
//   kit::Application::shared().setFileOpener(std::make_shared<DesktopFileOpener>());

#include "kit/FileOpener.h"

namespace shell {

class DesktopFileOpener : public kit::FileOpener {
public:
    base::Result<void> open(const std::filesystem::path& file) override;
};

}

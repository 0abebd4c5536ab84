#pragma once

// FileOpener: the platform's "open this file with the program for it", as a person's
// desktop does when they double-click a file: a calendar file goes to their calendar.
// The shell backs it with the desktop's services (DesktopFileOpener); the headless kit
// has none, and a screen says so.
//
//   if (auto opener = kit::Application::shared().fileOpener())
//       opened = opener->open("/home/ana/.cache/zelvio/calendar/k3J9.ics");

#include "base/Result.h"

#include <filesystem>

namespace kit {

class FileOpener {
public:
    virtual ~FileOpener() = default;
    // Hands the file to the program the desktop opens files of its kind with, and returns
    // once it is on its way; an error when the desktop has no way to open it.
    virtual base::Result<void> open(const std::filesystem::path& file) = 0;
};

}

#pragma once

// FontWarmUp: loads the desktop's font database on a worker thread while the program is
// still launching, so that the first frame does not wait for it.
//
// The first text any Qt program measures or draws makes Qt read the whole font
// configuration and font list (fontconfig), which takes longer than showing the window
// itself. The app spends its launch pausing (the launch image stays up a second), so the
// shell starts this as soon as Qt exists and the load runs in time that would be idle.
// Qt's font database is shared between threads and guarded by Qt; the worker only asks it
// for the fonts the canvas draws with.
//
//   QApplication qt(argc, argv);
//   shell::FontWarmUp fonts;      // joins its worker when destroyed
//
// Nothing changes in what is drawn: the canvas would load the same fonts on first use.

#include <thread>

namespace shell {

class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::thread m_worker;
};

}

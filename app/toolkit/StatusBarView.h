#pragma once

// The view that lies behind the status bar, as the application object gives it under the
// key "statusBar"; null when the application holds no view there. The side menu tints it.
//
//   if (kit::View* bar = statusBarView())
//       bar->setBackgroundColor(kit::Color::white());

namespace kit {
class View;
}

kit::View* statusBarView();

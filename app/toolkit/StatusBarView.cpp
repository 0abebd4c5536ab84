/*
 * Finds the status bar's view, whether the application stores it as a plain or a shared pointer.
 */
#include "app/toolkit/StatusBarView.h"

#include "kit/Application.h"
#include "kit/View.h"

#include <any>
#include <memory>

kit::View* statusBarView()
{
    std::any value = kit::Application::shared().value("statusBar");
    if (auto* view = std::any_cast<kit::View*>(&value))
        return *view;
    // any_cast matches only the exact stored type, hence two attempts. The caller gets no
    // ownership from the result.
    if (auto* shared = std::any_cast<std::shared_ptr<kit::View>>(&value))
        return shared->get();
    return nullptr;
}

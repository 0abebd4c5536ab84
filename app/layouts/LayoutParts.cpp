/*
 * Makes the root view and the buttons that the layouts share.
 */
#include "app/layouts/LayoutParts.h"

#include "kit/Color.h"

std::shared_ptr<kit::View> makeScreenRoot()
{
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, kit::screenSize.width, kit::screenSize.height));
    root->setBackgroundColor(kit::Color::white());
    return root;
}

// Font, colours and further states are left to the caller, who must also add the button to a view,
// since the returned pointer is its only owner here.
std::shared_ptr<kit::Button> makeActionButton(kit::Rect frame, std::string title, std::string identifier,
                                              std::function<void()> action)
{
    auto button = std::make_shared<kit::Button>(frame);
    button->setTitle(std::move(title), kit::ControlState::normal);
    button->setAccessibilityIdentifier(std::move(identifier));
    button->addAction(kit::ControlEvent::touchUpInside, std::move(action));
    return button;
}

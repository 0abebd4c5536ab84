/*
 * Builds the event search form: three stacked fields, two buttons below them and a bar with a
 * title and a menu button. The fields and buttons go into the root view, but the bar's parts go
 * into the screen's navigation item, so they are owned apart from the root. The screen reaches the
 * fields and the menu button through plain pointers set here.
 */
#include "app/layouts/MainLayout.h"

#include "app/layouts/LayoutParts.h"
#include "app/toolkit/ScreenAction.h"
#include "events/discover/MainViewController.h"

#include "kit/BarButtonItem.h"
#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/NavigationController.h"
#include "kit/TextField.h"
#include "kit/View.h"
#include "kit/Localization.h"

namespace {

constexpr double margin = 20;
// 375 - 2 * 20 = 335 points.
constexpr double width = kit::screenSize.width - 2 * margin;
// Below the navigation bar and the status bar.
constexpr double top = 20 + kit::NavigationController::barHeight;
constexpr double fieldHeight = 44;

// Takes the screen as well, since each field reports to it as delegate.
std::shared_ptr<kit::TextField> makeField(MainViewController& screen, double y, std::string placeholder,
                                          std::string identifier)
{
    auto field = std::make_shared<kit::TextField>(kit::Rect(margin, y, width, fieldHeight));
    field->setPlaceholder(std::move(placeholder));
    field->setAccessibilityIdentifier(std::move(identifier));
    field->setDelegate(&screen);
    return field;
}

void addFields(kit::View& root, MainViewController& screen)
{
    // The fields touch: they start 40, 84 and 128 points below the bar, each 44 high.
    auto category = makeField(screen, top + 40, kit::localized("MainViewController", "Category"), "categoryTextField");
    auto location = makeField(screen, top + 40 + fieldHeight, kit::localized("MainViewController", "Town"), "locationTextField");
    auto date = makeField(screen, top + 40 + 2 * fieldHeight, kit::localized("MainViewController", "Date"), "dateTextField");
    // Only the date field tells the screen when editing begins, on top of the delegate they all
    // share.
    date->addAction(kit::ControlEvent::editingDidBegin, screenAction(screen, &MainViewController::dateTextFieldEditing));
    screen.categoryTextField = category.get();
    screen.locationTextField = location.get();
    screen.dateTextField = date.get();
    for (const auto& field : {category, location, date})
        root.addSubview(field);
}

void addButtons(kit::View& root, MainViewController& screen)
{
    // The fields end at 40 + 3 * 44 = 172 points below the bar; another 40 of space puts the first
    // button at 212.
    double y = top + 40 + 3 * fieldHeight + 40;
    auto find = makeActionButton(kit::Rect(margin, y, width, 44), kit::localized("MainViewController", "Find"), "findButton",
                                 screenAction(screen, &MainViewController::findButton));
    find->setFont(kit::Font::boldSystemFont(17));
    root.addSubview(find);
    // 54 is the first button's height of 44 plus a gap of 10.
    root.addSubview(makeActionButton(kit::Rect(margin, y + 54, width, 44), kit::localized("MainViewController", "New event"), "newEventButton",
                                     screenAction(screen, &MainViewController::newEventButton)));
}

void addBar(MainViewController& screen)
{
    screen.navigationItem().setTitle(kit::localized("MainViewController", "Search"));
    auto menu = kit::BarButtonItem::withTitle(kit::localized("MainViewController", "Menu"), kit::BarButtonItemStyle::plain);
    // The pointer has to be taken before the move on the next line, which leaves `menu` empty. No
    // action is attached to the button here; the screen gets at it through this member.
    screen.menuButton = menu.get();
    screen.navigationItem().setLeftBarButtonItem(std::move(menu));
}

}

std::shared_ptr<kit::View> buildMainLayout(MainViewController& screen)
{
    auto root = makeScreenRoot();
    addFields(*root, screen);
    addButtons(*root, screen);
    addBar(screen);
    return root;
}

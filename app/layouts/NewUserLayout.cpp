/*
 * Builds the sign-up form: a centred photo with its button, a column of fields made from one
 * table, the sign-up button near the bottom edge, and the bar's title and cancel button. The root
 * holds the views, and the screen keeps plain pointers to the photo and the fields. addFields
 * first creates the fields in a loop and then sets up single ones through the screen's pointers,
 * so the table has to contain the fields named after the loop.
 */
#include "app/layouts/NewUserLayout.h"

#include "accounts/NewUserViewController.h"
#include "app/layouts/LayoutParts.h"
#include "app/toolkit/FieldBorder.h"
#include "app/toolkit/ScreenAction.h"

#include "kit/BarButtonItem.h"
#include "kit/Button.h"
#include "kit/Color.h"
#include "kit/ImageView.h"
#include "kit/NavigationController.h"
#include "kit/TextField.h"
#include "kit/View.h"
#include "kit/ViewController.h"
#include "kit/Localization.h"

#include <string>
#include <vector>

namespace {

constexpr double margin = 20;
constexpr double width = kit::screenSize.width - 2 * margin;
// Below the navigation bar and the status bar.
constexpr double top = 20 + kit::NavigationController::barHeight;
constexpr double fieldHeight = 40;
constexpr double fieldGap = 6;

struct FieldDescription {
    // Pointer to a data member of the screen, so that one loop can fill six different members.
    kit::TextField* NewUserViewController::*member;
    const char* placeholder;
    const char* identifier;
};

const std::vector<FieldDescription>& fieldDescriptions()
{
    // The rows appear on the form in this order. The placeholders stay keys here and are
    // translated each time a form is built, from the "fields" strings, so a new key must belong to
    // those.
    static const std::vector<FieldDescription> fields = {
        {&NewUserViewController::newNameTextField, kit::localizable("fields", "Name"), "newNameTextField"},
        {&NewUserViewController::newSurnameTextField, kit::localizable("fields", "Surname"), "newSurnameTextField"},
        {&NewUserViewController::newUserTextField, kit::localizable("fields", "User"), "newUserTextField"},
        {&NewUserViewController::newPasswordTextField, kit::localizable("fields", "Password"), "newPasswordTextField"},
        {&NewUserViewController::newEmailTextField, kit::localizable("fields", "Email"), "newEmailTextField"},
        {&NewUserViewController::birthdayTextField, fieldText::birthday, "birthdayTextField"},
    };
    return fields;
}

void addPhoto(kit::View& root, NewUserViewController& screen)
{
    // Centred: (375 - 140) / 2 = 117.5 points on either side.
    auto image = std::make_shared<kit::ImageView>(kit::Rect((kit::screenSize.width - 140) / 2, top + 10, 140, 140));
    image->setContentMode(kit::ContentMode::scaleAspectFill);
    image->setBackgroundColor(kit::Color::lightGray());
    image->setAccessibilityIdentifier("newImageView");
    image->setAccessibilityLabel(kit::localized("NewUserViewController", "Your photo"));
    screen.newImageView = image.get();
    root.addSubview(image);
    root.addSubview(makeActionButton(kit::Rect(margin, top + 152, width, 30), kit::localized("NewUserViewController", "Choose photo"), "newUploadPhotoButton",
                                     screenAction(screen, &NewUserViewController::newUploadPhotoButton)));
}

void addFields(kit::View& root, NewUserViewController& screen)
{
    // The photo button ends at top + 182, 8 points above. With steps of 46 points the six fields
    // start at top + 190 and the last one ends at top + 460; an added row must still stay clear of
    // the sign-up button at 603.
    double y = top + 190;
    for (const FieldDescription& description : fieldDescriptions()) {
        auto field = std::make_shared<kit::TextField>(kit::Rect(margin, y, width, fieldHeight));
        field->setPlaceholder(kit::localized("fields", description.placeholder));
        field->setAccessibilityIdentifier(description.identifier);
        field->setDelegate(&screen);
        screen.*description.member = field.get();
        root.addSubview(field);
        y += fieldHeight + fieldGap;
    }
    // From here on the members filled by the loop are used, so this has to follow it.
    screen.newPasswordTextField->setSecureTextEntry(true);
    screen.newEmailTextField->setKeyboardType(kit::KeyboardType::emailAddress);
    screen.birthdayTextField->addAction(kit::ControlEvent::editingDidBegin,
                                        screenAction(screen, &NewUserViewController::birthdayTextFieldEditing));
    // The return key in the last field signs up.
    screen.birthdayTextField->addAction(kit::ControlEvent::editingDidEndOnExit,
                                        screenAction(screen, &NewUserViewController::signUpButton));
}

void addBar(NewUserViewController& screen)
{
    screen.navigationItem().setTitle(kit::localized("NewUserViewController", "New user"));
    screen.navigationItem().setLeftBarButtonItem(kit::BarButtonItem::withTitle(
        kit::localized("NewUserViewController", "Cancel"), kit::BarButtonItemStyle::plain, screenAction(screen, &NewUserViewController::cancelButton)));
}

}

std::shared_ptr<kit::View> buildNewUserLayout(NewUserViewController& screen)
{
    auto root = makeScreenRoot();
    addPhoto(*root, screen);
    addFields(*root, screen);
    // Reaches from 603 to 647, 20 points above the bottom edge; it is placed from the bottom and
    // does not move with the fields.
    root->addSubview(makeActionButton(kit::Rect(margin, kit::screenSize.height - 64, width, 44), kit::localized("NewUserViewController", "Sign up"),
                                      "signUpButton", screenAction(screen, &NewUserViewController::signUpButton)));
    addBar(screen);
    return root;
}

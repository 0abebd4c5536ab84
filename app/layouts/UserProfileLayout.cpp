/*
 * Builds the profile screen in two parts on one root: a form view with the photo, the fields, the
 * mail switches and the data buttons, and apart from it the log-off button. Because the form
 * starts at the root's origin, the helpers can place views in screen coordinates. They also hand
 * the screen plain pointers to the views it works with later. addFields and addMailsAndOwnData
 * share the table of fields, the first to create them and the second to find where they end.
 */
#include "app/layouts/UserProfileLayout.h"

#include "accounts/UserProfileViewController.h"
#include "app/layouts/LayoutParts.h"
#include "app/toolkit/FieldBorder.h"
#include "app/toolkit/ScreenAction.h"

#include "kit/BarButtonItem.h"
#include "kit/Color.h"
#include "kit/Font.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/NavigationController.h"
#include "kit/Switch.h"
#include "kit/TextField.h"
#include "kit/Localization.h"

#include <vector>

namespace {

constexpr double margin = 20;
constexpr double width = kit::screenSize.width - 2 * margin;
// Below the navigation bar and the status bar.
constexpr double top = 20 + kit::NavigationController::barHeight;
constexpr double photoSize = 140;
constexpr double fieldHeight = 40;
constexpr double fieldGap = 6;

// One row of the form: which of the screen's pointers receives the field, the key of its
// placeholder and its accessibility identifier.
struct FieldDescription {
    kit::TextField* UserProfileViewController::*member;
    const char* placeholder;
    const char* identifier;
};

// The order here is the order on the screen, and the number of rows also moves what lies below: a
// seventh would push the switches and the data buttons down by 46 points.
const std::vector<FieldDescription>& fieldDescriptions()
{
    // The placeholders are kept as keys and translated when a field is built. addFields looks them
    // up in the "fields" strings, so a new key has to belong there.
    static const std::vector<FieldDescription> fields = {
        {&UserProfileViewController::nameTextField, kit::localizable("fields", "Name"), "nameTextField"},
        {&UserProfileViewController::surnameTextField, kit::localizable("fields", "Surname"), "surnameTextField"},
        {&UserProfileViewController::usernameTextField, kit::localizable("fields", "User"), "usernameTextField"},
        {&UserProfileViewController::emailTextField, kit::localizable("fields", "Email"), "emailTextField"},
        {&UserProfileViewController::birthdayTextField, fieldText::birthday, "birthdayTextField"},
        {&UserProfileViewController::passwordTextField, kit::localizable("fields", "Reset password"), "passwordTextField"},
    };
    return fields;
}

std::shared_ptr<kit::Label> makeNameLabel(double y, const char* identifier, kit::Font font)
{
    // 20 + 140 + 16 = 176, right of the photo, which leaves 375 - 20 - 176 = 179 points for the
    // text.
    double left = margin + photoSize + 16;
    auto label = std::make_shared<kit::Label>(kit::Rect(left, y, kit::screenSize.width - margin - left, 28));
    label->setFont(font);
    label->setAccessibilityIdentifier(identifier);
    return label;
}

void addPhoto(kit::View& root, UserProfileViewController& screen)
{
    auto image = std::make_shared<kit::ImageView>(kit::Rect(margin, top + 10, photoSize, photoSize));
    image->setContentMode(kit::ContentMode::scaleAspectFill);
    image->setBackgroundColor(kit::Color::lightGray());
    image->setAccessibilityIdentifier("profileImageView");
    image->setAccessibilityLabel(kit::localized("UserProfileViewController", "Your photo"));
    screen.profileImageView = image.get();
    root.addSubview(image);
    auto name = makeNameLabel(top + 50, "nameLabel", kit::Font::boldSystemFont(20));
    auto surname = makeNameLabel(top + 82, "surnameLabel", kit::Font::systemFont(18));
    screen.nameLabel = name.get();
    screen.surnameLabel = surname.get();
    root.addSubview(name);
    root.addSubview(surname);
    root.addSubview(makeActionButton(kit::Rect(margin, top + photoSize + 14, photoSize, 30), kit::localized("UserProfileViewController", "Change photo"),
                                     "changePhoto", screenAction(screen, &UserProfileViewController::changePhoto)));
    // The same left edge as in makeNameLabel, worked out a second time; a change to one has to be
    // made to the other to keep the column straight.
    const double besideLeft = margin + photoSize + 16;
    root.addSubview(makeActionButton(kit::Rect(besideLeft, top + photoSize + 14, kit::screenSize.width - margin - besideLeft, 30),
                                     kit::localized("UserProfileViewController", "Calendar feed"), "calendarFeedButton",
                                     screenAction(screen, &UserProfileViewController::calendarFeedTapped)));
}

void addFields(kit::View& root, UserProfileViewController& screen)
{
    // The buttons above end at top + 184, so the first field starts 10 points below them, at top +
    // 194.
    double y = top + photoSize + 54;
    for (const FieldDescription& description : fieldDescriptions()) {
        auto field = std::make_shared<kit::TextField>(kit::Rect(margin, y, width, fieldHeight));
        field->setPlaceholder(kit::localized("fields", description.placeholder));
        field->setAccessibilityIdentifier(description.identifier);
        field->setDelegate(&screen);
        // Fills the member that the row names. The settings after the loop go through these
        // members, so the rows for the e-mail, the password and the birthday must stay in the
        // table.
        screen.*description.member = field.get();
        root.addSubview(field);
        y += fieldHeight + fieldGap;
    }
    screen.emailTextField->setKeyboardType(kit::KeyboardType::emailAddress);
    screen.passwordTextField->setSecureTextEntry(true);
    // It opens the reset dialog; a keyboard rings it and opens it with Enter or Space.
    screen.passwordTextField->setAccessibilityTraits(kit::AccessibilityTraits::button);
    std::weak_ptr<kit::ViewController> weakScreen = screen.weak_from_this();
    // The handler takes the field as its argument, so the action below is written out. It captures
    // the field as a plain pointer, because a shared one stored in the field's own action would
    // keep the field alive for good.
    kit::TextField* birthday = screen.birthdayTextField;
    birthday->addAction(kit::ControlEvent::editingDidBegin, [weakScreen, birthday] {
        // The cast is valid because the weak reference came from this very screen.
        if (auto alive = weakScreen.lock())
            static_cast<UserProfileViewController&>(*alive).birthdayFieldEditing(*birthday);
    });
    // The return key in the last field that takes a value saves.
    birthday->addAction(kit::ControlEvent::editingDidEndOnExit, screenAction(screen, &UserProfileViewController::saveButton));
    screen.passwordTextField->addAction(kit::ControlEvent::editingDidBegin,
                                        screenAction(screen, &UserProfileViewController::passwordTextFieldAction));
}

// One switch with its label, in half the width; it takes touches once the choice loaded.
kit::Switch* addMailSwitch(kit::View& root, double left, double y, const char* title, const char* identifier,
    std::function<void()> changed)
{
    // The label's 107 points, a gap of 2 and the switch's 51 make 160, which fits a column of
    // 162.5.
    auto label = std::make_shared<kit::Label>(kit::Rect(left, y, 107, 31));
    label->setText(kit::localized("UserProfileViewController", title));
    label->setFont(kit::Font::systemFont(12));
    // Zero means no fixed number of lines, so a longer translation can wrap.
    label->setNumberOfLines(0);
    root.addSubview(label);
    auto toggle = std::make_shared<kit::Switch>(kit::Rect(left + 109, y, 51, 31));
    toggle->setAccessibilityIdentifier(identifier);
    toggle->setAccessibilityLabel(kit::localized("UserProfileViewController", title));
    // Nothing in this builder unlocks the switch again; that is left to the screen, through the
    // pointer returned below.
    toggle->setUserInteractionEnabled(false);
    toggle->addAction(kit::ControlEvent::valueChanged, std::move(changed));
    auto* added = toggle.get();
    root.addSubview(toggle);
    return added;
}

// Below the fields, above "Log off": the mails the person hears by, and their own data,
// taken home or erased.
void addMailsAndOwnData(kit::View& root, UserProfileViewController& screen)
{
    // Repeats the start used in addFields, so the two must change together. With six fields it
    // gives top + 194 + 6 * 46 = top + 470.
    double y = top + photoSize + 54 + double(fieldDescriptions().size()) * (fieldHeight + fieldGap);
    // (335 - 10) / 2 = 162.5 points, so the right column starts at 20 + 162.5 + 10 = 192.5.
    double half = (width - 10) / 2;
    screen.changeMailsSwitch = addMailSwitch(root, margin, y, kit::localizable("UserProfileViewController", "Mail changes"), "changeMailsSwitch",
        screenAction(screen, &UserProfileViewController::changeMailsSwitchChanged));
    // Shown as on from the start, while the reminder switch keeps the state it is created with.
    screen.changeMailsSwitch->setOn(true);
    screen.reminderMailsSwitch = addMailSwitch(root, margin + half + 10, y, kit::localizable("UserProfileViewController", "Mail the day before"), "reminderMailsSwitch",
        screenAction(screen, &UserProfileViewController::reminderMailsSwitchChanged));
    // The switches are 31 points high, so the buttons follow 2 points below them and end at top +
    // 533. The form is 603 points high, so all this fits only while top is at most 70.
    y += 33;
    root.addSubview(makeActionButton(kit::Rect(margin, y, half, 30), kit::localized("UserProfileViewController", "Download my data"), "downloadDataButton",
        screenAction(screen, &UserProfileViewController::downloadDataButton)));
    root.addSubview(makeActionButton(kit::Rect(margin + half + 10, y, half, 30), kit::localized("UserProfileViewController", "Delete my account"), "deleteAccountButton",
        screenAction(screen, &UserProfileViewController::deleteAccountButton)));
}

void addBar(UserProfileViewController& screen)
{
    screen.navigationItem().setTitle(kit::localized("UserProfileViewController", "Profile"));
    auto menu = kit::BarButtonItem::withTitle(kit::localized("UserProfileViewController", "Menu"), kit::BarButtonItemStyle::plain);
    // The item gets no action here. The plain pointer stays good because the navigation item is
    // given the shared one on the next line.
    screen.menuButton = menu.get();
    screen.navigationItem().setLeftBarButtonItem(menu);
    screen.navigationItem().setRightBarButtonItem(kit::BarButtonItem::withTitle(
        kit::localized("UserProfileViewController", "Save"), kit::BarButtonItemStyle::done, screenAction(screen, &UserProfileViewController::saveButton)));
}

}

std::shared_ptr<kit::View> buildUserProfileLayout(UserProfileViewController& screen)
{
    auto root = makeScreenRoot();
    // Everything but "Log off", which works whatever the store does.
    auto form = std::make_shared<kit::View>(kit::Rect(0, 0, kit::screenSize.width, kit::screenSize.height - 64));
    form->setAccessibilityIdentifier("profileFormView");
    // One handle for the whole form, so that the screen can treat its contents together. The form
    // ends at 667 - 64 = 603, just where the log-off button begins, and that button is added to
    // the root, so what is done to the form does not touch it.
    screen.profileFormView = form.get();
    root->addSubview(form);
    addPhoto(*form, screen);
    addFields(*form, screen);
    addMailsAndOwnData(*form, screen);
    root->addSubview(makeActionButton(kit::Rect(margin, kit::screenSize.height - 64, width, 44), kit::localized("UserProfileViewController", "Log off"),
                                      "logOffButton", screenAction(screen, &UserProfileViewController::logOffButton)));
    addBar(screen);
    return root;
}

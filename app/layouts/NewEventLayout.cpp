/*
 * Builds the event form from top to bottom: the photo with its button first, then the fields, with
 * a running y that tells each helper where its part goes. The view tree holds the views, while the
 * screen gets plain pointers to those it works with later. Controls reach the screen through
 * actions, the text fields and the description also through the delegate. The title and the bar
 * button depend on whether the screen is editing when the layout is built.
 */
#include "app/layouts/NewEventLayout.h"

#include "app/layouts/LayoutParts.h"
#include "app/toolkit/FieldBorder.h"
#include "app/toolkit/ScreenAction.h"
#include "events/create/DesignableUITextField.h"
#include "events/create/NewEventViewController.h"

#include "kit/BarButtonItem.h"
#include "kit/Color.h"
#include "kit/ImageView.h"
#include "kit/NavigationController.h"
#include "kit/Switch.h"
#include "kit/TextField.h"
#include "kit/TextView.h"
#include "kit/View.h"
#include "kit/Localization.h"

#include <string>

namespace {

constexpr double margin = 20;
// On the 375-point canvas this leaves 335 points.
constexpr double width = kit::screenSize.width - 2 * margin;
// Below the status bar and the navigation bar.
constexpr double top = 20 + kit::NavigationController::barHeight;
constexpr double fieldHeight = 40;
constexpr double fieldGap = 6;

// Adds the field to the root before returning it, so callers may keep the plain pointer after the
// returned shared pointer is gone. A null placeholder leaves the field without one; any other is
// looked up in the "NewEventViewController" strings and has to be a key there.
template<typename Field>
std::shared_ptr<Field> makeField(kit::View& root, NewEventViewController& screen, double y, const char* placeholder,
                                 const char* identifier)
{
    auto field = std::make_shared<Field>(kit::Rect(margin, y, width, fieldHeight));
    if (placeholder)
        field->setPlaceholder(kit::localized("NewEventViewController", placeholder));
    field->setAccessibilityIdentifier(identifier);
    field->setDelegate(&screen);
    root.addSubview(field);
    return field;
}

void addPhoto(kit::View& root, NewEventViewController& screen)
{
    auto image = std::make_shared<kit::ImageView>(kit::Rect(margin, top + 10, 120, 90));
    image->setContentMode(kit::ContentMode::scaleAspectFill);
    image->setBackgroundColor(kit::Color::lightGray());
    // Aspect fill lets a picture overflow the 120 x 90 frame, so the layer has to clip it.
    image->layer().setMasksToBounds(true);
    image->setAccessibilityIdentifier("eventImageView");
    image->setAccessibilityLabel(kit::localized("NewEventViewController", "Event photo"));
    screen.eventImageView = image.get();
    root.addSubview(image);
    // Starts 10 points right of the image, at 20 + 130 = 150, and its width of 335 - 130 = 205
    // brings it to the right margin.
    root.addSubview(makeActionButton(kit::Rect(margin + 130, top + 40, width - 130, 30), kit::localized("NewEventViewController", "Choose photo"),
                                     "uploadButton", screenAction(screen, &NewEventViewController::uploadButton)));
}

void addDescription(kit::View& root, NewEventViewController& screen, double y)
{
    // Added before the text view, so that it lies behind it. makeField gives it the usual 40
    // points, which is why the frame is set again to the text view's 80.
    auto decoration = makeField<kit::TextField>(root, screen, y, nullptr, "descriptionTextField");
    decoration->setFrame(kit::Rect(margin, y, width, 80));
    // Only the border behind the text view: a screen reader stops at the text view.
    decoration->setIsAccessibilityElement(false);
    screen.descriptionTextField = decoration.get();
    auto description = std::make_shared<kit::TextView>(kit::Rect(margin, y, width, 80));
    description->setAccessibilityIdentifier("descriptionTextView");
    description->setAccessibilityLabel(kit::localized("NewEventViewController", "Description"));
    description->setDelegate(&screen);
    screen.descriptionTextView = description.get();
    root.addSubview(description);
}

void addPrivacy(kit::View& root, NewEventViewController& screen, double y)
{
    // Ends at 20 + 265 = 285; the switch starts at 20 + 335 - 56 = 299, which keeps the two 14
    // points apart.
    auto privacy = std::make_shared<DesignableUITextField>(kit::Rect(margin, y, width - 70, fieldHeight));
    privacy->setText(kit::localized("fields", fieldText::isPublic));
    privacy->setAccessibilityIdentifier("switchTextField");
    // Display only: the choice is made with the switch beside it.
    privacy->setUserInteractionEnabled(false);
    screen.switchTextField = privacy.get();
    root.addSubview(privacy);
    auto toggle = std::make_shared<kit::Switch>(kit::Rect(margin + width - 56, y + 4, 51, 31));
    toggle->setAccessibilityIdentifier("eventSwitch");
    toggle->setAccessibilityLabel(kit::localized("fields", fieldText::isPrivate));
    toggle->addAction(kit::ControlEvent::valueChanged, screenAction(screen, &NewEventViewController::eventSwitchChanged));
    screen.eventSwitch = toggle.get();
    root.addSubview(toggle);
}

void addFields(kit::View& root, NewEventViewController& screen)
{
    // The photo ends at top + 100, so 10 points stay free. The rows then start at top + 110, 156,
    // 242, 288, 334, 380 and 426; the step after the description is 86 points instead of 46
    // because that row is 80 high.
    double y = top + 110;
    screen.titleTextField = makeField<kit::TextField>(root, screen, y, kit::localizable("NewEventViewController", "Title"), "titleTextField").get();
    y += fieldHeight + fieldGap;
    addDescription(root, screen, y);
    y += 80 + fieldGap;
    screen.categoryTextView = makeField<kit::TextField>(root, screen, y, kit::localizable("NewEventViewController", "Category"), "categoryTextView").get();
    y += fieldHeight + fieldGap;
    auto* date = makeField<kit::TextField>(root, screen, y, kit::localizable("NewEventViewController", "Date"), "datePicker").get();
    screen.datePicker = date;
    // The handler wants the field as its argument, so the action is written out here. It holds the
    // screen weakly and the field as a plain pointer: a shared pointer inside the field's own
    // action would make the field keep itself alive. The cast is valid because the weak reference
    // was taken from this very screen.
    date->addAction(kit::ControlEvent::editingDidBegin, [weak = std::weak_ptr(screen.weak_from_this()), date] {
        if (auto alive = weak.lock())
            static_cast<NewEventViewController&>(*alive).datePickerEditing(*date);
    });
    y += fieldHeight + fieldGap;
    screen.locationTextField = makeField<kit::TextField>(root, screen, y, kit::localizable("NewEventViewController", "Place"), "locationTextField").get();
    // It opens the place search; a keyboard rings it and opens it with Enter or Space.
    screen.locationTextField->setAccessibilityTraits(kit::AccessibilityTraits::button);
    screen.locationTextField->addAction(kit::ControlEvent::editingDidBegin,
                                        screenAction(screen, &NewEventViewController::locationTextFieldEditing));
    y += fieldHeight + fieldGap;
    addPrivacy(root, screen, y);
    y += fieldHeight + fieldGap;
    auto* places = makeField<kit::TextField>(root, screen, y, kit::localizable("NewEventViewController", "Places (empty: no limit)"), "capacityTextField").get();
    places->setKeyboardType(kit::KeyboardType::numberPad);
    screen.capacityTextField = places;
}

}

std::shared_ptr<kit::View> buildNewEventLayout(NewEventViewController& screen)
{
    auto root = makeScreenRoot();
    addPhoto(*root, screen);
    addFields(*root, screen);
    // Read once: the screen must know whether it edits an event before the layout is built, since
    // nothing in this builder changes the title or the button afterwards.
    bool editing = screen.isEditing();
    screen.navigationItem().setTitle(editing ? kit::localized("NewEventViewController", "Edit event")
                                             : kit::localized("NewEventViewController", "New event"));
    screen.navigationItem().setRightBarButtonItem(kit::BarButtonItem::withTitle(
        editing ? kit::localized("NewEventViewController", "Save") : kit::localized("NewEventViewController", "Create"),
        kit::BarButtonItemStyle::done, screenAction(screen, &NewEventViewController::createButton)));
    return root;
}

#include "app/layouts/EventDetailLayout.h"

#include "app/layouts/LayoutParts.h"
#include "app/toolkit/ScreenAction.h"
#include "backend/RecordConversion.h"
#include "events/discover/EventDetailScreen.h"

#include "kit/Button.h"
#include "kit/Color.h"
#include "kit/Font.h"
#include "kit/ImageView.h"
#include "kit/DeviceSettings.h"
#include "kit/Label.h"
#include "kit/TextSizeAdjustment.h"
#include "kit/Layer.h"
#include "kit/NavigationController.h"
#include "kit/TableView.h"
#include "kit/Localization.h"
#include "kit/TextAlignment.h"

namespace {

constexpr double top = 20 + kit::NavigationController::barHeight;
// The event's picture is decoded for this size (backend/RecordConversion).
constexpr double pictureHeight = eventPictureSize.height;
constexpr double rowHeight = 44;
constexpr double captionWidth = 110;
constexpr double valueWidth = kit::screenSize.width - captionWidth - 30;
// Above and below a value of several lines.
constexpr double valueMargin = 12;
constexpr double buttonArea = 74;
// Under the rows: how the user stands, how many go, and "Add to calendar".
constexpr double attendanceHeight = 104;

kit::Font valueFont() { return kit::Font::systemFont(15); }
kit::Font captionFont() { return kit::Font::boldSystemFont(15); }

// Past the standard text size a caption no longer fits beside its value: it goes on a
// line of its own above it, as wide as the row, and so does the value.
bool captionAboveValue() { return kit::DeviceSettings::textScale() > 1; }
constexpr double stackedWidth = kit::screenSize.width - 30;

// The value's wrapped size at the person's text size, measured as the label measures it.
kit::Size valueSize(const std::string& value)
{
    kit::Label measured;
    measured.setFont(kit::fontForTextSize(valueFont()));
    measured.setNumberOfLines(0);
    measured.setText(value);
    return measured.sizeThatFits({captionAboveValue() ? stackedWidth : valueWidth, 0});
}

// One line's row, or as many lines as the value wraps to (under its caption's line).
double detailRowHeight(const std::string& value)
{
    double lines = valueSize(value).height;
    if (captionAboveValue()) {
        kit::Label caption;
        caption.setFont(kit::fontForTextSize(captionFont()));
        caption.setText("Ag");
        return caption.sizeThatFits({}).height + lines + 2 * valueMargin;
    }
    return lines <= valueFont().lineHeight() * 1.5 ? rowHeight : std::max(rowHeight, lines + 2 * valueMargin);
}

void addPicture(kit::TableView& table, EventDetailScreen& screen)
{
    auto picture = std::make_shared<kit::ImageView>(kit::Rect(0, 0, eventPictureSize.width, pictureHeight));
    picture->setContentMode(kit::ContentMode::scaleAspectFill);
    picture->layer().setMasksToBounds(true);
    picture->setBackgroundColor(kit::Color::rgb(0.92, 0.92, 0.92));
    picture->setAccessibilityIdentifier(screen.pictureElementName());
    picture->setAccessibilityLabel(kit::localized("EventDetailScreen", "Event photo"));
    screen.pictureElement() = picture.get();
    table.setTableHeaderView(picture);
}

// The table's footer, under the rows: how the user stands, and how many go.
void addAttendance(kit::TableView& table, EventDetailScreen& screen)
{
    auto footer = std::make_shared<kit::View>(kit::Rect(0, 0, kit::screenSize.width, attendanceHeight));
    auto standing = std::make_shared<kit::Label>(kit::Rect(20, 6, kit::screenSize.width - 40, 24));
    standing->setFont(kit::Font::boldSystemFont(15));
    standing->setTextAlignment(kit::TextAlignment::center);
    standing->setAccessibilityIdentifier("standingLabel");
    screen.standingLabel = standing.get();
    footer->addSubview(standing);
    auto count = makeActionButton(kit::Rect(20, 32, kit::screenSize.width - 40, 30), "", "attendanceButton",
                                  screenAction(screen, &EventDetailScreen::attendanceTapped));
    count->setTitle(std::nullopt, kit::ControlState::normal);
    count->setFont(kit::Font::systemFont(15));
    count->setUserInteractionEnabled(false);
    screen.attendanceButton = count.get();
    footer->addSubview(count);
    auto calendar = makeActionButton(kit::Rect(20, 66, kit::screenSize.width - 40, 32), kit::localized("EventDetailScreen", "Add to calendar"),
                                     "calendarButton", screenAction(screen, &EventDetailScreen::addToCalendarTapped));
    calendar->setFont(kit::Font::systemFont(15));
    calendar->setTitleColor(EventDetailScreen::linkColor, kit::ControlState::normal);
    screen.calendarButton = calendar.get();
    footer->addSubview(calendar);
    table.setTableFooterView(footer);
}

void addTable(kit::View& root, EventDetailScreen& screen)
{
    auto table = std::make_shared<kit::TableView>(
        kit::Rect(0, top, kit::screenSize.width, kit::screenSize.height - top - buttonArea));
    table->setAccessibilityIdentifier("tableView");
    table->setRowHeight(rowHeight);
    std::weak_ptr<kit::ViewController> weakScreen = screen.weak_from_this();
    table->registerCell("detailCell", [weakScreen](const std::string& identifier) -> kit::TableViewCellPtr {
        auto alive = std::static_pointer_cast<EventDetailScreen>(weakScreen.lock());
        if (!alive)
            return nullptr;
        auto cell = alive->makeDetailCell(identifier);
        buildDetailCellLayout(*cell);
        return cell;
    });
    table->setDataSource(&screen);
    table->setDelegate(&screen);
    screen.rowHeightFor = detailRowHeight;
    screen.tableView = table.get();
    addPicture(*table, screen);
    addAttendance(*table, screen);
    root.addSubview(table);
}

void addJoinButton(kit::View& root, EventDetailScreen& screen)
{
    auto join = makeActionButton(kit::Rect(20, kit::screenSize.height - buttonArea, kit::screenSize.width - 40, 50), "",
                                 "joinButton", screenAction(screen, &EventDetailScreen::joinButtonPressed));
    join->setTitle(std::nullopt, kit::ControlState::normal);
    join->setTitleColor(kit::Color::white(), kit::ControlState::normal);
    join->setFont(kit::Font::boldSystemFont(17));
    join->setBackgroundColor(kit::Color::lightGray());
    join->layer().setCornerRadius(8);
    join->layer().setMasksToBounds(true);
    screen.joinButton = join.get();
    root.addSubview(join);
}

}

void buildDetailCellLayout(DetailRowCell& cell)
{
    // A row is read, not chosen.
    cell.setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    kit::View& content = cell.contentView();
    bool stacked = captionAboveValue();
    // Laid out for the standard text size; the table grows the texts to the person's.
    double captionLine = stacked ? captionFont().lineHeight() : rowHeight;
    auto key = std::make_shared<kit::Label>(kit::Rect(15, stacked ? valueMargin : 0, stacked ? stackedWidth : captionWidth, captionLine));
    key->setFont(captionFont());
    key->setAccessibilityIdentifier("keyLabel");
    auto value = stacked ? std::make_shared<kit::Label>(kit::Rect(15, valueMargin + captionLine, stackedWidth, valueFont().lineHeight()))
                         : std::make_shared<kit::Label>(kit::Rect(15 + captionWidth, 0, valueWidth, rowHeight));
    value->setFont(valueFont());
    value->setNumberOfLines(0);
    value->setAccessibilityIdentifier("valueLabel");
    cell.keyLabel = key.get();
    cell.valueLabel = value.get();
    content.addSubview(key);
    content.addSubview(value);
}

std::shared_ptr<kit::View> buildEventDetailLayout(EventDetailScreen& screen)
{
    auto root = makeScreenRoot();
    // The screen's name to a screen reader; its bar shows no title.
    root->setAccessibilityLabel(kit::localized("EventDetailScreen", "Event"));
    addTable(*root, screen);
    addJoinButton(*root, screen);
    return root;
}

/*
 * Walks the kit's live objects and collects the strings it finds in one flat list. screenTexts()
 * sends a single Gatherer over the window's view tree, then the controller tree from the root,
 * then the first responder's input views, so a text stands where it was first met. The
 * accessibility walk is a separate recursion with a list of its own; it shares only the rules that
 * hidden views end the descent and that duplicates are dropped.
 */
#include "support/ScreenTexts.h"

#include "kit/AlertController.h"
#include "kit/Application.h"
#include "kit/BarButtonItem.h"
#include "kit/Button.h"
#include "kit/Label.h"
#include "kit/MapView.h"
#include "kit/NavigationController.h"
#include "kit/PickerView.h"
#include "kit/SearchBar.h"
#include "kit/TableView.h"
#include "kit/TableViewRowAction.h"
#include "kit/TextField.h"
#include "kit/TextView.h"
#include "kit/Toolbar.h"
#include "kit/Window.h"

#include <algorithm>
#include <optional>

namespace testsupport {

namespace {

class Gatherer {
public:
    std::vector<std::string> texts;

    void add(const std::optional<std::string>& text)
    {
        // The linear search keeps the order of discovery. "Save" on a button and again on a bar
        // button gives one entry, so the list cannot tell how often a text is shown.
        if (text && !text->empty() && std::find(texts.begin(), texts.end(), *text) == texts.end())
            texts.push_back(*text);
    }

    void addItems(const std::vector<kit::BarButtonItemPtr>& items)
    {
        for (const auto& item : items)
            add(item->title());
    }

    void view(kit::View& shown)
    {
        // Returning here leaves out the whole subtree, including descendants that are not hidden
        // themselves.
        if (shown.isHidden())
            return;
        content(shown);
        // This comes before the subviews are copied, because tableParts() lays the table out and
        // the copy must hold the resulting rows.
        if (auto* table = dynamic_cast<kit::TableView*>(&shown))
            tableParts(*table);
        // Laying a table out changes its subviews: walk a copy.
        std::vector<std::shared_ptr<kit::View>> subviews = shown.subviews();
        for (const auto& subview : subviews)
            view(*subview);
    }

    void controller(kit::ViewController& screen)
    {
        // isViewLoaded() is tested first, so view() is asked only of a navigation controller that
        // already has its view.
        if (auto* navigation = dynamic_cast<kit::NavigationController*>(&screen); navigation && navigation->isViewLoaded()
            && navigation->view().isVisible()) {
            kit::NavigationBarState bar = navigation->navigationBar();
            if (!bar.hidden) {
                addItems(bar.leftItems);
                add(bar.backButtonTitle);
                add(bar.title);
                addItems(bar.rightItems);
            }
        }
        for (const auto& child : screen.children())
            controller(*child);
        // A child whose presentation context is another controller stops here and leaves the
        // presented screen to that context.
        if (&screen.presentationContext() != &screen)
            return;
        if (kit::ViewController* presented = screen.presentedViewController()) {
            if (auto* alert = dynamic_cast<kit::AlertController*>(presented))
                alertParts(*alert);
            else
                view(presented->view());
            // The presented controller may have a navigation bar, children or a further
            // presentation of its own, so it gets the same walk.
            controller(*presented);
        }
    }

    void inputArea()
    {
        // dynamic_cast turns a null pointer into null, so this covers both no first responder and
        // one that is not a text field. The casts of the input views below rely on the same rule.
        auto* field = dynamic_cast<kit::TextField*>(kit::View::firstResponder());
        if (!field)
            return;
        if (auto* picker = dynamic_cast<kit::PickerView*>(field->inputView().get())) {
            for (int component = 0; component < picker->numberOfComponents(); ++component)
                for (int row = 0; row < picker->numberOfRows(component); ++row)
                    add(picker->title(row, component));
        }
        if (auto* toolbar = dynamic_cast<kit::Toolbar*>(field->inputAccessoryView().get()))
            addItems(toolbar->items());
    }

private:
    void content(kit::View& shown)
    {
        // The first matching type wins. A secure field holding "abc" yields nullopt, which add()
        // drops, while an empty one still yields its placeholder.
        if (auto* label = dynamic_cast<kit::Label*>(&shown))
            add(label->text());
        else if (auto* button = dynamic_cast<kit::Button*>(&shown))
            add(button->currentTitle());
        else if (auto* field = dynamic_cast<kit::TextField*>(&shown))
            add(field->text().empty() ? field->placeholder() : field->isSecureTextEntry() ? std::nullopt : std::optional(field->text()));
        else if (auto* text = dynamic_cast<kit::TextView*>(&shown))
            add(text->text());
        else if (auto* bar = dynamic_cast<kit::SearchBar*>(&shown))
            add(bar->text().empty() ? bar->placeholder() : bar->text());
        else if (auto* map = dynamic_cast<kit::MapView*>(&shown); map && map->selectedAnnotation()) {
            add(map->selectedAnnotation()->title());
            add(map->selectedAnnotation()->subtitle());
        }
    }

    void tableParts(kit::TableView& table)
    {
        // Pending layout is done first, so that what is read below and the subviews walked
        // afterwards reflect the table's current content.
        table.layoutIfNeeded();
        for (int section = 0; section < table.numberOfSections(); ++section)
            add(table.headerTitle(section));
        // The row's actions come from the delegate, so a swiped row without one adds nothing.
        if (auto swiped = table.swipedRow(); swiped && table.delegate()) {
            for (const auto& action : table.delegate()->editActionsForRow(table, *swiped))
                add(action->title());
        }
        if (table.backgroundView())
            view(*table.backgroundView());
    }

    void alertParts(kit::AlertController& alert)
    {
        add(alert.alertTitle());
        add(alert.message());
        for (const auto& field : alert.textFields())
            add(field->text().empty() ? field->placeholder() : field->text());
        for (const std::string& title : alert.actionTitles())
            add(title);
    }
};

void accessibilityTexts(kit::View& shown, std::vector<std::string>& texts)
{
    if (shown.isHidden())
        return;
    for (const std::string& text : {shown.accessibilityLabel(), shown.accessibilityHint()})
        if (!text.empty() && std::find(texts.begin(), texts.end(), text) == texts.end())
            texts.push_back(text);
    std::vector<std::shared_ptr<kit::View>> subviews = shown.subviews();
    for (const auto& subview : subviews)
        accessibilityTexts(*subview, texts);
}

}

std::vector<std::string> screenAccessibilityTexts()
{
    std::vector<std::string> texts;
    accessibilityTexts(kit::Application::shared().window(), texts);
    return texts;
}

std::vector<std::string> screenTexts()
{
    Gatherer gatherer;
    kit::Window& window = kit::Application::shared().window();
    gatherer.view(window);
    if (window.rootViewController())
        gatherer.controller(*window.rootViewController());
    gatherer.inputArea();
    return gatherer.texts;
}

}

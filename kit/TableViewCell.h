#pragma once

// TableViewCell: one row of a table.
//
//   auto cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::subtitle, "");
//   cell->textLabel()->setText(suggestion.title);
//   cell->detailTextLabel()->setText(suggestion.subtitle);
//
// The style decides which labels exist: textLabel always, detailTextLabel for subtitle,
// value1 and value2 (null for the standard style); imageView is made on first use. All of
// them live in contentView, which fills the cell. App cells subclass it and add their own
// elements to contentView.
//
// A table reuses cells by their reuseIdentifier: a cell that leaves the screen goes into
// the table's pool and prepareForReuse() runs when it is handed out again. The base
// version clears the selected and highlighted states; subclasses that override it call it.

#include "kit/Animated.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/View.h"

#include <memory>
#include <string>

namespace kit {

// `standard` is the platform's default style (one label).
enum class TableViewCellStyle { standard, value1, value2, subtitle };
enum class TableViewCellAccessoryType { none, disclosureIndicator, detailDisclosureButton, checkmark, detailButton };
enum class TableViewCellSelectionStyle { none, blue, gray, standard };

class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::standard, std::string reuseIdentifier = {});

    TableViewCellStyle style() const { return m_style; }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }

    View& contentView() { return *m_contentView; }
    const std::shared_ptr<View>& contentViewPointer() const { return m_contentView; }
    Label* textLabel() const { return m_textLabel.get(); }
    Label* detailTextLabel() const { return m_detailTextLabel.get(); }
    ImageView* imageView();

    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);
    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { m_selectionStyle = style; }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected, Animated animated = Animated::no);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted, Animated animated = Animated::no);

    virtual void prepareForReuse();

protected:
    void boundsDidChange() override;
    // A screen reader stops at the row as one: it says what the row's elements say (its
    // labels, its described pictures), in order, joined by commas.
    bool isAccessibilityElementByDefault() const override { return true; }
    std::string defaultAccessibilityLabel() const override;
    AccessibilityTraits defaultAccessibilityTraits() const override
    {
        return m_selected ? AccessibilityTraits::selected : AccessibilityTraits::none;
    }

private:
    void layoutContent();

    TableViewCellStyle m_style;
    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailTextLabel;
    std::shared_ptr<ImageView> m_imageView;
    TableViewCellAccessoryType m_accessoryType = TableViewCellAccessoryType::none;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::standard;
    bool m_selected = false;
    bool m_highlighted = false;
};

using TableViewCellPtr = std::shared_ptr<TableViewCell>;

}

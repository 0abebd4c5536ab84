/*
 * Turns an alert controller into rectangles, then draws them or looks a point up in them. The
 * constructor measures the texts and fills in the panels, text frames and buttons by one of two
 * layouts; paint and actionAt only read these. Title and message are measured with the fonts and
 * wrapping they are drawn with, so a change to one side needs the same on the other. The alert is
 * held by reference and read again while painting, so it must outlive the panel.
 */
#include "shell/AlertPanel.h"

#include "shell/QtConversions.h"

#include "kit/DeviceSettings.h"
#include "kit/TextField.h"
#include "kit/TextSizeAdjustment.h"
#include "kit/ViewController.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

constexpr double alertWidth = 270;
constexpr double standardButtonHeight = 44;

// Buttons as tall as the person's text size needs.
double buttonHeight() { return standardButtonHeight * kit::DeviceSettings::textScale(); }
constexpr double padding = 16;
constexpr double sheetMargin = 8;

QFont titleFont(kit::AlertControllerStyle style)
{
    return toQFont(kit::fontForTextSize(style == kit::AlertControllerStyle::alert ? kit::Font::boldSystemFont(17)
                                                                                 : kit::Font::boldSystemFont(13)));
}

QFont messageFont() { return toQFont(kit::fontForTextSize(kit::Font::systemFont(13))); }

kit::Font buttonFont(kit::AlertActionStyle style)
{
    return kit::fontForTextSize(style == kit::AlertActionStyle::cancel ? kit::Font::boldSystemFont(17) : kit::Font::systemFont(17));
}

// Two actions go side by side only when both titles fit in half the panel, as on the
// platform; otherwise they are stacked, each on a line of the panel's whole width.
bool fitSideBySide(const std::vector<kit::AlertActionPtr>& actions, double width)
{
    if (actions.size() != 2)
        return false;
    // Half of a 270-point alert is 135 points. Each title is measured in its own button font, so a
    // cancel title counts at its bold width.
    return std::all_of(actions.begin(), actions.end(), [&](const kit::AlertActionPtr& action) {
        return textWidth(buttonFont(action->style()), action->title()) <= width / 2;
    });
}

constexpr double screenMargin = 20;

// Lines break between words, and inside a word longer than the panel (an address, say)
// rather than letting it run past both edges.
QTextOption wrapping()
{
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

double textHeight(const std::optional<std::string>& text, const QFont& font, double width);

// A button's height on a line of its own: a title that wraps (a long translation at a
// large text size) makes it taller.
double stackedHeight(const kit::AlertAction& action, double width)
{
    // At text scale 1 in a 270-point panel the title wraps at 254 points. A 20-point line needs 36
    // and so keeps the 44-point minimum, while two such lines need 56 and make the button taller.
    double title = textHeight(action.title(), toQFont(buttonFont(action.style())), width - padding);
    return std::max(buttonHeight(), title + padding);
}

double textHeight(const std::optional<std::string>& text, const QFont& font, double width)
{
    if (!text || text->empty())
        return 0;
    QTextLayout layout(QString::fromStdString(*text), font);
    layout.setTextOption(wrapping());
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line breaks, and so knows its height, only once its width is set.
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return std::ceil(height);
}

}

AlertPanel::AlertPanel(const kit::AlertController& alert) : m_alert(alert)
{
    if (alert.preferredStyle() == kit::AlertControllerStyle::alert)
        layoutAlert();
    else
        layoutSheet();
}

void AlertPanel::layoutAlert()
{
    double left = (kit::screenSize.width - alertWidth) / 2;
    double textWidth = alertWidth - 2 * padding;
    double titleHeight = textHeight(m_alert.alertTitle(), titleFont(m_alert.preferredStyle()), textWidth);
    double messageHeight = textHeight(m_alert.message(), messageFont(), textWidth);

    const auto& fields = m_alert.textFields();
    double fieldsTop = kit::screenSize.height / 2;
    double fieldsBottom = fieldsTop;
    if (!fields.empty()) {
        // The kit has placed the fields already, so the header is hung above the first and the
        // buttons start 16 points below the last. The fields are taken to be in order from top to
        // bottom.
        fieldsTop = fields.front()->frame().y() - 4;
        fieldsBottom = fields.back()->frame().maxY() + padding;
    }
    const auto& actions = m_alert.actions();
    bool sideBySide = fitSideBySide(actions, alertWidth);
    double buttonsHeight = actions.empty() || !sideBySide ? 0 : buttonHeight();
    for (const auto& action : actions)
        buttonsHeight += sideBySide ? 0 : stackedHeight(*action, alertWidth);
    // The panel grows with its text up to the screen; beyond that the message is cut.
    double room = fields.empty() ? kit::screenSize.height - 2 * screenMargin - buttonsHeight - 2 * padding - titleHeight - 4
                                 : fieldsTop - screenMargin - 2 * padding - titleHeight - 4;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. With no fields, a 568-point screen, a 21-point title and 44 points of buttons
    // leave 568 - 40 - 44 - 32 - 21 - 4 = 427 for the message.
    messageHeight = std::clamp(messageHeight, 0.0, std::max(0.0, room));
    // The 4-point gap counts only with a message: a 21-point title and a 32-point message give 16
    // + 21 + 4 + 32 + 16 = 89.
    double header = padding + titleHeight + (messageHeight > 0 ? 4 + messageHeight : 0) + padding;
    double top = fieldsTop - header;
    if (fields.empty()) {
        // Centre the whole panel when the kit has placed no fields to build around.
        double height = header + buttonsHeight;
        top = (kit::screenSize.height - height) / 2;
        fieldsBottom = top + header;
    }
    m_titleRect = QRectF(left + padding, top + padding, textWidth, titleHeight);
    m_messageRect = QRectF(left + padding, m_titleRect.bottom() + 4, textWidth, messageHeight);
    double y = fieldsBottom;
    for (std::size_t index = 0; index < actions.size(); ++index) {
        const auto& action = *actions[index];
        QRectF frame = sideBySide ? QRectF(left + double(index) * alertWidth / 2, y, alertWidth / 2, buttonHeight())
                                  : QRectF(left, y, alertWidth, stackedHeight(action, alertWidth));
        // Only stacked buttons move y on; a side-by-side pair shares it and differs in x by half
        // the panel.
        if (!sideBySide)
            y = frame.bottom();
        m_buttons.push_back({action.title(), action.style(), action.isEnabled(), frame});
    }
    // The height relies on buttonsHeight being the same sum the button frames were built from.
    m_panels.push_back(QRectF(left, top, alertWidth, fieldsBottom + buttonsHeight - top));
}

void AlertPanel::layoutSheet()
{
    double width = kit::screenSize.width - 2 * sheetMargin;
    double textWidth = width - 2 * padding;
    double titleHeight = textHeight(m_alert.alertTitle(), titleFont(m_alert.preferredStyle()), textWidth);
    double messageHeight = textHeight(m_alert.message(), messageFont(), textWidth);

    std::vector<const kit::AlertAction*> stacked;
    const kit::AlertAction* cancel = nullptr;
    for (const auto& action : m_alert.actions()) {
        // Only the first cancel action gets the separate panel; a second one would be stacked with
        // the rest.
        if (action->style() == kit::AlertActionStyle::cancel && !cancel)
            cancel = action.get();
        else
            stacked.push_back(action.get());
    }
    double cancelHeight = cancel ? buttonHeight() + 4 + sheetMargin : 0;
    double room = kit::screenSize.height - 2 * sheetMargin - screenMargin - cancelHeight - buttonHeight() * double(stacked.size())
                - 2 * padding - titleHeight - 4;
    messageHeight = std::clamp(messageHeight, 0.0, std::max(0.0, room));
    // With neither title nor message the header vanishes, padding included, and the actions start
    // at the panel's top.
    double header = titleHeight + messageHeight > 0 ? padding + titleHeight + (messageHeight > 0 ? 4 + messageHeight : 0) + padding : 0;
    // Built from the bottom up: at text scale 1 on a 568-point screen the cancel panel spans 512
    // to 560 and the main panel ends at 504.
    double bottom = kit::screenSize.height - sheetMargin;
    if (cancel) {
        QRectF frame(sheetMargin, bottom - buttonHeight() - 4, width, buttonHeight() + 4);
        m_panels.push_back(frame);
        m_buttons.push_back({cancel->title(), cancel->style(), cancel->isEnabled(), frame});
        bottom = frame.top() - sheetMargin;
    }
    double height = header + buttonHeight() * double(stacked.size());
    double top = bottom - height;
    // Placed ahead of the cancel panel because paint compares the buttons' left edges with the
    // first panel.
    m_panels.insert(m_panels.begin(), QRectF(sheetMargin, top, width, height));
    m_titleRect = QRectF(sheetMargin + padding, top + padding, textWidth, titleHeight);
    m_messageRect = QRectF(sheetMargin + padding, m_titleRect.bottom() + 4, textWidth, messageHeight);
    double y = top + header;
    for (const auto* action : stacked) {
        m_buttons.push_back({action->title(), action->style(), action->isEnabled(), QRectF(sheetMargin, y, width, buttonHeight())});
        y += buttonHeight();
    }
}

void AlertPanel::paint(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, kit::screenSize.width, kit::screenSize.height), QColor(0, 0, 0, 102));
    for (const QRectF& panel : m_panels) {
        QPainterPath path;
        path.addRoundedRect(panel, 13, 13);
        painter.fillPath(path, QColor(248, 248, 248));
    }
    painter.setPen(m_alert.preferredStyle() == kit::AlertControllerStyle::alert ? QColor(0, 0, 0) : QColor(143, 143, 143));
    painter.setFont(titleFont(m_alert.preferredStyle()));
    if (m_alert.alertTitle())
        painter.drawText(m_titleRect, QString::fromStdString(*m_alert.alertTitle()), wrapping());
    painter.setFont(messageFont());
    if (m_alert.message()) {
        painter.save();
        // The layout may have cut the message's height, so its lines are held to what is left.
        // Intersecting keeps the clip the caller set, and the inner save and restore end this one
        // before the buttons are drawn.
        painter.setClipRect(m_messageRect, Qt::IntersectClip);
        painter.drawText(m_messageRect, QString::fromStdString(*m_alert.message()), wrapping());
        painter.restore();
    }
    for (const Button& button : m_buttons) {
        painter.fillRect(QRectF(button.frame.left(), button.frame.top(), button.frame.width(), 0.5), QColor(200, 200, 204));
        // Only the right-hand button of a pair starts past the panel's left edge, so only it gets
        // the upright line; the 1 point allows for rounding.
        if (button.frame.left() > m_panels.front().left() + 1)
            painter.fillRect(QRectF(button.frame.left(), button.frame.top(), 0.5, button.frame.height()), QColor(200, 200, 204));
        QColor colour = button.style == kit::AlertActionStyle::destructive ? QColor(255, 59, 48) : toQColor(kit::Color::systemBlue());
        // Set last, so that a disabled destructive action is grey and not red.
        if (!button.enabled)
            colour = QColor(160, 160, 160);
        painter.setFont(toQFont(buttonFont(button.style)));
        painter.setPen(colour);
        // A title longer than its whole line wraps rather than running past the panel.
        painter.drawText(button.frame, int(Qt::AlignCenter | Qt::TextWordWrap),
                         QString::fromStdString(button.title));
    }
    painter.restore();
}

// Disabled buttons answer too, so a title returned here does not mean the action can run. A point
// on the edge between two buttons lies in both and goes to the one laid out first.
std::optional<std::string> AlertPanel::actionAt(QPointF point) const
{
    for (const Button& button : m_buttons) {
        if (button.frame.contains(point))
            return button.title;
    }
    return std::nullopt;
}

}

#include "shell/ContentPainter.h"

#include "shell/DatePickerPanel.h"
#include "shell/ImageCache.h"
#include "shell/QtConversions.h"
#include "shell/TextAreaPainter.h"
#include "shell/TextEntryLayout.h"
#include "shell/ToolbarPainter.h"

#include "kit/ActivityIndicatorView.h"
#include "kit/Button.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/Switch.h"
#include "kit/TextField.h"
#include "kit/Toolbar.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace shell {

namespace {

QRectF boundsOf(const kit::View& view) { return toQRectF(view.bounds()); }

// Draws text centred vertically in the rectangle. A line count of 1 keeps it on one line and ends
// it with an ellipsis if it is too wide; any other count, 0 included, wraps it at words.
void drawText(QPainter& painter, const QRectF& rect, const std::string& text, const kit::Font& font, QColor color,
              Qt::Alignment alignment, int lines)
{
    painter.save();
    painter.setFont(toQFont(font));
    painter.setPen(color);
    int flags = int(alignment | Qt::AlignVCenter);
    if (lines != 1)
        flags |= Qt::TextWordWrap;
    QString shown = QString::fromStdString(text);
    // Eliding takes a whole number of pixels, so the width is rounded, not cut down: 99.6 becomes
    // 100, and a text 100 wide is not shortened for a fraction.
    if (lines == 1)
        shown = painter.fontMetrics().elidedText(shown, Qt::ElideRight, int(rect.width() + 0.5));
    painter.drawText(rect, flags, shown);
    painter.restore();
}

void paintLabel(QPainter& painter, const kit::Label& label)
{
    if (label.text().empty())
        return;
    drawText(painter, boundsOf(label), label.text(), label.font(), toQColor(label.textColor()),
             toQtAlignment(label.textAlignment()), label.numberOfLines());
}

// Draws a picture stretched to the target; keeping the proportions is up to the caller. With a
// tint only the picture's shape is used, without one its own colours.
void paintImage(QPainter& painter, ImageCache& images, const kit::ImagePtr& image, const QRectF& target,
                std::optional<kit::Color> tint)
{
    // No picture, a picture without pixels or an empty target draws nothing, so the cache is not
    // asked for a copy of size zero.
    if (!image || image->width() == 0 || image->height() == 0 || target.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The copy drawn has the pixels the target covers on the device, no more.
    QSizeF onDevice = painter.deviceTransform().mapRect(target).size();
    // Rounded up so the copy is not smaller than the area it covers: a 25 point target at a scale
    // of 1.5 covers 37.5 pixels and asks for 38.
    const QImage& source = images.get(image, QSize(int(std::ceil(onDevice.width())), int(std::ceil(onDevice.height()))));
    // The conversion gives a separate image to recolour, so the source keeps its own colours for
    // other views. The premultiplied format has the alpha channel that the composition below
    // relies on.
    if (tint) {
        // Template rendering: the picture's shape in the tint colour.
        QImage tinted = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter recolour(&tinted);
        // SourceIn keeps the alpha already in the image and replaces its colour, so transparent
        // parts stay transparent and soft edges stay soft.
        recolour.setCompositionMode(QPainter::CompositionMode_SourceIn);
        recolour.fillRect(tinted.rect(), toQColor(*tint));
        // Painting on the image has to end before the image is drawn itself.
        recolour.end();
        painter.drawImage(target, tinted);
    } else {
        painter.drawImage(target, source);
    }
    painter.restore();
}

void paintButton(QPainter& painter, ImageCache& images, const kit::Button& button)
{
    QRectF bounds = boundsOf(button);
    kit::ControlState state = button.currentState();
    auto title = button.currentTitle();
    kit::ImagePtr image = button.image(state);
    if (image && (!title || title->empty())) {
        QSizeF size(image->width(), image->height());
        size.scale(bounds.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(bounds.center());
        paintImage(painter, images, image, target, std::nullopt);
    }
    if (!title || title->empty())
        return;
    QColor color = toQColor(button.titleColor(state));
    if (!button.isEnabled())
        color.setAlphaF(color.alphaF() * 0.35f);
    // A title wider than the button (a large text size) wraps inside it.
    drawText(painter, bounds, *title, button.font(), color, Qt::AlignHCenter, 0);
}

// The view works out where its picture goes, so the placement is not repeated here.
void paintImageView(QPainter& painter, ImageCache& images, const kit::ImageView& view)
{
    paintImage(painter, images, view.image(), toQRectF(view.imageRect()), view.tintColor());
}

void paintSwitch(QPainter& painter, const kit::Switch& control)
{
    // The switch has its standard size at the bounds' origin, whatever size the view was given.
    QRectF track(QPointF(control.bounds().x(), control.bounds().y()),
                 QSizeF(kit::Switch::standardSize.width, kit::Switch::standardSize.height));
    // Half the height as the corner radius turns the ends of the track into half circles.
    double radius = track.height() / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, radius, radius);
    if (control.isOn()) {
        kit::Color on = control.onTintColor().value_or(kit::Color::rgb(0.30, 0.85, 0.39));
        painter.fillPath(trackPath, toQColor(on));
    } else {
        painter.fillPath(trackPath, QColor(255, 255, 255));
        painter.setPen(QPen(QColor(229, 229, 234), 1.5));
        painter.drawPath(trackPath);
    }
    // Leaves 2 points above and below the knob, and as much at the end where it rests. A track 30
    // points high would get a knob 26 across.
    double knob = track.height() - 4;
    double knobX = control.isOn() ? track.right() - 2 - knob : track.left() + 2;
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawEllipse(QRectF(knobX, track.top() + 2, knob, knob));
    // A translucent white veil drawn last, so it pales the knob's outline as well as the track.
    if (!control.isEnabled())
        painter.fillPath(trackPath, QColor(255, 255, 255, 110));
    painter.restore();
}

QColor spinnerColour(kit::ActivityIndicatorViewStyle style)
{
    return style == kit::ActivityIndicatorViewStyle::gray ? QColor(128, 128, 128) : QColor(255, 255, 255);
}

// Twelve spokes, the brightest one advancing with the phase: the platform's spinner.
void paintSpinner(QPainter& painter, const kit::ActivityIndicatorView& spinner, double phase)
{
    // A stopped spinner that does not hide is still drawn, standing still with the first spoke
    // brightest.
    if (!spinner.isAnimating() && spinner.hidesWhenStopped())
        return;
    // The size follows from the style and not from the bounds, which only give the centre.
    double side = spinner.activityIndicatorViewStyle() == kit::ActivityIndicatorViewStyle::whiteLarge ? 37 : 20;
    QPointF centre = boundsOf(spinner).center();
    QColor colour = spinnerColour(spinner.activityIndicatorViewStyle());
    // The spoke that is brightest now: a phase of 0.25 gives 3. The remainder brings a phase of
    // exactly 1 back to spoke 0.
    int lead = spinner.isAnimating() ? int(std::floor(phase * 12)) % 12 : 0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    for (int spoke = 0; spoke < 12; ++spoke) {
        // How many steps ago this spoke led; adding 12 keeps the remainder from going negative.
        // With lead 3, spoke 3 has age 0 and full alpha, and spoke 5 has age 10 and alpha 1 - 10 /
        // 13, about 0.23. Dividing by 13 leaves even the oldest spoke faintly visible.
        int age = (lead - spoke + 12) % 12;
        QColor shade = colour;
        shade.setAlphaF(float(1.0 - age / 13.0));
        // Saved for each spoke so that its rotation starts from upright and does not add to the
        // one before.
        painter.save();
        painter.rotate(spoke * 30.0);
        QPen pen(shade, side / 10, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        // For a side of 20 the line runs from 5 to 9 points from the centre, and the round cap of
        // the 2 point pen carries it to 10, exactly half the side.
        painter.drawLine(QPointF(0, -side / 4), QPointF(0, -side / 2 + side / 20));
        painter.restore();
    }
    painter.restore();
}

void paintFieldBorder(QPainter& painter, const kit::TextField& field)
{
    // Half a point inside the bounds, so a one point stroke centred on the line is not cut off at
    // the edge.
    QRectF bounds = boundsOf(field).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (field.borderStyle()) {
    case kit::TextBorderStyle::none:
        break;
    case kit::TextBorderStyle::line:
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(bounds);
        break;
    case kit::TextBorderStyle::bezel:
        painter.setPen(QPen(QColor(128, 128, 128), 1));
        painter.drawRect(bounds);
        break;
    case kit::TextBorderStyle::roundedRect:
        // Only this style fills its inside; with the others the view's background shows through.
        painter.setBrush(Qt::white);
        painter.setPen(QPen(QColor(204, 204, 204), 1));
        painter.drawRoundedRect(bounds, 5, 5);
        break;
    }
    painter.restore();
}

// Draws the border, then the text or else the placeholder, and the caret on top. The placeholder
// depends on the displayed text being empty, not on editing, so it stays while an empty field is
// edited.
void paintTextField(QPainter& painter, const kit::TextField& field)
{
    paintFieldBorder(painter, field);
    auto layout = TextEntryLayout::of(field);
    Qt::Alignment alignment = toQtAlignment(field.textAlignment());
    std::string shown = field.displayedText();
    if (!shown.empty()) {
        QColor colour = toQColor(field.textColor());
        // Halves the colour's own alpha. A placeholder is not faded for a disabled field.
        if (!field.isEnabled())
            colour.setAlphaF(colour.alphaF() * 0.5f);
        // Edited, the text scrolls to its caret; otherwise a text too long is cut short.
        if (field.isEditing() || !layout->overflows())
            layout->paintText(painter, colour);
        else
            drawText(painter, layout->textRect(), shown, field.font(), colour, alignment, 1);
    } else if (const auto& placeholder = field.attributedPlaceholder(); placeholder && !placeholder->string.empty()) {
        double g = ContentPainter::placeholderGrey;
        kit::Color colour = placeholder->foregroundColor.value_or(kit::Color::rgb(g, g, g));
        drawText(painter, layout->textRect(), placeholder->string, field.font(), toQColor(colour), alignment, 1);
    }
    // Asked for in every state of the field; whether a caret shows is left to the layout.
    layout->paintCaret(painter);
}

}

// The first matching type wins, and a cast also matches derived classes. A new kind that derives
// from one listed here must therefore be tested before its base, or it would be drawn as the base.
void ContentPainter::paint(QPainter& painter, const kit::View& view) const
{
    if (auto* label = dynamic_cast<const kit::Label*>(&view))
        paintLabel(painter, *label);
    else if (auto* button = dynamic_cast<const kit::Button*>(&view))
        paintButton(painter, m_images, *button);
    else if (auto* field = dynamic_cast<const kit::TextField*>(&view))
        paintTextField(painter, *field);
    else if (auto* imageView = dynamic_cast<const kit::ImageView*>(&view))
        paintImageView(painter, m_images, *imageView);
    else if (auto* control = dynamic_cast<const kit::Switch*>(&view))
        paintSwitch(painter, *control);
    else if (auto* spinner = dynamic_cast<const kit::ActivityIndicatorView*>(&view))
        paintSpinner(painter, *spinner, m_spinnerPhase);
    else if (auto* toolbar = dynamic_cast<const kit::Toolbar*>(&view))
        ToolbarPainter::paint(painter, *toolbar);
    else if (auto* textView = dynamic_cast<const kit::TextView*>(&view))
        TextAreaPainter::paint(painter, *textView);
    else if (auto* searchBar = dynamic_cast<const kit::SearchBar*>(&view))
        TextAreaPainter::paint(painter, *searchBar);
    else if (auto* datePicker = dynamic_cast<const kit::DatePicker*>(&view))
        DatePickerPanel(*datePicker).paint(painter, QPointF(view.bounds().x(), view.bounds().y()));
}

}

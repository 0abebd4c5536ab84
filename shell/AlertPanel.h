#pragma once

// AlertPanel: how the shell lays out and draws a kit::AlertController over the screen.
//
// Title and message wrap over as many lines as they need (a word too long for a line
// breaks inside it) and the panel grows with them, up to the screen; a message taller
// than that is cut at the panel's edge.
//
// An alert is a 270-point panel in the middle of the screen: title (bold), message, the
// alert's text fields (which the kit places in the middle of the screen; the panel is
// built around them), then its action buttons, side by side when there are two whose
// titles fit in half the panel, stacked otherwise. An action sheet is a panel at the bottom: title and message, the actions
// stacked, and the cancel action in a separate panel below. The screen behind is dimmed.
//
// The layout is computed from the alert's state each time, so drawing and clicking always
// agree.

#include "kit/AlertController.h"

#include <QRectF>

#include <string>
#include <vector>

class QPainter;

namespace shell {

class AlertPanel {
public:
    struct Button {
        std::string title;
        kit::AlertActionStyle style;
        bool enabled;
        QRectF frame;
    };

    explicit AlertPanel(const kit::AlertController& alert);

    // Dim layer, panel, title, message and buttons; the text fields are the alert view's
    // subviews and are drawn by the view painter on top.
    void paint(QPainter& painter) const;

    // The title of the action whose button contains `point` (screen points), or none.
    std::optional<std::string> actionAt(QPointF point) const;

    const std::vector<QRectF>& panels() const { return m_panels; }
    const std::vector<Button>& buttons() const { return m_buttons; }
    QRectF titleRect() const { return m_titleRect; }
    QRectF messageRect() const { return m_messageRect; }

private:
    void layoutAlert();
    void layoutSheet();

    const kit::AlertController& m_alert;
    std::vector<QRectF> m_panels;
    QRectF m_titleRect;
    QRectF m_messageRect;
    std::vector<Button> m_buttons;
};

}

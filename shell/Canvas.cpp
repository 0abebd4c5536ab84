#include "shell/Canvas.h"

#include "shell/QtConversions.h"

#include "kit/ActivityIndicatorView.h"
#include "kit/RefreshControl.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

constexpr int spinnerFrameMs = 1000 / 12;
constexpr double spinnerTurnMs = 1000;
constexpr int refusalCueMs = 150;

}

Canvas::Canvas(Scene& scene, QWidget* parent) : QWidget(parent), m_scene(scene), m_input(scene)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_clock.start();
    m_animation.setInterval(spinnerFrameMs);
    connect(&m_animation, &QTimer::timeout, this, &Canvas::animate);
    m_animation.start();
    m_refusalCue.setSingleShot(true);
    m_refusalCue.setInterval(refusalCueMs);
    connect(&m_refusalCue, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void Canvas::answered(const base::Result<void>& result)
{
    // A click on empty background is no refusal: nothing there wanted a tap.
    bool empty = !result && result.error().code == base::ErrorCode::notFound;
    if (!result && !empty)
        m_refusalCue.start();
    update();
}

double Canvas::scale() const { return std::min(width() / Scene::width, height() / Scene::height); }

QPointF Canvas::offset() const
{
    double s = scale();
    return {(width() - Scene::width * s) / 2, (height() - Scene::height * s) / 2};
}

kit::Point Canvas::toPoints(QPointF widgetPoint) const
{
    QPointF shifted = (widgetPoint - offset()) / scale();
    return toKitPoint(shifted);
}

QPointF Canvas::toWidget(kit::Point point) const { return toQPointF(point) * scale() + offset(); }

void Canvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(40, 40, 40));
    painter.translate(offset());
    painter.scale(scale(), scale());
    painter.setClipRect(QRectF(0, 0, Scene::width, Scene::height));
    m_painter.setSpinnerPhase(double(m_clock.elapsed() % qint64(spinnerTurnMs)) / spinnerTurnMs);
    m_scene.paint(painter, m_painter);
    if (m_refusalCue.isActive()) {
        painter.setClipping(false);
        painter.setPen(QPen(QColor(255, 59, 48, 160), 3));
        painter.drawRect(QRectF(1.5, 1.5, Scene::width - 3, Scene::height - 3));
    }
    painter.end();
    emit framePainted();
}

QImage Canvas::renderImage()
{
    QImage image(int(Scene::width), int(Scene::height), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    m_scene.paint(painter, m_painter);
    return image;
}

void Canvas::mousePressEvent(QMouseEvent* event)
{
    m_pressPoint = event->position();
    m_lastMove = m_pressPoint;
    m_following = false;
    event->accept();
}

// A vertical drag scrolls the table under it as the pointer moves, as a finger does.
void Canvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    kit::Point from = toPoints(m_pressPoint), now = toPoints(event->position());
    double dx = now.x - from.x, dy = now.y - from.y;
    if (!m_following && std::hypot(dx, dy) >= InputRouter::dragThreshold && std::abs(dy) > std::abs(dx))
        m_following = true;
    if (!m_following)
        return;
    (void)m_input.followDrag(from, now.y - toPoints(m_lastMove).y);
    m_lastMove = event->position();
    update();
}

void Canvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    kit::Point from = toPoints(m_pressPoint);
    kit::Point to = toPoints(event->position());
    if (from.x < 0 || from.y < 0 || from.x >= Scene::width || from.y >= Scene::height)
        return;
    answered(m_input.drag(from, to, m_following ? InputRouter::Followed::yes : InputRouter::Followed::no));
    m_following = false;
}

void Canvas::contextMenuEvent(QContextMenuEvent* event)
{
    kit::Point point = toPoints(event->pos());
    auto titles = m_input.rowActions(point);
    if (!titles) {
        answered(titles.error());
        return;
    }
    if (titles->empty())
        return;
    if (auto chosen = m_menuChooser(*titles, event->globalPos()))
        answered(m_input.chooseRowAction(point, *chosen));
}

std::optional<std::string> Canvas::chooseFromMenu(const std::vector<std::string>& titles, QPoint where)
{
    QMenu menu;
    for (const std::string& title : titles)
        menu.addAction(QString::fromStdString(title));
    QAction* chosen = menu.exec(where);
    if (!chosen)
        return std::nullopt;
    return chosen->text().toStdString();
}

void Canvas::wheelEvent(QWheelEvent* event)
{
    int steps = -event->angleDelta().y() / 120;
    if (steps != 0)
        answered(m_input.scroll(toPoints(event->position()), steps));
    event->accept();
}

void Canvas::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        answered(m_input.pressReturn());
        return;
    case Qt::Key_Backspace:
        answered(m_input.deleteBackward());
        return;
    default:
        if (!event->text().isEmpty() && event->text().at(0).isPrint())
            answered(m_input.typeText(event->text().toStdString()));
        else
            QWidget::keyPressEvent(event);
        return;
    }
}

void Canvas::animate()
{
    // Repaint only while something turns; everything else repaints on kit changes.
    if (anySpinnerTurning(m_scene.root()))
        update();
}

bool Canvas::anySpinnerTurning(const kit::View& view) const
{
    if (view.isHidden())
        return false;
    if (auto* spinner = dynamic_cast<const kit::ActivityIndicatorView*>(&view); spinner && spinner->isAnimating())
        return true;
    if (auto* refresh = dynamic_cast<const kit::RefreshControl*>(&view); refresh && refresh->isRefreshing())
        return true;
    return std::any_of(view.subviews().begin(), view.subviews().end(),
                       [this](const auto& subview) { return anySpinnerTurning(*subview); });
}

}

#include "shell/Canvas.h"

#include "shell/QtConversions.h"

#include "kit/ActivityIndicatorView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace shell {

namespace {

constexpr int spinnerFrameMs = 1000 / 12;
constexpr double spinnerTurnMs = 1000;

}

Canvas::Canvas(Scene& scene, QWidget* parent) : QWidget(parent), m_scene(scene), m_input(scene)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_clock.start();
    m_animation.setInterval(spinnerFrameMs);
    connect(&m_animation, &QTimer::timeout, this, &Canvas::animate);
    m_animation.start();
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
    event->accept();
}

void Canvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    kit::Point point = toPoints(event->position());
    if (point.x < 0 || point.y < 0 || point.x >= Scene::width || point.y >= Scene::height)
        return;
    m_input.click(point);
    update();
}

void Canvas::wheelEvent(QWheelEvent* event)
{
    int steps = -event->angleDelta().y() / 120;
    if (steps != 0 && m_input.scroll(toPoints(event->position()), steps))
        update();
    event->accept();
}

void Canvas::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_input.pressReturn();
        break;
    case Qt::Key_Backspace:
        m_input.deleteBackward();
        break;
    default:
        if (!event->text().isEmpty() && event->text().at(0).isPrint())
            m_input.typeText(event->text().toStdString());
        else
            QWidget::keyPressEvent(event);
        return;
    }
    update();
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
    return std::any_of(view.subviews().begin(), view.subviews().end(),
                       [this](const auto& subview) { return anySpinnerTurning(*subview); });
}

}

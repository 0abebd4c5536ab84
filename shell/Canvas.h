#pragma once

// Canvas: the phone's screen in a Qt widget. It draws a Scene (375 x 667 points) scaled to
// the widget, keeping the aspect ratio (the rest is a dark margin), and turns the person's
// mouse clicks, wheel turns and keys into kit input through an InputRouter.
//
//   shell::Scene scene(window, &statusBar);
//   shell::Canvas canvas(scene);
//   canvas.resize(375, 667);
//   canvas.show();
//
// Keys go to the kit's first responder: text is typed, Return presses return, Backspace
// deletes. While a busy indicator turns the canvas animates it; while the application
// ignores touches, the router refuses every input.

#include "shell/InputRouter.h"
#include "shell/Scene.h"
#include "shell/ViewPainter.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

namespace shell {

class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(Scene& scene, QWidget* parent = nullptr);

    // The scene drawn at one pixel per point, as a test or a screenshot wants it.
    QImage renderImage();

    // Widget pixels to screen points and back.
    kit::Point toPoints(QPointF widgetPoint) const;
    QPointF toWidget(kit::Point point) const;

    InputRouter& input() { return m_input; }

    QSize sizeHint() const override { return {int(Scene::width), int(Scene::height)}; }

signals:
    // After each frame is painted (the benchmark waits for the first).
    void framePainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double scale() const;
    QPointF offset() const;
    void animate();
    bool anySpinnerTurning(const kit::View& view) const;

    Scene& m_scene;
    InputRouter m_input;
    ViewPainter m_painter;
    QTimer m_animation;
    QElapsedTimer m_clock;
    QPointF m_pressPoint;
};

}

#pragma once

// What the shell's tests share: a QApplication on Qt's offscreen platform (made once, on
// first use), a fresh kit application per test, and person-like input sent to a canvas as
// real Qt events.

#include "shell/AlertPanel.h"
#include "shell/Canvas.h"
#include "shell/TablePainter.h"
#include "shell/support/ScreenPixels.h"

#include "kit/Application.h"
#include "kit/RunLoop.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QWheelEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <memory>
#include <string>

namespace shelltest {

inline QApplication& qtApplication()
{
    static int argc = 1;
    static char name[] = "shell_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        kit::RunLoop::main().adoptCurrentThread();
        return new QApplication(argc, argv);
    }();
    return *application;
}

// Inherit first, so that Qt exists before any member widget is made.
struct WithQt {
    WithQt() { qtApplication(); }
};

inline void click(shell::Canvas& canvas, kit::Point point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QPointF at = canvas.toWidget(point);
    QMouseEvent press(QEvent::MouseButtonPress, at, canvas.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(&canvas, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, canvas.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, modifiers);
    QCoreApplication::sendEvent(&canvas, &release);
}

// A click at the centre of `view` as the canvas draws it.
inline void click(shell::Canvas& canvas, const kit::View& view)
{
    QPointF centre = onScreen(view).center();
    click(canvas, kit::Point{centre.x(), centre.y()});
}

// A left-button press at `from`, `moves` even moves and a release at `to` (screen points).
inline void drag(shell::Canvas& canvas, kit::Point from, kit::Point to, int moves = 1)
{
    QPointF start = canvas.toWidget(from), end = canvas.toWidget(to);
    QMouseEvent press(QEvent::MouseButtonPress, start, canvas.mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &press);
    for (int step = 1; step <= moves; ++step) {
        QPointF at = start + (end - start) * (double(step) / moves);
        QMouseEvent move(QEvent::MouseMove, at, canvas.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, end, canvas.mapToGlobal(end), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &release);
}

// A wheel turn of `notches` towards the person (scrolling down) over `point`.
inline void wheel(shell::Canvas& canvas, kit::Point point, int notches)
{
    QPointF at = canvas.toWidget(point);
    QWheelEvent event(at, canvas.mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&canvas, &event);
}

inline void rightClick(shell::Canvas& canvas, kit::Point point)
{
    QPoint at = canvas.toWidget(point).toPoint();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas.mapToGlobal(at));
    QCoreApplication::sendEvent(&canvas, &event);
}

inline void key(shell::Canvas& canvas, int code, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&canvas, &press);
}

// A key with modifiers held (Shift+Left, Ctrl+V, ...).
inline void chord(shell::Canvas& canvas, int code, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QCoreApplication::sendEvent(&canvas, &press);
}

inline void doubleClick(shell::Canvas& canvas, kit::Point point)
{
    click(canvas, point);
    QPointF at = canvas.toWidget(point);
    QMouseEvent press(QEvent::MouseButtonDblClick, at, canvas.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, canvas.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &release);
}

inline void typeText(shell::Canvas& canvas, const std::string& text)
{
    for (QChar character : QString::fromStdString(text))
        key(canvas, 0, QString(character));
}

}

#pragma once

// Canvas: the phone's screen in a Qt widget. It draws a Scene (375 x 667 points) scaled to
// the widget, keeping the aspect ratio (the rest is a dark margin), and turns the person's
// mouse clicks, drags, right clicks, wheel turns and keys into kit input through an
// InputRouter.
//
//   shell::Scene scene(window, &statusBar);
//   shell::Canvas canvas(scene);
//   canvas.resize(375, 667);
//   canvas.show();
//
// Keys go to the kit's first responder: text is typed, Return presses return, Backspace
// and Delete erase, and the desktop's standard keys (QKeySequence: arrows, Home, End, with
// Shift to select, select all, cut, copy and paste through the desktop's clipboard, undo,
// redo) edit at the caret. A press on a text entry places the caret, a drag from there
// selects, a double click selects a word, and a right click offers the editing menu. Tab
// and Shift+Tab move between the screen's text entries, Enter and Escape answer an alert,
// and while a picker stands in for the keyboard the arrow and Page keys spin it and Escape
// ends the editing (see InputRouter). A press and release further apart than a few points
// is a drag (scrolling a table, swiping a row, pulling to refresh, spinning a picker); a
// sideways drag over the side menu's front screen moves it with the pointer and lets it
// settle open or closed at the release. A right click on a table row offers its row
// actions in a context menu. While a busy indicator turns the canvas animates it. Input the
// kit refuses (touches ignored, a hidden or disabled control) changes nothing; the canvas
// only outlines the screen briefly so the person sees the click was not taken.

#include "shell/InputRouter.h"
#include "shell/QtTextMeasure.h"
#include "shell/Scene.h"
#include "shell/ViewPainter.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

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

    // How a right click offers row actions or the editing commands: given the titles and
    // where (global pixels), the chosen title or none. A context menu by default; tests
    // give their own.
    using MenuChooser = std::function<std::optional<std::string>(const std::vector<std::string>&, QPoint)>;
    void setMenuChooser(MenuChooser chooser) { m_menuChooser = std::move(chooser); }

    // Whether the last input was refused (its cue is showing).
    bool isShowingRefusal() const { return m_refusalCue.isActive(); }

    QSize sizeHint() const override { return {int(Scene::width), int(Scene::height)}; }

signals:
    // After each frame is painted (the benchmark waits for the first).
    void framePainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Text composed by an input method (dead keys, compose sequences, other scripts).
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    double scale() const;
    QPointF offset() const;
    void animate();
    bool anySpinnerTurning(const kit::View& view) const;
    void answered(const base::Result<void>& result);
    bool deskKey(QKeyEvent* event);
    bool pickerKey(QKeyEvent* event);
    bool suggestionKey(QKeyEvent* event);
    bool editingKey(QKeyEvent* event);
    void offerEditingMenu(QPoint where);
    void copyToClipboard(const base::Result<std::string>& text);
    void followPan(QPointF position, quint64 timestamp);
    static std::optional<std::string> chooseFromMenu(const std::vector<std::string>& titles, QPoint where);

    // Given to the application while the canvas lives: the kit lays wrapped text out as
    // it is drawn here.
    std::shared_ptr<const QtTextMeasure> m_textMeasure = std::make_shared<QtTextMeasure>();
    Scene& m_scene;
    InputRouter m_input;
    ViewPainter m_painter;
    QTimer m_animation;
    QElapsedTimer m_clock;
    QPointF m_pressPoint;
    QPointF m_lastMove;
    bool m_following = false;
    // A press on a text entry: moves select text and the release does nothing more.
    bool m_selectingText = false;
    quint64 m_lastMoveTime = 0;
    kit::Point m_panVelocity;
    QTimer m_refusalCue;
    MenuChooser m_menuChooser = &Canvas::chooseFromMenu;
};

}

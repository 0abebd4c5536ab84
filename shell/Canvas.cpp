/*
 * Shows the scene in a Qt widget and turns Qt's mouse, wheel, key and input method events into
 * calls on the input router. Positions go through toPoints first, so the router sees screen points
 * whatever the widget's size. A result passed to answered repaints and, on a refusal, flashes a
 * red border. A press records where and when it began and clears the drag state; moves then settle
 * on selecting text, moving a map, panning sideways or scrolling, and the release finishes the
 * gesture. A timer repaints while something is animated.
 */
#include "shell/Canvas.h"

#include "shell/QtConversions.h"

#include "kit/ActivityIndicatorView.h"
#include "kit/Application.h"
#include "kit/Localization.h"
#include "kit/RefreshControl.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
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
// A map gliding to a new region is drawn at the screen's own rate.
constexpr int mapFrameMs = 1000 / 60;
constexpr double spinnerTurnMs = 1000;
constexpr int slideFrameMs = 16;
// A release this long after the last move is a release of a pointer at rest.
constexpr quint64 stillMs = 100;
constexpr int refusalCueMs = 150;
// Rows a Page key spins a picker by.
constexpr int pageSteps = 10;

}

Canvas::Canvas(Scene& scene, QWidget* parent) : QWidget(parent), m_scene(scene), m_input(scene)
{
    kit::Application::shared().setTextMeasure(m_textMeasure);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Qt no longer clears the widget before painting, so paintEvent has to cover every pixel
    // itself, which its grey fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_clock.start();
    m_animation.setInterval(spinnerFrameMs);
    connect(&m_animation, &QTimer::timeout, this, &Canvas::animate);
    m_animation.start();
    m_refusalCue.setSingleShot(true);
    m_refusalCue.setInterval(refusalCueMs);
    // Repaints once the cue has run out, or the red border would stay until the next change.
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

// The smaller ratio wins so that the whole screen fits: a widget twice the scene's width and three
// times its height scales by 2, and offset then leaves half a scene height above and below.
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
    // Set after the transform, so it is in screen points, and keeps what the scene draws off the
    // grey bars.
    painter.setClipRect(QRectF(0, 0, Scene::width, Scene::height));
    // The fraction of the current turn: 2250 ms after the start is 250 ms into a turn, or 0.25.
    m_painter.setSpinnerPhase(double(m_clock.elapsed() % qint64(spinnerTurnMs)) / spinnerTurnMs);
    m_scene.paint(painter, m_painter);
    if (auto ring = m_input.ringFrame()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(toQColor(kit::Color::systemBlue()), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(ring->adjusted(-2, -2, 2, 2), 6, 6);
    }
    if (m_refusalCue.isActive()) {
        painter.setClipping(false);
        painter.setPen(QPen(QColor(255, 59, 48, 160), 3));
        painter.drawRect(QRectF(1.5, 1.5, Scene::width - 3, Scene::height - 3));
    }
    painter.end();
    emit framePainted();
}

// Draws one pixel a point whatever the widget's size, without the focus ring and the refusal
// border. Spinners stand at whatever phase the painter already holds.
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
    // Recorded for every button, since the moves and the release measure from here; the resets
    // drop what an unfinished drag left behind.
    m_pressPoint = event->position();
    m_lastMove = m_pressPoint;
    m_lastMoveTime = event->timestamp();
    m_panVelocity = {};
    m_following = false;
    m_selectingText = false;
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    auto selecting = event->modifiers() & Qt::ShiftModifier ? kit::Selecting::yes : kit::Selecting::no;
    // No value means the router did not take this as a press on text, and it waits for the moves
    // and the release. A refused press still counts as text selection, so its release does not tap
    // as well.
    if (auto pressed = m_input.pressText(toPoints(event->position()), selecting)) {
        m_selectingText = true;
        answered(*pressed);
    }
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this instead of a second press, so a double click that selects no word has to go on
    // as an ordinary press, or its release would measure from old state.
    if (event->button() == Qt::LeftButton && m_input.isEditingText()) {
        if (m_input.selectWord(toPoints(event->position()))) {
            m_pressPoint = event->position();
            m_selectingText = true;
            update();
            return;
        }
    }
    mousePressEvent(event);
}

// A vertical drag scrolls the table under it as the pointer moves, as a finger does.
void Canvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // The result is dropped while dragging, or the refusal border could flash at each move.
    if (m_selectingText) {
        (void)m_input.dragText(toPoints(event->position()));
        update();
        return;
    }
    kit::Point from = toPoints(m_pressPoint), now = toPoints(event->position());
    double dx = now.x - from.x, dy = now.y - from.y;
    bool farEnough = std::hypot(dx, dy) >= InputRouter::dragThreshold;
    // Asked of the press point, so a map keeps the drag when the pointer leaves it.
    if (m_input.isOverMap(from)) {
        // A map follows the pointer in every direction, once the move is a drag.
        if (!m_following && !farEnough)
            return;
        // Each call passes on only the step since the last one. m_lastMove stays at the press
        // until the drag is recognised, so the first step includes the distance spent on reaching
        // the threshold.
        kit::Point last = toPoints(m_lastMove);
        m_following = true;
        (void)m_input.followMapDrag(from, {now.x - last.x, now.y - last.y});
        m_lastMove = event->position();
        update();
        return;
    }
    // A mostly sideways drag tries a pan. When none begins, the next move tries again, unless the
    // drag has by then become a vertical one, which rules a pan out until the next press.
    if (!m_following && !m_input.isPanning() && farEnough && std::abs(dx) > std::abs(dy))
        (void)m_input.beginPan(from, dx);
    if (m_input.isPanning()) {
        followPan(event->position(), event->timestamp());
        return;
    }
    if (!m_following && farEnough && std::abs(dy) > std::abs(dx))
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
    if (m_selectingText) {
        m_selectingText = false;
        return;
    }
    if (m_input.isPanning()) {
        // A pointer held still before the release has no speed left.
        bool heldStill = event->timestamp() - m_lastMoveTime > stillMs;
        answered(m_input.endPan(heldStill ? kit::Point{} : m_panVelocity));
        update();
        return;
    }
    kit::Point from = toPoints(m_pressPoint);
    kit::Point to = toPoints(event->position());
    // Only where the press began counts: in the bars around the screen it is ignored, while a drag
    // may end there.
    if (from.x < 0 || from.y < 0 || from.x >= Scene::width || from.y >= Scene::height)
        return;
    // A plain tap comes this way too, with both points close together. The flag tells the router
    // whether the moves were already passed on to it.
    answered(m_input.drag(from, to, m_following ? InputRouter::Followed::yes : InputRouter::Followed::no));
    m_following = false;
}

// The front screen follows the pointer; the release's speed decides where it settles.
void Canvas::followPan(QPointF position, quint64 timestamp)
{
    kit::Point from = toPoints(m_pressPoint), now = toPoints(position), last = toPoints(m_lastMove);
    // From the events' own times; events that carry none (synthetic ones) give no speed,
    // and the release settles by position.
    if (timestamp > m_lastMoveTime) {
        // 12 points in 16 ms give 750 points a second. With no time between two events the speed
        // stays as it was, which also avoids dividing by zero.
        double seconds = double(timestamp - m_lastMoveTime) / 1000.0;
        m_panVelocity = {(now.x - last.x) / seconds, (now.y - last.y) / seconds};
    }
    m_lastMoveTime = timestamp;
    (void)m_input.followPan({now.x - from.x, now.y - from.y}, m_panVelocity);
    m_lastMove = position;
    update();
}

void Canvas::contextMenuEvent(QContextMenuEvent* event)
{
    kit::Point point = toPoints(event->pos());
    // Over a text entry: the caret goes there first unless the click fell on what is
    // selected, then the editing menu.
    if (auto hit = m_input.pressText(point, kit::Selecting::no, InputRouter::OnSelection::keep)) {
        if (!*hit)
            return answered(*hit);
        offerEditingMenu(event->globalPos());
        return;
    }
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

// exec runs its own event loop until the menu closes, so the application goes on working meanwhile
// and the screen may have changed by the time this returns. Closing the menu without a choice
// gives no value.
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
    // One notch of a common wheel is 120 units and turning it towards the user is negative, so
    // -240 becomes 2 steps. A turn with no vertical part sends nothing.
    int steps = -event->angleDelta().y() / 120;
    if (steps != 0)
        answered(m_input.scroll(toPoints(event->position()), steps));
    event->accept();
}

void Canvas::offerEditingMenu(QPoint where)
{
    struct Command {
        std::string title;
        std::function<void()> run;
    };
    std::vector<Command> commands{{kit::localized("Canvas", "Undo"), [this] { answered(m_input.undo()); }},
                                  {kit::localized("Canvas", "Redo"), [this] { answered(m_input.redo()); }}};
    if (m_input.canCopy()) {
        commands.push_back({kit::localized("Canvas", "Cut"), [this] { copyToClipboard(m_input.cut()); }});
        commands.push_back({kit::localized("Canvas", "Copy"), [this] { copyToClipboard(m_input.copy()); }});
    }
    if (m_input.hasSelection())
        commands.push_back({kit::localized("Canvas", "Delete"), [this] { answered(m_input.deleteForward()); }});
    commands.push_back({kit::localized("Canvas", "Paste"),
                        [this] { answered(m_input.paste(QGuiApplication::clipboard()->text().toStdString())); }});
    commands.push_back({kit::localized("Canvas", "Select All"), [this] { answered(m_input.selectAll()); }});
    std::vector<std::string> titles;
    for (const Command& command : commands)
        titles.push_back(command.title);
    // The chooser hands back a title, so that is what links the choice to its command; if two
    // titles were translated alike, the first would run.
    auto chosen = m_menuChooser(titles, where);
    for (const Command& command : commands) {
        if (chosen && *chosen == command.title)
            return command.run();
    }
}

void Canvas::copyToClipboard(const base::Result<std::string>& text)
{
    if (!text) {
        answered(text.error());
        return;
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(*text));
    // Reported as a success for the repaint, since a cut has changed the text.
    answered({});
}

// Tab would move Qt's focus out of the canvas; here it moves between the screen's entries.
bool Canvas::focusNextPrevChild(bool) { return false; }

bool Canvas::deskKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Shift+Tab can arrive as Backtab or as Tab with Shift held, so both count as backward.
        bool backward = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        answered(m_input.focusNext(backward ? InputRouter::Direction::backward : InputRouter::Direction::forward));
        return true;
    }
    case Qt::Key_Space:
        if (auto pressed = m_input.pressRinged()) {
            answered(*pressed);
            return true;
        }
        // With nothing ringed the key is left to the later handlers, so a space can still be
        // typed.
        return false;
    case Qt::Key_Escape:
        // The first of these that gives an answer takes the key, so an alert is asked before
        // anything else is left. Escape counts as handled even when none does.
        if (auto answer = m_input.alertEscape())
            answered(*answer);
        else if (auto left = m_input.leaveWait())
            answered(*left);
        else if (auto ended = m_input.endPickerEditing())
            answered(*ended);
        else if (auto back = m_input.leaveSearch())
            answered(*back);
        return true;
    default:
        return false;
    }
}

bool Canvas::pickerKey(QKeyEvent* event)
{
    // Up shows the earlier rows, as turning the wheel down does.
    std::optional<base::Result<void>> answer;
    switch (event->key()) {
    case Qt::Key_Up:
        answer = m_input.spinPicker(-1);
        break;
    case Qt::Key_Down:
        answer = m_input.spinPicker(1);
        break;
    case Qt::Key_PageUp:
        answer = m_input.spinPicker(-pageSteps);
        break;
    case Qt::Key_PageDown:
        answer = m_input.spinPicker(pageSteps);
        break;
    case Qt::Key_Left:
        answer = m_input.choosePickerWheel(-1);
        break;
    case Qt::Key_Right:
        answer = m_input.choosePickerWheel(1);
        break;
    default:
        return false;
    }
    // No picker took the key, so the arrows stay free for the suggestions and the caret.
    if (!answer)
        return false;
    answered(*answer);
    return true;
}

bool Canvas::editingKey(QKeyEvent* event)
{
    if (!m_input.isEditingText())
        return false;
    using Move = InputRouter::CaretMove;
    struct Binding {
        QKeySequence::StandardKey key;
        Move move;
        kit::Selecting selecting;
    };
    // matches follows the platform's own shortcuts, so one table serves them all. Each caret move
    // appears twice, the second time extending the selection.
    static const Binding bindings[] = {
        {QKeySequence::MoveToPreviousChar, Move::previousCharacter, kit::Selecting::no},
        {QKeySequence::MoveToNextChar, Move::nextCharacter, kit::Selecting::no},
        {QKeySequence::MoveToPreviousWord, Move::previousWord, kit::Selecting::no},
        {QKeySequence::MoveToNextWord, Move::nextWord, kit::Selecting::no},
        {QKeySequence::MoveToStartOfLine, Move::lineStart, kit::Selecting::no},
        {QKeySequence::MoveToEndOfLine, Move::lineEnd, kit::Selecting::no},
        {QKeySequence::MoveToPreviousLine, Move::lineUp, kit::Selecting::no},
        {QKeySequence::MoveToNextLine, Move::lineDown, kit::Selecting::no},
        {QKeySequence::MoveToStartOfDocument, Move::textStart, kit::Selecting::no},
        {QKeySequence::MoveToEndOfDocument, Move::textEnd, kit::Selecting::no},
        {QKeySequence::SelectPreviousChar, Move::previousCharacter, kit::Selecting::yes},
        {QKeySequence::SelectNextChar, Move::nextCharacter, kit::Selecting::yes},
        {QKeySequence::SelectPreviousWord, Move::previousWord, kit::Selecting::yes},
        {QKeySequence::SelectNextWord, Move::nextWord, kit::Selecting::yes},
        {QKeySequence::SelectStartOfLine, Move::lineStart, kit::Selecting::yes},
        {QKeySequence::SelectEndOfLine, Move::lineEnd, kit::Selecting::yes},
        {QKeySequence::SelectPreviousLine, Move::lineUp, kit::Selecting::yes},
        {QKeySequence::SelectNextLine, Move::lineDown, kit::Selecting::yes},
        {QKeySequence::SelectStartOfDocument, Move::textStart, kit::Selecting::yes},
        {QKeySequence::SelectEndOfDocument, Move::textEnd, kit::Selecting::yes},
    };
    for (const Binding& binding : bindings) {
        if (event->matches(binding.key)) {
            answered(m_input.moveCaret(binding.move, binding.selecting));
            return true;
        }
    }
    if (event->matches(QKeySequence::SelectAll))
        answered(m_input.selectAll());
    else if (event->matches(QKeySequence::Copy))
        copyToClipboard(m_input.copy());
    else if (event->matches(QKeySequence::Cut))
        copyToClipboard(m_input.cut());
    else if (event->matches(QKeySequence::Paste))
        answered(m_input.paste(QGuiApplication::clipboard()->text().toStdString()));
    else if (event->matches(QKeySequence::Undo))
        answered(m_input.undo());
    else if (event->matches(QKeySequence::Redo))
        answered(m_input.redo());
    else if (event->matches(QKeySequence::Delete))
        answered(m_input.deleteForward());
    else
        return false;
    return true;
}

bool Canvas::suggestionKey(QKeyEvent* event)
{
    // Shift with an arrow extends the selection, which is left to editingKey.
    if (event->modifiers() & Qt::ShiftModifier)
        return false;
    std::optional<base::Result<void>> answer;
    if (event->key() == Qt::Key_Down)
        answer = m_input.moveThroughSuggestions(1);
    else if (event->key() == Qt::Key_Up)
        answer = m_input.moveThroughSuggestions(-1);
    if (!answer)
        return false;
    answered(*answer);
    return true;
}

void Canvas::keyPressEvent(QKeyEvent* event)
{
    // The order decides who gets a shared key: Up and Down go to a picker first, then to the
    // suggestions, then to the caret. A handler returns true only when it has used the key, and
    // the ones after it are then not asked.
    if (deskKey(event) || pickerKey(event) || suggestionKey(event) || editingKey(event))
        return;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        answered(m_input.pressReturn());
        return;
    case Qt::Key_Backspace:
        answered(m_input.deleteBackward());
        return;
    default:
        // Keys with no text, or with a control character as Ctrl combinations have, are not typed
        // but go to QWidget, which lets the parent widgets have them.
        if (!event->text().isEmpty() && event->text().at(0).isPrint())
            answered(m_input.typeText(event->text().toStdString()));
        else
            QWidget::keyPressEvent(event);
        return;
    }
}

void Canvas::inputMethodEvent(QInputMethodEvent* event)
{
    // Only finished text is entered; a composition still in progress arrives with an empty commit
    // string and changes nothing.
    if (!event->commitString().isEmpty())
        answered(m_input.typeText(event->commitString().toStdString()));
    event->accept();
}

QVariant Canvas::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return m_input.isEditingText();
    return QWidget::inputMethodQuery(query);
}

void Canvas::animate()
{
    // Repaint only while something turns, slides or glides; everything else repaints on
    // kit changes. A slide or a map's glide gets smooth frames, a spinner a few a second.
    bool sliding = m_scene.isSliding();
    bool gliding = m_painter.isAnimatingMaps();
    // Set anew at each tick. An idle canvas ticks every 83 ms, so a slide or glide can wait that
    // long before the faster rate begins.
    m_animation.setInterval(sliding ? slideFrameMs : gliding ? mapFrameMs : spinnerFrameMs);
    if (sliding || gliding || anySpinnerTurning(m_scene.root()))
        update();
}

bool Canvas::anySpinnerTurning(const kit::View& view) const
{
    // Nothing inside a hidden view is drawn, so its spinners are not worth a repaint.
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

#include "shell/ShellWindow.h"

#include "shell/DesktopFileOpener.h"
#include "shell/WindowPlacement.h"

#include "kit/Application.h"
#include "kit/ImagePickerController.h"
#include "kit/Window.h"

#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace shell {

ShellWindow::ShellWindow()
    : m_scene(kit::Application::shared().window(), &kit::Application::shared().statusBarView())
    , m_canvas(m_scene, this)
    , m_photos(this, m_settings)
    , m_subscription(kit::Application::shared().renderHub().subscribe(*this))
{
    setWindowTitle("Zelvio");
    m_slideClock.start();
    m_scene.setSlideClock([this] { return double(m_slideClock.elapsed()); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&m_canvas);
    WindowPlacement::restore(*this, m_settings);
    // By name: not every desktop's key bindings list Ctrl+W for Close or any key for Quit.
    for (QKeySequence key : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_Q)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &QWidget::close);
    m_canvas.setFocus();
    kit::Application::shared().setFileOpener(std::make_shared<DesktopFileOpener>());
    // Looking for cameras loads the multimedia back end, which is slow: do it once the
    // first frame is out (a zero timer set now would run before the window is first
    // exposed), long before a person can reach a "Photo" button.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&m_canvas, &Canvas::framePainted, this, [connection] {
        QObject::disconnect(*connection);
        QTimer::singleShot(0, [] { PhotoChooser::installCamera(); });
    });
}

ShellWindow::~ShellWindow()
{
    m_subscription.cancel();
    // Here rather than on closing, so that a run ended by SIGTERM keeps its place too.
    WindowPlacement::save(*this, m_settings);
}

void ShellWindow::saveFirstFrameTo(const QString& path)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&m_canvas, &Canvas::framePainted, this, [this, connection, path] {
        QObject::disconnect(*connection);
        // After this turn, once the frame has reached the window system.
        QTimer::singleShot(0, this, [this, path] {
            QScreen* shown = screen();
            QPixmap shot = shown ? shown->grabWindow(winId()) : grab();
            QString partial = path + ".part";
            if (!shot.save(partial, "PNG") || !QFile::rename(partial, path))
                qWarning("zelvio: could not write the screenshot to %s", qPrintable(path));
        });
    });
}

void ShellWindow::presented(kit::ViewController&, kit::ViewController& presented)
{
    m_canvas.update();
    if (auto* picker = dynamic_cast<kit::ImagePickerController*>(&presented))
        m_photos.pickerPresented(std::static_pointer_cast<kit::ImagePickerController>(picker->shared_from_this()));
}

}

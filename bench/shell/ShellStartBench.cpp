// Start to first frame: the shell showing a kit screen against a bare Qt window of the same
// size, each started as a fresh process in the same run on Qt's offscreen platform. Prints
// the medians, their ratio (target: at most 1.5x) and the peak resident memory of both.
//
// Also printed, as a reference and not as the baseline: the same bare window drawing one
// line of text. The first text any Qt program draws loads the font database (fontconfig
// reads its configuration and caches), which takes most of the shell's extra time; this
// line shows how much of the gap that one load is.
//
// Where the app is built, the real program is timed too: the app's program entry with its
// login screen, the launch pause of AppDelegate subtracted, with a fresh home folder so no
// earlier login moves it on.
//
//   shell_bench [runs]        (a child run is `shell_bench --child shell|bare|text|login`)

#include "shell/Canvas.h"
#include "shell/FontWarmUp.h"
#include "shell/RunLoopBridge.h"
#include "shell/ShellWindow.h"

#include "app/assembly/AppDelegate.h"
#include "app/assembly/ProgramEntry.h"

#include "kit/Application.h"
#include "kit/Button.h"
#include "kit/Label.h"
#include "kit/TextField.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long peakRssKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

class BareWindow : public QWidget {
public:
    std::function<void()> painted;
    bool drawText = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (drawText)
            painter.drawText(QPointF(20, 100), "Zelvio");
        if (painted)
            painted();
    }
};

void buildScreen()
{
    auto screen = std::make_shared<kit::ViewController>();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    root->setBackgroundColor(kit::Color::white());
    auto title = std::make_shared<kit::Label>(kit::Rect(20, 80, 335, 40));
    title->setText("Zelvio");
    root->addSubview(title);
    for (double y : {160.0, 210.0}) {
        auto field = std::make_shared<kit::TextField>(kit::Rect(20, y, 335, 40));
        field->setPlaceholder(y < 200 ? "Username" : "Password");
        root->addSubview(field);
    }
    auto button = std::make_shared<kit::Button>(kit::Rect(100, 280, 175, 44));
    button->setTitle("Log in", kit::ControlState::normal);
    root->addSubview(button);
    screen->setView(root);
    auto& window = kit::Application::shared().window();
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
}

int child(const std::string& kind, Clock::time_point start, int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    auto report = [&] {
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("%f %ld\n", ms, peakRssKb());
        std::fflush(stdout);
        QApplication::exit(0);
    };
    if (kind == "bare" || kind == "text") {
        BareWindow window;
        window.drawText = kind == "text";
        window.resize(375, 667);
        window.painted = report;
        window.show();
        return QApplication::exec();
    }
    shell::RunLoopBridge bridge;
    shell::ShellWindow window;
    if (kind == "login") {
        // As the program's main() does.
        shell::FontWarmUp fonts;
        start += AppDelegate::launchPause;
        QObject::connect(&window.canvas(), &shell::Canvas::framePainted, report);
        return zelvioMain(argc, argv, [&window](kit::Application&) {
            window.show();
            QApplication::exec();
        });
    }
    buildScreen();
    QObject::connect(&window.canvas(), &shell::Canvas::framePainted, report);
    window.show();
    return QApplication::exec();
}

struct Sample {
    double ms;
    long rssKb;
};

Sample runChild(const char* self, const char* kind)
{
    std::string command = std::string("'") + self + "' --child " + kind;
    Sample sample{-1, -1};
    if (FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%lf %ld", &sample.ms, &sample.rssKb) != 2)
            sample = {-1, -1};
        pclose(pipe);
    }
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}

int main(int argc, char** argv)
{
    auto start = Clock::now();
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return child(argv[2], start, argc, argv);
    int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 7;
    // A home of its own, so the program finds no saved login and no settings of the person's.
    char home[] = "/tmp/zelvio-shell-bench-XXXXXX";
    if (mkdtemp(home))
        setenv("HOME", home, 1);
    std::vector<double> bareMs, shellMs, textMs, loginMs;
    long bareRss = 0, shellRss = 0;
    for (int run = 0; run < runs; ++run) {
        Sample bare = runChild(argv[0], "bare");
        Sample shell = runChild(argv[0], "shell");
        Sample text = runChild(argv[0], "text");
        Sample login = runChild(argv[0], "login");
        if (bare.ms < 0 || shell.ms < 0 || text.ms < 0 || login.ms < 0) {
            std::fprintf(stderr, "a child run failed\n");
            return 1;
        }
        bareMs.push_back(bare.ms);
        shellMs.push_back(shell.ms);
        textMs.push_back(text.ms);
        loginMs.push_back(login.ms);
        shellRss = std::max(shellRss, login.rssKb);
        bareRss = std::max(bareRss, bare.rssKb);
        shellRss = std::max(shellRss, shell.rssKb);
    }
    double bare = median(bareMs), shellTime = median(shellMs);
    std::printf("start to first frame (median of %d): bare Qt window %.1f ms, shell with a kit screen %.1f ms, ratio %.2fx (target <= 1.5x)\n",
                runs, bare, shellTime, shellTime / bare);
    double login = median(loginMs);
    std::printf("start to the login screen drawn, launch pause subtracted (median of %d): %.1f ms, ratio to the bare window %.2fx (target <= 1.5x)\n",
                runs, login, login / bare);
    double text = median(textMs);
    std::printf("reference: bare Qt window drawing one line of text %.1f ms; shell / that %.2fx\n", text, shellTime / text);
    std::filesystem::remove_all(home);
    std::printf("peak RSS: bare Qt window %ld kB, shell %ld kB, ratio %.2fx\n", bareRss, shellRss, double(shellRss) / double(bareRss));
    return 0;
}

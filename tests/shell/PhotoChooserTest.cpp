// Where the photo dialog opens: in the person's pictures folder as the desktop names it
// (the XDG user folder, which may be translated), then in the folder the last photo came
// from, and back in the pictures folder once that folder is gone.

#include "ShellTestSupport.h"

#include "shell/PhotoChooser.h"

#include "support/TestPaths.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// HOME and XDG_CONFIG_HOME pointed at a folder of the test's own, and back afterwards.
class PersonFolders {
public:
    PersonFolders() : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QByteArray::fromStdString(m_folder.path().string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((m_folder.path() / "config").string()));
    }
    ~PersonFolders()
    {
        qputenv("HOME", m_home);
        m_config.isEmpty() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", m_config);
    }
    const std::filesystem::path& home() const { return m_folder.path(); }

private:
    testsupport::TemporaryFolder m_folder;
    QByteArray m_home;
    QByteArray m_config;
};

TEST(PhotoChooserTest, TheDialogOpensInThePicturesFolderThenInTheLastFolderUsed)
{
    shelltest::qtApplication();
    PersonFolders person;
    std::filesystem::create_directories(person.home() / "config");
    std::filesystem::create_directories(person.home() / "Bilder");
    std::ofstream(person.home() / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    QSettings settings(QString::fromStdString((person.home() / "zelvio.conf").string()), QSettings::IniFormat);

    EXPECT_EQ(shell::PhotoChooser::startFolder(settings).toStdString(), (person.home() / "Bilder").string());

    std::filesystem::path trip = person.home() / "Trips" / "Girona";
    std::filesystem::create_directories(trip);
    shell::PhotoChooser::rememberFolderOf(settings, QString::fromStdString((trip / "cathedral.jpg").string()));
    EXPECT_EQ(shell::PhotoChooser::startFolder(settings).toStdString(), trip.string());

    std::filesystem::remove_all(trip);
    EXPECT_EQ(shell::PhotoChooser::startFolder(settings).toStdString(), (person.home() / "Bilder").string())
        << "a folder that is gone is no place to open in";
}

}

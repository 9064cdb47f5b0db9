// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "test_support.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

// The real save dialogs, in a home folder of the test's own: where they open, and that
// opening them writes nothing but the file the user picks.
class TestSaveDialog : public QObject {
    Q_OBJECT

public:
    explicit TestSaveDialog(QString home) : Home(std::move(home)) {}

private slots:
    void init();
    void cleanup();

    void nothingWrittenUnderHome();
    void firstFolder_data();
    void firstFolder();
    void folderLastUsed();

private:
    // Opens the dialog through `action` and hands it, once shown, to `use`, which closes it.
    void WithDialog(QAction* action, const std::function<void(QFileDialog&)>& use);
    QString OpenedFolder(QAction* action);

    QString Home;
    std::unique_ptr<TProgramFixture> Program;
};

namespace {

// Every file and folder under `folder`, hidden ones included.
QStringList Tree(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    entries.sort();
    return entries;
}

void WriteText(const QString& name, const QByteArray& text)
{
    QFile file(name);
    QVERIFY(QDir().mkpath(QFileInfo(name).absolutePath()));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
}

} // namespace

void TestSaveDialog::init()
{
    // The home folder as a user's fresh account has it, but for what a test sets up.
    QDir(Home).removeRecursively();
    QVERIFY(QDir().mkpath(Home));
    Program = std::make_unique<TProgramFixture>();
    TickOnly({3});
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
}

void TestSaveDialog::cleanup()
{
    Program.reset();
}

void TestSaveDialog::WithDialog(QAction* action, const std::function<void(QFileDialog&)>& use)
{
    bool shown = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        shown = true;
        use(*dialog);
    });
    poll.start(10);
    action->trigger();
    QVERIFY(shown);
}

QString TestSaveDialog::OpenedFolder(QAction* action)
{
    QString folder;
    WithDialog(action, [&folder](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath();
        dialog.reject();
    });
    return folder;
}

void TestSaveDialog::nothingWrittenUnderHome()
{
    QVERIFY(QDir().mkpath(Home + "/Pictures"));
    const QStringList before = Tree(Home);

    for (QAction* action : {fDraw->mSavePicture, fOrbits->mGridSaveCsv}) {
        WithDialog(action, [](QFileDialog& dialog) {
            // Something for a history to keep: a walk to the home folder and back.
            dialog.setDirectory(QDir::homePath());
            dialog.reject();
        });
    }
    // The dialogs have gone, and with them whatever they would store.
    Program.reset();

    QCOMPARE(Tree(Home), before);
}

void TestSaveDialog::firstFolder_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("folder");    // made under the home folder, or none
    QTest::addColumn<QByteArray>("userDirs");  // the desktop's names for the user's folders
    QTest::addColumn<QString>("opened");    // under the home folder
    QTest::addColumn<QString>("suggested");

    QTest::newRow("picture: Pictures") << true << "Pictures" << QByteArray() << "Pictures"
                                       << "orbits.png";
    QTest::newRow("CSV: Documents") << false << "Documents" << QByteArray() << "Documents"
                                    << "results.csv";
    QTest::newRow("picture: no Pictures folder, home") << true << "" << QByteArray() << ""
                                                       << "orbits.png";
    QTest::newRow("CSV: no Documents folder, home") << false << "Pictures" << QByteArray() << ""
                                                    << "results.csv";
    QTest::newRow("picture: the desktop's own name")
        << true << "Bilder" << QByteArray("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n") << "Bilder"
        << "orbits.png";
    QTest::newRow("CSV: the desktop's own name")
        << false << "Dokumente" << QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n")
        << "Dokumente" << "results.csv";
}

void TestSaveDialog::firstFolder()
{
    QFETCH(bool, picture);
    QFETCH(QString, folder);
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, opened);
    QFETCH(QString, suggested);
    if (!folder.isEmpty())
        QVERIFY(QDir(Home).mkpath(folder));
    if (!userDirs.isEmpty())
        WriteText(Home + "/.config/user-dirs.dirs", userDirs);
    // Wherever the program is started: an installed one runs in a folder the user can't write.
    TWorkingFolder elsewhere;
    QVERIFY(elsewhere.Entered);

    QString folderShown;
    QString nameShown;
    WithDialog(picture ? fDraw->mSavePicture : fOrbits->mGridSaveCsv, [&](QFileDialog& dialog) {
        folderShown = dialog.directory().absolutePath();
        nameShown = dialog.selectedFiles().value(0);
        dialog.reject();
    });

    const QString expected = QDir(Home).filePath(opened);
    QCOMPARE(folderShown, QDir::cleanPath(expected));
    QCOMPARE(nameShown, QDir(expected).filePath(suggested));
}

void TestSaveDialog::folderLastUsed()
{
    QVERIFY(QDir(Home).mkpath("Pictures"));
    QVERIFY(QDir(Home).mkpath("Documents"));
    const QString chosen = Home + "/class 7b";
    QVERIFY(QDir().mkpath(chosen));

    WithDialog(fOrbits->mGridSaveCsv, [&chosen](QFileDialog& dialog) {
        // As a user types it into the name field, and presses Return for Save.
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        if (!name)
            return dialog.reject();
        name->setText(chosen + "/monday.csv");
        QTest::keyClick(name, Qt::Key_Return);
    });
    QVERIFY(QFile::exists(chosen + "/monday.csv"));
    QVERIFY(Program->Recorder->Boxes.empty());

    // Both dialogs, later in the same run, open where the user last saved.
    QCOMPARE(OpenedFolder(fDraw->mSavePicture), chosen);
    QCOMPARE(OpenedFolder(fOrbits->mGridSaveCsv), chosen);
    // A cancelled dialog changes nothing.
    WithDialog(fDraw->mSavePicture, [this](QFileDialog& dialog) {
        dialog.setDirectory(Home + "/Pictures");
        dialog.reject();
    });
    QCOMPARE(OpenedFolder(fDraw->mSavePicture), chosen);
    // And a folder that has gone since gives way to the user's own.
    QVERIFY(QDir(chosen).removeRecursively());
    QCOMPARE(OpenedFolder(fDraw->mSavePicture), Home + "/Pictures");
}

int main(int argc, char* argv[])
{
    // A home of the test's own before anything reads the environment, with the settings
    // and the desktop's folder names where a user's session has them.
    QTemporaryDir home;
    if (!home.isValid())
        qFatal("no temporary folder for a home");
    const QString homePath = home.filePath("home");
    qputenv("HOME", QFile::encodeName(homePath));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(homePath + "/.config"));
    for (const char* elsewhere : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qunsetenv(elsewhere);
    // Qt's own dialog, the one that keeps a history, whatever desktop theme the session names.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    TestSaveDialog test(homePath);
    return QTest::qExec(&test, argc, argv);
}

#include "test_save_dialog.moc"

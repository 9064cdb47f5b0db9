// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "test_support.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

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
    void folderNamesNotAFile_data();
    void folderNamesNotAFile();
    void kindsOfFileByName();
    void homeMissing_data();
    void homeMissing();
    void nameAsTyped_data();
    void nameAsTyped();
    void boxWaitsForTheDialog_data();
    void boxWaitsForTheDialog();

private:
    // Opens the dialog through `action` and hands it to `use`, which closes it, once it is
    // where a user's keys go: the active window, its name field focused. Until then, a file
    // picked in the list (as a typed name's quoted word picks "hi") is written over the
    // field's text.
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

// The names in `folder`, hidden ones included, sorted.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QByteArray ReadAll(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteText(const QString& name, const QByteArray& text)
{
    QFile file(name);
    QVERIFY(QDir().mkpath(QFileInfo(name).absolutePath()));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
}

// Tells whether anyone opened a FIFO to read it. A writer's open that doesn't wait succeeds
// only while a reader has it open, and its close lets the reader go on, at the end of the
// file: a reader that would wait for good is seen, and let go.
class TFifoWatch {
public:
    explicit TFifoWatch(const QString& fifo) : Fifo(QFile::encodeName(fifo)), Thread([this] { Watch(); }) {}
    ~TFifoWatch()
    {
        Stop = true;
        Thread.join();
    }
    TFifoWatch(const TFifoWatch&) = delete;
    TFifoWatch& operator=(const TFifoWatch&) = delete;
    bool Read() const { return Opened; }

private:
    void Watch()
    {
        while (!Stop) {
            const int fd = ::open(Fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                Opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    QByteArray Fifo;
    std::atomic<bool> Stop{false};
    std::atomic<bool> Opened{false};
    std::thread Thread;
};

// The environment variable as it was, back when this goes.
class TEnvironment {
public:
    explicit TEnvironment(const char* name) : Name(name), Was(qEnvironmentVariableIsSet(name)), Value(qgetenv(name)) {}
    ~TEnvironment()
    {
        if (Was)
            qputenv(Name, Value);
        else
            qunsetenv(Name);
    }
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;

private:
    const char* Name;
    bool Was;
    QByteArray Value;
};

// A box of the dialog's own (the question before a file is replaced), answered by the
// button given, as the user clicks it.
void AnswerQuestion(QMessageBox::StandardButton answer)
{
    auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (question && question->isVisible() && question->button(answer))
        question->button(answer)->click();
}

// Where a key the user types goes: the widget with the keyboard focus, else the window.
QWidget* Keyboard()
{
    if (QApplication::focusWidget())
        return QApplication::focusWidget();
    return QApplication::activeWindow() ? QApplication::activeWindow() : QApplication::activeModalWidget();
}

bool FileDialogOpen()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QFileDialog*>(window) && window->isVisible())
            return true;
    return false;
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
        if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow())
            return;
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"); name && !name->hasFocus())
            return name->setFocus();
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

void TestSaveDialog::folderNamesNotAFile_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("link");  // the names a link to a FIFO elsewhere, else the FIFO itself

    QTest::newRow("picture: a FIFO") << true << false;
    QTest::newRow("CSV: a FIFO") << false << false;
    QTest::newRow("picture: a link to a FIFO") << true << true;
}

void TestSaveDialog::folderNamesNotAFile()
{
    QFETCH(bool, picture);
    QFETCH(bool, link);
    QVERIFY(QDir(Home).mkpath("Pictures"));
    QVERIFY(QDir(Home).mkpath("Documents"));
    QVERIFY(QDir(Home).mkpath(".config"));
    const QString names = Home + "/.config/user-dirs.dirs";
    const QString fifo = link ? Home + "/elsewhere" : names;
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    if (link)
        QVERIFY(QFile::link(fifo, names));

    const TFifoWatch watch(fifo);
    // A FIFO that nobody writes to keeps a reader waiting for good: the dialog opens in the
    // home folder without reading it.
    QCOMPARE(OpenedFolder(picture ? fDraw->mSavePicture : fOrbits->mGridSaveCsv), Home);
    QVERIFY2(!watch.Read(), "the dialog opened the FIFO to read it, and waited for a writer");
}

void TestSaveDialog::kindsOfFileByName()
{
    // A PNG file under a name that says nothing, and one that says PNG.
    const QString pictures = Home + "/Pictures";
    QVERIFY(QDir().mkpath(pictures));
    QImage(8, 8, QImage::Format_RGB32).save(pictures + "/notes", "png");
    QImage(8, 8, QImage::Format_RGB32).save(pictures + "/moon.png", "png");
    const QString pngKind = QMimeDatabase().mimeTypeForName("image/png").comment();
    QVERIFY(!pngKind.isEmpty());

    QString unnamedKind;
    QString namedKind;
    WithDialog(fDraw->mSavePicture, [&](QFileDialog& dialog) {
        auto* files = dialog.findChild<QFileSystemModel*>();
        if (!files)
            return dialog.reject();
        // Every file in the list, and their kinds once the dialog has listed the folder.
        dialog.setNameFilter("*");
        const auto kindOf = [files](const QString& name) { return files->type(files->index(name)); };
        if (!QTest::qWaitFor([&] { return !kindOf(pictures + "/notes").isEmpty() && !kindOf(pictures + "/moon.png").isEmpty(); }, 5000))
            qWarning("the dialog listed no kinds of file");
        unnamedKind = kindOf(pictures + "/notes");
        namedKind = kindOf(pictures + "/moon.png");
        dialog.reject();
    });
    // Told by its name; by what is in it, the dialog would have read every file it lists,
    // and one of /proc can keep the window waiting for the kernel for good.
    QCOMPARE(namedKind, pngKind);
    QVERIFY2(!unnamedKind.isEmpty() && unnamedKind != pngKind, qPrintable(unnamedKind));
}

void TestSaveDialog::homeMissing_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("home");

    QTest::newRow("HOME unset") << false << "";
    QTest::newRow("HOME a folder that isn't there") << true << "/nonexistent/home";
    QTest::newRow("HOME empty") << true << "";
}

void TestSaveDialog::homeMissing()
{
    QFETCH(bool, set);
    QFETCH(QString, home);
    // The account's home in the user database, as a shell's `~` finds it, else the root.
    const passwd* account = ::getpwuid(::getuid());
    QString expected = account ? QFile::decodeName(account->pw_dir) : QString();
    if (expected.isEmpty() || !QFileInfo(expected).isDir())
        expected = "/";
    TWorkingFolder elsewhere;
    QVERIFY(elsewhere.Entered);
    const TEnvironment restored("HOME");
    if (set)
        qputenv("HOME", QFile::encodeName(home));
    else
        qunsetenv("HOME");

    for (QAction* action : {fDraw->mSavePicture, fOrbits->mGridSaveCsv})
        QCOMPARE(OpenedFolder(action), QDir::cleanPath(expected));
}

void TestSaveDialog::nameAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("replaced");  // a file of that name is there, and is replaced

    QTest::newRow("a quoted word") << R"(say "hi".png)" << false;
    QTest::newRow("one quote") << R"(q"uote.png)" << false;
    QTest::newRow("quoted at the start") << R"("quoted" name.png)" << false;
    QTest::newRow("two quoted words") << R"("a" "b".png)" << false;
    QTest::newRow("a quoted word, replaced") << R"(say "hi".png)" << true;
}

void TestSaveDialog::nameAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, replaced);
    const QString pictures = Home + "/Pictures";
    QVERIFY(QDir().mkpath(pictures));
    const QString file = pictures + "/" + typed;
    if (replaced)
        WriteText(file, "an older file");
    // Where the quotes would be read as a list of names, the first one.
    WriteText(pictures + "/hi", "another file");
    const QStringList before = Entries(pictures);

    QTimer user;
    connect(&user, &QTimer::timeout, this, [] { AnswerQuestion(QMessageBox::Yes); });
    user.start(10);
    WithDialog(fDraw->mSavePicture, [&typed](QFileDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        if (!name)
            return dialog.reject();
        name->setText(typed);
        QTest::keyClick(name, Qt::Key_Return);
        // A name the dialog would not take leaves it open; one to replace, until the
        // user has answered the question.
        if (!QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, 5000))
            dialog.reject();
    });
    user.stop();

    QVERIFY(Program->Recorder->Boxes.empty());
    QCOMPARE(QImage(file).size(), QSize(1546, 800));
    QCOMPARE(ReadAll(pictures + "/hi"), QByteArray("another file"));
    QStringList expected = before;
    if (!replaced)
        expected << typed;
    expected.sort();
    QCOMPARE(Entries(pictures), expected);
}

void TestSaveDialog::boxWaitsForTheDialog_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("over");  // the name is a file's, and the dialog asks to replace it

    QTest::newRow("picture") << true << false;
    QTest::newRow("CSV") << false << false;
    QTest::newRow("picture over a file, due while the dialog asks") << true << true;
}

void TestSaveDialog::boxWaitsForTheDialog()
{
    QFETCH(bool, picture);
    QFETCH(bool, over);
    const QString file = Home + (picture ? "/Pictures/lesson.png" : "/Documents/lesson.csv");
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    if (over)
        WriteText(file, "an older file");
    // The program's own boxes, and Earth's revolution two steps away at "1 msec". The run's
    // timer is held from the test's steps up to there until the dialog is open: the click
    // takes the ticks due first, and two due by then would show the box before the dialog.
    SetMessageHandler({});
    fOrbits->mSettingsTimer1->trigger();
    fOrbits->tiOrbits->stop();
    while (RunState().StepCount < 364)
        fOrbits->tiOrbitsTimer(fOrbits->tiOrbits);

    struct TSeen {
        QString Text;
        std::uint32_t Step;
        bool DialogOpen;
    };
    std::vector<TSeen> seen;
    bool typed = false;
    QTimer user;
    connect(&user, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!fOrbits->tiOrbits->isActive() && qobject_cast<QFileDialog*>(modal))
            fOrbits->tiOrbits->start();
        // Keys that went elsewhere leave the dialog open while the run goes on.
        if (auto* dialog = qobject_cast<QFileDialog*>(modal); typed && dialog && RunState().StepCount > 420)
            return dialog->reject();
        // What the user sees in front: the latest modal window, once it is the active one.
        if (!modal || modal != QApplication::activeWindow())
            return;
        // The user, who is typing into the dialog, types a name and Return (while the
        // message falls due, or before, to be asked whether to replace the file while it
        // does): the keys go to whatever has the keyboard.
        if (!typed && RunState().StepCount >= (over ? 364u : 366u)) {
            typed = true;
            QTest::keyClick(Keyboard(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(Keyboard(), QFileInfo(file).fileName());
            QTest::keyClick(Keyboard(), Qt::Key_Return);
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return;
        // The dialog's question, answered Yes once the message is due.
        if (qobject_cast<QFileDialog*>(box->parentWidget())) {
            if (RunState().StepCount >= 366)
                box->button(QMessageBox::Yes)->click();
            return;
        }
        seen.push_back({box->text(), RunState().StepCount, FileDialogOpen()});
        QTest::keyClick(Keyboard(), Qt::Key_Return);
    });
    user.start(5);
    (picture ? fDraw->mSavePicture : fOrbits->mGridSaveCsv)->trigger();
    user.stop();

    QCOMPARE(seen.size(), std::size_t(1));
    QCOMPARE(seen[0].Text, QString("Sun revolution accomplished for Earth after 365.256 days"));
    QVERIFY2(!seen[0].DialogOpen, "the box came over the dialog");
    QCOMPARE(seen[0].Step, 366u);
    QVERIFY2(ReadAll(file) != "an older file" && QFileInfo(file).size() > 0,
             "the name typed never reached the dialog");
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

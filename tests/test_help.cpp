#include "test_support.h"

#include "ui/help_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// The help window and the About box, with the help texts in a folder of the test's own.
class TestHelp : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowLayout();
    void helpItemsToggleTheWindow();
    void eitherItemClosesAWindowBehindTheMain();
    void closeButtonHides();
    void fileIsReadAfreshAtEveryOpening();
    void fileContents_data();
    void fileContents();
    void missingFileReportsItsName();
    void badFiles_data();
    void badFiles();
    void aboutBox();

private:
    void Write(const QString& name, const QByteArray& bytes);
    std::unique_ptr<TProgramFixture> Program;
    std::unique_ptr<QTemporaryDir> Folder;
    QString PreviousFolder;
};

void TestHelp::init()
{
    PreviousFolder = QDir::currentPath();
    Folder = std::make_unique<QTemporaryDir>();
    QVERIFY(Folder->isValid());
    QVERIFY(QDir::setCurrent(Folder->path()));
    Write("help.txt", "How to use it\nTick planets.\n");
    Write("info.txt", "Technical notes\n");
    Program = std::make_unique<TProgramFixture>();
}

void TestHelp::cleanup()
{
    Program.reset();
    QDir::setCurrent(PreviousFolder);
    Folder.reset();
}

void TestHelp::Write(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestHelp::windowLayout()
{
    QCOMPARE(fHelp->windowTitle(), QString("2D Trelmaris Simulation"));
    QCOMPARE(fHelp->size(), QSize(1033, 532));
    QCOMPARE(fHelp->minimumSize(), fHelp->maximumSize());
    QCOMPARE(fHelp->pos(), QPoint(266, 152));
    QVERIFY(fHelp->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(fHelp->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(fHelp->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(fHelp->memoHelp->geometry(), QRect(14, 10, 1004, 454));
    QCOMPARE(fHelp->memoHelp->font().pixelSize(), 15);
    QVERIFY(!fHelp->memoHelp->isReadOnly());
    QCOMPARE(fHelp->memoHelp->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(fHelp->memoHelp->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!(fHelp->memoHelp->focusPolicy() & Qt::TabFocus));
    QCOMPARE(fHelp->btClose->geometry(), QRect(924, 488, 94, 31));
    QCOMPARE(fHelp->btClose->text(), QString("Close"));
    QVERIFY(!fHelp->isVisible());
}

void TestHelp::helpItemsToggleTheWindow()
{
    fOrbits->mHelpHelp->trigger();
    QVERIFY(fHelp->isVisible());
    QCOMPARE(fHelp->memoHelp->toPlainText(), QString("How to use it\nTick planets."));

    // While it is open, either item closes it instead of switching texts.
    fOrbits->mHelpTechnical->trigger();
    QVERIFY(!fHelp->isVisible());
    QCOMPARE(fHelp->memoHelp->toPlainText(), QString("How to use it\nTick planets."));

    fOrbits->mHelpTechnical->trigger();
    QVERIFY(fHelp->isVisible());
    QCOMPARE(fHelp->memoHelp->toPlainText(), QString("Technical notes"));
    fOrbits->mHelpTechnical->trigger();
    QVERIFY(!fHelp->isVisible());
    QVERIFY(Program->Recorder->Boxes.empty());
}

void TestHelp::eitherItemClosesAWindowBehindTheMain()
{
    fOrbits->show();
    fOrbits->mHelpHelp->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(fHelp));
    fOrbits->activateWindow();
    fOrbits->raise();
    QVERIFY(QTest::qWaitForWindowActive(fOrbits));
    fOrbits->mHelpHelp->trigger();
    QVERIFY(!fHelp->isVisible());
    QVERIFY(fOrbits->isVisible());
}

void TestHelp::closeButtonHides()
{
    fOrbits->mHelpHelp->trigger();
    QTest::mouseClick(fHelp->btClose, Qt::LeftButton);
    QVERIFY(!fHelp->isVisible());
    // Closed, not destroyed: the next opening works as the first.
    fOrbits->mHelpHelp->trigger();
    QVERIFY(fHelp->isVisible());
    fHelp->close();
    QVERIFY(!fHelp->isVisible());
}

void TestHelp::fileIsReadAfreshAtEveryOpening()
{
    fOrbits->mHelpHelp->trigger();
    QTest::keyClicks(fHelp->memoHelp, "typed by the user");
    fOrbits->mHelpHelp->trigger();
    Write("help.txt", "A new version\n");
    fOrbits->mHelpHelp->trigger();
    QCOMPARE(fHelp->memoHelp->toPlainText(), QString("A new version"));
    QCOMPARE(QFileInfo("help.txt").size(), qint64(14));  // nothing typed was written back
}

void TestHelp::fileContents_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("LF lines") << QByteArray("one\ntwo\n") << "one\ntwo";
    QTest::newRow("CRLF lines") << QByteArray("one\r\ntwo\r\n") << "one\ntwo";
    QTest::newRow("CR lines") << QByteArray("one\rtwo\r") << "one\ntwo";
    QTest::newRow("no final line end") << QByteArray("one\ntwo") << "one\ntwo";
    QTest::newRow("empty lines kept") << QByteArray("one\n\n\ntwo\n") << "one\n\n\ntwo";
    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("UTF-8 text") << QByteArray("Sonne \xe2\x98\x89 und Erde \xc3\xa4\n")
                                << QString::fromUtf8("Sonne \xe2\x98\x89 und Erde \xc3\xa4");
    QTest::newRow("UTF-8 byte order mark") << QByteArray("\xef\xbb\xbfHelp\n") << "Help";
    QTest::newRow("leading spaces kept") << QByteArray("    1 msec\n") << "    1 msec";
}

void TestHelp::fileContents()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    Write("help.txt", bytes);
    fOrbits->mHelpHelp->trigger();
    QVERIFY(fHelp->isVisible());
    QCOMPARE(fHelp->memoHelp->toPlainText(), shown);
    QVERIFY(!fHelp->memoHelp->toPlainText().contains(QLatin1Char('\r')));
    QVERIFY(Program->Recorder->Boxes.empty());
}

void TestHelp::missingFileReportsItsName()
{
    fOrbits->mHelpHelp->trigger();
    fOrbits->mHelpHelp->trigger();
    QVERIFY(QFile::remove("help.txt"));

    fOrbits->mHelpHelp->trigger();
    QCOMPARE(Program->Recorder->Boxes.size(), std::size_t{1});
    const TRecordedBox& box = Program->Recorder->Boxes.front();
    QCOMPARE(box.Kind, TMessageKind::Error);
    QCOMPARE(box.Buttons, TMessageButtons::ContinueOrEnd);
    QVERIFY2(box.Text.contains("\"help.txt\""), qPrintable(box.Text));
    QVERIFY(!fHelp->isVisible());
    QVERIFY(fHelp->memoHelp->toPlainText().isEmpty());

    // Every try repeats the report; the other text still opens.
    fOrbits->mHelpHelp->trigger();
    QCOMPARE(Program->Recorder->Boxes.size(), std::size_t{2});
    fOrbits->mHelpTechnical->trigger();
    QVERIFY(fHelp->isVisible());
    QCOMPARE(Program->Recorder->Boxes.size(), std::size_t{2});
}

void TestHelp::badFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("shown");
    const QString tooLarge = "The file is larger than 131072 bytes";
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte += char(i);
    const QByteArray line = QByteArray(1023, 'x') + '\n';
    QTest::newRow("a folder named help.txt") << QByteArray() << true
                                             << "file to open is a directory" << "";
    // Shown as far as it decodes; what doesn't decode shows as replacement characters.
    QTest::newRow("binary: every byte value") << everyByte << false << "" << "";
    QTest::newRow("invalid UTF-8") << QByteArray("Erde \xff und \xc3\n") << false << ""
                                   << QString::fromUtf8("Erde \xef\xbf\xbd und \xef\xbf\xbd");
    QTest::newRow("128 KiB of lines, at the limit") << line.repeated(128) << false << "" << "";
    QTest::newRow("one byte over the limit") << line.repeated(128) + 'x' << false << tooLarge << "";
    QTest::newRow("one line of 1 MB") << QByteArray(1000000, 'x') << false << tooLarge << "";
    QTest::newRow("50 MB of lines") << line.repeated(50 * 1024) << false << tooLarge << "";
}

// Whatever "help.txt" holds, the program shows it or reports it in the default error box
// naming the file, and goes on.
void TestHelp::badFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, folder);
    QFETCH(QString, reason);
    QFETCH(QString, shown);
    QVERIFY(QFile::remove("help.txt"));
    if (folder)
        QVERIFY(QDir().mkdir("help.txt"));
    else
        Write("help.txt", bytes);

    fOrbits->mHelpHelp->trigger();
    if (reason.isEmpty()) {
        QVERIFY(Program->Recorder->Boxes.empty());
        QVERIFY(fHelp->isVisible());
        if (!shown.isEmpty())
            QCOMPARE(fHelp->memoHelp->toPlainText(), shown);
        QVERIFY(!fHelp->memoHelp->toPlainText().isEmpty());
        return;
    }
    QCOMPARE(Program->Recorder->Boxes.size(), std::size_t{1});
    const TRecordedBox& box = Program->Recorder->Boxes.front();
    QCOMPARE(box.Kind, TMessageKind::Error);
    QCOMPARE(box.Buttons, TMessageButtons::ContinueOrEnd);
    QVERIFY2(box.Text.startsWith("Cannot open file \"help.txt\". " + reason), qPrintable(box.Text));
    QVERIFY(!fHelp->isVisible());
    QVERIFY(fHelp->memoHelp->toPlainText().isEmpty());
    // The other text still opens.
    fOrbits->mHelpTechnical->trigger();
    QCOMPARE(fHelp->memoHelp->toPlainText(), QString("Technical notes"));
}

void TestHelp::aboutBox()
{
    fOrbits->mHelpAbout->trigger();
    QCOMPARE(Program->Recorder->Boxes.size(), std::size_t{1});
    const TRecordedBox& box = Program->Recorder->Boxes.front();
    QCOMPARE(box.Title, QString("About \"Trelmaris\""));
    QCOMPARE(box.Kind, TMessageKind::Information);
    QCOMPARE(box.Buttons, TMessageButtons::Ok);
    const QString lead = "Animated simulation of the motion of the 9 planets "
                         "of our solar system around the sun.\r\n\r\n";
    QVERIFY(box.Text.startsWith(lead));
    const QString version = box.Text.mid(lead.size());
    QVERIFY(version.startsWith("Version 1.1"));
    QVERIFY(version.endsWith("."));
    QVERIFY(!version.contains('\n'));
    QVERIFY(version.contains(QRegularExpression("\\d{4}-\\d{4}")));
    QVERIFY(!fHelp->isVisible());
}

QTEST_MAIN(TestHelp)
#include "test_help.moc"

// Run in Emulator: how the command line is split and filled in, what the emulator gets (the
// saved image, or a copy of the document made for it), and the alerts, with a stand-in
// emulator that records what it got.

// project
#include "fake_prompts.h"
#include "ostrel/disk_image.h"
#include "tavrik/commands/disk_commands.h"
#include "tavrik/commands/selection.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/platform/emulator_command.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/window/preferences_window.h"
#include "tavrik_test_main.h"
#include "test_support.h"

// Qt
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

// std
#include <memory>
#include <optional>

using ostrel::DirEntry;
using ostrel::DiskImage;
using tavrik::DiskCommands;
using tavrik::DiskDocument;
using tavrik_test::FakePrompts;
using test_support::ascii;
namespace EmulatorCommand = tavrik::EmulatorCommand;

// The data tables below keep optional word lists in their columns, and addColumn needs the type to
// be known to Qt's meta-type system. The macro has to stand outside the namespaces and before the
// first column of this type.
Q_DECLARE_METATYPE(std::optional<QStringList>)

namespace {

/// Records its arguments, one a line, and copies the image it was given (its second
/// argument) beside itself; "finished" appears last.
const char recorder[] = "#!/bin/sh\n"
                        "here=$(dirname \"$0\")\n"
                        "for word in \"$@\"; do printf '%s\\n' \"$word\"; done > \"$here/arguments\"\n"
                        "cp \"$2\" \"$here/received\"\n"
                        "printf done > \"$here/finished\"\n";

/// Says why it cannot run, and fails.
const char failing[] = "#!/bin/sh\n"
                       "echo 'cannot find the ROM files' >&2\n"
                       "exit 3\n";

// A file that cannot be opened reads as empty, so a missing output shows up as a failed comparison
// in the calling test.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ostrel::Bytes bytesOf(const QByteArray& data) { return ostrel::Bytes(data.begin(), data.end()); }

} // namespace

// Tests that run something follow one path: make() builds the commands around a document, a
// command line goes into the preferences, and the "runInEmulator" action is triggered. The result
// is then read from the files the recorder script leaves in bin_, or from the prompts host_ has
// collected. Qt Test calls init() before and cleanup() after each test function and each data row,
// so no state passes from one run to the next.
class EmulatorTest : public QObject {
    Q_OBJECT

private:
    // The commands are built from references to this object and the three that follow. Members are
    // destroyed in reverse order, so commands_, declared after them, goes first.
    FakePrompts host_;
    std::unique_ptr<tavrik::Preferences> preferences_;
    std::unique_ptr<tavrik::Selection> selection_;
    std::unique_ptr<DiskDocument> document_;
    std::unique_ptr<DiskCommands> commands_;
    /// Where the stand-in lives, a folder with a blank in its name.
    std::unique_ptr<QTemporaryDir> bin_;
    /// The temporary folder the copies go to while a test runs.
    std::unique_ptr<QTemporaryDir> temp_;
    // Null when TMPDIR was not set at all, which is not the same as set but empty; cleanup()
    // relies on the difference.
    QByteArray savedTemp_;

    /// HELLO, then a file whose name holds a blank and a ";".
    static DiskImage twoFiles() {
        DiskImage image = test_support::blankImage(test_support::layouts()[0], "RUN", "RN");
        // The order of the two calls matters: HELLO is directory entry 0, which tests rename, and
        // "MY GAME;1" is entry 1, which selectSecond() picks.
        image.addFile(ascii("HELLO"), ostrel::CBMFileType::prg, test_support::patternBytes(300, 1));
        image.addFile(ascii("MY GAME;1"), ostrel::CBMFileType::prg, test_support::patternBytes(900, 2));
        return image;
    }

    // Can be called again within a test to change documents. The old commands refer to the old
    // document, so they must go before it is replaced. init() must have made the selection and the
    // preferences first.
    void make(std::unique_ptr<DiskDocument> document) {
        commands_.reset();
        document_ = std::move(document);
        commands_ = std::make_unique<DiskCommands>(*document_, *selection_, host_, *preferences_);
    }

    // Writes an executable script into bin_ and returns its full path, or an empty string if it
    // cannot be written. Closing the file puts the whole text on disk before anything can run it.
    QString script(const char* name, const char* text) {
        const QString path = bin_->filePath(QLatin1String(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0) return {};
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    /// The stand-in in single quotes, as a user would write a path that holds a blank.
    static QString quoted(const QString& path) { return QLatin1Char('\'') + path + QLatin1Char('\''); }

    // Takes the id from the current document, so it must follow make().
    void selectSecond() { selection_->setIds({document_->image().directory().at(1).id}); }

    // Without NoDotAndDotDot the list would hold "." and ".." even for an empty folder, and the
    // comparisons with an empty list would fail.
    QStringList tempEntries() const { return QDir(temp_->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries); }

private Q_SLOTS:
    void init() {
        // Cleared before the Preferences object is made, so that a command line stored by one test
        // does not reach the next.
        QSettings().clear();
        host_ = FakePrompts();
        preferences_ = std::make_unique<tavrik::Preferences>();
        selection_ = std::make_unique<tavrik::Selection>();
        // Both folders are made before TMPDIR changes, so bin_ lies outside temp_ and
        // tempEntries() does not list the scripts. Assigning a new folder also deletes the one
        // left from the test before.
        bin_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/emulator bin-XXXXXX"));
        temp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(bin_->isValid() && temp_->isValid());
        savedTemp_ = qgetenv("TMPDIR");
        // On Unix, Qt takes its temporary path from TMPDIR, and the commands run in this same
        // process, so their copies land in temp_, where tempEntries() can count them.
        qputenv("TMPDIR", QFile::encodeName(temp_->path()));
    }

    void cleanup() {
        commands_.reset();
        document_.reset();
        if (savedTemp_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTemp_);
        // Comes last because a failed QCOMPARE returns at once; by now TMPDIR has been restored.
        QCOMPARE(host_.unexpected, 0);
    }

    // An optional without a value means the line cannot be split; an empty list means it was split
    // and held no words.
    void commandLinesSplitAsAShellSplitsWords_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<std::optional<QStringList>>("words");
        using Words = std::optional<QStringList>;
        QTest::addRow("plain") << "x64sc -autostart {image}:{file}" << Words(QStringList{"x64sc", "-autostart", "{image}:{file}"});
        QTest::addRow("blanks and tabs") << "  a\t\tb  " << Words(QStringList{"a", "b"});
        QTest::addRow("quotes") << "'my emu' \"a b\" c\\ d" << Words(QStringList{"my emu", "a b", "c d"});
        // Quotes do not end a word: the pieces a, "b", 'c' and d touch, so they join into abcd.
        QTest::addRow("quotes inside a word") << "a\"b\"'c'd" << Words(QStringList{"abcd"});
        // A pair of quotes with nothing inside still makes a word, so this line gives three words,
        // two of them empty.
        QTest::addRow("empty quotes") << "a '' \"\"" << Words(QStringList{"a", "", ""});
        // Without the C++ escapes the line is "a\"b\\c\$d\x". The backslash goes before a double
        // quote, a backslash and a dollar sign, but stays before the x, which gives a"b\c$d\x.
        QTest::addRow("escapes in double quotes") << "\"a\\\"b\\\\c\\$d\\x\"" << Words(QStringList{"a\"b\\c$d\\x"});
        QTest::addRow("nothing special in single quotes") << "'a\\b\"c'" << Words(QStringList{"a\\b\"c"});
        QTest::addRow("a ; is a character") << "a;b c|d" << Words(QStringList{"a;b", "c|d"});
        // A backslash followed by a line break disappears together with the break, so the b starts
        // a word only because of the blank before the backslash.
        QTest::addRow("a joined line") << "a \\\nb" << Words(QStringList{"a", "b"});
        QTest::addRow("nothing") << "   " << Words(QStringList{});
        QTest::addRow("an open single quote") << "emu 'a b" << Words();
        QTest::addRow("an open double quote") << "emu \"a b" << Words();
        // The backslash has no character left to escape, so the line counts as unfinished, like an
        // open quote.
        QTest::addRow("a lone backslash at the end") << "emu a\\" << Words();
    }

    void commandLinesSplitAsAShellSplitsWords() {
        QFETCH(QString, line);
        QFETCH(std::optional<QStringList>, words);
        QCOMPARE(EmulatorCommand::split(line), words);
    }

    void placeholdersAreFilledInInsideTheirWord_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("file");
        QTest::addColumn<std::optional<QStringList>>("arguments");
        using Words = std::optional<QStringList>;
        // Holds a blank and a ";" to show that inserted text is not split again. It must match the
        // path the test function passes to arguments().
        const QString image = QStringLiteral("/tmp/my disk;rm.d64");
        QTest::addRow("both in one word") << "x64sc -autostart {image}:{file}" << "my game;1"
                                          << Words(QStringList{"x64sc", "-autostart", image + ":my game;1"});
        QTest::addRow("quoted placeholders") << "emu '{image}' \"--name={file}\"" << "a b"
                                             << Words(QStringList{"emu", image, "--name=a b"});
        QTest::addRow("twice") << "emu {image} {image}" << "x" << Words(QStringList{"emu", image, image});
        QTest::addRow("no {image}: it comes last") << "emu --fast {file}" << "x" << Words(QStringList{"emu", "--fast", "x", image});
        // Inserted text is not searched for placeholders. If {file} were replaced first and the
        // result scanned for {image}, the second word would become the path too.
        QTest::addRow("a name that reads like a placeholder") << "emu {file} {image}" << "{image}"
                                                               << Words(QStringList{"emu", "{image}", image});
        // split() accepts a line without words, but arguments() gives no value for it, since there
        // is no program to start.
        QTest::addRow("no word") << "" << "x" << Words();
        QTest::addRow("an open quote") << "emu '{image}" << "x" << Words();
    }

    void placeholdersAreFilledInInsideTheirWord() {
        QFETCH(QString, line);
        QFETCH(QString, file);
        QFETCH(std::optional<QStringList>, arguments);
        QCOMPARE(EmulatorCommand::arguments(line, QStringLiteral("/tmp/my disk;rm.d64"), file), arguments);
    }

    void fileNamesBecomeTextALoaderReads_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("text");
        QTest::addRow("unshifted letters") << QByteArray("GAME") << "game";
        // Both ranges of shifted letters give capitals: 0xC7 becomes G and 0x6D becomes M, while
        // the unshifted 0x41 and 0x45 become a and e.
        QTest::addRow("shifted letters") << QByteArray("\xC7\x41\x6D\x45", 4) << "GaMe";
        QTest::addRow("digits and punctuation") << QByteArray("10 (V2)-[A]:!") << "10 (v2)-[a]:!";
        QTest::addRow("no such character") << QByteArray("\x5C\x5E\x5F\xA6\x12X", 6) << "?????x";
    }

    void fileNamesBecomeTextALoaderReads() {
        QFETCH(QByteArray, name);
        QFETCH(QString, text);
        QCOMPARE(EmulatorCommand::fileName(bytesOf(name)), text);
    }

    void aDocumentWithChangesRunsFromACopyAndTheImageStaysUntouched() {
        // The image as saved, dated in the past so that any write would show.
        const QString path = bin_->filePath(QStringLiteral("saved.d64"));
        const DiskImage saved = twoFiles();
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(reinterpret_cast<const char*>(saved.bytes().data()), static_cast<qint64>(saved.bytes().size()));
            file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime);
        }
        // Read back after the block above has closed the file, so the later comparison uses the
        // time as the file system stored it, whatever its precision.
        const QDateTime stamp = QFileInfo(path).lastModified();
        make(std::make_unique<DiskDocument>(saved, path));
        // The rename makes the document differ from the file, so the comparison of "received"
        // below can tell a copy of the document from the saved image.
        document_->apply(QStringLiteral("Rename"), [](DiskImage& image) {
            image.rename(image.directory().at(0), ascii("CHANGED"));
        });
        QVERIFY(document_->isModified());

        const QString recorderPath = script("stand in", recorder);
        // The image has to be the second argument, because the recorder copies "$2".
        preferences_->setEmulatorCommand(quoted(recorderPath) + QStringLiteral(" --image {image} \"--name={file}\""));
        selectSecond();
        commands_->action("runInEmulator")->trigger();
        // The action does not wait for the emulator, so the test polls while events are handled.
        // The script writes "finished" last; once it exists, "arguments" and "received" are
        // complete.
        QTRY_VERIFY(QFile::exists(bin_->filePath(QStringLiteral("finished"))));

        const QStringList arguments =
            QString::fromUtf8(readAll(bin_->filePath(QStringLiteral("arguments")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(arguments.size(), 3);
        QCOMPARE(arguments[0], QStringLiteral("--image"));
        QCOMPARE(arguments[2], QStringLiteral("--name=my game;1"));
        // A new file in a folder of its own in the temporary folder, named as the document.
        const QFileInfo copy(arguments[1]);
        QCOMPARE(copy.fileName(), QStringLiteral("saved.d64"));
        QCOMPARE(copy.dir().dirName().left(11), QStringLiteral("tavrik-run-"));
        // The path reads temp_/tavrik-run-…/saved.d64, so the parent of the copy's folder must be
        // temp_. These checks use the path's text alone and hold even if the copy has already been
        // deleted.
        QCOMPARE(QFileInfo(copy.dir().absolutePath()).dir().absolutePath(), QDir(temp_->path()).absolutePath());
        // Compares the recorder's own duplicate in bin_, since the copy in temp_ goes away when
        // the emulator ends.
        QCOMPARE(bytesOf(readAll(bin_->filePath(QStringLiteral("received")))), document_->image().bytes());

        QCOMPARE(bytesOf(readAll(path)), saved.bytes());
        QCOMPARE(QFileInfo(path).lastModified(), stamp);
        QVERIFY(document_->isModified());
        // The copy goes once the emulator has ended.
        QTRY_COMPARE(tempEntries(), QStringList());
        QVERIFY(host_.alerts.isEmpty());
    }

    void aSavedDocumentRunsFromItsFileAndAnUntitledOneFromACopy() {
        const QString recorderPath = script("stand in", recorder);
        // Image and file share one argument here, so "$2" is the path with ":*" added and cp finds
        // no such file. The script carries on and still writes "finished"; this run checks the
        // arguments, not "received".
        preferences_->setEmulatorCommand(quoted(recorderPath) + QStringLiteral(" -autostart {image}:{file}"));
        const QString path = bin_->filePath(QStringLiteral("as saved.d64"));
        const DiskImage saved = twoFiles();
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(reinterpret_cast<const char*>(saved.bytes().data()), static_cast<qint64>(saved.bytes().size()));
        }
        make(std::make_unique<DiskDocument>(saved, path));
        // Nothing selected: the drive's first file.
        commands_->action("runInEmulator")->trigger();
        QTRY_VERIFY(QFile::exists(bin_->filePath(QStringLiteral("finished"))));
        QCOMPARE(QString::fromUtf8(readAll(bin_->filePath(QStringLiteral("arguments")))),
                 QStringLiteral("-autostart\n%1:*\n").arg(path));
        QVERIFY(tempEntries().isEmpty());

        // Without this the wait after the second run would succeed at once and the test would read
        // the arguments of the first.
        QFile::remove(bin_->filePath(QStringLiteral("finished")));
        auto untitled = std::make_unique<DiskDocument>(twoFiles(), QString());
        untitled->setUntitledName(QStringLiteral("Untitled 2"));
        make(std::move(untitled));
        // Now the image is an argument by itself, so the recorder can copy it for the comparison
        // below.
        preferences_->setEmulatorCommand(quoted(recorderPath) + QStringLiteral(" --image {image} {file}"));
        selectSecond();
        commands_->action("runInEmulator")->trigger();
        QTRY_VERIFY(QFile::exists(bin_->filePath(QStringLiteral("finished"))));
        const QStringList arguments =
            QString::fromUtf8(readAll(bin_->filePath(QStringLiteral("arguments")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(arguments.size(), 3);
        QVERIFY2(arguments[1].endsWith(QStringLiteral("/Untitled 2.d64")), qPrintable(arguments[1]));
        QCOMPARE(arguments[2], QStringLiteral("my game;1"));
        QCOMPARE(bytesOf(readAll(bin_->filePath(QStringLiteral("received")))), document_->image().bytes());
        QTRY_COMPARE(tempEntries(), QStringList());
    }

    void aMissingOrFailingEmulatorGivesAnAlert() {
        const QString path = bin_->filePath(QStringLiteral("kept.d64"));
        const DiskImage saved = twoFiles();
        // Nothing is ever written to this path. The rename below leaves the document with changes,
        // so a run would need a copy, and the last check shows that no run saved the document to
        // its path.
        make(std::make_unique<DiskDocument>(saved, path));
        document_->apply(QStringLiteral("Rename"), [](DiskImage& image) {
            image.rename(image.directory().at(0), ascii("CHANGED"));
        });

        const QString missing = bin_->filePath(QStringLiteral("no such emulator"));
        preferences_->setEmulatorCommand(quoted(missing) + QStringLiteral(" {image}"));
        commands_->action("runInEmulator")->trigger();
        // Checked without waiting: the alert for a program that is not there must be up by the
        // time trigger() returns.
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("Couldn't start the emulator"));
        QCOMPARE(host_.alerts[0].message,
                 QStringLiteral("There is no program “%1”. Check the emulator's command line in Preferences.").arg(missing));
        // A name without a slash is looked for on the search path, and the alert gives it as
        // typed.
        preferences_->setEmulatorCommand(QStringLiteral("surely-no-such-emulator-on-the-path {image}"));
        commands_->action("runInEmulator")->trigger();
        QCOMPARE(host_.alerts.size(), 2);
        QCOMPARE(host_.alerts[1].message, QStringLiteral("There is no program “surely-no-such-emulator-on-the-path”. "
                                                         "Check the emulator's command line in Preferences."));
        preferences_->setEmulatorCommand(QStringLiteral("emu '{image}"));
        commands_->action("runInEmulator")->trigger();
        QCOMPARE(host_.alerts.size(), 3);
        QCOMPARE(host_.alerts[2].message,
                 QStringLiteral("The emulator's command line in Preferences has a quote that is not closed."));
        // No copy is left behind by a run that never started.
        QCOMPARE(tempEntries(), QStringList());

        const QString failingPath = script("failing", failing);
        // There is no {image} here, so the path is added as the last argument, which this script
        // ignores.
        preferences_->setEmulatorCommand(quoted(failingPath));
        commands_->action("runInEmulator")->trigger();
        // This program does start, so the alert comes only after it has ended and the test has to
        // wait. The message joins the exit status with what the script wrote to its error output,
        // without the final line break.
        QTRY_COMPARE(host_.alerts.size(), 4);
        QCOMPARE(host_.alerts[3].title, QStringLiteral("The emulator failed"));
        QCOMPARE(host_.alerts[3].message,
                 QStringLiteral("“%1” ended with exit status 3.\n\ncannot find the ROM files").arg(failingPath));
        QTRY_COMPARE(tempEntries(), QStringList());
        QVERIFY(!QFile::exists(path));
    }

    void withNoEmulatorSetItOffersPreferences_data() {
        QTest::addColumn<bool>("open");
        QTest::addRow("open them") << true;
        QTest::addRow("cancel") << false;
    }

    void withNoEmulatorSetItOffersPreferences() {
        QFETCH(bool, open);
        make(std::make_unique<DiskDocument>(twoFiles(), QStringLiteral("/tmp/never-written.d64")));
        // The spy needs the commands that make() has just built, and must listen before the action
        // is triggered.
        QSignalSpy requested(commands_.get(), &DiskCommands::preferencesRequested);
        host_.confirmAnswers = {open};
        commands_->action("runInEmulator")->trigger();
        QCOMPARE(host_.confirmations.size(), 1);
        QCOMPARE(host_.confirmations[0].title, QStringLiteral("No emulator is set up"));
        QCOMPARE(host_.confirmations[0].action, QStringLiteral("Open Preferences"));
        // The signal goes out only when the question is answered with yes; cancelling gives
        // neither a signal nor an alert.
        QCOMPARE(requested.size(), open ? 1 : 0);
        QVERIFY(host_.alerts.isEmpty());
        QCOMPARE(tempEntries(), QStringList());
    }

    void thePreferencesWindowStoresTheCommandLine() {
        tavrik::PreferencesWindow window(*preferences_);
        QCOMPARE(window.windowTitle(), QStringLiteral("Preferences"));
        QVERIFY(window.emulatorField()->text().isEmpty());
        window.emulatorField()->setText(QStringLiteral("x64sc -autostart '{image}"));
        QCOMPARE(window.problemLabel()->text(), QStringLiteral("A quote is not closed."));
        // Setting the text is enough to store it, with no button to press. The blanks at both ends
        // are dropped on the way to the preferences.
        window.emulatorField()->setText(QStringLiteral(" x64sc -autostart {image}:{file} "));
        // The window is never shown, so isVisible() would be false in any case; isHidden() tells
        // whether the label itself was hidden.
        QVERIFY(window.problemLabel()->isHidden());
        QCOMPARE(preferences_->emulatorCommand(), QStringLiteral("x64sc -autostart {image}:{file}"));
        QCOMPARE(QSettings().value(QStringLiteral("emulatorCommand")).toString(),
                 QStringLiteral("x64sc -autostart {image}:{file}"));
        // Every window reads the one stored line.
        tavrik::Preferences other;
        QCOMPARE(other.emulatorCommand(), QStringLiteral("x64sc -autostart {image}:{file}"));
        // The other direction: a change made through the preferences shows up in the field of a
        // window that already exists.
        preferences_->setEmulatorCommand(QStringLiteral("x128 {image}"));
        QCOMPARE(window.emulatorField()->text(), QStringLiteral("x128 {image}"));
    }
};

// The class has Q_OBJECT in a source file, so the generated moc code must be included after its
// definition.
TAVRIK_TEST_MAIN(EmulatorTest)
#include "tavrik_emulator_test.moc"

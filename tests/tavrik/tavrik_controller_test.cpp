// Opening, saving, closing and quitting through the document controller, with a scripted host.

// project
#include "fake_prompts.h"
#include "menu_items.h"
#include "tavrik/commands/disk_commands.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/window/disk_window.h"
#include "tavrik/window/preferences_window.h"
#include "tavrik/table/file_table_model.h"
#include "tavrik/table/file_table_view.h"
#include "tavrik/app/document_controller.h"
#include "tavrik/window/new_disk_window.h"
#include "tavrik/platform/preferences.h"
#include "tavrik_test_main.h"
#include "test_files.h"
#include "test_support.h"

// Qt
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

// std
#include <memory>

// POSIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

using ostrel::DiskImage;
using tavrik::DiskWindow;
using tavrik::DocumentController;
using tavrik_test::FakePrompts;
using test_support::ascii;
using SaveChanges = tavrik::UserPrompts::SaveChanges;

namespace {

using test_files::readAll;
using test_files::writeAll;

// Gives image contents the type that readAll results are compared in. The constructor with a size
// copies the data, so zero bytes inside the image are kept and the result outlives `bytes`.
QByteArray asBytes(const ostrel::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

/// Lowers the file-size limit of this process for its lifetime, as `ulimit -f` would.
class FileSizeLimit {
public:
    // Reads the current limits first, since the destructor needs them to undo the change. Writing
    // past the limit raises SIGXFSZ, whose default action ends the process; a write returns an
    // error only where that signal is ignored or handled, which this class does not arrange.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // Only the soft limit goes down. An unprivileged process may raise its soft limit again up
        // to the hard one, but could not raise a lowered hard limit, and the destructor would then
        // fail to restore it.
        const rlimit lowered{bytes, old_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Restoring in the destructor covers a failed QVERIFY too, because that macro returns from the
    // test function early.
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }
    // A copy would put the old limit back when the first of the two objects died, while the other
    // still meant to hold it down.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
};

// Makes the standard edit of these tests: the change goes through the document's apply, so it
// marks the document modified and leaves one step on the undo stack. The image needs at least one
// file, because front() is taken without a check; images from diskFile have one, those of new
// documents do not.
void renameFirst(DiskWindow* view, const char* to) {
    view->document()->apply(QStringLiteral("Rename"), [to](DiskImage& image) {
        image.rename(image.directory().front(), ascii(to));
    });
}

} // namespace

// Fixture for the controller tests. Qt Test calls init and cleanup around each test function, and
// around each row of a data-driven one, so no test sees the windows, answers or settings of
// another. Answers are queued in host_ before the action that asks for them, and the recorded
// questions are compared afterwards.
class ControllerTest : public QObject {
    Q_OBJECT

private:
    // Replaced by init rather than emptied in cleanup, so the files of a test stay on disk until
    // the next one starts or the fixture is destroyed.
    std::unique_ptr<QTemporaryDir> folder_;
    FakePrompts host_;
    tavrik::Preferences* preferences_ = nullptr;
    // Owned by hand, like the preferences: built from references to host_ and the preferences, it
    // has to be deleted before either goes away.
    DocumentController* controller_ = nullptr;

    // Only joins the names. Nothing is created, so tests also use it for targets that must not
    // exist yet.
    QString path(const QString& name) const { return folder_->filePath(name); }
    QString folder() const { return folder_->path(); }

    /// A D64 with one file, written to `name` in the test folder.
    QString diskFile(const QString& name) {
        // Layout 0 is the D64, whose image takes 174848 bytes. Tests that need another type pick
        // another index, such as 3 for the D81.
        DiskImage image = test_support::blankImage(test_support::layouts()[0], "SAVED", "SV");
        // The name FILE is what later checks expect wherever an edit was not saved. The 500 bytes
        // fill two blocks, as a block carries 254 bytes of data.
        image.addFile(ascii("FILE"), ostrel::CBMFileType::prg, test_support::patternBytes(500));
        writeAll(path(name), image.bytes());
        return path(name);
    }

private Q_SLOTS:
    void init() {
        // Settings outlive a test, so they are cleared before Preferences is constructed.
        // Otherwise recent files or an emulator command left by an earlier test would show up in
        // this one.
        QSettings().clear();
        folder_ = std::make_unique<QTemporaryDir>();
        // Assigned in place: queued answers and recorded questions from the last test are dropped,
        // while the object that the controller gets by reference stays the same.
        host_ = FakePrompts();
        preferences_ = new tavrik::Preferences;
        controller_ = new DocumentController(host_, *preferences_);
    }

    void cleanup() {
        // The controller goes first because it was constructed with a reference to the
        // preferences.
        delete controller_;
        delete preferences_;
        // Comes last for two reasons: a failing QCOMPARE returns at once and would skip the
        // deletes, and anything counted while the controller is torn down is included.
        QCOMPARE(host_.unexpected, 0);
    }

    void newDocumentsAreNumbered() {
        DiskWindow* first = controller_->newDocument();
        DiskWindow* second = controller_->newDocument();
        // windowTitle() returns the raw text, in which Qt's [*] marks the place for the modified
        // sign. The first document carries no number and counting starts at 2.
        QCOMPARE(first->windowTitle(), QStringLiteral("Untitled[*]"));
        QCOMPARE(second->windowTitle(), QStringLiteral("Untitled 2[*]"));
        // New is compared with Qt's standard key, which depends on the platform, while the
        // shortcuts below are fixed combinations.
        QCOMPARE(first->newAction()->shortcut(), QKeySequence(QKeySequence::New));
        QCOMPARE(first->newDiskImageAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+N")));
        QCOMPARE(first->saveAsAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
        QCOMPARE(first->closeAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
        QCOMPARE(first->quitAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
        QCOMPARE(controller_->windows().size(), 2);
    }

    void preferencesOpenOnceForEveryWindow() {
        DiskWindow* first = controller_->newDocument();
        DiskWindow* second = controller_->newDocument();
        first->commands()->action("preferences")->trigger();
        // Searches the application's top-level widgets instead of asking the controller, so a
        // second preferences window would be found even if the controller had lost track of it.
        // Hidden ones do not count.
        const QList<tavrik::PreferencesWindow*> open = [] {
            QList<tavrik::PreferencesWindow*> found;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<tavrik::PreferencesWindow*>(widget); window && window->isVisible())
                    found << window;
            return found;
        }();
        QCOMPARE(open.size(), 1);
        // Run in Emulator with none set offers them; the window already open comes up again.
        host_.confirmAnswers = {true};
        // Triggered from the second window on purpose: the question is answered with yes, and the
        // preferences that follow must be those opened from the first.
        second->commands()->action("runInEmulator")->trigger();
        QCOMPARE(host_.confirmations.size(), 1);
        // Comparing pointers shows that asking again returns the existing window and builds no
        // other.
        QCOMPARE(controller_->showPreferences(), open.front());
        // setText emits textChanged but neither textEdited nor editingFinished, so the command has
        // to reach the preferences without Return being pressed or the field losing focus.
        open.front()->emulatorField()->setText(QStringLiteral("x64sc {image}"));
        QCOMPARE(preferences_->emulatorCommand(), QStringLiteral("x64sc {image}"));
    }

    void openingShowsTheFileAndRemembersIt() {
        const QString file = diskFile(QStringLiteral("Mixed.D64"));
        DiskWindow* view = controller_->openFile(file);
        QVERIFY(view);
        QCOMPARE(view->windowTitle(), QStringLiteral("Mixed.D64[*]"));
        // Opening must not alter a byte: the image in memory equals the file.
        QCOMPARE(asBytes(view->document()->image().bytes()), readAll(file));
        // value(0) gives an empty string for an empty list, so a missing entry fails the
        // comparison instead of asserting.
        QCOMPARE(preferences_->recentFiles().value(0), QFileInfo(file).absoluteFilePath());

        // Opening it again, under another spelling of the path, raises the same window.
        QCOMPARE(controller_->openFile(folder() + QStringLiteral("/./Mixed.D64")), view);
        // The path with /./ in it names the same file, so the count stays at one window.
        QCOMPARE(controller_->windows().size(), 1);

        // No menu is popped up in the test, so the signal that Qt sends just before showing one is
        // emitted by hand to bring the entries up to date.
        emit view->recentMenu()->aboutToShow();
        QVERIFY2(view->recentMenu()->actions().value(0)->text().startsWith(QStringLiteral("Mixed.D64 — ")),
                 qPrintable(view->recentMenu()->actions().value(0)->text()));
        QCOMPARE(view->recentMenu()->actions().value(0)->toolTip(), QFileInfo(file).absoluteFilePath());
    }

    void openRecentNamesEachFileWithItsFolder() {
        // Paths under the home folder are expected with ~ in front, so the real home of the
        // account running the test is used to build one.
        const QString home = QDir::homePath();
        // Oldest first: the menu lists the most recent first.
        const QStringList paths{
            QStringLiteral("/srv/a&b/ROCK & ROLL.d64"),
            QStringLiteral("/media/backup/disks/GAME.D64"),
            home + QStringLiteral("/disks/GAME.D64"),
            QStringLiteral("/media/an archive of many disks/sorted by year/1987/GAMES COLLECTION.D64"),
        };
        // Each call puts its path at the front, which turns the list around: paths[3] ends up as
        // the first entry. The test creates none of these files, and the menu lists them all the
        // same.
        for (const QString& path : paths) preferences_->noteRecentFile(path);
        DiskWindow* view = controller_->newDocument();
        QMenu* menu = view->recentMenu();
        emit menu->aboutToShow();
        QStringList shown;
        // Filled in step with `shown`, so it ends with the entry for Clear Menu. The loop over
        // `paths` further down stops before that one.
        QStringList tips;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            shown << shownText(*action);
            tips << action->toolTip() + QStringLiteral(" | ") + action->statusTip();
        }
        // The first path has 72 characters and is shown in 60: the first 20, an ellipsis, and the
        // last 39, which keeps the file name whole. The two files called GAME.D64 can be told
        // apart only by the folder. Names and folders with & must read as written, although Qt
        // menus take a single & as a shortcut mark.
        QCOMPARE(shown, (QStringList{
                            QStringLiteral("GAMES COLLECTION.D64 — /media/an archive of…orted by year/1987/GAMES COLLECTION.D64"),
                            QStringLiteral("GAME.D64 — ~/disks/GAME.D64"),
                            QStringLiteral("GAME.D64 — /media/backup/disks/GAME.D64"),
                            QStringLiteral("ROCK & ROLL.d64 — /srv/a&b/ROCK & ROLL.d64"),
                            QStringLiteral("Clear Menu"),
                        }));
        // The whole path where the pointer rests and in the status bar.
        for (qsizetype i = 0; i < paths.size(); ++i)
            QCOMPARE(tips[i], paths[paths.size() - 1 - i] + QStringLiteral(" | ") + paths[paths.size() - 1 - i]);
        // Choosing one opens that path, not another file of the name.
        QSignalSpy opened(view, &DiskWindow::openRecentRequested);
        // Index 2 is the older GAME.D64: the entries run paths[3], paths[2], paths[1]. The file of
        // the same name under the home folder sits just above it, so a lookup by name alone would
        // be caught.
        menu->actions()[2]->trigger();
        QCOMPARE(opened.value(0).value(0).toString(), paths[1]);
    }

    // Four ways of opening times four states of the window give sixteen rows, and the unreadable
    // file adds one. Only an untouched window that is itself the one asked from, or that is there
    // at launch, is replaced.
    void anUntouchedUntitledWindowGivesWayToTheDiskOpened_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("replaced");
        for (const char* way : {"Open", "Open Recent", "drop", "launch"}) {
            const QString name = QString::fromLatin1(way);
            QTest::addRow("%s, untouched", way) << name << "untouched" << true;
            QTest::addRow("%s, edited", way) << name << "edited" << false;
            // Undoing the edit makes the contents blank again, yet the window does not count as
            // untouched.
            QTest::addRow("%s, edited and undone", way) << name << "undone" << false;
            QTest::addRow("%s, from another window", way) << name << "beside another" << false;
        }
        QTest::addRow("Open, a file that cannot be read") << "Open" << "unreadable" << false;
    }

    void anUntouchedUntitledWindowGivesWayToTheDiskOpened() {
        QFETCH(QString, way);
        QFETCH(QString, before);
        QFETCH(bool, replaced);
        // Opened before the untitled window, and only for the rows where the request comes from
        // somewhere else.
        DiskWindow* other = before == QLatin1String("beside another") ? controller_->openFile(diskFile(QStringLiteral("other.d64"))) : nullptr;
        // A QPointer turns null when the window is deleted, which is how the test notices the
        // replacement; a plain pointer would dangle.
        const QPointer<DiskWindow> untitled = controller_->newDocument();
        // A position no default placement is likely to give, so that finding the new window there
        // means it was handed over.
        untitled->move(40, 60);
        if (before == QLatin1String("edited") || before == QLatin1String("undone")) {
            untitled->document()->apply(QStringLiteral("Add Files"), [](DiskImage& image) {
                (void)image.addFile(ascii("NOTES"), ostrel::CBMFileType::seq, test_support::patternBytes(10));
            });
            if (before == QLatin1String("undone")) untitled->document()->undoStack()->undo();
            // The count is 1 in both cases: undo moves the stack's position back but leaves the
            // command on it.
            QCOMPARE(untitled->document()->undoStack()->count(), 1);
        }
        QString file = diskFile(QStringLiteral("game.d64"));
        if (before == QLatin1String("unreadable")) {
            file = path(QStringLiteral("broken.d64"));
            // Ten bytes match no image size, so opening fails and the untitled window has nothing
            // to give way to.
            writeAll(file, QByteArray("not a disk"));
        }
        // Taken after the preparation, so it is 2 when another disk is open and 1 otherwise.
        const int windowsBefore = static_cast<int>(controller_->windows().size());
        // The window whose signal carries the request. The launch rows do not use it, because
        // openFromLaunch is called on the controller without any window.
        DiskWindow* asking = other != nullptr ? other : untitled.data();
        if (way == QLatin1String("Open")) {
            host_.openAnswers = {QStringList{file}};
            emit asking->openRequested();
        } else if (way == QLatin1String("Open Recent")) {
            emit asking->openRecentRequested(file);
        } else if (way == QLatin1String("drop")) {
            emit asking->openDocumentRequested(file);
        } else {
            controller_->openFromLaunch({file});
        }

        if (replaced) {
            // Keeps the event loop running until the pointer clears, as the old window may be
            // deleted only after the call has returned.
            QTRY_VERIFY(untitled.isNull());
            QCOMPARE(controller_->windows().size(), 1);
            DiskWindow* opened = controller_->windows().front();
            QCOMPARE(opened->document()->filePath(), QFileInfo(file).absoluteFilePath());
            // In the place of the window it replaced.
            QCOMPARE(opened->pos(), QPoint(40, 60));
        } else {
            // Gives a deferred deletion the time to happen; checked at once, a window about to
            // vanish would still look kept.
            QTest::qWait(20);
            QVERIFY(!untitled.isNull());
            QVERIFY(untitled->isVisible());
            const bool failed = before == QLatin1String("unreadable");
            // An edited window plus the new one makes 1 + 1 = 2, one beside another disk makes 2 +
            // 1 = 3, and an unreadable file leaves the single window and adds an alert.
            QCOMPARE(controller_->windows().size(), windowsBefore + (failed ? 0 : 1));
            QCOMPARE(host_.alerts.size(), failed ? 1 : 0);
        }
        QCOMPARE(host_.unexpected, 0);
    }

    void openStartsInTheFolderLastOpenedFrom() {
        const QString file = diskFile(QStringLiteral("here.d64"));
        // The first panel is answered with a file, the second with an empty list, which stands for
        // Cancel.
        host_.openAnswers = {QStringList{file}, QStringList{}};
        controller_->open(nullptr);
        controller_->open(nullptr);
        // The first panel gets no folder, since nothing has been opened yet. The second gets the
        // folder of the file chosen in the first.
        QCOMPARE(host_.openFolders, (QStringList{QString(), QFileInfo(file).absolutePath()}));
    }

    void openPanelOffersImagesInAnyCaseAndAllFiles() {
        const QString file = diskFile(QStringLiteral("panel.d64"));
        host_.openAnswers.append(QStringList{file});
        controller_->open();
        QCOMPARE(controller_->windows().size(), 1);
        const QStringList filters = host_.openRequests.value(0);
        QCOMPARE(filters.size(), 2);
        // Cuts the patterns out of a filter string: section takes what follows the opening bracket
        // and chopped(1) drops the closing one, so "Name (*.a *.b)" becomes "*.a *.b".
        const QString images = filters[0].section(QLatin1Char('('), 1).chopped(1);
        for (const char* name : {"a.d64", "a.D64", "a.d71", "a.D71", "a.d81", "a.D81", "a.x64", "a.X64"})
            QVERIFY2(QDir::match(images.split(QLatin1Char(0x20)), QString::fromLatin1(name)), name);
        // The first filter has to leave other files out; showing those is the job of the second
        // one.
        QVERIFY(!QDir::match(images.split(QLatin1Char(' ')), QStringLiteral("a.txt")));
        QVERIFY(filters[1].contains(QStringLiteral("(*)")));
    }

    void unreadableItemsGiveAnAlertNamingThem_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addRow("folder") << "folder.d64" << "“folder.d64” is a folder, not a disk image.";
        QTest::addRow("missing") << "missing.d64" << "The file “missing.d64” doesn't exist.";
        QTest::addRow("wrong size") << "short.d64" << "Not a D64, D71 or D81 image (1000 bytes).";
        // 3000000000 is more than a signed 32-bit integer can hold (2147483647), so the message
        // also shows that the size is carried in a wider type.
        QTest::addRow("huge") << "huge.d64" << "Not a D64, D71 or D81 image (3000000000 bytes).";
        QTest::addRow("flux image") << "flux.p64" << "A P64 flux image; ostrel cannot read it.";
        QTest::addRow("8050 image") << "pet.d80" << "A D80 image; ostrel cannot read it.";
    }

    // Each row builds its own bad item, except "missing", which creates nothing. The alert's title
    // is the same for all of them and the message gives the reason.
    void unreadableItemsGiveAnAlertNamingThem() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        // The folder carries the extension of an image, so the name alone gives no hint that it is
        // not one.
        if (name == QLatin1String("folder.d64")) QVERIFY(QDir(folder()).mkpath(name));
        if (name == QLatin1String("short.d64")) writeAll(path(name), ostrel::Bytes(1000, 0));
        if (name == QLatin1String("flux.p64")) {
            // 4000 bytes is no disk image size either, but the signature at the front must lead to
            // the more exact message about P64.
            ostrel::Bytes flux(4000, 0);
            const std::string_view signature = "P64-1541";
            std::copy(signature.begin(), signature.end(), flux.begin());
            writeAll(path(name), flux);
        }
        // All zeros: only the name and the size can tell what this is.
        if (name == QLatin1String("pet.d80")) writeAll(path(name), ostrel::Bytes(533248, 0));
        if (name == QLatin1String("huge.d64")) {
            // Sparse: refused by its size alone, so nothing near 3 GB is ever read.
            QFile huge(path(name));
            QVERIFY(huge.open(QIODevice::WriteOnly));
            QVERIFY(huge.resize(3000000000LL));
        }
        QCOMPARE(controller_->openFile(path(name)), nullptr);
        QCOMPARE(controller_->windows().size(), 0);
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("The document “%1” could not be opened.").arg(name));
        QCOMPARE(host_.alerts[0].message, message);
        // A file that failed to open must not be offered under Open Recent.
        QVERIFY(preferences_->recentFiles().isEmpty());
        // Gets rid of the huge file at once instead of with the folder. For the folder and the
        // missing file the removal simply fails, and the result is not looked at.
        QFile::remove(path(name));
    }

    // `filter` is an index into saveFilters(): 0 for D64, 1 for D71, 2 for D81. The row with
    // CAPS.D64 picks the D81 filter to show that a typed extension outranks it, and notes.txt
    // shows that an unknown extension is kept and .d64 added behind it.
    void saveAsWritesTheChosenType_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("written");
        QTest::addRow("name without extension") << "plain" << 0 << "plain.d64";
        QTest::addRow("extension typed") << "typed.d64" << 0 << "typed.d64";
        QTest::addRow("capital extension") << "CAPS.D64" << 2 << "CAPS.D64";
        QTest::addRow("other extension") << "notes.txt" << 0 << "notes.txt.d64";
    }

    // The proposal is the disk's name in lower case with the slash turned into an underscore. A
    // name that leaves nothing usable, be it empty, spaces or dots, falls back to Untitled.
    void saveAsProposesTheDisksName_data() {
        QTest::addColumn<QString>("diskName");
        QTest::addColumn<QString>("proposed");
        QTest::addRow("a name") << "GAMES 1" << "games 1.d64";
        QTest::addRow("a slash") << "A/B" << "a_b.d64";
        QTest::addRow("no name") << "" << "Untitled.d64";
        QTest::addRow("only spaces") << "   " << "Untitled.d64";
        QTest::addRow("dots alone") << ".." << "Untitled.d64";
    }

    void saveAsProposesTheDisksName() {
        QFETCH(QString, diskName);
        QFETCH(QString, proposed);
        DiskWindow* view = controller_->newDocument();
        view->document()->apply(QStringLiteral("Change Disk Name"), [&](DiskImage& image) {
            image.setHeader(ascii(diskName.toStdString()), ascii("01"));
        });
        // An empty optional is a cancelled panel, so saveAs returns false and only the proposal is
        // of interest.
        host_.saveAnswers.append(std::nullopt);
        QVERIFY(!controller_->saveAs(view));
        QCOMPARE(host_.saveRequests.size(), 1);
        // A bare name without a folder, because the document has not been saved anywhere yet.
        QCOMPARE(host_.saveRequests[0].proposedName, proposed);
    }

    void saveAsWritesTheChosenType() {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(QString, written);
        DiskWindow* view = controller_->newDocument();
        view->document()->apply(QStringLiteral("Change Disk Name"),
                                [](DiskImage& image) { image.setHeader(ascii("SAVED"), ascii("01")); });
        // Makes the later check for an unmodified window mean something: it has to change from
        // true to false.
        QVERIFY(view->isWindowModified());
        host_.saveAnswers.append(tavrik::UserPrompts::SaveTarget{path(typed), DocumentController::saveFilters()[filter]});

        QVERIFY(controller_->saveAs(view));
        QCOMPARE(host_.saveRequests[0].proposedName, QStringLiteral("saved.d64"));
        // The panel starts on the filter that fits the document, whichever filter the scripted
        // answer then returns.
        QCOMPARE(host_.saveRequests[0].selectedFilter, QStringLiteral("D64 image (*.d64)"));
        QCOMPARE(host_.saveRequests[0].defaultSuffix, QStringLiteral("d64"));
        QCOMPARE(host_.saveRequests[0].filters,
                 (QStringList{"D64 image (*.d64)", "D71 image (*.d71)", "D81 image (*.d81)"}));
        QCOMPARE(readAll(path(written)), asBytes(view->document()->image().bytes()));
        QVERIFY(!view->isWindowModified());
        // The title and the document's path follow the name really written, including an extension
        // the user did not type.
        QCOMPARE(view->windowTitle(), written + QStringLiteral("[*]"));
        QCOMPARE(view->document()->filePath(), path(written));
        QVERIFY(host_.alerts.isEmpty());
    }

    void saveAsAsksBeforeReplacingAFileThePanelDidNotName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("replace");
        QTest::addRow("no extension, keep") << "plain" << "plain.d64" << false;
        QTest::addRow("no extension, replace") << "plain" << "plain.d64" << true;
        QTest::addRow("other extension, keep") << "notes.txt" << "notes.txt.d64" << false;
    }

    // A panel asks about the name the user typed. When the controller adds an extension, the
    // resulting file was never asked about, so the controller has to put that question itself.
    void saveAsAsksBeforeReplacingAFileThePanelDidNotName() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, replace);
        // The panel asked about `typed`; the file the extension leads to already exists.
        const QString existing = diskFile(written);
        // The existing disk holds a file and the new document is blank, so the two contents differ
        // and an overwrite would show.
        const QByteArray before = readAll(existing);
        DiskWindow* view = controller_->newDocument();
        host_.saveAnswers.append(tavrik::UserPrompts::SaveTarget{path(typed), DocumentController::saveFilters()[0]});
        host_.replaceAnswers.append(replace);

        // Refusing to replace counts as not saved, so the result equals the answer.
        QCOMPARE(controller_->saveAs(view), replace);
        QCOMPARE(host_.replaceAsked, QStringList{written});
        if (replace) {
            QCOMPARE(readAll(existing), asBytes(view->document()->image().bytes()));
            QCOMPARE(view->document()->filePath(), existing);
        } else {
            QCOMPARE(readAll(existing), before);
            // After a refusal the document still has no file of its own, so a later Save cannot
            // end up in the existing one by mistake.
            QVERIFY(view->document()->filePath().isEmpty());
        }
        QVERIFY(host_.alerts.isEmpty());

        // A path the panel itself returned was already confirmed there.
        host_.saveAnswers.append(tavrik::UserPrompts::SaveTarget{existing, DocumentController::saveFilters()[0]});
        QVERIFY(controller_->saveAs(view));
        // Still one question in total. This time the chosen path already ends in .d64, nothing is
        // added to it, and the controller does not ask again.
        QCOMPARE(host_.replaceAsked.size(), 1);
    }

    void saveAsStartsFromTheDocumentsOwnType() {
        writeAll(path(QStringLiteral("big.d81")), test_support::blankImage(test_support::layouts()[3]).bytes());
        DiskWindow* view = controller_->openFile(path(QStringLiteral("big.d81")));
        QVERIFY(view);
        host_.saveAnswers.append(std::nullopt);
        QVERIFY(!controller_->saveAs(view));
        // The panel opens in the document's own folder.
        QCOMPARE(host_.saveRequests[0].proposedName, path(QStringLiteral("big.d81")));
        QCOMPARE(host_.saveRequests[0].selectedFilter, QStringLiteral("D81 image (*.d81)"));
        QVERIFY(host_.alerts.isEmpty());
    }

    // The disk is a D64 in every row. The wrong type comes once from the filter, once from a typed
    // extension against a D64 filter, and once from an extension in capitals.
    void savingAsTheWrongTypeAsksAgainWithTheNameCorrected_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("confirmed");
        QTest::addRow("d71 filter, then cancelled") << "wrong" << 1 << false;
        QTest::addRow("d81 typed, then cancelled") << "wrong.d81" << 0 << false;
        QTest::addRow("D71 typed, then saved") << "wrong.D71" << 0 << true;
    }

    void savingAsTheWrongTypeAsksAgainWithTheNameCorrected() {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(bool, confirmed);
        DiskWindow* view = controller_->newDocument();
        view->document()->apply(QStringLiteral("Change Disk Name"),
                                [](DiskImage& image) { image.setHeader(ascii("CHANGED"), ascii("01")); });
        // Queued before the second answer, and taken in that order: one call to saveAs opens the
        // panel twice.
        host_.saveAnswers.append(tavrik::UserPrompts::SaveTarget{path(typed), DocumentController::saveFilters()[filter]});
        // The second panel is answered with what it proposes, or cancelled.
        host_.saveAnswers.append(confirmed ? std::optional(tavrik::UserPrompts::SaveTarget{
                                                 path(QStringLiteral("wrong.d64")), DocumentController::saveFilters()[0]})
                                           : std::nullopt);
        QCOMPARE(controller_->saveAs(view), confirmed);
        // The reason is given in the caption of the second panel, not in an alert.
        QVERIFY(host_.alerts.isEmpty());
        QCOMPARE(host_.saveRequests.size(), 2);
        // The extension of another image type is exchanged, so wrong.D71 becomes wrong.d64. That
        // differs from notes.txt, which keeps its ending and becomes notes.txt.d64.
        QCOMPARE(host_.saveRequests[1].proposedName, path(QStringLiteral("wrong.d64")));
        QCOMPARE(host_.saveRequests[1].selectedFilter, DocumentController::saveFilters()[0]);
        QCOMPARE(host_.saveRequests[1].caption, QStringLiteral("Save As (this disk is saved as a .d64 image)"));
        // Nothing may be written for the first answer: after a cancel the folder is empty, and
        // after a save it holds the corrected name alone.
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 confirmed ? QStringList{QStringLiteral("wrong.d64")} : QStringList());
        QCOMPARE(view->document()->isModified(), !confirmed);
    }

    void failedSaveKeepsTheOldFileAndTheChanges() {
        const QString file = diskFile(QStringLiteral("keep.d64"));
        const QByteArray before = readAll(file);
        DiskWindow* view = controller_->openFile(file);
        renameFirst(view, "CHANGED");
        // The folder does not exist, so writing has to fail after the panel has already been
        // answered.
        host_.saveAnswers.append(tavrik::UserPrompts::SaveTarget{
            path(QStringLiteral("no/such/folder/x.d64")), DocumentController::saveFilters()[0]});
        QVERIFY(!controller_->saveAs(view));
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("The document “x.d64” could not be saved."));
        QVERIFY(!host_.alerts[0].message.isEmpty());
        QVERIFY(view->document()->isModified());
        // The path must move to the new name only once a save has worked. Had it changed here, the
        // plain Save below would go to the missing folder.
        QCOMPARE(view->document()->filePath(), QFileInfo(file).absoluteFilePath());
        QCOMPARE(readAll(file), before);

        // A plain Save goes back to the document's own file.
        QVERIFY(controller_->save(view));
        QCOMPARE(readAll(file), asBytes(view->document()->image().bytes()));
        // Guards the comparison above it: the rename changed the bytes, so the file was really
        // written.
        QVERIFY(readAll(file) != before);
        QVERIFY(!view->document()->isModified());
    }

    void anX64OpensAsItsDiskAndSavesWithItsHeader() {
        DiskImage image = test_support::blankImage(test_support::layouts()[0], "WRAPPED", "WR");
        image.addFile(ascii("FILE"), ostrel::CBMFileType::prg, test_support::patternBytes(500));
        // A 1541 disk of 35 tracks, header version 1.2, with a description.
        ostrel::Bytes header(ostrel::X64::headerSize, 0);
        // The byte at index 6 is the one changed further down to name another drive; the 35 after
        // it is the number of tracks.
        const ostrel::Bytes start{0x43, 0x15, 0x41, 0x64, 0x01, 0x02, 0x01, 35, 0x00, 0x00};
        std::copy(start.begin(), start.end(), header.begin());
        const std::string_view description = "a description";
        // The 13 characters fill 0x20 to 0x2c, well inside the 64-byte header.
        std::copy(description.begin(), description.end(), header.begin() + 0x20);
        const QString file = path(QStringLiteral("wrapped.x64"));
        writeAll(file, ostrel::X64::join(header, image.bytes()));

        DiskWindow* view = controller_->openFile(file);
        QVERIFY(view != nullptr);
        QCOMPARE(host_.alerts.size(), 0);
        // The document holds the bare disk. The header is no part of the image and must be kept
        // elsewhere until the save.
        QCOMPARE(asBytes(view->document()->image().bytes()), asBytes(image.bytes()));
        renameFirst(view, "CHANGED");
        QVERIFY(controller_->save(view));
        const QByteArray saved = readAll(file);
        // The old header goes back in front byte for byte, description included, and the changed
        // disk follows from offset 64.
        QCOMPARE(saved.left(64), asBytes(header));
        QCOMPARE(saved.mid(64), asBytes(view->document()->image().bytes()));
        QVERIFY(saved.mid(64) != asBytes(image.bytes()));
        QVERIFY(!view->document()->isModified());

        // A header that names a 1581 in front of a 1541's disk is no X64 this reads.
        header[6] = 0x08;
        const QString damaged = path(QStringLiteral("damaged.x64"));
        // Written under a second name, because wrapped.x64 is still open in a window.
        writeAll(damaged, ostrel::X64::join(header, image.bytes()));
        QCOMPARE(controller_->openFile(damaged), nullptr);
        QCOMPARE(host_.alerts.size(), 1);
        // The size given is that of the whole file: 174848 bytes of disk plus 64 of header make
        // 174912.
        QCOMPARE(host_.alerts[0].message, QStringLiteral("Not a D64, D71 or D81 image (174912 bytes)."));
    }

    void saveOverTheFileSizeLimitKeepsTheOldFileAndTheChanges() {
        const QString file = diskFile(QStringLiteral("limit.d64"));
        const QByteArray before = readAll(file);
        DiskWindow* view = controller_->openFile(file);
        renameFirst(view, "CHANGED");
        {
            // Well under the 174848 bytes of the image; the write fails part-way.
            const FileSizeLimit limit(100000);
            // A failure here returns from the test, and the end of the block still lifts the limit
            // for the tests that follow.
            QVERIFY(!controller_->save(view));
        }
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("The document “limit.d64” could not be saved."));
        QVERIFY(!host_.alerts[0].message.isEmpty());
        QVERIFY(view->document()->isModified());
        QCOMPARE(readAll(file), before);
        // Hidden and system entries are listed as well, so a half-written temporary file left
        // behind would be found.
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("limit.d64")});

        // The same document saves once the limit is gone, so the failed attempt has left it in
        // working order.
        QVERIFY(controller_->save(view));
        QCOMPARE(readAll(file), asBytes(view->document()->image().bytes()));
        QVERIFY(!view->document()->isModified());
    }

    void saveRefusesAReadOnlyFileAndWaitsForTheLock() {
        const QString file = diskFile(QStringLiteral("guarded.d64"));
        const QByteArray before = readAll(file);
        DiskWindow* view = controller_->openFile(file);
        renameFirst(view, "CHANGED");

        // The folder stays writable, so a save that renames a new file over the old one could
        // still succeed. The refusal has to come from the permissions of the file itself.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        QVERIFY(!controller_->save(view));
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts[0].title, QStringLiteral("The document “guarded.d64” could not be saved."));
        QCOMPARE(host_.alerts[0].message,
                 QStringLiteral("The file is read-only. Use Save As to save the disk under another name."));
        QCOMPARE(readAll(file), before);
        QVERIFY(view->document()->isModified());

        // Another writer (the ostrel tool) holds the image's lock and keeps it.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // flock locks belong to the open file description, so this separate open conflicts with
        // the controller's own, even inside one process. Read access is enough to take an
        // exclusive lock.
        const int held = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0);
        QCOMPARE(::flock(held, LOCK_EX), 0);
        // A short timeout, so that the test does not sit through the normal wait for a lock that
        // is not going to be released.
        qputenv("OSTREL_LOCK_TIMEOUT", "0.2");
        QVERIFY(!controller_->save(view));
        qunsetenv("OSTREL_LOCK_TIMEOUT");
        ::close(held);
        QCOMPARE(host_.alerts.size(), 2);
        QCOMPARE(host_.alerts[1].message, QStringLiteral("Another program is changing the file. Try again when it is done."));
        QCOMPARE(readAll(file), before);

        // Closing the descriptor has released the lock, and the edit survived two refusals, so the
        // same Save now goes through.
        QVERIFY(controller_->save(view));
        QCOMPARE(readAll(file), asBytes(view->document()->image().bytes()));
    }

    void saveAsksBeforeSplittingHardLinks() {
        const QString file = diskFile(QStringLiteral("linked.d64"));
        const QString other = path(QStringLiteral("other.d64"));
        // Both names now lead to the same file on disk, so a write in place would change what is
        // read under either.
        QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
        const QByteArray before = readAll(file);
        DiskWindow* view = controller_->openFile(file);
        renameFirst(view, "CHANGED");

        host_.confirmAnswers = {false};
        // Declining returns false and leaves the file as it was, without an alert.
        QVERIFY(!controller_->save(view));
        QCOMPARE(host_.confirmations.size(), 1);
        QCOMPARE(host_.confirmations[0].title, QStringLiteral("“linked.d64” has other names."));
        QCOMPARE(host_.confirmations[0].action, QStringLiteral("Save Anyway"));
        QCOMPARE(readAll(file), before);

        host_.confirmAnswers = {true};
        QVERIFY(controller_->save(view));
        QCOMPARE(readAll(file), asBytes(view->document()->image().bytes()));
        // The save put a new file under the one name and left the old contents under the other.
        // This split is what the question warns about.
        QCOMPARE(readAll(other), before);
    }

    void saveAsReplacesALinkItFindsAndSaveWritesThroughTheDocumentsOwn() {
        // Save As onto a name where a link points at someone's file: the link gives way.
        const QString theirs = diskFile(QStringLiteral("theirs.d64"));
        const QByteArray before = readAll(theirs);
        const QString planted = path(QStringLiteral("planted.d64"));
        // On Unix QFile::link makes a symbolic link, unlike the link() call used for hard links.
        QVERIFY(QFile::link(theirs, planted));
        DiskWindow* made = controller_->newDocument();
        host_.saveAnswers.append(tavrik::UserPrompts::SaveTarget{planted, DocumentController::saveFilters()[0]});
        QVERIFY(controller_->saveAs(made));
        // The name is now a regular file, so the image was not written through the link into
        // theirs.d64.
        QVERIFY(!QFileInfo(planted).isSymLink());
        QCOMPARE(readAll(planted), asBytes(made->document()->image().bytes()));
        QCOMPARE(readAll(theirs), before);
        QCOMPARE(made->document()->filePath(), planted);

        // A document opened through a link is saved into the file the link names.
        const QString kept = diskFile(QStringLiteral("kept.d64"));
        const QString opened = path(QStringLiteral("opened.d64"));
        QVERIFY(QFile::link(kept, opened));
        DiskWindow* view = controller_->openFile(opened);
        renameFirst(view, "CHANGED");
        QVERIFY(controller_->save(view));
        // Here the opposite holds: the link stays a link and its target receives the new bytes, as
        // the user opened the document by that name.
        QVERIFY(QFileInfo(opened).isSymLink());
        QCOMPARE(readAll(kept), asBytes(view->document()->image().bytes()));
        QVERIFY(host_.alerts.isEmpty());
    }

    void closingAsksOnlyWhenModified() {
        const QString file = diskFile(QStringLiteral("close.d64"));
        DiskWindow* view = controller_->openFile(file);
        QVERIFY(view->close());
        QVERIFY(host_.saveChangesAsked.isEmpty());
        QCOMPARE(controller_->windows().size(), 0);

        // The closed window is not reused, so the file is opened afresh and the pointer replaced.
        view = controller_->openFile(file);
        renameFirst(view, "EDITED");
        host_.saveChangesAnswers = {SaveChanges::cancel};
        // close() returns false when the close is refused, and the window stays in the
        // controller's list.
        QVERIFY(!view->close());
        QCOMPARE(host_.saveChangesAsked, QStringList{QStringLiteral("close.d64")});
        QCOMPARE(controller_->windows().size(), 1);

        host_.saveChangesAnswers = {SaveChanges::save};
        QVERIFY(view->close());
        QCOMPARE(controller_->windows().size(), 0);
        // Reads the file back and converts it to the type the DiskImage constructor takes. Going
        // through the disk shows that the save had finished when close() returned.
        DiskImage saved{[&] {
            const QByteArray bytes = readAll(file);
            return ostrel::Bytes(bytes.begin(), bytes.end());
        }()};
        QCOMPARE(saved.directory().front().name(), ascii("EDITED"));
    }

    // A clean window opened first and two modified ones: Quit asks about both before it
    // closes any window, so a Cancel, however late, leaves every window open.
    void quitAsksEveryModifiedWindowBeforeClosingAny_data() {
        QTest::addColumn<QString>("answers"); // s(ave), d(iscard), c(ancel), one per question
        QTest::newRow("cancel") << QStringLiteral("c");
        QTest::newRow("save, then cancel") << QStringLiteral("sc");
        QTest::newRow("discard, then cancel") << QStringLiteral("dc");
        QTest::newRow("save and discard") << QStringLiteral("sd");
        QTest::newRow("discard and save") << QStringLiteral("ds");
    }

    void quitAsksEveryModifiedWindowBeforeClosingAny() {
        QFETCH(QString, answers);
        QSignalSpy accepted(controller_, &DocumentController::quitAccepted);
        // Opened in a fixed order, since the questions are expected in that same order. QPointers
        // are needed because an accepted quit takes the windows away.
        const QList<QPointer<DiskWindow>> views = {controller_->openFile(diskFile(QStringLiteral("clean.d64"))),
                                                   controller_->openFile(diskFile(QStringLiteral("one.d64"))),
                                                   controller_->openFile(diskFile(QStringLiteral("two.d64")))};
        renameFirst(views[1], "EDITED ONE");
        renameFirst(views[2], "EDITED TWO");
        for (const QChar answer : answers)
            host_.saveChangesAnswers << (answer == u's'   ? SaveChanges::save
                                         : answer == u'd' ? SaveChanges::discard
                                                          : SaveChanges::cancel);
        const bool cancelled = answers.endsWith(u'c');

        QCOMPARE(controller_->quit(), !cancelled);
        // One question per answer given: with "c" only one.d64 is asked about, and quitting stops
        // there.
        QCOMPARE(host_.saveChangesAsked,
                 QStringList({QStringLiteral("one.d64"), QStringLiteral("two.d64")}).mid(0, answers.size()));
        QCOMPARE(accepted.count(), cancelled ? 0 : 1);
        QCOMPARE(controller_->windows().size(), cancelled ? 3 : 0);
        if (cancelled)
            for (const QPointer<DiskWindow>& view : views) QVERIFY(view && view->isVisible());
        // What each answer said is what the files hold.
        const auto firstName = [this](const char* file) {
            const QByteArray bytes = readAll(path(QString::fromLatin1(file)));
            return DiskImage(ostrel::Bytes(bytes.begin(), bytes.end())).directory().front().name();
        };
        // With "sc" the first file has been written although the quit was cancelled afterwards; a
        // save already made is not taken back.
        QCOMPARE(firstName("one.d64"), ascii(answers.at(0) == u's' ? "EDITED ONE" : "FILE"));
        // The size is checked first because the row "c" has no second answer. Only "ds" saves the
        // second file.
        QCOMPARE(firstName("two.d64"), ascii(answers.size() > 1 && answers.at(1) == u's' ? "EDITED TWO" : "FILE"));
        QCOMPARE(firstName("clean.d64"), ascii("FILE"));
        if (cancelled) {
            // Only what was left unsaved is still unsaved; a second Quit asks about it alone.
            QCOMPARE(views[1]->document()->isModified(), answers.at(0) != u's');
            QVERIFY(views[2]->document()->isModified());
        }
    }

    // The window holding a sheet or an alert stays, and so does every other: it comes to
    // the front and an alert names it, where Quit used to stop without a word.
    void quitNamesTheWindowWithADialogOpen_data() {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("named");
        QTest::newRow("over a window") << QStringLiteral("window") << QStringLiteral("held.d64");
        QTest::newRow("over a part of a window") << QStringLiteral("table") << QStringLiteral("held.d64");
        QTest::newRow("an alert over a sheet") << QStringLiteral("sheet") << QStringLiteral("held.d64");
        QTest::newRow("over New Disk Image") << QStringLiteral("newDisk") << QStringLiteral("New Disk Image");
    }

    void quitNamesTheWindowWithADialogOpen() {
        QFETCH(QString, owner);
        QFETCH(QString, named);
        QSignalSpy accepted(controller_, &DocumentController::quitAccepted);
        DiskWindow* clean = controller_->openFile(diskFile(QStringLiteral("clean.d64")));
        DiskWindow* edited = controller_->openFile(diskFile(QStringLiteral("edited.d64")));
        renameFirst(edited, "EDITED");
        DiskWindow* held = controller_->openFile(diskFile(QStringLiteral("held.d64")));
        // The parent decides where the dialog belongs. A dialog over the table has to be traced up
        // to the document window around it, and the New Disk Image window is not a document window
        // at all.
        QWidget* parent = owner == QStringLiteral("table")     ? static_cast<QWidget*>(held->table())
                          : owner == QStringLiteral("newDisk") ? static_cast<QWidget*>(controller_->showNewDiskWindow())
                                                               : held;
        QPointer<QDialog> dialog = new QDialog(parent);
        dialog->show();
        // The innermost dialog, which is the one the user has to answer first. It is the same as
        // `dialog` except in the sheet row.
        QPointer<QDialog> top = dialog;
        if (owner == QStringLiteral("sheet")) {
            top = new QDialog(dialog);
            top->show();
        }

        QVERIFY(!controller_->quit());
        QCOMPARE(accepted.count(), 0);
        // Three documents. The New Disk Image window is not counted here and is checked
        // separately.
        QCOMPARE(controller_->windows().size(), 3);
        QVERIFY(clean->isVisible() && edited->isVisible() && held->isVisible());
        QVERIFY(controller_->newDiskWindow() == nullptr || controller_->newDiskWindow()->isVisible());
        // The open dialog is noticed before any question about unsaved changes, although
        // edited.d64 has some.
        QVERIFY(host_.saveChangesAsked.isEmpty());
        QCOMPARE(host_.alerts.size(), 1);
        QCOMPARE(host_.alerts.front().title, QStringLiteral("“%1” has a dialog open.").arg(named));
        QCOMPARE(host_.alerts.front().message, QStringLiteral("Answer or close the dialog in that window, then quit again."));
        // The innermost dialog becomes active, not merely the window under it. Activation is up to
        // the window system and may take a moment, hence the retry.
        QTRY_COMPARE(QApplication::activeWindow(), top.data());

        // Once it is answered, Quit goes ahead.
        top->close();
        dialog->close();
        host_.saveChangesAnswers = {SaveChanges::discard};
        // Goes through the window's Quit action this time, so the connection from window to
        // controller is covered too.
        edited->quitAction()->trigger();
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(controller_->windows().size(), 0);
        QCOMPARE(host_.saveChangesAsked, QStringList{QStringLiteral("edited.d64")});
    }

    void commandLineFilesOpenAtStart() {
        controller_->openFiles({diskFile(QStringLiteral("one.d64")), diskFile(QStringLiteral("two.d64"))});
        QCOMPARE(controller_->windows().size(), 2);
        QCOMPARE(preferences_->recentFiles().size(), 2);
        // Files open in the order given, and the last one opened is the most recent.
        QCOMPARE(QFileInfo(preferences_->recentFiles().front()).fileName(), QStringLiteral("two.d64"));
    }

    void newDiskImageOverAnOpenFile() {
        const QString file = diskFile(QStringLiteral("open.d64"));
        DiskWindow* view = controller_->openFile(file);
        QCOMPARE(view->model()->rowCount(), 1);

        // With unsaved changes in the window, the file is not written over.
        renameFirst(view, "EDITED");
        const QByteArray before = readAll(file);
        tavrik::NewDiskWindow* window = controller_->showNewDiskWindow();
        host_.saveAnswers.append(tavrik::UserPrompts::SaveTarget{file, QString()});
        // The refusal appears in the window's own error label, so the user can choose another name
        // there; no alert is involved.
        window->create();
        QCOMPARE(window->errorLabel()->text(),
                 QStringLiteral("“open.d64” is open in a window with unsaved changes. Save or close that "
                                "window first, or choose another name."));
        QCOMPARE(readAll(file), before);
        QVERIFY(view->document()->isModified());

        // Without them, the window shows the new blank disk at once.
        view->undoAction()->trigger();
        QVERIFY(!view->document()->isModified());
        host_.saveAnswers.append(tavrik::UserPrompts::SaveTarget{file, QString()});
        window->create();
        QTRY_COMPARE(view->model()->rowCount(), 0);
        QCOMPARE(controller_->windows(), QList<DiskWindow*>{view});
        // A D64 has 683 blocks, and the 19 of the directory track are not counted: 683 - 19 = 664.
        QCOMPARE(view->blocksFreeText(), QStringLiteral("664 BLOCKS FREE."));
        QCOMPARE(asBytes(view->document()->image().bytes()), readAll(file));
        QVERIFY(!view->document()->isModified());
        // The history belonged to the old contents. Were it kept, Undo would apply it to a
        // different disk.
        QCOMPARE(view->document()->undoStack()->count(), 0);
    }

    // The two ways differ for anything that watches a file: a write in place keeps the same file,
    // while a rename puts another one under the name, and a watch on the old file would go quiet.
    void aCleanWindowReloadsWhenAnotherProgramChangesItsFile_data() {
        QTest::addColumn<bool>("replaced");
        QTest::addRow("written in place") << false;
        QTest::addRow("replaced by a rename") << true;
    }

    void aCleanWindowReloadsWhenAnotherProgramChangesItsFile() {
        QFETCH(bool, replaced);
        const QString file = diskFile(QStringLiteral("watched.d64"));
        DiskWindow* view = controller_->openFile(file);
        // Edited and saved: clean, with an undo history.
        renameFirst(view, "SAVED");
        QVERIFY(controller_->save(view));
        // Saving keeps the history, so there is something for the reload to clear.
        QCOMPARE(view->document()->undoStack()->count(), 1);

        // Two rounds, because the second one shows that the file is still being watched after the
        // first reload.
        for (const char* name : {"OUTSIDE", "AGAIN"}) {
            DiskImage changed = test_support::blankImage(test_support::layouts()[0], "SAVED", "SV");
            changed.addFile(ascii(name), ostrel::CBMFileType::seq, test_support::patternBytes(300));
            if (replaced) {
                writeAll(path(QStringLiteral("new.tmp")), changed.bytes());
                // QFile::rename does not overwrite an existing file, so the old one is removed
                // first. For a moment the name does not exist, and the window has to cope with
                // that.
                QFile::remove(file);
                QVERIFY(QFile::rename(path(QStringLiteral("new.tmp")), file));
            } else {
                writeAll(file, changed.bytes());
            }
            QTRY_COMPARE(view->model()->entries().front().name(), ascii(name));
            QVERIFY(!view->document()->isModified());
            QCOMPARE(view->document()->undoStack()->count(), 0);
        }
        // Nothing would be lost in a clean window, so it reloads without asking.
        QVERIFY(host_.changedFileAsked.isEmpty());
    }

    void savingOverAnotherProgramsChangeAsksFirst_data() {
        // The enum travels as an int because a test column needs a type known to Qt's metatype
        // system.
        QTest::addColumn<int>("answer");
        QTest::addRow("overwrite") << int(tavrik::UserPrompts::ChangedFile::overwrite);
        QTest::addRow("reload") << int(tavrik::UserPrompts::ChangedFile::reload);
        QTest::addRow("cancel") << int(tavrik::UserPrompts::ChangedFile::cancel);
    }

    void savingOverAnotherProgramsChangeAsksFirst() {
        QFETCH(int, answer);
        const auto choice = static_cast<tavrik::UserPrompts::ChangedFile>(answer);
        const QString file = diskFile(QStringLiteral("shared.d64"));
        DiskWindow* view = controller_->openFile(file);
        renameFirst(view, "MINE");
        DiskImage theirs = test_support::blankImage(test_support::layouts()[0], "THEIRS", "TH");
        theirs.addFile(ascii("THEIRS"), ostrel::CBMFileType::seq, test_support::patternBytes(300));
        writeAll(file, theirs.bytes());
        // A window with unsaved changes keeps them while the file changes underneath.
        QTest::qWait(400);
        QCOMPARE(view->model()->entries().front().name(), ascii("MINE"));

        host_.changedFileAnswers.append(choice);
        const bool saved = controller_->save(view);
        QCOMPARE(host_.changedFileAsked, QStringList{QStringLiteral("shared.d64")});
        // Reloading counts as not saved, since the user's own changes were not written.
        QCOMPARE(saved, choice == tavrik::UserPrompts::ChangedFile::overwrite);
        switch (choice) {
        case tavrik::UserPrompts::ChangedFile::overwrite:
            QCOMPARE(readAll(file), asBytes(view->document()->image().bytes()));
            QCOMPARE(view->model()->entries().front().name(), ascii("MINE"));
            QVERIFY(!view->document()->isModified());
            break;
        case tavrik::UserPrompts::ChangedFile::reload:
            // Reload leaves the file of the other program alone and takes its contents into the
            // window; the edit and its history are gone.
            QCOMPARE(readAll(file), asBytes(theirs.bytes()));
            QCOMPARE(view->model()->entries().front().name(), ascii("THEIRS"));
            QVERIFY(!view->document()->isModified());
            QCOMPARE(view->document()->undoStack()->count(), 0);
            break;
        case tavrik::UserPrompts::ChangedFile::cancel:
            QCOMPARE(readAll(file), asBytes(theirs.bytes()));
            QCOMPARE(view->model()->entries().front().name(), ascii("MINE"));
            // Cancel changes neither side, so the conflict remains and the last check leaves this
            // row out.
            QVERIFY(view->document()->isModified());
            break;
        }

        // Once saved or reloaded, the next save of the same contents asks nothing.
        if (choice != tavrik::UserPrompts::ChangedFile::cancel) {
            renameFirst(view, "NEXT");
            QVERIFY(controller_->save(view));
            // Both overwriting and reloading make the present file the one the document is
            // compared with, so the count stays at the single earlier question.
            QCOMPARE(host_.changedFileAsked.size(), 1);
        }
    }

    void newDiskImageWindowIsSingleAndOpensItsImage() {
        DiskWindow* view = controller_->newDocument();
        view->newDiskImageAction()->trigger();
        tavrik::NewDiskWindow* window = controller_->newDiskWindow();
        QVERIFY(window);
        // Asking a second time returns the window already there.
        QCOMPARE(controller_->showNewDiskWindow(), window);
        QCOMPARE(window->windowTitle(), QStringLiteral("New Disk Image"));

        host_.saveAnswers.append(tavrik::UserPrompts::SaveTarget{path(QStringLiteral("made.d64")), QString()});
        window->create();
        // The list is tested before back() is called, since it could be empty for a moment while
        // one window takes the place of the other.
        QTRY_VERIFY(!controller_->windows().isEmpty() &&
                    controller_->windows().back()->document()->filePath() == path(QStringLiteral("made.d64")));
        // It takes the place of the untouched Untitled window it was asked for from.
        QCOMPARE(controller_->windows().size(), 1);
        DiskWindow* opened = controller_->windows().back();
        QCOMPARE(opened->document()->filePath(), path(QStringLiteral("made.d64")));
        QVERIFY(!opened->document()->isModified());
        QCOMPARE(opened->blocksFreeText(), QStringLiteral("664 BLOCKS FREE."));
        // The New Disk Image window goes away by itself once its image is open, though not
        // necessarily before create() returns.
        QTRY_VERIFY(!controller_->newDiskWindow());
    }
};

TAVRIK_TEST_MAIN(ControllerTest)
#include "tavrik_controller_test.moc"

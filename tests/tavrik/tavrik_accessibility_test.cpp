// The window for the keyboard and for screen readers: every control named in the
// accessibility tree, rows read as sentences, a mnemonic for every menu item, Tab through
// the window, the block map driven by keys, and the Help menu.

// project
#include "fake_prompts.h"
#include "read_only_session.h"
#include "menu_items.h"
#include "ostrel/disk_health.h"
#include "tavrik/app/document_controller.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/blockmap/block_health_texts.h"
#include "tavrik/blockmap/block_map_view.h"
#include "tavrik/commands/command_texts.h"
#include "tavrik/commands/disk_commands.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/sheets/archive_chooser.h"
#include "tavrik/sheets/art_import_sheet.h"
#include "tavrik/sheets/art_lines_sheet.h"
#include "tavrik/sheets/file_viewer_sheet.h"
#include "tavrik/sheets/header_sheet.h"
#include "tavrik/sheets/name_sheet.h"
#include "tavrik/sheets/properties_sheet.h"
#include "tavrik/sheets/sector_editor_sheet.h"
#include "tavrik/table/file_table_model.h"
#include "tavrik/table/file_table_view.h"
#include "tavrik/window/disk_window.h"
#include "tavrik/window/preferences_window.h"
#include "tavrik/window/handbook_window.h"
#include "tavrik/window/new_disk_window.h"
#include "tavrik_test_main.h"
#include "test_support.h"

// Qt
#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QSettings>
#include <QTextBrowser>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>

// std
#include <functional>
#include <memory>

using ostrel::DiskImage;
using ostrel::TrackSector;
using tavrik::BlockMapLayout;
using tavrik::DiskDocument;
using tavrik::DiskWindow;
using test_support::ascii;

namespace {

/// HELLO WORLD (2 blocks, PRG), NOTES (1 block, SEQ, locked).
DiskImage twoFiles() {
    DiskImage image = test_support::blankImage(test_support::layouts()[0], "ACCESS", "AC");
    (void)image.addFile(ascii("HELLO WORLD"), ostrel::CBMFileType::prg, test_support::patternBytes(300, 1));
    image.setLocked(image.addFile(ascii("NOTES"), ostrel::CBMFileType::seq, test_support::patternBytes(100, 2)), true);
    return image;
}

/// Roles a user operates, which must say what they are.
bool isControl(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::Canvas:
        return true;
    default: return false;
    }
}

/// Every visible control under `root`, and everything else the keyboard can reach, that
/// has no accessible name, as "role (class)".
QStringList unnamed(QAccessibleInterface* root) {
    QStringList found;
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
        if (node == nullptr || depth > 40) return;
        const QAccessible::State state = node->state();
        if (state.invisible) return;
        // A table's blank cell (a file without a warning) is read as blank, within its row.
        const bool reached =
            isControl(node->role()) || (state.focusable && !state.disabled && node->role() != QAccessible::Cell);
        if (reached && node->text(QAccessible::Name).trimmed().isEmpty()) {
            QObject* object = node->object();
            found << QStringLiteral("%1 (%2 %3)")
                         .arg(node->role())
                         .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("-"),
                              object ? object->objectName() : QString());
        }
        // A table's cells are many; its header and one row tell enough.
        const int children = node->role() == QAccessible::Table ? std::min(node->childCount(), 24) : node->childCount();
        for (int i = 0; i < children; ++i) walk(node->child(i), depth + 1);
    };
    walk(root, 0);
    return found;
}

/// The names of every node under `root`.
QStringList names(QAccessibleInterface* root) {
    QStringList all;
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
        if (node == nullptr || depth > 40) return;
        all << node->text(QAccessible::Name);
        for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), depth + 1);
    };
    walk(root, 0);
    return all;
}

using tavrik_test::ReadOnlySession;

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

    tavrik_test::FakePrompts prompts_;
    std::unique_ptr<tavrik::Preferences> preferences_;

    std::unique_ptr<DiskWindow> window(const DiskImage& image) {
        auto made = std::make_unique<DiskWindow>(new DiskDocument(image, QStringLiteral("/tmp/access.d64")), *preferences_,
                                                 prompts_);
        made->setAttribute(Qt::WA_DeleteOnClose, false);
        made->show();
        QApplication::setActiveWindow(made.get());
        if (!QTest::qWaitForWindowActive(made.get())) qWarning("the window did not become active");
        return made;
    }

private Q_SLOTS:
    void init() {
        QSettings().clear();
        prompts_ = tavrik_test::FakePrompts();
        preferences_ = std::make_unique<tavrik::Preferences>();
    }

    void everyControlOfTheWindowAndTheSheetsIsNamed() {
        auto view = window(twoFiles());
        QCOMPARE(unnamed(QAccessible::queryAccessibleInterface(view.get())).join(QLatin1Char('|')), QString());
        // The window's Tab stops are the named ones: nothing the keyboard lands on is silent.
        QStringList stops;
        QWidget* start = view->table();
        for (QWidget* at = start->nextInFocusChain(); at != start; at = at->nextInFocusChain())
            if (at->isVisible() && at->isEnabled() && (at->focusPolicy() & Qt::TabFocus) && at->window() == view.get())
                stops << QAccessible::queryAccessibleInterface(at)->text(QAccessible::Name);
        QVERIFY2(!stops.contains(QString()), qPrintable(stops.join(QLatin1Char('|'))));

        tavrik::NameSheet rename(QStringLiteral("Rename"), QStringLiteral("Name"), QStringLiteral("HELLO"), 16, false);
        tavrik::HeaderSheet header(QStringLiteral("ACCESS"), QStringLiteral("AC"), false);
        tavrik::ViewedFile file{QUuid::createUuid(), view->model()->entries()[0], test_support::patternBytes(300, 1)};
        tavrik::FileViewerSheet viewer(file, false);
        // A Koala Painter picture, which the viewer shows in a view of its own.
        ostrel::Bytes koala{0x00, 0x60};
        koala.resize(2 + 10001, 0x55);
        tavrik::ViewedFile pictureFile{QUuid::createUuid(), view->model()->entries()[0], koala};
        tavrik::FileViewerSheet picture(pictureFile, false);
        tavrik::NewDiskWindow newDisk(prompts_, *preferences_);
        ReadOnlySession session(twoFiles());
        tavrik::SectorEditorSheet sector(session, {18, 1});
        tavrik::PropertiesSheet properties({view->model()->entries()[0], QStringLiteral("\"HELLO WORLD\""), {}});
        properties.linksBox()->setChecked(true);
        const tavrik::UserPrompts::ArtImportRequest request{
            QStringLiteral("art.txt"),
            [](int) { return tavrik::UserPrompts::ArtRows{{ascii("HELLO")}, {}}; }, false, QStringLiteral("HELLO WORLD")};
        tavrik::ArtImportSheet art(request);
        tavrik::ArchiveChooser chooser(nullptr, QStringLiteral("set.zip"), {QStringLiteral("a.d64"), QStringLiteral("b.d64")});
        tavrik::HandbookWindow handbook;
        tavrik::ArtLinesSheet artLines({[](const QString&) { return tavrik::UserPrompts::ArtText{}; }, false});
        tavrik::PreferencesWindow preferencesWindow(*preferences_);
        const std::initializer_list<QWidget*> sheets{&rename,  &header,   &viewer,   &picture,    &newDisk,  &sector,
                                                     &art,     &chooser,  &handbook, &properties, &artLines, &preferencesWindow};
        for (QWidget* sheet : sheets) {
            sheet->show();
            QVERIFY(QTest::qWaitForWindowExposed(sheet));
            QCOMPARE(unnamed(QAccessible::queryAccessibleInterface(sheet)).join(QLatin1Char('|')),
                     QString());
            sheet->hide();
        }
    }

    void rowsReadAsSentences() {
        auto view = window(twoFiles());
        const QStringList all = names(QAccessible::queryAccessibleInterface(view->table()));
        QVERIFY2(all.contains(QStringLiteral("HELLO WORLD, PRG, 2 blocks")), qPrintable(all.join(QLatin1Char('|'))));
        QVERIFY2(all.contains(QStringLiteral("NOTES, SEQ, 1 block, locked")), qPrintable(all.join(QLatin1Char('|'))));
        // The header and blocks-free lines say what they show.
        const QStringList window = names(QAccessible::queryAccessibleInterface(view.get()));
        QVERIFY2(window.contains(QStringLiteral("Disk header: ") + view->headerLineText()), qPrintable(window.join(QLatin1Char('|'))));
        QVERIFY2(window.contains(QStringLiteral("661 BLOCKS FREE.")), qPrintable(window.join(QLatin1Char('|'))));
        QVERIFY(window.contains(QStringLiteral("Block map")));
    }

    void everyMenuItemHasAMnemonicOfItsOwn() {
        auto view = window(twoFiles());
        QStringList titles;
        for (QAction* top : view->menuBar()->actions()) titles << shownText(*top);
        QCOMPARE(titles, (QStringList{"File", "Edit", "View", "Disk", "Help"}));
        // The menus, the More menu and the context menus of one unlocked file, of a locked one, of both.
        QCOMPARE(mnemonicProblems(*view).join(QLatin1Char('|')), QString());
    }

    void tabGoesFromTheHeaderToTheFilesToTheBlockMap() {
        auto view = window(twoFiles());
        QWidget* map = view->blockMap()->canvas();
        view->table()->setFocus();
        QVERIFY(view->table()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), map);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view->table()));
    }

    void typingANameFindsItAndF2RenamesIt() {
        auto view = window(twoFiles());
        tavrik::FileTableView* table = view->table();
        table->setFocus();
        const int hello = view->model()->entries()[0].id;
        const int notes = view->model()->entries()[1].id;
        QTest::keyClicks(table, QStringLiteral("no"));
        QCOMPARE(view->selection(), QSet<int>{notes});
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(table, QStringLiteral("hel"));
        QCOMPARE(view->selection(), QSet<int>{hello});
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(table, QStringLiteral("x"));
        QCOMPARE(view->selection(), QSet<int>{hello});

        prompts_.nameAnswers = {tavrik_test::FakePrompts::saves(QStringLiteral("HI"))};
        QTest::keyClick(table, Qt::Key_F2);
        QCOMPARE(prompts_.nameRequests.size(), 1);
        QCOMPARE(prompts_.nameRequests[0].text, QStringLiteral("HELLO WORLD"));
        QCOMPARE(view->model()->data(view->model()->index(0, tavrik::FileTableModel::nameColumn), Qt::DisplayRole).toString(),
                 QStringLiteral("\"HI\""));
    }

    void theFocusCellMovesWithinTheDisk() {
        struct Case {
            const char* what;
            int layout;
            TrackSector from;
            BlockMapLayout::Step step;
            TrackSector to;
        };
        using Step = BlockMapLayout::Step;
        const Case cases[] = {
            {"right", 0, {1, 3}, Step::nextSector, {1, 4}},
            {"right off a track's end", 0, {1, 20}, Step::nextSector, {2, 0}},
            {"right off the disk's end", 0, {35, 16}, Step::nextSector, {35, 16}},
            {"left off a track's start", 0, {2, 0}, Step::previousSector, {1, 20}},
            {"left off the disk's start", 0, {1, 0}, Step::previousSector, {1, 0}},
            {"down into a shorter track", 0, {17, 20}, Step::nextTrack, {18, 18}},
            {"up from the first track", 0, {1, 5}, Step::previousTrack, {1, 5}},
            {"page down", 0, {3, 2}, Step::pageDown, {8, 2}},
            {"page down past the end", 0, {33, 2}, Step::pageDown, {35, 2}},
            {"page up past the start", 0, {3, 2}, Step::pageUp, {1, 2}},
            {"home", 0, {12, 7}, Step::trackStart, {12, 0}},
            {"end", 0, {31, 0}, Step::trackEnd, {31, 16}},
            {"ctrl+end", 3, {1, 0}, Step::diskEnd, {80, 39}},
            {"ctrl+home", 3, {40, 3}, Step::diskStart, {1, 0}},
            {"from off the disk", 0, {99, 99}, Step::trackStart, {35, 0}},
        };
        for (const Case& c : cases) {
            const BlockMapLayout layout(test_support::blankImage(test_support::layouts()[static_cast<std::size_t>(c.layout)]).geometry(), 22);
            QVERIFY2(layout.stepped(c.from, c.step) == c.to, c.what);
        }
    }

    void theBlockMapIsDrivenByKeys() {
        const DiskImage image = twoFiles();
        auto view = window(image);
        tavrik::BlockMapCanvas* map = view->blockMap()->canvas();
        map->setFocus();
        QVERIFY(map->hasFocus());
        QCOMPARE(map->focusCell(), (TrackSector{1, 0}));
        // HELLO WORLD's first block: the map walks there by arrows.
        const TrackSector first = image.sectors(image.directory()[0]).front();
        QTest::keyClick(map, Qt::Key_Home, Qt::ControlModifier);
        for (int track = 1; track < first.track; ++track) QTest::keyClick(map, Qt::Key_Down);
        for (int sector = 0; sector < first.sector; ++sector) QTest::keyClick(map, Qt::Key_Right);
        QCOMPARE(map->focusCell(), first);
        // What the cell's tooltip says is what a screen reader hears.
        const ostrel::DiskHealth health(view->document()->image());
        QCOMPARE(map->accessibleDescription(), tavrik::BlockHealthTexts::blockToolTip(health, first, false));
        QVERIFY(map->accessibleDescription().contains(QStringLiteral("\"HELLO WORLD\", block 1 of 2")));
        // The eye reads the same under the legend while the keyboard is on the map.
        QCOMPARE(view->blockMap()->focusText()->text(), map->accessibleDescription());
        QVERIFY(view->blockMap()->focusText()->isVisible());

        QTest::keyClick(map, Qt::Key_Space);
        QCOMPARE(view->selection(), QSet<int>{image.directory()[0].id});
        view->setSelection({});
        QTest::keyClick(map, Qt::Key_Return);
        QCOMPARE(view->selection(), QSet<int>{image.directory()[0].id});
        QVERIFY(prompts_.sectorsShown.isEmpty());
        QTest::keyClick(map, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(prompts_.sectorsShown, QList<TrackSector>{first});
        QCOMPARE(prompts_.unexpected, 0);
        view->table()->setFocus();
        QVERIFY(!view->blockMap()->focusText()->isVisible());
    }

    void theHelpMenuShowsTheHandbookOfflineAndTheAboutBox() {
        tavrik::DocumentController controller(prompts_, *preferences_);
        controller.openFromLaunch({});
        DiskWindow* view = controller.windows().value(0);
        QVERIFY(view);
        QAction* handbook = view->findChild<QAction*>(QStringLiteral("handbook"));
        QVERIFY(handbook);
        QCOMPARE(handbook->shortcut(), QKeySequence(QKeySequence::HelpContents));
        handbook->trigger();
        tavrik::HandbookWindow* shown = controller.showHandbook();
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->windowTitle(), QStringLiteral("Tavrik Handbook"));
        const QTextDocument* text = shown->browser()->document();
        QVERIFY2(text->toPlainText().contains(QStringLiteral("The block map")), qPrintable(text->toPlainText().left(200)));
        // Its pictures come with the program.
        const QVariant picture = text->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("disk-window.png")));
        QVERIFY(picture.isValid());
        QVERIFY(!picture.value<QImage>().isNull() || !picture.value<QPixmap>().isNull());
        // Pictures wider than the page shrink to it, keeping their shape.
        shown->resize(500, 600);
        QCoreApplication::processEvents();
        int pictures = 0;
        for (QTextBlock block = text->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat()) {
                    const QTextImageFormat format = it.fragment().charFormat().toImageFormat();
                    QVERIFY2(format.width() > 0 && format.width() <= shown->browser()->viewport()->width(), qPrintable(format.name()));
                    ++pictures;
                }
        QVERIFY(pictures >= 8);
        // One handbook for the whole program.
        handbook->trigger();
        QCOMPARE(controller.showHandbook(), shown);

        view->findChild<QAction*>(QStringLiteral("about"))->trigger();
        QCOMPARE(prompts_.aboutShown, 1);
        const QString about = tavrik::CommandTexts::aboutText();
        QVERIFY(about.contains(QStringLiteral(TAVRIK_VERSION)));
        QVERIFY(about.contains(QStringLiteral("GPL-3.0-or-later")));
    }
};

TAVRIK_TEST_MAIN(AccessibilityTest)
#include "tavrik_accessibility_test.moc"

// The German catalogue in the window: menus, toolbar buttons, questions, undo steps and counts
// in German, a mnemonic of its own for every menu item, every text the window and its sheets
// ask for found in the catalogue, and every translation keeping its source's placeholders.
// The catalogue is loaded here only; the rest of the suite runs on the English sources.

// project
#include "fake_prompts.h"
#include "read_only_session.h"
#include "menu_items.h"
#include "ostrel/directory_art.h"
#include "ostrel/disk_health.h"
#include "tavrik/app/document_controller.h"
#include "tavrik/commands/command_menus.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/blockmap/block_health_texts.h"
#include "tavrik/blockmap/block_map_layout.h"
#include "tavrik/blockmap/block_map_view.h"
#include "tavrik/commands/command_texts.h"
#include "tavrik/commands/disk_commands.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/document/image_file.h"
#include "tavrik/platform/disk_listing.h"
#include "tavrik/platform/engine_texts.h"
#include "tavrik/commands/selection.h"
#include "tavrik/platform/sector_session.h"
#include "tavrik/sheets/art_lines_sheet.h"
#include "tavrik/sheets/file_viewer_sheet.h"
#include "tavrik/sheets/header_sheet.h"
#include "tavrik/sheets/name_sheet.h"
#include "tavrik/sheets/properties_sheet.h"
#include "tavrik/sheets/sector_editor_sheet.h"
#include "tavrik/table/file_table_model.h"
#include "tavrik/window/disk_window.h"
#include "tavrik/platform/new_disk_kind.h"
#include "tavrik/window/new_disk_window.h"
#include "tavrik_test_main.h"
#include "test_support.h"

// Qt
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QUndoStack>
#include <QXmlStreamReader>

// std
#include <memory>

using ostrel::DiskImage;
using ostrel::TrackSector;
using tavrik::DiskDocument;
using tavrik::DiskWindow;
using test_support::ascii;

namespace {

// The readable .ts source, parsed by messagesOf() for context names and for the placeholder
// checks. The running texts come from a separate file, TAVRIK_GERMAN_CATALOGUE, which init() loads
// into the translator.
constexpr char catalogueSource[] = TAVRIK_SOURCE_DIR "/translations/tavrik_de.ts";

/// One message of a .ts file: its source and each of its translations (two for a plural).
struct Message {
    QString context;
    QString source;
    QStringList translations;
};

/// The messages of the .ts file at `path`, in its order.
QList<Message> messagesOf(const QString& path) {
    // A file that cannot be opened gives an empty list instead of an error, and broken XML ends
    // the loop with the messages read so far. Callers must therefore check the size themselves:
    // init() refuses an empty context set, and the placeholder test wants more than 300 messages.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<Message> messages;
    QString context;
    bool plural = false;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            // A context's name comes before its messages in a .ts file, so the last one read
            // belongs to each message that follows until the next name.
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            messages.append({context, {}, {}});
            // Remembered until the next message, because a plural message holds its texts in
            // numerusform children. Calling readElementText() on its translation element would
            // meet those children, raise an XML error and end the loop early.
            plural = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (messages.isEmpty()) {
            // Guards the back() calls below: a source or translation element met before the first
            // message has nothing to attach to.
            continue;
        } else if (name == QLatin1String("source")) {
            messages.back().source = xml.readElementText();
        } else if (name == QLatin1String("translation") && !plural) {
            messages.back().translations << xml.readElementText();
        } else if (name == QLatin1String("numerusform")) {
            messages.back().translations << xml.readElementText();
        }
    }
    return messages;
}

/// The German catalogue, which notes each text Tavrik asks for that it does not hold.
/// Qt's own classes ask too, for their own catalogue; only Tavrik's contexts count.
class RecordingTranslator : public QTranslator {
public:
    // The contexts taken from the .ts file widen the filter in translate() to catalogue contexts
    // outside the tavrik:: namespace. Contexts inside it count even if the catalogue has no entry
    // for them at all, so a wholly untranslated new class is noticed too.
    explicit RecordingTranslator(QSet<QString> contexts) : contexts_(std::move(contexts)) {}

    // Qt calls this for each text lookup while the translator is installed. An empty result makes
    // Qt fall back to the source text, so a missing entry would just show up in English. Noting it
    // here lets a test find the gap without comparing the text on screen.
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override {
        QString found = QTranslator::translate(context, sourceText, disambiguation, n);
        const QString ofContext = QString::fromUtf8(context);
        if (found.isEmpty() && sourceText != nullptr && *sourceText != '\0' &&
            (ofContext.startsWith(QLatin1String("tavrik::")) || contexts_.contains(ofContext)))
            missing_.insert(QStringLiteral("%1: \"%2\"").arg(ofContext, QString::fromUtf8(sourceText)));
        return found;
    }

    [[nodiscard]] QStringList missing() const {
        // A QSet has no fixed order, so the list is sorted to keep a failing comparison readable
        // and the same from run to run.
        QStringList sorted = missing_.values();
        sorted.sort();
        return sorted;
    }

private:
    QSet<QString> contexts_;
    // Mutable because QTranslator::translate() is const, yet a lookup has to record its miss.
    // Being a set, it holds a text asked for many times once.
    mutable QSet<QString> missing_;
};

/// A D64 with error bytes and a file in each state: HELLO WORLD (PRG, 2 blocks), NOTES
/// (SEQ, locked), SHARED whose chain runs into NOTES's last block, a scratched OLD, a block
/// no file owns, a file block marked free and a read error.
DiskImage damagedDisk() {
    // 683 sectors of 256 bytes. The error bytes follow straight after them, one per sector, which
    // is why the next step grows the data by 683.
    constexpr std::size_t d64Size = 174848;
    ostrel::Bytes bytes = test_support::blankImage(test_support::layouts()[0], "GERMAN", "DE").bytes();
    bytes.resize(d64Size + 683, ostrel::noErrorByte);
    DiskImage image(std::move(bytes));
    (void)image.addFile(ascii("HELLO WORLD"), ostrel::CBMFileType::prg, test_support::patternBytes(300, 1));
    const ostrel::DirEntry notes = image.addFile(ascii("NOTES"), ostrel::CBMFileType::seq, test_support::patternBytes(600, 2));
    image.setLocked(notes, true);
    const ostrel::DirEntry shared = image.addFile(ascii("SHARED"), ostrel::CBMFileType::prg, test_support::patternBytes(300, 3));
    const ostrel::DirEntry old = image.addFile(ascii("OLD"), ostrel::CBMFileType::usr, test_support::patternBytes(200, 4));
    image.deleteFile(old);
    // Both chains are read while they are still intact. The raw edits below change SHARED's links,
    // after which its chain would also list blocks of NOTES.
    const std::vector<TrackSector> notesBlocks = image.sectors(notes);
    const std::vector<TrackSector> sharedBlocks = image.sectors(shared);
    // NOTES's first block is marked free although the file uses it, and 30/3 below is marked used
    // although no file does. A 1541 disk keeps a free count per track beside the bits, so each
    // change of a bit is followed by a recount; otherwise the two would disagree as well.
    image.setBit(notesBlocks[0].track, notesBlocks[0].sector, true);
    image.recount(notesBlocks[0].track);
    image.setBit(30, 3, false);
    image.recount(30);
    ostrel::Bytes raw = image.bytes();
    // Byte offset of a sector within the image. Divided by 256 it is also the sector's running
    // number, which the error byte below needs.
    const auto at = [](TrackSector ts) { return test_support::sectorOffset(ostrel::DiskFormat::d64, ts.track, ts.sector); };
    // The first two bytes of a block name the next block's track and sector. SHARED's 300 bytes
    // fill two blocks of 254 data bytes, so its second block normally ends the chain; now it leads
    // to NOTES's second block and from there into its third.
    raw[at(sharedBlocks[1])] = static_cast<ostrel::Byte>(notesBlocks[1].track);
    raw[at(sharedBlocks[1]) + 1] = static_cast<ostrel::Byte>(notesBlocks[1].sector);
    // The error byte of NOTES's third and last block (600 bytes need three). The sector at offset
    // 1280, for example, is number 5, so its error byte is at 174848 + 5.
    raw[d64Size + at(notesBlocks[2]) / 256] = 0x05;
    return DiskImage(std::move(raw));
}

using tavrik_test::ReadOnlySession;

/// The text a toolbar shows for `action`.
QString toolBarText(const QToolBar& toolBar, QAction* action) {
    // The button is found by its action, not by its text, so a wrong text still reaches the
    // comparison. An action without a button gives a marker that no expected text equals, and the
    // failure then says what is wrong.
    for (const QToolButton* button : toolBar.findChildren<QToolButton*>())
        if (button->defaultAction() == action) return button->text();
    return QStringLiteral("<no button>");
}

} // namespace

// Qt Test runs init() before and cleanup() after each test slot, so a test starts with fresh
// prompts, preferences and translator. Tests that need the English wording take the translator out
// for a while and put it back themselves.
class TranslationTest : public QObject {
    Q_OBJECT

    tavrik_test::FakePrompts prompts_;
    std::unique_ptr<tavrik::Preferences> preferences_;
    // Kept as a member because QCoreApplication does not own an installed translator: it has to
    // live until cleanup() has removed it. The test of all sheets also reads its missing texts.
    std::unique_ptr<RecordingTranslator> german_;

    std::unique_ptr<DiskWindow> window(const DiskImage& image) {
        auto made = std::make_unique<DiskWindow>(new DiskDocument(image, QStringLiteral("/tmp/deutsch.d64")),
                                                 *preferences_, prompts_);
        // The unique_ptr owns the window. If closing it deleted it as well, the pointer would
        // delete it a second time.
        made->setAttribute(Qt::WA_DeleteOnClose, false);
        made->resize(1000, 700);
        made->show();
        // A window that never gets exposed, on a slow or headless desktop, gives a warning and no
        // failure; the tests go on with the window as it is.
        if (!QTest::qWaitForWindowExposed(made.get())) qWarning("the window was not shown");
        return made;
    }

private Q_SLOTS:
    void init() {
        // Stored settings would carry over from an earlier test or run, so they are cleared before
        // the preferences object is made.
        QSettings().clear();
        // Drops the canned answers and the recorded questions and alerts of the previous test,
        // which the exact counts in the tests depend on.
        prompts_ = tavrik_test::FakePrompts();
        preferences_ = std::make_unique<tavrik::Preferences>();
        QSet<QString> contexts;
        for (const Message& message : messagesOf(QString::fromUtf8(catalogueSource))) contexts.insert(message.context);
        // Stops here if the .ts file could not be read. With no contexts the recorder would pass
        // over texts outside tavrik:: and report fewer gaps than there are.
        QVERIFY(!contexts.isEmpty());
        german_ = std::make_unique<RecordingTranslator>(contexts);
        QVERIFY(german_->load(QStringLiteral(TAVRIK_GERMAN_CATALOGUE)));
        // Installed before a test builds its window, since a text fetched at construction keeps
        // the language of that moment.
        QVERIFY(QCoreApplication::installTranslator(german_.get()));
    }

    void cleanup() {
        // Has no effect if a test failed between taking the translator out and putting it back, so
        // cleanup works in that case too.
        QCoreApplication::removeTranslator(german_.get());
        german_.reset();
        // Proves that the German texts are really gone: with the catalogue still in place this
        // would read "2 Blöcke" and the next test would start from a wrong state.
        QCOMPARE(tavrik::BlockHealthTexts::blockCount(2), QStringLiteral("2 blocks"));
    }

    void menusToolbarQuestionsAndUndoStepsAreGerman() {
        auto view = window(damagedDisk());
        QStringList titles;
        // Read from the live menu bar in its order, so a missing, extra or moved menu fails here
        // as well as an untranslated one.
        for (QAction* top : view->menuBar()->actions()) titles << shownText(*top);
        QCOMPARE(titles, (QStringList{"Datei", "Bearbeiten", "Ansicht", "Diskette", "Hilfe"}));
        QCOMPARE(toolBarText(*view->toolBar(), view->commands()->addFilesAction()), QStringLiteral("Dateien hinzufügen"));
        QCOMPARE(toolBarText(*view->toolBar(), view->commands()->deleteAction()), QStringLiteral("Löschen"));
        QCOMPARE(shownText(*view->saveAsAction()), QStringLiteral("Speichern unter…"));
        // Three files although four were added: the scratched OLD is not counted. The last part
        // comes from the 683 error bytes that damagedDisk() appends.
        QCOMPARE(view->footerDetailsText(), QStringLiteral("1541 · 35 Spuren · 3 Dateien · Fehlerinfo"));
        QCOMPARE(view->model()->headerData(tavrik::FileTableModel::blocksColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Blöcke"));

        // The delete question, and its undo step.
        const ostrel::DirEntry hello = view->model()->entries()[0];
        // The answer must be queued before the request, as the question is asked and answered
        // within requestDelete(). True lets the deletion go ahead, which gives the undo step
        // checked below.
        prompts_.confirmAnswers = {true};
        view->commands()->requestDelete({hello});
        QCOMPARE(prompts_.confirmations.size(), 1);
        QCOMPARE(prompts_.confirmations[0].title, QStringLiteral("\"HELLO WORLD\" löschen?"));
        QCOMPARE(prompts_.confirmations[0].action, QStringLiteral("Löschen"));
        QCOMPARE(shownText(*view->undoAction()), QStringLiteral("Rückgängig Datei löschen"));
        // Undoing moves the step's name from the undo action to the redo action. It also brings
        // HELLO WORLD back to the first row, which the rename below takes from the model afresh.
        view->document()->undoStack()->undo();
        QCOMPARE(shownText(*view->redoAction()), QStringLiteral("Wiederholen Datei löschen"));

        // An alert's title: a rename to a name the disk holds already.
        prompts_.nameAnswers = {tavrik_test::FakePrompts::saves(QStringLiteral("NOTES"))};
        view->commands()->rename(view->model()->entries()[0]);
        QCOMPARE(prompts_.nameRequests.size(), 1);
        QCOMPARE(prompts_.nameRequests[0].title, QStringLiteral("Datei umbenennen"));
        // Exactly one alert in the whole test, so this also shows that the deletion and its undo
        // raised none.
        QCOMPARE(prompts_.alerts.size(), 1);
        QCOMPARE(prompts_.alerts[0].title, QStringLiteral("Die Datei wurde nicht umbenannt"));
        QCOMPARE(prompts_.alerts[0].message, QStringLiteral("„NOTES“ ist schon auf der Diskette."));
        // The general title for a failed rename is a text of its own, not the one the alert above
        // used, so it is checked directly.
        QCOMPARE(tavrik::CommandTexts::failedTitle(tavrik::CommandTexts::ActionName::rename()),
                 QStringLiteral("Umbenennen fehlgeschlagen"));
    }

    void countsTakeTheGermanSingularAndPlural() {
        namespace Texts = tavrik::BlockHealthTexts;
        // The catalogue holds two forms for a counted text and Qt picks one by the number: 1 gives
        // "Block", 2 gives "Blöcke". A text whose source lacks the count argument would show the
        // same form for both.
        QCOMPARE(Texts::blockCount(1), QStringLiteral("1 Block"));
        QCOMPARE(Texts::blockCount(2), QStringLiteral("2 Blöcke"));
        QCOMPARE(Texts::sectorCount(21), QStringLiteral("21 Sektoren"));
        QCOMPARE(tavrik::CommandTexts::exportMessage(3), QStringLiteral("Einen Ordner für 3 Dateien wählen"));
        // The name, track count and block count are put into a translated pattern, so the German
        // has to place them correctly as well as word them.
        QCOMPARE(tavrik::pickerText(tavrik::NewDiskKind::d64), QStringLiteral("D64 — 1541, 35 Spuren (664 Blöcke)"));
        // The stored setting stays what it was, whatever the language shown.
        QCOMPARE(tavrik::rawValue(tavrik::NewDiskKind::d64), QStringLiteral("D64 — 1541, 35 tracks (664 blocks)"));
    }

    void everyEngineMessageHasAGermanTextAndTheEnglishOfTheEngine() {
        // The same arguments for every id: an error code no drive error has, a quoted name, a
        // state, and an error quoted within.
        const auto sample = [](ostrel::MessageId id) {
            // Three messages inside one another: the sample quotes a broken chain, which quotes
            // this loop at 17/0. Wording the outer one therefore has to translate the inner ones
            // too, and an English fragment within a German sentence would show.
            const ostrel::Message loop{ostrel::MessageId::chainLoop, {17, 0}, {}, {}};
            return ostrel::Message{id, {200, 3}, {"\"GAME\"", "lost"}, {{ostrel::MessageId::chainBreaks, {}, {}, {loop}}}};
        };
        // Collected while the translator is installed and in the order of allMessageIds, so that
        // index i here and in the loop below means the same message.
        QStringList german;
        for (const ostrel::MessageId id : ostrel::allMessageIds) german << tavrik::EngineTexts::text(sample(id));
        QCoreApplication::removeTranslator(german_.get());
        for (std::size_t i = 0; i < ostrel::allMessageIds.size(); ++i) {
            const ostrel::Message message = sample(ostrel::allMessageIds[i]);
            const QString english = tavrik::EngineTexts::text(message);
            // Tavrik words the messages through its own translatable sources, while the engine has
            // an English wording of its own. This keeps the two from drifting apart.
            QCOMPARE(english, QString::fromStdString(ostrel::englishText(message)));
            // A new id without its German text reads in English here.
            if (german[static_cast<qsizetype>(i)] == english)
                QFAIL(qPrintable(QStringLiteral("no German text for: ") + english));
        }
        // Each singular and plural the engine words reads the same in Tavrik's English.
        for (const std::vector<std::int64_t>& numbers : {std::vector<std::int64_t>{1, 1}, {1, 2}, {2, 5}, {0, 0}})
            for (const ostrel::MessageId id : ostrel::allMessageIds) {
                ostrel::Message message = sample(id);
                // Replaces the outer message's numbers and leaves the quoted ones alone. The pairs
                // put 1, 2, 5 and 0 in the places where a singular or plural may be chosen: {1,
                // 2}, for instance, catches a text that takes the form from the wrong number.
                message.numbers = numbers;
                QCOMPARE(tavrik::EngineTexts::text(message), QString::fromStdString(ostrel::englishText(message)));
            }
        QVERIFY(QCoreApplication::installTranslator(german_.get()));
        // Looks in the list collected earlier, at the position of notWhole. If the id were not
        // found the index would lie past the end, and value() then gives an empty string that
        // fails the comparison instead of reading out of bounds. In the expected text the state
        // "lost" has become "verloren", so the words passed in as arguments are translated too.
        QCOMPARE(german.value(static_cast<qsizetype>(std::find(ostrel::allMessageIds.begin(), ostrel::allMessageIds.end(),
                                                               ostrel::MessageId::notWhole) -
                                                     ostrel::allMessageIds.begin())),
                 QStringLiteral("\"GAME\" ist verloren: Block 200/3 ist die Kette bricht ab: Die Sektorkette führt bei "
                                "17/0 auf sich selbst zurück — das Abbild ist womöglich beschädigt."));
    }

    void fileKindsReadInGermanAndInTheEnginesEnglish() {
        using Kind = ostrel::FileKinds::Kind;
        // A tune with title and author, put first in the list so that german.first() below is its
        // text. The loop adds Kind::sid again without these details, which covers the plain
        // wording as well.
        ostrel::FileKinds::Recognition tune;
        tune.kind = Kind::sid;
        tune.sid.emplace();
        tune.sid->title = "COMMANDO";
        tune.sid->author = "ROB HUBBARD";
        std::vector<ostrel::FileKinds::Recognition> kinds{tune};
        for (const Kind kind : {Kind::basic, Kind::machineCode, Kind::koala, Kind::doodle, Kind::artStudio,
                                Kind::advancedArtStudio, Kind::hiresBitmap, Kind::multicolourBitmap, Kind::charset,
                                Kind::sprites, Kind::screen, Kind::text, Kind::sid})
            for (const int count : {1, 2}) {
                ostrel::FileKinds::Recognition r;
                r.kind = kind;
                // Counts of 1 and 2 bring out the singular and plural of kinds that are counted.
                // With 13 kinds that makes 26 entries after the tune.
                r.count = count;
                kinds.push_back(r);
            }
        QStringList german;
        for (const auto& r : kinds) german << tavrik::EngineTexts::kindText(r);
        QCOMPARE(german.first(), QStringLiteral("SID-Musikstück „COMMANDO“ von ROB HUBBARD"));
        QCoreApplication::removeTranslator(german_.get());
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            // Asked for again with the catalogue out. The same text in both languages means that
            // the German one is missing, since an unknown text falls back to its source.
            const QString english = tavrik::EngineTexts::kindText(kinds[i]);
            QCOMPARE(english, QString::fromStdString(ostrel::FileKinds::description(kinds[i])));
            if (german[static_cast<qsizetype>(i)] == english)
                QFAIL(qPrintable(QStringLiteral("no German text for: ") + english));
        }
        QVERIFY(QCoreApplication::installTranslator(german_.get()));
    }

    void anEngineErrorReachesAGermanAlertInGerman() {
        // GAME's directory entry starts it on track 99: nothing of it can be read.
        DiskImage image = test_support::blankImage(test_support::layouts()[0], "GERMAN", "DE");
        const ostrel::DirEntry game = image.addFile(ascii("GAME"), ostrel::CBMFileType::prg, test_support::patternBytes(300, 1));
        ostrel::Bytes bytes = image.bytes();
        // The entry's id serves as its byte offset in the image, and a CBM directory entry keeps
        // the start track at offset 3. The start sector after it stays as it was, which is why the
        // expected alert names 99 and game.firstSector.
        bytes[static_cast<std::size_t>(game.id) + 3] = 99;
        DiskDocument document{DiskImage(std::move(bytes)), QStringLiteral("/tmp/deutsch.d64")};
        tavrik::Selection selection;
        tavrik::DiskCommands commands(document, selection, prompts_, *preferences_);
        // The entry is read from the damaged document again, because game still holds the start
        // track from before the change.
        commands.view(document.image().directory().front());
        QCOMPARE(prompts_.alerts.size(), 1);
        QCOMPARE(prompts_.alerts[0].title, QStringLiteral("Datei kann nicht gelesen werden"));
        QCOMPARE(prompts_.alerts[0].message,
                 QStringLiteral("Unzulässige Spur oder unzulässiger Sektor (99/%1) — das Abbild ist womöglich beschädigt.")
                     .arg(game.firstSector));
        // A file of no image's size, as the open alert words it.
        QTemporaryDir folder;
        const QString notADisk = folder.filePath(QStringLiteral("bad.d64"));
        QFile file(notADisk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(QByteArray(1000, 'x')), qint64(1000));
        // Closing writes out the buffered bytes; before that, a second reader might find the file
        // shorter than 1000 bytes.
        file.close();
        QCOMPARE(tavrik::readImageFile(notADisk).error, QStringLiteral("Kein D64-, D71- oder D81-Abbild (1000 Bytes)."));
        // And a tape archive that is none, which the engine refuses while converting it.
        const QString notATape = folder.filePath(QStringLiteral("bad.t64"));
        QFile tape(notATape);
        QVERIFY(tape.open(QIODevice::WriteOnly));
        // The same 1000 bytes as in bad.d64, so the name's ending alone leads to the other
        // refusal.
        QCOMPARE(tape.write(QByteArray(1000, 'x')), qint64(1000));
        tape.close();
        QCOMPARE(tavrik::readImageFile(notATape).error, QStringLiteral("Kein T64-Bandarchiv: Es beginnt nicht mit „C64“."));
        // The footer's drive line too.
        QCOMPARE(tavrik::DiskListing::blocksFreeLine(document.image()), QStringLiteral("662 BLÖCKE FREI."));
    }

    void theEnginesNoticesAndReportsReachGermanWindowsInGerman() {
        DiskImage image = test_support::blankImage(test_support::layouts()[0], "GERMAN", "DE");
        const ostrel::DirEntry game = image.addFile(ascii("GAME"), ostrel::CBMFileType::prg, test_support::patternBytes(300, 1));
        DiskDocument document{image, QStringLiteral("/tmp/deutsch.d64")};
        tavrik::Selection selection;
        tavrik::DiskCommands commands(document, selection, prompts_, *preferences_);

        // The Properties sheet, given a start on track 99 of a disk of 35 tracks.
        QString problem;
        // The fake runs this in place of showing the sheet. The sheet lives only within the call,
        // so its text is copied out to a variable of the test, and the empty result leaves the
        // entry unchanged.
        prompts_.propertiesAnswers << [&problem](const tavrik::UserPrompts::PropertiesRequest& request) {
            tavrik::PropertiesSheet sheet(request);
            sheet.linksBox()->setChecked(true);
            // The field has to accept 99 for this to work: a spin box cuts a value down to its
            // range, and the message would then name another track.
            sheet.startTrackField()->setValue(99);
            problem = sheet.problemLabel()->text();
            return std::optional<ostrel::DiskImage::EntryChange>();
        };
        commands.editProperties(game);
        QCOMPARE(problem, QStringLiteral("Der Start 99/%1 liegt außerhalb der Diskette: ihre Spuren sind 1 bis 35.")
                              .arg(game.firstSector));

        // The art lines sheet, given rows 1 to 3 and 5 longer than a name.
        const QString typed = QStringLiteral("THE FIRST LONG ROW OF ART\nTHE SECOND LONG ROW OF ART\nTHE THIRD LONG ROW "
                                             "OF ART\nSHORT\nTHE FIFTH LONG ROW OF ART");
        QString notice;
        prompts_.artLinesAnswers << [&notice, &typed](const tavrik::UserPrompts::ArtLinesRequest& request) {
            tavrik::ArtLinesSheet sheet(request);
            // The notice is read straight afterwards, so the sheet has to update it during this
            // call and not through a later event.
            sheet.field()->setPlainText(typed);
            notice = sheet.notice()->text();
            return std::optional<std::vector<ostrel::Bytes>>();
        };
        commands.newArtLine({});
        // Rows 1, 2, 3 and 5 are longer than 16 characters and SHORT is not. Neighbouring rows are
        // joined into a run, "1 bis 3", and the single row follows with "und 5".
        QCOMPARE(notice, QStringLiteral("5 Grafikzeilen\nZeilen 1 bis 3 und 5 reichen über Spalte 16 hinaus, die letzte, die ein Name "
                                        "nutzt: Was folgt, wird ausgelassen"));

        // A tape archive cut off where its second file's data would begin.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cut.t64"));
        ostrel::Bytes tape = test_support::tapeOfPrgs({"GAME", "LOST"}, 300);
        // A 64 byte header and 32 entries of 32 bytes make 1088 bytes; GAME's 300 bytes of data
        // end at 1388. The cut there leaves GAME whole and LOST with an entry but no data.
        tape.resize(64 + 32 * 32 + 300);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(reinterpret_cast<const char*>(tape.data()), static_cast<qint64>(tape.size())),
                 static_cast<qint64>(tape.size()));
        file.close();
        // The commands above share these prompts, so the test compares with the count at this
        // point instead of assuming that none were raised.
        const qsizetype alertsBefore = prompts_.alerts.size();
        tavrik::DocumentController controller(prompts_, *preferences_);
        // A file that cannot be read does not stop the archive from opening: there is a document,
        // and one alert names what was left out.
        QVERIFY(controller.openFile(path) != nullptr);
        QCOMPARE(prompts_.alerts.size(), alertsBefore + 1);
        QCOMPARE(prompts_.alerts.back().message,
                 QStringLiteral("LOST: ihre Daten liegen hinter dem Ende des Archivs. (nicht gelesen)"));

        // Without the catalogue, rows in runs read as the engine words them.
        const std::vector<ostrel::Message> notices = ostrel::Art::textNoticeMessages((typed + QStringLiteral("\n\n")).toStdString());
        QCOMPARE(notices.size(), std::size_t{2});
        QCoreApplication::removeTranslator(german_.get());
        for (const ostrel::Message& each : notices)
            QCOMPARE(tavrik::EngineTexts::text(each), QString::fromStdString(ostrel::englishText(each)));
        QVERIFY(QCoreApplication::installTranslator(german_.get()));
    }

    void everyMenuItemKeepsAMnemonicOfItsOwn() {
        DiskImage image = test_support::blankImage(test_support::layouts()[0], "MNEMONIC", "MN");
        (void)image.addFile(ascii("HELLO WORLD"), ostrel::CBMFileType::prg, test_support::patternBytes(300, 1));
        // One locked and one unlocked file, so that the menus are built over files in both states.
        image.setLocked(image.addFile(ascii("NOTES"), ostrel::CBMFileType::seq, test_support::patternBytes(100, 2)), true);
        auto view = window(image);
        // Makes sure that the German menus are the ones examined. In English the mnemonics could
        // all be distinct while the German ones clash.
        QCOMPARE(shownText(*view->menuBar()->actions().first()), QStringLiteral("Datei"));
        // The problems are joined into one string and compared with an empty one, so a failure
        // prints the clashing items themselves.
        QCOMPARE(mnemonicProblems(*view).join(QLatin1Char('|')), QString());
    }

    // The results of most calls here are thrown away on purpose. Asking for a text sends it
    // through the recording translator, and the last line checks that no request came back empty.
    // A new sheet or text function is covered once it is built or called here.
    void everyTextTheWindowAndItsSheetsAskForIsInTheCatalogue() {
        // Set before the window is made, so that the scratched OLD gets a row and the texts for
        // its state are asked for.
        preferences_->setShowScratched(true);
        const DiskImage image = damagedDisk();
        auto view = window(image);
        // The block map's tooltip of every cell, and what the table says of every row.
        const ostrel::Geometry& geometry = image.geometry();
        for (ostrel::Track track = 1; track <= geometry.tracks(); ++track)
            for (ostrel::Sector sector = 0; sector < geometry.sectors(track); ++sector)
                (void)view->blockMap()->canvas()->toolTipAt(
                    view->blockMap()->canvas()->layout()->cellRect(track, sector).center().toPoint());
        const tavrik::FileTableModel& model = *view->model();
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                for (int role : {Qt::DisplayRole, Qt::ToolTipRole, Qt::AccessibleTextRole, Qt::AccessibleDescriptionRole})
                    (void)model.index(row, column).data(role);
        for (int row = 0; row < model.rowCount(); ++row)
            std::unique_ptr<QMenu>(tavrik::CommandMenus::contextMenu(*view->commands(), {model.index(row, 0).data(tavrik::FileTableModel::entryIdRole).toInt()},
                                                                  view.get()));

        // The questions and sheets of the commands, each answered with Cancel.
        const std::vector<ostrel::DirEntry> entries = model.entries();
        view->commands()->requestDelete(entries);
        view->commands()->rename(entries[0]);
        view->commands()->editHeader();
        view->commands()->editProperties(entries[0]);
        view->commands()->requestValidate();
        view->commands()->exportArt({});
        view->commands()->openSector({18, 0});
        // Building a sheet is enough to make it ask for its fixed labels; it need not be shown.
        tavrik::NameSheet rename(QStringLiteral("Rename"), QStringLiteral("Name"), QStringLiteral("HELLO"), 16, false);
        tavrik::HeaderSheet header(QStringLiteral("GERMAN"), QStringLiteral("DE"), false);
        tavrik::PropertiesSheet properties({entries[0], QStringLiteral("\"HELLO\""), {}});
        properties.typeByteField()->clear();
        // clear() emits textChanged but not textEdited, which Qt keeps for typing by the user.
        // Sending it by hand makes the sheet react as if someone had emptied the field.
        Q_EMIT properties.typeByteField()->textEdited(QString());
        (void)tavrik::CommandTexts::ActionName::changeEntry(QStringLiteral("HELLO"));
        tavrik::ViewedFile file{QUuid::createUuid(), entries[0], test_support::patternBytes(300, 1)};
        tavrik::FileViewerSheet viewer(file, false);
        tavrik::NewDiskWindow newDisk(prompts_, *preferences_);
        // Declared before the sheet that is given it, so that it is destroyed after the sheet.
        ReadOnlySession session(image);
        tavrik::SectorEditorSheet sector(session, {18, 0});
        // The art lines sheet with its colour keys, showing lines and what reading cut.
        tavrik::ArtLinesSheet lines({[](const QString&) {
                                         return tavrik::UserPrompts::ArtText{{{0x41}, {0x42}}, {QStringLiteral("cut")}, {}};
                                     },
                                     false});
        tavrik::ArtLinesSheet line({[](const QString&) { return tavrik::UserPrompts::ArtText{{{0x41}}, {}, {}}; }, false});
        // The viewer in a text mode, whose Copy and Save say what they take.
        viewer.setMode(tavrik::FileViewerSheet::Mode::hex);

        // The texts of alerts and confirmations the command tests reach one by one.
        namespace Texts = tavrik::CommandTexts;
        const ostrel::DiskHealth health(image);
        // Counts of 1 and of 2 reach the wordings that depend on the number; the calls below vary
        // their arguments for the same reason.
        for (const auto& counts : {ostrel::HealthCounts{1, 1, 1, 1}, ostrel::HealthCounts{2, 2, 2, 2}})
            (void)tavrik::BlockHealthTexts::problemRows(counts);
        (void)Texts::deleteLockedTitle(entries, {entries[1]}, false);
        (void)Texts::deleteLockedTitle(entries, entries, false);
        (void)Texts::validateReport({2, 660, 664}, 3);
        (void)Texts::validateReport({1, 0, 1}, 1);
        (void)Texts::unownedBlocksMessage(2, QStringLiteral("loop"));
        (void)Texts::unusableName(QStringLiteral("A,B"));
        (void)Texts::preview(QStringLiteral("Grüße"), 16, false);
        (void)Texts::storedAsTitle(2);
        (void)Texts::exported(2, QStringLiteral("/tmp"));
        (void)Texts::aboutText();

        // One missing text per line, so a single run lists all the gaps and not just the first.
        QCOMPARE(german_->missing().join(QLatin1Char('\n')), QString());
    }

    void everyTranslationKeepsItsPlaceholdersEllipsisAndEnds() {
        static const QRegularExpression placeholder(QStringLiteral("%(\\d+|n)"));
        const auto placeholders = [](const QString& text) {
            QStringList found;
            for (const QRegularExpressionMatch& match : placeholder.globalMatch(text)) found << match.captured();
            // Sorted and without duplicates, so the order and number of uses do not matter: "%1 of
            // %2" matches a translation with %2 before %1 or with %1 twice. A placeholder lost or
            // invented still shows.
            found.sort();
            found.removeDuplicates();
            return found;
        };
        const QList<Message> messages = messagesOf(QString::fromUtf8(catalogueSource));
        // Without this an unreadable or cut off catalogue would pass, as the loop would have
        // little or nothing to check.
        QVERIFY(messages.size() > 300);
        QStringList problems;
        for (const Message& message : messages) {
            // Both values go into one arg() call, so a %1 within the source text is not itself
            // replaced. The lines below likewise apply arg() to their own literal and add it to
            // this text afterwards.
            const QString where = QStringLiteral("%1: \"%2\"").arg(message.context, message.source);
            if (message.translations.isEmpty()) problems << where + QStringLiteral(" has no translation");
            // Singular and plural forms are checked one by one, so a singular that spells out
            // "Ein" in place of %n is reported.
            for (const QString& translation : message.translations) {
                if (placeholders(translation) != placeholders(message.source))
                    problems << where + QStringLiteral(" -> \"%1\" changes the placeholders").arg(translation);
                // A menu item that opens a sheet says so in every language.
                if (message.source.endsWith(QStringLiteral("…")) != translation.endsWith(QStringLiteral("…")))
                    problems << where + QStringLiteral(" -> \"%1\" drops or adds the ellipsis").arg(translation);
                // Texts joined to others keep their leading space.
                if (message.source.startsWith(QLatin1Char(' ')) != translation.startsWith(QLatin1Char(' ')))
                    problems << where + QStringLiteral(" -> \"%1\" drops or adds the leading space").arg(translation);
                // A doubled ampersand is a literal one on a menu, so it is taken out first: "Cut
                // && Paste" has no mnemonic, "&Cut" has one. remove() changes its string, hence
                // the copy.
                const bool mnemonic = QString(message.source).remove(QStringLiteral("&&")).contains(QLatin1Char('&'));
                if (mnemonic != QString(translation).remove(QStringLiteral("&&")).contains(QLatin1Char('&')))
                    problems << where + QStringLiteral(" -> \"%1\" drops or adds the mnemonic").arg(translation);
            }
        }
        QCOMPARE(problems.join(QLatin1Char('\n')), QString());
    }
};

// The test class with its Q_OBJECT is declared in this source file and not in a header, so the moc
// file must be included here, after the class. Without it the class's meta-object functions would
// be undefined when linking.
TAVRIK_TEST_MAIN(TranslationTest)
#include "tavrik_translation_test.moc"

// The New Disk Image window: the four layouts, field limits, the remembered layout, cancel
// and write failures.

// project
#include "fake_prompts.h"
#include "ostrel/disk_image.h"
#include "tavrik/window/new_disk_window.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/platform/text.h"
#include "tavrik_test_main.h"
#include "test_files.h"

// Qt
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

// std
#include <cstring>
#include <memory>
#include <stdexcept>

using tavrik::NewDiskKind;
using tavrik::NewDiskWindow;
using tavrik_test::FakePrompts;

namespace {

ostrel::DiskImage readImage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing image");
    const QByteArray bytes = file.readAll();
    return ostrel::DiskImage(ostrel::Bytes(bytes.begin(), bytes.end()));
}

ostrel::Bytes padded(const char* text, std::size_t length) {
    ostrel::Bytes bytes(text, text + std::strlen(text));
    bytes.resize(length, 0xA0);
    return bytes;
}

} // namespace

class NewDiskTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> folder_;
    FakePrompts host_;
    std::unique_ptr<tavrik::Preferences> preferences_;

    std::unique_ptr<NewDiskWindow> makeWindow() {
        auto window = std::make_unique<NewDiskWindow>(host_, *preferences_);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        return window;
    }

    void answerSave(const QString& name) {
        host_.saveAnswers.append(tavrik::UserPrompts::SaveTarget{folder_->filePath(name), QString()});
    }

private Q_SLOTS:
    void init() {
        QSettings().clear();
        folder_ = std::make_unique<QTemporaryDir>();
        host_ = FakePrompts();
        preferences_ = std::make_unique<tavrik::Preferences>();
    }

    void cleanup() { QCOMPARE(host_.unexpected, 0); }

    void createsEachLayout_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("tracks");
        QTest::addColumn<int>("free");
        QTest::addRow("d64") << 0 << "new disk.d64" << "D64 image (*.d64)" << qint64(174848) << 35 << 664;
        QTest::addRow("d64x40") << 1 << "new disk.d64" << "D64 image (*.d64)" << qint64(196608) << 40 << 749;
        QTest::addRow("d71") << 2 << "new disk.d71" << "D71 image (*.d71)" << qint64(349696) << 70 << 1328;
        QTest::addRow("d81") << 3 << "new disk.d81" << "D81 image (*.d81)" << qint64(819200) << 80 << 3160;
    }

    void createsEachLayout() {
        QFETCH(int, kind);
        QFETCH(QString, proposed);
        QFETCH(QString, filter);
        QFETCH(qint64, size);
        QFETCH(int, tracks);
        QFETCH(int, free);
        auto window = makeWindow();
        QCOMPARE(window->nameField()->text(), QStringLiteral("NEW DISK"));
        QCOMPARE(window->idField()->text(), QStringLiteral("01"));
        window->formatBox()->setCurrentIndex(kind);
        QSignalSpy created(window.get(), &NewDiskWindow::created);
        answerSave(QStringLiteral("made"));

        QTest::mouseClick(window->createButton(), Qt::LeftButton);
        QCOMPARE(host_.saveRequests.size(), 1);
        QCOMPARE(host_.saveRequests[0].proposedName, proposed);
        QCOMPARE(host_.saveRequests[0].filters, QStringList{filter});
        QCOMPARE(host_.saveRequests[0].selectedFilter, filter);
        QCOMPARE(host_.saveRequests[0].defaultSuffix, proposed.right(3));

        // The typed name had no extension; the format's own is added.
        const QString written = folder_->filePath(QStringLiteral("made.") + proposed.right(3));
        QCOMPARE(QFileInfo(written).size(), size);
        const ostrel::DiskImage image = readImage(written);
        QCOMPARE(image.geometry().tracks(), tracks);
        QVERIFY(!image.geometry().hasErrorInfo());
        QCOMPARE(image.blocksFree(), free);
        QCOMPARE(image.diskName(), padded("NEW DISK", 16));
        QCOMPARE(image.diskID(), padded("01", 2));
        QCOMPARE(created.count(), 1);
        QCOMPARE(created.at(0).at(0).toString(), written);
        QVERIFY(!window->isVisible());
    }

    void fieldsKeepTheirLimits() {
        auto window = makeWindow();
        window->nameField()->clear();
        window->nameField()->setFocus();
        QTest::keyClicks(window->nameField(), QStringLiteral("ABCDEFGHIJKLMNOPQ"));
        QCOMPARE(window->nameField()->text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
        window->idField()->clear();
        window->idField()->insert(QStringLiteral("ABC"));
        QCOMPARE(window->idField()->text(), QStringLiteral("AB"));
        // Characters are user-perceived ones: an accented letter made of two code points is one.
        QCOMPARE(tavrik::limitCharacters(QStringLiteral("e\u0301xyz"), 2), QStringLiteral("e\u0301x"));
        QCOMPARE(tavrik::limitCharacters(QStringLiteral("ab"), 2), QStringLiteral("ab"));
    }

    void emptyNameAndSmallLetters() {
        auto window = makeWindow();
        window->formatBox()->setCurrentIndex(3);
        window->nameField()->clear();
        QCOMPARE(window->proposedFileName(), QStringLiteral("disk.d81"));
        window->formatBox()->setCurrentIndex(2);
        QCOMPARE(window->proposedFileName(), QStringLiteral("disk.d71"));

        window->nameField()->setText(QStringLiteral("games"));
        window->idField()->setText(QStringLiteral("g1"));
        QCOMPARE(window->proposedFileName(), QStringLiteral("games.d71"));
        answerSave(QStringLiteral("games.d71"));
        window->create();
        const ostrel::DiskImage image = readImage(folder_->filePath(QStringLiteral("games.d71")));
        QCOMPARE(image.diskName(), padded("GAMES", 16));
        QCOMPARE(image.diskID(), padded("G1", 2));

        // The next window starts at the remembered D71.
        window = makeWindow();
        window->nameField()->clear();
        answerSave(QStringLiteral("empty"));
        window->create();
        QCOMPARE(readImage(folder_->filePath(QStringLiteral("empty.d71"))).diskName(), padded("", 16));
    }

    void returnCreatesAndEscapeCancelsFromEveryControl_data() {
        QTest::addColumn<QString>("control");
        for (const char* control : {"format", "name", "id", "cancel", "create"}) QTest::newRow(control) << control;
    }

    void returnCreatesAndEscapeCancelsFromEveryControl() {
        QFETCH(QString, control);
        const auto pick = [&control](NewDiskWindow& window) -> QWidget* {
            if (control == QLatin1String("format")) return window.formatBox();
            if (control == QLatin1String("name")) return window.nameField();
            if (control == QLatin1String("id")) return window.idField();
            if (control == QLatin1String("cancel")) return window.cancelButton();
            return window.createButton();
        };
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            auto window = makeWindow();
            QSignalSpy created(window.get(), &NewDiskWindow::created);
            answerSave(QStringLiteral("pressed"));
            QWidget* target = pick(*window);
            target->setFocus();
            QTest::keyClick(target, key);
            // Exactly one save panel: Return must not create twice.
            QCOMPARE(host_.saveRequests.size(), 1);
            QCOMPARE(created.count(), 1);
            QVERIFY(!window->isVisible());
            QVERIFY(QFile::remove(folder_->filePath(QStringLiteral("pressed.d64"))));
            host_.saveRequests.clear();
        }

        auto window = makeWindow();
        QWidget* target = pick(*window);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QVERIFY(host_.saveRequests.isEmpty());
    }

    void theChosenLayoutIsRemembered() {
        auto window = makeWindow();
        QCOMPARE(window->kind(), NewDiskKind::d64);
        window->formatBox()->setCurrentIndex(3);
        QCOMPARE(QSettings().value(QStringLiteral("newDiskKind")).toString(),
                 QStringLiteral("D81 — 1581 (3160 blocks)"));
        window->close();
        QCOMPARE(makeWindow()->kind(), NewDiskKind::d81);

        QSettings().setValue(QStringLiteral("newDiskKind"), QStringLiteral("D99"));
        QCOMPARE(makeWindow()->kind(), NewDiskKind::d64);
        QStringList texts;
        for (int i = 0; i < window->formatBox()->count(); ++i) texts << window->formatBox()->itemText(i);
        QCOMPARE(texts, (QStringList{"D64 — 1541, 35 tracks (664 blocks)", "D64 — 1541, 40 tracks (749 blocks)",
                                     "D71 — 1571 (1328 blocks)", "D81 — 1581 (3160 blocks)"}));
    }

    void cancellingTheSavePanelKeepsTheWindow() {
        auto window = makeWindow();
        QSignalSpy created(window.get(), &NewDiskWindow::created);
        host_.saveAnswers.append(std::nullopt);
        window->create();
        QVERIFY(window->isVisible());
        QCOMPARE(created.count(), 0);
        QVERIFY(QDir(folder_->path()).isEmpty());

        QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
        QVERIFY(!window->isVisible());
        QVERIFY(host_.saveRequests.size() == 1);
    }

    void neverReplacesAFileThePanelDidNotName() {
        // The panel asked about "made"; "made.d64" exists and holds something else.
        const QString existing = folder_->filePath(QStringLiteral("made.d64"));
        test_files::writeAll(existing, QByteArray("keep me"));
        auto window = makeWindow();
        QSignalSpy created(window.get(), &NewDiskWindow::created);
        answerSave(QStringLiteral("made"));
        host_.replaceAnswers.append(false);
        window->create();
        QCOMPARE(host_.replaceAsked, QStringList{QStringLiteral("made.d64")});
        QCOMPARE(QFileInfo(existing).size(), qint64(7));
        QCOMPARE(created.count(), 0);
        QVERIFY(window->isVisible());

        answerSave(QStringLiteral("made"));
        host_.replaceAnswers.append(true);
        window->create();
        QCOMPARE(QFileInfo(existing).size(), qint64(174848));
        QCOMPARE(created.count(), 1);
    }

    void aLinkUnderTheChosenNameIsReplacedAndWhatItNamesKept() {
        const QString theirs = folder_->filePath(QStringLiteral("theirs.d64"));
        test_files::writeAll(theirs, QByteArray("keep me"));
        const QString made = folder_->filePath(QStringLiteral("made.d64"));
        QVERIFY(QFile::link(theirs, made));
        auto window = makeWindow();
        QSignalSpy created(window.get(), &NewDiskWindow::created);
        answerSave(QStringLiteral("made.d64"));
        window->create();
        QCOMPARE(created.count(), 1);
        QVERIFY(!QFileInfo(made).isSymLink());
        QCOMPARE(QFileInfo(made).size(), qint64(174848));
        QCOMPARE(QFileInfo(theirs).size(), qint64(7));
    }

    void refusesTheExtensionOfAnotherFormat_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addRow("d71 for d64") << 0 << "x.d71" << "This image must be saved with the .d64 extension.";
        QTest::addRow("D81 for d64x40") << 1 << "x.D81" << "This image must be saved with the .d64 extension.";
        QTest::addRow("d64 for d81") << 3 << "x.d64" << "This image must be saved with the .d81 extension.";
    }

    void refusesTheExtensionOfAnotherFormat() {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        auto window = makeWindow();
        window->formatBox()->setCurrentIndex(kind);
        QSignalSpy created(window.get(), &NewDiskWindow::created);
        answerSave(typed);
        window->create();
        QCOMPARE(window->errorLabel()->text(), message);
        QVERIFY(!window->errorLabel()->isHidden());
        QVERIFY(QDir(folder_->path()).isEmpty());
        QCOMPARE(created.count(), 0);
        QVERIFY(window->isVisible());
    }

    void aFailedWriteShowsTheErrorAndStays() {
        auto window = makeWindow();
        QSignalSpy created(window.get(), &NewDiskWindow::created);
        answerSave(QStringLiteral("missing/folder/x.d64"));
        QVERIFY(window->errorLabel()->isHidden());
        window->create();
        QVERIFY(window->isVisible());
        QVERIFY(!window->errorLabel()->isHidden());
        QVERIFY(!window->errorLabel()->text().isEmpty());
        QCOMPARE(created.count(), 0);
        QCOMPARE(window->width(), 420);
    }
};

TAVRIK_TEST_MAIN(NewDiskTest)
#include "tavrik_new_disk_test.moc"

// The real prompts' dialogs, driven from inside their own event loop.

// project
#include "tavrik/commands/disk_commands.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/window/disk_window.h"
#include "tavrik/sheets/header_sheet.h"
#include "tavrik/sheets/name_sheet.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/sheets/qt_prompts.h"
#include "tavrik_test_main.h"
#include "test_support.h"

// Qt
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QInputDialog>
#include <QMessageBox>
#include <QSpinBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

// std
#include <functional>

namespace {

/// Runs `step` on the modal dialog once it is up.
void whenModal(const std::function<void(QWidget*)>& step) {
    QTimer::singleShot(0, [step] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        step(modal);
    });
}

} // namespace

class QtPromptsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savePanelAddsTheSuffixItself() {
        QTemporaryDir folder;
        tavrik::QtPrompts host;
        QString suffixSeen;
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            suffixSeen = dialog->defaultSuffix();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(QStringLiteral("plain"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const auto target = host.getSaveFileName(
            nullptr, {QStringLiteral("Save As"), folder.filePath(QStringLiteral("untitled.d64")),
                      {QStringLiteral("D64 image (*.d64)"), QStringLiteral("D71 image (*.d71)")},
                      QStringLiteral("D64 image (*.d64)"), QStringLiteral("d64")});
        QCOMPARE(suffixSeen, QStringLiteral("d64"));
        QVERIFY(target);
        // The panel's own question about replacing would have named this path.
        QCOMPARE(target->path, folder.filePath(QStringLiteral("plain.d64")));
        QCOMPARE(target->filter, QStringLiteral("D64 image (*.d64)"));
    }

    void openPanelsNameTheirActionAndKeepTheOrder() {
        QTemporaryDir folder;
        for (const char* name : {"b.prg", "a.prg"}) {
            QFile file(folder.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        tavrik::QtPrompts host;
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->labelText(QFileDialog::Accept), QStringLiteral("Add to Disk"));
            QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose files to copy onto \"DISK\""));
            QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
            dialog->setDirectory(folder.path());
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(QStringLiteral("\"b.prg\" \"a.prg\""));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const QStringList files =
            host.chooseItems(nullptr, {QStringLiteral("Choose files to copy onto \"DISK\""), QStringLiteral("Add to Disk"), false, {}});
        QCOMPARE(files, (QStringList{folder.filePath(QStringLiteral("b.prg")), folder.filePath(QStringLiteral("a.prg"))}));

        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->labelText(QFileDialog::Accept), QStringLiteral("Export Here"));
            QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
            QMetaObject::invokeMethod(dialog, "reject");
        });
        QVERIFY(host.chooseItems(nullptr, {QStringLiteral("Choose a folder for the file"), QStringLiteral("Export Here"), true, {}})
                    .isEmpty());
    }

    void sheetsAreWindowModalAndGiveTheirText() {
        QWidget window;
        window.show();
        tavrik::QtPrompts host;
        whenModal([](QWidget* modal) {
            auto* sheet = qobject_cast<tavrik::NameSheet*>(modal);
            QVERIFY(sheet);
            QCOMPARE(sheet->windowModality(), Qt::WindowModal);
            QCOMPARE(sheet->text(), QStringLiteral("OLD"));
            // The request's check reaches the sheet.
            sheet->field()->setText(QStringLiteral("TAKEN"));
            QVERIFY(!sheet->saveButton()->isEnabled());
            QCOMPARE(sheet->problemLabel()->text(), QStringLiteral("no"));
            sheet->field()->setText(QStringLiteral("NEW"));
            sheet->saveButton()->click();
        });
        const auto refuseTaken = [](const QString& text) {
            return text == QStringLiteral("TAKEN") ? QStringLiteral("no") : QString();
        };
        QCOMPARE(host.editName(&window, {QStringLiteral("Rename File"), QStringLiteral("Name"), QStringLiteral("OLD"), 16,
                                         false, refuseTaken}),
                 std::optional<QString>(QStringLiteral("NEW")));

        whenModal([](QWidget* modal) {
            auto* sheet = qobject_cast<tavrik::HeaderSheet*>(modal);
            QVERIFY(sheet);
            QCOMPARE(sheet->windowModality(), Qt::WindowModal);
            sheet->cancelButton()->click();
        });
        QVERIFY(!host.editHeader(&window, {QStringLiteral("DISK"), QStringLiteral("01")}, false));
    }

    void confirmationsAnswerWithTheirActionButton_data() {
        QTest::addColumn<bool>("choose");
        QTest::addRow("action") << true;
        QTest::addRow("cancel") << false;
    }

    void confirmationsAnswerWithTheirActionButton() {
        QFETCH(bool, choose);
        QWidget window;
        window.show();
        tavrik::QtPrompts host;
        whenModal([choose](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("Delete \"HELLO\"?"));
            QCOMPARE(box->informativeText(), QStringLiteral("The blocks are freed on the disk. You can undo this."));
            QAbstractButton* target = nullptr;
            for (QAbstractButton* button : box->buttons())
                if (button->text() == (choose ? QStringLiteral("Delete") : QStringLiteral("Cancel"))) target = button;
            QVERIFY(target);
            target->click();
        });
        QCOMPARE(host.confirm(&window, {QStringLiteral("Delete \"HELLO\"?"),
                                        QStringLiteral("The blocks are freed on the disk. You can undo this."),
                                        QStringLiteral("Delete"), true}),
                 choose);
    }

    void theLockedFilesQuestionAnswersWithItsButtons_data() {
        using LockedFiles = tavrik::UserPrompts::LockedFiles;
        QTest::addColumn<QString>("button");
        QTest::addColumn<LockedFiles>("answer");
        QTest::addRow("Delete All") << "Delete All" << LockedFiles::deleteAll;
        QTest::addRow("Skip Locked") << "Skip Locked" << LockedFiles::skipLocked;
        QTest::addRow("Cancel") << "Cancel" << LockedFiles::cancel;
        QTest::addRow("Return") << "" << LockedFiles::skipLocked;
    }

    void theLockedFilesQuestionAnswersWithItsButtons() {
        QFETCH(QString, button);
        QFETCH(tavrik::UserPrompts::LockedFiles, answer);
        QWidget window;
        window.show();
        tavrik::QtPrompts host;
        const QString title = QStringLiteral("Delete 3 files? 1 of them is locked: \"HIGH SCORES\".");
        whenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->text(), title);
            if (button.isEmpty()) {
                // The default keeps the locked files.
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            for (QAbstractButton* candidate : box->buttons())
                if (candidate->text() == button) candidate->click();
        });
        QCOMPARE(host.askDeleteLocked(&window, title, QStringLiteral("The blocks are freed on the disk.")), answer);
    }

    void theUndeleteQuestionOffersTheLikelyTypeFirst_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::addRow("Return takes the type offered") << "" << int(ostrel::CBMFileType::seq);
        QTest::addRow("PRG") << "&PRG" << int(ostrel::CBMFileType::prg);
        QTest::addRow("REL") << "&REL" << int(ostrel::CBMFileType::rel);
        QTest::addRow("Cancel") << "Cancel" << -1;
    }

    void theUndeleteQuestionOffersTheLikelyTypeFirst() {
        QFETCH(QString, button);
        QFETCH(int, answer);
        QWidget window;
        window.show();
        tavrik::QtPrompts host;
        whenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("Undelete “LETTER” as which type?"));
            QCOMPARE(box->informativeText(),
                     QStringLiteral("Scratching a file clears its type. Its contents suggest SEQ; you can choose another."));
            QVERIFY(box->defaultButton());
            QCOMPARE(box->defaultButton()->text(), QStringLiteral("&SEQ"));
            if (button.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            for (QAbstractButton* candidate : box->buttons())
                if (candidate->text() == button) candidate->click();
        });
        const std::optional<ostrel::CBMFileType> chosen =
            host.askUndeleteType(&window, QStringLiteral("LETTER"), ostrel::CBMFileType::seq);
        QCOMPARE(chosen ? int(*chosen) : -1, answer);
    }

    void theRecordLengthQuestionTakesOneToTwoHundredFiftyFour_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("answer");
        QTest::addRow("a length") << "100" << true << 100;
        QTest::addRow("the shortest record") << "1" << true << 1;
        QTest::addRow("Cancel") << "100" << false << -1;
    }

    void theRecordLengthQuestionTakesOneToTwoHundredFiftyFour() {
        QFETCH(QString, typed);
        QFETCH(bool, accept);
        QFETCH(int, answer);
        QWidget window;
        window.show();
        tavrik::QtPrompts host;
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->labelText(),
                     QStringLiteral("“db.rel” is a REL file. How many bytes does each of its records hold (1 to 254)?"));
            QCOMPARE(dialog->intMinimum(), 1);
            QCOMPARE(dialog->intMaximum(), 254);
            auto* box = dialog->findChild<QSpinBox*>();
            QVERIFY(box);
            box->selectAll();
            QTest::keyClicks(box, typed);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        const std::optional<int> chosen = host.askRecordLength(&window, QStringLiteral("db.rel"));
        QCOMPARE(chosen.value_or(-1), answer);
    }

    void aWindowDoesNotCloseUnderItsSheet() {
        tavrik::Preferences preferences;
        tavrik::QtPrompts host;
        ostrel::DiskImage image = test_support::blankImage(test_support::layouts()[0]);
        image.addFile(test_support::ascii("FILE"), ostrel::CBMFileType::prg, test_support::patternBytes(10));
        QPointer<tavrik::DiskWindow> view = new tavrik::DiskWindow(new tavrik::DiskDocument(image, QString()), preferences, host);
        view->show();
        bool closedUnderSheet = true;
        whenModal([&](QWidget* modal) {
            // Quit from another window would close this one while the rename waits for its sheet.
            closedUnderSheet = view->close();
            qobject_cast<tavrik::NameSheet*>(modal)->cancelButton()->click();
        });
        view->commands()->rename(view->document()->image().directory().front());
        QVERIFY(!closedUnderSheet);
        QVERIFY(view);
        QVERIFY(view->close());
        QTRY_VERIFY(!view);
    }
};

TAVRIK_TEST_MAIN(QtPromptsTest)
#include "tavrik_qt_prompts_test.moc"

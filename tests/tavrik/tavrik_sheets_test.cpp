// The name and header sheets with their PETSCII preview, and the file viewer sheet.

// project
#include "viewed_file.h"
#include "tavrik/platform/c64_color.h"
#include "tavrik/commands/command_texts.h"
#include "tavrik/sheets/art_lines_sheet.h"
#include "tavrik/sheets/file_viewer_sheet.h"
#include "tavrik/sheets/header_sheet.h"
#include "tavrik/sheets/name_sheet.h"
#include "tavrik/sheets/petscii_keyboard.h"
#include "ostrel/directory_art.h"
#include "ostrel/disk_error.h"
#include "ostrel/petscii.h"
#include "tavrik/sheets/petscii_preview.h"
#include "tavrik/sheets/properties_sheet.h"
#include "equal_advances.h"
#include "tavrik_test_main.h"
#include "test_support.h"

// Qt
#include <QSet>
#include <QToolButton>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

using tavrik::FileViewerSheet;
using tavrik::ViewedFile;
using Mode = tavrik::FileViewerSheet::Mode;

namespace {

// The data is moved on, not copied. A test that gives no name finds "FILE" in the viewer's name
// label.
ViewedFile file(ostrel::CBMFileType type, ostrel::Bytes data, const char* name = "FILE") {
    return tavrik_test::viewedFile(type, std::move(data), name);
}

/// 10 PRINT"HI", loading at $0801.
const ostrel::Bytes helloProgram{0x01, 0x08, 0x0C, 0x08, 0x0A, 0x00, 0x99, 0x22,
                                 0x48, 0x49, 0x22, 0x00, 0x00, 0x00};

/// The art lines sheet reading text as New Art Line does.
tavrik::UserPrompts::ArtLinesRequest artLinesRequest(bool lowercase) {
    // The flag is captured by value because the sheet calls the lambda after this function has
    // returned.
    return {[lowercase](const QString& text) -> tavrik::UserPrompts::ArtText {
                const std::string utf8 = text.toStdString();
                // fromText throws for a character without a PETSCII code. The exception ends here
                // and travels on as text, since the sheet expects an answer for each change of its
                // field.
                try {
                    tavrik::UserPrompts::ArtText read{ostrel::Art::fromText(utf8, lowercase), {}, {}};
                    // Notices, such as a row cut at column 16, come along with valid art and do
                    // not prevent saving.
                    for (const std::string& notice : ostrel::Art::textNotices(utf8))
                        read.notices << QString::fromStdString(notice);
                    return read;
                } catch (const ostrel::DiskError& error) {
                    // With an error there are no rows at all, not even those of the correct lines.
                    // The sheet disables its button on that.
                    return {{}, {}, QString::fromStdString(error.description())};
                }
            },
            lowercase};
}

} // namespace

class SheetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the slot of the same name without _data once for each row added here.
    void previewShowsWhatIsStored_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("lowercase");
        QTest::addColumn<QString>("shown");
        // The upper-case set has no small letters, so both cases are stored as the same codes and
        // shown as capitals.
        QTest::addRow("Hello, upper-case set") << "Hello" << false << "On disk: \"HELLO\"  (5/16)";
        QTest::addRow("Hello, lower-case set") << "Hello" << true << "On disk: \"Hello\"  (5/16)";
        QTest::addRow("e acute") << "é" << false << "On disk: \"?\"  (1/16)\n“é” has no PETSCII form and is stored as ?";
        // The count is of stored characters, six here, while the warning names each lacking
        // character once and in order of appearance: ö is typed twice and listed once.
        QTest::addRow("two lacking, one twice") << "öl ö ü" << false
                                               << "On disk: \"?L ? ?\"  (6/16)\n“ö” “ü” have no PETSCII form and are stored as ?";
        // The warning depends on the character typed, not on the byte stored, so a question mark
        // that was meant brings none.
        QTest::addRow("a typed question mark") << "WHY?" << false << "On disk: \"WHY?\"  (4/16)";
        QTest::addRow("ABC, upper-case set") << "ABC" << false << "On disk: \"ABC\"  (3/16)";
        QTest::addRow("abc, upper-case set") << "abc" << false << "On disk: \"ABC\"  (3/16)";
        QTest::addRow("ABC, lower-case set") << "ABC" << true << "On disk: \"ABC\"  (3/16)";
        QTest::addRow("abc, lower-case set") << "abc" << true << "On disk: \"abc\"  (3/16)";
        QTest::addRow("empty") << "" << false << "On disk: \"\"  (0/16)";
        // The listing draws a control code as this dot. Typed, it is just a character without a
        // code and does not turn back into a control code.
        QTest::addRow("control-code dot") << "H·I" << false << "On disk: \"H?I\"  (3/16)\n“·” has no PETSCII form and is stored as ?";
        // Text put together with successive arg() calls would take the typed %1 and %2 for places
        // to fill in.
        QTest::addRow("percent signs stay") << "%2%1" << false << "On disk: \"%2%1\"  (4/16)";
    }

    void previewShowsWhatIsStored() {
        QFETCH(QString, typed);
        QFETCH(bool, lowercase);
        QFETCH(QString, shown);
        // The text function and the widget are held to the same expectation, so the preview cannot
        // drift from the rule.
        QCOMPARE(tavrik::CommandTexts::preview(typed, 16, lowercase), shown);
        tavrik::PETSCIIPreview preview(16, lowercase);
        preview.showText(typed);
        QCOMPARE(preview.text(), shown);
    }

    void nameSheetCutsAtSixteenCharacters() {
        tavrik::NameSheet sheet(QStringLiteral("Rename File"), QStringLiteral("Name"), QStringLiteral("OLD"), 16, false);
        sheet.show();
        QCOMPARE(sheet.field()->placeholderText(), QStringLiteral("Name"));
        QCOMPARE(sheet.preview()->text(), QStringLiteral("On disk: \"OLD\"  (3/16)"));
        QVERIFY(sheet.isModal());
        QCOMPARE(sheet.windowModality(), Qt::WindowModal);

        sheet.field()->clear();
        // Seventeen letters are typed; the Q finds the field full and is dropped.
        QTest::keyClicks(sheet.field(), QStringLiteral("ABCDEFGHIJKLMNOPQ"));
        QCOMPARE(sheet.text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
        QCOMPARE(sheet.preview()->text(), QStringLiteral("On disk: \"ABCDEFGHIJKLMNOP\"  (16/16)"));

        // Pasted text keeps its beginning; an accent made of two code points is one character.
        sheet.field()->clear();
        // The accented e is two code points but one character, so 20 characters are pasted. The
        // first 16 stay, which is the e and 15 x: 17 UTF-16 units, so a limit counted in units
        // would cut one x too many.
        QGuiApplication::clipboard()->setText(QStringLiteral("e\u0301") + QString(19, QLatin1Char('x')));
        sheet.field()->paste();
        QCOMPARE(sheet.text(), QStringLiteral("e\u0301") + QString(15, QLatin1Char('x')));

        sheet.field()->clear();
        // An empty name can be saved, so clearing the field leaves the button enabled.
        QVERIFY(sheet.saveButton()->isEnabled());
        QCOMPARE(sheet.preview()->text(), QStringLiteral("On disk: \"\"  (0/16)"));
    }

    void everyKeyOfTheKeyboardTypesACharacterThatIsStoredAsItsCode_data() {
        QTest::addColumn<bool>("lowercase");
        QTest::addRow("upper case and graphics") << false;
        QTest::addRow("lower and upper case") << true;
    }

    void everyKeyOfTheKeyboardTypesACharacterThatIsStoredAsItsCode() {
        QFETCH(bool, lowercase);
        tavrik::NameSheet sheet(QStringLiteral("New Art Line"), QStringLiteral("Line"), QString(), 16, lowercase);
        sheet.show();
        tavrik::PETSCIIKeyboard* keyboard = sheet.keyboard();
        QVERIFY(keyboard);
        // Every character a name can show, each once; only the shifted space (a no-break
        // space, which typing cannot store) has no key.
        QSet<QString> expected;
        // The counter is an int because a byte could never exceed 0xFF and the loop would not end.
        // The condition skips 0x80 to 0xA0, the second range of control codes and the shifted
        // space.
        for (int byte = 0x20; byte <= 0xFF; ++byte)
            if (byte <= 0x7F || byte >= 0xA1) {
                const char32_t c = ostrel::PETSCII::character(static_cast<ostrel::Byte>(byte), lowercase);
                // 0xA0 is already skipped, but 0xE0 shows the same no-break space and is filtered
                // out here. Codes that share a character fall together in the set.
                if (c != 0x00A0) expected.insert(QString::fromUcs4(&c, 1));
            }
        QSet<QString> keys;
        // A button's text doubles "&" so that it shows as itself and not as a mnemonic's mark.
        for (std::size_t i = 0; i < keyboard->codes().size(); ++i)
            keys.insert(keyboard->key(i)->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
        QCOMPARE(keys, expected);
        // A set hides repetitions, so equal sets alone would allow two keys for one character.
        // Comparing the number of keys rules that out.
        QCOMPARE(static_cast<qsizetype>(keyboard->codes().size()), expected.size());
        for (std::size_t i = 0; i < keyboard->codes().size(); ++i) {
            const ostrel::Byte code = keyboard->codes()[i];
            sheet.field()->clear();
            keyboard->key(i)->click();
            const std::string typed = sheet.text().toStdString();
            // The click is followed all the way to the stored byte: the key puts text into the
            // field, and the text is encoded as a saved name would be.
            const ostrel::Bytes stored = ostrel::PETSCII::encode(typed, 16, lowercase);
            QCOMPARE(stored.size(), std::size_t(1));
            // Stored as the code or one that the listing shows the same.
            QCOMPARE(ostrel::PETSCII::character(stored[0], lowercase), ostrel::PETSCII::character(code, lowercase));
            // The code is padded to two digits and its letters raised, as in $2A.
            QCOMPARE(keyboard->key(i)->toolTip(), QStringLiteral("$%1").arg(int(code), 2, 16, QLatin1Char('0')).toUpper());
        }
        // A key types at the cursor, and the field keeps its limit.
        sheet.field()->setText(QStringLiteral("AB"));
        // The first key is the space. With the cursor after the A it lands between the letters and
        // not at the end.
        sheet.field()->setCursorPosition(1);
        keyboard->key(0)->click();
        QCOMPARE(sheet.text(), QStringLiteral("A B"));
        sheet.field()->setText(QString(16, QLatin1Char('X')));
        // A click goes past the normal typing of the field, so the limit of 16 has to hold for it
        // as well.
        keyboard->key(0)->click();
        QCOMPARE(sheet.text(), QString(16, QLatin1Char('X')));
    }

    void everyKeyOfTheKeyboardShowsItsCharacter() {
        tavrik::NameSheet sheet(QStringLiteral("Rename File"), QStringLiteral("Name"), QString(), 16, false);
        sheet.show();
        tavrik::PETSCIIKeyboard* keyboard = sheet.keyboard();
        // Paper is the key's background. Any pixel of another colour counts as ink.
        const QRgb paper = C64Color::blue().rgb();
        bool sawAmpersand = false;
        for (std::size_t i = 0; i < keyboard->codes().size(); ++i) {
            QToolButton* key = keyboard->key(i);
            // The space is the one key that may be blank.
            if (keyboard->codes()[i] == 0x20) continue;
            // A key drawn without ink on it shows nothing to click.
            const QImage picture = key->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int ink = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) ink += picture.pixel(x, y) != paper;
            QVERIFY2(ink > 0, qPrintable(key->accessibleName()));
            if (keyboard->codes()[i] == '&') {
                sawAmpersand = true;
                // The button's text holds "&&" to escape the mnemonic mark. Neither a screen
                // reader nor the field may get the doubled form.
                QCOMPARE(key->accessibleName(), QStringLiteral("&"));
                sheet.field()->clear();
                key->click();
                QCOMPARE(sheet.text(), QStringLiteral("&"));
            }
        }
        // The checks for the ampersand run only if its key is met. Without this line they would be
        // skipped silently if the key were gone.
        QVERIFY(sawAmpersand);
    }

    void theArtLinesSheetTypesEveryCodeItsKeysStandFor_data() {
        QTest::addColumn<bool>("lowercase");
        QTest::addRow("upper case and graphics") << false;
        QTest::addRow("lower and upper case") << true;
    }

    void theArtLinesSheetTypesEveryCodeItsKeysStandFor() {
        QFETCH(bool, lowercase);
        tavrik::ArtLinesSheet sheet(artLinesRequest(lowercase));
        sheet.show();
        tavrik::PETSCIIKeyboard* keyboard = sheet.keyboard();
        QSet<ostrel::Byte> controls;
        for (std::size_t i = 0; i < keyboard->codes().size(); ++i) {
            const ostrel::Byte code = keyboard->codes()[i];
            // The field is emptied for each key, so the single row of one byte below comes from
            // this click alone.
            sheet.field()->clear();
            keyboard->key(i)->click();
            QCOMPARE(sheet.rows().size(), std::size_t(1));
            QCOMPARE(sheet.rows()[0].size(), std::size_t(1));
            const ostrel::Byte stored = sheet.rows()[0][0];
            if (ostrel::PETSCII::isPrintable(code)) {
                // For a printable code a twin with the same look is accepted, as on the name
                // sheet; a control code further down has to match exactly.
                QCOMPARE(ostrel::PETSCII::character(stored, lowercase), ostrel::PETSCII::character(code, lowercase));
                continue;
            }
            // A control code is stored as itself and previewed as the listing shows it.
            controls.insert(code);
            QCOMPARE(stored, code);
            // The dot only stands for the code in the preview. The row itself keeps the real byte,
            // as the comparison before this shows.
            QCOMPARE(sheet.preview()->toPlainText(), QStringLiteral("\"\u00B7\""));
            QVERIFY(!keyboard->key(i)->accessibleName().isEmpty());
            // The tooltip puts the code in brackets after a name, as in "Red ($1C)"; only its end
            // is compared here.
            QVERIFY(keyboard->key(i)->toolTip().endsWith(
                QStringLiteral("($%1)").arg(int(code), 2, 16, QLatin1Char('0')).toUpper()));
        }
        // The set is compared in full: a missing colour key fails the test, and so does a control
        // code that is neither a colour nor one of the two reverse codes.
        QSet<ostrel::Byte> expected{ostrel::PETSCII::reverseOn, ostrel::PETSCII::reverseOff};
        for (const ostrel::Byte colour : ostrel::PETSCII::colourCodes) expected.insert(colour);
        QCOMPARE(controls, expected);
        // Finds a key by its code, since the position on the keyboard is not fixed by this test.
        // The cast on the null pointer gives both return statements the same type, which the
        // deduced return type needs.
        const auto named = [&](ostrel::Byte code) {
            for (std::size_t i = 0; i < keyboard->codes().size(); ++i)
                if (keyboard->codes()[i] == code) return keyboard->key(i);
            return static_cast<QToolButton*>(nullptr);
        };
        QCOMPARE(named(0x1C)->toolTip(), QStringLiteral("Red ($1C)"));
        QCOMPARE(named(0x9A)->accessibleName(), QStringLiteral("Light Blue"));
        QCOMPARE(named(ostrel::PETSCII::reverseOn)->text(), QStringLiteral("RVS ON"));
        QCOMPARE(named(ostrel::PETSCII::reverseOff)->text(), QStringLiteral("RVS OFF"));

        // Keys type at the cursor, between the characters typed.
        sheet.field()->setPlainText(QStringLiteral("12"));
        QTextCursor cursor = sheet.field()->textCursor();
        // Position 1 is between the two digits, so the code has to end up in the middle of the row
        // and not at its end.
        cursor.setPosition(1);
        sheet.field()->setTextCursor(cursor);
        named(ostrel::PETSCII::reverseOn)->click();
        QCOMPARE(sheet.rows(), (std::vector<ostrel::Bytes>{{'1', ostrel::PETSCII::reverseOn, '2'}}));
        // The name sheet's keyboard, where typed text cannot hold a control code, has none.
        tavrik::NameSheet name(QStringLiteral("Rename File"), QStringLiteral("Name"), QString(), 16, lowercase);
        // A control code offered here would have no character to put into the line edit, so each
        // key must be printable.
        for (const ostrel::Byte code : name.keyboard()->codes()) QVERIFY(ostrel::PETSCII::isPrintable(code));
    }

    void theArtLinesSheetTakesOneLineOfArtForEachLineTyped() {
        tavrik::ArtLinesSheet sheet(artLinesRequest(false));
        sheet.show();
        // An empty field makes no rows, and without rows there is nothing to save.
        QVERIFY(!sheet.saveButton()->isEnabled());
        QCOMPARE(sheet.preview()->toPlainText(), QString());
        // Taken before any text or notice appears, as the measure for the height further down.
        const QSize empty = sheet.size();
        sheet.field()->setFocus();
        QTest::keyClicks(sheet.field(), QStringLiteral("ONE"));
        QTest::keyClick(sheet.field(), Qt::Key_Return);
        QTest::keyClicks(sheet.field(), QStringLiteral("TWO"));
        QTest::keyClick(sheet.field(), Qt::Key_Return);
        // Ten digits and eight letters are 18 characters. The row keeps the first 16 and loses G
        // and H.
        QTest::keyClicks(sheet.field(), QStringLiteral("0123456789ABCDEFGH"));
        // Return went into the field: the sheet is still open.
        QVERIFY(sheet.isVisible());
        QCOMPARE(sheet.rows(), (std::vector<ostrel::Bytes>{test_support::ascii("ONE"), test_support::ascii("TWO"),
                                                           test_support::ascii("0123456789ABCDEF")}));
        QCOMPARE(sheet.preview()->toPlainText(), QStringLiteral("\"ONE\"\n\"TWO\"\n\"0123456789ABCDEF\""));
        QCOMPARE(sheet.notice()->text(),
                 QStringLiteral("3 lines of art\nrow 3 runs past column 16, the last a name takes: what follows is left out"));
        // A row that is too long is shortened and announced, but it does not keep the sheet from
        // saving.
        QVERIFY(sheet.saveButton()->isEnabled());

        // A character no name holds keeps the sheet from saving, and says where it is.
        sheet.field()->insertPlainText(QStringLiteral("\n\u00E9"));
        // One bad character empties all rows, so the three good lines cannot be saved without the
        // fourth.
        QVERIFY(sheet.rows().empty());
        QVERIFY(!sheet.saveButton()->isEnabled());
        QVERIFY(sheet.notice()->text().contains(QStringLiteral("row 4, column 1")));
        // The first Backspace removes the é and the second the line break before it, which brings
        // back the three valid lines.
        QTest::keyClick(sheet.field(), Qt::Key_Backspace);
        QTest::keyClick(sheet.field(), Qt::Key_Backspace);
        QCOMPARE(sheet.rows().size(), std::size_t(3));
        // Many lines scroll in their fields; the sheet stays the size it was.
        sheet.field()->setPlainText(QString(QStringLiteral("LINE\n")).repeated(40));
        // The text ends in a line break. The empty line after it is not counted as a row, so 40
        // remain.
        QCOMPARE(sheet.rows().size(), std::size_t(40));
        // The sheet may grow by the notice and 12 pixels with it, but not by the number of lines.
        QCOMPARE(sheet.size().height(), empty.height() + sheet.notice()->height() + 12);
        // Ctrl+Return adds the lines.
        QTest::keyClick(sheet.field(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
    }

    void returnSavesAndEscapeCancels_data() {
        QTest::addColumn<bool>("fromCancel");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::addRow("Return in the field") << false << int(Qt::Key_Return) << int(QDialog::Accepted);
        // Return saves even with the focus on Cancel, where a dialog button would commonly take
        // the key for itself.
        QTest::addRow("Return on Cancel") << true << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::addRow("Escape") << false << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }

    void returnSavesAndEscapeCancels() {
        QFETCH(bool, fromCancel);
        QFETCH(int, key);
        QFETCH(int, result);
        tavrik::NameSheet name(QStringLiteral("Rename File"), QStringLiteral("Name"), QString(), 16, false);
        tavrik::HeaderSheet header(QStringLiteral("DISK"), QStringLiteral("01"), false);
        // Both sheets have to behave alike, so they run through the same steps as plain dialogs.
        for (QDialog* sheet : {static_cast<QDialog*>(&name), static_cast<QDialog*>(&header)}) {
            sheet->show();
            // The conditional needs one common type for the buttons and the fields, hence QWidget.
            QWidget* target = fromCancel ? (sheet == &name ? name.cancelButton() : header.cancelButton())
                                         : (sheet == &name ? static_cast<QWidget*>(name.field()) : header.idField());
            target->setFocus();
            QTest::keyClick(target, static_cast<Qt::Key>(key));
            QCOMPARE(sheet->result(), result);
            // A dialog's result is Rejected from the start, so for Escape the result alone would
            // also fit a key that did nothing. Only the closed sheet shows that it worked.
            QVERIFY(!sheet->isVisible());
        }
    }

    void propertiesSheetCollectsOnlyWhatChanged() {
        using Change = ostrel::DiskImage::EntryChange;
        ostrel::DiskImage image = test_support::blankImage(test_support::layouts()[0]);
        // 300 bytes need two blocks, 254 and 46, which is the number the blocks field shows below.
        const ostrel::DirEntry entry =
            image.addFile(test_support::ascii("GAME"), ostrel::CBMFileType::prg, test_support::patternBytes(300, 1));
        // The sheet asks the image whether a change is allowed; an empty string means it is. The
        // image is captured by reference and has to outlive the sheet, which its earlier
        // declaration ensures.
        const auto problem = [&image, entry](const Change& change) {
            const auto why = image.entryChangeProblem(entry, change);
            return why ? QString::fromStdString(*why) : QString();
        };
        tavrik::PropertiesSheet sheet({entry, QStringLiteral("\"GAME\""), problem});
        sheet.show();
        QCOMPARE(sheet.nameLabel()->text(), QStringLiteral("\"GAME\""));
        QCOMPARE(sheet.typeBox()->currentText(), QStringLiteral("PRG"));
        // 0x82 is the closed bit 0x80 with type 2 for PRG. The locked bit 0x40 is not set.
        QCOMPARE(sheet.typeByteField()->text(), QStringLiteral("82"));
        QVERIFY(sheet.closedBox()->isChecked());
        QVERIFY(!sheet.lockedBox()->isChecked());
        QCOMPARE(sheet.blocksField()->value(), 2);
        QCOMPARE(sheet.changeButton()->text(), QStringLiteral("Change"));
        // Nothing edited: nothing to change.
        QVERIFY(!sheet.changeButton()->isEnabled());
        // A field left at its stored value stays unset in the change, so an untouched sheet equals
        // an empty one.
        QVERIFY(sheet.change() == Change{});

        // A type chosen by name rewrites the type byte's low bits; one typed in hex for an odd
        // entry shows in the box and the check boxes.
        sheet.typeBox()->setFocus();
        // One step down the list goes from PRG to USR. The type becomes 3 and the closed bit is
        // kept, which makes 83.
        QTest::keyClick(sheet.typeBox(), Qt::Key_Down);
        QCOMPARE(sheet.typeBox()->currentText(), QStringLiteral("USR"));
        QCOMPARE(sheet.typeByteField()->text(), QStringLiteral("83"));
        QVERIFY(sheet.change() == (Change{.typeByte = ostrel::Byte{0x83}}));
        QVERIFY(sheet.changeButton()->isEnabled());
        sheet.typeByteField()->clear();
        // A single digit is a value still being typed. The sheet explains what it needs and offers
        // no change until the second digit arrives.
        QTest::keyClicks(sheet.typeByteField(), QStringLiteral("c"));
        QVERIFY(sheet.problemLabel()->isVisible());
        QCOMPARE(sheet.problemLabel()->text(), QStringLiteral("Type the type byte as two hexadecimal digits, such as 82."));
        QVERIFY(!sheet.changeButton()->isEnabled());
        QTest::keyClicks(sheet.typeByteField(), QStringLiteral("9"));
        // C9 is 0x80 for closed, 0x40 for locked and a type of 9, which has no name in the list
        // and is shown as Other.
        QCOMPARE(sheet.typeBox()->currentText(), QStringLiteral("Other"));
        QVERIFY(sheet.lockedBox()->isChecked());
        QVERIFY(sheet.closedBox()->isChecked());
        QVERIFY(!sheet.problemLabel()->isVisible());
        QVERIFY(sheet.change() == (Change{.typeByte = ostrel::Byte{0xC9}}));
        sheet.lockedBox()->click();
        // Clearing the lock takes 0x40 away from C9 and leaves 89. The unnamed type 9 has to
        // survive that.
        QCOMPARE(sheet.typeByteField()->text(), QStringLiteral("89"));
        // A type byte of 00 is refused in the engine's words.
        sheet.typeByteField()->setText(QStringLiteral("00"));
        // setText does not emit textEdited, the signal of a user's edit, so the test sends it by
        // hand.
        Q_EMIT sheet.typeByteField()->textEdited(sheet.typeByteField()->text());
        // The expected text is asked from the image instead of being written out, so the test
        // holds when the wording changes.
        QCOMPARE(sheet.problemLabel()->text(), QString::fromStdString(*image.entryChangeProblem(entry, {.typeByte = ostrel::Byte{0}})));
        QVERIFY(!sheet.changeButton()->isEnabled());
        sheet.typeByteField()->setText(QStringLiteral("84"));
        Q_EMIT sheet.typeByteField()->textEdited(sheet.typeByteField()->text());
        QCOMPARE(sheet.typeBox()->currentText(), QStringLiteral("REL"));

        // The start and record length wait behind their warning.
        QVERIFY(!sheet.startTrackField()->isVisible());
        QVERIFY(!sheet.linksWarning()->isVisible());
        sheet.linksBox()->click();
        QVERIFY(sheet.linksWarning()->isVisible());
        QVERIFY(sheet.linksWarning()->text().startsWith(QStringLiteral("No block is moved")));
        QVERIFY(sheet.startTrackField()->isVisible());
        // The type byte is 84 at this point, a REL file, for which the record length can be
        // edited.
        QVERIFY(sheet.recordLengthField()->isEnabled());
        sheet.startTrackField()->setValue(36);
        // Track 36 is the first past the end of the disk. The field itself accepts the number, and
        // the refusal comes from the image's check.
        QCOMPARE(sheet.problemLabel()->text(), QStringLiteral("The start 36/0 is off the disk: its tracks are 1 to 35."));
        QVERIFY(!sheet.changeButton()->isEnabled());
        sheet.startTrackField()->setValue(19);
        sheet.recordLengthField()->setValue(64);
        sheet.blocksField()->setValue(2023);
        // The block count is only a number in the entry, so 2023 passes for a file that has two
        // blocks.
        QVERIFY(!sheet.problemLabel()->isVisible());
        QVERIFY(sheet.change() == (Change{.typeByte = ostrel::Byte{0x84}, .blocks = 2023,
                                          .start = ostrel::TrackSector{19, 0}, .recordLength = 64}));
        // Closed again, the warning's fields keep their stored values.
        sheet.linksBox()->click();
        // The start and record length drop out of the change though they were edited, while edits
        // outside that part stay in it.
        QVERIFY(sheet.change() == (Change{.typeByte = ostrel::Byte{0x84}, .blocks = 2023}));
        // Only a REL file has a record length to edit.
        sheet.typeByteField()->setText(QStringLiteral("82"));
        // 82 is the stored type again, so the type byte is no longer a change. The block count
        // still is, which keeps the button enabled for the click below.
        Q_EMIT sheet.typeByteField()->textEdited(sheet.typeByteField()->text());
        QVERIFY(!sheet.recordLengthField()->isEnabled());
        sheet.changeButton()->click();
        // A click on a disabled button does nothing and would leave the result at Rejected.
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
    }

    void headerSheetCutsNameAndID() {
        tavrik::HeaderSheet sheet(QStringLiteral("GAMES"), QStringLiteral("G1"), true);
        sheet.show();
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Disk Name & ID"));
        QCOMPARE(sheet.name(), QStringLiteral("GAMES"));
        QCOMPARE(sheet.id(), QStringLiteral("G1"));
        QCOMPARE(sheet.preview()->text(), QStringLiteral("On disk: \"GAMES\"  (5/16)"));

        // The ID field holds the whole ID area: ID, the character between and DOS type.
        sheet.idField()->clear();
        // Twenty letters are pasted and the first five are kept.
        QGuiApplication::clipboard()->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
        sheet.idField()->paste();
        QCOMPARE(sheet.id(), QStringLiteral("ABCDE"));
        // The leading space counts as one of the five characters and must not be trimmed.
        sheet.idField()->setText(QStringLiteral(" 2023"));
        QCOMPARE(sheet.id(), QStringLiteral(" 2023"));
        QCOMPARE(sheet.saveButton()->text(), QStringLiteral("Change"));
        // The preview follows the name only.
        QCOMPARE(sheet.preview()->text(), QStringLiteral("On disk: \"GAMES\"  (5/16)"));
        // The limit applies to text set from code as well as to typed text: the 16 characters kept
        // end in the middle of "longer".
        sheet.nameField()->setText(QStringLiteral("a name far longer than sixteen"));
        QCOMPARE(sheet.name(), QStringLiteral("a name far longe"));
        QCOMPARE(sheet.preview()->text(), QStringLiteral("On disk: \"a name far longe\"  (16/16)"));
    }

    void viewerChoosesItsMode_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("basic");
        QTest::addColumn<QString>("firstLine");
        // The length is given explicitly because the data holds zero bytes, at which a plain C
        // string would end. QByteArray copies, so a temporary may be passed.
        const auto bytes = [](const ostrel::Bytes& b) {
            return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
        };
        // 01 08 is the load address, 0C 08 the pointer to the next line and 0A 00 the line number
        // 10. 99 is the token for PRINT, then come the four characters of "HI" with its quotes and
        // a zero to end the line.
        QTest::addRow("PRG at $0801") << int(ostrel::CBMFileType::prg) << bytes(helloProgram) << true
                                      << "10 PRINT\"HI\"";
        // Two bytes follow the load address and occupy $C000 and $C001. The end given is the
        // address after the last byte, $C002.
        QTest::addRow("PRG at $C000") << int(ostrel::CBMFileType::prg) << bytes({0x00, 0xC0, 0xA9, 0x00})
                                      << false << "Load address $C000, end $C002";
        // The same bytes in a SEQ file are plain data: the first two are no load address, so the
        // dump begins with them at 0000. The two places missing from the row are filled with
        // blanks to keep the characters in their column.
        QTest::addRow("SEQ starting 01 08") << int(ostrel::CBMFileType::seq) << bytes(helloProgram) << false
                                            << "0000  01 08 0C 08 0A 00 99 22  48 49 22 00 00 00        "
                                               ".......\"HI\"...";
    }

    void theViewerSaysWhatAnEntryWithoutDataIs() {
        ViewedFile viewed = file(ostrel::CBMFileType::del, {});
        viewed.note = QStringLiteral("A directory-art line: it holds no data of its own.");
        FileViewerSheet sheet(viewed, false);
        sheet.show();
        // A label is visible only in a window that is shown, which is why the sheet is shown
        // before this.
        QVERIFY(sheet.noteLabel()->isVisible());
        QCOMPARE(sheet.noteLabel()->text(), viewed.note);
        // With no data there is no guess about the content either, so the line ends after the byte
        // count.
        QCOMPARE(sheet.detailsLabel()->text(), QStringLiteral("DEL · 0 bytes"));
        QVERIFY(sheet.text().isEmpty());
    }

    void theViewerCountsBytesInTheSingularAndPlural_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("details");
        QTest::addRow("one") << 1 << "SEQ · 1 byte · PETSCII text";
        QTest::addRow("two") << 2 << "SEQ · 2 bytes · PETSCII text";
    }

    void theViewerCountsBytesInTheSingularAndPlural() {
        QFETCH(int, size);
        QFETCH(QString, details);
        // 0x41 is a PETSCII letter, so the content is taken for text and the details say so.
        FileViewerSheet sheet(file(ostrel::CBMFileType::seq, ostrel::Bytes(static_cast<std::size_t>(size), 0x41)), false);
        QCOMPARE(sheet.detailsLabel()->text(), details);
    }

    void viewerChoosesItsMode() {
        QFETCH(int, type);
        QFETCH(QByteArray, data);
        QFETCH(bool, basic);
        QFETCH(QString, firstLine);
        const ViewedFile viewed = file(static_cast<ostrel::CBMFileType>(type), ostrel::Bytes(data.begin(), data.end()));
        FileViewerSheet sheet(viewed, false);
        sheet.show();
        // The static choice and the sheet's own mode are checked apart, so a sheet that opened in
        // some other mode would be noticed.
        QCOMPARE(FileViewerSheet::initialMode(viewed), basic ? Mode::basic : Mode::hex);
        QCOMPARE(sheet.mode(), basic ? Mode::basic : Mode::hex);
        QCOMPARE(sheet.hasListing(), basic);
        // BASIC, hex and disassembly are always offered; BASIC only works on a listing.
        QVERIFY(sheet.modeControl()->isVisible());
        QCOMPARE(sheet.modeButton(Mode::basic)->isEnabled(), basic);
        QVERIFY(sheet.modeButton(Mode::disassembly)->isEnabled());
        // section with 0 and 0 takes just the first line. The rest of a dump is of no interest for
        // choosing the mode.
        QCOMPARE(sheet.text().section(QLatin1Char('\n'), 0, 0), firstLine);
        QCOMPARE(sheet.nameLabel()->text(), QStringLiteral("\"FILE\""));
        QCOMPARE(sheet.detailsLabel()->text(),
                 QStringLiteral("%1 · %2 bytes%3")
                     .arg(type == int(ostrel::CBMFileType::prg) ? "PRG" : "SEQ")
                     .arg(data.size())
                     .arg(basic ? " · BASIC program" : ""));
        QVERIFY(!sheet.noteLabel()->isVisible());
        if (basic) {
            QCOMPARE(sheet.modeButton(Mode::basic)->text(), QStringLiteral("BASIC"));
            QCOMPARE(sheet.modeButton(Mode::hex)->text(), QStringLiteral("Hex"));
            QVERIFY(sheet.modeButton(Mode::basic)->isChecked());
            sheet.modeButton(Mode::hex)->click();
            QCOMPARE(sheet.mode(), Mode::hex);
            // Of the 14 bytes two are the load address. The other 12 start at $0801, so the end is
            // $0801 + 12 = $080D.
            QCOMPARE(sheet.text().section(QLatin1Char('\n'), 0, 0), QStringLiteral("Load address $0801, end $080D"));
            // Index 2 is the third line, where the dump starts; its addresses count from the load
            // address and not from zero.
            QCOMPARE(sheet.text().section(QLatin1Char('\n'), 2, 2).left(4), QStringLiteral("0801"));
            sheet.modeButton(Mode::basic)->click();
            // Going back to BASIC has to restore the whole listing, without any line of the dump
            // left over.
            QCOMPARE(sheet.text(), QStringLiteral("10 PRINT\"HI\""));
        }
    }

    void viewerShowsTheScreenColoursAndScrollsBothWays() {
        FileViewerSheet sheet(file(ostrel::CBMFileType::usr, test_support::patternBytes(5000)), false);
        sheet.show();
        QVERIFY(sheet.minimumSize().width() >= 640 && sheet.minimumSize().height() >= 420);
        QCOMPARE(sheet.size(), QSize(720, 560));
        QCOMPARE(sheet.windowModality(), Qt::WindowModal);
        QPlainTextEdit* content = sheet.content();
        QCOMPARE(content->palette().color(QPalette::Base), C64Color::blue());
        QCOMPARE(content->palette().color(QPalette::Text), C64Color::lightBlue());
        QVERIFY(content->isReadOnly());
        QVERIFY(content->textInteractionFlags() & Qt::TextSelectableByMouse);
        // Long lines are not wrapped, so that the columns of the dump stay aligned and the view
        // scrolls sideways.
        QCOMPARE(content->lineWrapMode(), QPlainTextEdit::NoWrap);
        // Every character of the dump, the PETSCII column's included, as wide as the next.
        const QString unequal = tavrik_test::unequalAdvances(content->font(), content->toPlainText());
        QVERIFY2(unequal.isEmpty(), qPrintable(unequal));
        QCOMPARE(sheet.doneButton()->text(), QStringLiteral("Done"));
        QVERIFY(sheet.doneButton()->isDefault());
        // Return closes it even with the keyboard in the text.
        content->setFocus();
        // The key goes to the text view and not to the button, so this shows that the view does
        // not swallow Return.
        QTest::keyClick(content, Qt::Key_Return);
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
    }

    void viewerAnnouncesBytesPastTheLimit_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("lastLine");
        // The dump stops after 65536 bytes: 70000 - 65536 leaves 4464.
        QTest::addRow("SEQ of 70000") << int(ostrel::CBMFileType::seq) << 70000 << "… 4464 more bytes";
        // The load address is not part of the dump, so 69998 bytes count and 69998 - 65536 leaves
        // 4462.
        QTest::addRow("PRG of 70000") << int(ostrel::CBMFileType::prg) << 70000 << "… 4462 more bytes";
        QTest::addRow("empty") << int(ostrel::CBMFileType::seq) << 0 << "";
    }

    void viewerAnnouncesBytesPastTheLimit() {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(QString, lastLine);
        FileViewerSheet sheet(file(static_cast<ostrel::CBMFileType>(type),
                                   test_support::patternBytes(static_cast<std::size_t>(size))),
                              false);
        // Blank lines are dropped, so that the last element is the last line with text on it.
        const QStringList lines = sheet.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // An empty file has no lines. value() then gives an empty string for index -1, where at()
        // would fail.
        QCOMPARE(lines.value(lines.size() - 1), lastLine);
        // Everything after the file type is compared, so a wrong description added behind the byte
        // count would show up.
        QCOMPARE(sheet.detailsLabel()->text().section(QStringLiteral(" · "), 1), QStringLiteral("%1 bytes").arg(size));
        if (size > 0) {
            // The character column starts after 56 characters, so only lines of the dump are
            // longer. The load address line and the closing remark are shorter and are not
            // counted.
            const int rows = static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                                            [](const QString& line) { return line.size() > 56; }));
            // With 16 bytes to a row, 65536 bytes make 4096 rows for either file type.
            QCOMPARE(rows, ostrel::FileViewer::dumpLimit / 16);
        }
    }
};

// The macro needs the finished class, and the moc output that follows needs it too, so both stand
// at the end.
TAVRIK_TEST_MAIN(SheetsTest)
#include "tavrik_sheets_test.moc"

// The handbook window: its pictures as wide as the page from the moment it opens, Esc and
// Ctrl+W to close it, the table of contents that takes the page to a heading, and the
// search field that goes from match to match and says when there is none.

// project
#include "tavrik/window/handbook_window.h"
#include "tavrik_test_main.h"

// Qt
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTreeWidget>

// std
#include <memory>

using tavrik::HandbookWindow;

namespace {

struct Picture {
    QString name;
    double width = 0;
    int naturalWidth = 0;
};

QList<Picture> picturesOf(const QTextDocument& document) {
    QList<Picture> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat format = it.fragment().charFormat().toImageFormat();
                const QImage image = document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
                pictures.append({format.name(), format.width(), image.width()});
            }
    return pictures;
}

/// The headings of the handbook's source, each with its rank ("## Damaged disks" is 2).
QList<QPair<int, QString>> sourceHeadings() {
    QFile file(QStringLiteral(TAVRIK_SOURCE_DIR "/docs/handbook.md"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<QPair<int, QString>> headings;
    for (const QByteArray& line : file.readAll().split('\n')) {
        qsizetype rank = 0;
        while (rank < line.size() && line[rank] == '#') ++rank;
        if (rank > 0 && rank < line.size() && line[rank] == ' ')
            headings.append({static_cast<int>(rank), QString::fromUtf8(line.mid(rank + 1)).trimmed()});
    }
    return headings;
}

/// The contents as the list shows them: each item's depth and text, top to bottom; an
/// item out of sight has the depth 0.
QList<QPair<int, QString>> shownContents(const QTreeWidget& contents) {
    QList<QPair<int, QString>> shown;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&contents)); *it; ++it) {
        int depth = 1;
        for (const QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent()) ++depth;
        const bool seen = !(*it)->isHidden() && (depth == 1 || (*it)->parent()->isExpanded());
        shown.append({seen ? depth : 0, (*it)->text(0)});
    }
    return shown;
}

/// The text of the line at the top of the page.
QString topLine(const QTextBrowser& browser) {
    const int margin = static_cast<int>(browser.document()->documentMargin());
    return browser.cursorForPosition(QPoint(margin + 4, margin + 2)).block().text();
}

/// Where `word` starts in the page, each time, ignoring case.
QList<int> occurrences(const QTextDocument& document, const QString& word) {
    const QString text = document.toRawText();
    QList<int> at;
    for (qsizetype i = text.indexOf(word, 0, Qt::CaseInsensitive); i >= 0; i = text.indexOf(word, i + 1, Qt::CaseInsensitive))
        at.append(static_cast<int>(i));
    return at;
}

/// Where the page's selection starts, and what it selects.
QPair<int, QString> selected(const QTextBrowser& browser) {
    return {browser.textCursor().selectionStart(), browser.textCursor().selectedText()};
}

} // namespace

class HandbookTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<HandbookWindow> window_;

    void open() {
        window_ = std::make_unique<HandbookWindow>();
        window_->show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    /// Every picture as wide as the page, or its own width when that is less.
    void checkPicturesFit() {
        const QTextBrowser* browser = window_->browser();
        const double page = browser->viewport()->width() - 2 * browser->document()->documentMargin();
        const QList<Picture> pictures = picturesOf(*browser->document());
        QVERIFY(pictures.size() >= 8);
        bool shrunk = false;
        for (const Picture& picture : pictures) {
            QVERIFY2(picture.naturalWidth > 0, qPrintable(picture.name));
            const QString says = QStringLiteral("%1: %2 wide on a page of %3").arg(picture.name).arg(picture.width).arg(page);
            if (picture.naturalWidth < page - 8) {
                QVERIFY2(std::abs(picture.width - picture.naturalWidth) < 1, qPrintable(says));
            } else {
                QVERIFY2(picture.width <= page && picture.width >= page - 8, qPrintable(says));
                shrunk = true;
            }
        }
        // The screenshots are wider than any handbook page here, so some are shrunk.
        QVERIFY(shrunk);
    }

private Q_SLOTS:
    void cleanup() { window_.reset(); }

    void picturesFitThePageFromTheFirstOpening() {
        open();
        checkPicturesFit();
        // And they follow the page, narrower and wider again.
        const QWidget* page = window_->browser()->viewport();
        const int first = page->width();
        window_->resize(window_->width() - 200, 500);
        QTRY_COMPARE(page->width(), first - 200);
        checkPicturesFit();
        window_->resize(window_->width() + 100, 560);
        QTRY_COMPARE(page->width(), first - 100);
        checkPicturesFit();
    }

    void escapeAndCtrlWCloseIt_data() {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("in");
        for (const QString& in : {QStringLiteral("page"), QStringLiteral("contents"), QStringLiteral("search")}) {
            QTest::newRow(qPrintable(QStringLiteral("Esc in the ") + in)) << QKeySequence(Qt::Key_Escape) << in;
            QTest::newRow(qPrintable(QStringLiteral("Ctrl+W in the ") + in)) << QKeySequence(Qt::CTRL | Qt::Key_W) << in;
        }
    }

    void escapeAndCtrlWCloseIt() {
        QFETCH(QKeySequence, key);
        QFETCH(QString, in);
        open();
        QWidget* focus = in == QLatin1String("contents") ? static_cast<QWidget*>(window_->contents())
                         : in == QLatin1String("search") ? static_cast<QWidget*>(window_->searchField())
                                                          : window_->browser();
        // Text in the field, as when a search was under way.
        window_->searchField()->setText(QStringLiteral("block"));
        focus->setFocus();
        QTRY_VERIFY(focus->hasFocus());
        QTest::keySequence(focus, key);
        QTRY_VERIFY(!window_->isVisible());
    }

    void theContentsAreTheHeadingsAndTakeThePageThere() {
        open();
        const QList<QPair<int, QString>> headings = sourceHeadings();
        QVERIFY(headings.size() >= 8);
        QCOMPARE(shownContents(*window_->contents()), headings);

        QTextBrowser* browser = window_->browser();
        QCOMPARE(browser->verticalScrollBar()->value(), 0);
        // A click on a heading in the middle brings it to the top of the page.
        const QList<QTreeWidgetItem*> found =
            window_->contents()->findItems(QStringLiteral("The block map"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        QTreeWidget* contents = window_->contents();
        QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, contents->visualItemRect(found.front()).center());
        QTRY_VERIFY(browser->verticalScrollBar()->value() > 0);
        QCOMPARE(topLine(*browser), QStringLiteral("The block map"));

        // Return on the keys does the same; the title goes back to the top.
        contents->setFocus();
        contents->setCurrentItem(contents->topLevelItem(0));
        QTest::keyClick(contents, Qt::Key_Return);
        QTRY_COMPARE(browser->verticalScrollBar()->value(), 0);
        QCOMPARE(topLine(*browser), QStringLiteral("Tavrik Handbook"));
    }

    void theSearchGoesFromMatchToMatchAndSaysWhenThereIsNone() {
        open();
        QTextBrowser* browser = window_->browser();
        QLineEdit* field = window_->searchField();
        QLabel* notFound = window_->notFoundLabel();
        QVERIFY(browser->hasFocus());
        QVERIFY(!notFound->isVisible());

        // Ctrl+F from the page goes to the field.
        QTest::keyClick(browser, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(field->hasFocus());
        const QList<int> at = occurrences(*browser->document(), QStringLiteral("validate"));
        QVERIFY(at.size() >= 3);
        // Typing finds the first match; each letter keeps to it while it still matches.
        QTest::keyClicks(field, QStringLiteral("valid"));
        QCOMPARE(selected(*browser).first, at[0]);
        QTest::keyClicks(field, QStringLiteral("ate"));
        QCOMPARE(selected(*browser).first, at[0]);
        QCOMPARE(selected(*browser).second.toLower(), QStringLiteral("validate"));
        QVERIFY(!notFound->isVisible());
        const QColor plain = field->palette().color(QPalette::Base);

        // Return and F3 find the next, Shift+F3 the one before, from the field or the page.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(selected(*browser).first, at[1]);
        QTest::keyClick(field, Qt::Key_F3);
        QCOMPARE(selected(*browser).first, at[2]);
        QTest::keyClick(field, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(selected(*browser).first, at[1]);
        browser->setFocus();
        QTest::keyClick(browser, Qt::Key_F3);
        QCOMPARE(selected(*browser).first, at[2]);
        // The page scrolled to show the match.
        const QRect match = browser->cursorRect();
        QVERIFY2(browser->viewport()->rect().contains(match), qPrintable(QStringLiteral("%1,%2").arg(match.x()).arg(match.y())));

        // Past the last match the search goes round to the first, and back again.
        for (qsizetype i = 3; i < at.size(); ++i) QTest::keyClick(browser, Qt::Key_F3);
        QCOMPARE(selected(*browser).first, at.back());
        QTest::keyClick(browser, Qt::Key_F3);
        QCOMPARE(selected(*browser).first, at[0]);
        QTest::keyClick(browser, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(selected(*browser).first, at.back());
        QVERIFY(!notFound->isVisible());

        // A text the handbook does not hold: "Not found", the field red, the page where it was.
        QTest::keyClick(browser, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(field->selectedText(), QStringLiteral("validate"));
        QTest::keyClicks(field, QStringLiteral("\u00A4\u00A4"));
        QVERIFY(notFound->isVisible());
        QCOMPARE(notFound->text(), QStringLiteral("Not found"));
        const QColor red = field->palette().color(QPalette::Base);
        QVERIFY2(red != plain && red.red() > red.green() && red.red() > red.blue(), qPrintable(red.name()));
        QCOMPARE(selected(*browser).first, at.back());
        QTest::keyClick(field, Qt::Key_F3);
        QVERIFY(notFound->isVisible());

        // Back to a text that is there: the mark goes.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("validate"));
        QVERIFY(!notFound->isVisible());
        QCOMPARE(field->palette().color(QPalette::Base), plain);
    }
};

TAVRIK_TEST_MAIN(HandbookTest)
#include "tavrik_handbook_test.moc"

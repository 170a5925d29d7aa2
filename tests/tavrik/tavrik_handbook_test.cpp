// The handbook window: its pictures as wide as the page from the moment it opens, Esc and
// Ctrl+W to close it, and the table of contents that takes the page to a heading.

// project
#include "tavrik/window/handbook_window.h"
#include "tavrik_test_main.h"

// Qt
#include <QFile>
#include <QImage>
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
        QTest::addColumn<bool>("inContents");
        QTest::newRow("Esc on the page") << QKeySequence(Qt::Key_Escape) << false;
        QTest::newRow("Esc in the contents") << QKeySequence(Qt::Key_Escape) << true;
        QTest::newRow("Ctrl+W on the page") << QKeySequence(Qt::CTRL | Qt::Key_W) << false;
        QTest::newRow("Ctrl+W in the contents") << QKeySequence(Qt::CTRL | Qt::Key_W) << true;
    }

    void escapeAndCtrlWCloseIt() {
        QFETCH(QKeySequence, key);
        QFETCH(bool, inContents);
        open();
        QWidget* focus = inContents ? static_cast<QWidget*>(window_->contents()) : window_->browser();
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
};

TAVRIK_TEST_MAIN(HandbookTest)
#include "tavrik_handbook_test.moc"

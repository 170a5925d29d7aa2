#include "tavrik/window/handbook_window.h"

// Qt
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

// std
#include <algorithm>
#include <cmath>
#include <vector>

namespace tavrik {

namespace {

/// The item's heading, as the number of its block in the document.
constexpr int blockRole = Qt::UserRole;

} // namespace

HandbookWindow::HandbookWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), contents_(new QTreeWidget(this)), browser_(new QTextBrowser(this)),
      search_(new QLineEdit(this)), notFound_(new QLabel(tr("Not found"), this)) {
    setWindowTitle(tr("Tavrik Handbook"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The search field at the top right, as a browser's find bar stands over its page.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    bar->addStretch(1);
    notFound_->setObjectName(QStringLiteral("handbookNotFound"));
    notFound_->hide();
    bar->addWidget(notFound_);
    search_->setObjectName(QStringLiteral("handbookSearch"));
    search_->setAccessibleName(tr("Search the handbook"));
    search_->setPlaceholderText(tr("Search the handbook"));
    search_->setClearButtonEnabled(true);
    search_->setMinimumWidth(240);
    bar->addWidget(search_);
    column->addLayout(bar);
    // Typing finds the first match from where the last one began, so that a longer text
    // stays on the same place when it still matches there.
    connect(search_, &QLineEdit::textEdited, this, [this] {
        if (search_->text().isEmpty()) {
            QTextCursor cursor = browser_->textCursor();
            cursor.clearSelection();
            browser_->setTextCursor(cursor);
            showFound(true);
            return;
        }
        findFrom(browser_->textCursor().selectionStart(), Direction::forward);
    });
    connect(search_, &QLineEdit::returnPressed, this, [this] { findNext(Direction::forward); });

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    column->addWidget(split);

    contents_->setObjectName(QStringLiteral("handbookContents"));
    contents_->setAccessibleName(tr("Contents"));
    contents_->setHeaderHidden(true);
    contents_->setRootIsDecorated(false);
    contents_->setFrameShape(QFrame::NoFrame);
    contents_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    split->addWidget(contents_);

    browser_->setObjectName(QStringLiteral("handbook"));
    browser_->setAccessibleName(tr("Tavrik Handbook"));
    browser_->setFrameShape(QFrame::NoFrame);
    // The handbook is always longer than the window; a scroll bar that came and went would
    // change the page's width after the pictures were fitted to it.
    browser_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Links to the web open in the desktop's browser; the handbook's own stay here.
    browser_->setOpenExternalLinks(true);
    browser_->setSearchPaths({QStringLiteral(":/handbook")});
    browser_->setSource(QUrl(QStringLiteral("qrc:/handbook/handbook.md")), QTextDocument::MarkdownResource);
    browser_->document()->setDocumentMargin(16);
    split->addWidget(browser_);
    split->setStretchFactor(1, 1);

    // The pictures follow the page's width, which changes with the window and the
    // splitter, and is known only once the window is laid out.
    browser_->viewport()->installEventFilter(this);
    fillContents();
    // A click, or Return on the keys; moving through the list leaves the page where it is.
    connect(contents_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { showHeading(item); });
    connect(contents_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { showHeading(item); });

    auto* close = new QAction(tr("Close"), this);
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);

    auto* find = new QAction(tr("Find"), this);
    find->setShortcuts(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
    });
    addAction(find);
    // F3 and Shift+F3 everywhere, beside what the desktop names for them.
    const auto keys = [](QKeySequence::StandardKey standard, const QKeySequence& function) {
        QList<QKeySequence> all = QKeySequence::keyBindings(standard);
        if (!all.contains(function)) all.prepend(function);
        return all;
    };
    auto* next = new QAction(tr("Find Next"), this);
    next->setShortcuts(keys(QKeySequence::FindNext, QKeySequence(Qt::Key_F3)));
    connect(next, &QAction::triggered, this, [this] { findNext(Direction::forward); });
    addAction(next);
    auto* previous = new QAction(tr("Find Previous"), this);
    previous->setShortcuts(keys(QKeySequence::FindPrevious, QKeySequence(Qt::SHIFT | Qt::Key_F3)));
    connect(previous, &QAction::triggered, this, [this] { findNext(Direction::backward); });
    addAction(previous);

    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    resize(std::min(1100, room.width() * 9 / 10), std::min(760, room.height() * 9 / 10));
    // The contents as wide as their longest heading, within reason.
    contents_->resizeColumnToContents(0);
    const int list = std::clamp(contents_->columnWidth(0) + 24, 160, 360);
    split->setSizes({list, width() - list});
    // The keys scroll the page at first.
    browser_->setFocus(Qt::OtherFocusReason);
}

bool HandbookWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == browser_->viewport() && event->type() == QEvent::Resize) fitPictures();
    return QWidget::eventFilter(watched, event);
}

void HandbookWindow::fillContents() {
    // Each heading under the nearest heading above it of a higher rank.
    std::vector<std::pair<int, QTreeWidgetItem*>> open;
    for (QTextBlock block = browser_->document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level <= 0) continue;
        while (!open.empty() && open.back().first >= level) open.pop_back();
        auto* item = open.empty() ? new QTreeWidgetItem(contents_) : new QTreeWidgetItem(open.back().second);
        item->setText(0, block.text().trimmed());
        item->setData(0, blockRole, block.blockNumber());
        open.emplace_back(level, item);
    }
    contents_->expandAll();
}

void HandbookWindow::showHeading(const QTreeWidgetItem* item) {
    if (item == nullptr) return;
    const QTextBlock block = browser_->document()->findBlockByNumber(item->data(0, blockRole).toInt());
    if (!block.isValid()) return;
    // The cursor goes there too, so the keys go on reading from the heading.
    QTextCursor cursor(block);
    browser_->setTextCursor(cursor);
    // With the page's margin above it, as the first heading stands when the page opens.
    const QRectF where = browser_->document()->documentLayout()->blockBoundingRect(block);
    browser_->verticalScrollBar()->setValue(static_cast<int>(where.top() - browser_->document()->documentMargin()));
}

bool HandbookWindow::findNext(Direction direction) {
    const QTextCursor at = browser_->textCursor();
    return findFrom(direction == Direction::forward ? at.selectionEnd() : at.selectionStart(), direction);
}

bool HandbookWindow::findFrom(int from, Direction direction) {
    const QString text = search_->text();
    if (text.isEmpty()) return false;
    const QTextDocument* document = browser_->document();
    const QTextDocument::FindFlags flags =
        direction == Direction::backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    QTextCursor found = document->find(text, from, flags);
    // Past the end, the search goes on from the other end, once.
    if (found.isNull())
        found = document->find(text, direction == Direction::forward ? 0 : document->characterCount() - 1, flags);
    showFound(!found.isNull());
    if (found.isNull()) return false;
    browser_->setTextCursor(found);
    browser_->ensureCursorVisible();
    return true;
}

void HandbookWindow::showFound(bool found) {
    notFound_->setVisible(!found);
    // The field itself turns red as well, where the eye already is.
    QPalette palette = search_->parentWidget()->palette();
    if (!found) {
        const QColor base = palette.color(QPalette::Base);
        const QColor red(220, 50, 47);
        palette.setColor(QPalette::Base, QColor((base.red() * 3 + red.red()) / 4, (base.green() * 3 + red.green()) / 4,
                                                (base.blue() * 3 + red.blue()) / 4));
    }
    search_->setPalette(palette);
}

void HandbookWindow::fitPictures() {
    // The screenshots are as wide as the windows they show; in a narrower handbook they
    // shrink to its width, keeping their shape, rather than scroll sideways.
    QTextDocument* document = browser_->document();
    const double room = browser_->viewport()->width() - 2 * document->documentMargin() - 4;
    if (room <= 0) return;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            if (!part.isValid() || !part.charFormat().isImageFormat()) continue;
            QTextImageFormat picture = part.charFormat().toImageFormat();
            const QImage image = document->resource(QTextDocument::ImageResource, QUrl(picture.name())).value<QImage>();
            if (image.isNull()) continue;
            const double width = std::min<double>(image.width(), room);
            if (std::abs(picture.width() - width) < 0.5) continue;
            picture.setWidth(width);
            picture.setHeight(width * image.height() / image.width());
            QTextCursor cursor(document);
            cursor.setPosition(part.position());
            cursor.setPosition(part.position() + part.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(picture);
        }
    }
}

} // namespace tavrik

#pragma once

// Qt
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrik {

/// The handbook, shown offline: the Markdown and its pictures are built into the program,
/// beside a table of contents made from its headings, with a search field over the page
/// (Ctrl+F goes there; Return or F3 finds the next match, Shift+F3 the one before, and
/// "Not found" shows when there is none). Esc and Ctrl+W close it.
class HandbookWindow : public QWidget {
    Q_OBJECT

public:
    explicit HandbookWindow(QWidget* parent = nullptr);

    [[nodiscard]] QTextBrowser* browser() const { return browser_; }
    /// One item for each heading, under the heading it belongs to.
    [[nodiscard]] QTreeWidget* contents() const { return contents_; }
    [[nodiscard]] QLineEdit* searchField() const { return search_; }
    /// Shown while the search field's text is nowhere in the handbook.
    [[nodiscard]] QLabel* notFoundLabel() const { return notFound_; }

    enum class Direction { forward, backward };
    /// Selects the search field's text where it next occurs after the selection (before it,
    /// backward), going round the page's end; false, with "Not found" shown, when it
    /// occurs nowhere.
    bool findNext(Direction direction = Direction::forward);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Shrinks every picture wider than the page to its width.
    void fitPictures();
    void fillContents();
    /// Scrolls the heading of `item` to the top of the page.
    void showHeading(const QTreeWidgetItem* item);
    /// Finds the search field's text from `from` on, going round the end once.
    bool findFrom(int from, Direction direction);
    void showFound(bool found);

    QTreeWidget* contents_;
    QTextBrowser* browser_;
    QLineEdit* search_;
    QLabel* notFound_;
};

} // namespace tavrik

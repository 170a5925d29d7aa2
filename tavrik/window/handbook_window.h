#pragma once

// Qt
#include <QWidget>

class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrik {

/// The handbook, shown offline: the Markdown and its pictures are built into the program,
/// beside a table of contents made from its headings. Esc and Ctrl+W close it.
class HandbookWindow : public QWidget {
    Q_OBJECT

public:
    explicit HandbookWindow(QWidget* parent = nullptr);

    [[nodiscard]] QTextBrowser* browser() const { return browser_; }
    /// One item for each heading, under the heading it belongs to.
    [[nodiscard]] QTreeWidget* contents() const { return contents_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Shrinks every picture wider than the page to its width.
    void fitPictures();
    void fillContents();
    /// Scrolls the heading of `item` to the top of the page.
    void showHeading(const QTreeWidgetItem* item);

    QTreeWidget* contents_;
    QTextBrowser* browser_;
};

} // namespace tavrik

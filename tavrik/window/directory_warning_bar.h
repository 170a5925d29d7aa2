#pragma once

// Qt
#include <QString>
#include <QWidget>

class QLabel;

namespace tavrik {

/// The bar under the header that says how the disk's directory is damaged; hidden while
/// there is nothing to say.
class DirectoryWarningBar : public QWidget {
    Q_OBJECT

public:
    explicit DirectoryWarningBar(QWidget* parent = nullptr);

    /// Shows `warning`, or hides the bar when it is empty.
    void setWarning(const QString& warning);
    /// Empty while the bar is hidden.
    [[nodiscard]] QString warning() const;

private:
    QLabel* text_;
};

} // namespace tavrik

#pragma once

// project
#include "ostrel/disk_image.h"

// Qt
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tavrik {

/// The top of the disk window on the Commodore blue: the drive's header line, inverted as
/// the drive lists it, as a button that asks to edit the disk name and ID, and the format
/// badge at the right.
class HeaderBanner : public QWidget {
    Q_OBJECT

public:
    explicit HeaderBanner(QWidget* parent = nullptr);

    void setImage(const ostrel::DiskImage& image, bool lowercase);

    [[nodiscard]] QPushButton* headerButton() const { return headerButton_; }
    [[nodiscard]] QString headerLineText() const;
    [[nodiscard]] QString formatBadgeText() const;

Q_SIGNALS:
    /// The header line was clicked.
    void editRequested();

private:
    QPushButton* headerButton_;
    QLabel* badge_;
};

} // namespace tavrik

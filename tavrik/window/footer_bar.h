#pragma once

// project
#include "ostrel/disk_image.h"

// Qt
#include <QString>
#include <QWidget>

class QLabel;

namespace tavrik {

/// The bottom of the disk window on the Commodore blue: the blocks-free line as the drive
/// ends its listing, and the drive, track count, file count and error info at the right.
class FooterBar : public QWidget {
    Q_OBJECT

public:
    explicit FooterBar(QWidget* parent = nullptr);

    void setImage(const ostrel::DiskImage& image, int fileCount);
    /// While a filter hides files: "3 of 12 files shown"; nothing while every file shows.
    void setShown(int shown, int total, bool filtered);
    /// Empty while every file shows.
    [[nodiscard]] QString shownText() const;

    [[nodiscard]] QString blocksFreeText() const;
    [[nodiscard]] QString detailsText() const;
    /// The details give way when the bar is too narrow for both texts; the blocks-free
    /// line never does.
    [[nodiscard]] bool detailsShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitDetails();

    QLabel* blocksFree_;
    QLabel* shown_;
    QLabel* details_;
};

} // namespace tavrik

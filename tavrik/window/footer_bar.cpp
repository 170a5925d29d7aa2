/*
 * Shows a disk's blocks-free line, a count of files shown while a filter is on, and details at the
 * right edge. setImage() and setShown() each replace their own labels' text and then call
 * fitDetails(), as does every resize. That method alone decides whether the details are visible,
 * so a new path that changes a label's text or visibility has to end with it too.
 */
#include "tavrik/window/footer_bar.h"

// project
#include "tavrik/blockmap/block_health_texts.h"
#include "tavrik/platform/c64_color.h"
#include "tavrik/platform/disk_listing.h"
#include "tavrik/platform/fonts.h"
#include "tavrik/platform/widget_colours.h"

// Qt
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>

// std
#include <algorithm>

namespace tavrik {

namespace {

constexpr int blocksFreeSize = 13;
/// The details are a caption: two pixels below the body text, and never below 9.
constexpr int captionShrink = 2;
// With a body text of 13 pixels the captions get 11; with one of 10 they get 9, not 8.
constexpr int smallestCaption = 9;
constexpr float detailsAlpha = 0.85f;

} // namespace

FooterBar::FooterBar(QWidget* parent) : QWidget(parent) {
    WidgetColours::setBackground(*this, C64Color::blue());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);

    blocksFree_ = new QLabel(this);
    blocksFree_->setObjectName(QStringLiteral("blocksFree"));
    blocksFree_->setFont(Fonts::monospace(blocksFreeSize, true));
    WidgetColours::setText(*blocksFree_, C64Color::lightBlue());
    row->addWidget(blocksFree_);
    shown_ = new QLabel(this);
    shown_->setObjectName(QStringLiteral("shownCount"));
    // QFontInfo gives the pixel size in use, where QFont::pixelSize() returns -1 for a font set in
    // points.
    shown_->setFont(Fonts::sized(std::max(smallestCaption, QFontInfo(font()).pixelSize() - captionShrink)));
    WidgetColours::setText(*shown_, C64Color::lightBlue());
    shown_->hide();
    row->addWidget(shown_);
    row->addStretch(1);

    details_ = new QLabel(this);
    details_->setObjectName(QStringLiteral("footerDetails"));
    details_->setFont(Fonts::sized(std::max(smallestCaption, QFontInfo(font()).pixelSize() - captionShrink)));
    QColor faded = C64Color::lightBlue();
    faded.setAlphaF(detailsAlpha);
    WidgetColours::setText(*details_, faded);
    // The details may be squeezed out (fitDetails() then hides them); the blocks-free line keeps its width.
    details_->setMinimumWidth(1);
    row->addWidget(details_);
}

void FooterBar::setImage(const ostrel::DiskImage& image, int fileCount) {
    blocksFree_->setText(DiskListing::blocksFreeLine(image));
    blocksFree_->setAccessibleName(blocksFree_->text());
    // The count is the drive's sum of the count bytes; say when the bitmaps say otherwise.
    const QString mismatch = BlockHealthTexts::countMismatchWarning(image);
    // Setting an empty tooltip when the counts agree removes the warning left by an earlier image.
    blocksFree_->setToolTip(mismatch.isEmpty() ? QString() : mismatch + QLatin1Char(' ') + tr("Validate recounts them."));
    details_->setText(DiskListing::footerDetails(image, fileCount));
    details_->setAccessibleName(details_->text());
    fitDetails();
}

void FooterBar::setShown(int shown, int total, bool filtered) {
    // tr() fills in %n from `total` and arg() then fills in %1, so 3 and 12 give "3 of 12 files
    // shown". Without a filter the text is empty, whatever the counts, and the label hides.
    const QString text = !filtered ? QString()
                         : total == 1 ? tr("%1 of 1 file shown").arg(shown)
                                      : tr("%1 of %n files shown", nullptr, total).arg(shown);
    shown_->setText(text);
    shown_->setAccessibleName(text);
    shown_->setVisible(!text.isEmpty());
    fitDetails();
}

QString FooterBar::shownText() const { return shown_->isHidden() ? QString() : shown_->text(); }

void FooterBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitDetails();
}

// Adds up the widths the labels ask for, not those they have, so the answer is the same whether
// the details are now shown or hidden. With margins of 12, spacing of 8, a blocks-free line of
// 150, no count and details of 200, 382 is needed: at 381 the details hide. A count 90 wide raises
// that by 98, its own spacing included.
void FooterBar::fitDetails() {
    const QMargins margins = layout()->contentsMargins();
    const int shown = shown_->isHidden() ? 0 : shown_->sizeHint().width() + layout()->spacing();
    const int needed = margins.left() + blocksFree_->sizeHint().width() + layout()->spacing() + shown +
                       details_->sizeHint().width() + margins.right();
    details_->setVisible(width() >= needed);
}

// Tells what fitDetails() last decided, even while the window itself is not shown.
bool FooterBar::detailsShown() const { return !details_->isHidden(); }

QString FooterBar::blocksFreeText() const { return blocksFree_->text(); }

QString FooterBar::detailsText() const { return details_->text(); }

} // namespace tavrik

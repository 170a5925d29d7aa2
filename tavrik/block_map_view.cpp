#include "tavrik/block_map_view.h"

// project
#include "tavrik/c64_color.h"
#include "tavrik/fonts.h"

// Qt
#include <QGridLayout>
#include <QGuiApplication>
#include <QtMath>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrik {

namespace {

QColor secondary(const QPalette& palette) {
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(0.55f);
    return colour;
}

QFont callout() {
    const int body = QFontInfo(QGuiApplication::font()).pixelSize();
    return Fonts::sized(body - 1);
}

QFont caption() {
    const int body = QFontInfo(QGuiApplication::font()).pixelSize();
    return Fonts::sized(std::max(9, body - 2));
}

void setDimmed(QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, secondary(palette));
    label->setPalette(palette);
}

/// A legend swatch: a 10 × 10 rounded square.
class Swatch : public QWidget {
public:
    Swatch(QColor colour, QWidget* parent) : QWidget(parent), colour_(std::move(colour)) {
        setFixedSize(10, 10);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_);
        painter.drawRoundedRect(QRectF(0, 0, 10, 10), 2, 2);
    }

private:
    QColor colour_;
};

} // namespace

BlockMapCanvas::BlockMapCanvas(double labelWidth, QWidget* parent)
    : QWidget(parent), labelWidth_(labelWidth) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BlockMapCanvas::setContents(const ostrel::DiskImage& image, const QSet<int>& highlight) {
    image_ = image;
    highlight_ = highlight;
    layout_.emplace(image.geometry(), labelWidth_);
    const QSizeF size = layout_->size();
    setFixedSize(qCeil(size.width()), qCeil(size.height()));
    update();
}

QSize BlockMapCanvas::sizeHint() const {
    if (!layout_) return QSize(0, 0);
    const QSizeF size = layout_->size();
    return QSize(qCeil(size.width()), qCeil(size.height()));
}

void BlockMapCanvas::paintEvent(QPaintEvent*) {
    if (!image_ || !layout_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor dimmed = secondary(palette());

    QFont labelFont = Fonts::monospace(layout_->labelFontSize());
    painter.setFont(labelFont);
    const QFontMetricsF metrics(labelFont, this);
    for (ostrel::Track track = 1; track <= layout_->tracks(); ++track) {
        if (BlockMapLayout::hasLabel(track)) {
            const QString text = QString::number(track);
            const QPointF anchor = layout_->labelAnchor(track);
            const double width = metrics.horizontalAdvance(text);
            const QRectF box(anchor.x() - width, anchor.y() - metrics.height() / 2, width,
                             metrics.height());
            painter.setPen(dimmed);
            painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
        }
        painter.setPen(Qt::NoPen);
        for (ostrel::Sector sector = 0; sector < layout_->sectors(track); ++sector) {
            painter.setBrush(blockColour(blockState(*image_, highlight_, track, sector), dimmed));
            painter.drawRoundedRect(layout_->cellRect(track, sector), layout_->cornerRadius(),
                                    layout_->cornerRadius());
        }
    }
}

BlockMapView::BlockMapView(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);

    statisticsGrid_ = new QGridLayout;
    statisticsGrid_->setHorizontalSpacing(10);
    statisticsGrid_->setVerticalSpacing(3);
    statisticsGrid_->setColumnStretch(2, 1);
    column->addLayout(statisticsGrid_);

    canvas_ = new BlockMapCanvas(labelWidth, this);
    column->addWidget(canvas_, 0, Qt::AlignHCenter);

    auto* legend = new QHBoxLayout;
    legend->setSpacing(12);
    QColor freeSwatch = secondary(palette());
    freeSwatch.setAlphaF(freeSwatch.alphaF() * 0.18f);
    const QList<QPair<QColor, QString>> items{
        {C64Color::lightBlue(), tr("Used")},
        {freeSwatch, tr("Free")},
        {C64Color::orange(), tr("System")},
        {blockColour(BlockState::selected, QColor()), tr("Selected")},
    };
    for (const auto& [colour, text] : items) {
        auto* item = new QHBoxLayout;
        item->setSpacing(4);
        item->addWidget(new Swatch(colour, this), 0, Qt::AlignVCenter);
        auto* label = new QLabel(text, this);
        label->setFont(caption());
        setDimmed(label);
        item->addWidget(label, 0, Qt::AlignVCenter);
        legend->addLayout(item);
    }
    failedLegend_ = new QWidget(this);
    auto* failed = new QHBoxLayout(failedLegend_);
    failed->setContentsMargins(0, 0, 0, 0);
    failed->setSpacing(4);
    failed->addWidget(new Swatch(blockColour(BlockState::failed, QColor()), failedLegend_), 0, Qt::AlignVCenter);
    auto* failedLabel = new QLabel(tr("Error"), failedLegend_);
    failedLabel->setFont(caption());
    setDimmed(failedLabel);
    failed->addWidget(failedLabel, 0, Qt::AlignVCenter);
    failedLegend_->hide();
    legend->addWidget(failedLegend_);
    legend->addStretch(1);
    column->addLayout(legend);
    column->addStretch(1);
}

void BlockMapView::setContents(const ostrel::DiskImage& image, const QSet<int>& highlight) {
    statistics_ = blockMapStatistics(image, highlight);
    while (rows_.size() < statistics_.size()) {
        const int row = static_cast<int>(rows_.size());
        auto* label = new QLabel(this);
        auto* value = new QLabel(this);
        label->setFont(callout());
        value->setFont(callout());
        setDimmed(label);
        statisticsGrid_->addWidget(label, row, 0, Qt::AlignLeft);
        statisticsGrid_->addWidget(value, row, 1, Qt::AlignLeft);
        rows_.append(qMakePair(label, value));
    }
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        const bool used = i < statistics_.size();
        rows_[i].first->setVisible(used);
        rows_[i].second->setVisible(used);
        if (!used) continue;
        rows_[i].first->setText(statistics_[i].first);
        rows_[i].second->setText(statistics_[i].second);
    }
    failedLegend_->setVisible(failedSectors(image) > 0);
    canvas_->setContents(image, highlight);
}

} // namespace tavrik

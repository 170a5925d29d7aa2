#include "tavrik/blockmap/block_map_view.h"

// project
#include "tavrik/blockmap/block_health_texts.h"
#include "tavrik/platform/c64_color.h"
#include "tavrik/platform/fonts.h"

// Qt
#include <QGridLayout>
#include <QGuiApplication>
#include <QtMath>
#include <QHBoxLayout>
#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>

// std
#include <algorithm>
#include <utility>

namespace tavrik {

namespace {

/// Room left of the grid for the track numbers.
constexpr double labelWidth = 22;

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
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("blockMap"));
    setAccessibleName(tr("Block map"));
}

void BlockMapCanvas::setFocusCell(ostrel::TrackSector at) {
    if (!layout_) return;
    focus_ = layout_->onDisk(at);
    announceFocus(true);
    update();
}

void BlockMapCanvas::announceFocus(bool scroll) {
    if (!health_ || !layout_) return;
    const QString text = BlockHealthTexts::blockToolTip(*health_, focus_, lowercase_);
    setAccessibleDescription(text);
    if (!hasFocus() || !keyboardFocus_) return;
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
    Q_EMIT focusCellChanged(text);
    if (!scroll) return;
    const QRectF cell = layout_->cellRect(focus_.track, focus_.sector);
    // The map may be taller than its dock: the focus cell stays in view.
    for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(this, 0, 0);
            const QPoint centre = mapTo(scroll->widget(), cell.center().toPoint());
            scroll->ensureVisible(centre.x(), centre.y(), 20, 20);
            break;
        }
    }
}

void BlockMapCanvas::keyPressEvent(QKeyEvent* event) {
    if (!layout_) {
        QWidget::keyPressEvent(event);
        return;
    }
    using Step = BlockMapLayout::Step;
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    std::optional<Step> step;
    switch (event->key()) {
    case Qt::Key_Left: step = Step::previousSector; break;
    case Qt::Key_Right: step = Step::nextSector; break;
    case Qt::Key_Up: step = Step::previousTrack; break;
    case Qt::Key_Down: step = Step::nextTrack; break;
    case Qt::Key_PageUp: step = Step::pageUp; break;
    case Qt::Key_PageDown: step = Step::pageDown; break;
    case Qt::Key_Home: step = control ? Step::diskStart : Step::trackStart; break;
    case Qt::Key_End: step = control ? Step::diskEnd : Step::trackEnd; break;
    case Qt::Key_Space:
        Q_EMIT blockClicked(focus_);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers().testFlag(Qt::ShiftModifier))
            Q_EMIT blockDoubleClicked(focus_);
        else
            Q_EMIT blockClicked(focus_);
        return;
    default: break;
    }
    if (!step) {
        QWidget::keyPressEvent(event);
        return;
    }
    keyboardFocus_ = true;
    setFocusCell(layout_->stepped(focus_, *step));
}

void BlockMapCanvas::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // A click gives the map the keyboard too, but the pointer already says where it is: the
    // ring and its text wait for a key, and nothing moves between the clicks of a double-click.
    keyboardFocus_ = event->reason() != Qt::MouseFocusReason;
    // Only Tab and a shortcut bring the map into view: the window coming back to the front
    // (as a click on it does) must not move the map under the pointer.
    const Qt::FocusReason reason = event->reason();
    if (keyboardFocus_)
        announceFocus(reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason);
    update();
}

void BlockMapCanvas::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    Q_EMIT focusCellChanged(QString());
    update();
}

void BlockMapCanvas::setContents(const ostrel::DiskImage& image, std::shared_ptr<const ostrel::DiskHealth> health,
                                 const QSet<int>& highlight, bool lowercase) {
    image_ = image;
    health_ = std::move(health);
    highlight_ = highlight;
    lowercase_ = lowercase;
    layout_.emplace(image.geometry(), labelWidth_, pitch_);
    // Another disk may have fewer tracks or sectors: the focus cell stays on this one.
    focus_ = layout_->onDisk(focus_);
    const QSizeF size = layout_->size();
    setFixedSize(qCeil(size.width()), qCeil(size.height()));
    setAccessibleDescription(BlockHealthTexts::blockToolTip(*health_, focus_, lowercase_));
    update();
}

void BlockMapCanvas::setPitch(double pitch) {
    pitch_ = pitch;
    if (!layout_ || std::max(BlockMapLayout::basePitch(layout_->geometry()), pitch) == layout_->pitch()) return;
    layout_.emplace(layout_->geometry(), labelWidth_, pitch_);
    const QSizeF size = layout_->size();
    setFixedSize(qCeil(size.width()), qCeil(size.height()));
    update();
}

QSize BlockMapCanvas::sizeHint() const {
    if (!layout_) return QSize(0, 0);
    const QSizeF size = layout_->size();
    return QSize(qCeil(size.width()), qCeil(size.height()));
}

QString BlockMapCanvas::toolTipAt(QPoint point) const {
    if (!health_ || !layout_) return {};
    const auto block = layout_->cellAt(point);
    return block ? BlockHealthTexts::blockToolTip(*health_, *block, lowercase_) : QString();
}

bool BlockMapCanvas::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = toolTipAt(help->pos());
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
}

void BlockMapCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && layout_) {
        if (const auto block = layout_->cellAt(event->position())) {
            // The keys go on from the cell clicked; a click never scrolls, so that the
            // second click of a double-click lands on the same cell.
            focus_ = *block;
            announceFocus(false);
            update();
            Q_EMIT blockClicked(*block);
        }
        pressed_ = layout_->cellAt(event->position());
    }
    QWidget::mousePressEvent(event);
}

void BlockMapCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && layout_) {
        // Only the cell under both clicks opens: a double-click that ends on another cell
        // than its first press (the pointer moved between the clicks) opens nothing.
        const auto block = layout_->cellAt(event->position());
        if (block && (!pressed_ || *block == *pressed_)) Q_EMIT blockDoubleClicked(*block);
        pressed_.reset();
    }
    QWidget::mouseDoubleClickEvent(event);
}

void BlockMapCanvas::paintEvent(QPaintEvent*) {
    if (!image_ || !health_ || !layout_) return;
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
        for (ostrel::Sector sector = 0; sector < layout_->sectors(track); ++sector) {
            const BlockState state = blockState(*image_, *health_, highlight_, track, sector);
            const QRectF cell = layout_->cellRect(track, sector);
            painter.setPen(Qt::NoPen);
            painter.setBrush(blockColour(state, dimmed));
            painter.drawRoundedRect(cell, layout_->cornerRadius(), layout_->cornerRadius());
            // The selection's colour must not hide a read error: the error rings the cell.
            if (state == BlockState::selected && health_->block({track, sector}).hasError()) {
                const double ring = std::max(1.5, cell.width() / 5);
                painter.setPen(QPen(blockColour(BlockState::error, dimmed), ring));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(cell.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2),
                                        layout_->cornerRadius(), layout_->cornerRadius());
            }
        }
    }
    // The keyboard's cell, ringed in the text colour just outside the cell so that its own
    // colour still shows.
    if (hasFocus() && keyboardFocus_) {
        const QRectF cell = layout_->cellRect(focus_.track, focus_.sector);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cell.adjusted(-1.25, -1.25, 1.25, 1.25));
    }
}

BlockMapView::BlockMapView(QWidget* parent) : QWidget(parent) {
    auto* column = column_ = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);

    warning_ = new QLabel(this);
    warning_->setObjectName(QStringLiteral("countWarning"));
    warning_->setTextFormat(Qt::PlainText);
    warning_->setWordWrap(true);
    warning_->setFont(callout());
    warning_->hide();
    column->addWidget(warning_);

    statisticsGrid_ = new QGridLayout;
    statisticsGrid_->setHorizontalSpacing(10);
    statisticsGrid_->setVerticalSpacing(3);
    statisticsGrid_->setColumnStretch(2, 1);
    column->addLayout(statisticsGrid_);

    canvas_ = new BlockMapCanvas(labelWidth, this);
    column->addWidget(canvas_, 0, Qt::AlignHCenter);

    QColor freeSwatch = secondary(palette());
    freeSwatch.setAlphaF(freeSwatch.alphaF() * 0.18f);
    // The states of the BAM on one line; under it the problems, two to a line in columns,
    // which keeps the legend as narrow as the grid.
    const auto item = [&](const QColor& colour, const QString& text, const QString& toolTip = {}) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(4);
        auto* swatch = new Swatch(colour, this);
        swatch->setToolTip(toolTip);
        pair->addWidget(swatch, 0, Qt::AlignVCenter);
        auto* label = new QLabel(text, this);
        label->setToolTip(toolTip);
        label->setFont(caption());
        setDimmed(label);
        pair->addWidget(label, 0, Qt::AlignVCenter);
        pair->addStretch(1);
        legend_.append(text);
        return pair;
    };
    auto* states = new QHBoxLayout;
    states->setSpacing(12);
    states->addLayout(item(C64Color::lightBlue(), tr("Used")));
    states->addLayout(item(freeSwatch, tr("Free")));
    states->addLayout(item(C64Color::orange(), tr("System")));
    states->addLayout(item(blockColour(BlockState::selected, QColor()), tr("Selected")));
    states->addStretch(1);
    column->addLayout(states);
    legendRows_.append(states);

    auto* problems = new QGridLayout;
    problems->setHorizontalSpacing(12);
    problems->setVerticalSpacing(6);
    struct Problem {
        BlockState state;
        QString text;
        ostrel::HealthClass of;
    };
    const QList<Problem> classes{
        {BlockState::error, tr("Read error"), ostrel::HealthClass::error},
        {BlockState::crossLinked, tr("Cross-linked"), ostrel::HealthClass::crossLinked},
        {BlockState::unprotected, tr("Unprotected"), ostrel::HealthClass::unprotected},
        {BlockState::orphaned, tr("Orphaned"), ostrel::HealthClass::orphaned},
    };
    for (int i = 0; i < classes.size(); ++i) {
        const Problem& problem = classes[i];
        problems->addLayout(item(blockColour(problem.state, QColor()), problem.text,
                                 BlockHealthTexts::classToolTip(problem.of)),
                            i / 2, i % 2);
    }
    problems->setColumnStretch(2, 1);
    column->addLayout(problems);
    legendRows_.append(problems);

    // While the keyboard is on the map, what its cell is, as hovering would tell.
    focusText_ = new QLabel(this);
    focusText_->setObjectName(QStringLiteral("focusCell"));
    focusText_->setTextFormat(Qt::PlainText);
    focusText_->setWordWrap(true);
    focusText_->setFont(callout());
    // Below the map and as wide as the room it is given, so that showing it never moves the map.
    focusText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    focusText_->hide();
    column->addWidget(focusText_);
    connect(canvas_, &BlockMapCanvas::focusCellChanged, this, [this](const QString& text) {
        focusText_->setText(text);
        focusText_->setVisible(!text.isEmpty());
    });
    column->addStretch(1);
}

void BlockMapView::setContents(const ostrel::DiskImage& image, std::shared_ptr<const ostrel::DiskHealth> health,
                               const QSet<int>& highlight, bool lowercase) {
    const QString warning = BlockHealthTexts::countMismatchWarning(image);
    warning_->setText(warning.isEmpty() ? QString() : QStringLiteral("\u26A0 ") + warning);
    warning_->setVisible(!warning.isEmpty());
    statistics_ = blockMapStatistics(image, highlight, health->counts());
    // Without a selection its row is left blank rather than taken away, so that the map
    // below never moves under the pointer between the two clicks of a double-click.
    const qsizetype shown = statistics_.size() + (highlight.isEmpty() ? 1 : 0);
    while (rows_.size() < shown) {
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
        rows_[i].first->setVisible(i < shown);
        rows_[i].second->setVisible(i < shown);
        if (!used) {
            rows_[i].first->setText(QStringLiteral("\u00A0"));
            rows_[i].second->clear();
            rows_[i].first->setToolTip({});
            rows_[i].second->setToolTip({});
            continue;
        }
        rows_[i].first->setText(statistics_[i].first);
        rows_[i].second->setText(statistics_[i].second);
        const QString toolTip = BlockHealthTexts::problemRowToolTip(statistics_[i].first);
        rows_[i].first->setToolTip(toolTip);
        rows_[i].second->setToolTip(toolTip);
    }
    canvas_->setContents(image, std::move(health), highlight, lowercase);
    // Another disk may be of another format, whose map fits the room at another pitch.
    if (room_) fitInto(*room_);
}

int BlockMapView::heightBesideMap() const {
    const int shown = column_->sizeHint().height() - canvas_->sizeHint().height();
    const int focus = focusText_->isVisible() ? focusText_->sizeHint().height() + column_->spacing() : 0;
    return shown - focus + 2 * QFontMetrics(focusText_->font()).lineSpacing() + column_->spacing();
}

int BlockMapView::widthBesideMap() const {
    int widest = statisticsGrid_->sizeHint().width();
    for (const QLayout* row : legendRows_) widest = std::max(widest, row->sizeHint().width());
    const QMargins margins = column_->contentsMargins();
    return widest + margins.left() + margins.right();
}

void BlockMapView::fitInto(QSize room) {
    room_ = room;
    const std::optional<BlockMapLayout>& layout = canvas_->layout();
    if (!layout) return;
    const QMargins margins = column_->contentsMargins();
    canvas_->setPitch(BlockMapLayout::pitchToFit(
        layout->geometry(), layout->labelWidth(),
        QSizeF(room.width() - margins.left() - margins.right(), room.height() - heightBesideMap())));
}

QSize BlockMapView::baseSize() const {
    const std::optional<BlockMapLayout>& layout = canvas_->layout();
    if (!layout) return sizeHint();
    const QSizeF map = BlockMapLayout(layout->geometry(), layout->labelWidth()).size();
    const QMargins margins = column_->contentsMargins();
    return {std::max(widthBesideMap(), qCeil(map.width()) + margins.left() + margins.right()),
            heightBesideMap() + qCeil(map.height())};
}

int BlockMapView::widthFor(int height) const {
    const std::optional<BlockMapLayout>& layout = canvas_->layout();
    if (!layout) return sizeHint().width();
    const double pitch = BlockMapLayout::pitchToFit(layout->geometry(), layout->labelWidth(),
                                                    QSizeF(1e6, height - heightBesideMap()));
    const QSizeF map = BlockMapLayout(layout->geometry(), layout->labelWidth(), pitch).size();
    const QMargins margins = column_->contentsMargins();
    return std::max(widthBesideMap(), qCeil(map.width()) + margins.left() + margins.right());
}

QString BlockMapView::warningText() const { return warning_->text(); }

} // namespace tavrik

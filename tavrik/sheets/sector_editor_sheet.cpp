#include "tavrik/sheets/sector_editor_sheet.h"

// project
#include "ostrel/disk_health.h"
#include "ostrel/disk_image.h"
#include "ostrel/sector_editing.h"
#include "tavrik/blockmap/block_health_texts.h"
#include "tavrik/platform/c64_color.h"
#include "tavrik/platform/sector_session.h"
#include "tavrik/platform/engine_texts.h"
#include "tavrik/platform/text.h"
#include "tavrik/platform/widget_colours.h"
#include "tavrik/sheets/sector_bytes_model.h"
#include "tavrik/sheets/sheet_layout.h"

// Qt
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace tavrik {

namespace {

/// The byte grid: typing overwrites, as in a hex editor. Two hex digits make a byte in the
/// hex columns, one character a byte in the PETSCII columns; then the next byte is current.
class SectorGrid : public QTableView {
public:
    SectorGrid(SectorBytesModel& model, QWidget* parent) : QTableView(parent), model_(model) {
        setModel(&model);
        setObjectName(QStringLiteral("sectorGrid"));
        setAccessibleName(SectorEditorSheet::tr("Sector bytes"));
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        setShowGrid(false);
        setCornerButtonEnabled(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        const QFontMetrics metrics(model.data(model.index(0, 0), Qt::FontRole).value<QFont>());
        const int hexWidth = metrics.horizontalAdvance(QStringLiteral("FF")) + 10;
        const int characterWidth = metrics.horizontalAdvance(QStringLiteral("W")) + 6;
        for (int column = 0; column < SectorBytesModel::columnTotal; ++column)
            setColumnWidth(column, column < SectorBytesModel::bytesPerRow ? hexWidth : characterWidth);
        // A little room between the hex and the characters, and after the eighth byte.
        setColumnWidth(SectorBytesModel::bytesPerRow, characterWidth + 12);
        setColumnWidth(7, hexWidth + 6);
        const int rowHeight = metrics.lineSpacing() + 4;
        verticalHeader()->setDefaultSectionSize(rowHeight);
        int width = verticalHeader()->sizeHint().width() + 2 * frameWidth();
        for (int column = 0; column < SectorBytesModel::columnTotal; ++column) width += columnWidth(column);
        setFixedSize(width, horizontalHeader()->sizeHint().height() + rowHeight * SectorBytesModel::rowTotal +
                                2 * frameWidth());
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const QModelIndex current = currentIndex();
        const QString text = event->text();
        const bool typed = !text.isEmpty() && text.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (!current.isValid() || !typed || state() == QAbstractItemView::EditingState) {
            QTableView::keyPressEvent(event);
            return;
        }
        const int offset = SectorBytesModel::offsetOf(current);
        if (SectorBytesModel::isCharacter(current)) {
            if (const std::optional<ostrel::Byte> byte = model_.byteFor(text)) {
                model_.setByte(offset, *byte);
                advance(offset, true);
            } else {
                QApplication::beep();
            }
            return;
        }
        bool digit = false;
        const int value = text.toInt(&digit, 16);
        if (!digit || text.size() != 1) {
            QApplication::beep();
            return;
        }
        const ostrel::Byte old = model_.bytes()[static_cast<std::size_t>(offset)];
        if (!lowNibble_) {
            model_.setByte(offset, static_cast<ostrel::Byte>((value << 4) | (old & 0x0F)));
            lowNibble_ = true;
        } else {
            model_.setByte(offset, static_cast<ostrel::Byte>((old & 0xF0) | value));
            advance(offset, false);
        }
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        lowNibble_ = false;
        QTableView::currentChanged(current, previous);
    }

private:
    void advance(int offset, bool character) {
        const int next = std::min(offset + 1, 255);
        setCurrentIndex(character ? model_.characterIndex(next) : model_.hexIndex(next));
        lowNibble_ = false;
    }

    SectorBytesModel& model_;
    /// The first digit of the current byte was typed; the next one completes it.
    bool lowNibble_ = false;
};

QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* made = new QPushButton(text, parent);
    made->setObjectName(name);
    // Return in the grid must never apply an edit by accident.
    made->setAutoDefault(false);
    return made;
}

} // namespace

SectorEditorSheet::SectorEditorSheet(SectorSession& session, ostrel::TrackSector at, QWidget* parent)
    : QDialog(parent), session_(session), at_(at), model_(new SectorBytesModel(this)) {
    setWindowModality(Qt::WindowModal);
    QVBoxLayout* column = SheetLayout::column(this);
    heading_ = SheetLayout::heading(QString(), this);
    heading_->setObjectName(QStringLiteral("sectorHeading"));
    column->addWidget(heading_);

    const ostrel::Geometry& geometry = session_.image().geometry();
    auto* place = new QHBoxLayout;
    track_ = new QSpinBox(this);
    track_->setObjectName(QStringLiteral("track"));
    track_->setRange(1, geometry.tracks());
    sectorField_ = new QSpinBox(this);
    sectorField_->setObjectName(QStringLiteral("sector"));
    auto* trackLabel = new QLabel(tr("&Track:"), this);
    trackLabel->setBuddy(track_);
    auto* sectorLabel = new QLabel(tr("&Sector:"), this);
    sectorLabel->setBuddy(sectorField_);
    QPushButton* goButton = button(tr("&Go"), QStringLiteral("go"), this);
    previous_ = button(tr("&Previous"), QStringLiteral("previous"), this);
    previous_->setToolTip(tr("The sector whose link bytes lead here"));
    next_ = button(tr("&Next in Chain"), QStringLiteral("next"), this);
    next_->setToolTip(tr("The sector this one's link bytes lead to"));
    place->addWidget(trackLabel);
    place->addWidget(track_);
    place->addWidget(sectorLabel);
    place->addWidget(sectorField_);
    place->addWidget(goButton);
    place->addStretch(1);
    place->addWidget(previous_);
    place->addWidget(next_);
    column->addLayout(place);

    // The grid under a caption that says what each half of it shows.
    auto* gridBox = new QWidget(this);
    auto* gridColumn = new QVBoxLayout(gridBox);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridColumn->setSpacing(2);
    grid_ = new SectorGrid(*model_, gridBox);
    auto* captions = new QHBoxLayout;
    captions->setSpacing(0);
    captions->addSpacing(grid_->verticalHeader()->sizeHint().width() + grid_->frameWidth());
    const auto caption = [gridBox, captions, this](const QString& text, const QString& name, int first) {
        int width = 0;
        for (int c = first; c < first + SectorBytesModel::bytesPerRow; ++c) width += grid_->columnWidth(c);
        auto* label = new QLabel(text, gridBox);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedWidth(width);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        captions->addWidget(label);
    };
    caption(tr("Hex"), QStringLiteral("hexCaption"), 0);
    caption(tr("PETSCII"), QStringLiteral("petsciiCaption"), SectorBytesModel::bytesPerRow);
    captions->addStretch(1);
    gridColumn->addLayout(captions);
    gridColumn->addWidget(grid_);
    column->addWidget(gridBox, 0, Qt::AlignHCenter);

    link_ = new QLabel(this);
    link_->setObjectName(QStringLiteral("sectorLink"));
    link_->setTextFormat(Qt::PlainText);
    column->addWidget(link_);
    // The bytes of a sector that failed to read are what the copy held, not the disk's.
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("readError"));
    error_->setTextFormat(Qt::PlainText);
    WidgetColours::setText(*error_, WarningColor::red());
    column->addWidget(error_);

    auto* buttons = new QHBoxLayout;
    revert_ = button(tr("&Revert"), QStringLiteral("revert"), this);
    QPushButton* close = button(tr("Close"), QStringLiteral("close"), this);
    apply_ = button(tr("&Apply"), QStringLiteral("apply"), this);
    buttons->addWidget(revert_);
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addWidget(apply_);
    column->addLayout(buttons);

    connect(track_, &QSpinBox::valueChanged, this, [this](int track) {
        sectorField_->setRange(0, session_.image().geometry().sectors(track) - 1);
    });
    connect(goButton, &QPushButton::clicked, this, [this] { go({track_->value(), sectorField_->value()}); });
    // Return in either field goes there, as Go does; it never reaches a button.
    track_->installEventFilter(this);
    sectorField_->installEventFilter(this);
    connect(next_, &QPushButton::clicked, this, [this] {
        if (const auto next = ostrel::nextInChain(session_.image(), at_)) go(*next);
    });
    connect(previous_, &QPushButton::clicked, this, [this] {
        if (const auto previous = ostrel::previousInChain(session_.image(), at_)) go(*previous);
    });
    connect(revert_, &QPushButton::clicked, model_, &SectorBytesModel::revert);
    connect(apply_, &QPushButton::clicked, this, &SectorEditorSheet::apply);
    connect(close, &QPushButton::clicked, this, &SectorEditorSheet::reject);
    connect(model_, &SectorBytesModel::bytesChanged, this, &SectorEditorSheet::updateState);

    load(at);
    grid_->setCurrentIndex(model_->hexIndex(0));
    grid_->setFocus();
}

bool SectorEditorSheet::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == track_ || watched == sectorField_) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Text that is still being typed counts once the field has read it.
            track_->interpretText();
            sectorField_->interpretText();
            go({track_->value(), sectorField_->value()});
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool SectorEditorSheet::go(ostrel::TrackSector at) {
    if (!session_.image().geometry().isValid(at.track, at.sector)) return false;
    if (model_->isChanged() && !session_.discard(this, at_)) return false;
    load(at);
    return true;
}

bool SectorEditorSheet::apply() {
    if (!model_->isChanged() || !session_.apply(this, at_, model_->bytes())) return false;
    load(at_);
    return true;
}

void SectorEditorSheet::reject() {
    if (model_->isChanged() && !session_.discard(this, at_)) return;
    QDialog::reject();
}

void SectorEditorSheet::load(ostrel::TrackSector at) {
    at_ = at;
    const ostrel::DiskImage& image = session_.image();
    const BlockHealthTexts::SectorDump dump = BlockHealthTexts::sectorDump(image, at);
    const ostrel::ByteView bytes = image.sector(at.track, at.sector);
    const int current = SectorBytesModel::offsetOf(grid_->currentIndex());
    const bool character = SectorBytesModel::isCharacter(grid_->currentIndex());
    model_->load(ostrel::Bytes(bytes.begin(), bytes.end()), session_.lowercase());
    if (current >= 0) grid_->setCurrentIndex(character ? model_->characterIndex(current) : model_->hexIndex(current));
    setWindowTitle(dump.title + QStringLiteral("[*]"));
    heading_->setText(tr("%1: %2")
                          .arg(dump.title, BlockHealthTexts::sectorRole(image, ostrel::DiskHealth(image), at,
                                                                        session_.lowercase())));
    error_->setText(dump.error.isEmpty() ? QString() : tr("Read error on the original disk: %1").arg(dump.error));
    error_->setVisible(!dump.error.isEmpty());
    {
        const QSignalBlocker blockTrack(track_);
        track_->setValue(at.track);
    }
    sectorField_->setRange(0, image.geometry().sectors(at.track) - 1);
    sectorField_->setValue(at.sector);
    previous_->setEnabled(ostrel::previousInChain(image, at).has_value());
    next_->setEnabled(ostrel::nextInChain(image, at).has_value());
    updateState();
}

void SectorEditorSheet::updateState() {
    const bool changed = model_->isChanged();
    revert_->setEnabled(changed);
    apply_->setEnabled(changed);
    const std::optional<ostrel::Message> link = ostrel::linkMessage(session_.image(), model_->bytes());
    link_->setText(tr("Link bytes: %1").arg(link ? EngineTexts::text(*link) : QString()));
    setWindowModified(changed);
}

} // namespace tavrik

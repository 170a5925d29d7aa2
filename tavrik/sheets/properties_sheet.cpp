#include "tavrik/sheets/properties_sheet.h"

// project
#include "tavrik/platform/fonts.h"
#include "tavrik/sheets/sheet_layout.h"

// Qt
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

// std
#include <array>
#include <utility>

namespace tavrik {

namespace {

constexpr int formWidth = 320;
/// The combo box's item for a type code without a name (6 to 15).
constexpr int otherCode = -1;
constexpr int relCode = 4;

QSpinBox* spinBox(int maximum, const QString& name, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setRange(0, maximum);
    box->setAccessibleName(name);
    return box;
}

} // namespace

PropertiesSheet::PropertiesSheet(UserPrompts::PropertiesRequest request, QWidget* parent)
    : QDialog(parent), request_(std::move(request)) {
    const QString title = tr("Properties");
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    QVBoxLayout* column = SheetLayout::column(this);
    column->addWidget(SheetLayout::heading(title, this));

    // The name field as the listing shows it, quotes included, in the Commodore's characters.
    const double pixels = QFontInfo(QGuiApplication::font()).pixelSize();
    name_ = new QLabel(request_.name, this);
    name_->setObjectName(QStringLiteral("name"));
    name_->setTextFormat(Qt::PlainText);
    name_->setFont(Fonts::monospace(pixels + 2));
    name_->setAccessibleName(tr("Name"));
    column->addWidget(name_);

    auto* formBox = new QWidget(this);
    formBox->setFixedWidth(formWidth);
    auto* form = new QFormLayout(formBox);
    form->setContentsMargins(0, 0, 0, 0);

    auto* typeRow = new QHBoxLayout;
    type_ = new QComboBox(formBox);
    type_->setObjectName(QStringLiteral("type"));
    type_->setAccessibleName(tr("Type"));
    for (const ostrel::CBMFileType type : ostrel::allFileTypes)
        type_->addItem(QString::fromLatin1(ostrel::label(type).data(), 3), static_cast<int>(type));
    type_->addItem(tr("Other"), otherCode);
    typeByte_ = new QLineEdit(formBox);
    typeByte_->setObjectName(QStringLiteral("typeByte"));
    typeByte_->setAccessibleName(tr("Type byte in hexadecimal"));
    typeByte_->setToolTip(tr("The whole type byte in hexadecimal, for odd entries: bit 7 closed, bit 6 locked, "
                             "bits 0 to 3 the type"));
    typeByte_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,2}")),
                                                            typeByte_));
    typeByte_->setFont(Fonts::monospace(pixels));
    typeByte_->setMaximumWidth(48);
    typeRow->addWidget(type_, 1);
    typeRow->addWidget(new QLabel(tr("Byte $"), formBox));
    typeRow->addWidget(typeByte_);
    form->addRow(tr("Type"), typeRow);

    auto* bits = new QHBoxLayout;
    locked_ = new QCheckBox(tr("&Locked"), formBox);
    locked_->setObjectName(QStringLiteral("locked"));
    closed_ = new QCheckBox(tr("&Closed"), formBox);
    closed_->setObjectName(QStringLiteral("closed"));
    closed_->setToolTip(tr("An unclosed file, one the drive never finished writing, lists as *PRG"));
    bits->addWidget(locked_);
    bits->addWidget(closed_);
    bits->addStretch(1);
    form->addRow(QString(), bits);

    blocks_ = spinBox(65535, tr("Blocks"), formBox);
    blocks_->setObjectName(QStringLiteral("blocks"));
    blocks_->setToolTip(tr("The count the listing shows; release disks set it for their art"));
    blocks_->setValue(request_.entry.blocks);
    form->addRow(tr("Blocks"), blocks_);
    column->addWidget(formBox);

    links_ = new QCheckBox(tr("&Edit start and record length"), this);
    links_->setObjectName(QStringLiteral("links"));
    column->addWidget(links_);
    linkFields_ = new QWidget(this);
    linkFields_->setFixedWidth(formWidth);
    auto* links = new QFormLayout(linkFields_);
    links->setContentsMargins(0, 0, 0, 0);
    warning_ = new QLabel(tr("No block is moved: a new start points the entry at other data, and the file's "
                             "chain stays where it is. The block map may then show blocks no file owns."),
                          linkFields_);
    warning_->setObjectName(QStringLiteral("warning"));
    warning_->setTextFormat(Qt::PlainText);
    warning_->setWordWrap(true);
    links->addRow(warning_);
    auto* start = new QHBoxLayout;
    startTrack_ = spinBox(255, tr("Start track"), linkFields_);
    startTrack_->setObjectName(QStringLiteral("startTrack"));
    startTrack_->setValue(request_.entry.firstTrack);
    startSector_ = spinBox(255, tr("Start sector"), linkFields_);
    startSector_->setObjectName(QStringLiteral("startSector"));
    startSector_->setValue(request_.entry.firstSector);
    start->addWidget(startTrack_);
    start->addWidget(new QLabel(QStringLiteral("/"), linkFields_));
    start->addWidget(startSector_);
    start->addStretch(1);
    links->addRow(tr("Start"), start);
    recordLength_ = spinBox(255, tr("Record length"), linkFields_);
    recordLength_->setObjectName(QStringLiteral("recordLength"));
    recordLength_->setToolTip(tr("A REL file's record length, 1 to 254 bytes"));
    recordLength_->setValue(request_.entry.recordLength());
    links->addRow(tr("Record length"), recordLength_);
    linkFields_->hide();
    column->addWidget(linkFields_);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("problem"));
    problem_->setTextFormat(Qt::PlainText);
    problem_->setWordWrap(true);
    problem_->setFixedWidth(formWidth);
    problem_->hide();
    column->addWidget(problem_);

    const SheetLayout::Buttons buttons = SheetLayout::addButtons(column, this);
    cancel_ = buttons.cancel;
    change_ = buttons.save;
    change_->setText(tr("Change"));

    setTypeByte(request_.entry.typeByte);
    connect(type_, &QComboBox::activated, this, [this](int index) {
        const int code = type_->itemData(index).toInt();
        const ostrel::Byte now = typeByte().value_or(request_.entry.typeByte);
        // Other keeps an unnamed code as it is and offers the first one for a named type.
        const int low = code != otherCode ? code : ((now & 0x0F) > 5 ? (now & 0x0F) : 6);
        setTypeByte(static_cast<ostrel::Byte>((now & 0xF0) | low));
    });
    const auto setBit = [this](ostrel::Byte bit, bool on) {
        const ostrel::Byte now = typeByte().value_or(request_.entry.typeByte);
        setTypeByte(on ? static_cast<ostrel::Byte>(now | bit) : static_cast<ostrel::Byte>(now & ~bit));
    };
    connect(locked_, &QCheckBox::clicked, this, [setBit](bool on) { setBit(0x40, on); });
    connect(closed_, &QCheckBox::clicked, this, [setBit](bool on) { setBit(0x80, on); });
    connect(typeByte_, &QLineEdit::textEdited, this, [this] {
        if (const std::optional<ostrel::Byte> byte = typeByte()) showTypeByte(*byte);
        refresh();
    });
    connect(links_, &QCheckBox::toggled, this, [this](bool on) {
        linkFields_->setVisible(on);
        refresh();
    });
    for (QSpinBox* box : {blocks_, startTrack_, startSector_, recordLength_})
        connect(box, &QSpinBox::valueChanged, this, &PropertiesSheet::refresh);
    refresh();
    type_->setFocus();
}

std::optional<ostrel::Byte> PropertiesSheet::typeByte() const {
    if (typeByte_->text().size() != 2) return std::nullopt;
    bool ok = false;
    const uint value = typeByte_->text().toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return static_cast<ostrel::Byte>(value);
}

void PropertiesSheet::setTypeByte(ostrel::Byte byte) {
    typeByte_->setText(QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper());
    showTypeByte(byte);
    refresh();
}

void PropertiesSheet::showTypeByte(ostrel::Byte byte) {
    const int code = byte & 0x0F;
    type_->setCurrentIndex(type_->findData(code <= 5 ? code : otherCode));
    locked_->setChecked((byte & 0x40) != 0);
    closed_->setChecked((byte & 0x80) != 0);
    recordLength_->setEnabled(code == relCode);
}

ostrel::DiskImage::EntryChange PropertiesSheet::change() const {
    ostrel::DiskImage::EntryChange change;
    const ostrel::DirEntry& entry = request_.entry;
    const std::optional<ostrel::Byte> type = typeByte();
    if (type && *type != entry.typeByte) change.typeByte = *type;
    if (blocks_->value() != entry.blocks) change.blocks = blocks_->value();
    if (!links_->isChecked()) return change;
    const ostrel::TrackSector start{startTrack_->value(), startSector_->value()};
    if (start != ostrel::TrackSector{entry.firstTrack, entry.firstSector}) change.start = start;
    if (recordLength_->isEnabled() && recordLength_->value() != entry.recordLength())
        change.recordLength = recordLength_->value();
    return change;
}

void PropertiesSheet::refresh() {
    QString why;
    const ostrel::DiskImage::EntryChange changed = change();
    if (!typeByte())
        why = tr("Type the type byte as two hexadecimal digits, such as 82.");
    else if (request_.problem)
        why = request_.problem(changed);
    problem_->setText(why);
    problem_->setVisible(!why.isEmpty());
    change_->setEnabled(why.isEmpty() && changed != ostrel::DiskImage::EntryChange{});
}

} // namespace tavrik

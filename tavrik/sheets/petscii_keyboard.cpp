#include "tavrik/sheets/petscii_keyboard.h"

// project
#include "ostrel/directory_art.h"
#include "ostrel/petscii.h"
#include "tavrik/platform/c64_color.h"
#include "tavrik/platform/fonts.h"

// Qt
#include <QFontInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QSet>
#include <QToolButton>

namespace tavrik {

namespace {

constexpr int keysPerRow = 16;

/// Whether a name can hold the byte as a character: not a control code, and not A0,
/// which ends a name.
bool printable(int byte) { return (byte >= 0x20 && byte <= 0x7F) || (byte >= 0xA1 && byte <= 0xFF); }

QString hexCode(ostrel::Byte byte) { return QStringLiteral("$%1").arg(int(byte), 2, 16, QLatin1Char('0')).toUpper(); }

/// The code as art text writes a byte the listing has no character of its own for.
QString controlText(ostrel::Byte byte, bool lowercase) {
    const std::string text = ostrel::Art::toText({{byte}}, lowercase);
    return QString::fromStdString(text).trimmed();
}

} // namespace

QString PETSCIIKeyboard::colourName(int colour) {
    switch (colour) {
    case 0: return tr("Black");
    case 1: return tr("White");
    case 2: return tr("Red");
    case 3: return tr("Cyan");
    case 4: return tr("Purple");
    case 5: return tr("Green");
    case 6: return tr("Blue");
    case 7: return tr("Yellow");
    case 8: return tr("Orange");
    case 9: return tr("Brown");
    case 10: return tr("Light Red");
    case 11: return tr("Dark Grey");
    case 12: return tr("Grey");
    case 13: return tr("Light Green");
    case 14: return tr("Light Blue");
    default: return tr("Light Grey");
    }
}

PETSCIIKeyboard::PETSCIIKeyboard(bool lowercase, Keys keys, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("keyboard"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    const int body = QFontInfo(QGuiApplication::font()).pixelSize();
    const QFont font = Fonts::monospace(body + 2);
    const QString style = QStringLiteral("QToolButton { color: rgb(%1,%2,%3); background: rgb(%4,%5,%6); border: none; }"
                                         "QToolButton:hover { background: rgb(%1,%2,%3); color: rgb(%4,%5,%6); }")
                              .arg(C64Color::lightBlue().red())
                              .arg(C64Color::lightBlue().green())
                              .arg(C64Color::lightBlue().blue())
                              .arg(C64Color::blue().red())
                              .arg(C64Color::blue().green())
                              .arg(C64Color::blue().blue());
    // Several codes show the same character (60–7F and C0–DF, A0–BF and E0–FE): one key each.
    QSet<char32_t> shown;
    for (int byte = 0; byte <= 0xFF; ++byte) {
        if (!printable(byte)) continue;
        const char32_t character = ostrel::PETSCII::character(static_cast<ostrel::Byte>(byte), lowercase);
        if (shown.contains(character)) continue;
        shown.insert(character);
        const QString text = QString::fromUcs4(&character, 1);
        // The shifted space shows as a no-break space, which typing cannot tell from A0, the
        // end of a name; the space key is there for it.
        const ostrel::Byte stored = ostrel::PETSCII::encodeCharacter(text.toStdString(), lowercase);
        if (ostrel::PETSCII::character(stored, lowercase) != character) continue;
        auto* key = new QToolButton(this);
        // A button reads "&" as the mark of a mnemonic and would show nothing.
        key->setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
        key->setFont(font);
        key->setStyleSheet(style);
        key->setAutoRaise(true);
        key->setFocusPolicy(Qt::NoFocus);
        key->setFixedSize(body + 8, body + 8);
        key->setToolTip(hexCode(static_cast<ostrel::Byte>(byte)));
        key->setAccessibleName(text.trimmed().isEmpty() ? tr("Space") : text);
        key->setAccessibleDescription(key->toolTip());
        connect(key, &QToolButton::clicked, this, [this, text] { Q_EMIT typed(text); });
        const auto index = static_cast<int>(keys_.size());
        grid->addWidget(key, index / keysPerRow, index % keysPerRow);
        codes_.push_back(static_cast<ostrel::Byte>(byte));
        keys_.push_back(key);
    }
    if (keys == Keys::characters) return;

    // The control codes on rows of their own: the colours as swatches, then reverse on and off.
    int row = (static_cast<int>(keys_.size()) + keysPerRow - 1) / keysPerRow;
    const auto addControl = [&](ostrel::Byte code, const QString& label, const QString& name, const QString& look,
                                int atRow, int atColumn, int span) {
        auto* key = new QToolButton(this);
        key->setText(label);
        key->setStyleSheet(look);
        key->setAutoRaise(true);
        key->setFocusPolicy(Qt::NoFocus);
        key->setFixedHeight(body + 8);
        if (span == 1) key->setFixedWidth(body + 8);
        else key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        key->setToolTip(tr("%1 (%2)").arg(name, hexCode(code)));
        key->setAccessibleName(name);
        key->setAccessibleDescription(hexCode(code));
        const QString text = controlText(code, lowercase);
        connect(key, &QToolButton::clicked, this, [this, text] { Q_EMIT typed(text); });
        grid->addWidget(key, atRow, atColumn, 1, span);
        codes_.push_back(code);
        keys_.push_back(key);
    };
    for (int colour = 0; colour < static_cast<int>(ostrel::PETSCII::colourCodes.size()); ++colour) {
        const QColor swatch = C64Color::of(static_cast<ostrel::Palette::ColourIndex>(colour));
        const QString look = QStringLiteral("QToolButton { background: %1; border: 1px solid palette(mid); }"
                                            "QToolButton:hover { border: 2px solid palette(highlight); }")
                                 .arg(swatch.name());
        addControl(ostrel::PETSCII::colourCodes[static_cast<std::size_t>(colour)], QString(), colourName(colour), look,
                   row, colour % keysPerRow, 1);
    }
    ++row;
    constexpr int reverseSpan = keysPerRow / 4;
    addControl(ostrel::PETSCII::reverseOn, tr("RVS ON"), tr("Reverse on"), style, row, 0, reverseSpan);
    addControl(ostrel::PETSCII::reverseOff, tr("RVS OFF"), tr("Reverse off"), style, row, reverseSpan, reverseSpan);
}

} // namespace tavrik

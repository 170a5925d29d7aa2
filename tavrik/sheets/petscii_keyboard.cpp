#include "tavrik/sheets/petscii_keyboard.h"

// project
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

} // namespace

PETSCIIKeyboard::PETSCIIKeyboard(bool lowercase, QWidget* parent) : QWidget(parent) {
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
        key->setToolTip(QStringLiteral("$%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper());
        key->setAccessibleName(text.trimmed().isEmpty() ? tr("Space") : text);
        key->setAccessibleDescription(key->toolTip());
        connect(key, &QToolButton::clicked, this, [this, text] { Q_EMIT typed(text); });
        const auto index = static_cast<int>(keys_.size());
        grid->addWidget(key, index / keysPerRow, index % keysPerRow);
        codes_.push_back(static_cast<ostrel::Byte>(byte));
        keys_.push_back(key);
    }
}

} // namespace tavrik

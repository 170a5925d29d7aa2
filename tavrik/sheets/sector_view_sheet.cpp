#include "tavrik/sheets/sector_view_sheet.h"

// project
#include "tavrik/platform/c64_color.h"
#include "tavrik/platform/fonts.h"
#include "tavrik/platform/widget_colours.h"
#include "tavrik/sheets/sheet_layout.h"

// Qt
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrik {

SectorViewSheet::SectorViewSheet(const BlockHealthTexts::SectorDump& dump, QWidget* parent) : QDialog(parent) {
    setWindowModality(Qt::WindowModal);
    setWindowTitle(dump.title);
    QVBoxLayout* column = SheetLayout::column(this);
    column->addWidget(SheetLayout::heading(dump.title, this));

    // Without the last row's newline, which would add an empty line under the dump.
    auto* hex = new QPlainTextEdit(dump.hex.endsWith(QLatin1Char('\n')) ? dump.hex.chopped(1) : dump.hex, this);
    hex->setReadOnly(true);
    hex->setLineWrapMode(QPlainTextEdit::NoWrap);
    hex->setFont(Fonts::monospace(QFontInfo(QGuiApplication::font()).pixelSize()));
    const QFontMetrics metrics(hex->font());
    // Room for the 16 rows and the widest row without scrolling.
    hex->setMinimumSize(metrics.horizontalAdvance(dump.hex.section(QLatin1Char('\n'), 0, 0)) + 40,
                        metrics.lineSpacing() * 17 + 16);
    column->addWidget(hex, 1);

    // The bytes of a sector that failed to read are what the copy held, not the disk's.
    if (!dump.error.isEmpty()) {
        auto* error = new QLabel(tr("Read error on the original disk: %1").arg(dump.error), this);
        error->setObjectName(QStringLiteral("readError"));
        error->setTextFormat(Qt::PlainText);
        WidgetColours::setText(*error, WarningColor::red());
        column->addWidget(error);
    }
    auto* link = new QLabel(QStringLiteral("Link bytes [ ]: %1").arg(dump.link), this);
    link->setObjectName(QStringLiteral("sectorLink"));
    column->addWidget(link);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

} // namespace tavrik

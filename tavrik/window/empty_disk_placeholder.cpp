#include "tavrik/window/empty_disk_placeholder.h"

// project
#include "tavrik/platform/icons.h"
#include "tavrik/platform/widget_colours.h"

// Qt
#include <QFontInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrik {

namespace {

constexpr int iconSize = 48;
constexpr int lineSpacing = 6;
/// The title stands this many pixels taller than the body text.
constexpr int titleGrowth = 5;
constexpr float dimmedAlpha = 0.55f;

} // namespace

EmptyDiskPlaceholder::EmptyDiskPlaceholder(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("emptyDisk"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* lines = new QVBoxLayout(this);
    lines->setSpacing(lineSpacing);
    lines->addStretch(1);

    auto* icon = new QLabel(this);
    icon->setPixmap(Icons::opticalDisc().pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignHCenter);
    lines->addWidget(icon);

    auto* title = new QLabel(tr("Empty Disk"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(QFontInfo(titleFont).pixelSize() + titleGrowth);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignHCenter);
    lines->addWidget(title);

    auto* description = new QLabel(tr("Drag files here from your file manager or another disk window."), this);
    description->setAlignment(Qt::AlignHCenter);
    description->setWordWrap(true);
    QColor dimmed = description->palette().color(QPalette::WindowText);
    dimmed.setAlphaF(dimmedAlpha);
    WidgetColours::setText(*description, dimmed);
    lines->addWidget(description);
    lines->addStretch(1);
}

} // namespace tavrik

#include "tavrik/window/directory_warning_bar.h"

// Qt
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace tavrik {

namespace {

constexpr QColor background(255, 243, 205);
constexpr QColor textColour(92, 64, 0);
/// The icon stands this many pixels taller than the text.
constexpr int iconGrowth = 4;

} // namespace

DirectoryWarningBar::DirectoryWarningBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("directoryWarning"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    colours.setColor(QPalette::WindowText, textColour);
    setPalette(colours);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    auto* icon = new QLabel(this);
    const int size = QFontInfo(font()).pixelSize() + iconGrowth;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
    row->addWidget(icon, 0, Qt::AlignTop);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    row->addWidget(text_, 1);
    hide();
}

void DirectoryWarningBar::setWarning(const QString& warning) {
    text_->setText(warning);
    setVisible(!warning.isEmpty());
}

QString DirectoryWarningBar::warning() const { return isHidden() ? QString() : text_->text(); }

} // namespace tavrik

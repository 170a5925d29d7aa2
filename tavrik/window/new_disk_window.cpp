#include "tavrik/window/new_disk_window.h"

// project
#include "ostrel/disk_error.h"
#include "ostrel/disk_image.h"
#include "ostrel/disk_layout.h"
#include "tavrik/platform/c64_color.h"
#include "tavrik/platform/fonts.h"
#include "tavrik/platform/user_prompts.h"
#include "tavrik/platform/icons.h"
#include "tavrik/sheets/limited_field.h"
#include "tavrik/document/image_file.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/platform/engine_texts.h"
#include "tavrik/platform/text.h"

// Qt
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tavrik {

namespace {

/// The width of the form inside the window's margins.
constexpr int contentWidth = 420 - 40;

} // namespace

NewDiskWindow::NewDiskWindow(UserPrompts& prompts, Preferences& preferences, QWidget* parent)
    : QWidget(parent, Qt::Window), prompts_(prompts), preferences_(preferences) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("New Disk Image"));
    setObjectName(QStringLiteral("new-disk"));
    setWindowIcon(Icons::application());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->setSizeConstraint(QLayout::SetFixedSize);

    const int body = QFontInfo(QGuiApplication::font()).pixelSize();
    const QFont mono = Fonts::monospace(body);

    // 420 wide: the form fixes the content width, the margins add the rest.
    auto* formBox = new QWidget(this);
    formBox->setFixedWidth(contentWidth);
    auto* form = new QFormLayout(formBox);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    format_ = new QComboBox(formBox);
    for (NewDiskKind kind : allNewDiskKinds) format_->addItem(pickerText(kind));
    name_ = new QLineEdit(QStringLiteral("NEW DISK"), formBox);
    id_ = new QLineEdit(QStringLiteral("01"), formBox);
    for (QWidget* field : {static_cast<QWidget*>(format_), static_cast<QWidget*>(name_),
                           static_cast<QWidget*>(id_)})
        field->setFont(mono);
    auto addRow = [&](const QString& text, QWidget* field) {
        auto* label = new QLabel(text, formBox);
        label->setFont(mono);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    addRow(tr("Format"), format_);
    addRow(tr("Disk name"), name_);
    addRow(tr("ID"), id_);
    column->addWidget(formBox);

    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("error"));
    error_->setWordWrap(true);
    QPalette red = error_->palette();
    red.setColor(QPalette::WindowText, WarningColor::red());
    error_->setPalette(red);
    error_->setFont(Fonts::sized(std::max(9, body - 2)));
    error_->hide();
    column->addWidget(error_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(tr("Cancel"), this);
    create_ = new QPushButton(tr("Create…"), this);
    create_->setDefault(true);
    create_->setAutoDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(create_);
    column->addLayout(buttons);

    error_->setFixedWidth(contentWidth);

    setKind(preferences_.newDiskKind());
    connect(format_, &QComboBox::currentIndexChanged, this, [this] { preferences_.setNewDiskKind(kind()); });
    limitField(name_, nameLimit);
    limitField(id_, idLimit);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    connect(create_, &QPushButton::clicked, this, &NewDiskWindow::create);
}

NewDiskKind NewDiskWindow::kind() const {
    const int index = format_->currentIndex();
    return index >= 0 && index < static_cast<int>(allNewDiskKinds.size())
               ? allNewDiskKinds[static_cast<std::size_t>(index)]
               : NewDiskKind::d64;
}

void NewDiskWindow::setKind(NewDiskKind kind) {
    for (std::size_t i = 0; i < allNewDiskKinds.size(); ++i)
        if (allNewDiskKinds[i] == kind) format_->setCurrentIndex(static_cast<int>(i));
}

QString NewDiskWindow::proposedFileName() const {
    const QString base = name_->text().isEmpty() ? tr("disk", "file name of a disk without a name") : name_->text().toLower();
    return base + QLatin1Char('.') + fromUtf8(std::string(ostrel::fileExtension(ostrel::info(kind()).format)));
}

void NewDiskWindow::create() {
    const NewDiskKind chosen = kind();
    const ostrel::DiskFormat format = ostrel::info(chosen).format;
    const ostrel::DiskImage image =
        ostrel::blankImage(chosen, petsciiBytes(name_->text(), nameLimit, false),
                                 petsciiBytes(id_->text(), idLimit, false));

    const QString extension = fromUtf8(std::string(ostrel::fileExtension(format)));
    const QString filter = tr("%1 image (*.%2)").arg(extension.toUpper(), extension);
    const std::optional<UserPrompts::SaveTarget> target =
        prompts_.getSaveFileName(this, {tr("New Disk Image"), proposedFileName(), {filter}, filter, extension});
    if (!target || target->path.isEmpty()) return;

    const QString path = withImageExtension(target->path, extension);
    try {
        requireImageExtension(format, extensionOf(path));
    } catch (const ostrel::DiskError& mismatch) {
        showError(EngineTexts::errorText(mismatch));
        return;
    }
    if (const QString refusal = writeGuard_ ? writeGuard_(path) : QString(); !refusal.isEmpty()) {
        showError(refusal);
        return;
    }
    if (!prompts_.confirmUnseenPath(this, target->path, path)) return;
    const QString error = writeImageFile(path, image.bytes(), hostio::Link::replace);
    if (!error.isEmpty()) {
        showError(error);
        return;
    }
    close();
    Q_EMIT created(path);
}

void NewDiskWindow::showError(const QString& text) {
    error_->setText(text);
    error_->show();
}

void NewDiskWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (centred_) return;
    centred_ = true;
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void NewDiskWindow::keyPressEvent(QKeyEvent* event) {
    // Controls pass on the keys they do not use, so these arrive from any of them, as in
    // a dialog: Return presses the default button, Escape cancels.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & ~Qt::KeypadModifier) break;
        create_->click();
        return;
    case Qt::Key_Escape:
        cancel_->click();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tavrik

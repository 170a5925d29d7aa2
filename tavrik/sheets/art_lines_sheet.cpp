#include "tavrik/sheets/art_lines_sheet.h"

// project
#include "tavrik/platform/fonts.h"
#include "tavrik/platform/text.h"
#include "tavrik/sheets/petscii_keyboard.h"
#include "tavrik/sheets/sheet_layout.h"

// Qt
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// std
#include <algorithm>

namespace tavrik {

ArtLinesSheet::ArtLinesSheet(const UserPrompts::ArtLinesRequest& request, QWidget* parent)
    : QDialog(parent), request_(request) {
    setWindowTitle(tr("New Art Line"));
    setWindowModality(Qt::WindowModal);
    QVBoxLayout* column = SheetLayout::column(this);
    column->addWidget(SheetLayout::heading(tr("New Art Lines"), this));
    auto* help = new QLabel(tr("Each line becomes one line of art, of up to 16 characters."), this);
    help->setWordWrap(true);
    column->addWidget(help);

    const int body = QFontInfo(QGuiApplication::font()).pixelSize();
    field_ = new QPlainTextEdit(this);
    field_->setObjectName(QStringLiteral("lines"));
    field_->setAccessibleName(tr("Lines of art"));
    field_->setLineWrapMode(QPlainTextEdit::NoWrap);
    field_->setTabChangesFocus(true);
    field_->setFont(Fonts::monospace(body));
    field_->setFixedHeight(140);
    column->addWidget(field_);

    // However many lines are typed, the sheet keeps its size: the preview scrolls.
    auto* onDisk = new QLabel(tr("On disk:"), this);
    column->addWidget(onDisk);
    preview_ = new QPlainTextEdit(this);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setReadOnly(true);
    preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
    preview_->setFont(Fonts::monospace(std::max(9, body - 2)));
    preview_->setAccessibleName(tr("On disk"));
    preview_->setFocusPolicy(Qt::NoFocus);
    preview_->setFixedHeight(100);
    onDisk->setBuddy(preview_);
    column->addWidget(preview_);
    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("notice"));
    notice_->setTextFormat(Qt::PlainText);
    notice_->setWordWrap(true);
    notice_->setFixedWidth(320);
    column->addWidget(notice_);

    // Graphics, the pound sign and the arrows, and the colour and reverse codes art is drawn with.
    keyboard_ = new PETSCIIKeyboard(request.lowercase, PETSCIIKeyboard::Keys::charactersAndControlCodes, this);
    column->addWidget(keyboard_);
    connect(keyboard_, &PETSCIIKeyboard::typed, field_, [this](const QString& text) {
        field_->insertPlainText(text);
        field_->setFocus();
    });

    const SheetLayout::Buttons buttons = SheetLayout::addButtons(column, this);
    cancel_ = buttons.cancel;
    save_ = buttons.save;
    save_->setText(tr("Add Lines"));
    // Return starts a new line in the field; Ctrl+Return adds the lines.
    field_->installEventFilter(this);

    connect(field_, &QPlainTextEdit::textChanged, this, &ArtLinesSheet::reread);
    reread();
    field_->setFocus();
}

bool ArtLinesSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::ControlModifier) {
            if (event->type() == QEvent::KeyPress && save_->isEnabled()) save_->click();
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ArtLinesSheet::reread() {
    const UserPrompts::ArtText read = request_.read(field_->toPlainText());
    rows_ = read.problem.isEmpty() ? read.rows : std::vector<ostrel::Bytes>{};
    QStringList lines;
    for (const ostrel::Bytes& row : rows_) lines << QLatin1Char('"') + petsciiText(row, request_.lowercase) + QLatin1Char('"');
    preview_->setPlainText(lines.join(QLatin1Char('\n')));
    QStringList notices;
    if (!read.problem.isEmpty()) notices << read.problem;
    else if (rows_.size() == 1) notices << tr("1 line of art") << read.notices;
    else if (!rows_.empty()) notices << tr("%n lines of art", nullptr, static_cast<int>(rows_.size())) << read.notices;
    notice_->setText(notices.join(QLatin1Char('\n')));
    notice_->setVisible(!notices.isEmpty());
    save_->setEnabled(!rows_.empty());
}

} // namespace tavrik

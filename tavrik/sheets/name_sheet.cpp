#include "tavrik/sheets/name_sheet.h"

// project
#include "tavrik/platform/fonts.h"
#include "tavrik/sheets/limited_field.h"
#include "tavrik/sheets/petscii_keyboard.h"
#include "tavrik/sheets/petscii_preview.h"
#include "tavrik/sheets/sheet_layout.h"

// Qt
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrik {

NameSheet::NameSheet(const QString& title, const QString& label, const QString& text, int maxLength,
                     bool lowercase, Problem problem, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    QVBoxLayout* column = SheetLayout::column(this);
    column->addWidget(SheetLayout::heading(title, this));

    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("name"));
    field_->setPlaceholderText(label);
    field_->setAccessibleName(label);
    field_->setFont(Fonts::monospace(QFontInfo(QGuiApplication::font()).pixelSize()));
    field_->setFixedWidth(280);
    column->addWidget(field_);

    preview_ = new PETSCIIPreview(maxLength, lowercase, this);
    column->addWidget(preview_);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("problem"));
    problem_->setTextFormat(Qt::PlainText);
    problem_->setWordWrap(true);
    problem_->setFixedWidth(280);
    problem_->hide();
    column->addWidget(problem_);

    // Characters no keyboard has: graphics for art, the pound sign, the arrows.
    keyboard_ = new PETSCIIKeyboard(lowercase, PETSCIIKeyboard::Keys::characters, this);
    column->addWidget(keyboard_);
    connect(keyboard_, &PETSCIIKeyboard::typed, field_, [this](const QString& character) {
        field_->insert(character);
        field_->setFocus();
    });

    const SheetLayout::Buttons buttons = SheetLayout::addButtons(column, this);
    cancel_ = buttons.cancel;
    save_ = buttons.save;

    connect(field_, &QLineEdit::textChanged, preview_, &PETSCIIPreview::showText);
    connect(field_, &QLineEdit::textChanged, this, [this, problem = std::move(problem)](const QString& typed) {
        const QString why = problem ? problem(typed) : QString();
        problem_->setText(why);
        problem_->setVisible(!why.isEmpty());
        save_->setEnabled(why.isEmpty());
    });
    limitField(field_, maxLength);
    field_->setText(text);
    field_->setFocus();
}

QString NameSheet::text() const { return field_->text(); }

} // namespace tavrik

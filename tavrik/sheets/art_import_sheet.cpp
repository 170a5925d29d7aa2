#include "tavrik/sheets/art_import_sheet.h"

// project
#include "tavrik/platform/fonts.h"
#include "tavrik/platform/text.h"
#include "tavrik/sheets/sheet_layout.h"

// Qt
#include <QCheckBox>
#include <QFontInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace tavrik {

ArtImportSheet::ArtImportSheet(const UserPrompts::ArtImportRequest& request, QWidget* parent)
    : QDialog(parent), request_(request) {
    setWindowTitle(tr("Import Directory Art"));
    setWindowModality(Qt::WindowModal);
    QVBoxLayout* column = SheetLayout::column(this);
    column->addWidget(SheetLayout::heading(tr("Import “%1”").arg(request.fileName), this));

    auto* form = new QFormLayout;
    column_ = new QSpinBox(this);
    column_->setObjectName(QStringLiteral("column"));
    // Sixteen columns from here; the widest source is a 40-column screen.
    column_->setRange(1, 25);
    column_->setAccessibleName(tr("First column"));
    form->addRow(tr("First column:"), column_);
    alias_ = new QCheckBox(request.aliasName.isEmpty() ? tr("Lines load nothing (DEL)")
                                                       : tr("Lines load “%1”").arg(request.aliasName),
                           this);
    alias_->setObjectName(QStringLiteral("alias"));
    alias_->setEnabled(!request.aliasName.isEmpty());
    form->addRow(QString(), alias_);
    column->addLayout(form);

    preview_ = new QPlainTextEdit(this);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setAccessibleName(tr("Lines as the listing shows them"));
    preview_->setReadOnly(true);
    preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
    preview_->setFont(Fonts::monospace(QFontInfo(QGuiApplication::font()).pixelSize()));
    preview_->setMinimumSize(320, 260);
    column->addWidget(preview_);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("problem"));
    problem_->setTextFormat(Qt::PlainText);
    problem_->setWordWrap(true);
    problem_->hide();
    column->addWidget(problem_);

    const SheetLayout::Buttons buttons = SheetLayout::addButtons(column, this);
    import_ = buttons.save;
    import_->setText(tr("Import"));

    connect(column_, &QSpinBox::valueChanged, this, &ArtImportSheet::reread);
    connect(alias_, &QCheckBox::toggled, this, [this](bool on) {
        if (choice_) choice_->alias = on;
    });
    reread();
}

void ArtImportSheet::reread() {
    UserPrompts::ArtRows read = request_.read(column_->value() - 1);
    if (!read.problem.isEmpty()) {
        choice_.reset();
        preview_->clear();
        problem_->setText(read.problem);
    } else {
        choice_ = UserPrompts::ArtImport{read.rows, alias_->isChecked()};
        QStringList lines;
        for (const ostrel::Bytes& row : read.rows) lines << QLatin1Char('"') + petsciiText(row, request_.lowercase) + QLatin1Char('"');
        preview_->setPlainText(lines.join(QLatin1Char('\n')));
        problem_->setText(tr("%n lines of art", nullptr, static_cast<int>(read.rows.size())));
    }
    problem_->setVisible(true);
    import_->setEnabled(choice_.has_value());
}

} // namespace tavrik

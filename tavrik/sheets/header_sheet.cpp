#include "tavrik/sheets/header_sheet.h"

// project
#include "tavrik/platform/fonts.h"
#include "tavrik/sheets/limited_field.h"
#include "tavrik/sheets/petscii_preview.h"
#include "tavrik/sheets/sheet_layout.h"

// Qt
#include <QFontInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrik {

HeaderSheet::HeaderSheet(const QString& name, const QString& idArea, bool lowercase, QWidget* parent)
    : QDialog(parent) {
    const QString title = tr("Disk Name & ID");
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    QVBoxLayout* column = SheetLayout::column(this);
    column->addWidget(SheetLayout::heading(title, this));

    auto* formBox = new QWidget(this);
    formBox->setFixedWidth(300);
    auto* form = new QFormLayout(formBox);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const QFont mono = Fonts::monospace(QFontInfo(QGuiApplication::font()).pixelSize());
    name_ = new QLineEdit(formBox);
    name_->setObjectName(QStringLiteral("name"));
    id_ = new QLineEdit(formBox);
    id_->setObjectName(QStringLiteral("id"));
    for (QLineEdit* field : {name_, id_}) field->setFont(mono);
    form->addRow(tr("Name"), name_);
    id_->setToolTip(tr("The five characters after the name: the ID, the character between and the DOS type"));
    form->addRow(tr("ID and DOS type"), id_);
    column->addWidget(formBox);

    preview_ = new PETSCIIPreview(nameLimit, lowercase, this);
    column->addWidget(preview_);
    connect(name_, &QLineEdit::textChanged, preview_, &PETSCIIPreview::showText);
    limitField(name_, nameLimit);
    limitField(id_, idAreaLimit);
    name_->setText(name);
    id_->setText(idArea);

    const SheetLayout::Buttons buttons = SheetLayout::addButtons(column, this);
    cancel_ = buttons.cancel;
    save_ = buttons.save;
    save_->setText(tr("Change"));
    name_->setFocus();
}

QString HeaderSheet::name() const { return name_->text(); }
QString HeaderSheet::id() const { return id_->text(); }

} // namespace tavrik

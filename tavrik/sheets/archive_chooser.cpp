#include "tavrik/sheets/archive_chooser.h"

// Qt
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrik {

ArchiveChooser::ArchiveChooser(QWidget* parent, const QString& archiveName, const QStringList& members)
    : QDialog(parent) {
    setWindowTitle(tr("Open from “%1”").arg(archiveName));
    auto* label = new QLabel(tr("“%1” holds %n disk images. Choose the ones to open.", nullptr,
                                static_cast<int>(members.size())).arg(archiveName), this);
    label->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("archiveImages"));
    list_->setAccessibleName(tr("Disk images"));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->addItems(members);
    list_->setCurrentRow(0);

    auto* buttons = new QDialogButtonBox(this);
    open_ = buttons->addButton(tr("Open"), QDialogButtonBox::AcceptRole);
    open_->setDefault(true);
    QPushButton* all = buttons->addButton(tr("Open All"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel);

    connect(open_, &QPushButton::clicked, this, [this] {
        // The archive's order, whatever order the rows were picked in.
        for (int row = 0; row < list_->count(); ++row)
            if (list_->item(row)->isSelected()) chosen_ << list_->item(row)->text();
        accept();
    });
    connect(all, &QPushButton::clicked, this, [this, members] {
        chosen_ = members;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, open_, &QPushButton::click);
    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this] { open_->setEnabled(!list_->selectedItems().isEmpty()); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addWidget(buttons);
}

} // namespace tavrik

#include "tavrik/sheets/qt_prompts.h"

// project
#include "ostrel/sizes.h"
#include "tavrik/commands/command_texts.h"
#include "tavrik/sheets/archive_chooser.h"
#include "tavrik/sheets/art_import_sheet.h"
#include "tavrik/sheets/art_lines_sheet.h"
#include "tavrik/sheets/file_viewer_sheet.h"
#include "tavrik/sheets/header_sheet.h"
#include "tavrik/document/image_file.h"
#include "tavrik/sheets/name_sheet.h"
#include "tavrik/sheets/properties_sheet.h"
#include "tavrik/sheets/sector_editor_sheet.h"

// Qt
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

// std
#include <utility>
#include <vector>

namespace tavrik {

namespace {

/// The title in bold over the message, in a box wide enough not to wrap a short sentence.
void prepare(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    if (auto* title = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
    }
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(380, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& message) {
    QMessageBox box(icon, title, title, QMessageBox::Ok, parent);
    box.setInformativeText(message);
    prepare(box);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
}

/// Sheets stay over their window; with no window they block the whole application.
void runModal(QDialog& dialog, QWidget* parent) {
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog.exec();
}

} // namespace

QString QtPrompts::startIn(const QString& folder) const {
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    return lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_;
}

QStringList QtPrompts::getOpenFileNames(QWidget* parent, const QString& caption, const QStringList& filters,
                                     const QString& startFolder) {
    const QStringList files =
        QFileDialog::getOpenFileNames(parent, caption, startIn(startFolder), filters.join(QStringLiteral(";;")));
    if (!files.isEmpty()) lastFolder_ = QFileInfo(files.first()).absolutePath();
    return files;
}

QStringList QtPrompts::chooseItems(QWidget* parent, const OpenPanel& panel) {
    QFileDialog dialog(parent, panel.message, startIn(panel.startFolder));
    // Qt's own dialog, so the confirm button reads as the command does.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(panel.folder ? QFileDialog::Directory : QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::ShowDirsOnly, panel.folder);
    dialog.setLabelText(QFileDialog::Accept, panel.action);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted) return {};
    QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty())
        lastFolder_ = panel.folder ? chosen.first() : QFileInfo(chosen.first()).absolutePath();
    if (panel.folder && chosen.size() > 1) chosen = chosen.mid(0, 1);
    return chosen;
}

QStringList QtPrompts::chooseArchiveImages(QWidget* parent, const QString& archiveName, const QStringList& members) {
    ArchiveChooser chooser(parent, archiveName, members);
    chooser.setWindowModality(Qt::ApplicationModal);
    if (chooser.exec() != QDialog::Accepted) return {};
    return chooser.chosen();
}

std::optional<UserPrompts::SaveTarget> QtPrompts::getSaveFileName(QWidget* parent,
                                                                 const SavePanel& panel) {
    QString start = panel.proposedName;
    if (QFileInfo(start).isRelative())
        start = QDir(lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_).filePath(start);

    QFileDialog dialog(parent, panel.caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(panel.filters);
    dialog.selectNameFilter(panel.filters.contains(panel.selectedFilter) ? panel.selectedFilter
                                                                         : panel.filters.value(0));
    // The dialog adds the suffix before it checks for an existing file, so the question
    // about replacing names the file that is really written.
    dialog.setDefaultSuffix(panel.defaultSuffix);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        const QString extension = filterExtension(filter);
        if (!extension.isEmpty()) dialog.setDefaultSuffix(extension);
    });
    dialog.setDirectory(QFileInfo(start).absolutePath());
    dialog.selectFile(QFileInfo(start).fileName());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty()) return std::nullopt;
    lastFolder_ = QFileInfo(path).absolutePath();
    return SaveTarget{path, dialog.selectedNameFilter()};
}

bool QtPrompts::confirmReplace(QWidget* parent, const QString& fileName) {
    QMessageBox box(QMessageBox::Warning, fileName,
                    tr("“%1” already exists. Do you want to replace it?").arg(fileName),
                    QMessageBox::Cancel, parent);
    QPushButton* replace = box.addButton(tr("Replace"), QMessageBox::DestructiveRole);
    box.setInformativeText(tr("Replacing it overwrites its current contents."));
    prepare(box);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
    return box.clickedButton() == replace;
}


void QtPrompts::showAlert(QWidget* parent, const QString& title, const QString& message) {
    showMessage(parent, QMessageBox::Warning, title, message);
}

void QtPrompts::showAbout(QWidget* parent) {
    QMessageBox::about(parent, tr("About Tavrik"), CommandTexts::aboutText());
}

void QtPrompts::showInformation(QWidget* parent, const QString& title, const QString& message) {
    showMessage(parent, QMessageBox::Information, title, message);
}

bool QtPrompts::confirm(QWidget* parent, const Confirmation& confirmation) {
    QMessageBox box(confirmation.destructive ? QMessageBox::Warning : QMessageBox::Question, confirmation.title,
                    confirmation.title, QMessageBox::Cancel, parent);
    box.setInformativeText(confirmation.message);
    prepare(box);
    QPushButton* action = box.addButton(
        confirmation.action, confirmation.destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    box.setDefaultButton(action);
    box.setEscapeButton(QMessageBox::Cancel);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
    return box.clickedButton() == action;
}

std::optional<QString> QtPrompts::editName(QWidget* parent, const NameRequest& request) {
    NameSheet sheet(request.title, request.label, request.text, request.maxLength, request.lowercase, request.problem,
                    parent);
    runModal(sheet, parent);
    if (sheet.result() != QDialog::Accepted) return std::nullopt;
    return sheet.text();
}

std::optional<std::vector<ostrel::Bytes>> QtPrompts::drawArtLines(QWidget* parent, const ArtLinesRequest& request) {
    ArtLinesSheet sheet(request, parent);
    runModal(sheet, parent);
    if (sheet.result() != QDialog::Accepted || sheet.rows().empty()) return std::nullopt;
    return sheet.rows();
}

std::optional<UserPrompts::ArtImport> QtPrompts::importArt(QWidget* parent, const ArtImportRequest& request) {
    ArtImportSheet sheet(request, parent);
    runModal(sheet, parent);
    if (sheet.result() != QDialog::Accepted) return std::nullopt;
    return sheet.choice();
}

std::optional<UserPrompts::HeaderFields> QtPrompts::editHeader(QWidget* parent, const HeaderFields& fields,
                                                              bool lowercase) {
    HeaderSheet sheet(fields.name, fields.id, lowercase, parent);
    runModal(sheet, parent);
    if (sheet.result() != QDialog::Accepted) return std::nullopt;
    return HeaderFields{sheet.name(), sheet.id()};
}

std::optional<ostrel::DiskImage::EntryChange> QtPrompts::editProperties(QWidget* parent,
                                                                        const PropertiesRequest& request) {
    PropertiesSheet sheet(request, parent);
    runModal(sheet, parent);
    if (sheet.result() != QDialog::Accepted) return std::nullopt;
    return sheet.change();
}

void QtPrompts::showFile(QWidget* parent, const ViewedFile& file, bool lowercase) {
    FileViewerSheet sheet(file, lowercase, this, parent);
    runModal(sheet, parent);
}

void QtPrompts::editSector(QWidget* parent, SectorSession& session, ostrel::TrackSector at) {
    SectorEditorSheet sheet(session, at, parent);
    runModal(sheet, parent);
}

UserPrompts::SaveChanges QtPrompts::askSaveChanges(QWidget* parent, const QString& documentName) {
    QMessageBox box(QMessageBox::Warning, documentName,
                    tr("Do you want to save the changes made to “%1”?").arg(documentName),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setInformativeText(tr("Your changes will be lost if you don't save them."));
    prepare(box);
    box.setDefaultButton(QMessageBox::Save);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    switch (box.exec()) {
    case QMessageBox::Save: return SaveChanges::save;
    case QMessageBox::Discard: return SaveChanges::discard;
    default: return SaveChanges::cancel;
    }
}

UserPrompts::ChangedFile QtPrompts::askChangedFile(QWidget* parent, const QString& documentName) {
    QMessageBox box(QMessageBox::Warning, documentName,
                    tr("“%1” was changed by another program.").arg(documentName),
                    QMessageBox::Cancel, parent);
    QPushButton* overwrite = box.addButton(tr("Overwrite"), QMessageBox::DestructiveRole);
    QPushButton* reload = box.addButton(tr("Reload"), QMessageBox::ResetRole);
    box.setInformativeText(tr("Overwrite replaces the file with this window's disk. "
                                       "Reload shows the file as it is now and discards this window's changes."));
    prepare(box);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
    if (box.clickedButton() == overwrite) return ChangedFile::overwrite;
    if (box.clickedButton() == reload) return ChangedFile::reload;
    return ChangedFile::cancel;
}

UserPrompts::UnprotectedBlocks QtPrompts::askUnprotectedBlocks(QWidget* parent, int blocks) {
    const QString text =
        blocks == 1 ? tr("The block map marks 1 block of a file on this disk as free. Writing now may overwrite it.")
                    : tr("The block map marks %n blocks of files on this disk as free. Writing now may overwrite them.",
                         nullptr, blocks);
    QMessageBox box(QMessageBox::Warning, text, text, QMessageBox::NoButton, parent);
    prepare(box);
    QPushButton* validate = box.addButton(tr("Validate First"), QMessageBox::AcceptRole);
    QPushButton* anyway = box.addButton(tr("Add Anyway"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(validate);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
    if (box.clickedButton() == validate) return UnprotectedBlocks::validateFirst;
    if (box.clickedButton() == anyway) return UnprotectedBlocks::addAnyway;
    return UnprotectedBlocks::cancel;
}

UserPrompts::LockedFiles QtPrompts::askDeleteLocked(QWidget* parent, const QString& title, const QString& message) {
    QMessageBox box(QMessageBox::Warning, title, title, QMessageBox::NoButton, parent);
    box.setInformativeText(message);
    prepare(box);
    QPushButton* all = box.addButton(tr("Delete All"), QMessageBox::DestructiveRole);
    // As the drive's scratch command does, locked files stay unless the user says otherwise.
    QPushButton* skip = box.addButton(tr("Skip Locked"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(skip);
    box.setEscapeButton(QMessageBox::Cancel);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
    if (box.clickedButton() == all) return LockedFiles::deleteAll;
    if (box.clickedButton() == skip) return LockedFiles::skipLocked;
    return LockedFiles::cancel;
}

std::optional<ostrel::CBMFileType> QtPrompts::askUndeleteType(QWidget* parent, const QString& name,
                                                              ostrel::CBMFileType likely) {
    const QString title = tr("Undelete “%1” as which type?").arg(name);
    QMessageBox box(QMessageBox::Question, title, title, QMessageBox::NoButton, parent);
    box.setInformativeText(tr("Scratching a file clears its type. Its contents suggest %1; you can choose another.")
                               .arg(QString::fromLatin1(ostrel::label(likely))));
    prepare(box);
    const std::pair<ostrel::CBMFileType, QString> types[] = {
        {ostrel::CBMFileType::prg, tr("&PRG")},
        {ostrel::CBMFileType::seq, tr("&SEQ")},
        {ostrel::CBMFileType::usr, tr("&USR")},
        {ostrel::CBMFileType::rel, tr("&REL")},
    };
    std::vector<std::pair<QAbstractButton*, ostrel::CBMFileType>> buttons;
    for (const auto& [type, text] : types) {
        QPushButton* button = box.addButton(text, QMessageBox::AcceptRole);
        if (type == likely) box.setDefaultButton(button);
        buttons.emplace_back(button, type);
    }
    box.addButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
    for (const auto& [button, type] : buttons)
        if (box.clickedButton() == button) return type;
    return std::nullopt;
}

std::optional<int> QtPrompts::askRecordLength(QWidget* parent, const QString& fileName) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(tr("Record Length"));
    dialog.setLabelText(tr("“%1” is a REL file. How many bytes does each of its records hold (1 to 254)?").arg(fileName));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(ostrel::minRecordLength, ostrel::maxRecordLength);
    // A common choice for records of text; the user sets the file's own.
    dialog.setIntValue(64);
    dialog.setOkButtonText(tr("&Add"));
    dialog.setCancelButtonText(tr("Cancel"));
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.intValue();
}

UserPrompts::UnownedBlocks QtPrompts::askValidateUnowned(QWidget* parent, int blocks,
                                                         const QString& directoryWarning) {
    QMessageBox box(QMessageBox::Warning, CommandTexts::validateTitle(),
                    CommandTexts::unownedBlocksMessage(blocks, directoryWarning), QMessageBox::NoButton, parent);
    box.setInformativeText(CommandTexts::unownedBlocksDetails());
    prepare(box);
    QPushButton* keep = box.addButton(tr("Keep Them Used"), QMessageBox::AcceptRole);
    QPushButton* free = box.addButton(tr("Free Them"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(keep);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
    if (box.clickedButton() == keep) return UnownedBlocks::keepThemUsed;
    if (box.clickedButton() == free) return UnownedBlocks::freeThem;
    return UnownedBlocks::cancel;
}

} // namespace tavrik

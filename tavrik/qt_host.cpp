#include "tavrik/qt_host.h"

// Qt
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace tavrik {

QStringList QtHost::getOpenFileNames(QWidget* parent, const QString& caption,
                                     const QStringList& filters) {
    const QStringList files = QFileDialog::getOpenFileNames(
        parent, caption, lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_,
        filters.join(QStringLiteral(";;")));
    if (!files.isEmpty()) lastFolder_ = QFileInfo(files.first()).absolutePath();
    return files;
}

std::optional<HostInterface::SaveTarget> QtHost::getSaveFileName(QWidget* parent,
                                                                 const QString& caption,
                                                                 const QString& proposedName,
                                                                 const QStringList& filters,
                                                                 const QString& selectedFilter) {
    const QFileInfo proposed(proposedName);
    QString start = proposedName;
    if (proposed.isRelative())
        start = QDir(lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_).filePath(proposedName);
    QString selected = filters.contains(selectedFilter) ? selectedFilter : filters.value(0);
    const QString path = QFileDialog::getSaveFileName(parent, caption, start,
                                                      filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty()) return std::nullopt;
    lastFolder_ = QFileInfo(path).absolutePath();
    return SaveTarget{path, selected};
}

void QtHost::showAlert(QWidget* parent, const QString& title, const QString& message) {
    QMessageBox box(QMessageBox::Warning, title, title, QMessageBox::Ok, parent);
    box.setInformativeText(message);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
}

HostInterface::SaveChanges QtHost::askSaveChanges(QWidget* parent, const QString& documentName) {
    QMessageBox box(QMessageBox::Warning, documentName,
                    QObject::tr("Do you want to save the changes made to “%1”?").arg(documentName),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setInformativeText(QObject::tr("Your changes will be lost if you don't save them."));
    box.setDefaultButton(QMessageBox::Save);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    switch (box.exec()) {
    case QMessageBox::Save: return SaveChanges::save;
    case QMessageBox::Discard: return SaveChanges::discard;
    default: return SaveChanges::cancel;
    }
}

} // namespace tavrik

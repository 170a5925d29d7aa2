#pragma once

// project
#include "tavrik/platform/user_prompts.h"

// Qt
#include <QCoreApplication>

namespace tavrik {

/// The real prompts: QFileDialog, QMessageBox and the sheets.
class QtPrompts : public UserPrompts {
    Q_DECLARE_TR_FUNCTIONS(QtPrompts)

public:
    QStringList getOpenFileNames(QWidget* parent, const QString& caption,
                                 const QStringList& filters, const QString& startFolder) override;
    QStringList chooseItems(QWidget* parent, const OpenPanel& panel) override;
    QStringList chooseArchiveImages(QWidget* parent, const QString& archiveName, const QStringList& members) override;
    std::optional<SaveTarget> getSaveFileName(QWidget* parent, const SavePanel& panel) override;
    bool confirmReplace(QWidget* parent, const QString& fileName) override;
    void showAlert(QWidget* parent, const QString& title, const QString& message) override;
    void showInformation(QWidget* parent, const QString& title, const QString& message) override;
    bool confirm(QWidget* parent, const Confirmation& confirmation) override;
    std::optional<QString> editName(QWidget* parent, const NameRequest& request) override;
    std::optional<std::vector<ostrel::Bytes>> drawArtLines(QWidget* parent, const ArtLinesRequest& request) override;
    std::optional<HeaderFields> editHeader(QWidget* parent, const HeaderFields& fields, bool lowercase) override;
    std::optional<ArtImport> importArt(QWidget* parent, const ArtImportRequest& request) override;
    std::optional<ostrel::DiskImage::EntryChange> editProperties(QWidget* parent,
                                                                 const PropertiesRequest& request) override;
    void showFile(QWidget* parent, const ViewedFile& file, bool lowercase) override;
    void showAbout(QWidget* parent) override;
    void editSector(QWidget* parent, SectorSession& session, ostrel::TrackSector at) override;
    UnprotectedBlocks askUnprotectedBlocks(QWidget* parent, int blocks) override;
    LockedFiles askDeleteLocked(QWidget* parent, const QString& title, const QString& message) override;
    UnownedBlocks askValidateUnowned(QWidget* parent, int blocks, const QString& directoryWarning) override;
    SaveChanges askSaveChanges(QWidget* parent, const QString& documentName) override;
    ChangedFile askChangedFile(QWidget* parent, const QString& documentName) override;
    std::optional<ostrel::CBMFileType> askUndeleteType(QWidget* parent, const QString& name,
                                                       ostrel::CBMFileType likely) override;
    std::optional<int> askRecordLength(QWidget* parent, const QString& fileName) override;

private:
    /// `folder` when it is one, else the last folder any panel showed, else home.
    [[nodiscard]] QString startIn(const QString& folder) const;
    QString lastFolder_;
};

} // namespace tavrik

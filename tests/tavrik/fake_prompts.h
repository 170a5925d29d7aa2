#pragma once

// project
#include "tavrik/blockmap/block_health_texts.h"
#include "tavrik/sheets/file_viewer_sheet.h"
#include "tavrik/platform/sector_session.h"
#include "tavrik/platform/user_prompts.h"

// Qt
#include <QList>
#include <QString>
#include <QStringList>

// std
#include <functional>
#include <optional>

namespace tavrik_test {

/// Prompts whose answers are scripted in advance and which are recorded as they are asked.
/// A prompt with no scripted answer counts as unexpected and is answered with cancel.
class FakePrompts : public tavrik::UserPrompts {
public:
    struct Alert {
        QString title;
        QString message;
        /// A report of success rather than a failure.
        bool information = false;
    };
    struct Viewed {
        tavrik::ViewedFile file;
        bool lowercase = false;
    };
    using NameAnswer = std::function<std::optional<QString>(const NameRequest&)>;
    using HeaderAnswer = std::function<std::optional<HeaderFields>(const HeaderFields&)>;

    QList<QStringList> openAnswers;
    /// Answers to chooseItems(); each may also act, like another program writing a file.
    QList<std::function<QStringList()>> chooseAnswers;
    /// Answers to chooseArchiveImages(), given the members offered.
    QList<std::function<QStringList(const QStringList&)>> archiveAnswers;
    QList<std::optional<SaveTarget>> saveAnswers;
    /// Answers to importArt(), given the request (which reads the file).
    QList<std::function<std::optional<ArtImport>(const ArtImportRequest&)>> artAnswers;
    /// Answers to drawArtLines(), given the request (which reads the typed text).
    QList<std::function<std::optional<std::vector<ostrel::Bytes>>(const ArtLinesRequest&)>> artLinesAnswers;
    QList<SaveChanges> saveChangesAnswers;
    QList<bool> replaceAnswers;
    QList<ChangedFile> changedFileAnswers;
    QList<bool> confirmAnswers;
    QList<UnprotectedBlocks> unprotectedAnswers;
    QList<UnownedBlocks> unownedAnswers;
    QList<LockedFiles> lockedAnswers;
    QList<NameAnswer> nameAnswers;
    QList<HeaderAnswer> headerAnswers;
    /// Answers to editProperties(), given the request.
    QList<std::function<std::optional<ostrel::DiskImage::EntryChange>(const PropertiesRequest&)>> propertiesAnswers;
    /// Answers to askUndeleteType(), given the type offered first.
    QList<std::function<std::optional<ostrel::CBMFileType>(ostrel::CBMFileType)>> undeleteTypeAnswers;
    /// Answers to askRecordLength(); nothing cancels.
    QList<std::optional<int>> recordLengthAnswers;

    QList<QStringList> openRequests;
    QStringList openFolders;
    QList<OpenPanel> chooseRequests;
    QList<ArtImportRequest> artRequests;
    QList<ArtLinesRequest> artLinesRequests;
    /// The archive's name and its images, for each question.
    QList<QPair<QString, QStringList>> archiveRequests;
    QList<SavePanel> saveRequests;
    QStringList replaceAsked;
    QStringList changedFileAsked;
    QStringList saveChangesAsked;
    QList<int> unprotectedAsked;
    QList<int> unownedAsked;
    /// Title and message of each locked-files question.
    QList<QPair<QString, QString>> lockedAsked;
    QStringList directoryWarnings;
    QList<Alert> alerts;
    QList<Confirmation> confirmations;
    QList<NameRequest> nameRequests;
    QList<HeaderFields> headerRequests;
    QList<PropertiesRequest> propertiesRequests;
    /// The name and the type offered first, for each undelete question.
    QList<QPair<QString, ostrel::CBMFileType>> undeleteTypeAsked;
    /// The file named in each record length question.
    QStringList recordLengthAsked;
    QList<Viewed> viewed;
    /// The sector each editor opened on.
    QList<ostrel::TrackSector> sectorsShown;
    /// What the user does in the sector editor, when a test scripts it.
    std::function<void(tavrik::SectorSession&, ostrel::TrackSector)> sectorEdits;
    int unexpected = 0;
    int aboutShown = 0;

    /// The sheet saves `text`.
    static NameAnswer saves(const QString& text) {
        return [text](const NameRequest&) { return std::optional<QString>(text); };
    }
    /// The sheet saves the text it opened with.
    static NameAnswer savesUnchanged() {
        return [](const NameRequest& request) { return std::optional<QString>(request.text); };
    }
    static HeaderAnswer savesHeader(const std::function<HeaderFields(HeaderFields)>& edit) {
        return [edit](const HeaderFields& shown) { return std::optional<HeaderFields>(edit(shown)); };
    }

    QStringList getOpenFileNames(QWidget*, const QString&, const QStringList& filters,
                                 const QString& startFolder) override {
        openRequests.append(filters);
        openFolders.append(startFolder);
        if (openAnswers.isEmpty()) return ++unexpected, QStringList();
        return openAnswers.takeFirst();
    }

    /// The panel returns `paths`.
    static std::function<QStringList()> chooses(const QStringList& paths) {
        return [paths] { return paths; };
    }

    QStringList chooseItems(QWidget*, const OpenPanel& panel) override {
        chooseRequests.append(panel);
        if (chooseAnswers.isEmpty()) return ++unexpected, QStringList();
        return chooseAnswers.takeFirst()();
    }

    QStringList chooseArchiveImages(QWidget*, const QString& archiveName, const QStringList& members) override {
        archiveRequests.append({archiveName, members});
        if (archiveAnswers.isEmpty()) return ++unexpected, QStringList();
        return archiveAnswers.takeFirst()(members);
    }

    std::optional<SaveTarget> getSaveFileName(QWidget*, const SavePanel& panel) override {
        saveRequests.append(panel);
        if (saveAnswers.isEmpty()) return ++unexpected, std::nullopt;
        return saveAnswers.takeFirst();
    }

    bool confirmReplace(QWidget*, const QString& fileName) override {
        replaceAsked.append(fileName);
        if (replaceAnswers.isEmpty()) return ++unexpected, false;
        return replaceAnswers.takeFirst();
    }

    void showAlert(QWidget*, const QString& title, const QString& message) override {
        alerts.append({title, message, false});
    }

    void showAbout(QWidget*) override { ++aboutShown; }

    void showInformation(QWidget*, const QString& title, const QString& message) override {
        alerts.append({title, message, true});
    }

    bool confirm(QWidget*, const Confirmation& confirmation) override {
        confirmations.append(confirmation);
        if (confirmAnswers.isEmpty()) return ++unexpected, false;
        return confirmAnswers.takeFirst();
    }

    std::optional<QString> editName(QWidget*, const NameRequest& request) override {
        nameRequests.append(request);
        if (nameAnswers.isEmpty()) return ++unexpected, std::nullopt;
        return nameAnswers.takeFirst()(request);
    }

    std::optional<HeaderFields> editHeader(QWidget*, const HeaderFields& fields, bool) override {
        headerRequests.append(fields);
        if (headerAnswers.isEmpty()) return ++unexpected, std::nullopt;
        return headerAnswers.takeFirst()(fields);
    }

    std::optional<ostrel::DiskImage::EntryChange> editProperties(QWidget*, const PropertiesRequest& request) override {
        propertiesRequests.append(request);
        if (propertiesAnswers.isEmpty()) return ++unexpected, std::nullopt;
        return propertiesAnswers.takeFirst()(request);
    }
    std::optional<std::vector<ostrel::Bytes>> drawArtLines(QWidget*, const ArtLinesRequest& request) override {
        artLinesRequests.append(request);
        if (artLinesAnswers.isEmpty()) return ++unexpected, std::nullopt;
        return artLinesAnswers.takeFirst()(request);
    }
    /// The sheet adds the lines the typed text gives, as its Save would: none when it cannot be read.
    static std::function<std::optional<std::vector<ostrel::Bytes>>(const ArtLinesRequest&)> drawsLines(const QString& text) {
        return [text](const ArtLinesRequest& request) -> std::optional<std::vector<ostrel::Bytes>> {
            ArtText read = request.read(text);
            if (!read.problem.isEmpty() || read.rows.empty()) return std::nullopt;
            return read.rows;
        };
    }

    std::optional<ArtImport> importArt(QWidget*, const ArtImportRequest& request) override {
        artRequests.append(request);
        if (artAnswers.isEmpty()) return ++unexpected, std::nullopt;
        return artAnswers.takeFirst()(request);
    }
    /// The sheet imports what the file gives from `column`, loading the selected file or not.
    static std::function<std::optional<ArtImport>(const ArtImportRequest&)> importsFrom(int column, bool alias) {
        return [column, alias](const ArtImportRequest& request) -> std::optional<ArtImport> {
            ArtRows read = request.read(column);
            if (!read.problem.isEmpty()) return std::nullopt;
            return ArtImport{read.rows, alias};
        };
    }

    void showFile(QWidget*, const tavrik::ViewedFile& file, bool lowercase) override {
        viewed.append({file, lowercase});
    }

    void editSector(QWidget*, tavrik::SectorSession& session, ostrel::TrackSector at) override {
        sectorsShown.append(at);
        if (sectorEdits) sectorEdits(session, at);
    }

    UnprotectedBlocks askUnprotectedBlocks(QWidget*, int blocks) override {
        unprotectedAsked.append(blocks);
        if (unprotectedAnswers.isEmpty()) return ++unexpected, UnprotectedBlocks::cancel;
        return unprotectedAnswers.takeFirst();
    }

    LockedFiles askDeleteLocked(QWidget*, const QString& title, const QString& message) override {
        lockedAsked.append({title, message});
        if (lockedAnswers.isEmpty()) return ++unexpected, LockedFiles::cancel;
        return lockedAnswers.takeFirst();
    }

    std::optional<ostrel::CBMFileType> askUndeleteType(QWidget*, const QString& name, ostrel::CBMFileType likely) override {
        undeleteTypeAsked.append({name, likely});
        if (undeleteTypeAnswers.isEmpty()) return ++unexpected, std::nullopt;
        return undeleteTypeAnswers.takeFirst()(likely);
    }

    std::optional<int> askRecordLength(QWidget*, const QString& fileName) override {
        recordLengthAsked.append(fileName);
        if (recordLengthAnswers.isEmpty()) return ++unexpected, std::nullopt;
        return recordLengthAnswers.takeFirst();
    }

    UnownedBlocks askValidateUnowned(QWidget*, int blocks, const QString& directoryWarning) override {
        unownedAsked.append(blocks);
        directoryWarnings.append(directoryWarning);
        if (unownedAnswers.isEmpty()) return ++unexpected, UnownedBlocks::cancel;
        return unownedAnswers.takeFirst();
    }

    SaveChanges askSaveChanges(QWidget*, const QString& documentName) override {
        saveChangesAsked.append(documentName);
        if (saveChangesAnswers.isEmpty()) return ++unexpected, SaveChanges::cancel;
        return saveChangesAnswers.takeFirst();
    }

    ChangedFile askChangedFile(QWidget*, const QString& documentName) override {
        changedFileAsked.append(documentName);
        if (changedFileAnswers.isEmpty()) return ++unexpected, ChangedFile::cancel;
        return changedFileAnswers.takeFirst();
    }
};

} // namespace tavrik_test

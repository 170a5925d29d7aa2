#pragma once

// Qt
#include <QFileInfo>
#include <QString>
#include <QStringList>

// project
#include "ostrel/dir_entry.h"
#include "ostrel/disk_image.h"
#include "ostrel/types.h"

// std
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace tavrik {

struct ViewedFile;
class SectorSession;

/// Every panel, alert and confirmation the application shows goes through this interface,
/// so tests can script the answers and never block on a real dialog.
class UserPrompts {
public:
    struct SavePanel {
        QString caption;
        /// A file name, or a path whose folder the panel starts in.
        QString proposedName;
        QStringList filters;
        /// The one of `filters` chosen at first.
        QString selectedFilter;
        /// Added by the panel itself to a typed name without an extension, so it asks about
        /// replacing the file that will really be written.
        QString defaultSuffix;
    };

    struct SaveTarget {
        QString path;
        /// The filter the user chose, one of those offered.
        QString filter;
    };

    /// A question with one action button besides Cancel.
    struct Confirmation {
        QString title;
        QString message;
        QString action;
        /// The action destroys something (it can still be undone).
        bool destructive = false;
    };

    /// The rename sheet's set-up.
    struct NameRequest {
        QString title;
        QString label;
        QString text;
        int maxLength = 16;
        bool lowercase = false;
        /// Why a text cannot be saved, or nothing when it can; the sheet keeps Save disabled
        /// and says why until it can. Empty when every text can be saved.
        std::function<QString(const QString&)> problem;
    };

    /// The disk name and the ID area (the ID, the byte between and the DOS type, five
    /// characters as the listing shows them), as the header sheet opens with them and as it
    /// saves them.
    struct HeaderFields {
        QString name;
        QString id;
    };

    /// The properties sheet's set-up: the entry as it stands and its name field as the
    /// window lists it, quotes included ("ARCHON"(1983)).
    struct PropertiesRequest {
        ostrel::DirEntry entry;
        QString name;
        /// Why a change cannot be written (the engine's words), or empty when it can; the
        /// sheet says why and keeps Change disabled until it can.
        std::function<QString(const ostrel::DiskImage::EntryChange&)> problem;
    };

    /// An open panel for choosing existing items: several files, or one folder.
    struct OpenPanel {
        QString message;
        /// The confirm button's text.
        QString action;
        /// One folder, which the user may create in the panel; otherwise files only.
        bool folder = false;
        /// Where the panel opens; the last folder of any panel when empty.
        QString startFolder;
    };

    /// A picture file's rows read from one column, or why it cannot be read there.
    struct ArtRows {
        std::vector<ostrel::Bytes> rows;
        QString problem;
    };
    /// The import sheet's set-up: the file, how to read it from a column (from 0), and
    /// the selected file that lines may load, when there is one.
    struct ArtImportRequest {
        QString fileName;
        std::function<ArtRows(int column)> read;
        bool lowercase = false;
        /// Empty when no single file is selected.
        QString aliasName;
    };
    /// What the import sheet saves.
    struct ArtImport {
        std::vector<ostrel::Bytes> rows;
        /// The lines load the selected file.
        bool alias = false;
    };

    /// Lines of art typed as text: the rows in order and what reading cut or left empty,
    /// or why the text cannot be read.
    struct ArtText {
        std::vector<ostrel::Bytes> rows;
        QStringList notices;
        QString problem;
    };
    /// The art lines sheet's set-up: how to read what is typed.
    struct ArtLinesRequest {
        std::function<ArtText(const QString& text)> read;
        bool lowercase = false;
    };

    enum class SaveChanges { save, discard, cancel };
    /// The answer before files are written onto a disk whose BAM marks file blocks free.
    enum class UnprotectedBlocks { validateFirst, addAnyway, cancel };
    /// The answer to Validate Disk… when validate would free blocks that no file owns.
    enum class UnownedBlocks { keepThemUsed, freeThem, cancel };
    enum class ChangedFile { overwrite, reload, cancel };
    /// The answer to Delete when some of the files chosen are locked.
    enum class LockedFiles { deleteAll, skipLocked, cancel };

    virtual ~UserPrompts() = default;

    /// Empty when the user cancels.
    [[nodiscard]] virtual QStringList getOpenFileNames(QWidget* parent, const QString& caption,
                                                       const QStringList& filters, const QString& startFolder) = 0;
    /// The chosen paths in the panel's order, modal for the whole application; empty when
    /// the user cancels.
    [[nodiscard]] virtual QStringList chooseItems(QWidget* parent, const OpenPanel& panel) = 0;
    /// Which of a zip archive's disk images to open, `members` in the archive's order: the
    /// chosen ones in that order, all of them for Open All, none when the user cancels.
    [[nodiscard]] virtual QStringList chooseArchiveImages(QWidget* parent, const QString& archiveName,
                                                          const QStringList& members) = 0;
    /// Nothing when the user cancels.
    [[nodiscard]] virtual std::optional<SaveTarget> getSaveFileName(QWidget* parent,
                                                                    const SavePanel& panel) = 0;
    /// Asked before writing over an existing file at a path the user did not see in the
    /// save panel; true replaces it.
    [[nodiscard]] virtual bool confirmReplace(QWidget* parent, const QString& fileName) = 0;
    /// The panel returned `chosen`, and `path` may have had an extension added since: a file
    /// at `path` that the panel did not ask about is replaced only when the user says so.
    [[nodiscard]] bool confirmUnseenPath(QWidget* parent, const QString& chosen, const QString& path) {
        if (path == chosen || !QFileInfo::exists(path)) return true;
        return confirmReplace(parent, QFileInfo(path).fileName());
    }
    /// A failure: the title names what failed, the message says why.
    virtual void showAlert(QWidget* parent, const QString& title, const QString& message) = 0;
    /// Help ▸ About Tavrik: the version and the licence.
    virtual void showAbout(QWidget* parent) = 0;
    /// A report of something that worked.
    virtual void showInformation(QWidget* parent, const QString& title, const QString& message) = 0;
    /// True when the user chose the action.
    [[nodiscard]] virtual bool confirm(QWidget* parent, const Confirmation& confirmation) = 0;

    /// The rename sheet, window-modal; the edited text, or nothing when cancelled.
    [[nodiscard]] virtual std::optional<QString> editName(QWidget* parent, const NameRequest& request) = 0;
    /// The disk name and ID sheet, window-modal; nothing when cancelled.
    [[nodiscard]] virtual std::optional<HeaderFields> editHeader(QWidget* parent, const HeaderFields& fields,
                                                                 bool lowercase) = 0;
    /// The properties sheet, window-modal: the fields the user changed, only those set;
    /// nothing when cancelled.
    [[nodiscard]] virtual std::optional<ostrel::DiskImage::EntryChange> editProperties(
        QWidget* parent, const PropertiesRequest& request) = 0;
    /// The sheet that takes typed lines of art, window-modal: the rows to add, in order, or
    /// nothing when cancelled.
    [[nodiscard]] virtual std::optional<std::vector<ostrel::Bytes>> drawArtLines(QWidget* parent,
                                                                                 const ArtLinesRequest& request) = 0;
    /// The directory art import sheet, window-modal; nothing when cancelled.
    [[nodiscard]] virtual std::optional<ArtImport> importArt(QWidget* parent, const ArtImportRequest& request) = 0;
    /// The file viewer sheet, window-modal, until the user closes it.
    virtual void showFile(QWidget* parent, const ViewedFile& file, bool lowercase) = 0;
    /// The sector editor on `at`, window-modal, until the user closes it; it reads and
    /// changes the disk through `session`.
    virtual void editSector(QWidget* parent, SectorSession& session, ostrel::TrackSector at) = 0;
    /// Asked before adding files to a disk on which `blocks` blocks of files are marked free.
    [[nodiscard]] virtual UnprotectedBlocks askUnprotectedBlocks(QWidget* parent, int blocks) = 0;
    /// Asked in place of the validate confirmation when validate would free `blocks` blocks
    /// that are marked used and that no file owns (where fast loaders keep their data), or
    /// when the directory is damaged so that validate may miss files: `directoryWarning`
    /// then says how (BlockHealthTexts::directoryWarning()).
    [[nodiscard]] virtual UnownedBlocks askValidateUnowned(QWidget* parent, int blocks,
                                                           const QString& directoryWarning) = 0;
    /// Asked in place of the delete confirmation when some, not all, of the files are
    /// locked; the title names them.
    [[nodiscard]] virtual LockedFiles askDeleteLocked(QWidget* parent, const QString& title,
                                                      const QString& message) = 0;
    /// Asked before a modified document is closed.
    [[nodiscard]] virtual SaveChanges askSaveChanges(QWidget* parent, const QString& documentName) = 0;
    /// Asked before saving over a file that another program changed since the window read
    /// or wrote it.
    [[nodiscard]] virtual ChangedFile askChangedFile(QWidget* parent, const QString& documentName) = 0;
    /// Asked before a scratched file named `name` comes back: scratching cleared its type.
    /// `likely`, the type its contents suggest, is chosen at first; nothing on Cancel.
    [[nodiscard]] virtual std::optional<ostrel::CBMFileType> askUndeleteType(QWidget* parent, const QString& name,
                                                                            ostrel::CBMFileType likely) = 0;
    /// Asked for a REL file from this computer that does not say how long its records are
    /// (a plain .rel file): 1 to 254 bytes, or nothing on Cancel, which cancels the add.
    [[nodiscard]] virtual std::optional<int> askRecordLength(QWidget* parent, const QString& fileName) = 0;
};

} // namespace tavrik

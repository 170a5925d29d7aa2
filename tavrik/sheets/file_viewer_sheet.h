#pragma once

// project
#include "ostrel/dir_entry.h"
#include "ostrel/file_kinds.h"
#include "ostrel/file_viewer.h"
#include "ostrel/types.h"
#include "tavrik/platform/viewed_file.h"

// Qt
#include <QDialog>
#include <QUuid>

// std
#include <optional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace tavrik {

class PictureView;
class UserPrompts;

/// Shows one file read-only as what the engine recognises it as: a BASIC listing, a
/// disassembly, printed PETSCII text, a SID tune's header, a picture, character sets,
/// sprites or a screen; BASIC, hex and disassembly are always a click away on the
/// segmented control, which keeps one order for every file. Pictures are scaled by whole
/// multiples; what is shown, picture or text, can be copied or saved.
class FileViewerSheet : public QDialog {
    Q_OBJECT

public:
    using Mode = ostrel::FileViewer::Mode;

    /// Without prompts, Save Picture… and Save Text… are not offered.
    FileViewerSheet(ViewedFile file, bool lowercase, QWidget* parent = nullptr);
    FileViewerSheet(ViewedFile file, bool lowercase, UserPrompts* prompts, QWidget* parent = nullptr);

    /// The mode of what the file was recognised as; hex for an unknown file.
    [[nodiscard]] static Mode initialMode(const ViewedFile& file);

    [[nodiscard]] Mode mode() const { return mode_; }
    void setMode(Mode mode);
    /// The modes offered, in the control's order: BASIC, hex and disassembly, then the kind
    /// the file was recognised as, when it is another.
    [[nodiscard]] const std::vector<Mode>& modes() const { return modes_; }
    /// True when the file is a BASIC program; the BASIC segment is disabled otherwise.
    [[nodiscard]] bool hasListing() const { return listing_.has_value(); }
    /// What the file was recognised as ("Koala Painter picture"); empty when unknown.
    [[nodiscard]] QString kindText() const;
    /// What a text mode shows; empty in a picture mode.
    [[nodiscard]] QString text() const;
    /// Whether the current mode shows a picture.
    [[nodiscard]] bool showsPicture() const;
    /// The picture at one pixel per pixel; null in a text mode.
    [[nodiscard]] QImage picture() const;

    void setMulticolour(bool multicolour);
    /// Copy (Ctrl+C): the picture, the selected text, or all the text when none is selected.
    void copy();
    /// Puts the picture on the clipboard.
    void copyPicture();
    /// Asks where through the prompts and writes the text shown there, as UTF-8.
    void saveText();
    /// Asks where through the prompts and writes the picture there as a PNG.
    void savePicture();

    [[nodiscard]] QLabel* nameLabel() const { return name_; }
    [[nodiscard]] QLabel* detailsLabel() const { return details_; }
    /// ViewedFile::note; hidden when there is none.
    [[nodiscard]] QLabel* noteLabel() const { return note_; }
    [[nodiscard]] QWidget* modeControl() const { return modeControl_; }
    [[nodiscard]] QAbstractButton* modeButton(Mode mode) const;
    [[nodiscard]] QPlainTextEdit* content() const { return content_; }
    [[nodiscard]] PictureView* pictureView() const { return picture_; }
    [[nodiscard]] QCheckBox* multicolourBox() const { return multicolour_; }
    [[nodiscard]] QPushButton* copyButton() const { return copy_; }
    [[nodiscard]] QPushButton* saveButton() const { return save_; }
    [[nodiscard]] QPushButton* doneButton() const { return done_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] bool isProgram() const;
    [[nodiscard]] bool viewedAsPicture(Mode mode) const;
    void showCurrent();

    ViewedFile file_;
    bool lowercase_;
    UserPrompts* prompts_ = nullptr;
    ostrel::FileKinds::Recognition recognition_;
    std::vector<Mode> modes_;
    std::optional<QString> listing_;
    Mode mode_;
    std::optional<bool> multicolourChosen_;
    /// The text of a text mode as the engine gave it, for Copy and Save Text….
    QString shownText_;
    QLabel* name_ = nullptr;
    QLabel* details_ = nullptr;
    QLabel* note_ = nullptr;
    QWidget* modeControl_ = nullptr;
    QButtonGroup* modeGroup_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QPlainTextEdit* content_ = nullptr;
    PictureView* picture_ = nullptr;
    QCheckBox* multicolour_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* done_ = nullptr;
};

} // namespace tavrik

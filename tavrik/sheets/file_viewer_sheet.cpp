#include "tavrik/sheets/file_viewer_sheet.h"

// project
#include "hostio/writing.h"
#include "ostrel/file_viewer.h"
#include "ostrel/host_file.h"
#include "tavrik/commands/command_texts.h"
#include "tavrik/platform/c64_color.h"
#include "tavrik/platform/fonts.h"
#include "tavrik/platform/glyphs.h"
#include "tavrik/platform/engine_texts.h"
#include "tavrik/platform/text.h"
#include "tavrik/platform/user_prompts.h"
#include "tavrik/sheets/picture_view.h"

// Qt
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QFontInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// std
#include <algorithm>
#include <utility>

namespace tavrik {

namespace {

using Mode = ostrel::FileViewer::Mode;

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QString modeTitle(Mode mode) {
    switch (mode) {
    case Mode::basic: return QStringLiteral("BASIC");
    case Mode::hex: return FileViewerSheet::tr("Hex");
    case Mode::text: return FileViewerSheet::tr("Text");
    case Mode::disassembly: return FileViewerSheet::tr("Disassembly");
    case Mode::sid: return QStringLiteral("SID");
    case Mode::picture: return FileViewerSheet::tr("Picture");
    case Mode::charset: return FileViewerSheet::tr("Characters");
    case Mode::sprites: return FileViewerSheet::tr("Sprites");
    case Mode::screen: return FileViewerSheet::tr("Screen");
    }
    return {};
}

bool isPRG(const ViewedFile& file) { return file.entry.fileType() == ostrel::CBMFileType::prg; }

/// The segmented control's one order for every file: the modes every file has, so that they
/// never move, then the kinds, of which a file shows the one it was recognised as.
constexpr Mode controlOrder[] = {Mode::basic,   Mode::hex,    Mode::disassembly, Mode::text,  Mode::sid,
                                 Mode::picture, Mode::charset, Mode::sprites,    Mode::screen};

std::vector<Mode> inControlOrder(const std::vector<Mode>& offered) {
    std::vector<Mode> ordered;
    for (const Mode mode : controlOrder)
        if (std::find(offered.begin(), offered.end(), mode) != offered.end()) ordered.push_back(mode);
    return ordered;
}

} // namespace

FileViewerSheet::Mode FileViewerSheet::initialMode(const ViewedFile& file) {
    return ostrel::FileViewer::initialMode(file.data, isPRG(file));
}

FileViewerSheet::FileViewerSheet(ViewedFile file, bool lowercase, QWidget* parent)
    : FileViewerSheet(std::move(file), lowercase, nullptr, parent) {}

FileViewerSheet::FileViewerSheet(ViewedFile file, bool lowercase, UserPrompts* prompts, QWidget* parent)
    : QDialog(parent), file_(std::move(file)), lowercase_(lowercase), prompts_(prompts),
      recognition_(ostrel::FileKinds::recognise(file_.data, isPRG(file_))),
      modes_(inControlOrder(ostrel::FileViewer::modes(recognition_))),
      mode_(ostrel::FileViewer::initialMode(recognition_)) {
    if (const auto listing = ostrel::FileViewer::text(file_.data, isProgram(), Mode::basic, lowercase_))
        listing_ = fromUtf8(*listing);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(CommandTexts::viewerName(file_.entry, lowercase_));
    setMinimumSize(640, 420);
    resize(720, 560);
    setSizeGripEnabled(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const int body = QFontInfo(QGuiApplication::font()).pixelSize();
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 12);
    header->setSpacing(12);
    // The name and what the file is above each other, wrapping where the mode control leaves
    // them too little room: nothing of them is cut off.
    auto* about = new QVBoxLayout;
    about->setSpacing(2);
    name_ = new QLabel(CommandTexts::viewerName(file_.entry, lowercase_), this);
    name_->setObjectName(QStringLiteral("fileName"));
    name_->setTextFormat(Qt::PlainText);
    name_->setWordWrap(true);
    name_->setFont(Fonts::monospace(body + 2, true));
    about->addWidget(name_);
    QString details = CommandTexts::viewerDetails(file_.entry, file_.data.size());
    if (!kindText().isEmpty()) details += QStringLiteral(" · ") + kindText();
    details_ = new QLabel(details, this);
    details_->setObjectName(QStringLiteral("details"));
    details_->setTextFormat(Qt::PlainText);
    details_->setWordWrap(true);
    QPalette dimmed = details_->palette();
    QColor secondary = dimmed.color(QPalette::WindowText);
    secondary.setAlphaF(0.6f);
    dimmed.setColor(QPalette::WindowText, secondary);
    details_->setPalette(dimmed);
    about->addWidget(details_);
    header->addLayout(about, 1);

    // A segmented control: joined, exclusive buttons in one order for every file.
    modeControl_ = new QWidget(this);
    modeControl_->setObjectName(QStringLiteral("mode"));
    auto* segments = new QHBoxLayout(modeControl_);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    modeGroup_ = new QButtonGroup(this);
    modeGroup_->setExclusive(true);
    for (Mode mode : modes_) {
        auto* segment = new QPushButton(modeTitle(mode), modeControl_);
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        segment->setFocusPolicy(Qt::TabFocus);
        if (mode == Mode::basic && !listing_) {
            segment->setEnabled(false);
            segment->setToolTip(tr("Not a BASIC program"));
        }
        modeGroup_->addButton(segment, static_cast<int>(mode));
        segments->addWidget(segment);
    }
    connect(modeGroup_, &QButtonGroup::idClicked, this, [this](int id) { setMode(static_cast<Mode>(id)); });
    header->addWidget(modeControl_, 0, Qt::AlignTop);
    column->addLayout(header);
    note_ = new QLabel(file_.note, this);
    note_->setObjectName(QStringLiteral("note"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setContentsMargins(12, 0, 12, 12);
    note_->setVisible(!file_.note.isEmpty());
    column->addWidget(note_);
    column->addWidget(divider(this));

    stack_ = new QStackedWidget(this);
    content_ = new QPlainTextEdit(stack_);
    content_->setObjectName(QStringLiteral("content"));
    content_->setAccessibleName(tr("File contents"));
    content_->setReadOnly(true);
    content_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    content_->setLineWrapMode(QPlainTextEdit::NoWrap);
    content_->setWordWrapMode(QTextOption::NoWrap);
    content_->setFrameShape(QFrame::NoFrame);
    content_->setFont(Fonts::monospace(12));
    content_->document()->setDocumentMargin(12);
    QPalette screen = content_->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        screen.setColor(group, QPalette::Base, C64Color::blue());
        screen.setColor(group, QPalette::Text, C64Color::lightBlue());
        // Selected text shows inverted, as on the machine's own screen.
        screen.setColor(group, QPalette::Highlight, C64Color::lightBlue());
        screen.setColor(group, QPalette::HighlightedText, C64Color::blue());
    }
    content_->setPalette(screen);
    // Copy takes the selection, or the whole text when nothing is selected.
    content_->installEventFilter(this);
    stack_->addWidget(content_);
    picture_ = new PictureView(stack_);
    picture_->setAccessibleName(tr("Picture"));
    stack_->addWidget(picture_);
    column->addWidget(stack_, 1);
    column->addWidget(divider(this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 12, 12, 12);
    multicolour_ = new QCheckBox(tr("Multicolour"), this);
    multicolour_->setToolTip(tr("Draw pairs of pixels in four colours, as the machine's multicolour mode does"));
    connect(multicolour_, &QCheckBox::toggled, this, &FileViewerSheet::setMulticolour);
    footer->addWidget(multicolour_);
    copy_ = new QPushButton(tr("Copy"), this);
    copy_->setObjectName(QStringLiteral("copy"));
    copy_->setAutoDefault(false);
    copy_->setShortcut(QKeySequence::Copy);
    connect(copy_, &QPushButton::clicked, this, &FileViewerSheet::copy);
    footer->addWidget(copy_);
    save_ = new QPushButton(this);
    save_->setObjectName(QStringLiteral("save"));
    save_->setAutoDefault(false);
    connect(save_, &QPushButton::clicked, this, [this] { showsPicture() ? savePicture() : saveText(); });
    footer->addWidget(save_);
    footer->addStretch(1);
    done_ = new QPushButton(tr("Done"), this);
    done_->setDefault(true);
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(done_);
    column->addLayout(footer);

    setMode(mode_);
    content_->setFocus();
}

bool FileViewerSheet::isProgram() const { return isPRG(file_); }

bool FileViewerSheet::viewedAsPicture(Mode mode) const {
    // Printed text shows in its colours and reversed characters: a picture of the screen.
    return ostrel::FileViewer::isPicture(mode) || mode == Mode::text;
}

QAbstractButton* FileViewerSheet::modeButton(Mode mode) const { return modeGroup_->button(static_cast<int>(mode)); }

QString FileViewerSheet::kindText() const { return EngineTexts::kindText(recognition_); }

void FileViewerSheet::setMode(Mode mode) {
    if (std::find(modes_.begin(), modes_.end(), mode) == modes_.end() || (mode == Mode::basic && !listing_)) {
        const Mode recognised = ostrel::FileViewer::initialMode(recognition_);
        mode = recognised == Mode::basic && !listing_ ? Mode::hex : recognised;
    }
    mode_ = mode;
    multicolourChosen_.reset();
    modeButton(mode)->setChecked(true);
    showCurrent();
}

void FileViewerSheet::setMulticolour(bool multicolour) {
    multicolourChosen_ = multicolour;
    if (viewedAsPicture(mode_)) showCurrent();
}

void FileViewerSheet::showCurrent() {
    const bool asPicture = viewedAsPicture(mode_);
    const bool choosable = asPicture && ostrel::FileViewer::colourModeChoosable(recognition_, mode_);
    multicolour_->setVisible(choosable);
    save_->setVisible(prompts_ != nullptr);
    save_->setText(asPicture ? tr("Save Picture…") : tr("Save Text…"));
    save_->setToolTip(asPicture ? tr("Save the picture as a PNG file on this computer")
                                : tr("Save the text as a text file on this computer"));
    copy_->setToolTip(asPicture ? tr("Put the picture on the clipboard (%1)")
                                : tr("Put the selected text on the clipboard, or all of it when none is selected (%1)"));
    copy_->setToolTip(copy_->toolTip().arg(QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText)));
    if (!asPicture) {
        const auto shown = ostrel::FileViewer::text(file_.data, isProgram(), mode_, lowercase_);
        shownText_ = shown ? fromUtf8(*shown) : QString();
        content_->setPlainText(shownText_);
        stack_->setCurrentWidget(content_);
        return;
    }
    shownText_.clear();
    auto colours = ostrel::FileViewer::colourMode(recognition_, mode_);
    if (choosable && multicolourChosen_)
        colours = *multicolourChosen_ ? ostrel::Graphics::ColourMode::multicolour : ostrel::Graphics::ColourMode::hires;
    {
        const QSignalBlocker quiet(multicolour_);
        multicolour_->setChecked(colours == ostrel::Graphics::ColourMode::multicolour);
    }
    picture_->setPicture(ostrel::FileViewer::picture(file_.data, recognition_, mode_, colours, lowercase_,
                                                     Glyphs::unifont()));
    content_->clear();
    stack_->setCurrentWidget(picture_);
}

QString FileViewerSheet::text() const { return content_->toPlainText(); }

bool FileViewerSheet::showsPicture() const { return stack_->currentWidget() == picture_; }

QImage FileViewerSheet::picture() const { return showsPicture() ? picture_->image() : QImage(); }

bool FileViewerSheet::eventFilter(QObject* watched, QEvent* event) {
    // The text view takes Ctrl+C for its selection alone; with none, it would copy nothing.
    if (watched == content_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        if (event->type() == QEvent::KeyPress) copy();
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FileViewerSheet::copy() {
    if (showsPicture()) {
        copyPicture();
    } else if (content_->textCursor().hasSelection()) {
        content_->copy();
    } else {
        QGuiApplication::clipboard()->setText(shownText_);
    }
}

void FileViewerSheet::saveText() {
    if (showsPicture() || prompts_ == nullptr) return;
    const QString host = fromUtf8(ostrel::HostFile::hostFilename(file_.entry.name(), file_.entry.fileType(), lowercase_));
    UserPrompts::SavePanel panel;
    panel.caption = tr("Save Text");
    panel.proposedName = tr("%1 %2", "file name: the file's name, then the viewer's mode")
                             .arg(QFileInfo(host).completeBaseName(), modeTitle(mode_)) +
                         QStringLiteral(".txt");
    panel.filters = {tr("Text files (*.txt)"), tr("All files (*)")};
    panel.selectedFilter = panel.filters.front();
    panel.defaultSuffix = QStringLiteral("txt");
    const std::optional<UserPrompts::SaveTarget> target = prompts_->getSaveFileName(this, panel);
    if (!target || target->path.isEmpty()) return;
    QString path = target->path;
    // A name of the user's own with its own extension stays as given.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".txt");
    if (!prompts_->confirmUnseenPath(this, target->path, path)) return;
    const std::string text = toUtf8(shownText_);
    const ostrel::Bytes bytes(text.begin(), text.end());
    if (const hostio::Result written = hostio::writeAtomically(nativePath(path), bytes, hostio::Existing::replace,
                                                                hostio::Link::replace);
        !written.ok()) {
        prompts_->showAlert(this, tr("The text could not be saved"), fromUtf8(written.description));
    }
}

void FileViewerSheet::copyPicture() {
    if (!showsPicture()) return;
    QGuiApplication::clipboard()->setImage(picture_->image().convertToFormat(QImage::Format_RGB32));
}

void FileViewerSheet::savePicture() {
    if (!showsPicture() || prompts_ == nullptr) return;
    const QString host = fromUtf8(ostrel::HostFile::hostFilename(file_.entry.name(), file_.entry.fileType(), lowercase_));
    UserPrompts::SavePanel panel;
    panel.caption = tr("Save Picture");
    panel.proposedName = QFileInfo(host).completeBaseName() + QStringLiteral(".png");
    panel.filters = {tr("PNG images (*.png)")};
    panel.selectedFilter = panel.filters.front();
    panel.defaultSuffix = QStringLiteral("png");
    const std::optional<UserPrompts::SaveTarget> target = prompts_->getSaveFileName(this, panel);
    if (!target) return;
    QString path = target->path;
    if (QFileInfo(path).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0) path += QStringLiteral(".png");
    if (!prompts_->confirmUnseenPath(this, target->path, path)) return;
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!picture_->image().save(&buffer, "PNG")) {
        prompts_->showAlert(this, tr("The picture could not be saved"), tr("It could not be encoded as a PNG."));
        return;
    }
    const ostrel::Bytes bytes(encoded.begin(), encoded.end());
    if (const hostio::Result written = hostio::writeAtomically(nativePath(path), bytes, hostio::Existing::replace,
                                                                hostio::Link::replace);
        !written.ok()) {
        prompts_->showAlert(this, tr("The picture could not be saved"), fromUtf8(written.description));
    }
}

} // namespace tavrik

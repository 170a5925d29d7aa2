/*
 * Turns what is typed into the filter field into textChanged signals and shows a sort note beside
 * it. The bar filters nothing itself: whoever listens reads the text and narrows the list. Escape
 * is caught before the field handles it, and leaves the field empty.
 */
#include "tavrik/window/filter_bar.h"

// Qt
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

namespace tavrik {

FilterBar::FilterBar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);

    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("filterField"));
    field_->setClearButtonEnabled(true);
    field_->setPlaceholderText(tr("Filter by name"));
    field_->setAccessibleName(tr("Filter by name"));
    field_->setToolTip(tr("Shows the files whose names hold this text. With * or ? it is a pattern, read as the "
                          "drive reads one: * for the rest of the name, ? for any one character. %1 goes here, "
                          "Escape clears it.")
                           .arg(QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText)));
    field_->setMaximumWidth(320);
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::textChanged, this, &FilterBar::textChanged);
    row->addWidget(field_, 1);

    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("sortNote"));
    note_->setWordWrap(false);
    note_->hide();
    row->addWidget(note_);
    row->addStretch(0);
}

QString FilterBar::text() const { return field_->text(); }

void FilterBar::setSortNote(const QString& note) {
    note_->setText(note);
    note_->setAccessibleName(note);
    note_->setVisible(!note.isEmpty());
}

// Asks isHidden() rather than isVisible(), so a note that was set is reported even before the
// window is on screen.
QString FilterBar::sortNote() const { return note_->isHidden() ? QString() : note_->text(); }

void FilterBar::focusField() {
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

// Key presses go to the field, not to the bar, so the bar watches them from here. Clearing comes
// first: listeners get textChanged with an empty text before dismissed() moves them on. If the
// field was already empty, only dismissed() is sent.
bool FilterBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        field_->clear();
        Q_EMIT dismissed();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrik

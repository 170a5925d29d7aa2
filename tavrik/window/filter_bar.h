#pragma once

// Qt
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace tavrik {

/// The bar above the file table: the field that filters the files by name, and the note
/// that says how the list is sorted while it is.
class FilterBar : public QWidget {
    Q_OBJECT

public:
    explicit FilterBar(QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* field() const { return field_; }
    [[nodiscard]] QString text() const;
    /// Shows `note`, or none when it is empty.
    void setSortNote(const QString& note);
    [[nodiscard]] QString sortNote() const;
    /// Puts the keyboard in the field, its text selected to be typed over.
    void focusField();

Q_SIGNALS:
    void textChanged(const QString& text);
    /// Escape was pressed in the field, which it cleared: the keyboard goes back to the list.
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field_;
    QLabel* note_;
};

} // namespace tavrik

#pragma once

// Qt
#include <QLabel>

namespace tavrik {

/// One read-only line under a name field: what the typed text will be stored as on the
/// disk, and how many of the allowed bytes it takes, by the same conversion that saves it.
class PETSCIIPreview : public QLabel {
    Q_OBJECT

public:
    PETSCIIPreview(int maxLength, bool lowercase, QWidget* parent = nullptr);

    void showText(const QString& text);

private:
    int maxLength_;
    bool lowercase_;
};

} // namespace tavrik

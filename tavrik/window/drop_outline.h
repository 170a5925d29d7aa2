#pragma once

// Qt
#include <QWidget>

namespace tavrik {

/// The rounded accent-coloured frame drawn over the file table while a drop hovers over it;
/// it lets every click through.
class DropOutline : public QWidget {
    Q_OBJECT

public:
    explicit DropOutline(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tavrik

#pragma once

// Qt
#include <QWidget>

namespace tavrik {

/// What the file table shows while the disk lists no file: a disc, "Empty Disk" and how files
/// get there. It lets every click and drop through to the table under it.
class EmptyDiskPlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit EmptyDiskPlaceholder(QWidget* parent = nullptr);
};

} // namespace tavrik

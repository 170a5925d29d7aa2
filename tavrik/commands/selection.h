#pragma once

// project
#include "ostrel/dir_entry.h"
#include "ostrel/disk_image.h"

// Qt
#include <QObject>
#include <QSet>

// std
#include <vector>

namespace tavrik {

/// The selected entries of one disk window, as directory slot ids. A selection names slots,
/// not files: after an edit the same ids select whatever the slots now hold, and ids that no
/// longer name a listed slot select nothing. The file table and the commands both set it;
/// everything that shows it follows changed().
class Selection : public QObject {
    Q_OBJECT

public:
    explicit Selection(QObject* parent = nullptr);

    [[nodiscard]] const QSet<int>& ids() const { return ids_; }
    /// Emits changed() unless `ids` are those already held.
    void setIds(const QSet<int>& ids);

    /// The entries of `image` whose id is selected, in directory order, not in the order of
    /// clicking.
    [[nodiscard]] std::vector<ostrel::DirEntry> entriesIn(const ostrel::DiskImage& image) const;

Q_SIGNALS:
    void changed(const QSet<int>& ids);

private:
    QSet<int> ids_;
};

} // namespace tavrik

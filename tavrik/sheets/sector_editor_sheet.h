#pragma once

// project
#include "ostrel/types.h"

// Qt
#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

namespace tavrik {

class SectorBytesModel;
class SectorSession;

/// One sector's 256 bytes, editable in hex and as PETSCII, with fields to go to any sector
/// and buttons to follow its chain either way. Apply writes the sector as one undo step
/// through the session, which asks first where the edit is risky.
class SectorEditorSheet : public QDialog {
    Q_OBJECT

public:
    SectorEditorSheet(SectorSession& session, ostrel::TrackSector at, QWidget* parent = nullptr);

    [[nodiscard]] ostrel::TrackSector sector() const { return at_; }
    [[nodiscard]] SectorBytesModel* model() const { return model_; }
    [[nodiscard]] QTableView* grid() const { return grid_; }

    /// Goes to `at`, asking first when edits were not applied; false when the user keeps them
    /// or `at` is off the disk.
    bool go(ostrel::TrackSector at);
    /// Writes the edited bytes through the session; true when they were written.
    bool apply();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load(ostrel::TrackSector at);
    void updateState();

    SectorSession& session_;
    ostrel::TrackSector at_;
    SectorBytesModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* link_ = nullptr;
    QLabel* error_ = nullptr;
    QSpinBox* track_ = nullptr;
    QSpinBox* sectorField_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* revert_ = nullptr;
    QPushButton* apply_ = nullptr;
};

} // namespace tavrik

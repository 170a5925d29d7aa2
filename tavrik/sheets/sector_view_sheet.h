#pragma once

// project
#include "tavrik/blockmap/block_health_texts.h"

// Qt
#include <QDialog>

namespace tavrik {

/// One sector's 256 bytes, read-only: hex with a PETSCII column, the link bytes between
/// brackets and what they lead to.
class SectorViewSheet : public QDialog {
    Q_OBJECT

public:
    explicit SectorViewSheet(const BlockHealthTexts::SectorDump& dump, QWidget* parent = nullptr);
};

} // namespace tavrik

#pragma once

// project
#include "ostrel/dir_entry.h"
#include "ostrel/types.h"

// Qt
#include <QString>
#include <QUuid>

namespace tavrik {

/// One file handed to the viewer: its entry and its bytes as read when viewing began.
struct ViewedFile {
    QUuid id;
    ostrel::DirEntry entry;
    ostrel::Bytes data;
    /// What an entry without data of its own is, shown above the (empty) contents.
    QString note = {};
};

} // namespace tavrik

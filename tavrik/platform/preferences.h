#pragma once

// project
#include "tavrik/platform/new_disk_kind.h"

// Qt
#include <QObject>
#include <QSettings>
#include <QStringList>

namespace tavrik {

/// The user's preferences, one object shared by every window so a change reaches all of
/// them at once. Values persist in QSettings under "lowercaseCharset", "showBAM", "showScratched",
/// "newDiskKind", "emulatorCommand", "recentFiles" and "folders/…".
class Preferences : public QObject {
    Q_OBJECT

public:
    explicit Preferences(QObject* parent = nullptr);

    [[nodiscard]] bool lowercase() const;
    void setLowercase(bool lowercase);

    [[nodiscard]] bool showBAM() const;
    void setShowBAM(bool show);

    /// Whether the listing shows the scratched files below the live ones; off at first.
    [[nodiscard]] bool showScratched() const;
    void setShowScratched(bool show);

    /// The 35-track D64 when nothing, or an unknown text, is stored.
    [[nodiscard]] NewDiskKind newDiskKind() const;
    void setNewDiskKind(NewDiskKind kind);

    /// The command line Run in Emulator starts (see EmulatorCommand); empty until the user
    /// names one.
    [[nodiscard]] QString emulatorCommand() const;
    void setEmulatorCommand(const QString& line);

    /// The panels that remember where the user went last, each its own folder.
    enum class Folder { open, add, exported };
    /// Empty until a panel of that kind was confirmed.
    [[nodiscard]] QString lastFolder(Folder kind) const;
    void setLastFolder(Folder kind, const QString& folder);

    /// Most recent first.
    [[nodiscard]] QStringList recentFiles() const;
    void noteRecentFile(const QString& path);
    void clearRecentFiles();

Q_SIGNALS:
    void lowercaseChanged(bool lowercase);
    void showBAMChanged(bool show);
    void showScratchedChanged(bool show);
    void newDiskKindChanged(tavrik::NewDiskKind kind);
    void recentFilesChanged();
    void emulatorCommandChanged(const QString& line);

private:
    QSettings settings_;
};

} // namespace tavrik

#include "tavrik/platform/preferences.h"

// Qt
#include <QFileInfo>

namespace tavrik {

namespace {

constexpr char lowercaseKey[] = "lowercaseCharset";
constexpr char showBAMKey[] = "showBAM";
constexpr char showScratchedKey[] = "showScratched";
constexpr char newDiskKindKey[] = "newDiskKind";
constexpr char recentFilesKey[] = "recentFiles";
constexpr char emulatorCommandKey[] = "emulatorCommand";
constexpr qsizetype maxRecentFiles = 10;

QString folderKey(Preferences::Folder kind) {
    switch (kind) {
    case Preferences::Folder::open: return QStringLiteral("folders/open");
    case Preferences::Folder::add: return QStringLiteral("folders/add");
    case Preferences::Folder::exported: return QStringLiteral("folders/export");
    }
    return {};
}

} // namespace

Preferences::Preferences(QObject* parent) : QObject(parent) {}

bool Preferences::lowercase() const { return settings_.value(lowercaseKey, false).toBool(); }

void Preferences::setLowercase(bool lowercase) {
    if (lowercase == this->lowercase()) return;
    settings_.setValue(lowercaseKey, lowercase);
    Q_EMIT lowercaseChanged(lowercase);
}

bool Preferences::showScratched() const { return settings_.value(showScratchedKey, false).toBool(); }

void Preferences::setShowScratched(bool show) {
    if (show == showScratched()) return;
    settings_.setValue(showScratchedKey, show);
    Q_EMIT showScratchedChanged(show);
}

bool Preferences::showBAM() const { return settings_.value(showBAMKey, true).toBool(); }

void Preferences::setShowBAM(bool show) {
    if (show == showBAM()) return;
    settings_.setValue(showBAMKey, show);
    Q_EMIT showBAMChanged(show);
}

NewDiskKind Preferences::newDiskKind() const {
    return newDiskKindFromRaw(settings_.value(newDiskKindKey).toString()).value_or(NewDiskKind::d64);
}

void Preferences::setNewDiskKind(NewDiskKind kind) {
    const bool changed = settings_.value(newDiskKindKey).toString() != rawValue(kind);
    settings_.setValue(newDiskKindKey, rawValue(kind));
    if (changed) Q_EMIT newDiskKindChanged(kind);
}

QString Preferences::emulatorCommand() const { return settings_.value(emulatorCommandKey).toString(); }

void Preferences::setEmulatorCommand(const QString& line) {
    if (line == emulatorCommand()) return;
    settings_.setValue(emulatorCommandKey, line);
    Q_EMIT emulatorCommandChanged(line);
}

QString Preferences::lastFolder(Folder kind) const { return settings_.value(folderKey(kind)).toString(); }

void Preferences::setLastFolder(Folder kind, const QString& folder) { settings_.setValue(folderKey(kind), folder); }

QStringList Preferences::recentFiles() const { return settings_.value(recentFilesKey).toStringList(); }

void Preferences::noteRecentFile(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList files = recentFiles();
    files.removeAll(absolute);
    files.prepend(absolute);
    while (files.size() > maxRecentFiles) files.removeLast();
    settings_.setValue(recentFilesKey, files);
    Q_EMIT recentFilesChanged();
}

void Preferences::clearRecentFiles() {
    settings_.remove(recentFilesKey);
    Q_EMIT recentFilesChanged();
}

} // namespace tavrik

#pragma once

// Qt
#include <QList>
#include <QPointer>
#include <QString>

class QDialog;
class QWidget;

namespace tavrik {

class DiskWindow;

/// Whether two paths name one file: the same file once both exist, otherwise the same
/// absolute path.
[[nodiscard]] bool sameFile(const QString& a, const QString& b);

/// The sheet, alert or panel open over `window` (the topmost when one is open over
/// another), or null when there is none.
[[nodiscard]] QDialog* openDialog(const QWidget& window);

/// The open disk windows: which file each shows, the one to raise when its file is opened
/// again, and the names of untitled documents.
class WindowRegistry {
public:
    /// `window` goes out of the registry by itself when it is deleted.
    void add(DiskWindow* window);
    void remove(DiskWindow* window);

    /// The windows still open, in the order they opened.
    [[nodiscard]] QList<DiskWindow*> windows() const;
    /// The window whose document lives at `path`, if any.
    [[nodiscard]] DiskWindow* windowShowing(const QString& path) const;
    /// Shows, raises and activates the window whose document lives at `path`; null when
    /// there is none.
    DiskWindow* raiseShowing(const QString& path) const;

    /// "Untitled" for the first untitled document of a run, then "Untitled 2", "Untitled 3" …
    [[nodiscard]] QString nextUntitledName();

private:
    QList<QPointer<DiskWindow>> windows_;
    int untitledCount_ = 0;
};

} // namespace tavrik

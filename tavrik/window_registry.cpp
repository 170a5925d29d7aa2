#include "tavrik/window_registry.h"

// project
#include "tavrik/disk_document.h"
#include "tavrik/disk_view.h"

// Qt
#include <QCoreApplication>
#include <QFileInfo>

namespace tavrik {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("WindowRegistry", text); }

} // namespace

bool sameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists()) return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

void WindowRegistry::add(DiskView* window) { windows_.append(window); }

void WindowRegistry::remove(DiskView* window) { windows_.removeAll(window); }

QList<DiskView*> WindowRegistry::windows() const {
    QList<DiskView*> open;
    for (const QPointer<DiskView>& window : windows_)
        if (window) open.append(window.data());
    return open;
}

DiskView* WindowRegistry::windowShowing(const QString& path) const {
    for (DiskView* window : windows()) {
        const QString shown = window->document()->filePath();
        if (!shown.isEmpty() && sameFile(shown, path)) return window;
    }
    return nullptr;
}

DiskView* WindowRegistry::raiseShowing(const QString& path) const {
    DiskView* window = windowShowing(path);
    if (window == nullptr) return nullptr;
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QString WindowRegistry::nextUntitledName() {
    ++untitledCount_;
    return untitledCount_ == 1 ? tr("Untitled") : tr("Untitled %1").arg(untitledCount_);
}

} // namespace tavrik

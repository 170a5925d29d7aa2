#include "tavrik/app/window_registry.h"

// project
#include "tavrik/document/disk_document.h"
#include "tavrik/window/disk_window.h"

// Qt
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>

namespace tavrik {

namespace {

/// The catalogue's context for these texts.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(WindowRegistry)
};

} // namespace

bool sameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists()) return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

QDialog* openDialog(const QWidget& window) {
    // A dialog may belong to any widget of the window, or to another dialog over it.
    // (QWidget::isAncestorOf stops at a window's edge, and each dialog is a window.)
    const auto over = [](const QWidget* child, const QWidget* parent) {
        for (const QWidget* widget = child->parentWidget(); widget != nullptr; widget = widget->parentWidget())
            if (widget == parent) return true;
        return false;
    };
    QDialog* top = nullptr;
    for (QDialog* dialog : window.findChildren<QDialog*>()) {
        if (!dialog->isVisible()) continue;
        if (top == nullptr || over(dialog, top)) top = dialog;
    }
    return top;
}

void WindowRegistry::add(DiskWindow* window) { windows_.append(window); }

void WindowRegistry::remove(DiskWindow* window) { windows_.removeAll(window); }

QList<DiskWindow*> WindowRegistry::windows() const {
    QList<DiskWindow*> open;
    for (const QPointer<DiskWindow>& window : windows_)
        if (window) open.append(window.data());
    return open;
}

DiskWindow* WindowRegistry::windowShowing(const QString& path) const {
    for (DiskWindow* window : windows()) {
        const QString shown = window->document()->filePath();
        if (!shown.isEmpty() && sameFile(shown, path)) return window;
    }
    return nullptr;
}

DiskWindow* WindowRegistry::raiseShowing(const QString& path) const {
    DiskWindow* window = windowShowing(path);
    if (window == nullptr) return nullptr;
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QString WindowRegistry::nextUntitledName() {
    ++untitledCount_;
    return untitledCount_ == 1 ? Texts::tr("Untitled") : Texts::tr("Untitled %1").arg(untitledCount_);
}

} // namespace tavrik

#include "tavrik/app/screenshot.h"

// project
#include "ostrel/disk_image.h"
#include "ostrel/error_bytes.h"
#include "tavrik/blockmap/block_map_view.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/window/disk_window.h"
#include "tavrik/platform/icons.h"
#include "tavrik/window/new_disk_window.h"
#include "tavrik/window/preferences_window.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/app/viewer_samples.h"
#include "tavrik/sheets/file_viewer_sheet.h"
#include "tavrik/sheets/qt_prompts.h"
#include "tavrik/platform/text.h"

// Qt
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QToolTip>

// std
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

namespace tavrik {

namespace {

ostrel::Bytes ascii(const char* text) { return ostrel::Bytes(text, text + std::strlen(text)); }

ostrel::Bytes program(std::size_t size, unsigned seed) {
    ostrel::Bytes data(size);
    data[0] = 0x01;
    data[1] = 0x08;
    std::uint32_t x = seed;
    for (std::size_t i = 2; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        data[i] = static_cast<std::uint8_t>(x >> 24);
    }
    return data;
}

ostrel::DiskImage demoDisk() {
    ostrel::DiskImage image = ostrel::DiskImage::blank(ostrel::DiskFormat::d64, std::nullopt,
                                                       ascii("TAVRIK DEMO"), ascii("TD"));
    image.addFile(ascii("HELLO WORLD"), ostrel::CBMFileType::prg, program(420, 1));
    // Graphics characters of the upper-case set: heart, diagonal and block shapes, ball, diamond.
    const ostrel::Bytes artName{0x73, 0x41, 0x52, 0x54, 0x20, 0x62, 0x63, 0x64,
                                0x65, 0x66, 0x67, 0xA8, 0xAA, 0xA6, 0x71, 0x7A};
    image.addFile(artName, ostrel::CBMFileType::prg, program(2600, 2));
    image.addFile(ascii("GAME LOADER"), ostrel::CBMFileType::prg, program(7900, 3));
    image.addFile(ascii("SPRITES"), ostrel::CBMFileType::seq, program(3100, 4));
    const ostrel::DirEntry notes = image.addFile(ascii("NOTES"), ostrel::CBMFileType::usr, program(900, 5));
    image.setLocked(notes, true);
    image.addFile(ascii("HIGH SCORES"), ostrel::CBMFileType::seq, program(254, 6));
    return image;
}

/// The demo disk as a damaged original might come back from a worn floppy: read errors over
/// a scratch on track 20, SPRITES running on into GAME LOADER, a block of NOTES that the BAM
/// marks free and a few used blocks nobody owns.
ostrel::DiskImage damagedDemoDisk() {
    ostrel::Bytes bytes = demoDisk().bytes();
    const std::size_t sectors = 683;
    bytes.resize(bytes.size() + sectors, ostrel::noErrorByte);
    ostrel::DiskImage image(std::move(bytes));
    const std::vector<ostrel::DirEntry> entries = image.directory();
    const auto named = [&](const char* name) {
        for (const ostrel::DirEntry& entry : entries)
            if (entry.name() == ascii(name)) return image.sectors(entry);
        return std::vector<ostrel::TrackSector>{};
    };
    const auto loader = named("GAME LOADER");
    const auto sprites = named("SPRITES");
    const auto notes = named("NOTES");
    image.setBit(notes[1].track, notes[1].sector, true);
    image.recount(notes[1].track);
    for (ostrel::Sector s : {4, 5, 6}) image.setBit(30, s, false);
    image.recount(30);

    ostrel::Bytes raw = image.bytes();
    const auto offset = [&](ostrel::TrackSector at) { return *image.geometry().offset(at.track, at.sector); };
    raw[offset(sprites.back())] = static_cast<ostrel::Byte>(loader[20].track);
    raw[offset(sprites.back()) + 1] = static_cast<ostrel::Byte>(loader[20].sector);
    for (ostrel::Sector s = 3; s < 9; ++s) raw[sectors * 256 + offset({20, s}) / 256] = 0x03;
    raw[sectors * 256 + offset(loader[5]) / 256] = 0x05;
    return ostrel::DiskImage(std::move(raw));
}

bool save(QWidget* window, const QString& path) {
    if (!window->grab().save(path, "PNG")) {
        std::fprintf(stderr, "tavrik: could not write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int renderScreenshot(const QString& kind, const QString& outputPath) {
    // Keep the user's own settings out of the picture and untouched.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    Preferences preferences;
    preferences.setShowBAM(true);
    preferences.setLowercase(false);
    QtPrompts prompts;

    if (kind == QLatin1String("icon")) {
        return Icons::application().pixmap(256, 256).save(outputPath, "PNG") ? 0 : 1;
    }

    QWidget* window = nullptr;
    std::function<void()> hover;
    /// The menu to draw over the window where it hangs, for the "menus" kind.
    QPointer<QMenu> openMenu;
    if (kind == QLatin1String("disk")) {
        auto* document = new DiskDocument(demoDisk(), QStringLiteral("/home/user/demo.d64"));
        auto* view = new DiskWindow(document, preferences, prompts);
        view->resize(1040, 600);
        const std::vector<ostrel::DirEntry> entries = document->image().directory();
        if (entries.size() > 2) view->setSelection({entries[2].id});
        window = view;
    } else if (kind == QLatin1String("damaged-disk")) {
        auto* document = new DiskDocument(damagedDemoDisk(), QStringLiteral("/home/user/damaged.d64"));
        auto* view = new DiskWindow(document, preferences, prompts);
        view->resize(1040, 660);
        window = view;
        // A cell's tooltip, as hovering shows it: a block GAME LOADER shares with SPRITES.
        hover = [view] {
            const BlockMapCanvas* canvas = view->blockMap()->canvas();
            const ostrel::DiskHealth& health = view->health();
            const std::vector<ostrel::TrackSector> shared = health.blocks(ostrel::HealthClass::crossLinked);
            if (shared.empty()) return;
            // The leftmost such block, with the tooltip over the free tracks above it.
            const auto leftmost = std::min_element(shared.begin(), shared.end(), [](auto a, auto b) {
                return a.sector < b.sector;
            });
            const QPoint cell = canvas->layout()->cellRect(leftmost->track, leftmost->sector).center().toPoint();
            QToolTip::showText(canvas->mapToGlobal(cell) + QPoint(10, -95), canvas->toolTipAt(cell),
                               view->blockMap()->canvas());
        };
    } else if (kind.startsWith(QLatin1String("viewer-")) && viewerSample(kind.mid(7))) {
        // The viewer as Space opens it on a file of each kind.
        auto* sheet = new FileViewerSheet(*viewerSample(kind.mid(7)), false, &prompts);
        sheet->setWindowModality(Qt::NonModal);
        sheet->resize(760, 600);
        window = sheet;
    } else if (kind == QLatin1String("new-disk")) {
        window = new NewDiskWindow(prompts, preferences);
    } else if (kind == QLatin1String("menus")) {
        // The Edit menu open over the demo disk, one file selected.
        auto* document = new DiskDocument(demoDisk(), QStringLiteral("/home/user/demo.d64"));
        auto* view = new DiskWindow(document, preferences, prompts);
        view->resize(1040, 600);
        const std::vector<ostrel::DirEntry> entries = document->image().directory();
        if (entries.size() > 2) view->setSelection({entries[2].id});
        window = view;
        hover = [view, &openMenu] {
            QAction* edit = view->menuBar()->actions().value(1);
            if (edit == nullptr || edit->menu() == nullptr) return;
            openMenu = edit->menu();
            view->menuBar()->setActiveAction(edit);
        };
    } else if (kind == QLatin1String("preferences")) {
        preferences.setEmulatorCommand(QStringLiteral("x64sc -autostart {image}:{file}"));
        window = new PreferencesWindow(preferences);
    } else {
        std::fprintf(stderr, "tavrik: unknown screenshot kind %s\n", qPrintable(kind));
        return 2;
    }
    window->show();
    int status = 1;
    // Give the window system time to map the window and the layouts time to settle.
    QTimer::singleShot(800, window, [&] {
        if (!hover) {
            status = save(window, outputPath) ? 0 : 1;
            QApplication::quit();
            return;
        }
        hover();
        QTimer::singleShot(500, window, [&] {
            if (openMenu) {
                // A menu is a window of its own, drawn over the window's picture where it hangs.
                QPixmap shot = window->grab();
                QPainter painter(&shot);
                painter.drawPixmap(window->mapFromGlobal(openMenu->mapToGlobal(QPoint(0, 0))), openMenu->grab());
                painter.end();
                status = shot.save(outputPath, "PNG") ? 0 : 1;
                QApplication::quit();
                return;
            }
            // The tooltip is a window of its own: take the screen where the window is.
            const QRect frame = window->frameGeometry();
            const QPixmap shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
            status = shot.save(outputPath, "PNG") ? 0 : 1;
            QApplication::quit();
        });
    });
    QPointer<QWidget> alive(window);
    QApplication::exec();
    // Quitting closes the windows, and those that delete themselves on close may be gone.
    delete alive.data();
    return status;
}

} // namespace tavrik

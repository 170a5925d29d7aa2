// The application under a monkey: from a seed, images from the fuzz corpora, the test
// fixtures, every accepted size and mutations of them, driven through the window's commands
// with random selections, prompt answers, host files, drops, undo, redo, Save and Save As.
// After every step the documents, the tables (their Type tooltips too), the block maps, the
// saved files and the undo history must agree with the engine.
//
//   tavrik_monkey --seconds N [--seed S]   episodes of steps until N seconds have passed
//   tavrik_monkey --steps N --seed S       one episode of N steps, each printed as it starts
//
// The steps are drawn from the seed alone, never from the state they meet, so a seed's step
// list is the same in every build and on every machine; a failure prints the episode's seed
// and its steps, and `--steps K --seed S` replays it.

// project
#include "archive_support.h"
#include "fake_prompts.h"
#include "fuzz_input.h"
#include "monkey_random.h"
#include "ostrel/disk_error.h"
#include "ostrel/disk_health.h"
#include "ostrel/recovery.h"
#include "tavrik/commands/command_menus.h"
#include "tavrik/app/document_controller.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/blockmap/block_map_view.h"
#include "tavrik/commands/command_table.h"
#include "tavrik/commands/disk_commands.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/document/image_file.h"
#include "tavrik/sheets/file_viewer_sheet.h"
#include "tavrik/sheets/sector_bytes_model.h"
#include "tavrik/sheets/sector_editor_sheet.h"
#include "tavrik/table/file_table_model.h"
#include "tavrik/transfer/drag_and_drop.h"
#include "tavrik/transfer/transfer_payload.h"
#include "tavrik/window/disk_window.h"
#include "tavrik_test_main.h"

// Qt
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHashSeed>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUrl>

// std
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

using monkey::Random;
using ostrel::Bytes;
using ostrel::DirEntry;
using ostrel::DiskImage;
using tavrik::DiskWindow;
using tavrik::UserPrompts;
using tavrik_test::FakePrompts;

// Draws steps from a seed, runs them against a real DocumentController with scripted prompts, and
// compares each window with the engine afterwards. main() chooses one replayed episode or many
// timed ones; runEpisode() draws a Step, records its text for the crash report, then hands it to
// Episode::perform(). A Step holds only text and a closure over drawn numbers, whose places in
// thousandths become rows, files or windows when it runs. perform() depends on its order: reset
// the prompts, act, settle() so that closed windows are gone, then check(). The first failure ends
// the episode.
class Episode;

namespace {

// ---------------------------------------------------------------------------------------
// What a crash leaves: the episode's seed and its steps, written from the signal handler.

std::string crashSteps;
// A fixed array, filled by runEpisode() before the first step, so that the signal handler only has
// to measure and write it.
char crashHeader[256] = "";

// Runs inside signal handlers and the sanitizer's death callback, so it formats nothing and
// allocates nothing: it hands text that already exists to write().
void writeCrashReport(const char* why) {
    const auto put = [](const char* text, std::size_t size) {
        // write() may take only part of the text, so the loop moves on by what was taken. An error
        // or a zero ends it, as nothing more can be reported from here.
        while (size > 0) {
            const ssize_t written = ::write(STDERR_FILENO, text, size);
            if (written <= 0) return;
            text += written;
            size -= static_cast<std::size_t>(written);
        }
    };
    // The 9 counts the newline, the seven characters of "monkey:" and the space.
    put("\nmonkey: ", 9);
    put(why, std::strlen(why));
    put(crashHeader, std::strlen(crashHeader));
    put(crashSteps.data(), crashSteps.size());
}

// Reports, then lets the signal kill the process as it would have without a handler, so that the
// exit status and a core dump still tell the truth. A timeout is turned into SIGABRT, whose
// default action leaves a core of the hung step.
void onSignal(int signal) {
    // Only what a signal handler may call: the number written out by hand.
    char why[] = "crashed (signal 00); ";
    // Positions 16 and 17 are the two zeros of the template. Signal 11 gives '1' and '1', signal 6
    // gives '0' and '6'. Changing the words before them means moving both indexes.
    why[16] = static_cast<char>('0' + signal / 10 % 10);
    why[17] = static_cast<char>('0' + signal % 10);
    writeCrashReport(signal == SIGALRM ? "a step hung; " : why);
    // The default action has to be back before raise(), or the raised signal would enter this
    // handler again.
    std::signal(signal == SIGALRM ? SIGABRT : signal, SIG_DFL);
    std::raise(signal == SIGALRM ? SIGABRT : signal);
}

#if defined(__SANITIZE_ADDRESS__)
void onSanitizerReport() { writeCrashReport("a sanitizer reported; "); }
#endif

// SIGALRM is among them because runEpisode() sets an alarm around each step. With the address
// sanitizer, SIGSEGV and SIGBUS are left alone, so that its own handlers can print their report
// first.
void installCrashReport() {
    std::signal(SIGABRT, onSignal);
    std::signal(SIGALRM, onSignal);
    std::signal(SIGFPE, onSignal);
    std::signal(SIGILL, onSignal);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers report memory faults themselves and then call this.
    __sanitizer_set_death_callback(onSanitizerReport);
#else
    std::signal(SIGSEGV, onSignal);
    std::signal(SIGBUS, onSignal);
#endif
}

/// Seconds a single step may take before it counts as hung.
constexpr unsigned stepTimeout = 120;

// ---------------------------------------------------------------------------------------
// Small helpers.

QByteArray qbytes(const Bytes& bytes) {
    // Copies the bytes, so the result does not depend on the vector it was made from.
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

Bytes obytes(const QByteArray& bytes) { return {bytes.begin(), bytes.end()}; }

// A file that cannot be opened reads as empty, the same as an empty file. Where the difference
// matters, as in Episode::save(), the caller asks whether the file exists.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// False when the file cannot be opened or when write() takes fewer bytes than given. Most callers
// that build fixtures ignore the result; the fuzzed host files use it to leave out names the file
// system refuses.
bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// A text for the step list: printable ASCII stays, everything else is written as \u{…}.
std::string quoted(const QString& text) {
    std::string out = "\"";
    for (const char32_t c : text.toUcs4()) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            // The longest result has 3 characters before the digits, 8 digits and a brace, 12 in
            // all, so it fits with its terminator.
            char code[16];
            std::snprintf(code, sizeof code, "\\u{%X}", static_cast<unsigned>(c));
            out += code;
        }
    }
    return out + "\"";
}

// At least two digits, more when the value needs them: 10 gives "0A" and 0x1A2B gives "1A2B".
std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

/// The files of a folder, sorted by name, so that the same draw picks the same file everywhere.
std::vector<QString> filesIn(const QString& folder) {
    std::vector<QString> files;
    // Subfolders are not entered, and a folder that does not exist gives an empty list. The
    // iterator returns files in whatever order the file system has, which is why the list is
    // sorted afterwards.
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) files.push_back(it.next());
    std::sort(files.begin(), files.end());
    return files;
}

// Turns a drawn place into an element, or null when the list is empty. The pointer goes into the
// list, so it holds only while the list is unchanged. Callers that dereference it at once do so on
// hostFiles() and artFiles(), which makeHostFiles() never leaves empty.
template <class T>
const T* at(const std::vector<T>& list, int permille) {
    const int row = monkey::rowAt(permille, static_cast<int>(list.size()));
    return row < 0 ? nullptr : &list[static_cast<std::size_t>(row)];
}

// ---------------------------------------------------------------------------------------
// What the monkey draws from: the repository's corpora and fixtures, read by path.

struct Corpus {
    /// Fuzz inputs that describe an image (fuzz_input.h).
    std::vector<QString> described;
    std::vector<QString> g64;
    std::vector<QString> t64;
    std::vector<QString> lynx;
    /// Disk images the tests keep.
    std::vector<QString> fixtures;
    /// Host file inputs: a name length, a flags byte, the name, the contents.
    std::vector<QString> hostInputs;
    /// PETSCII bytes, for pictures to import.
    std::vector<QString> petscii;
    /// Drag payloads.
    std::vector<QString> payloads;

    // The same place picks the same file only while these lists stay the same: adding or removing
    // a corpus file shifts what a recorded seed opens, though not the text of its steps. A corpus
    // folder that is absent gives an empty list, and the steps that draw from it then do nothing.
    static Corpus load() {
        const QString root = QStringLiteral(TAVRIK_SOURCE_DIR);
        const QString fuzz = root + QStringLiteral("/fuzz/corpus/");
        Corpus corpus;
        // The three folders are joined in this order, each sorted within itself, so the order of
        // the names is part of what a place means.
        for (const char* target : {"engine_fuzzer", "read_fuzzer", "health_fuzzer"}) {
            const std::vector<QString> files = filesIn(fuzz + QLatin1String(target));
            corpus.described.insert(corpus.described.end(), files.begin(), files.end());
        }
        corpus.g64 = filesIn(fuzz + QStringLiteral("g64_fuzzer"));
        corpus.t64 = filesIn(fuzz + QStringLiteral("t64_fuzzer"));
        corpus.lynx = filesIn(fuzz + QStringLiteral("lynx_fuzzer"));
        corpus.hostInputs = filesIn(fuzz + QStringLiteral("hostfile_fuzzer"));
        corpus.petscii = filesIn(fuzz + QStringLiteral("petscii_fuzzer"));
        corpus.payloads = filesIn(fuzz + QStringLiteral("transfer_fuzzer"));
        const QString findings = root + QStringLiteral("/tests/data/findings");
        // "scene" is listed by itself because filesIn() does not enter subfolders.
        for (const QString& folder : {findings, findings + QStringLiteral("/scene")})
            for (const QString& file : filesIn(folder))
                if (file.endsWith(QStringLiteral(".d64"), Qt::CaseInsensitive)) corpus.fixtures.push_back(file);
        return corpus;
    }
};

// ---------------------------------------------------------------------------------------
// Steps: a stable text and what to do, both fixed by the draws.

struct Step {
    // Built entirely from drawn values before the step runs, so it can be printed even if the step
    // crashes.
    std::string text;
    // Captures the drawn values by copy and gets the episode as an argument, since the step
    // outlives the function that drew it and must not look at the episode while being drawn.
    std::function<void(Episode&)> act;
    /// A command or a drop on the window's disk, which may change no file but those it acts on.
    bool edits = false;
};

/// Rows of the table as places in thousandths, so a step names no row it has not seen.
struct Rows {
    // Drawn independently, so two places can fall on the same row; Episode::idsOf() drops the
    // repeat. An empty list with `all` false means no selection.
    std::vector<int> places;
    bool all = false;

    static Rows draw(Random& random) {
        Rows rows;
        // The weights add up to 100: no row in 8 draws of 100, one in 50, two in 25, three to
        // eight in 12, and the whole table in 5.
        switch (random.weighted({8, 50, 25, 12, 5})) {
        case 0: break;
        case 1: rows.places = {random.permille()}; break;
        // A braced list is evaluated from left to right, so the two draws keep their order with
        // every compiler.
        case 2: rows.places = {random.permille(), random.permille()}; break;
        case 3:
            for (int i = random.between(3, 8); i > 0; --i) rows.places.push_back(random.permille());
            break;
        default: rows.all = true;
        }
        return rows;
    }

    // Gives "rows[120,873]" for two places, "rows[]" for none and "rows[all]" for the whole table.
    // The numbers are thousandths, not row numbers.
    [[nodiscard]] std::string text() const {
        if (all) return "rows[all]";
        std::string out = "rows[";
        for (std::size_t i = 0; i < places.size(); ++i) out += (i ? "," : "") + std::to_string(places[i]);
        return out + "]";
    }
};

/// A prompt answer: its text in the step list and how it is scripted.
struct Answer {
    std::string text;
    // Queues the answer on the episode's FakePrompts. It has to run before the action that asks,
    // because a prompt is answered the moment it is shown.
    std::function<void(Episode&)> script;
};

/// A file name for the disk, as typed: letters, the drive's syntax characters, PETSCII
/// graphics as the sheet shows them, characters no PETSCII has, too long, or nothing.
QString typedName(Random& random) {
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgz0123456789 .-+!#$%&'()*,/:;<=>?@[]^_"
                                                   "\u00A3\u2190\u2191\u03C0\u2665\u2592\u2500\u2502\u25CF\u00B7\u00E9\u4E2D");
    // Only the first weight matters here: 4 draws of 100 give an empty name. The others have 1 to
    // 16 characters, or now and then up to 24, more than the 16 a directory entry holds.
    const int length = random.weighted({4, 30, 50, 10, 6}) == 0 ? 0 : random.between(1, random.chance(10) ? 24 : 16);
    QString name;
    for (int i = 0; i < length; ++i) name += alphabet.at(random.below(static_cast<int>(alphabet.size())));
    // Appends one character outside the basic plane, U+1F600, as its two surrogates, so a name can
    // also hold a character that takes two QChars.
    if (random.chance(3)) name += QChar(0xD83D), name += QChar(0xDE00);
    return name;
}


std::string healthDifference(const ostrel::DiskHealth& shown, const ostrel::DiskHealth& fresh,
                             const ostrel::Geometry& geometry) {
    // Stops at the first difference and names it; an empty text means the reports agree. The
    // totals come first as they are cheap to compare, while the loop below visits each block of
    // the disk.
    if (!(shown.counts() == fresh.counts())) return "its counts";
    if (shown.directoryLoop() != fresh.directoryLoop()) return "its directory loop";
    if (shown.entries() != fresh.entries()) return "its entries";
    // Tracks count from 1 and sectors from 0, and the number of sectors is asked for each track
    // because it varies on some formats.
    for (int track = 1; track <= geometry.tracks(); ++track)
        for (int sector = 0; sector < geometry.sectors(track); ++sector)
            if (!(shown.block({track, sector}) == fresh.block({track, sector})))
                return "block " + std::to_string(track) + "/" + std::to_string(sector);
    if (shown.unownedBlocks() != fresh.unownedBlocks()) return "its unowned blocks";
    return {};
}

QString extensionFor(const Bytes& bytes) {
    const std::optional<ostrel::Geometry> geometry = ostrel::Geometry::detect(bytes.size());
    // Bytes whose size fits no known geometry, such as a resized image, still need a file name, so
    // they go by d64.
    if (!geometry) return QStringLiteral("d64");
    switch (geometry->format()) {
    case ostrel::DiskFormat::d64: return QStringLiteral("d64");
    case ostrel::DiskFormat::d71: return QStringLiteral("d71");
    case ostrel::DiskFormat::d81: return QStringLiteral("d81");
    }
    return QStringLiteral("d64");
}

/// The bytes of each sound file by its first block, on a disk whose block map protects
/// every file; nothing on any other disk. A file whose chain runs through the disk's own
/// blocks changes with them and is left out.
using Contents = std::map<std::tuple<int, int, int>, Bytes>;

/// A first block and a type: a file's own, as another type's entry may start at its block.
std::tuple<int, int, int> fileKey(const DirEntry& entry) { return {entry.firstTrack, entry.firstSector, entry.typeCode()}; }

/// Name bytes for a report: printable ASCII as is, anything else as \xNN.
std::string shownName(const Bytes& name) {
    std::string shown;
    // The byte 0xA0 becomes "\xA0", while the letter A stays "A".
    for (const std::uint8_t b : name) shown += b >= 0x20 && b < 0x7F ? std::string(1, static_cast<char>(b)) : "\\x" + hex(b);
    return shown;
}

std::optional<Contents> soundFiles(const DiskImage& image) {
    const ostrel::DiskHealth health(image);
    // An empty optional means that nothing can be promised here, unlike an empty map, which means
    // a disk without sound files. With unprotected or shared blocks, a command may rightly write
    // over one file while it works on another.
    if (health.counts().unprotected != 0 || health.counts().crossLinked != 0 || health.directoryLoop()) return std::nullopt;
    // A slot of a chain that runs through the header or the BAM is made of their bytes, and
    // validate reads it anew once the BAM is reset: no file's entry.
    std::vector<ostrel::TrackSector> system = image.bamSectors();
    system.push_back(image.headerSector());
    // The slot id is compared as a byte offset into the image. On a 35-track D64, sector 18/0
    // starts at 17 * 21 * 256 = 91392, so an entry with an id from 91392 to 91647 lies in the
    // header sector and is left out.
    const auto inSystemSector = [&](const DirEntry& entry) {
        return std::any_of(system.begin(), system.end(), [&](const ostrel::TrackSector& at) {
            const ostrel::ByteView sector = image.sector(at.track, at.sector);
            const auto start = static_cast<int>(sector.data() - image.bytes().data());
            return !sector.empty() && entry.id >= start && entry.id < start + static_cast<int>(sector.size());
        });
    };
    Contents contents;
    for (std::size_t i = 0; i < health.entries().size(); ++i) {
        const DirEntry& entry = health.entries()[i];
        // Open files and entries of type 0 carry no promise about their contents, so only closed
        // entries of the other types are kept.
        if (!entry.isClosed() || entry.typeCode() == 0 || inSystemSector(entry)) continue;
        const std::vector<ostrel::TrackSector> sectors = health.sectors(static_cast<int>(i));
        // One block with a structural role anywhere in the chain is enough to leave the file out,
        // because a command that updates the directory or the BAM would change the file's bytes
        // with it.
        if (std::any_of(sectors.begin(), sectors.end(), [&](const ostrel::TrackSector& at) {
                return health.block(at).structure != ostrel::BlockStructure::none;
            }))
            continue;
        try {
            // emplace() keeps the first entry when two share a first block and a type. A file
            // whose chain cannot be read throws and simply stays out of the map.
            contents.emplace(fileKey(entry), image.readFile(entry));
        } catch (const ostrel::DiskError&) {
        }
    }
    return contents;
}

/// The first file of `before` whose first block `image` still lists, but under no entry that
/// reads the same bytes (entries may share a first block: an alias, a partition over a file).
std::optional<std::string> changedFile(const Contents& before, const DiskImage& image) {
    // Files that are no longer listed never get in here, so deleting a file is not reported as
    // changing it. Entries that share a key are gathered, since any one of them may be the file
    // itself.
    std::map<std::tuple<int, int, int>, std::vector<DirEntry>> listed;
    for (const DirEntry& entry : image.directory())
        if (before.contains(fileKey(entry))) listed[fileKey(entry)].push_back(entry);
    for (const auto& [key, entries] : listed) {
        const Bytes& wanted = before.at(key);
        // One entry with the old bytes is enough. A file that could be read before and now throws
        // counts as different.
        const bool kept = std::any_of(entries.begin(), entries.end(), [&](const DirEntry& entry) {
            try {
                return image.readFile(entry) == wanted;
            } catch (const ostrel::DiskError&) {
                return false;
            }
        });
        if (kept) continue;
        // The map is ordered by track, sector and type, so with several changed files the one with
        // the lowest first block is reported, the same one in every run.
        return shownName(entries.front().name()) + " at " + std::to_string(std::get<0>(key)) + "/" +
               std::to_string(std::get<1>(key));
    }
    return std::nullopt;
}

} // namespace

// ---------------------------------------------------------------------------------------
// One episode: a fresh controller, preferences and folder, then steps.

class Episode {
public:
    Episode(const Corpus& corpus, std::uint64_t seed);
    ~Episode();

    /// Runs the step, lets the application settle, then checks everything; false on a finding.
    bool perform(const Step& step);
    [[nodiscard]] const std::string& failure() const { return failure_; }
    /// What the last steps met (files opened, rows resolved), for a finding's report.
    [[nodiscard]] const std::string& notes() const { return notes_; }
    /// What the steps did, for the run's summary: edits, alerts, sheets shown, files saved.
    struct Outcomes {
        // Counts documents whose undo position moved during a step, so undo and redo add to it as
        // well as commands.
        long long edits = 0;
        long long alerts = 0;
        long long sheets = 0;
        long long saves = 0;
        // Counts only images opened by open(); openRecent() and drops that open a window are not
        // added.
        long long opened = 0;
    };
    [[nodiscard]] const Outcomes& outcomes() const { return outcomes_; }
    /// Writes every open document's bytes into `folder`, the current one first, to make a
    /// finding's fixture from.
    void dump(const QString& folder) const;

    // The step bodies, called through Step::act.
    void open(const std::function<std::optional<QString>(Episode&)>& write, const std::vector<Answer>& answers);
    void newDocument();
    // `contextMenu` chooses the way in: the item of the toolbar and menus acting on the selection,
    // or an item of a context menu built for the rows.
    void command(const std::string& name, const Rows& rows, bool contextMenu);
    void undo(int depth, bool redo);
    // `make` builds the dragged data when the step runs and sets its second argument to true when
    // the data counts as dragged from this process.
    void drop(const std::function<std::unique_ptr<QMimeData>(Episode&, bool&)>& make);
    void reorder(const Rows& rows, int to);
    void click(int place, bool twice);
    void save(bool as);
    void close();
    void switchTo(int place);
    /// Quits, asking about each window's changes; when every window went, the application
    /// starts again with an untitled one.
    void quit();
    void openRecent(int place);

    // What answers and steps need.
    [[nodiscard]] const Corpus& corpus() const { return corpus_; }
    [[nodiscard]] FakePrompts& prompts() { return prompts_; }
    [[nodiscard]] QString folder(const char* name) const { return dir_.filePath(QLatin1String(name)); }
    [[nodiscard]] const std::vector<QString>& hostFiles() const { return hostFiles_; }
    [[nodiscard]] const std::vector<QString>& artFiles() const { return artFiles_; }
    // The counter goes up with each call, so no opened image overwrites an earlier one of the
    // episode: 1.d64, 2.d81 and so on.
    [[nodiscard]] QString nextPath(const QString& extension) {
        return folder("opened") + QStringLiteral("/%1.%2").arg(++opened_).arg(extension);
    }
    [[nodiscard]] DiskWindow* window() const;
    [[nodiscard]] DiskWindow* windowAt(int place) const;
    /// The slot ids of the table rows, live entries then scratched files, that `rows` fall on.
    [[nodiscard]] QList<int> idsOf(const DiskWindow& view, const Rows& rows) const;
    // Notes gather over one step and are printed only with a finding. They name the actual files,
    // which the step's text cannot, as it knows only places.
    void note(const std::string& text) { notes_ += "      " + text + "\n"; }
    // Later failures of the same step are often consequences of the first, so the first one is
    // kept. It does not stop the checks that follow, which therefore have to cope with a state
    // already found wrong.
    void fail(const std::string& what) {
        if (failure_.empty()) failure_ = what;
    }

private:
    struct Tracked {
        // Becomes null by itself when the window is destroyed; settle() then removes the whole
        // record. Code that dereferences it relies on settle() having run.
        QPointer<DiskWindow> window;
        // The document's bytes with no undo step applied. checkWindow() takes them anew whenever
        // the undo stack is empty.
        Bytes opening;
        // The document's bytes with every undo step applied, taken while the document stands at
        // the end of its stack. After an undo this is the only record of what redoing must give
        // back.
        Bytes top;
    };

    void makeHostFiles(Random& random);
    void settle();
    void check();
    void checkWindow(Tracked& tracked);
    [[nodiscard]] Tracked* tracked(DiskWindow* view);

    // Shared by all episodes of a run, so it has to outlive each of them; main() loads it once.
    const Corpus& corpus_;
    QTemporaryDir dir_;
    // perform() assigns over this object rather than replacing it, so the controller, which was
    // given it at construction, meets the answers scripted for each new step.
    FakePrompts prompts_;
    std::unique_ptr<tavrik::Preferences> preferences_;
    // Declared after the prompts and the preferences it is built with: members are destroyed in
    // reverse order, so neither goes before the controller.
    std::unique_ptr<tavrik::DocumentController> controller_;
    std::vector<Tracked> windows_;
    // The window that steps act on, as a user's active window would be. When it closes, the
    // pointer turns null and settle() picks another.
    QPointer<DiskWindow> current_;
    std::vector<QString> hostFiles_;
    std::vector<QString> artFiles_;
    int opened_ = 0;
    std::string failure_;
    std::string notes_;
    Outcomes outcomes_;
};

Episode::Episode(const Corpus& corpus, std::uint64_t seed) : corpus_(corpus) {
    // Recent files and view options of the previous episode would otherwise carry over, and a seed
    // would do something else when replayed alone. It comes before Preferences is built.
    QSettings().clear();
    for (const char* name : {"opened", "host", "art", "export", "saved"}) QDir(dir_.path()).mkdir(QLatin1String(name));
    preferences_ = std::make_unique<tavrik::Preferences>();
    controller_ = std::make_unique<tavrik::DocumentController>(prompts_, *preferences_);
    // A generator of its own for the host files. Drawing them from the generator of the steps
    // would tie the step list to the number of corpus files, while now runEpisode() can draw the
    // same steps from the plain seed.
    Random random(seed ^ 0x5EED0F11E5ULL);
    makeHostFiles(random);
    current_ = controller_->newDocument();
    // Registers the first window in `windows_`, so that the first perform() can already record its
    // undo position.
    settle();
}

// The controller goes first, and windows waiting for deletion are then deleted while the prompts,
// the preferences and the folder still exist. Without the second line they would linger into the
// next episode.
Episode::~Episode() {
    controller_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Episode::makeHostFiles(Random& random) {
    const QString host = folder("host");
    const auto bytes = [&random](int size) {
        QByteArray data(size, '\0');
        for (char& c : data) c = static_cast<char>(random.byte());
        return data;
    };
    // Names a user's folder holds, with contents of every size up to more than a disk takes.
    const QStringList names{QStringLiteral("hello.prg"), QStringLiteral("DATA.seq"), QStringLiteral("notes.usr"),
                            QStringLiteral("record.rel"), QStringLiteral("no extension"), QStringLiteral(".hidden"),
                            QStringLiteral("Ünïcödé ñame.prg"), QStringLiteral("a very long name for a commodore file.prg"),
                            QStringLiteral("comma,s.seq"), QStringLiteral("star*q?.prg"), QStringLiteral("game.p00"),
                            QStringLiteral("empty.prg"), QStringLiteral("big.prg"), QStringLiteral("huge.seq")};
    // Paired with the names by position; -1 marks the container. 254 bytes fill one block exactly
    // and 255 need a second. 170000 is more than the 664 * 254 = 168656 bytes free on an empty
    // 35-track D64, and 900000 more than the 3160 * 254 = 802640 on a D81.
    const std::vector<int> sizes{2, 254, 255, 256, 1000, 20000, 7, 513, 77, 0, -1, 0, 170000, 900000};
    for (int i = 0; i < names.size(); ++i) {
        QByteArray data;
        // The length 8 takes in the zero after the seven letters of the signature. With the 16
        // bytes of the name and the two zeros, the program starts at offset 26.
        if (sizes[static_cast<std::size_t>(i)] < 0) {
            // A PC64 container: its signature, the name inside, and a program.
            data = QByteArray("C64File", 8) + bytes(16) + QByteArray(2, '\0') + bytes(random.between(0, 3000));
        } else {
            data = bytes(sizes[static_cast<std::size_t>(i)]);
        }
        writeAll(host + QLatin1Char('/') + names[i], data);
        hostFiles_.push_back(host + QLatin1Char('/') + names[i]);
    }
    // Some files the host file fuzzer found interesting, under their own names.
    for (int i = 0; i < 6; ++i) {
        const QString* input = at(corpus_.hostInputs, random.permille());
        // No input means that the corpus folder is empty, and a further draw would find nothing
        // either.
        if (input == nullptr) break;
        const QByteArray raw = readAll(*input);
        if (raw.size() < 2) continue;
        // Byte 0 gives the length, reduced so that the name ends within the input; byte 1 holds
        // flags and is not used here. With 10 bytes and a first byte of 20, 20 % 9 = 2: the name
        // is bytes 2 and 3, and the contents start at byte 4.
        const int nameLength = static_cast<unsigned char>(raw[0]) % static_cast<int>(raw.size() - 1);
        // Keeps what follows the last slash, so the file stays in the host folder.
        QString name = QString::fromUtf8(raw.mid(2, nameLength)).section(QLatin1Char('/'), -1);
        // A zero character would end the path early when it is passed to the system.
        name.remove(QChar(0));
        if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")) name = QStringLiteral("fuzzed");
        // The number in front keeps two inputs with the same name from sharing a file.
        const QString path = host + QStringLiteral("/%1-").arg(i) + name;
        if (writeAll(path, raw.mid(2 + nameLength))) hostFiles_.push_back(path);
    }
    const QString saved = folder("saved");
    const QByteArray blank = qbytes(fuzz_input::blank(fuzz_input::layouts[0]).bytes());
    writeAll(saved + QStringLiteral("/read only.d64"), blank);
    ::chmod(QFile::encodeName(saved + QStringLiteral("/read only.d64")).constData(), 0444);
    writeAll(saved + QStringLiteral("/linked.d64"), blank);
    ::link(QFile::encodeName(saved + QStringLiteral("/linked.d64")).constData(),
           QFile::encodeName(saved + QStringLiteral("/linked copy.d64")).constData());
    // A folder and a path with nothing behind it are among the choices, so adding has to deal with
    // both. They also guarantee that the list is never empty, whatever the corpus holds.
    QDir(host).mkdir(QStringLiteral("a folder"));
    hostFiles_.push_back(host + QStringLiteral("/a folder"));
    hostFiles_.push_back(host + QStringLiteral("/missing.prg"));

    // Pictures to import as directory art: text, a screen dump, PETSCII streams, noise.
    const QString art = folder("art");
    QString text;
    for (int line = random.between(0, 30); line > 0; --line) text += typedName(random) + QLatin1Char('\n');
    writeAll(art + QStringLiteral("/picture.txt"), text.toUtf8());
    // The two bytes are the load address 0x0400, low byte first, and 1000 bytes are 25 lines of 40
    // characters. The length has to be given, since the first byte is zero and would end the text.
    writeAll(art + QStringLiteral("/screen.prg"), QByteArray("\x00\x04", 2) + bytes(1000));
    writeAll(art + QStringLiteral("/short.prg"), bytes(random.between(0, 600)));
    writeAll(art + QStringLiteral("/noise.bin"), bytes(random.between(0, 3000)));
    writeAll(art + QStringLiteral("/broken.petmate"), bytes(random.between(0, 200)));
    writeAll(art + QStringLiteral("/empty.txt"), QByteArray());
    for (int i = 0; i < 3; ++i)
        if (const QString* input = at(corpus_.petscii, random.permille()))
            writeAll(art + QStringLiteral("/stream%1.seq").arg(i), readAll(*input));
    // Read back from the folder, so the list is sorted and holds only pictures that were really
    // written, before the path without a file is added at the end.
    artFiles_ = filesIn(art);
    artFiles_.push_back(art + QStringLiteral("/missing.txt"));
}

DiskWindow* Episode::window() const { return current_.data(); }

// Null when no window is open. The place refers to the controller's present list, so the same
// place may name another window after one was closed.
DiskWindow* Episode::windowAt(int place) const {
    const QList<DiskWindow*> open = controller_->windows();
    const int row = monkey::rowAt(place, static_cast<int>(open.size()));
    return row < 0 ? nullptr : open[row];
}

// Goes from places to rows to slot ids. The ids come in the order the places were drawn, not in
// table order, and each appears once. The model's rows cover live entries and scratched files
// alike, so a selection can mix both.
QList<int> Episode::idsOf(const DiskWindow& view, const Rows& rows) const {
    const tavrik::FileTableModel& model = *view.model();
    const int count = model.rowCount();
    QList<int> ids;
    const auto add = [&](int row) {
        const int id = model.data(model.index(row, 0), tavrik::FileTableModel::entryIdRole).toInt();
        if (!ids.contains(id)) ids << id;
    };
    if (rows.all)
        for (int row = 0; row < count; ++row) add(row);
    for (int place : rows.places)
        if (count > 0) add(monkey::rowAt(place, count));
    return ids;
}

// Null for a window not seen yet. The pointer goes into `windows_` and is no longer valid once
// settle() adds or removes a record.
Episode::Tracked* Episode::tracked(DiskWindow* view) {
    for (Tracked& t : windows_)
        if (t.window == view) return &t;
    return nullptr;
}

// The answers are scripted first because closing the oldest window may already use them. Only then
// is the image file written, and the window it opens in becomes the current one.
void Episode::open(const std::function<std::optional<QString>(Episode&)>& write, const std::vector<Answer>& answers) {
    for (const Answer& answer : answers) answer.script(*this);
    // Four windows at most: the oldest goes first, asking about its changes.
    if (controller_->windows().size() >= 4) {
        controller_->windows().front()->close();
        // The closed window is only marked for deletion. Settling here removes it from the tracked
        // windows, and from `current_` if it was that one, before another opens.
        settle();
    }
    const std::optional<QString> path = write(*this);
    // The source had nothing to offer, such as an empty corpus list or a fuzz input that describes
    // no image. The step then does nothing more.
    if (!path) return;
    // An image that is refused gives no window; the current one stays current and nothing is
    // counted.
    if (DiskWindow* view = controller_->openFile(*path)) current_ = view, ++outcomes_.opened;
}

void Episode::newDocument() { current_ = controller_->newDocument(); }

// The rows are resolved against the table as it is now. A name without an item, or an item that is
// disabled, makes the step do nothing, which is expected: steps are drawn without knowing whether
// they apply.
void Episode::command(const std::string& name, const Rows& rows, bool contextMenu) {
    DiskWindow* view = window();
    if (view == nullptr) return;
    const QList<int> ids = idsOf(*view, rows);
    if (!contextMenu) {
        // The toolbar's and the menus' items act on the selection, as a click would.
        view->setSelection(QSet<int>(ids.begin(), ids.end()));
        // trigger() does nothing on a disabled action, so this cannot run a command that a user
        // could not have clicked.
        if (QAction* action = view->commands()->action(name)) action->trigger();
        return;
    }
    // The menu is built for these ids without changing the selection and is deleted at the end of
    // the function. Items are found by object name, as their visible texts may change with the
    // selection.
    std::unique_ptr<QMenu> menu(tavrik::CommandMenus::contextMenu(*view->commands(), ids, view));
    if (!menu) return;
    for (QAction* item : menu->actions())
        if (item->objectName() == QLatin1String(name.data(), static_cast<qsizetype>(name.size()))) {
            item->trigger();
            break;
        }
}

void Episode::undo(int depth, bool redo) {
    DiskWindow* view = window();
    if (view == nullptr) return;
    // Each round asks for the action again and triggers it. At the end of the history the action
    // is disabled and the call does nothing, so a depth of 30 on a document with 3 edits undoes 3.
    for (int i = 0; i < depth; ++i) (redo ? view->redoAction() : view->undoAction())->trigger();
}

// Follows a real drop: the data is first asked whether it is acceptable, as while hovering, and
// only accepted data is turned into items. Data that is refused leaves the document alone.
void Episode::drop(const std::function<std::unique_ptr<QMimeData>(Episode&, bool&)>& make) {
    DiskWindow* view = window();
    if (view == nullptr) return;
    bool fromThisProcess = false;
    const std::unique_ptr<QMimeData> data = make(*this, fromThisProcess);
    if (!data || !tavrik::Drops::accepts(*data)) return;
    view->handleDrop(tavrik::Drops::items(*data, fromThisProcess));
}

void Episode::reorder(const Rows& rows, int to) {
    DiskWindow* view = window();
    if (view == nullptr) return;
    const int count = view->model()->rowCount();
    // A place of 1000 is passed on as -1, no position at all. Lower places are spread over one
    // position more than there are rows, so with 4 rows the position after the last can be reached
    // too.
    view->commands()->moveRows(idsOf(*view, rows), to >= 1000 ? -1 : monkey::rowAt(to, count + 1));
}

// Sends the canvas's own signals rather than mouse events, so the window reacts as to a click
// without depending on the size or layout of the map.
void Episode::click(int place, bool twice) {
    DiskWindow* view = window();
    if (view == nullptr) return;
    const ostrel::Geometry& geometry = view->document()->image().geometry();
    // Past the disk's last track too, as a map of another size might offer.
    int block = monkey::rowAt(place, geometry.totalSectors() + 40);
    ostrel::TrackSector at{1, 0};
    // Walks the tracks and subtracts their sectors until the rest falls within one. On a D64,
    // block 25 passes the 21 sectors of track 1 and leaves 4, which gives 2/4. A block past the
    // last track tried stays at 1/0.
    for (int track = 1; track <= geometry.tracks() + 2; ++track) {
        const int sectors = geometry.sectors(track);
        if (block < sectors) {
            at = {track, block};
            break;
        }
        block -= sectors;
    }
    tavrik::BlockMapCanvas* canvas = view->blockMap()->canvas();
    if (twice)
        Q_EMIT canvas->blockDoubleClicked(at);
    else
        Q_EMIT canvas->blockClicked(at);
}

// Compares the file on disk with the document from both sides: a save that succeeded must have
// written exactly the document, and one that failed must have left the old file as it was.
void Episode::save(bool as) {
    DiskWindow* view = window();
    if (view == nullptr) return;
    tavrik::DiskDocument* document = view->document();
    const QString before = document->filePath();
    const QByteArray old = before.isEmpty() ? QByteArray() : readAll(before);
    const bool saved = as ? controller_->saveAs(view) : controller_->save(view);
    if (!saved) {
        // A save that did not happen leaves the file it would have replaced as it was.
        if (!before.isEmpty() && QFileInfo::exists(before) && readAll(before) != old)
            fail("a save that failed changed the file " + before.toStdString());
        return;
    }
    // Asked again after the save, since Save As, and Save on an untitled document, give the
    // document another path.
    const QString path = document->filePath();
    note("saved to " + QFileInfo(path).fileName().toStdString());
    ++outcomes_.saves;
    if (readAll(path) != qbytes(document->image().bytes())) fail("the saved file's bytes differ from the document's");
    if (document->isModified()) fail("the document reads as modified after it was saved");
    // Reopened, the file gives the same disk.
    tavrik::ReadResult read = tavrik::readImageFile(path);
    // Reading through readImageFile() goes the way a user's Open would, which the plain byte
    // comparison above does not cover.
    if (!read.image) fail("the saved file does not open: " + read.error.toStdString());
    else if (read.image->bytes() != document->image().bytes()) fail("the saved file opens as another disk");
}

void Episode::close() {
    DiskWindow* view = window();
    if (view == nullptr) return;
    // Copied before closing, so that the comparison below uses the bytes the window held when the
    // user was asked.
    const Bytes bytes = view->document()->image().bytes();
    const bool modified = view->document()->isModified();
    // False when the close was called off; the window and its changes then stay, and there is
    // nothing to compare.
    if (!view->close()) return;
    // Closed after the answer Save: the file holds the last bytes. The window goes only
    // when the events are sent.
    tavrik::DiskDocument* document = view->document();
    // Modified before and no longer modified after means that the document was saved on the way
    // out. In the other cases the file is not looked at.
    if (modified && !document->isModified() && readAll(document->filePath()) != qbytes(bytes))
        fail("a window closed with Save left its file without its last changes");
}

// When quitting was called off, nothing further is done here. After a full quit the old windows
// have to be settled away first, so that the new untitled one is tracked alone.
void Episode::quit() {
    if (!controller_->quit()) return;
    settle();
    current_ = controller_->newDocument();
}

void Episode::switchTo(int place) {
    if (DiskWindow* view = windowAt(place)) current_ = view;
}

// Recent files were saved or opened by earlier steps and may have changed or become unreadable
// since. A refused file leaves the current window as it is.
void Episode::openRecent(int place) {
    const QStringList recent = preferences_->recentFiles();
    const int row = monkey::rowAt(place, static_cast<int>(recent.size()));
    if (row < 0) return;
    note("open recent " + QFileInfo(recent[row]).fileName().toStdString());
    if (DiskWindow* view = controller_->openFile(recent[row])) current_ = view;
}

void Episode::dump(const QString& folder) const {
    QDir().mkpath(folder);
    int n = 0;
    // The current document is written under a name of its own and again as one of the numbered
    // windows, so a reader can tell which image the last step was about to act on.
    if (current_) writeAll(folder + QStringLiteral("/current.%1").arg(extensionFor(current_->document()->image().bytes())),
                           qbytes(current_->document()->image().bytes()));
    for (DiskWindow* view : controller_->windows())
        writeAll(folder + QStringLiteral("/window%1.%2").arg(++n).arg(extensionFor(view->document()->image().bytes())),
                 qbytes(view->document()->image().bytes()));
}

bool Episode::perform(const Step& step) {
    // Answers the previous step left unused must not reach this one, or a step would depend on
    // what earlier steps happened to ask.
    prompts_ = FakePrompts();
    // The sector editor is built over the disk it opens on, while the disk is there.
    prompts_.sectorEdits = [](tavrik::SectorSession& session, ostrel::TrackSector at) {
        tavrik::SectorEditorSheet sheet(session, at);
        sheet.adjustSize();
    };
    notes_.clear();
    std::vector<std::pair<QPointer<tavrik::DiskDocument>, int>> indexes;
    // The weak pointers matter because the step may close a document. The windows themselves can
    // be dereferenced here, as the previous settle() removed the records of those that were gone.
    for (const Tracked& t : windows_) indexes.emplace_back(t.window->document(), t.window->document()->undoStack()->index());
    // Nothing lost: a command keeps every file it does not act on, byte for byte.
    QPointer<tavrik::DiskDocument> edited = step.edits && window() != nullptr ? window()->document() : nullptr;
    const int editedIndex = edited ? edited->undoStack()->index() : 0;
    // Read before the step, and only for steps marked as edits: typing in the sector editor, undo
    // and redo may rightly change a file's bytes.
    const std::optional<Contents> before = edited ? soundFiles(edited->image()) : std::nullopt;
    step.act(*this);
    // A lower undo position means that the document no longer stands on the state recorded before
    // the step, so its files may differ without any command having damaged them. An unchanged
    // position is still compared.
    if (before && edited && edited->undoStack()->index() >= editedIndex)
        if (const std::optional<std::string> file = changedFile(*before, edited->image()))
            fail("the file " + *file + " changed, though the step wrote no byte of it");
    for (const auto& [document, index] : indexes)
        if (document && document->undoStack()->index() != index) ++outcomes_.edits;
    // Counted before settle(), which builds the sheets and then clears the lists they came from.
    outcomes_.alerts += prompts_.alerts.size();
    outcomes_.sheets += prompts_.viewed.size() + prompts_.sectorsShown.size() + prompts_.nameRequests.size() +
                        prompts_.headerRequests.size() + prompts_.artRequests.size();
    settle();
    check();
    return failure_.empty();
}

void Episode::settle() {
    // What a turn of the event loop would do, without the file watcher's timing: queued
    // calls, repaints of the offscreen windows, windows that closed going away.
    QCoreApplication::sendPostedEvents();
    // Deferred deletions have to be asked for by type, because outside a running event loop the
    // call above leaves them waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The sheets the prompts would have shown, built over what they were given.
    for (const FakePrompts::Viewed& viewed : std::as_const(prompts_.viewed)) {
        tavrik::FileViewerSheet sheet(viewed.file, viewed.lowercase);
        sheet.adjustSize();
    }
    // Cleared once the sheets were built, as settle() may run more than once in a step and would
    // build them again.
    prompts_.viewed.clear();
    prompts_.sectorsShown.clear();

    // Comes before anything that dereferences the records; a null window left in the list would
    // crash check() and the next perform().
    std::erase_if(windows_, [](const Tracked& t) { return t.window.isNull(); });
    for (DiskWindow* view : controller_->windows()) {
        if (tracked(view) != nullptr) continue;
        const Bytes& bytes = view->document()->image().bytes();
        // A new window starts with its present bytes as both the opening and the last ones. They
        // are stored as copies, since `bytes` refers to the live document.
        windows_.push_back({view, bytes, bytes});
    }
    // When the current window is gone, the last one in the controller's list takes over. With no
    // window left it stays null, and steps that need one return at once.
    if (current_.isNull() && !controller_->windows().isEmpty()) current_ = controller_->windows().back();
}

void Episode::check() {
    for (Tracked& t : windows_) checkWindow(t);
}


// Compares everything the window shows with what the engine computes afresh from the same bytes.
// The undo round trip comes last, because it moves the document. Failures do not end the function,
// so each part must hold up even when an earlier one differed.
void Episode::checkWindow(Tracked& t) {
    DiskWindow& view = *t.window;
    tavrik::DiskDocument& document = *view.document();
    const DiskImage& image = document.image();
    const std::string name = document.displayName().toStdString();
    const auto failHere = [&](const std::string& what) { fail(name + ": " + what); };

    // The document's bytes open as an image, the same one.
    try {
        // Building a second image from the bytes proves that they would open after a save, whether
        // or not this step saved them.
        if (DiskImage(image.bytes()).bytes() != image.bytes()) failHere("its bytes open as other bytes");
    } catch (const std::exception& error) {
        failHere(std::string("its bytes do not open as an image: ") + error.what());
    }

    // The table lists what the engine lists.
    const std::vector<DirEntry> listing = image.directory();
    const tavrik::FileTableModel& model = *view.model();
    if (model.entries() != listing) failHere("the table does not list what directory() lists");
    // The Type column names what each file's bytes are now, whatever redraws came between.
    for (std::size_t row = 0; row < std::min(listing.size(), model.entries().size()); ++row)
        if (model.index(static_cast<int>(row), tavrik::FileTableModel::typeColumn).data(Qt::ToolTipRole).toString() !=
            tavrik::FileTableModel::kindOf(image, listing[row]))
            failHere("the Type column's tooltip of row " + std::to_string(row) + " is not what its file is");
    // With the option off, the expected list is empty, so the same comparison also proves that the
    // table hides its scratched files.
    const std::vector<ostrel::ScratchedFile> scratched =
        preferences_->showScratched() ? ostrel::scratchedFiles(image) : std::vector<ostrel::ScratchedFile>{};
    if (model.scratched() != scratched) failHere("the table does not list the scratched files the engine finds");
    if (model.rowCount() != static_cast<int>(listing.size() + scratched.size())) failHere("the table's row count");

    // The block map shows a fresh health report.
    const auto fresh = std::make_shared<const ostrel::DiskHealth>(image);
    if (const std::string differs = healthDifference(view.health(), *fresh, image.geometry()); !differs.empty())
        failHere("the block map's health differs from a fresh report in " + differs);
    tavrik::BlockMapView again;
    // The fresh map gets the same highlighted sectors and letter case as the one on screen, so
    // only outdated contents can make the two differ.
    again.setContents(image, fresh, view.highlightedSectors(), preferences_->lowercase());
    if (again.statistics() != view.blockMap()->statistics() || again.warningText() != view.blockMap()->warningText())
        failHere("the block map's statistics differ from a fresh map's");

    // The title marks unsaved changes, and every item is enabled exactly when its command
    // can run on the selection.
    if (view.isWindowModified() != document.isModified()) failHere("the title's modified mark is not the document's");
    // `selected` holds entries, while `ids` holds whatever rows are selected. A single scratched
    // file therefore shows as no entry and one id.
    const std::vector<DirEntry> selected = view.selected();
    const QSet<int> ids = view.selection();
    const bool oneScratched = selected.empty() && preferences_->showScratched() && ids.size() == 1 &&
                              std::any_of(scratched.begin(), scratched.end(),
                                          [&](const ostrel::ScratchedFile& file) { return file.entry.id == *ids.begin(); });
    // Undelete brings back only a whole file.
    const bool oneWhole = oneScratched && std::any_of(scratched.begin(), scratched.end(), [&](const ostrel::ScratchedFile& file) {
                              return file.entry.id == *ids.begin() && file.state == ostrel::ScratchedFile::State::whole;
                          });
    for (const tavrik::CommandRow& row : tavrik::CommandTable::rows()) {
        const QAction* action = view.commands()->action(row.name);
        if (action == nullptr) continue;
        // Three cases. A command for scratched files needs one whole file. Any other follows its
        // own condition on the selected entries. One that views scratched files may also run on a
        // single one, whole or not, so with a partly overwritten file selected it is enabled while
        // undeleting is not.
        const bool runs = row.traits.testFlag(tavrik::Trait::actsOnScratched)
                              ? oneWhole
                              : tavrik::holds(row.when, selected) ||
                                    (oneScratched && row.traits.testFlag(tavrik::Trait::viewsScratched));
        if (action->isEnabled() != runs) failHere("the item " + std::string(row.name) + (runs ? " is disabled" : " is enabled"));
    }

    // Undoing everything gives the opening bytes, redoing everything the last ones. The
    // window sees none of it: it ends where it began.
    QUndoStack& stack = *document.undoStack();
    // An empty stack means that the present bytes are where the history starts, for a new document
    // as for one whose history was cleared.
    if (stack.count() == 0) t.opening = image.bytes();
    // Taken only at the end of the stack. After three edits and one undo the index is 2 of 3, so
    // `top` keeps the bytes of the third edit: going to 0 must give `opening`, to 3 `top`, and
    // back to 2 `now`.
    if (stack.index() == stack.count()) t.top = image.bytes();
    const Bytes now = image.bytes();
    const int index = stack.index();
    // Without this, the window would rebuild its table and maps for each of the jumps. The former
    // state is kept and put back, rather than assumed to be unblocked.
    const bool blocked = document.blockSignals(true);
    stack.setIndex(0);
    if (document.image().bytes() != t.opening) failHere("undoing every step does not give the opening bytes");
    stack.setIndex(stack.count());
    if (document.image().bytes() != t.top) failHere("redoing every step does not give the last bytes");
    stack.setIndex(index);
    document.blockSignals(blocked);
    if (document.image().bytes() != now) failHere("undo and redo to the same step give other bytes");
}

// ---------------------------------------------------------------------------------------
// Drawing steps.

namespace {

// Like all answer functions, it draws at once and scripts later. The answer is drawn and listed
// even if the question never comes, so the next draws do not depend on what the application asks.
Answer confirmAnswer(Random& random) {
    const bool yes = random.chance(75);
    return {yes ? "confirm=yes" : "confirm=no", [yes](Episode& e) { e.prompts().confirmAnswers << yes; }};
}

Answer lockedAnswer(Random& random) {
    using L = UserPrompts::LockedFiles;
    // The order belongs to the meaning of a seed: swapping two choices would give recorded steps
    // other answers. The same holds for the tables of the functions below.
    static const std::pair<const char*, L> choices[] = {{"all", L::deleteAll}, {"skip", L::skipLocked}, {"cancel", L::cancel}};
    const auto& [text, value] = choices[random.below(3)];
    return {std::string("locked=") + text, [value](Episode& e) { e.prompts().lockedAnswers << value; }};
}

/// The type offered first, as a user mostly takes it; drawn from no random number, so that
/// recorded seeds still draw the steps they drew before the question was asked.
Answer undeleteTypeAnswer() {
    using T = ostrel::CBMFileType;
    return {"type=offered", [](Episode& e) { e.prompts().undeleteTypeAnswers << [](T likely) { return std::optional(likely); }; }};
}

Answer unownedAnswer(Random& random) {
    using U = UserPrompts::UnownedBlocks;
    static const std::pair<const char*, U> choices[] = {{"keep", U::keepThemUsed}, {"free", U::freeThem}, {"cancel", U::cancel}};
    const auto& [text, value] = choices[random.below(3)];
    return {std::string("unowned=") + text, [value](Episode& e) { e.prompts().unownedAnswers << value; }};
}

Answer unprotectedAnswer(Random& random) {
    using U = UserPrompts::UnprotectedBlocks;
    static const std::pair<const char*, U> choices[] = {
        {"validate", U::validateFirst}, {"anyway", U::addAnyway}, {"cancel", U::cancel}};
    const auto& [text, value] = choices[random.below(3)];
    return {std::string("unprotected=") + text, [value](Episode& e) { e.prompts().unprotectedAnswers << value; }};
}

Answer saveChangesAnswer(Random& random) {
    using S = UserPrompts::SaveChanges;
    static const std::pair<const char*, S> choices[] = {{"save", S::save}, {"discard", S::discard}, {"cancel", S::cancel}};
    const auto& [text, value] = choices[random.below(3)];
    return {std::string("changes=") + text, [value](Episode& e) { e.prompts().saveChangesAnswers << value; }};
}

Answer changedFileAnswer(Random& random) {
    using C = UserPrompts::ChangedFile;
    static const std::pair<const char*, C> choices[] = {
        {"overwrite", C::overwrite}, {"reload", C::reload}, {"cancel", C::cancel}};
    const auto& [text, value] = choices[random.below(3)];
    return {std::string("changed=") + text, [value](Episode& e) { e.prompts().changedFileAnswers << value; }};
}

Answer replaceAnswer(Random& random) {
    const bool yes = random.chance(70);
    return {yes ? "replace=yes" : "replace=no", [yes](Episode& e) { e.prompts().replaceAnswers << yes; }};
}

Answer nameAnswer(Random& random) {
    // Of 100 answers, 10 cancel, 15 accept the name as offered and 75 type another, which may be
    // empty or too long.
    switch (random.weighted({10, 15, 75})) {
    case 0: return {"name=cancel", [](Episode& e) { e.prompts().nameAnswers << FakePrompts::NameAnswer([](const auto&) { return std::nullopt; }); }};
    case 1: return {"name=unchanged", [](Episode& e) { e.prompts().nameAnswers << FakePrompts::savesUnchanged(); }};
    default: {
        const QString text = typedName(random);
        return {"name=" + quoted(text), [text](Episode& e) { e.prompts().nameAnswers << FakePrompts::saves(text); }};
    }
    }
}

/// Text typed into the art lines sheet, or Cancel. It draws as nameAnswer() does, so that a
/// recorded seed's steps stay as they were; "unchanged" saves the sheet's empty text.
Answer artLinesAnswer(Random& random) {
    switch (random.weighted({10, 15, 75})) {
    case 0:
        return {"name=cancel", [](Episode& e) {
                    e.prompts().artLinesAnswers << [](const auto&) { return std::optional<std::vector<ostrel::Bytes>>(); };
                }};
    case 1: return {"name=unchanged", [](Episode& e) { e.prompts().artLinesAnswers << FakePrompts::drawsLines(QString()); }};
    default: {
        const QString text = typedName(random);
        return {"name=" + quoted(text), [text](Episode& e) { e.prompts().artLinesAnswers << FakePrompts::drawsLines(text); }};
    }
    }
}

Answer headerAnswer(Random& random) {
    if (random.chance(10))
        return {"header=cancel", [](Episode& e) { e.prompts().headerAnswers << FakePrompts::HeaderAnswer([](const auto&) { return std::nullopt; }); }};
    const bool keepName = random.chance(30);
    const QString name = typedName(random);
    // The name above and the id below are drawn even when the shown text is kept, so each flag
    // only decides whether its text is used. The id has up to three characters, one more than the
    // two of a disk ID.
    const bool keepID = random.chance(40);
    QString id = typedName(random).left(random.between(0, 3));
    const std::string text = "header=" + (keepName ? std::string("same") : quoted(name)) + "/" +
                             (keepID ? std::string("same") : quoted(id));
    return {text, [=](Episode& e) {
                e.prompts().headerAnswers << FakePrompts::savesHeader([=](UserPrompts::HeaderFields shown) {
                    if (!keepName) shown.name = name;
                    if (!keepID) shown.id = id;
                    return shown;
                });
            }};
}

/// Host files for Add Files, or Cancel.
Answer hostFilesAnswer(Random& random) {
    std::vector<int> places;
    // The first weight gives an empty list, which stands for Cancel. Otherwise one to five places
    // are drawn, and the same file can be chosen twice.
    for (int n = random.weighted({10, 45, 25, 20}) == 0 ? 0 : random.between(1, 5); n > 0; --n) places.push_back(random.permille());
    std::string text = "files[";
    for (std::size_t i = 0; i < places.size(); ++i) text += (i ? "," : "") + std::to_string(places[i]);
    return {text + "]", [places](Episode& e) {
                QStringList paths;
                // Resolved when the step runs. The pointer is never null, as makeHostFiles() adds
                // a path to this list whatever else happens.
                for (int place : places) paths << *at(e.hostFiles(), place);
                e.prompts().chooseAnswers << FakePrompts::chooses(paths);
            }};
}

/// The folder an export goes to: one that exists, one that does not, a file, or Cancel.
Answer exportFolderAnswer(Random& random) {
    // Three of the six choices are the existing folder, so half of the exports have somewhere to
    // go.
    static const char* const choices[] = {"export", "export", "export", "missing", "file", "cancel"};
    const std::string choice = choices[random.below(6)];
    return {"folder=" + choice, [choice](Episode& e) {
                if (choice == "cancel") return void(e.prompts().chooseAnswers << FakePrompts::chooses({}));
                // "file" gives the path of a regular file where a folder is expected, and
                // "missing" a folder two levels below one that exists.
                const QString path = choice == "export"  ? e.folder("export")
                                     : choice == "file" ? e.hostFiles().front()
                                                        : e.folder("export") + QStringLiteral("/no/such");
                e.prompts().chooseAnswers << FakePrompts::chooses({path});
            }};
}

Answer artFileAnswer(Random& random) {
    if (random.chance(10)) return {"picture=cancel", [](Episode& e) { e.prompts().openAnswers << QStringList(); }};
    const int place = random.permille();
    return {"picture@" + std::to_string(place), [place](Episode& e) { e.prompts().openAnswers << QStringList{*at(e.artFiles(), place)}; }};
}

Answer artSheetAnswer(Random& random) {
    if (random.chance(10)) return {"sheet=cancel", [](Episode& e) { e.prompts().artAnswers << [](const auto&) { return std::optional<UserPrompts::ArtImport>(); }; }};
    // The first weight, 60 of 100, starts at column 0. Otherwise the column goes up to 45, beyond
    // the 40 characters of a screen line.
    const int column = random.weighted({60, 20, 10, 10}) == 0 ? 0 : random.between(1, 45);
    const bool alias = random.chance(30);
    return {"sheet=column" + std::to_string(column) + (alias ? "+alias" : ""),
            [column, alias](Episode& e) { e.prompts().artAnswers << FakePrompts::importsFrom(column, alias); }};
}

/// Which images of a zip archive to open: the first, all of them, or none.
Answer archiveAnswer(Random& random) {
    const int choice = random.below(3);
    static const char* const texts[] = {"archive=first", "archive=all", "archive=cancel"};
    return {texts[choice], [choice](Episode& e) {
                e.prompts().archiveAnswers << [choice](const QStringList& members) {
                    return choice == 0 ? members.mid(0, 1) : choice == 1 ? members : QStringList();
                };
            }};
}

/// A save panel's answer: a name in the saved folder (or one that does not exist) with some
/// extension, and a filter; or Cancel.
Answer saveTargetAnswer(Random& random, bool art) {
    if (random.chance(8)) return {"panel=cancel", [](Episode& e) { e.prompts().saveAnswers << std::nullopt; }};
    static const char* const extensions[] = {".d64", ".d71", ".d81", "", ".D64", ".txt", ".prg", ".g64"};
    // "read only" and "linked" exist when the episode starts: one may not be replaced, the
    // other has a second name.
    static const char* const names[] = {"a", "b", "c", "disk image", "read only", "linked"};
    const std::string name = std::string(names[random.below(6)]) + extensions[random.below(8)];
    const bool missing = random.chance(5);
    const int filter = random.below(4);
    const std::string text = std::string("panel=") + (missing ? "missing/" : "") + name + "|filter" + std::to_string(filter);
    return {text, [=](Episode& e) {
                const QStringList filters = art ? QStringList{QStringLiteral("Text as the listing shows it (*.txt)"),
                                                              QStringLiteral("Screen dump (*.prg)")}
                                                : tavrik::DocumentController::saveFilters();
                const QString folder = e.folder("saved") + (missing ? QStringLiteral("/missing") : QString());
                // The filter is drawn from 0 to 3 without knowing how many there are, and reduced
                // here: with the two art filters, 3 becomes 3 % 2 = 1, the screen dump. The step's
                // text shows the number as drawn.
                e.prompts().saveAnswers << UserPrompts::SaveTarget{folder + QLatin1Char('/') + QString::fromStdString(name),
                                                                   filters.value(filter % filters.size())};
            }};
}

std::string joined(const std::vector<Answer>& answers) {
    std::string text;
    // Each answer brings its own leading space, so the result can be appended to a step's text
    // even when there are none.
    for (const Answer& answer : answers) text += " " + answer.text;
    return text;
}

// The answers are queued before `act` runs, and `act` may still replace what they or perform()
// set. The step returned is not marked as an edit; callers whose action is one set that
// themselves.
Step withAnswers(std::string text, std::vector<Answer> answers, std::function<void(Episode&)> act) {
    // Has to come before the move below, which empties `answers`.
    text += joined(answers);
    return {std::move(text), [answers = std::move(answers), act = std::move(act)](Episode& e) {
                for (const Answer& answer : answers) answer.script(e);
                act(e);
            }};
}

/// The region of an image a mutation lands in.
enum class Region { header, bam, directory, file, errorBytes, anywhere };
const char* regionName(Region region) {
    switch (region) {
    case Region::header: return "header";
    case Region::bam: return "bam";
    case Region::directory: return "dir";
    case Region::file: return "file";
    case Region::errorBytes: return "errors";
    case Region::anywhere: return "any";
    }
    return "";
}

// Keeps a place among the region's sectors and an offset within the sector, not an offset in the
// file, since the image it will hit is unknown while drawing.
struct Mutation {
    Region region;
    int place;
    int offset;
    std::uint8_t value;
};

/// The byte a mutation changes, found on the image as it stands; nothing when the image has
/// no such region.
std::optional<std::size_t> mutationOffset(const Bytes& bytes, const Mutation& m) {
    // Returned early because the reductions below divide by the size.
    if (bytes.empty()) return std::nullopt;
    // Capped at 2^30 so that the size fits an int.
    const std::size_t anywhere = static_cast<std::size_t>(monkey::rowAt(m.place, static_cast<int>(std::min<std::size_t>(bytes.size(), 1U << 30U))));
    if (m.region == Region::anywhere) return (anywhere + static_cast<std::size_t>(m.offset)) % bytes.size();
    std::optional<DiskImage> image;
    try {
        image.emplace(bytes);
    } catch (const ostrel::DiskError&) {
        // Bytes that no longer open as an image have no regions, so the mutation falls anywhere.
        // Without this, a damaged or resized input could take no further damage.
        return (anywhere + static_cast<std::size_t>(m.offset)) % bytes.size();
    }
    std::vector<ostrel::TrackSector> sectors;
    try {
    switch (m.region) {
    case Region::header: sectors = {image->headerSector()}; break;
    case Region::bam: sectors = image->bamSectors(); break;
    case Region::directory: sectors = image->directorySectors(); break;
    case Region::file: {
        const std::vector<DirEntry> listing = image->directory();
        if (const DirEntry* entry = at(listing, m.place)) sectors = image->sectors(*entry);
        break;
    }
    case Region::errorBytes: {
        const auto blocks = static_cast<std::size_t>(image->geometry().totalSectors());
        if (!image->geometry().hasErrorInfo()) return std::nullopt;
        // The error bytes follow the last block, one for each. With 683 blocks they start at 683 *
        // 256 = 174848, and the place picks one of the 683.
        return blocks * 256 + static_cast<std::size_t>(monkey::rowAt(m.place, static_cast<int>(blocks)));
    }
    case Region::anywhere: break;
    }
    } catch (const ostrel::DiskError&) {
        return std::nullopt;
    }
    // For a file, the place has already chosen the entry. Multiplying by 7 spreads the sector, or
    // early entries would always be hit in their first sectors: place 200 picks an entry a fifth
    // of the way down, but a sector at 1400 % 1000 = 400 thousandths.
    const ostrel::TrackSector* sector = at(sectors, m.region == Region::file ? (m.place * 7) % 1000 : m.place);
    if (sector == nullptr) return std::nullopt;
    const ostrel::ByteView view = image->sector(sector->track, sector->sector);
    if (view.empty()) return std::nullopt;
    // The view points into the image's own bytes, so the difference is the sector's offset.
    // Offsets are drawn below 256, so on a full sector the remainder changes nothing.
    return static_cast<std::size_t>(view.data() - image->bytes().data()) + static_cast<std::size_t>(m.offset) % view.size();
}

std::vector<Mutation> drawMutations(Random& random, bool image) {
    std::vector<Mutation> mutations;
    // 40 draws of 100 leave the image as it is; the others make 1 to 12 changes.
    const int count = random.weighted({40, 25, 15, 12, 8}) == 0 ? 0 : random.between(1, 12);
    for (int i = 0; i < count; ++i) {
        // The weights stand in the order of the enumeration, so reordering Region changes what
        // they mean: header 20, BAM 25, directory 25, file 20, error bytes 3, anywhere 7. Input
        // that is not a disk image has no regions and draws none.
        const auto region = image ? static_cast<Region>(random.weighted({20, 25, 25, 20, 3, 7})) : Region::anywhere;
        // Bytes that mean something to the drive as often as any others.
        static const std::uint8_t telling[] = {0x00, 0x01, 0x12, 0x13, 0x28, 0x35, 0x80, 0x81, 0x82, 0x83, 0x84,
                                               0xA0, 0xC2, 0xFF, 0x41, 0x44};
        const std::uint8_t value = random.chance(50) ? telling[random.below(16)] : random.byte();
        mutations.push_back({region, random.permille(), random.below(256), value});
    }
    return mutations;
}

// Gives for example " bam@500+4=FF": the region, the place in thousandths, the offset in the
// sector and the new value.
std::string mutationsText(const std::vector<Mutation>& mutations) {
    std::string text;
    for (const Mutation& m : mutations)
        text += std::string(" ") + regionName(m.region) + "@" + std::to_string(m.place) + "+" + std::to_string(m.offset) + "=" + hex(m.value);
    return text;
}

void applyMutations(Bytes& bytes, const std::vector<Mutation>& mutations) {
    // Applied one after the other, each on the bytes the earlier ones left. A changed link can
    // therefore lead the next mutation of the same chain to other sectors, and the order of the
    // list matters.
    for (const Mutation& m : mutations)
        if (const std::optional<std::size_t> offset = mutationOffset(bytes, m)) bytes[*offset] = m.value;
}


/// A disk built with the engine: files of every type and size, some locked, some scratched,
/// lines of art.
Bytes builtDisk(std::uint64_t seed, std::size_t layout) {
    // Seeded by a single number the step drew, so the disk may take any number of draws without
    // shifting the steps that follow.
    Random random(seed);
    DiskImage image = fuzz_input::blank(fuzz_input::layouts[layout]);
    const int files = random.between(0, 24);
    for (int i = 0; i < files; ++i) {
        // Each file has its own try: when one does not fit, the loop goes on and a smaller one may
        // still be added.
        try {
            Bytes name;
            for (int c = random.between(1, 16); c > 0; --c) name.push_back(static_cast<std::uint8_t>(random.between(0x20, 0x5F)));
            const auto type = ostrel::allFileTypes[static_cast<std::size_t>(random.below(4))];
            const int size = random.chance(5) ? random.between(20000, 120000) : random.between(0, 6000);
            Bytes data(static_cast<std::size_t>(size));
            for (std::uint8_t& b : data) b = random.byte();
            // 01 08 is the load address 0x0801, where BASIC programs start on a C64. It makes half
            // of the files of at least two bytes look like programs.
            if (size >= 2 && random.chance(50)) data[0] = 0x01, data[1] = 0x08;
            const DirEntry added = image.addFile(image.uniqueName(name), type, data);
            if (random.chance(15)) image.setLocked(added, true);
            // current() fetches the entry anew, since locking may have changed it after addFile()
            // returned it.
            if (random.chance(10)) image.deleteFile(image.current(added));
            if (random.chance(8)) (void)image.addArtLines({name}, image.current(added), std::nullopt);
        } catch (const ostrel::DiskError&) {
        }
    }
    return image.bytes();
}

Step drawOpen(Random& random) {
    // The source, then what is done to it; the file is written when the step runs.
    const int source = random.weighted({45, 8, 12, 15, 15, 5});
    // The place, the seed and the layout are drawn for every source, although each source uses
    // only some of them.
    const int place = random.permille();
    const std::uint64_t seed = random.next();
    const std::size_t layout = static_cast<std::size_t>(random.below(8));
    // Source 1 is a G64, T64 or Lynx file, which has no disk regions, so its mutations land
    // anywhere.
    const std::vector<Mutation> mutations = drawMutations(random, source != 1);
    const bool resize = random.chance(3);
    const int cut = random.between(-300, 300);
    // Gzip-compressed, or in a zip archive with other images, as downloads come.
    const int wrap = random.weighted({80, 10, 10});
    const int members = random.between(1, 3);
    std::string text;
    switch (source) {
    case 0: text = "open corpus@" + std::to_string(place); break;
    case 1: text = "open converted@" + std::to_string(place); break;
    case 2: text = "open fixture@" + std::to_string(place); break;
    case 3: text = "open blank" + std::to_string(layout); break;
    // Only the low 16 bits of the seed are shown, as a label. A replay gets the full seed by
    // drawing again, not from this text.
    case 4: text = "open built" + std::to_string(layout) + "#" + hex(static_cast<unsigned>(seed & 0xFFFFU)); break;
    default: text = "open fixture-copy@" + std::to_string(place); break;
    }
    text += mutationsText(mutations);
    if (resize) text += " size" + std::string(cut >= 0 ? "+" : "") + std::to_string(cut);
    if (wrap == 1) text += " gzip";
    if (wrap == 2) text += " zip" + std::to_string(members);
    std::vector<Answer> answers{saveChangesAnswer(random), saveTargetAnswer(random, false), archiveAnswer(random)};
    // Runs when the step does: it gets the bytes, damages them, resizes them, names them and wraps
    // them, in that order. An empty result means that the source had nothing to open.
    const auto write = [=](Episode& e) -> std::optional<QString> {
        const Corpus& corpus = e.corpus();
        Bytes bytes;
        QString extension;
        switch (source) {
        case 0: {
            const QString* input = at(corpus.described, place);
            if (input == nullptr) return std::nullopt;
            const QByteArray raw = readAll(*input);
            const std::optional<Bytes> expanded =
                fuzz_input::expand({reinterpret_cast<const std::uint8_t*>(raw.data()), static_cast<std::size_t>(raw.size())});
            if (!expanded) return std::nullopt;
            e.note("corpus " + QFileInfo(*input).dir().dirName().toStdString() + "/" + QFileInfo(*input).fileName().toStdString());
            bytes = *expanded;
            break;
        }
        case 1: {
            // The same place picks the kind by its remainder and the file by its size.
            const int kind = place % 3;
            const std::vector<QString>& list = kind == 0 ? corpus.g64 : kind == 1 ? corpus.t64 : corpus.lynx;
            const QString* input = at(list, place);
            if (input == nullptr) return std::nullopt;
            e.note("converted " + QFileInfo(*input).dir().dirName().toStdString() + "/" + QFileInfo(*input).fileName().toStdString());
            bytes = obytes(readAll(*input));
            extension = kind == 0 ? QStringLiteral("g64") : kind == 1 ? QStringLiteral("t64") : QStringLiteral("lnx");
            break;
        }
        case 2:
        case 5: {
            const QString* input = at(corpus.fixtures, place);
            if (input == nullptr) return std::nullopt;
            e.note("fixture " + QFileInfo(*input).fileName().toStdString());
            bytes = obytes(readAll(*input));
            break;
        }
        case 3: bytes = fuzz_input::blank(fuzz_input::layouts[layout]).bytes(); break;
        default: bytes = builtDisk(seed, layout); break;
        }
        applyMutations(bytes, mutations);
        // The cut can be negative and larger than the data, so the size is computed signed and
        // held at zero. A longer size adds zero bytes.
        if (resize) bytes.resize(static_cast<std::size_t>(std::max<long long>(0, static_cast<long long>(bytes.size()) + cut)));
        // Chosen after the resize, from the final size. Converted files keep their own extension,
        // however damaged they are.
        if (extension.isEmpty()) extension = extensionFor(bytes);
        if (wrap == 1) {
            const QString path = e.nextPath(extension + QStringLiteral(".gz"));
            writeAll(path, qbytes(test_archives::gzipped(bytes)));
            return path;
        }
        if (wrap == 2) {
            // The image, then blank disks of other sizes.
            std::vector<std::pair<std::string, Bytes>> contents{{"disk." + extension.toStdString(), bytes}};
            for (int m = 1; m < members; ++m)
                contents.emplace_back("other" + std::to_string(m) + ".d64",
                                      fuzz_input::blank(fuzz_input::layouts[static_cast<std::size_t>(m)]).bytes());
            const QString path = e.nextPath(QStringLiteral("zip"));
            test_archives::writeZip(QFile::encodeName(path).toStdString(), contents);
            return path;
        }
        const QString path = e.nextPath(extension);
        writeAll(path, qbytes(bytes));
        return path;
    };
    // Built without withAnswers(), because open() scripts the answers itself; using both would
    // queue each answer twice.
    return {text + joined(answers), [write, answers](Episode& e) { e.open(write, answers); }};
}

/// The commands of the window's toolbar and menus, by the command table's names; the list is
/// the monkey's own so that a seed's steps stay the same when the table grows.
struct CommandChoice {
    const char* name;
    // A share of the total, not a percentage. Changing one weight moves the borders between all
    // commands and so the steps of recorded seeds.
    int weight;
    // Draws the answers to the questions this command may ask. A plain function pointer is enough,
    // as the functions capture nothing.
    std::vector<Answer> (*answers)(Random&);
};

const std::vector<CommandChoice>& commandChoices() {
    static const std::vector<CommandChoice> choices{
        {"addFiles", 10, [](Random& r) { return std::vector<Answer>{hostFilesAnswer(r), unprotectedAnswer(r)}; }},
        {"export", 4, [](Random& r) { return std::vector<Answer>{exportFolderAnswer(r), confirmAnswer(r)}; }},
        {"view", 5, [](Random&) { return std::vector<Answer>{}; }},
        {"rename", 8, [](Random& r) { return std::vector<Answer>{nameAnswer(r)}; }},
        {"newArtLine", 5, [](Random& r) { return std::vector<Answer>{artLinesAnswer(r)}; }},
        {"importArt", 4, [](Random& r) { return std::vector<Answer>{artFileAnswer(r), artSheetAnswer(r)}; }},
        {"exportArt", 2, [](Random& r) { return std::vector<Answer>{saveTargetAnswer(r, true), replaceAnswer(r)}; }},
        {"editHeader", 4, [](Random& r) { return std::vector<Answer>{headerAnswer(r)}; }},
        {"moveUp", 3, [](Random&) { return std::vector<Answer>{}; }},
        {"moveDown", 3, [](Random&) { return std::vector<Answer>{}; }},
        {"delete", 9, [](Random& r) { return std::vector<Answer>{confirmAnswer(r), lockedAnswer(r)}; }},
        {"blockMap", 1, [](Random&) { return std::vector<Answer>{}; }},
        {"lowercase", 2, [](Random&) { return std::vector<Answer>{}; }},
        {"showScratched", 3, [](Random&) { return std::vector<Answer>{}; }},
        {"validate", 5, [](Random& r) { return std::vector<Answer>{confirmAnswer(r), unownedAnswer(r)}; }},
    };
    return choices;
}

/// The context menu's items, by their object names, the scratched file's included.
const std::vector<CommandChoice>& contextChoices() {
    static const std::vector<CommandChoice> choices{
        {"view", 2, [](Random&) { return std::vector<Answer>{}; }},
        {"rename", 3, [](Random& r) { return std::vector<Answer>{nameAnswer(r)}; }},
        {"importArt", 1, [](Random& r) { return std::vector<Answer>{artFileAnswer(r), artSheetAnswer(r)}; }},
        {"exportArt", 1, [](Random& r) { return std::vector<Answer>{saveTargetAnswer(r, true), replaceAnswer(r)}; }},
        {"exportTargets", 2, [](Random& r) { return std::vector<Answer>{exportFolderAnswer(r), confirmAnswer(r)}; }},
        {"lock", 4, [](Random&) { return std::vector<Answer>{}; }},
        {"unlock", 4, [](Random&) { return std::vector<Answer>{}; }},
        {"moveUp", 2, [](Random&) { return std::vector<Answer>{}; }},
        {"moveDown", 2, [](Random&) { return std::vector<Answer>{}; }},
        {"delete", 3, [](Random& r) { return std::vector<Answer>{confirmAnswer(r), lockedAnswer(r)}; }},
        {"viewScratched", 3, [](Random&) { return std::vector<Answer>{}; }},
        {"undelete", 6, [](Random&) { return std::vector<Answer>{undeleteTypeAnswer()}; }},
    };
    return choices;
}

Step drawCommand(Random& random, bool contextMenu) {
    const std::vector<CommandChoice>& choices = contextMenu ? contextChoices() : commandChoices();
    std::vector<int> weights;
    for (const CommandChoice& choice : choices) weights.push_back(choice.weight);
    // Drawn in a fixed order: the command, the rows, then its answers. Rows are drawn even for
    // commands that ignore the selection, which keeps the order the same for all.
    const CommandChoice& choice = choices[static_cast<std::size_t>(random.weighted(weights))];
    const Rows rows = Rows::draw(random);
    const std::string name = choice.name;
    Step step = withAnswers((contextMenu ? "menu " : "do ") + name + " " + rows.text(), choice.answers(random),
                            [name, rows, contextMenu](Episode& e) { e.command(name, rows, contextMenu); });
    // perform() then compares every sound file of the disk before and after the command.
    step.edits = true;
    return step;
}

// Draws all values whatever the kind, then builds the text and the function. Damage is -1 for none
// and shows in the text only for the two kinds that carry a payload.
Step drawDrop(Random& random) {
    const int kind = random.weighted({40, 25, 10, 10, 8, 7});
    const int place = random.permille();
    const Rows rows = Rows::draw(random);
    const int damage = random.chance(20) ? random.permille() : -1;
    const std::uint8_t value = random.byte();
    std::vector<int> files;
    for (int n = random.between(1, 4); n > 0; --n) files.push_back(random.permille());
    std::string text;
    switch (kind) {
    case 0: text = "drop drag@" + std::to_string(place) + " " + rows.text(); break;
    // Names only the number of files and the first place, to keep the line short; the replay draws
    // the others again.
    case 1: text = "drop files[" + std::to_string(files.size()) + "]@" + std::to_string(files.front()); break;
    case 2: text = "drop payload@" + std::to_string(place); break;
    case 3: text = "drop opened@" + std::to_string(place); break;
    case 4: text = "drop url-missing"; break;
    default: text = "drop art-as-urls@" + std::to_string(place); break;
    }
    if (damage >= 0 && (kind == 0 || kind == 2)) text += " damaged@" + std::to_string(damage) + "=" + hex(value);
    const auto make = [=](Episode& e, bool& fromThisProcess) -> std::unique_ptr<QMimeData> {
        const auto damaged = [&](QByteArray payload) {
            // An empty payload has no byte to change and is returned as it is.
            if (damage >= 0 && !payload.isEmpty()) payload[monkey::rowAt(damage, static_cast<int>(payload.size()))] = static_cast<char>(value);
            return payload;
        };
        switch (kind) {
        case 0: {
            // The source may be the current window itself, so this also covers dragging files onto
            // the disk they come from.
            DiskWindow* from = e.windowAt(place);
            if (from == nullptr) return nullptr;
            std::unique_ptr<QMimeData> data(from->mimeDataForDrag(e.idsOf(*from, rows)));
            fromThisProcess = true;
            if (!data || damage < 0) return data;
            // The same items with the first payload damaged, as a buggy or hostile program's might be.
            auto* transfer = qobject_cast<tavrik::TransferMimeData*>(data.get());
            // Data of another class carries no items to damage, so it is dropped as it came.
            if (transfer == nullptr) return data;
            std::vector<tavrik::DropItem> items = transfer->items();
            if (!items.empty()) items.front().payload = damaged(items.front().payload);
            return std::make_unique<tavrik::TransferMimeData>(std::move(items));
        }
        case 1: {
            auto data = std::make_unique<QMimeData>();
            QList<QUrl> urls;
            for (int file : files) urls << QUrl::fromLocalFile(*at(e.hostFiles(), file));
            data->setUrls(urls);
            return data;
        }
        case 2: {
            const QString* input = at(e.corpus().payloads, place);
            if (input == nullptr) return nullptr;
            auto data = std::make_unique<QMimeData>();
            data->setData(tavrik::TransferPayload::mimeType(), damaged(readAll(*input)));
            fromThisProcess = true;
            return data;
        }
        case 3: {
            // An image file of the folder, which opens in a window of its own.
            const std::vector<QString> opened = filesIn(e.folder("opened"));
            const QString* file = at(opened, place);
            if (file == nullptr) return nullptr;
            auto data = std::make_unique<QMimeData>();
            data->setUrls({QUrl::fromLocalFile(*file)});
            return data;
        }
        case 4: {
            auto data = std::make_unique<QMimeData>();
            // One local file that does not exist and one address that is not a local file at all,
            // so nothing here can be added.
            data->setUrls({QUrl::fromLocalFile(e.folder("host") + QStringLiteral("/gone.prg")),
                           QUrl(QStringLiteral("https://example.invalid/file.prg"))});
            return data;
        }
        default: {
            auto data = std::make_unique<QMimeData>();
            data->setUrls({QUrl::fromLocalFile(*at(e.artFiles(), place))});
            return data;
        }
        }
    };
    Step step = withAnswers(text, {unprotectedAnswer(random)}, [make](Episode& e) { e.drop(make); });
    step.edits = true;
    return step;
}

Step drawStep(Random& random) {
    // The result is the case number, so weights and cases must stay in the same order. The weights
    // are shares of their sum, 107: a command of the toolbar or menus comes up in 40 of 107 steps.
    switch (random.weighted({7, 2, 40, 12, 8, 5, 8, 4, 4, 4, 4, 3, 3, 2, 1})) {
    case 0: return drawOpen(random);
    case 1: return {"new", [](Episode& e) { e.newDocument(); }};
    case 2: return drawCommand(random, false);
    case 3: return drawCommand(random, true);
    case 4: {
        // Half of the draws take a single step; the rest go up to 30, often past the end of the
        // history.
        const int depth = random.weighted({50, 30, 20}) == 0 ? 1 : random.between(1, 30);
        return {"undo " + std::to_string(depth), [depth](Episode& e) { e.undo(depth, false); }};
    }
    case 5: {
        const int depth = random.weighted({50, 30, 20}) == 0 ? 1 : random.between(1, 30);
        return {"redo " + std::to_string(depth), [depth](Episode& e) { e.undo(depth, true); }};
    }
    case 6: return drawDrop(random);
    case 7: {
        const Rows rows = Rows::draw(random);
        const int to = random.between(0, 1000);
        // The last value marks the step as an edit: moving rows must leave the contents of the
        // files alone.
        return {"reorder " + rows.text() + " to@" + std::to_string(to), [rows, to](Episode& e) { e.reorder(rows, to); }, true};
    }
    case 8: {
        const int place = random.permille();
        const bool twice = random.chance(40);
        std::string text = std::string(twice ? "double-click" : "click") + " block@" + std::to_string(place);
        // A double-click opens the sector editor; half the time bytes are typed there and
        // applied, the link bytes now and then.
        std::vector<std::pair<int, std::uint8_t>> pokes;
        if (twice && random.chance(50))
            for (int n = random.between(1, 4); n > 0; --n) pokes.emplace_back(random.chance(25) ? random.below(2) : random.below(256), random.byte());
        // Without bytes to type, the editor that perform() has set up is enough. Neither form is
        // marked as an edit, because typed bytes may land in a file.
        if (pokes.empty()) return {text, [place, twice](Episode& e) { e.click(place, twice); }};
        for (const auto& [offset, value] : pokes) text += " poke " + std::to_string(offset) + "=" + hex(value);
        return withAnswers(text, {confirmAnswer(random)}, [place, pokes](Episode& e) {
            // Replaces the editor that perform() installed, in the action itself and thus after
            // the reset. The bytes go through the sheet's model and apply(), the way typed ones
            // do.
            e.prompts().sectorEdits = [pokes](tavrik::SectorSession& session, ostrel::TrackSector at) {
                tavrik::SectorEditorSheet sheet(session, at);
                for (const auto& [offset, value] : pokes) sheet.model()->setByte(offset, value);
                (void)sheet.apply();
            };
            e.click(place, true);
        });
    }
    case 9:
        // Two panel answers are scripted, so that a second panel within the same save finds one as
        // well.
        return withAnswers("save", {saveTargetAnswer(random, false), saveTargetAnswer(random, false), replaceAnswer(random),
                                    changedFileAnswer(random), confirmAnswer(random)},
                           [](Episode& e) { e.save(false); });
    case 10:
        return withAnswers("save-as", {saveTargetAnswer(random, false), saveTargetAnswer(random, false), replaceAnswer(random),
                                       changedFileAnswer(random), confirmAnswer(random)},
                           [](Episode& e) { e.save(true); });
    case 11:
        return withAnswers("close", {saveChangesAnswer(random), saveTargetAnswer(random, false), changedFileAnswer(random)},
                           [](Episode& e) { e.close(); });
    case 12: {
        const int place = random.permille();
        return {"switch window@" + std::to_string(place), [place](Episode& e) { e.switchTo(place); }};
    }
    case 13: {
        const int place = random.permille();
        return withAnswers("open-recent@" + std::to_string(place), {archiveAnswer(random)},
                           [place](Episode& e) { e.openRecent(place); });
    }
    default: {
        std::vector<Answer> answers;
        // Quitting asks once for each changed window, so there are four answers, the number of
        // windows at which open() starts to close the oldest.
        for (int i = 0; i < 4; ++i) answers.push_back(saveChangesAnswer(random));
        answers.push_back(saveTargetAnswer(random, false));
        answers.push_back(changedFileAnswer(random));
        return withAnswers("quit", std::move(answers), [](Episode& e) { e.quit(); });
    }
    }
}

// ---------------------------------------------------------------------------------------
// Runs.

struct Totals {
    Episode::Outcomes outcomes;
    long long commands = 0;
    long long episodes = 0;
    std::vector<std::string> findings;
};

/// One episode of at most `steps` steps, or fewer when `deadline` passes; prints each step
/// when `echo`. Gives the steps it ran.
int runEpisode(const Corpus& corpus, std::uint64_t seed, int steps, bool echo, const QElapsedTimer* clock,
               qint64 deadline, Totals& totals) {
    // Gets the plain seed, while the episode derives another for its files, so the steps do not
    // depend on what the episode draws.
    Random random(seed);
    Episode episode(corpus, seed);
    std::string list;
    std::snprintf(crashHeader, sizeof crashHeader, "episode seed %llu; the steps so far:\n",
                  static_cast<unsigned long long>(seed));
    int ran = 0;
    for (; ran < steps; ++ran) {
        // Looked at between steps only, so a running step is finished and the run may end slightly
        // after its time.
        if (clock != nullptr && clock->elapsed() >= deadline) break;
        const Step step = drawStep(random);
        const std::string line = "step " + std::to_string(ran + 1) + ": " + step.text + "\n";
        list += line;
        // Set before the step runs, so a crash report ends with the step that caused it.
        crashSteps = list;
        // Flushed at once, because output still in the buffer would be lost if the step crashed.
        if (echo) std::fputs(line.c_str(), stdout), std::fflush(stdout);
        // A replay can leave the disks as the last step met them (TAVRIK_MONKEY_DUMP, a folder).
        if (echo && ran + 1 == steps && qEnvironmentVariableIsSet("TAVRIK_MONKEY_DUMP"))
            episode.dump(qEnvironmentVariable("TAVRIK_MONKEY_DUMP"));
        // Rearmed for each step, so the limit applies to a single step, not to the episode. The
        // alarm is switched off as soon as the step is done.
        alarm(stepTimeout);
        const bool passed = episode.perform(step);
        alarm(0);
        ++totals.commands;
        if (!passed) {
            std::string report = "finding: episode seed " + std::to_string(seed) + ", step " + std::to_string(ran + 1) +
                                 ": " + episode.failure() + "\n";
            // The number of steps is cut at the failing one, and the seed is the episode's, not
            // the run's, so the command leads straight to the finding.
            report += "  replay: scripts/monkey --steps " + std::to_string(ran + 1) + " --seed " + std::to_string(seed) + "\n";
            if (!episode.notes().empty()) report += "  the last step met:\n" + episode.notes();
            report += "  steps:\n" + list;
            std::fputs(report.c_str(), stderr);
            totals.findings.push_back(report);
            // The break skips the loop's own increment, so the failing step is counted here.
            ++ran;
            break;
        }
    }
    ++totals.episodes;
    totals.outcomes.edits += episode.outcomes().edits;
    totals.outcomes.alerts += episode.outcomes().alerts;
    totals.outcomes.sheets += episode.outcomes().sheets;
    totals.outcomes.saves += episode.outcomes().saves;
    totals.outcomes.opened += episode.outcomes().opened;
    // A crash between two episodes must not be blamed on the steps of the finished one.
    crashSteps.clear();
    return ran;
}

// Exit code 2 stands for a run that never started, from wrong arguments or absent inputs; 1 is
// kept for findings and 0 for a run without any.
int usage() {
    std::fputs("usage: tavrik_monkey --seconds N [--seed S] [--episode-steps K]\n"
               "       tavrik_monkey --steps N --seed S\n",
               stderr);
    return 2;
}

/// Qt's warnings for the offscreen platform ("does not support raise()") say nothing here.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char* argv[]) {
    // Without this, Qt seeds its hashes anew in each process, and the order in which a QSet of
    // selected ids is walked could differ between a run and its replay.
    QHashSeed::setDeterministicGlobalSeed();
    qInstallMessageHandler(quietMessages);
    QApplication app(argc, argv);
    // Has to come before the first Episode, whose constructor clears the application's settings.
    tavrik_test::isolateSettings();
    // A fixed locale keeps texts with numbers the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    tavrik::Fonts::registerFallbacks();
    installCrashReport();

    std::optional<double> seconds;
    std::optional<long long> steps;
    std::optional<std::uint64_t> seed;
    int episodeSteps = 150;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString arg = args[i];
        // Every option takes a value, so a last argument standing alone is an error.
        if (i + 1 >= args.size()) return usage();
        const QString value = args[++i];
        // Stays false for an unknown option as well as for a value that does not parse, so one
        // test below covers both.
        bool ok = false;
        if (arg == QStringLiteral("--seconds")) seconds = value.toDouble(&ok);
        else if (arg == QStringLiteral("--steps")) steps = value.toLongLong(&ok);
        else if (arg == QStringLiteral("--seed")) seed = value.toULongLong(&ok);
        else if (arg == QStringLiteral("--episode-steps")) episodeSteps = value.toInt(&ok);
        if (!ok) return usage();
    }
    // Exactly one of --seconds and --steps has to be given; the comparison is true when both or
    // neither are. A fixed number of steps also needs a seed, since it exists to repeat a known
    // episode.
    if (seconds.has_value() == steps.has_value() || (steps && !seed) || episodeSteps <= 0) return usage();

    const Corpus corpus = Corpus::load();
    // Without these a run would do little but open blank disks and still report no findings, so it
    // stops instead.
    if (corpus.described.empty() || corpus.fixtures.empty()) {
        std::fputs("monkey: the fuzz corpora or the test fixtures are missing\n", stderr);
        return 2;
    }
    Totals totals;
    QElapsedTimer clock;
    clock.start();
    // The seed is used here as the episode's own, without episodeSeed(). That is why the seed
    // printed with a finding can be passed back as it is.
    if (steps) {
        runEpisode(corpus, *seed, static_cast<int>(*steps), true, nullptr, 0, totals);
    } else {
        // With no seed given, the clock supplies one. It is printed before the first episode, so
        // the whole run can be started again with it.
        const std::uint64_t base = seed.value_or(static_cast<std::uint64_t>(
            std::chrono::system_clock::now().time_since_epoch().count()));
        std::printf("monkey: seed %llu, %g seconds\n", static_cast<unsigned long long>(base), *seconds);
        std::fflush(stdout);
        const auto deadline = static_cast<qint64>(*seconds * 1000);
        // Each episode gets a seed of its own, derived from the base and its number. A finding
        // ends only its episode, and the run goes on with the next.
        for (std::uint64_t n = 0; clock.elapsed() < deadline; ++n)
            runEpisode(corpus, monkey::episodeSeed(base, n), episodeSteps, false, &clock, deadline, totals);
    }
    // At least one millisecond, so the rate below never divides by zero.
    const double elapsed = std::max<qint64>(clock.elapsed(), 1) / 1000.0;
    std::printf("commands: %lld\n", totals.commands);
    std::printf("rate: %.1f per second\n", static_cast<double>(totals.commands) / elapsed);
    std::printf("episodes: %lld\n", totals.episodes);
    std::printf("steps that changed a document: %lld, alerts: %lld, sheets: %lld, saves: %lld, images opened: %lld\n",
                totals.outcomes.edits, totals.outcomes.alerts, totals.outcomes.sheets, totals.outcomes.saves,
                totals.outcomes.opened);
    std::printf("findings: %zu\n", totals.findings.size());
    return totals.findings.empty() ? 0 : 1;
}

// Host files for import, export and drags, in real temporary folders: what the application
// says of files it cannot read or write, and the private folders drags go through. How
// names are numbered and files are read is hostio's, tested there.

// project
#include "tavrik/transfer/transfer.h"
#include "tavrik_test_main.h"
#include "test_files.h"

// Qt
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

// std
#include <cerrno>
#include <cstring>
#include <memory>

// POSIX
#include <sys/stat.h>
#include <unistd.h>

namespace {

using test_files::readAll;
using test_files::writeAll;

/// A folder holding one file that must survive whatever the drags folder goes through.
QString makeVictim(const QString& parent) {
    // Tests place links to this folder where clearing will meet them, then read the file back.
    // Unchanged contents show that removal took the link and did not go through it.
    const QString victim = QDir(parent).filePath(QStringLiteral("victim"));
    QDir().mkdir(victim);
    writeAll(QDir(victim).filePath(QStringLiteral("thesis.txt")), "precious");
    return victim;
}

// The folder claimDragsFolder() uses inside the temporary folder when it gets no runtime folder;
// user id 1000 gives "tavrik-1000". Tests create this path in advance, so it must match the
// implementation's spelling exactly.
QString perUserName() { return QStringLiteral("tavrik-%1").arg(::geteuid()); }

// Uses lstat so that a link is reported as itself, not as its target. The mask drops the file type
// and keeps the permission bits with setuid, setgid and sticky: 040700 becomes 0700. A failed call
// gives -1, which equals no mode.
int modeOf(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

/// The folders in `path`, sorted.
QStringList foldersIn(const QString& path) { return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }

/// A file in a new private folder inside `folder`, as a drag writes it.
QString writeDrag(const QString& folder, const QByteArray& contents) {
    const QString drag = QDir(folder).filePath(QStringLiteral("DRAG"));
    ::mkdir(QFile::encodeName(drag).constData(), 0700);
    writeAll(QDir(drag).filePath(QStringLiteral("GAME.prg")), contents);
    return QDir(drag).filePath(QStringLiteral("GAME.prg"));
}

/// The system's description of an error as the user reads it, in the user's language.
QString systemWords(int error) { return QString::fromLocal8Bit(::strerror(error)); }

// Copies the bytes into the type readAll() results are compared with. The explicit size keeps zero
// bytes from ending the copy.
QByteArray asBytes(const ostrel::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

} // namespace

// In the drags tests a DragsFolder object stands for a running instance: its folder counts as in
// use while the object lives, and its end leaves the folder on disk for a later claim to clear.
// Tests therefore hold it in a named variable wherever the folder has to survive another claim.
// Passing {} as the runtime folder sends the claim to the per-user folder in the temporary one.
class TransferTest : public QObject {
    Q_OBJECT

private:
    // QtTest calls init() before each test function and each table row, so every run gets an empty
    // folder; replacing the pointer deletes the previous one with its contents.
    std::unique_ptr<QTemporaryDir> folder_;

    // Only builds the path; nothing is created.
    QString path(const QString& name) const { return folder_->filePath(name); }

private Q_SLOTS:
    void init() { folder_ = std::make_unique<QTemporaryDir>(); }

    void writingTwiceKeepsBothFiles() {
        const ostrel::Bytes first{1, 2, 3};
        const ostrel::Bytes second{4, 5};
        const auto a = tavrik::Transfer::writeNewFile(folder_->path(), QStringLiteral("GAME.prg"), first);
        // The name is taken by now, so the second file gets a number before its extension, "GAME
        // 2.prg", and the first keeps its bytes.
        const auto b = tavrik::Transfer::writeNewFile(folder_->path(), QStringLiteral("GAME.prg"), second);
        QCOMPARE(a.path, path(QStringLiteral("GAME.prg")));
        QCOMPARE(b.path, path(QStringLiteral("GAME 2.prg")));
        QCOMPARE(readAll(a.path), asBytes(first));
        QCOMPARE(readAll(b.path), asBytes(second));
    }

    void hostFilesTakeOnlyReadableFiles() {
        QVERIFY(QDir().mkdir(path(QStringLiteral("Folder"))));
        writeAll(path(QStringLiteral("notes.seq")), "abc");
        const auto read = tavrik::Transfer::hostFiles(
            {path(QStringLiteral("Folder")), path(QStringLiteral("notes.seq")), path(QStringLiteral("gone.prg"))});
        QCOMPARE(read.files.size(), std::size_t(1));
        // The disk name is the host name in upper case without its extension, and the extension
        // selects the type: "notes.seq" becomes NOTES, a seq file. The refused folder listed
        // before it does not stop it from being read.
        QCOMPARE(read.files[0].file, (ostrel::HostFile{{'N', 'O', 'T', 'E', 'S'}, ostrel::CBMFileType::seq, {'a', 'b', 'c'}}));
        QCOMPARE(read.failures, (QStringList{QStringLiteral("Folder: folders can't be copied to a disk."),
                                             QStringLiteral("gone.prg: folders can't be copied to a disk.")}));
    }

    void pc64FilesNoDiskShouldTakeAsReadAreRefusedWithTheReason() {
        // A REL file's container whose records would have no bytes (0 at byte 0x19), and a
        // container cut inside its header.
        QByteArray rel("C64File\0GAME", 12);
        // The 12 bytes above (8 of signature with its zero, 4 of name) and 13 zeros make 25, so
        // the next byte lands at offset 0x19 as the record length and completes the 26-byte
        // header. Two bytes of contents follow. The lengths are given explicitly because a plain
        // literal would end at the zero after "C64File".
        rel.append(QByteArray(13, '\0')).append('\x00').append("\x01\x02", 2);
        writeAll(path(QStringLiteral("GAME.R00")), rel);
        writeAll(path(QStringLiteral("CUT.P00")), QByteArray("C64File\0GA", 10));
        // 13 bytes and 13 zeros make exactly the 26-byte header with nothing after it. That is a
        // valid empty file, unlike the one cut at 10 bytes, and its name comes from the header.
        writeAll(path(QStringLiteral("WHOLE.P00")), QByteArray("C64File\0WHOLE", 13).append(QByteArray(13, '\0')));
        const auto read = tavrik::Transfer::hostFiles(
            {path(QStringLiteral("GAME.R00")), path(QStringLiteral("CUT.P00")), path(QStringLiteral("WHOLE.P00"))});
        // Failures come in the order the paths were given, and the good container after them is
        // still read.
        QCOMPARE(read.failures,
                 (QStringList{QStringLiteral("GAME.R00: a REL file in a PC64 container (records of 0 bytes); a record "
                                             "holds 1 to 254 bytes."),
                              QStringLiteral("CUT.P00: a PC64 file cut short: 10 of the 26 bytes of its header, and no "
                                             "file after it.")}));
        QCOMPARE(read.files.size(), std::size_t(1));
        QCOMPARE(read.files[0].file, (ostrel::HostFile{{'W', 'H', 'O', 'L', 'E'}, ostrel::CBMFileType::prg, {}}));
    }

    void aFileLargerThanAnyDiskIsRefusedUnread() {
        // Sparse: its size is what counts, and it is never read into memory.
        QFile huge(path(QStringLiteral("huge.prg")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // Growing the file without writing to it sets the size to 4 * 2^30 = 4294967296 bytes. The
        // cast comes before the shift because the result does not fit in an int. It does not fit
        // in 32 unsigned bits either, where it would wrap to 0 and look like an empty file.
        QVERIFY(huge.resize(qint64(4) << 30));
        huge.close();
        // The limit is inclusive: a file of exactly largestSize() bytes is accepted whole.
        const auto largest = static_cast<qsizetype>(ostrel::HostFile::largestSize());
        writeAll(path(QStringLiteral("fits.prg")), QByteArray(largest, 'x'));
        const auto read = tavrik::Transfer::hostFiles({huge.fileName(), path(QStringLiteral("fits.prg"))});
        QCOMPARE(read.failures, QStringList{QStringLiteral("huge.prg: too large for any disk (4294967296 bytes).")});
        QCOMPARE(read.files.size(), std::size_t(1));
        QCOMPARE(qsizetype(read.files[0].file.data.size()), largest);
    }

    void anUnreadableFileSaysWhy() {
        // File permissions do not stop root from reading, so the failure this test expects would
        // not occur.
        if (::geteuid() == 0) QSKIP("root reads any file");
        writeAll(path(QStringLiteral("secret.prg")), "x");
        // Leaves the owner write permission only, so opening for reading fails with EACCES.
        QVERIFY(QFile::setPermissions(path(QStringLiteral("secret.prg")), QFileDevice::WriteOwner));
        const auto read = tavrik::Transfer::hostFiles({path(QStringLiteral("secret.prg"))});
        QCOMPARE(read.failures, QStringList{QStringLiteral("secret.prg: ") + systemWords(EACCES)});
    }

    void aPrivateRuntimeFolderHoldsTheDrags() {
        const QString runtime = path(QStringLiteral("runtime"));
        QVERIFY(QDir().mkdir(runtime));
        // mkdir's result depends on the umask and is often open to others. Setting owner-only
        // access makes the folder count as private whatever the umask is.
        QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const tavrik::Transfer::DragsFolder drags = tavrik::Transfer::claimDragsFolder(runtime, path(QStringLiteral("tmp")));
        // The claimed folder is one level below "Tavrik Drags", so its parent is what can be
        // compared; the instance's own folder name is not known in advance.
        QCOMPARE(QFileInfo(drags.path()).absolutePath(), QDir(runtime).filePath(QStringLiteral("Tavrik Drags")));
        // With a usable runtime folder the fallback is not even created.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("tmp"))));
    }

    void leftOversAreClearedButLinksAreNotFollowed() {
        const QString victim = makeVictim(folder_->path());
        const QString base = path(perUserName());
        const QString root = QDir(base).filePath(QStringLiteral("Tavrik Drags"));
        QVERIFY(QDir().mkpath(QDir(root).filePath(QStringLiteral("OLD"))));
        // mkpath leaves the modes to the umask, and a per-user folder open to others is refused,
        // so both levels are narrowed before the claim.
        for (const QString& folder : {base, root}) QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
        writeAll(QDir(root).filePath(QStringLiteral("OLD/GAME.prg")), "old");
        // A link inside an old drag: clearing has to unlink it, since descending through it would
        // delete the victim's file.
        QVERIFY(QFile::link(victim, QDir(root).filePath(QStringLiteral("OLD/link"))));

        // The claim is a temporary and ends with this statement, but its clearing of OLD has
        // already happened by then.
        QCOMPARE(QFileInfo(tavrik::Transfer::claimDragsFolder({}, folder_->path()).path()).absolutePath(), root);
        QVERIFY(!QFileInfo::exists(QDir(root).filePath(QStringLiteral("OLD"))));
        QCOMPARE(readAll(QDir(victim).filePath(QStringLiteral("thesis.txt"))), QByteArray("precious"));
    }

    void aDragsFolderThatIsALinkIsRemovedAsALink() {
        const QString victim = makeVictim(folder_->path());
        const QString base = path(perUserName());
        // The per-user folder itself is private and real, so the link below it is the only unusual
        // thing the claim meets.
        QVERIFY(::mkdir(QFile::encodeName(base).constData(), 0700) == 0);
        QVERIFY(QFile::link(victim, QDir(base).filePath(QStringLiteral("Tavrik Drags"))));
        // A non-empty path means the claim went ahead: here the link is replaced, whereas a link
        // in place of the per-user folder makes the claim fail.
        QVERIFY(!tavrik::Transfer::claimDragsFolder({}, folder_->path()).path().isEmpty());
        QVERIFY(!QFileInfo(QDir(base).filePath(QStringLiteral("Tavrik Drags"))).isSymLink());
        QCOMPARE(readAll(QDir(victim).filePath(QStringLiteral("thesis.txt"))), QByteArray("precious"));
    }

    void onlyTheFoldersOfEndedInstancesAreCleared() {
        const QString root = QDir(path(perUserName())).filePath(QStringLiteral("Tavrik Drags"));
        // Stays in scope to the end of the test, so this instance counts as running during both
        // later claims.
        const tavrik::Transfer::DragsFolder running = tavrik::Transfer::claimDragsFolder({}, folder_->path());
        const QString live = writeDrag(running.path(), "live");
        QString endedFolder;
        {
            // The inner scope ends this instance before the next claim is made.
            const tavrik::Transfer::DragsFolder ended = tavrik::Transfer::claimDragsFolder({}, folder_->path());
            endedFolder = ended.path();
            (void)writeDrag(endedFolder, "ended");
        }
        // Ending an instance does not delete its folder. The claim below does that, which is why
        // it is still here now.
        QVERIFY(QFileInfo::exists(endedFolder));
        // What an earlier version left: a drag's folder straight in the drags folder, a file.
        QVERIFY(::mkdir(QFile::encodeName(QDir(root).filePath(QStringLiteral("OLD"))).constData(), 0700) == 0);
        writeAll(QDir(root).filePath(QStringLiteral("OLD/GAME.prg")), "old");
        writeAll(QDir(root).filePath(QStringLiteral("stray")), "x");

        const tavrik::Transfer::DragsFolder started = tavrik::Transfer::claimDragsFolder({}, folder_->path());
        QVERIFY(!started.path().isEmpty());
        QCOMPARE(readAll(live), QByteArray("live"));
        // Folder names differ from run to run, so the expected ones are taken from the objects and
        // sorted the way foldersIn() sorts.
        QStringList expected{QFileInfo(running.path()).fileName(), QFileInfo(started.path()).fileName()};
        expected.sort();
        QCOMPARE(foldersIn(root), expected);
        // foldersIn() lists directories only, so the stray file needs a check of its own.
        QVERIFY(!QFileInfo::exists(QDir(root).filePath(QStringLiteral("stray"))));
    }

    void anInstanceOnAnotherDisplayKeepsItsDrags() {
        QTemporaryDir runtime;
        QTemporaryDir config;
        QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(), 0700) == 0);
        // A real second process, to show that an instance is recognised across processes and not
        // just through objects in this one. It is declared after the temporary folders, so it is
        // destroyed, and stopped if still running, before they are removed.
        QProcess other;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // A configuration folder of its own keeps the started application away from the user's
        // settings.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":tavrik-other"));
        // The offscreen platform needs no display server, so the made-up DISPLAY value is never
        // connected to.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        other.setProcessEnvironment(environment);
        other.start(QStringLiteral(TAVRIK_BINARY), {});
        QVERIFY(other.waitForStarted());
        const QString root = QDir(runtime.path()).filePath(QStringLiteral("Tavrik Drags"));
        // waitForStarted() only tells that the process was launched. Its folder appears later, so
        // this polls for up to 15 seconds until there is exactly one.
        QTRY_COMPARE_WITH_TIMEOUT(foldersIn(root).size(), 1, 15000);
        const QString theirs = QDir(root).filePath(foldersIn(root).constFirst());
        const QString drag = writeDrag(theirs, "dragging");

        // This start (on this display) leaves the running instance's drag alone.
        const tavrik::Transfer::DragsFolder mine = tavrik::Transfer::claimDragsFolder(runtime.path(), folder_->path());
        // Both instances must share the same drags folder, or finding the other's drag intact
        // would prove nothing.
        QCOMPARE(QFileInfo(mine.path()).absolutePath(), root);
        QCOMPARE(readAll(drag), QByteArray("dragging"));

        // Once it has ended, however abruptly, the next start clears its folder.
        other.kill();
        // The process has to be gone before the next claim; while it still runs, its folder counts
        // as in use and would be kept.
        QVERIFY(other.waitForFinished());
        const tavrik::Transfer::DragsFolder next = tavrik::Transfer::claimDragsFolder(runtime.path(), folder_->path());
        QVERIFY(!QFileInfo::exists(theirs));
        // The same claim spares mine, whose object is still in scope.
        QVERIFY(QFileInfo::exists(mine.path()));
    }

    void aPerUserFolderIsCreatedPrivate() {
        const tavrik::Transfer::DragsFolder drags = tavrik::Transfer::claimDragsFolder({}, folder_->path());
        const QString root = QDir(path(perUserName())).filePath(QStringLiteral("Tavrik Drags"));
        QCOMPARE(QFileInfo(drags.path()).absolutePath(), root);
        // All three levels are checked, from the per-user folder down to the instance's own, so
        // none of them is left with the umask's wider mode.
        for (const QString& folder : {path(perUserName()), root, drags.path()}) QCOMPARE(modeOf(folder), 0700);
    }

    void aPlantedPerUserFolderIsRefused_data() {
        QTest::addColumn<bool>("link");
        QTest::addColumn<int>("mode");
        // Another user cannot plant a folder owned by us, but can plant a link, or we may
        // have made the folder open to others by hand.
        QTest::newRow("link to another folder") << true << 0700;
        // The two modes cover different access: 0755 lets others list and enter, 0733 lets them
        // enter and create files but not list.
        QTest::newRow("folder others may enter") << false << 0755;
        QTest::newRow("folder others may write") << false << 0733;
    }

    void aPlantedPerUserFolderIsRefused() {
        QFETCH(bool, link);
        QFETCH(int, mode);
        const QString victim = makeVictim(folder_->path());
        // Gives the link's target a ready "Tavrik Drags" folder, so a claim that followed the link
        // would find what it needs and the test would notice.
        QVERIFY(QDir().mkdir(QDir(victim).filePath(QStringLiteral("Tavrik Drags"))));
        const QString base = path(perUserName());
        if (link) {
            // The table gives the target mode 0700 in the link case, so nothing but the link
            // itself can be the reason for the refusal.
            QVERIFY(::chmod(QFile::encodeName(victim).constData(), mode_t(mode)) == 0);
            QVERIFY(QFile::link(victim, base));
        } else {
            QVERIFY(::mkdir(QFile::encodeName(base).constData(), 0700) == 0);
            // The mode is set separately because mkdir applies the umask: 0733 under umask 022
            // would come out as 0711.
            QVERIFY(::chmod(QFile::encodeName(base).constData(), mode_t(mode)) == 0);
        }
        // A runtime folder that is not private is passed over as well.
        QCOMPARE(tavrik::Transfer::claimDragsFolder(victim + QStringLiteral("-absent"), folder_->path()).path(), QString());
        // A refusal is reported as an empty path, and must leave the planted folder and its
        // contents as they were.
        QCOMPARE(readAll(QDir(victim).filePath(QStringLiteral("thesis.txt"))), QByteArray("precious"));
        QVERIFY(QFileInfo(QDir(victim).filePath(QStringLiteral("Tavrik Drags"))).isDir());
    }

    void everyTempFileGetsAFolderOfItsOwn() {
        // tempRoot() reads the environment once per run; this is the only test that uses it.
        QTemporaryDir runtime;
        QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(), 0700) == 0);
        // Has to come before the first writeTemp(), since the root is settled on first use and a
        // later change would go unnoticed.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        const auto first = tavrik::Transfer::writeTemp(QStringLiteral("GAME.prg"), {1, 2});
        const auto second = tavrik::Transfer::writeTemp(QStringLiteral("GAME.prg"), {3});
        QVERIFY(first && second);
        const QString root = tavrik::Transfer::tempRoot();
        QCOMPARE(QFileInfo(root).absolutePath(), QDir(runtime.path()).filePath(QStringLiteral("Tavrik Drags")));
        QCOMPARE(QFileInfo(*first).fileName(), QStringLiteral("GAME.prg"));
        QCOMPARE(QFileInfo(*second).fileName(), QStringLiteral("GAME.prg"));
        // Equal names do not lead to numbering here: each file keeps its exact name because each
        // has its own folder.
        QVERIFY(QFileInfo(*first).absolutePath() != QFileInfo(*second).absolutePath());
        for (const QString& file : {*first, *second}) {
            const QString uuid = QFileInfo(QFileInfo(file).absolutePath()).fileName();
            QCOMPARE(QFileInfo(QFileInfo(file).absolutePath()).absolutePath(), root);
            // Turning the name into a QUuid and back gives the same text only if it was an
            // upper-case UUID without braces. Any other name would parse to the null UUID or be
            // printed differently.
            QCOMPARE(uuid, QUuid(uuid).toString(QUuid::WithoutBraces).toUpper());
            QCOMPARE(modeOf(QFileInfo(file).absolutePath()), 0700);
        }
        QCOMPARE(readAll(*second), QByteArray("\x03"));
    }

    void aFolderThatCannotBeWrittenSaysWhy() {
        if (::geteuid() == 0) QSKIP("root writes into any folder");
        const QString locked = path(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(locked));
        // Reading and entering stay allowed, so creating the file is the step that fails.
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const auto written = tavrik::Transfer::writeNewFile(locked, QStringLiteral("GAME.prg"), {1});
        QVERIFY(written.path.isEmpty());
        // The error is the bare system text, without the file name that hostFiles() puts before
        // its failures.
        QCOMPARE(written.error, systemWords(EACCES));
        // Hidden and system entries are included so that a partly written file under a temporary
        // name would be found too.
        QVERIFY(QDir(locked).isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

TAVRIK_TEST_MAIN(TransferTest)
#include "tavrik_transfer_test.moc"

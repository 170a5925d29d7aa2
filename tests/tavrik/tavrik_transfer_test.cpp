// Host files for import, export and drags, in real temporary folders: free names, files
// written without replacing any.

// project
#include "tavrik/transfer.h"
#include "tavrik_test_main.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// std
#include <memory>

// POSIX
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray asBytes(const ostrel::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

} // namespace

class TransferTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> folder_;

    QString path(const QString& name) const { return folder_->filePath(name); }

private Q_SLOTS:
    void init() { folder_ = std::make_unique<QTemporaryDir>(); }

    void numberedNamesGoBeforeTheExtension_data() {
        QTest::addColumn<QString>("filename");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first try") << "GAME.prg" << 1 << "GAME.prg";
        QTest::newRow("second") << "GAME.prg" << 2 << "GAME 2.prg";
        QTest::newRow("last dot only") << "_.A.prg" << 3 << "_.A 3.prg";
        QTest::newRow("no extension") << "README" << 2 << "README 2";
        QTest::newRow("hidden name") << ".prg" << 2 << ".prg 2";
    }

    void numberedNamesGoBeforeTheExtension() {
        QFETCH(QString, filename);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(tavrik::Transfer::numberedName(filename, n), expected);
    }

    void freePathNumbersTakenNames() {
        const QString game = QStringLiteral("GAME.prg");
        QCOMPARE(tavrik::Transfer::freePath(folder_->path(), game), path(game));
        writeAll(path(game), "1");
        QCOMPARE(tavrik::Transfer::freePath(folder_->path(), game), path(QStringLiteral("GAME 2.prg")));
        // A folder takes a name as much as a file does.
        QVERIFY(QDir(folder_->path()).mkdir(QStringLiteral("GAME 2.prg")));
        QCOMPARE(tavrik::Transfer::freePath(folder_->path(), game), path(QStringLiteral("GAME 3.prg")));
    }

    void aLinkToNothingTakesItsName() {
        // Writing through the link would create the file it points at, somewhere else.
        const QString elsewhere = path(QStringLiteral("elsewhere.txt"));
        QVERIFY(QFile::link(elsewhere, path(QStringLiteral("GAME.prg"))));
        QCOMPARE(tavrik::Transfer::freePath(folder_->path(), QStringLiteral("GAME.prg")),
                 path(QStringLiteral("GAME 2.prg")));

        const tavrik::Transfer::Written written =
            tavrik::Transfer::writeNewFile(folder_->path(), QStringLiteral("GAME.prg"), {1, 2, 3});
        QCOMPARE(written.path, path(QStringLiteral("GAME 2.prg")));
        QVERIFY(!QFileInfo::exists(elsewhere));
    }

    void writingTwiceKeepsBothFiles() {
        const ostrel::Bytes first{1, 2, 3};
        const ostrel::Bytes second{4, 5};
        const auto a = tavrik::Transfer::writeNewFile(folder_->path(), QStringLiteral("GAME.prg"), first);
        const auto b = tavrik::Transfer::writeNewFile(folder_->path(), QStringLiteral("GAME.prg"), second);
        QCOMPARE(a.path, path(QStringLiteral("GAME.prg")));
        QCOMPARE(b.path, path(QStringLiteral("GAME 2.prg")));
        QCOMPARE(readAll(a.path), asBytes(first));
        QCOMPARE(readAll(b.path), asBytes(second));
    }

    void aFileThatAppearsJustBeforeTheWriteIsKept() {
        // Another program takes each name the moment it has been found free.
        QStringList planted;
        const auto plant = [&](const QString& candidate) {
            if (planted.size() < 2) {
                writeAll(candidate, "theirs");
                planted << candidate;
            }
        };
        const ostrel::Bytes ours{0x01, 0x08, 0x60};
        const auto written = tavrik::Transfer::writeNewFile(folder_->path(), QStringLiteral("GAME.prg"), ours, plant);
        QCOMPARE(planted, (QStringList{path(QStringLiteral("GAME.prg")), path(QStringLiteral("GAME 2.prg"))}));
        QCOMPARE(written.path, path(QStringLiteral("GAME 3.prg")));
        QVERIFY(written.error.isEmpty());
        for (const QString& theirs : std::as_const(planted)) QCOMPARE(readAll(theirs), QByteArray("theirs"));
        QCOMPARE(readAll(written.path), asBytes(ours));
    }

    void aFolderThatCannotBeWrittenSaysWhy() {
        if (::geteuid() == 0) QSKIP("root writes into any folder");
        const QString locked = path(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(locked));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const auto written = tavrik::Transfer::writeNewFile(locked, QStringLiteral("GAME.prg"), {1});
        QVERIFY(written.path.isEmpty());
        QCOMPARE(written.error, QStringLiteral("Permission denied"));
        QVERIFY(QDir(locked).isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

TAVRIK_TEST_MAIN(TransferTest)
#include "tavrik_transfer_test.moc"

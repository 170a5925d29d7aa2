// The drag payload's wire form: a round trip, the exact keys and values other windows
// rely on, and malformed property lists that must decode to nothing.

// project
#include "tavrik/transfer/transfer_payload.h"
#include "tavrik_test_main.h"

// std
#include <functional>
#include <memory>

// libplist
#include <plist/plist.h>

using tavrik::TransferPayload;

// QtTest keeps table cells as QVariants, so the function type used by the "damage" column must be
// known to the meta-type system. The macro specialises a Qt template and therefore has to stand at
// global scope, ahead of the addColumn and QFETCH calls that use the type.
Q_DECLARE_METATYPE(std::function<void(plist_t)>)

namespace {

using Plist = std::unique_ptr<std::remove_pointer_t<plist_t>, decltype(&plist_free)>;

// Starting from null means bytes that libplist rejects give an empty Plist, whose deleter is not
// run. Otherwise the result owns the whole tree, and nodes fetched from it are borrowed: they are
// valid only while it lives and must not be freed separately.
Plist parse(const QByteArray& bytes) {
    plist_t root = nullptr;
    plist_from_bin(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    return Plist(root, &plist_free);
}

// Serialises a tree the caller keeps. QByteArray copies the buffer, so libplist's own can be freed
// before returning. The length is passed on because binary data may contain zero bytes.
QByteArray binary(plist_t root) {
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    QByteArray result(bytes, static_cast<qsizetype>(length));
    plist_to_bin_free(bytes);
    return result;
}

// Its optional fields stay unset, so it encodes to the four required keys alone. The data includes
// 0x00 and 0xFF, which would show a copy that stopped at a zero byte. The identifier is drawn once
// per run, so rows that rebuild the source string from it still describe this payload.
const TransferPayload game{QUuid::createUuid(), {'G', 'A', 'M', 'E'}, 2, {0x01, 0x08, 0x00, 0xA0, 0xFF}};

} // namespace

// Two views of the same bytes are compared here: decode() must give back an equal payload, and
// libplist reads the keys independently. A key misspelled the same way by the encoder and the
// decoder would pass the first check but not the second.
class TransferPayloadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTripKeepsAllFourFields() {
        const QByteArray bytes = game.encoded();
        QVERIFY(bytes.startsWith("bplist00"));
        QCOMPARE(TransferPayload::decode(bytes), std::optional<TransferPayload>(game));

        const Plist root = parse(bytes);
        QCOMPARE(plist_get_node_type(root.get()), PLIST_DICT);
        // Exactly four: an optional field that is unset must leave no key at all, not a key
        // holding zero.
        QCOMPARE(plist_dict_get_size(root.get()), 4u);
        uint64_t length = 0;
        const char* source = plist_get_string_ptr(plist_dict_get_item(root.get(), "source"), &length);
        // QUuid prints lower case while the wire form is upper case. The 36 characters are 32 hex
        // digits and 4 hyphens.
        const QString canonical = game.source.toString(QUuid::WithoutBraces).toUpper();
        QCOMPARE(QString::fromLatin1(source, qsizetype(length)), canonical);
        QCOMPARE(canonical.size(), 36);
        // The name travels as an array with one integer per byte, not as a string, so bytes that
        // are not valid text survive. Four name bytes give four elements.
        QCOMPARE(plist_get_node_type(plist_dict_get_item(root.get(), "name")), PLIST_ARRAY);
        QCOMPARE(plist_array_get_size(plist_dict_get_item(root.get(), "name")), 4u);
        QCOMPARE(plist_get_node_type(plist_dict_get_item(root.get(), "type")), PLIST_UINT);
        QCOMPARE(plist_get_node_type(plist_dict_get_item(root.get(), "data")), PLIST_DATA);
    }

    void emptyNameAndDataSurvive() {
        // Empty is different from missing: a payload without "name" or "data" is refused, so the
        // encoder has to write both keys even when they hold nothing.
        const TransferPayload empty{QUuid::createUuid(), {}, 0, {}};
        QCOMPARE(TransferPayload::decode(empty.encoded()), std::optional<TransferPayload>(empty));
    }

    void anArtLineKeepsItsTypeByteAndItsFile() {
        TransferPayload line{QUuid::createUuid(), {0xB0, 0xA0, 0x2C, 0x38}, 0, {}};
        line.artLine = 0xC0;
        line.aliasOf = 3;
        QCOMPARE(TransferPayload::decode(line.encoded()), std::optional<TransferPayload>(line));
        // Without the keys it is a file, as readers that know nothing of art see it.
        QVERIFY(!TransferPayload::decode(game.encoded())->artLine);
    }

    void theWholeTypeByteAnArtLinesStartAndARecordLengthTravel() {
        TransferPayload line{QUuid::createUuid(), {0x20, 0x62, 0xA1}, 2, {}};
        line.artLine = 0x82;
        // Track and sector are packed into one integer as track * 256 + sector, so 18/0 becomes
        // 4608.
        line.artStart = ostrel::TrackSector{18, 0};
        TransferPayload locked = game;
        locked.typeByte = 0xC2;
        TransferPayload records{QUuid::createUuid(), {0x44, 0x42}, 4, {1, 2, 3, 4}};
        records.typeByte = 0x84;
        records.recordLength = 2;
        for (const TransferPayload& payload : {line, locked, records}) {
            const QByteArray bytes = payload.encoded();
            QCOMPARE(TransferPayload::decode(bytes), std::optional<TransferPayload>(payload));
            const Plist root = parse(bytes);
            // The four required keys plus the optional ones in use: line sets artLine and artStart
            // (6), locked sets only typeByte (5), records sets typeByte and recordLength (6).
            QCOMPARE(plist_dict_get_size(root.get()), 4u + (payload.artLine || payload.recordLength ? 2u : 1u));
        }
        std::uint64_t block = 0;
        // The temporary tree lives until the end of this full expression, long enough for the
        // borrowed node to be read into block.
        plist_get_uint_val(plist_dict_get_item(parse(line.encoded()).get(), "artStart"), &block);
        QCOMPARE(block, std::uint64_t(18 * 256));
        // A payload from before these keys still reads, as a file of its type code.
        const Plist old = parse(game.encoded());
        const std::optional<TransferPayload> read = TransferPayload::decode(binary(old.get()));
        QVERIFY(read && !read->typeByte && !read->artStart);
    }

    void malformedPayloadsDecodeToNothing_data() {
        QTest::addColumn<std::function<void(plist_t)>>("damage");
        QTest::addColumn<bool>("decodes");
        // Rows store a function that makes the node, not the node itself, because
        // plist_dict_set_item hands ownership to the dictionary, which frees it with the tree. An
        // existing key is replaced, a new one added.
        const auto set = [](const char* key, std::function<plist_t()> value) {
            return std::function<void(plist_t)>([key, value](plist_t root) { plist_dict_set_item(root, key, value()); });
        };
        const auto remove = [](const char* key) {
            return std::function<void(plist_t)>([key](plist_t root) { plist_dict_remove_item(root, key); });
        };
        // The control row: it shows that parsing and writing the tree again does no harm by
        // itself, so a refusal in another row comes from that row's damage.
        QTest::newRow("untouched") << std::function<void(plist_t)>([](plist_t) {}) << true;
        QTest::newRow("another key is ignored") << set("extra", [] { return plist_new_bool(1); }) << true;
        // An unfamiliar type code is accepted as long as it fits a byte; 256 below is refused.
        QTest::newRow("type 9 still decodes") << set("type", [] { return plist_new_uint(9); }) << true;
        // The encoder writes upper case, but the decoder accepts either.
        QTest::newRow("lower-case source") << set("source", [] {
            return plist_new_string(game.source.toString(QUuid::WithoutBraces).toLower().toLatin1().constData());
        }) << true;
        for (const char* key : {"source", "name", "type", "data"})
            QTest::newRow(qPrintable(QStringLiteral("no %1").arg(QLatin1String(key)))) << remove(key) << false;
        QTest::newRow("source not a uuid") << set("source", [] { return plist_new_string("GAME"); }) << false;
        // QUuid would parse the braced form, so the decoder has to be stricter than QUuid about
        // the text it takes.
        QTest::newRow("source in braces") << set("source", [] {
            return plist_new_string(game.source.toString().toLatin1().constData());
        }) << false;
        QTest::newRow("source as data") << set("source", [] { return plist_new_data("x", 1); }) << false;
        QTest::newRow("name as data") << set("name", [] { return plist_new_data("GAME", 4); }) << false;
        // 256 is the first value past a byte. Narrowed without a check it would become 0 and pass
        // for a valid name byte.
        QTest::newRow("name byte 256") << set("name", [] {
            plist_t name = plist_new_array();
            plist_array_append_item(name, plist_new_uint(256));
            return name;
        }) << false;
        QTest::newRow("name byte a string") << set("name", [] {
            plist_t name = plist_new_array();
            plist_array_append_item(name, plist_new_string("G"));
            return name;
        }) << false;
        QTest::newRow("type 256") << set("type", [] { return plist_new_uint(256); }) << false;
        QTest::newRow("type a string") << set("type", [] { return plist_new_string("PRG"); }) << false;
        QTest::newRow("data as string") << set("data", [] { return plist_new_string("abc"); }) << false;
        // From here on the keys are optional, yet one that is present with a wrong kind or range
        // refuses the whole payload; it is not treated as absent.
        QTest::newRow("art line") << set("artLine", [] { return plist_new_uint(0x80); }) << true;
        QTest::newRow("art line byte 256") << set("artLine", [] { return plist_new_uint(256); }) << false;
        QTest::newRow("art line a string") << set("artLine", [] { return plist_new_string("DEL"); }) << false;
        QTest::newRow("alias of a string") << set("aliasOf", [] { return plist_new_string("0"); }) << false;
        QTest::newRow("type byte") << set("typeByte", [] { return plist_new_uint(0xC2); }) << true;
        QTest::newRow("type byte 256") << set("typeByte", [] { return plist_new_uint(256); }) << false;
        QTest::newRow("type byte a string") << set("typeByte", [] { return plist_new_string("PRG"); }) << false;
        QTest::newRow("record length") << set("recordLength", [] { return plist_new_uint(64); }) << true;
        QTest::newRow("record length 256") << set("recordLength", [] { return plist_new_uint(256); }) << false;
        // 0xFFFF is 255 * 256 + 255, the largest pair two bytes can hold, and is accepted whether
        // or not a disk has such a block. 0x10000 would need track 256.
        QTest::newRow("art start 255/255") << set("artStart", [] { return plist_new_uint(0xFFFF); }) << true;
        QTest::newRow("art start past a block") << set("artStart", [] { return plist_new_uint(0x10000); }) << false;
        QTest::newRow("art start as data") << set("artStart", [] { return plist_new_data("x", 1); }) << false;
    }

    void malformedPayloadsDecodeToNothing() {
        QFETCH(std::function<void(plist_t)>, damage);
        QFETCH(bool, decodes);
        // Each row parses a fresh tree, so one row's damage cannot reach the next.
        const Plist root = parse(game.encoded());
        damage(root.get());
        QCOMPARE(TransferPayload::decode(binary(root.get())).has_value(), decodes);
    }

    void bytesThatAreNoPayloadDecodeToNothing() {
        const QByteArray good = game.encoded();
        QVERIFY(!TransferPayload::decode({}));
        QVERIFY(!TransferPayload::decode("bplist00"));
        // A binary property list ends in a fixed-size trailer that locates its objects, so losing
        // even the last byte makes it unreadable. Dropping the first byte, below, breaks the
        // leading magic instead.
        QVERIFY(!TransferPayload::decode(good.left(good.size() - 1)));
        QVERIFY(!TransferPayload::decode(good.mid(1)));
        QVERIFY(!TransferPayload::decode(QByteArray(TransferPayload::maxEncodedSize + 1, 'x')));
        // A property list in the XML form is not the wire form.
        char* xml = nullptr;
        uint32_t length = 0;
        const Plist root = parse(good);
        plist_to_xml(root.get(), &xml, &length);
        QVERIFY(!TransferPayload::decode(QByteArray(xml, qsizetype(length))));
        plist_to_xml_free(xml);
        // An array as the root.
        const Plist array(plist_new_array(), &plist_free);
        // A well-formed property list, but only a dictionary can hold the keys.
        QVERIFY(!TransferPayload::decode(binary(array.get())));
    }

    void deepNestingIsNotParsed() {
        // The parser follows each level recursively: far more objects than a payload needs
        // are refused before it starts, even under a key that would be ignored.
        const Plist root = parse(game.encoded());
        // Builds from the inside out: each new array takes ownership of the one before, and the
        // last goes to the root, which frees the whole chain. An "extra" key alone is accepted by
        // the table above, so the refusal here is due to the nesting.
        plist_t nested = plist_new_array();
        for (int depth = 0; depth < 2000; ++depth) {
            plist_t outer = plist_new_array();
            plist_array_append_item(outer, nested);
            nested = outer;
        }
        plist_dict_set_item(root.get(), "extra", nested);
        QVERIFY(!TransferPayload::decode(binary(root.get())));
    }
};

// The .moc include below is needed because a Q_OBJECT class defined in a .cpp has its meta-object
// code compiled into the same unit.
TAVRIK_TEST_MAIN(TransferPayloadTest)
#include "tavrik_transfer_payload_test.moc"

#include "tavrik/transfer/transfer_payload.h"

// Qt
#include <QString>

// std
#include <memory>

// libplist
#include <plist/plist.h>

namespace tavrik {

namespace {

using Plist = std::unique_ptr<std::remove_pointer_t<plist_t>, decltype(&plist_free)>;

Plist adopt(plist_t node) { return Plist(node, &plist_free); }

/// More objects than a payload with the longest name needs. The parser follows references
/// recursively, so a cap on objects is also a cap on the depth it can be driven to.
constexpr std::uint64_t maxObjects = 1024;
constexpr std::size_t trailerSize = 32;
constexpr std::size_t objectCountOffset = 8;
constexpr qsizetype canonicalUuidLength = 36;

/// The object count from a binary property list's trailer; nothing when it has none.
std::optional<std::uint64_t> objectCount(const QByteArray& bytes) {
    if (static_cast<std::size_t>(bytes.size()) < trailerSize) return std::nullopt;
    const auto* trailer = reinterpret_cast<const unsigned char*>(bytes.constData()) + bytes.size() - trailerSize;
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < 8; ++i) count = (count << 8) | trailer[objectCountOffset + i];
    return count;
}

std::optional<std::uint64_t> uintValue(plist_t node) {
    if (node == nullptr || plist_get_node_type(node) != PLIST_UINT) return std::nullopt;
    std::uint64_t value = 0;
    plist_get_uint_val(node, &value);
    return value;
}

} // namespace

QString TransferPayload::mimeType() { return QStringLiteral("application/x-tavrik-cbm-file"); }

QByteArray TransferPayload::encoded() const {
    const Plist root = adopt(plist_new_dict());
    const QByteArray uuid = source.toString(QUuid::WithoutBraces).toUpper().toLatin1();
    plist_dict_set_item(root.get(), "source", plist_new_string(uuid.constData()));
    plist_t nameArray = plist_new_array();
    for (const std::uint8_t byte : name) plist_array_append_item(nameArray, plist_new_uint(byte));
    plist_dict_set_item(root.get(), "name", nameArray);
    plist_dict_set_item(root.get(), "type", plist_new_uint(type));
    plist_dict_set_item(root.get(), "data",
                        plist_new_data(reinterpret_cast<const char*>(data.data()), data.size()));
    if (artLine) plist_dict_set_item(root.get(), "artLine", plist_new_uint(*artLine));
    if (aliasOf) plist_dict_set_item(root.get(), "aliasOf", plist_new_uint(*aliasOf));
    if (typeByte) plist_dict_set_item(root.get(), "typeByte", plist_new_uint(*typeByte));
    if (artStart) plist_dict_set_item(root.get(), "artStart", plist_new_uint(static_cast<std::uint64_t>(artStart->block())));
    if (recordLength) plist_dict_set_item(root.get(), "recordLength", plist_new_uint(*recordLength));
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    if (bytes == nullptr) return {};
    QByteArray result(bytes, static_cast<qsizetype>(length));
    plist_to_bin_free(bytes);
    return result;
}

std::optional<TransferPayload> TransferPayload::decode(const QByteArray& bytes) {
    if (bytes.size() > maxEncodedSize) return std::nullopt;
    const std::optional<std::uint64_t> objects = objectCount(bytes);
    if (!objects || *objects > maxObjects) return std::nullopt;
    if (!plist_is_binary(bytes.constData(), static_cast<std::uint32_t>(bytes.size()))) return std::nullopt;

    plist_t parsed = nullptr;
    plist_from_bin(bytes.constData(), static_cast<std::uint32_t>(bytes.size()), &parsed);
    const Plist root = adopt(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT) return std::nullopt;

    TransferPayload payload;
    plist_t source = plist_dict_get_item(root.get(), "source");
    if (source == nullptr || plist_get_node_type(source) != PLIST_STRING) return std::nullopt;
    std::uint64_t sourceLength = 0;
    const char* sourceText = plist_get_string_ptr(source, &sourceLength);
    if (sourceText == nullptr || sourceLength != canonicalUuidLength) return std::nullopt;
    const QString uuidText = QString::fromLatin1(sourceText, canonicalUuidLength);
    payload.source = QUuid::fromString(uuidText);
    // A null result is either the nil UUID itself or text that is no UUID at all.
    if (payload.source.isNull() && uuidText != QUuid().toString(QUuid::WithoutBraces)) return std::nullopt;

    plist_t name = plist_dict_get_item(root.get(), "name");
    if (name == nullptr || plist_get_node_type(name) != PLIST_ARRAY) return std::nullopt;
    const std::uint32_t nameLength = plist_array_get_size(name);
    for (std::uint32_t i = 0; i < nameLength; ++i) {
        const std::optional<std::uint64_t> byte = uintValue(plist_array_get_item(name, i));
        if (!byte || *byte > 0xFF) return std::nullopt;
        payload.name.push_back(static_cast<std::uint8_t>(*byte));
    }

    const std::optional<std::uint64_t> type = uintValue(plist_dict_get_item(root.get(), "type"));
    if (!type || *type > 0xFF) return std::nullopt;
    payload.type = static_cast<std::uint8_t>(*type);

    plist_t data = plist_dict_get_item(root.get(), "data");
    if (data == nullptr || plist_get_node_type(data) != PLIST_DATA) return std::nullopt;
    std::uint64_t dataLength = 0;
    const char* dataBytes = plist_get_data_ptr(data, &dataLength);
    if (dataBytes != nullptr && dataLength > 0) {
        const auto* first = reinterpret_cast<const std::uint8_t*>(dataBytes);
        payload.data.assign(first, first + dataLength);
    }

    if (plist_t artLine = plist_dict_get_item(root.get(), "artLine")) {
        const std::optional<std::uint64_t> typeByte = uintValue(artLine);
        if (!typeByte || *typeByte > 0xFF) return std::nullopt;
        payload.artLine = static_cast<std::uint8_t>(*typeByte);
    }
    if (plist_t aliasOf = plist_dict_get_item(root.get(), "aliasOf")) {
        const std::optional<std::uint64_t> index = uintValue(aliasOf);
        if (!index || *index > 0xFFFFFFFFu) return std::nullopt;
        payload.aliasOf = static_cast<std::uint32_t>(*index);
    }
    if (plist_t typeByte = plist_dict_get_item(root.get(), "typeByte")) {
        const std::optional<std::uint64_t> value = uintValue(typeByte);
        if (!value || *value > 0xFF) return std::nullopt;
        payload.typeByte = static_cast<std::uint8_t>(*value);
    }
    if (plist_t artStart = plist_dict_get_item(root.get(), "artStart")) {
        const std::optional<std::uint64_t> block = uintValue(artStart);
        if (!block || *block > 0xFFFF) return std::nullopt;
        payload.artStart = ostrel::TrackSector{static_cast<ostrel::Track>(*block >> 8), static_cast<ostrel::Sector>(*block & 0xFF)};
    }
    if (plist_t recordLength = plist_dict_get_item(root.get(), "recordLength")) {
        const std::optional<std::uint64_t> value = uintValue(recordLength);
        if (!value || *value > 0xFF) return std::nullopt;
        payload.recordLength = static_cast<std::uint8_t>(*value);
    }
    return payload;
}

} // namespace tavrik

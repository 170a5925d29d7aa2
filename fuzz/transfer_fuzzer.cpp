// The drag payload decoder on arbitrary bytes, as another window or a stray drop might
// hand it over.
//
// Input: the bytes offered under the payload's MIME type. Checked: decoding never crashes
// or allocates without bound (the sanitizers and libFuzzer's memory limit watch), and a
// payload that decodes encodes again to bytes that decode to the same four values.

// project
#include "fuzz_checks.h"
#include "tavrik/transfer/transfer_payload.h"

// std
#include <cstddef>
#include <cstdint>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<tavrik::TransferPayload> payload = tavrik::TransferPayload::decode(bytes);
    if (!payload) return 0;
    if (bytes.size() > tavrik::TransferPayload::maxEncodedSize) fuzz_checks::violated("oversized input decoded");
    const QByteArray again = payload->encoded();
    if (again.isEmpty()) fuzz_checks::violated("a decoded payload does not encode");
    if (tavrik::TransferPayload::decode(again) != payload) fuzz_checks::violated("round trip changed the payload");
    return 0;
}

// project
#include "hostio/gzip.h"
#include "hostio/shared_library.h"

// other
#include <zlib.h>

namespace hostio {

namespace {

/// zlib's inflater, loaded when gzip data is first read.
struct Inflater {
    decltype(&::inflateInit2_) init = libraryFunction<decltype(::inflateInit2_)>(zlib, "inflateInit2_");
    decltype(&::inflate) inflate = libraryFunction<decltype(::inflate)>(zlib, "inflate");
    decltype(&::inflateReset) reset = libraryFunction<decltype(::inflateReset)>(zlib, "inflateReset");
    decltype(&::inflateEnd) end = libraryFunction<decltype(::inflateEnd)>(zlib, "inflateEnd");
};

/// Throws MissingLibrary, and tries again on the next call.
const Inflater& inflater() {
    static const Inflater functions;
    return functions;
}

} // namespace

bool isGzipData(std::span<const std::uint8_t> bytes) { return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B; }

Result gunzip(std::span<const std::uint8_t> compressed, std::size_t limit, const std::string& path,
              std::vector<std::uint8_t>& out) {
    const auto damaged = [&](std::string description) { return Result{Result::Kind::damaged, path, std::move(description)}; };
    const Inflater* z = nullptr;
    try {
        z = &inflater();
    } catch (const MissingLibrary& error) {
        return {Result::Kind::system, path, std::string("cannot read gzip data: ") + error.what()};
    }
    z_stream stream{};
    // 16 + 15: a gzip wrapper around a window of the full 32 KiB.
    if (z->init(&stream, 16 + MAX_WBITS, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK)
        return {Result::Kind::system, path, "cannot inflate: out of memory"};
    struct End {
        const Inflater& z;
        z_stream& stream;
        ~End() { z.end(&stream); }
    } end{*z, stream};

    // One byte past the limit tells an oversized stream from one that fits exactly.
    out.assign(limit + 1, 0);
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    for (;;) {
        const int status = z->inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            // Another member may follow, as `cat a.gz b.gz` makes.
            if (stream.avail_in == 0) break;
            if (z->reset(&stream) != Z_OK) return damaged("damaged gzip data");
            continue;
        }
        if (stream.avail_out == 0) break;
        if (status == Z_BUF_ERROR && stream.avail_in == 0) return damaged("damaged gzip data: it ends early");
        if (status != Z_OK) return damaged("not gzip data, or damaged");
    }
    const std::size_t produced = out.size() - stream.avail_out;
    if (produced > limit) {
        out.clear();
        return {Result::Kind::tooLarge, path,
                "inflates past " + std::to_string(limit) + " bytes, more than any disk image holds; reading stopped there"};
    }
    out.resize(produced);
    return Result::success(path);
}

} // namespace hostio

// project
#include "cli/gzip_stream.h"
#include "cli/command.h"

// other
#include <zlib.h>

namespace cli {

bool isGzipData(ostrel::ByteView bytes) { return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B; }

ostrel::Bytes gunzip(ostrel::ByteView compressed, std::size_t limit, const std::string& shownPath) {
    z_stream stream{};
    // 16 + 15: a gzip wrapper around a window of the full 32 KiB.
    if (::inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw HostError(shownPath, "cannot inflate: out of memory");
    struct End {
        z_stream& stream;
        ~End() { ::inflateEnd(&stream); }
    } end{stream};

    // One byte past the limit tells an oversized stream from one that fits exactly.
    ostrel::Bytes out(limit + 1);
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    for (;;) {
        const int status = ::inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            // Another member may follow, as `cat a.gz b.gz` makes.
            if (stream.avail_in == 0) break;
            if (::inflateReset(&stream) != Z_OK) throw HostError(shownPath, "damaged gzip data");
            continue;
        }
        if (stream.avail_out == 0) break;
        if (status == Z_BUF_ERROR && stream.avail_in == 0) throw HostError(shownPath, "damaged gzip data: it ends early");
        if (status != Z_OK) throw HostError(shownPath, "not gzip data, or damaged");
    }
    const std::size_t produced = out.size() - stream.avail_out;
    if (produced > limit)
        throw HostError(shownPath, "inflates past " + std::to_string(limit) +
                                       " bytes, more than any disk image holds; reading stopped there");
    out.resize(produced);
    return out;
}

} // namespace cli

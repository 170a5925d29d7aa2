/*
 * Encodes a picture of palette indices as a PNG in memory, calling libpng through functions looked
 * up by name at run time. The function table is built on first use and shared by later calls. Each
 * encoding has its own libpng structures and byte vector, which libpng fills through a write
 * callback as header, palette, rows and end are sent in that order. An error inside libpng jumps
 * back to the setjmp() point, where the structures are freed and an exception is thrown instead.
 */
#include "cli/png_file.h"

// project
#include "hostio/shared_library.h"

// libpng
#include <png.h>

// std
#include <csetjmp>
#include <stdexcept>

namespace cli {

static_assert(PNG_LIBPNG_VER_SONUM == 16, "hostio::libpng names the libpng16 library these headers declare");

namespace {

/// libpng's writer, loaded when the first picture is written: most commands never write one.
struct PngWriter {
    // The signature comes from png.h through decltype, the address from the string. The compiler
    // cannot check that the two name the same function, so change them together.
    template <class Function>
    static Function* function(const char* name) {
        return hostio::libraryFunction<Function>(hostio::libpng, name);
    }
    decltype(&png_create_write_struct) createWrite = function<decltype(png_create_write_struct)>("png_create_write_struct");
    decltype(&png_create_info_struct) createInfo = function<decltype(png_create_info_struct)>("png_create_info_struct");
    decltype(&png_destroy_write_struct) destroyWrite = function<decltype(png_destroy_write_struct)>("png_destroy_write_struct");
    decltype(&png_set_longjmp_fn) setLongjmp = function<decltype(png_set_longjmp_fn)>("png_set_longjmp_fn");
    decltype(&png_get_io_ptr) ioPointer = function<decltype(png_get_io_ptr)>("png_get_io_ptr");
    decltype(&png_set_write_fn) setWrite = function<decltype(png_set_write_fn)>("png_set_write_fn");
    decltype(&png_set_IHDR) setHeader = function<decltype(png_set_IHDR)>("png_set_IHDR");
    decltype(&png_set_PLTE) setPalette = function<decltype(png_set_PLTE)>("png_set_PLTE");
    decltype(&png_write_info) writeInfo = function<decltype(png_write_info)>("png_write_info");
    decltype(&png_write_row) writeRow = function<decltype(png_write_row)>("png_write_row");
    decltype(&png_write_end) writeEnd = function<decltype(png_write_end)>("png_write_end");
};

/// Throws hostio::MissingLibrary, and tries again on the next call.
const PngWriter& writer() {
    // A local static is built once, even when threads arrive together, and counts as built only if
    // its constructor finishes.
    static const PngWriter functions;
    return functions;
}

// The I/O pointer is the vector given to setWrite(). libpng may call this many times for one
// picture, so it adds to the end.
void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<ostrel::Bytes*>(writer().ioPointer(png));
    out->insert(out->end(), data, data + length);
}

// A vector has nothing to flush, but passing null would make libpng use its default, which treats
// the I/O pointer as a FILE.
void flush(png_structp) {}

} // namespace

// image.pixels must hold width times height bytes, each an index from 0 to 15 into the palette
// written below.
ostrel::Bytes encodePng(const ostrel::IndexedImage& image) {
    const PngWriter& lib = writer();
    ostrel::Bytes out;
    png_structp png = lib.createWrite(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) throw std::runtime_error("libpng could not start");
    png_infop info = lib.createInfo(png);
    // png_jmpbuf(), spelt out with the loaded function.
    if (info == nullptr || setjmp(*lib.setLongjmp(png, longjmp, sizeof(jmp_buf)))) {
        lib.destroyWrite(&png, info ? &info : nullptr);
        throw std::runtime_error("libpng could not encode the picture");
    }
    lib.setWrite(png, &out, append, flush);
    lib.setHeader(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                  PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        const ostrel::Palette::Rgb rgb = ostrel::Palette::colours[static_cast<std::size_t>(i)];
        palette[i] = png_color{rgb.red, rgb.green, rgb.blue};
    }
    lib.setPalette(png, info, palette, 16);
    lib.writeInfo(png, info);
    for (int y = 0; y < image.height; ++y) {
        // Rows lie end to end, one byte per pixel: at width 320, row 2 starts at byte 640.
        // Widening before the multiplication avoids int overflow.
        const auto row = const_cast<png_bytep>(image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width));
        lib.writeRow(png, row);
    }
    lib.writeEnd(png, info);
    lib.destroyWrite(&png, &info);
    return out;
}

} // namespace cli

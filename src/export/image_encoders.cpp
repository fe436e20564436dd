/*
 * Turns a RasterImage into the complete bytes of a JPEG, WebP, TIFF or BMP file, all in memory.
 * Each encoder refuses null pixels, passes the pixels to its library or, for BMP, lays them out
 * itself, and returns the bytes or an Error with text. All four take their resolution from
 * image_dots_per_inch, which keeps the formats in agreement. JPEG and BMP read three bytes a
 * pixel, WebP and TIFF four, without looking at the channel count, so the caller has to bring the
 * matching image, if need be through flatten_on_white.
 */
#include "export/image_encoders.h"

#include <tiffio.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <optional>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "export/svg_render.h"

namespace corv {

// A scale that is zero, negative, infinite or NaN counts as 1, so the result is positive for any
// image.
double image_dots_per_inch(const RasterImage& image) {
    const double scale = image.scale;
    return 96.0 * (std::isfinite(scale) && scale > 0.0 ? scale : 1.0);
}

// An inch is 0.0254 m: scale 1 gives 96 / 0.0254 = 3779.5, stored as 3780. The cap keeps the
// conversion to 32 bits defined for huge scales.
std::uint32_t image_dots_per_metre(const RasterImage& image) {
    return static_cast<std::uint32_t>(std::min(std::round(image_dots_per_inch(image) / 0.0254), 4294967295.0));
}

// Needs four-channel input with pixels present; neither is checked here. If the new buffer cannot
// be had, the result still has its size but null pixels, which the encoders turn into an error.
RasterImage flatten_on_white(const RasterImage& rgba) {
    RasterImage rgb;
    rgb.width = rgba.width;
    rgb.height = rgba.height;
    rgb.channels = 3;
    rgb.scale = rgba.scale;
    rgb.pixels = allocate_pixels(rgb.size_bytes(), 0);
    if (!rgb.pixels) return rgb;
    const std::size_t n = std::size_t{rgba.width} * rgba.height;
    const std::uint8_t* in = rgba.pixels.get();
    std::uint8_t* out = rgb.pixels.get();
    for (std::size_t i = 0; i < n; ++i, in += 4, out += 3) {
        const unsigned a = in[3];
        // A value of 100 at alpha 128 gives (12800 + 127 x 255) / 255 = 177. Alpha 255 keeps the
        // colour and alpha 0 gives 255, both exactly.
        for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((in[c] * a + (255 - a) * 255) / 255);
    }
    return rgb;
}

// ---- JPEG ---------------------------------------------------------------

namespace {

// mgr has to stay the first member: the library hands back only a pointer to it, and
// jpeg_error_exit casts that to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The library's default handler ends the process; this one returns to the encoder.
void jpeg_error_exit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    // The jump skips the frames between here and setjmp without running destructors, so no object
    // that needs one may be alive in them.
    std::longjmp(err->jump, 1);
}
// Replaces the default handler, which would print warnings to stderr.
void jpeg_quiet(j_common_ptr, int) {}

}  // namespace

Result<std::string> encode_jpeg(const RasterImage& rgb, int quality) {
    if (!rgb.pixels) return Error{IMAGE_TOO_LARGE};
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpeg_error_exit;
    err.mgr.emit_message = jpeg_quiet;
    err.message[0] = '\0';
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return Error{std::string("JPEG: ") + err.message};
    }
    jpeg_create_compress(&cinfo);
    // The library allocates the output with malloc and may replace it as it grows.
    // jpeg_destroy_compress does not release it; that is left to this function.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = rgb.width;
    cinfo.image_height = rgb.height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.density_unit = 1;  // dots per inch
    // The JFIF density fields are 16 bits wide, hence the clamp.
    cinfo.X_density = cinfo.Y_density =
        static_cast<UINT16>(std::clamp<long>(std::lround(image_dots_per_inch(rgb)), 1, 65535));
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = std::size_t{rgb.width} * 3;
    // The library advances next_scanline with each row it accepts, so this loop has no counter of
    // its own.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = rgb.pixels.get() + stride * cinfo.next_scanline;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Declared only after the last library call, so that no jump can pass over a live string.
    std::string bytes;
    try {
        bytes.assign(reinterpret_cast<const char*>(buffer), size);
    } catch (...) {
        // The copy can throw, and the malloc buffer has no owner that would free it.
        std::free(buffer);
        return Error{IMAGE_TOO_LARGE};
    }
    std::free(buffer);
    return bytes;
}

// ---- WebP ---------------------------------------------------------------

namespace {

// Called by the encoder with successive pieces of the file. An exception must not travel through
// the C library, so a failed append becomes 0, which makes WebPEncode fail with a write error.
int webp_write(const std::uint8_t* data, std::size_t size, const WebPPicture* picture) {
    try {
        static_cast<std::string*>(picture->custom_ptr)->append(reinterpret_cast<const char*>(data), size);
    } catch (...) {
        return 0;
    }
    return 1;
}

const char* webp_error_text(WebPEncodingError e) {
    switch (e) {
        case VP8_ENC_ERROR_OUT_OF_MEMORY: return "out of memory";
        case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY: return "out of memory while flushing the bitstream";
        case VP8_ENC_ERROR_NULL_PARAMETER: return "a parameter is missing";
        case VP8_ENC_ERROR_INVALID_CONFIGURATION: return "invalid configuration";
        case VP8_ENC_ERROR_BAD_DIMENSION: return "the image is too large for WebP (at most 16383 pixels a side)";
        case VP8_ENC_ERROR_PARTITION0_OVERFLOW: return "partition is bigger than 512 KiB";
        case VP8_ENC_ERROR_PARTITION_OVERFLOW: return "partition is bigger than 16 MiB";
        case VP8_ENC_ERROR_BAD_WRITE: return "error while writing";
        case VP8_ENC_ERROR_FILE_TOO_BIG: return "the file would be bigger than 4 GiB";
        case VP8_ENC_ERROR_USER_ABORT: return "aborted";
        default: return "unknown error";
    }
}

// WebP has no resolution field of its own; its EXIF chunk is the format's
// place for such metadata: a little-endian TIFF header and one directory
// with the resolution, as in a TIFF file.
std::string resolution_exif(double dpi) {
    std::string exif;
    const auto put16 = [&](std::uint16_t v) {
        exif += static_cast<char>(v & 255);
        exif += static_cast<char>(v >> 8);
    };
    const auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) exif += static_cast<char>((v >> (8 * i)) & 255);
    };
    // Hundredths of a dot, in lowest terms.
    std::uint32_t numerator = static_cast<std::uint32_t>(std::clamp(std::round(dpi * 100.0), 1.0, 4294967295.0));
    std::uint32_t denominator = 100;
    // At 96 dpi 9600/100 shrinks to 96/1; at 100.5 dpi 10050/100 shrinks to 201/2.
    const std::uint32_t common = std::gcd(numerator, denominator);
    numerator /= common;
    denominator /= common;
    constexpr std::uint32_t DIRECTORY = 8, ENTRIES = 3;
    // The directory is a 2-byte count, three 12-byte entries and a 4-byte link, so the values
    // begin at 8 + 2 + 36 + 4 = 50. Adding an entry moves them, and ENTRIES must be raised with
    // it.
    constexpr std::uint32_t VALUES = DIRECTORY + 2 + ENTRIES * 12 + 4;
    exif += "II";
    put16(42);
    put32(DIRECTORY);
    put16(ENTRIES);
    // One value each: a short in place, a rational at its offset.
    const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
        put16(tag);
        put16(type);
        put32(1);
        put32(value);
    };
    constexpr std::uint16_t SHORT = 3, RATIONAL = 5;
    // Entries have to stand in ascending order of their tags, as TIFF demands. The two rationals
    // take 8 bytes each, at offsets 50 and 58.
    entry(0x011A, RATIONAL, VALUES);      // XResolution
    entry(0x011B, RATIONAL, VALUES + 8);  // YResolution
    // Goes out as 32 bits; in little-endian order the short fills the first two bytes of the
    // field, where readers look for it.
    entry(0x0128, SHORT, 2);              // ResolutionUnit: inch
    put32(0);                             // no further directory
    for (int axis = 0; axis < 2; ++axis) {
        put32(numerator);
        put32(denominator);
    }
    return exif;
}

// The encoder's simple file with the EXIF chunk added.
Result<std::string> with_exif(const std::string& webp, const std::string& exif) {
    WebPMux* mux = WebPMuxNew();
    if (!mux) return Error{"WebP: out of memory"};
    const WebPData image{reinterpret_cast<const std::uint8_t*>(webp.data()), webp.size()};
    const WebPData chunk{reinterpret_cast<const std::uint8_t*>(exif.data()), exif.size()};
    WebPData assembled;
    // Emptied first so that WebPDataClear below is valid even when the chain of calls stops before
    // anything is assembled.
    WebPDataInit(&assembled);
    // The mux refers to both buffers, which outlive it.
    const bool ok = WebPMuxSetImage(mux, &image, 0) == WEBP_MUX_OK &&
                    WebPMuxSetChunk(mux, "EXIF", &chunk, 0) == WEBP_MUX_OK &&
                    WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    // The assembled file has its own memory, so the mux can go before it is copied.
    WebPMuxDelete(mux);
    std::optional<std::string> out;
    try {
        if (ok) out.emplace(reinterpret_cast<const char*>(assembled.bytes), assembled.size);
    } catch (const std::bad_alloc&) {
        WebPDataClear(&assembled);
        return Error{"WebP: out of memory"};
    }
    WebPDataClear(&assembled);
    if (!out) return Error{"WebP: the metadata could not be added"};
    return std::move(*out);
}

}  // namespace

Result<std::string> encode_webp(const RasterImage& rgba) {
    if (!rgba.pixels) return Error{IMAGE_TOO_LARGE};
    WebPConfig config;
    if (!WebPConfigInit(&config)) return Error{"WebP: library version mismatch"};
    // In lossless mode quality sets the compression effort, not the loss, and method 0 is the
    // fastest; both trade file size for speed.
    config.lossless = 1;
    // Without this the encoder may change the colours of fully transparent pixels.
    config.exact = 1;
    config.method = 0;
    config.quality = 25;
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return Error{"WebP: library version mismatch"};
    // Has to be set before the import: it makes the import store ARGB, where the default would
    // convert to YUV and lose colour.
    picture.use_argb = 1;
    picture.width = static_cast<int>(rgba.width);
    picture.height = static_cast<int>(rgba.height);
    // Checked before the import, while the picture owns no memory, so returning needs no
    // WebPPictureFree.
    if (rgba.width > WEBP_MAX_DIMENSION || rgba.height > WEBP_MAX_DIMENSION)
        return Error{std::string("WebP: ") + webp_error_text(VP8_ENC_ERROR_BAD_DIMENSION)};
    if (!WebPPictureImportRGBA(&picture, rgba.pixels.get(), static_cast<int>(rgba.width) * 4)) {
        WebPPictureFree(&picture);
        return Error{std::string("WebP: ") + webp_error_text(picture.error_code)};
    }
    std::string bytes;
    picture.writer = webp_write;
    // bytes has to outlive WebPEncode, which passes this pointer on to webp_write.
    picture.custom_ptr = &bytes;
    const bool ok = WebPEncode(&config, &picture);
    const WebPEncodingError code = picture.error_code;
    WebPPictureFree(&picture);
    if (!ok) return Error{std::string("WebP: ") + webp_error_text(code)};
    return with_exif(bytes, resolution_exif(image_dots_per_inch(rgba)));
}

// ---- TIFF ---------------------------------------------------------------

namespace {

// Stands in for a file: libtiff reads, writes and seeks in bytes through the callbacks below, with
// pos as the file position.
struct TiffMemory {
    std::string bytes;
    toff_t pos = 0;
};

// At or past the end this returns 0, and near it a short count, as reading a file would.
tsize_t tiff_read(thandle_t h, tdata_t buf, tsize_t size) {
    auto* m = static_cast<TiffMemory*>(h);
    if (m->pos >= m->bytes.size()) return 0;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), m->bytes.size() - m->pos);
    std::memcpy(buf, m->bytes.data() + m->pos, n);
    m->pos += n;
    return static_cast<tsize_t>(n);
}
tsize_t tiff_write(thandle_t h, tdata_t buf, tsize_t size) {
    auto* m = static_cast<TiffMemory*>(h);
    const std::size_t n = static_cast<std::size_t>(size);
    try {
        // Grows only by what reaches past the end: with 10 bytes held, 4 written at position 8
        // overwrite two and extend to 12. If the position lies beyond the end, resize fills the
        // gap with zeros.
        if (m->pos + n > m->bytes.size()) m->bytes.resize(m->pos + n);
    } catch (...) {
        return -1;
    }
    std::memcpy(m->bytes.data() + m->pos, buf, n);
    m->pos += n;
    return size;
}
// The position may go past the end; the size stays as it is until something is written there.
toff_t tiff_seek(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<TiffMemory*>(h);
    toff_t base = 0;
    if (whence == SEEK_CUR) base = m->pos;
    else if (whence == SEEK_END) base = m->bytes.size();
    m->pos = base + off;
    return m->pos;
}
// Keeps the bytes, since encode_tiff takes them after TIFFClose.
int tiff_close(thandle_t) { return 0; }
toff_t tiff_size(thandle_t h) { return static_cast<TiffMemory*>(h)->bytes.size(); }
// 0 says that mapping is not available, so libtiff goes through tiff_read instead.
int tiff_map(thandle_t, tdata_t*, toff_t*) { return 0; }
void tiff_unmap(thandle_t, tdata_t, toff_t) {}

struct TiffErrors {
    std::string text;
};

// Keeps only the first message, which is nearest to the cause; text beyond 511 characters is cut.
// Returning 1 tells libtiff the error is dealt with, so its global handler stays silent.
int tiff_error_handler(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* errors = static_cast<TiffErrors*>(user);
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    if (errors && errors->text.empty()) errors->text = std::string(module ? module : "TIFF") + ": " + buf;
    return 1;
}
int tiff_warning_handler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

Result<std::string> encode_tiff(const RasterImage& rgba) {
    if (!rgba.pixels) return Error{IMAGE_TOO_LARGE};
    TiffMemory memory;
    TiffErrors errors;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiff_error_handler, &errors);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiff_warning_handler, nullptr);
    // "8": BigTIFF when the image needs more than 4 GiB.
    const bool big = rgba.size_bytes() > 0xF0000000u;
    // The switch to BigTIFF comes at 0xF0000000 bytes of raw pixels, 3.75 GiB, which leaves room
    // below 4 GiB for tables and for data that LZW makes larger. The name is just a label for
    // messages; no such file is opened.
    TIFF* tif = TIFFClientOpenExt("export.tiff", big ? "w8" : "w", &memory, tiff_read, tiff_write, tiff_seek,
                                  tiff_close, tiff_size, tiff_map, tiff_unmap, options);
    TIFFOpenOptionsFree(options);
    if (!tif) return Error{errors.text.empty() ? "TIFF: cannot create the file" : errors.text};
    const std::uint32_t w = rgba.width, h = rgba.height;
    const float dpi = static_cast<float>(image_dots_per_inch(rgba));
    // Unassociated alpha: the colours are not multiplied by it, so readers must not divide it out.
    const std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // Belongs to the LZW codec, so it can be set only once the compression is chosen.
    TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    // The default depends on the row size, so the width, sample and layout fields have to be set
    // before this call.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, dpi);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, dpi);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    const std::size_t stride = std::size_t{w} * 4;
    bool ok = true;
    for (std::uint32_t y = 0; y < h && ok; ++y)
        ok = TIFFWriteScanline(tif, rgba.pixels.get() + stride * y, y, 0) >= 0;
    // Written here rather than left to TIFFClose, which returns nothing and could not report a
    // failure. It stands before && so that it runs even after a failed row.
    ok = TIFFWriteDirectory(tif) && ok;
    TIFFClose(tif);
    if (!ok) return Error{errors.text.empty() ? "TIFF: writing failed" : errors.text};
    // Taken only after TIFFClose, which may still write through the callbacks.
    return std::move(memory.bytes);
}

// ---- BMP ----------------------------------------------------------------

namespace {

// Both helpers overwrite bytes in place and do not extend the string, so it must already reach
// past the field.
void put16(std::string& s, std::size_t at, std::uint16_t v) {
    s[at] = static_cast<char>(v & 255);
    s[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 255);
}

}  // namespace

Result<std::string> encode_bmp(const RasterImage& rgb) {
    if (!rgb.pixels) return Error{IMAGE_TOO_LARGE};
    constexpr std::size_t HEADER = 14 + 40;
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels are 15 bytes and take 16, 4 pixels
    // are 12 and stay 12.
    const std::size_t row = (std::size_t{rgb.width} * 3 + 3) / 4 * 4;
    const std::size_t data = row * rgb.height;
    // The header stores the file size in 32 bits.
    if (HEADER + data > 0xFFFFFFFFu) return Error{"BMP: the image is too large for the format"};
    std::string out;
    try {
        // Filling with zeros also settles the row padding and the header fields not set below.
        out.assign(HEADER + data, '\0');
    } catch (...) {
        return Error{IMAGE_TOO_LARGE};
    }
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, static_cast<std::uint32_t>(HEADER + data));
    put32(out, 10, HEADER);
    put32(out, 14, 40);
    put32(out, 18, rgb.width);
    put32(out, 22, rgb.height);  // positive: rows bottom-up
    put16(out, 26, 1);
    put16(out, 28, 24);
    put32(out, 30, 0);  // no compression
    put32(out, 34, static_cast<std::uint32_t>(data));
    const std::uint32_t ppm = image_dots_per_metre(rgb);
    put32(out, 38, ppm);
    put32(out, 42, ppm);
    const std::size_t stride = std::size_t{rgb.width} * 3;
    for (std::uint32_t y = 0; y < rgb.height; ++y) {
        // The first row in the file is the last of the image: at height 3, y = 0 reads row 2.
        const std::uint8_t* src = rgb.pixels.get() + stride * (rgb.height - 1 - y);
        char* dst = out.data() + HEADER + row * y;
        for (std::uint32_t x = 0; x < rgb.width; ++x) {
            // BMP stores blue, green, red, so the outer two bytes change places.
            dst[3 * x] = static_cast<char>(src[3 * x + 2]);
            dst[3 * x + 1] = static_cast<char>(src[3 * x + 1]);
            dst[3 * x + 2] = static_cast<char>(src[3 * x]);
        }
    }
    return out;
}

}  // namespace corv

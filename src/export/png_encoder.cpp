// PNG written by hand around zlib so that large images compress on several
// threads: each band of rows becomes its own run of deflate blocks, ended on
// a byte boundary with a sync flush, and the runs follow one another in one
// zlib stream whose checksum is combined from the bands' checksums. Every
// band starts with an empty window; the file is a little larger than one
// compressor would make it.

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "export/image_encoders.h"
#include "export/svg_render.h"

namespace corv {

namespace {

// Bands smaller than this are not worth a thread.
constexpr std::uint32_t MIN_BAND_ROWS = 256;
constexpr std::size_t MAX_BANDS = 8;
constexpr std::size_t MAX_CHUNK = std::size_t{1} << 24;

void put_be32(std::string& out, std::uint32_t v) {
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
    out.append(b, 4);
}

void put_chunk(std::string& out, const char* type, std::string_view data) {
    put_be32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t at = out.size();
    out.append(type, 4);
    out.append(data);
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + at), static_cast<uInt>(4 + data.size()));
    put_be32(out, static_cast<std::uint32_t>(crc));
}

struct Band {
    std::uint32_t row0 = 0, row1 = 0;
    bool last = false;
    std::string deflated;
    uLong adler = 1;
    uLong raw_length = 0;
    std::string error;
};

// Rows filtered with "Up" (each byte minus the one above), as before: flat
// colour becomes runs of zeros that the run-length strategy packs well.
void deflate_band(const RasterImage& image, Band& band) {
    const std::size_t stride = std::size_t{image.width} * static_cast<std::size_t>(image.channels);
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) {
        band.error = "out of memory";
        return;
    }
    try {
        std::vector<Bytef> row(stride + 1);
        std::vector<Bytef> out(std::max<std::size_t>(65536, stride + 1024));
        const auto drain = [&](int flush) {
            do {
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
                const int r = deflate(&z, flush);
                if (r == Z_STREAM_ERROR) throw std::runtime_error("deflate failed");
                band.deflated.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
            } while (z.avail_out == 0);
        };
        for (std::uint32_t y = band.row0; y < band.row1; ++y) {
            const std::uint8_t* cur = image.pixels.get() + stride * y;
            row[0] = 2;
            if (y == 0) {
                std::memcpy(row.data() + 1, cur, stride);
            } else {
                const std::uint8_t* up = cur - stride;
                for (std::size_t i = 0; i < stride; ++i) row[i + 1] = static_cast<Bytef>(cur[i] - up[i]);
            }
            band.adler = adler32(band.adler, row.data(), static_cast<uInt>(row.size()));
            band.raw_length += static_cast<uLong>(row.size());
            z.next_in = row.data();
            z.avail_in = static_cast<uInt>(row.size());
            drain(Z_NO_FLUSH);
        }
        drain(band.last ? Z_FINISH : Z_SYNC_FLUSH);
    } catch (const std::bad_alloc&) {
        band.error = "out of memory";
    } catch (const std::exception& e) {
        band.error = e.what();
    }
    deflateEnd(&z);
}

}  // namespace

Result<std::string> encode_png(const RasterImage& image) {
    if (!image.pixels) return Error{IMAGE_TOO_LARGE};
    if (image.channels != 3 && image.channels != 4) return Error{"PNG: unsupported channel count"};
    if (image.width == 0 || image.height == 0 || image.width > 0x7fffffffu || image.height > 0x7fffffffu)
        return Error{"PNG: invalid image size"};
    const std::size_t threads = std::max<std::size_t>(1, std::min<std::size_t>(MAX_BANDS, std::thread::hardware_concurrency()));
    const std::size_t bands = std::clamp<std::size_t>(image.height / MIN_BAND_ROWS, 1, threads);
    std::vector<Band> parts(bands);
    for (std::size_t i = 0; i < bands; ++i) {
        parts[i].row0 = static_cast<std::uint32_t>(std::uint64_t{image.height} * i / bands);
        parts[i].row1 = static_cast<std::uint32_t>(std::uint64_t{image.height} * (i + 1) / bands);
        parts[i].last = i + 1 == bands;
    }
    if (bands == 1) {
        deflate_band(image, parts[0]);
    } else {
        std::vector<std::thread> workers;
        try {
            for (std::size_t i = 1; i < bands; ++i) workers.emplace_back([&, i] { deflate_band(image, parts[i]); });
        } catch (const std::system_error&) {
            // Fewer threads: the bands left over are done below.
        }
        for (std::size_t i = workers.size() + 1; i < bands; ++i) deflate_band(image, parts[i]);
        deflate_band(image, parts[0]);
        for (std::thread& t : workers) t.join();
    }
    uLong adler = 1;
    std::size_t total = 0;
    for (const Band& b : parts) {
        if (!b.error.empty()) return Error{"PNG: " + b.error};
        adler = adler32_combine(adler, b.adler, static_cast<z_off_t>(b.raw_length));
        total += b.deflated.size();
    }

    std::string out;
    try {
        out.reserve(total + total / MAX_CHUNK * 12 + 128);
        out.append("\x89PNG\r\n\x1a\n", 8);
        std::string ihdr;
        put_be32(ihdr, image.width);
        put_be32(ihdr, image.height);
        const char rest[5] = {8, static_cast<char>(image.channels == 4 ? 6 : 2), 0, 0, 0};
        ihdr.append(rest, 5);
        put_chunk(out, "IHDR", ihdr);
        std::string phys;
        put_be32(phys, image_dots_per_metre(image));
        put_be32(phys, image_dots_per_metre(image));
        phys += '\x01';  // per metre
        put_chunk(out, "pHYs", phys);
        // The zlib header: deflate with a 32 KiB window, the fastest level.
        put_chunk(out, "IDAT", std::string_view("\x78\x01", 2));
        for (Band& b : parts) {
            const std::string_view data = b.deflated;
            for (std::size_t at = 0; at < data.size(); at += MAX_CHUNK)
                put_chunk(out, "IDAT", data.substr(at, MAX_CHUNK));
            std::string().swap(b.deflated);
        }
        std::string trailer;
        put_be32(trailer, static_cast<std::uint32_t>(adler));
        put_chunk(out, "IDAT", trailer);
        put_chunk(out, "IEND", {});
    } catch (const std::bad_alloc&) {
        return Error{"PNG: out of memory"};
    }
    return out;
}

}  // namespace corv

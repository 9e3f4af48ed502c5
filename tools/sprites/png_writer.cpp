/*
 * Encodes a canvas as an RGBA PNG and writes it to disk. The pixels are flattened to scanlines,
 * compressed with zlib and wrapped in chunks, and the whole file is put together in memory before
 * it is opened for writing. Failures are printed to stderr and reported as false.
 */
#include "png_writer.h"

#include "canvas.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void putU32(Bytes& out, std::uint32_t v) {
    // PNG stores integers with the high byte first: 300 becomes 0, 0, 1, 44.
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

void putChunk(Bytes& out, const char type[4], const Bytes& data) {
    // The length counts the data alone, while the checksum covers type and data together, hence
    // the joined body.
    putU32(out, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, body.data(), static_cast<uInt>(body.size()));
    putU32(out, static_cast<std::uint32_t>(crc));
}

// Filter type 0 on every row keeps the output simple and reproducible.
Bytes rawScanlines(const Canvas& image) {
    Bytes raw;
    // One filter byte plus four bytes per pixel in each row: 96 x 48 needs 48 * 385 = 18480 bytes.
    raw.reserve(static_cast<size_t>(image.height()) * (1 + 4 * static_cast<size_t>(image.width())));
    for (int y = 0; y < image.height(); ++y) {
        raw.push_back(0);
        for (int x = 0; x < image.width(); ++x) {
            const Rgba p = image.at(x, y);
            raw.push_back(p.r);
            raw.push_back(p.g);
            raw.push_back(p.b);
            raw.push_back(p.a);
        }
    }
    return raw;
}

}  // namespace

bool writePng(const std::string& path, const Canvas& image) {
    const Bytes raw = rawScanlines(image);
    // Goes in as the buffer's capacity, the worst case for this input, and is overwritten with the
    // real compressed size.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
        std::fprintf(stderr, "make_sprites: zlib failed for %s\n", path.c_str());
        return false;
    }
    // Cuts off the unused tail, which would otherwise end up in the IDAT chunk.
    packed.resize(packedSize);

    Bytes header;
    putU32(header, static_cast<std::uint32_t>(image.width()));
    putU32(header, static_cast<std::uint32_t>(image.height()));
    header.push_back(8);  // bit depth
    header.push_back(6);  // colour type RGBA
    header.push_back(0);  // compression
    header.push_back(0);  // filter method
    header.push_back(0);  // no interlace

    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The order is fixed by the format: IHDR first and IEND, which has no data, last.
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", packed);
    putChunk(file, "IEND", {});

    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // A failed open is caught here too, since it leaves the stream in a failed state.
    if (!out) {
        std::fprintf(stderr, "make_sprites: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

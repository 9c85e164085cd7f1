/*
 * Builds a PNG in memory from a signature, an IHDR chunk with the given size, one IDAT chunk and
 * an IEND chunk. The IDAT holds the deflate stream of identical all-zero rows, optionally fewer
 * rows than the header declares. Each chunk is framed by chunk(), which adds its length and CRC.
 */
#include "fakeservice/PictureBomb.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

void putBig32(std::string &out, std::uint32_t v)
{
    out.push_back(char(v >> 24));
    out.push_back(char(v >> 16));
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

// Writes a PNG chunk: a big-endian length that counts only the data, then the four type letters
// and the data, then a CRC-32 taken over the type and data together.
void chunk(std::string &out, const char *type, const std::string &data)
{
    putBig32(out, std::uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    putBig32(out, std::uint32_t(crc32(0, reinterpret_cast<const Bytef *>(body.data()), uInt(body.size()))));
}

}

std::string fake::pictureBomb(int width, int height, int rows)
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    putBig32(ihdr, std::uint32_t(width));
    putBig32(ihdr, std::uint32_t(height));
    ihdr += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, no interlace
    chunk(png, "IHDR", ihdr);

    // Row by row through deflate: the whole raw picture is never in memory.
    z_stream z{};
    deflateInit(&z, 9);
    const std::vector<unsigned char> row(std::size_t(width) * 3 + 1, 0); // filter byte 0, black pixels
    std::string compressed;
    std::vector<unsigned char> out(64 * 1024);
    // A row limit outside 1..height-1 means the full height: with height 8000, rows 0 or 9000 both
    // give 8000 rows, and rows 100 gives 100.
    const int total = rows > 0 && rows < height ? rows : height;
    // The loop runs one pass beyond the last row, with no input and Z_FINISH, so deflate flushes
    // its tail and ends the stream.
    for (int y = 0; y <= total; ++y) {
        const bool last = y == total;
        z.next_in = const_cast<Bytef *>(row.data());
        z.avail_in = last ? 0 : uInt(row.size());
        // A full output buffer may mean deflate still has bytes pending, so it is called again
        // until some space is left over.
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<char *>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk(png, "IDAT", compressed);
    chunk(png, "IEND", std::string());
    return png;
}

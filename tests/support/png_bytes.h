// PNG files made with libpng for the tests: an image of width x height pixels of `channels`
// samples (1 gray, 2 gray and alpha, 3 RGB, 4 RGBA) of 8 or 16 bits, as the bytes of a file.
#pragma once

#include <png.h>
#include <setjmp.h>

#include <fstream>
#include <string>
#include <vector>

namespace nqtest {

// `samples` holds width x height x channels values, row after row from the top.
inline std::string png_bytes(int width, int height, int channels, const std::vector<unsigned> &samples, int depth = 8)
{
    static const int types[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                PNG_COLOR_TYPE_RGB_ALPHA};
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const size_t bytes = depth == 16 ? 2 : 1;
    std::vector<unsigned char> row(size_t(width) * channels * bytes);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            static_cast<std::string *>(png_get_io_ptr(p))->append(reinterpret_cast<const char *>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, depth, types[channels], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (size_t i = 0; i < size_t(width) * channels; ++i) {
            const unsigned v = samples[size_t(y) * width * channels + i];
            if (depth == 16) {
                row[2 * i] = (unsigned char)(v >> 8); // PNG's own order: big-endian
                row[2 * i + 1] = (unsigned char)v;
            } else {
                row[i] = (unsigned char)v;
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// An RGB(A) tile whose every pixel holds the same colour.
inline std::string png_tile(int side, int channels, unsigned r, unsigned g, unsigned b)
{
    std::vector<unsigned> s;
    for (int i = 0; i < side * side; ++i) {
        s.insert(s.end(), {r, g, b});
        if (channels == 4) s.push_back(255);
    }
    return png_bytes(side, side, channels, s);
}

inline void write_bytes(const std::string &file, const std::string &bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

} // namespace nqtest

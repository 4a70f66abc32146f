// Writes the Vulkan renderer's test texture: a known pattern of two halves, red on the left and
// yellow on the right, 64 x 32 pixels.
#include <stb_image_write.h>

#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file.jpg>\n", argv[0]);
        return 2;
    }
    const int w = 64, h = 32;
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char *p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            p[0] = 255;
            p[1] = x < w / 2 ? 0 : 255;
            p[2] = 0;
        }
    return stbi_write_jpg(argv[1], w, h, 3, rgb.data(), 95) ? 0 : 1;
}

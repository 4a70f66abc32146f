// Feeds arbitrary bytes to the PSD document reader as a file stream, and reads every row of
// the composite and of each layer of a document it accepts. Whatever the file claims, the reader
// must refuse it with an error code or read it, never allocate beyond its limits nor read or
// write past its rows.
#include <stdint.h>
#include <stdio.h>

#include <vector>

#include "plugins/dtype/psd/psdfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    FILE *f = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (!f) return 0;
    PSDFile p;
    try {
        if (p.read(f)) {
            int w, h;
            p.getDimension(w, h);
            const size_t bytes = size_t(w) * 3 * (p.getDepth() == 16 ? 2 : 1);
            std::vector<unsigned char> row(bytes + 1), single(size_t(w) * 2 + 1);
            // A few rows of each, so that large canvases stay quick.
            for (int y = 0; y < h && y < 64; ++y) {
                p.getCompositeRGBRow(row.data(), y);
                for (int c = 3; c < p.getNrOfChannels(); ++c) p.getCompositeAlphaRow(single.data(), c, y);
                for (int l = 0; l < p.getNrOfLayers() && l < 16; ++l) {
                    p.getLayerRGBRow(row.data(), l, y);
                    for (int k = 1; k < 3; ++k) p.getLayerAlphaRow(single.data(), l, k, y);
                }
            }
        }
    } catch (const PSDErrorException &) {
    }
    fclose(f);
    return 0;
}

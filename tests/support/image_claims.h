// Image files whose headers claim a size, with only a few bytes of pixels behind them: a
// 24-bit BMP file, an image file of the system (".nqi", one colour channel) and a scene whose
// thumbnail record claims the size (or that record alone). The readers must refuse what the
// file does not hold before they allocate for it. The classes of the kernel's chunk files and of
// the host's thumbnail must be registered.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nqdtype/nqrawimage.h"
#include "nqdtype/nqthumbnail.h"
#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "oops/nqpersist.h"
#include "oops/nqvaltype.h"

namespace nqtest {

struct SizeClaim {
    long long width, height;
};
// 1e8 x 1, the largest side squared, a pixel count beyond 32 bits, a size no small file holds.
inline const SizeClaim kHostileClaims[] = {{100000000, 1}, {65536, 65536}, {46341, 46341}, {20000, 20000}};

namespace claims {

using Bytes = std::vector<unsigned char>;
inline void *word(long long v) { return reinterpret_cast<void *>(static_cast<intptr_t>(v)); }

inline void put32(Bytes &b, uint32_t v)
{
    for (int k = 0; k < 4; k++) b.push_back(static_cast<unsigned char>(v >> (8 * k)));
}

inline Bytes read(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write(const std::string &file, const Bytes &b)
{
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(b.data()), (std::streamsize)b.size());
}

// Typed writes into a chunk file.
struct Chunks {
    NqOBJ *iff;
    bool lng(long long v) const { return NqSendMsgA3(iff, NqFM_WRITELONG, nullptr, nullptr, word(v)) != nullptr; }
    bool bytes(const void *p, size_t n) const
    {
        NqTAG tags[] = {{NqFIA_Buffer, const_cast<void *>(p)}, {NqFIA_Size, word((long long)n)}, {NqTAG_END, nullptr}};
        return NqSendMsgA3(iff, NqFM_WRITE, nullptr, nullptr, tags) != nullptr;
    }
    bool begin(const char *id) const
    {
        return NqSendMsgA3(iff, NqIFFM_BEGINWRITE, nullptr, nullptr, word(MakeID(id[0], id[1], id[2], id[3]))) !=
               nullptr;
    }
    bool end() const { return NqSendMsgA3(iff, NqIFFM_ENDWRITE, nullptr, nullptr, nullptr) != nullptr; }
};

inline NqOBJ *open_chunks(const std::string &file, NqINT form, bool native)
{
    NqINT chunk = NqIFF_FORM;
    return static_cast<NqOBJ *>(NqObjectCreate(NqCLID_IFF, NqFIA_FileName, file.c_str(), NqFIA_Mode, "wb",
                                               NqIFFA_ChunkID, &chunk, NqIFFA_SubID, &form, NqIFFA_Native,
                                               word(native ? 1 : 0), NqTAG_END));
}

const char kPixels[] = "PIXELSPIXELS"; // 12 bytes of rows behind a claim

} // namespace claims

// A BMP file claiming the size, with 16 bytes of pixels.
inline void write_bmp_claim(const std::string &file, SizeClaim c)
{
    claims::Bytes b = {'B', 'M'};
    for (uint32_t v : {54u + 16u, 0u, 54u, 40u, (uint32_t)c.width, (uint32_t)c.height}) claims::put32(b, v);
    b.insert(b.end(), {1, 0, 24, 0});
    for (int i = 0; i < 6; i++) claims::put32(b, 0);
    b.resize(b.size() + 16, 0x80);
    claims::write(file, b);
}

// An image file claiming the size, with one colour channel of 12 bytes of rows; `channel_name`
// names the channel.
inline void write_nqi_claim(const std::string &file, SizeClaim c, const std::string &channel_name = NqRAW_COLORNAME)
{
    NqOBJ *iff = claims::open_chunks(file, NqIFF_IMAGE, false);
    ASSERT_NE(iff, nullptr);
    const claims::Chunks w{iff};
    EXPECT_TRUE(w.begin("RHDR") && w.lng(c.width) && w.lng(c.height) && w.end());
    EXPECT_TRUE(w.begin("RCHN") && w.lng(NqCLID_COLORCHANNEL) && w.lng(3) && w.lng(NqTID_BYTE) && w.lng(255) &&
                w.bytes(channel_name.c_str(), channel_name.size() + 1) && w.end());
    EXPECT_TRUE(w.begin("RBDY") && w.bytes(claims::kPixels, 12) && w.end());
    EXPECT_TRUE(w.end());
    NqObjectDelete(iff);
}

// Makes the thumbnail record of the file (written by save_empty_thumbnail) claim the size: its
// width and height stand right before the rows.
inline void claim_thumbnail_size(const std::string &file, SizeClaim c)
{
    claims::Bytes b = claims::read(file);
    const auto at = std::search(b.begin(), b.end(), claims::kPixels, claims::kPixels + 12);
    ASSERT_NE(at, b.end());
    ASSERT_GE(at - b.begin(), 8);
    claims::Bytes size;
    claims::put32(size, (uint32_t)c.width);
    claims::put32(size, (uint32_t)c.height);
    std::copy(size.begin(), size.end(), at - 8);
    claims::write(file, b);
}

// A thumbnail record without a picture (0 x 0), and 12 bytes of rows after it.
inline bool save_empty_thumbnail(NqOBJ *file)
{
    NqOBJ *t = static_cast<NqOBJ *>(NqObjectCreate(NqCLID_THUMBNAIL, NqTAG_END));
    const bool ok = t && NqObjectSave(t, NqRA_FileObject, file, NqTAG_END);
    if (t) NqObjectDelete(t);
    NqTAG tags[] = {
        {NqFIA_Buffer, const_cast<char *>(claims::kPixels)}, {NqFIA_Size, claims::word(12)}, {NqTAG_END, nullptr}};
    return ok && NqSendMsgA3(file, NqFM_WRITE, nullptr, nullptr, tags);
}

// A thumbnail record alone (in a plain file) claiming the size.
inline void write_thumbnail_record_claim(const std::string &file, SizeClaim c)
{
    NqOBJ *f =
        static_cast<NqOBJ *>(NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "wb", NqTAG_END));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(save_empty_thumbnail(f));
    NqObjectDelete(f);
    claim_thumbnail_size(file, c);
}

// A scene whose thumbnail chunk holds a record claiming the size.
inline void write_scene_thumbnail_claim(const std::string &file, SizeClaim c)
{
    NqOBJ *iff = claims::open_chunks(file, NqIFF_SCENE, true);
    ASSERT_NE(iff, nullptr);
    const claims::Chunks w{iff};
    EXPECT_TRUE(w.begin("NTHN") && w.lng(1) && save_empty_thumbnail(iff) && w.end());
    EXPECT_TRUE(w.end());
    NqObjectDelete(iff);
    claim_thumbnail_size(file, c);
}

} // namespace nqtest

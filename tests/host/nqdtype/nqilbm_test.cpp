// The IFF pictures (ILBM) the host reads, alone and through the image loader: palette pictures
// of few and many planes, packed or not, with a mask plane, the half-brite and hold-and-modify
// modes, true colour; and files that claim more than they hold, refused before the pixels are
// made.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <fstream>
#include <string>
#include <vector>

#include "nqdtype/nqbmp.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqilbm.h"
#include "nqdtype/nqimageloader.h"
#include "nqdtype/nqrawimage.h"
#include "oops/nqfile.h"
#include "support/app_fixture.h"
#include "support/host_libraries.h"
#include "support/largest_allocation.h"

namespace {

using Bytes = std::vector<unsigned char>;

void put16(Bytes &b, unsigned v)
{
    b.push_back((unsigned char)(v >> 8));
    b.push_back((unsigned char)v);
}
void put32(Bytes &b, uint32_t v)
{
    put16(b, v >> 16);
    put16(b, v & 0xffff);
}
void chunk(Bytes &b, const char *id, const Bytes &data)
{
    b.insert(b.end(), id, id + 4);
    put32(b, (uint32_t)data.size());
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() & 1) b.push_back(0);
}

// ByteRun1 as a writer packs it: runs of two or more equal bytes repeated, the rest literal.
Bytes pack(const Bytes &row)
{
    Bytes out;
    for (size_t i = 0; i < row.size();) {
        size_t run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
        if (run >= 2) {
            out.push_back((unsigned char)(1 - (int)run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        size_t n = 1;
        while (i + n < row.size() && n < 128 && !(i + n + 1 < row.size() && row[i + n] == row[i + n + 1])) ++n;
        out.push_back((unsigned char)(n - 1));
        out.insert(out.end(), row.begin() + (long)i, row.begin() + (long)(i + n));
        i += n;
    }
    return out;
}

// A picture of `planes` planes of the pixel values `pixels` (rows of `width`).
struct Ilbm {
    unsigned width = 1, height = 1, planes = 1, masking = 0, compression = 0;
    std::vector<uint32_t> pixels;
    Bytes cmap;
    uint32_t camg = 0;
    long long body_cut = 0; // bytes taken off the end of the body

    Bytes bytes() const
    {
        Bytes head;
        put16(head, width);
        put16(head, height);
        put32(head, 0); // x, y
        head.push_back((unsigned char)planes);
        head.push_back((unsigned char)masking);
        head.push_back((unsigned char)compression);
        head.push_back(0);
        put16(head, 0);
        head.push_back(10);
        head.push_back(11);
        put16(head, width);
        put16(head, height);
        const size_t plane_bytes = (width + 15) / 16 * 2;
        Bytes body;
        for (unsigned y = 0; y < height && !pixels.empty(); y++) {
            Bytes row;
            for (unsigned p = 0; p < planes + (masking == 1); p++) {
                Bytes line(plane_bytes, 0);
                for (unsigned x = 0; x < width; x++) {
                    const unsigned bit = p < planes ? (pixels[y * width + x] >> p) & 1 : 1;
                    if (bit) line[x / 8] |= (unsigned char)(0x80 >> (x % 8));
                }
                row.insert(row.end(), line.begin(), line.end());
            }
            const Bytes stored = compression ? pack(row) : row;
            body.insert(body.end(), stored.begin(), stored.end());
        }
        body.resize(body.size() - (size_t)body_cut);
        Bytes form;
        form.insert(form.end(), {'I', 'L', 'B', 'M'});
        chunk(form, "BMHD", head);
        if (!cmap.empty()) chunk(form, "CMAP", cmap);
        if (camg) {
            Bytes c;
            put32(c, camg);
            chunk(form, "CAMG", c);
        }
        chunk(form, "BODY", body);
        Bytes file;
        chunk(file, "FORM", form);
        return file;
    }
};

class IlbmPictures : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(nqtest::register_host_libraries(app));
    }
    std::string write(const std::string &name, const Bytes &bytes) const
    {
        const std::string file = home.path() + "/" + name;
        std::ofstream(file, std::ios::binary).write((const char *)bytes.data(), (std::streamsize)bytes.size());
        return file;
    }
    // The colour rows of the picture as the image loader opens it; empty when it does not.
    std::vector<Bytes> load(const std::string &file, NqCLID *clid = nullptr)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, file.c_str(), NqTAG_END);
        if (!o) return {};
        if (clid) *clid = NqObjectIsOfKind(o, NqCLID_ILBM) ? NqCLID_ILBM : 0;
        NqINT w = 0, h = 0;
        NqGetAttrs(o, NqDTYPEA_Width, &w, NqDTYPEA_Height, &h, NqTAG_END);
        std::vector<Bytes> rows((size_t)h, Bytes((size_t)w * 3));
        EXPECT_TRUE(NqSendMsgA(o, NqDTYPEM_BEGIN, NULL));
        for (int y = 0; y < h; y++)
            EXPECT_NE(NqSendMsgA3(o, NqDTYPEM_GETROWBYTE, nqw(y), nqw(3), rows[(size_t)y].data()), nullptr);
        NqSendMsgA(o, NqDTYPEM_END, NULL);
        NqObjectDelete(o);
        return rows;
    }
};

Bytes rgb(std::initializer_list<unsigned> v) { return Bytes(v.begin(), v.end()); }

TEST_F(IlbmPictures, EachKindOfPictureReadsAsItsColours)
{
    const Bytes four = rgb({0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
    Bytes ramp;
    for (unsigned i = 0; i < 256; i++) ramp.insert(ramp.end(), {(unsigned char)i, (unsigned char)(255 - i), 7});
    Ilbm indexed{3, 2, 2, 0, 0, {0, 1, 2, 3, 3, 1}, four};
    Ilbm packed{20, 2, 8, 1, 1, {}, ramp}; // 20 pixels: two words a plane, and a mask plane
    for (unsigned i = 0; i < 40; i++) packed.pixels.push_back(i < 20 ? 200 : i * 5);
    Ilbm truecolour{2, 1, 24, 0, 1, {0x030201, 0xffeedd}, {}};
    Ilbm halfbrite{2, 1, 6, 0, 0, {1, 33}, four, 0x80};
    // Hold and modify: the palette's red, then its green raised to full, then blue 8 * 17.
    Ilbm ham{3, 1, 6, 0, 1, {1, 0x30 | 0xf, 0x10 | 8}, four, 0x800};
    Ilbm grey{2, 1, 1, 0, 0, {0, 1}, {}}; // no palette
    struct Case {
        const char *name;
        Ilbm picture;
        std::vector<Bytes> rows;
    } cases[] = {
        {"indexed", indexed, {rgb({0, 0, 0, 255, 0, 0, 0, 255, 0}), rgb({0, 0, 255, 0, 0, 255, 255, 0, 0})}},
        {"packed", packed, {}},
        {"truecolour", truecolour, {rgb({1, 2, 3, 0xdd, 0xee, 0xff})}},
        {"halfbrite", halfbrite, {rgb({255, 0, 0, 127, 0, 0})}},
        {"ham", ham, {rgb({255, 0, 0, 255, 255, 0, 255, 255, 136})}},
        {"grey", grey, {rgb({0, 0, 0, 255, 255, 255})}},
    };
    for (unsigned y = 0; y < 2; y++) {
        Bytes row;
        for (unsigned x = 0; x < 20; x++) {
            const unsigned i = packed.pixels[y * 20 + x];
            row.insert(row.end(), ramp.begin() + i * 3, ramp.begin() + i * 3 + 3);
        }
        cases[1].rows.push_back(row);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NqCLID clid = 0;
        EXPECT_EQ(load(write(std::string(c.name) + ".iff", c.picture.bytes()), &clid), c.rows)
            << (errors().empty() ? "" : errors().back());
        EXPECT_EQ(clid, NqCLID_ILBM);
    }
}

// A file claiming more than it holds is refused with a message, before anything is made for its
// pixels; a file of another form is passed over quietly, for the next class to take.
TEST_F(IlbmPictures, WhatAFileDoesNotHoldIsRefused)
{
    Ilbm whole{16, 4, 4, 0, 1, std::vector<uint32_t>(64, 5), rgb({1, 2, 3})};
    Ilbm cut = whole;
    cut.body_cut = 3;
    Ilbm huge{40000, 40000, 24, 0, 1, {}, {}}; // no body to speak of
    Ilbm tall{60000, 60000, 1, 0, 1, {}, {}};
    Ilbm wide_planes = whole;
    wide_planes.planes = 12;
    Ilbm no_width = whole;
    no_width.width = 0;
    Ilbm packed_oddly = whole;
    packed_oddly.compression = 2;
    Bytes long_chunk = whole.bytes();
    long_chunk[16] = 0x7f; // the BMHD chunk's size
    Bytes long_form = whole.bytes();
    long_form[4] = 0x7f;
    struct Case {
        const char *name;
        Bytes bytes;
    } cases[] = {
        {"cut", cut.bytes()},          {"huge", huge.bytes()},
        {"tall", tall.bytes()},        {"planes", wide_planes.bytes()},
        {"nowidth", no_width.bytes()}, {"compression", packed_oddly.bytes()},
        {"longchunk", long_chunk},     {"longform", long_form},
    };
    ASSERT_EQ(load(write("whole.iff", whole.bytes())).size(), 4u);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = write(std::string(c.name) + ".iff", c.bytes);
        clearErrors();
        nqtest::LargestAllocation largest;
        int error = 0;
        EXPECT_EQ(NqObjectCreate(NqCLID_ILBM, NqDTFA_FileName, file.c_str(), NqRA_Error, &error, NqTAG_END), nullptr);
        EXPECT_EQ(error, NqFERR_EOF);
        EXPECT_FALSE(errors().empty()) << "the refusal is reported";
        if (nqtest::LargestAllocation::available()) {
            EXPECT_LT(largest.bytes(), 2u << 20) << "allocated before the size was checked";
        }
    }
    // Another form is no picture of this class.
    Bytes anim = whole.bytes();
    memcpy(&anim[8], "ANIM", 4);
    clearErrors();
    int error = 0;
    EXPECT_EQ(
        NqObjectCreate(NqCLID_ILBM, NqDTFA_FileName, write("a.anim", anim).c_str(), NqRA_Error, &error, NqTAG_END),
        nullptr);
    EXPECT_EQ(error, NqFERR_EOF);
    EXPECT_TRUE(errors().empty());
    // Pictures are read only.
    EXPECT_EQ(NqObjectCreate(NqCLID_ILBM, NqDTFA_FileName, (home.path() + "/w.iff").c_str(), NqDTFA_Mode,
                             nqw(NqDTMODE_WRITE), NqTAG_END),
              nullptr);
}

} // namespace

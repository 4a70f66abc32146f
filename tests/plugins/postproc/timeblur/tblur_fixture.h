// The time blur's test set-up: the host's classes with the TIFF plug-in's and the time blur's
// registered from the objects they are made of, frame files written as ".nqi" files (named
// channels of doubles) and as TIFF files (through the TIFF output), the post image, and one
// pass of a renderer over it.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include "nqdtype/nqchannel.h"
#include "nqdtype/nqimgrgba.h"
#include "nqdtype/nqoutput.h"
#include "nqdtype/nqrawimage.h"
#include "nqraytr/nqpostproc.h"
#include "nqshade/nqmaterial.h"
#include "oops/nqvaltype.h"
#include "plugins/dtype/tiff/nqtifffmt.h"
#include "plugins/postproc/timeblur/nqtblur.h"
#include "support/host_classes.h"

namespace tblur {

inline const char *class_name(NqCLID id) { return NqClassFind(id)->object.name; }
inline std::string colour() { return class_name(NqCLID_COLORCHANNEL); }

// One channel of a frame file: its name, samples per pixel and the value of sample s of pixel (x, y).
struct Channel {
    std::string name;
    int sub;
    std::function<double(int x, int y, int s)> value;
};

struct TimeBlur : HostClassesFixture {
    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(RegisterTiffFileClass(app));
        ASSERT_TRUE(RegisterTiffOutputClass(app));
        ASSERT_TRUE(NqRegisterTimeBlurModelClass(app));
        ASSERT_TRUE(NqRegisterTimeBlurRenderClass(app));
    }
    void TearDown() override
    {
        if (post) NqObjectDelete(post);
        post = nullptr;
        HostClassesFixture::TearDown();
    }
    std::string path(const std::string &name) const { return home.path() + "/" + name; }

    // A ".nqi" frame of doubles.
    static void write_nqi(const std::string &file, int w, int h, const std::vector<Channel> &channels)
    {
        NqOBJ *f =
            (NqOBJ *)NqObjectCreate(NqCLID_RAWFILE, NqDTFA_FileName, file.c_str(), NqDTFA_Mode, nqw(NqDTMODE_WRITE),
                                    NqDTYPEA_Width, nqw(w), NqDTYPEA_Height, nqw(h), NqTAG_END);
        ASSERT_NE(f, nullptr);
        for (size_t c = 0; c < channels.size(); ++c)
            ASSERT_TRUE(NqSendMsg3(f, NqRAWM_ADDCHANNEL, nqw(c), nqw(NqCLID_COLORCHANNEL), NqRAWA_Name,
                                   channels[c].name.c_str(), NqDTYPEA_SubCount, nqw(channels[c].sub),
                                   NqDTYPEA_ChannelType, nqw(NqTID_FLOAT), NqDTYPEA_NormValue, nqw(1), NqTAG_END));
        ASSERT_TRUE(NqSendMsgA(f, NqDTYPEM_BEGIN, NULL));
        for (const Channel &c : channels) {
            ASSERT_TRUE(NqSendMsgA(f, NqRAWM_SELECTCHANNELBYNAME, (void *)c.name.c_str()));
            std::vector<double> row((size_t)w * c.sub);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x)
                    for (int s = 0; s < c.sub; ++s) row[(size_t)x * c.sub + s] = c.value(x, y, s);
                ASSERT_TRUE(NqSendMsgA3(f, NqDTYPEM_SETROWRAW, nqw(y), NULL, row.data()));
            }
        }
        ASSERT_TRUE(NqSendMsgA(f, NqDTYPEM_END, NULL));
        NqObjectDelete(f);
    }
    // A frame whose colour is the same value v everywhere.
    void write_flat(const std::string &name, double v, int w = 4, int h = 3)
    {
        write_nqi(path(name), w, h, {{colour(), 3, [v](int, int, int) { return v; }}});
    }

    // A TIFF output of `file` (8-bit RGB) with the render's colour bound to its colour.
    static NqOBJ *tiff_output(const std::string &file)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_TIFFOUTPUT, NqTAG_END);
        if (!o) return nullptr;
        NqSetAttrs(o, NqOUTPA_Path, file.c_str(), TIFFOUTPUT_HasAlpha, nqw(0), NqTAG_END);
        char **subs = nullptr;
        NqGetClassAttrs(NqCLID_COLORCHANNEL, NqCHCA_SubNames, &subs, NqTAG_END);
        for (int s = 0; s < 3; ++s)
            NqSendMsg3(o, NqOUTPM_ADDBINDING, (void *)colour().c_str(), (void *)colour().c_str(),
                       NqOUTPA_RaySubChannelName, subs[s], NqOUTPA_ImgSubChannelName, subs[s], NqOUTPA_RayChannelClass,
                       nqw(NqCLID_COLORCHANNEL), NqTAG_END);
        return o;
    }

    // An 8-bit RGB TIFF frame.
    void write_tif(const std::string &file, int w, int h, const std::function<int(int x, int y, int s)> &value)
    {
        NqOBJ *image =
            (NqOBJ *)NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, nqw(w), NqDTYPEA_Height, nqw(h), NqTAG_END);
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(NqSendMsg3(image, NqRAWM_ADDCHANNEL, nqw(0), nqw(NqCLID_COLORCHANNEL), NqRAWA_Name, NqRAW_COLORNAME,
                               NqDTYPEA_SubCount, nqw(3), NqTAG_END));
        std::vector<unsigned char> row((size_t)w * 3);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                for (int s = 0; s < 3; ++s) row[(size_t)x * 3 + s] = (unsigned char)value(x, y, s);
            ASSERT_TRUE(NqSendMsgA3(image, NqDTYPEM_SETROWRAW, nqw(y), NULL, row.data()));
        }
        NqOBJ *o = tiff_output(file);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(NqHostRenderToOutput(o, image), 1);
        NqObjectDelete(o);
        NqObjectDelete(image);
    }

    // The post image: a colour channel of doubles (named as the colour channel class), 0.5 everywhere.
    NqOBJ *post = nullptr;
    void make_post(int w, int h)
    {
        if (post) NqObjectDelete(post);
        post = (NqOBJ *)NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, nqw(w), NqDTYPEA_Height, nqw(h), NqTAG_END);
        ASSERT_NE(post, nullptr);
        ASSERT_TRUE(NqSendMsg3(post, NqRAWM_ADDCHANNEL, nqw(0), nqw(NqCLID_COLORCHANNEL), NqRAWA_Name, colour().c_str(),
                               NqDTYPEA_SubCount, nqw(3), NqDTYPEA_ChannelType, nqw(NqTID_FLOAT), NqDTYPEA_NormValue,
                               nqw(1), NqTAG_END));
        std::vector<double> row((size_t)w * 3, 0.5);
        for (int y = 0; y < h; ++y) ASSERT_TRUE(NqSendMsgA3(post, NqDTYPEM_SETROWRAW, nqw(y), NULL, row.data()));
    }
    // Sample s of pixel (x, y) of the post image's colour.
    double at(int x, int y, int s = 0) const
    {
        NqINT w = 0;
        NqGetAttrs(post, NqDTYPEA_Width, &w, NqTAG_END);
        std::vector<double> row((size_t)w * 3);
        NqSendMsgA(post, NqRAWM_SELECTCHANNELBYNAME, (void *)colour().c_str());
        if (!NqSendMsgA3(post, NqDTYPEM_GETROWRAW, nqw(y), NULL, row.data())) return -1;
        return row[(size_t)x * 3 + s];
    }

    // A renderer with the frame format `format` (in the test's folder), the colour channels and
    // the given tags.
    NqOBJ *renderer(const std::string &format, int index, int before, int after, NqTAG *more = nullptr)
    {
        const std::string file = format.empty() || format[0] == '/' ? format : path(format);
        return (NqOBJ *)NqObjectCreate(NqCLID_TIMEBLURRENDER, NqTBLURA_FileName, file.c_str(), NqTBLURA_Index,
                                       nqw(index), NqTBLURA_Before, nqw(before), NqTBLURA_After, nqw(after),
                                       NqTBLURA_Destination, colour().c_str(), NqTBLURA_Channel, colour().c_str(),
                                       more ? NqTAG_MORE : NqTAG_END, more);
    }
    // One pass over the post image: PROCESS's answer (the renderer is deleted).
    void *pass(NqOBJ *r, NqTAG *tags = nullptr)
    {
        if (!r) return nullptr;
        NqOBJ *port = (NqOBJ *)NqObjectCreate(NqCLID_DRAWPORT, NqDRAWPA_Image, post, NqTAG_END);
        void *answer = NqSendMsgA3(r, NqPOSTPRM_PROCESS, port, nullptr, tags);
        NqObjectDelete(port);
        NqObjectDelete(r);
        return answer;
    }
};

} // namespace tblur

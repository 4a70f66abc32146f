// Every writer of the host, as nqhost runs it with its plug-ins, writes through the kernel's
// write path: a scene, its 3DS and JavaScript exports, the ".nqi", BMP and PNG images and the
// user's registry meet the common write cases (the user's mode under two umasks, an existing
// file's mode kept, a closed folder or a full disk leaving the old file whole, nothing behind and
// a reported failure).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqdtype/nqbmp.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqpng.h"
#include "nqdtype/nqrawimage.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqvaltype.h"
#include "support/fresh_process.h"
#include "support/host_classes.h"
#include "support/write_path_cases.h"

namespace {

// A format of the test that writes a line per object of the scene (not the scene level) into the file the import/export base
// opened for it.
constexpr NqCLID kBaseSaver = 990140u;
const char kBaseLine[] = "an object of the scene, one line of the format\n";
void *base_saver_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqIEM_WRITEOBJECTS: {
        if (NqIEIsSceneRoot((NqOBJ *)p3)) return NqIntToWord(1);
        NqOBJ *file = nullptr;
        NqGetAttrs(obj, NqIEA_File, &file, NqTAG_END);
        return file && NqSendMsgA3(file, NqFM_PUTS, NULL, NULL, (void *)kBaseLine) ? NqIntToWord(1) : nullptr;
    }
    case NqIECM_GETFILEEXTENSION: return (void *)".nqbase";
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

class HostWriters : public HostSceneFixture {
  protected:
    void SetUp() override
    {
        HostSceneFixture::SetUp();
        NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "crate", NqTAG_END);
        ASSERT_NE(cube, nullptr);
        NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, cube);
    }

    std::string folder(const char *name) const
    {
        const std::string f = home.path() + "/" + name;
        std::filesystem::create_directories(f);
        return f;
    }

    bool save(const std::string &file)
    {
        NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene, NqTAG_END);
        if (!filer) return false;
        const bool ok = NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqTAG_END) != nullptr;
        NqObjectDelete(filer);
        return ok;
    }

    // An image of 8 x 4 pixels written by a data type of class `clid`.
    static bool write_image(NqCLID clid, const std::string &file)
    {
        const int w = 8, h = 4;
        NqOBJ *out =
            (NqOBJ *)NqObjectCreate(clid, NqDTFA_FileName, file.c_str(), NqDTFA_Mode, NqIntToWord(NqDTMODE_WRITE),
                                    NqDTYPEA_Width, NqIntToWord(w), NqDTYPEA_Height, NqIntToWord(h), NqTAG_END);
        if (!out) return false;
        bool ok = true;
        if (clid == NqCLID_RAWFILE)
            ok = NqSendMsg3(out, NqRAWM_ADDCHANNEL, NULL, NqIntToWord(NqCLID_COLORCHANNEL), NqRAWA_Name,
                            NqRAW_COLORNAME, NqDTYPEA_SubCount, NqIntToWord(3), NqTAG_END) != nullptr;
        ok = ok && NqSendMsgA(out, NqDTYPEM_BEGIN, NULL);
        std::vector<unsigned char> row(size_t(w) * 3, 200);
        for (int y = 0; ok && y < h; y++)
            ok = NqSendMsgA3(out, NqDTYPEM_SETROWBYTE, NqIntToWord(y), NqIntToWord(3), row.data()) != nullptr;
        ok = NqSendMsgA(out, NqDTYPEM_END, NULL) && ok;
        NqObjectDelete(out);
        return ok;
    }

    // One changed value of the user's registry, saved at the end of the write.
    bool write_registry()
    {
        static int serial = 0;
        int value = ++serial;
        if (!NqAppBeginRegistryWrite(app, NqREG_USER)) return false;
        void *key = NqAppCreateRegistry(app, NqREG_USER, "/nqtest/writers");
        const bool ok = key && NqAppWriteRegistryInt(app, key, "Serial", &value);
        if (key) NqAppCloseRegistry(app, key);
        return NqAppEndRegistryWrite(app, NqREG_USER) && ok;
    }
};

} // namespace

TEST_F(HostWriters, EveryWriterGoesThroughTheWritePath)
{
    const nqtest::WriterCase writers[] = {
        {"the scene file", [this] { return folder("scene") + "/scene.nqd"; },
         [this](const std::string &t, uid_t) { return save(t); }},
        {"the 3DS export", [this] { return folder("3ds") + "/scene.3ds"; },
         [this](const std::string &t, uid_t) { return save(t); }},
        {"the JavaScript export", [this] { return folder("js") + "/scene.js"; },
         [this](const std::string &t, uid_t) {
             return save(t) && nqtest::writepath::contents(t).rfind("// Nordquil 3D JavaScript file", 0) == 0;
         }},
        {"the .nqi image", [this] { return folder("nqi") + "/image.nqi"; },
         [](const std::string &t, uid_t) { return write_image(NqCLID_RAWFILE, t); }},
        {"the BMP image", [this] { return folder("bmp") + "/image.bmp"; },
         [](const std::string &t, uid_t) { return write_image(NqCLID_BMP, t); }},
        {"the PNG image", [this] { return folder("png") + "/image.png"; },
         [](const std::string &t, uid_t) { return write_image(NqCLID_PNG, t); }},
        {"the user's registry", [this] { return home.userFolder() + "/registry-user.txt"; },
         [this](const std::string &, uid_t) { return write_registry(); }, false, 0600},
    };
    for (const nqtest::WriterCase &w : writers)
        nqtest::check_writer(w, {[] { clearErrors(); }, [] { return !errors().empty(); }});
}

// The import/export base writes the file it opens for a format through the write path: put in
// place at the end of a whole write, dropped otherwise. The format lives in a fresh copy of the
// program, so that the filer's table of savers forgets it.
TEST_F(HostWriters, TheImportExportBasesFileGoesThroughTheWritePath)
{
    nqtest::in_fresh_process(
        [this] {
            ASSERT_NE(NqClassCreate(NqCLID_IMPORTEXPORT, kBaseSaver, base_saver_dispatch, 0, NqRCA_Name,
                                    "nqtestbasesaver", NqTAG_END),
                      nullptr);
            ASSERT_TRUE(NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERSAVER, (void *)"Base test", NULL,
                                         NqIntToWord(kBaseSaver)));
            const nqtest::WriterCase base = {
                "a format of the import/export base", [this] { return folder("base") + "/scene.nqbase"; },
                [this](const std::string &t, uid_t) { return save(t) && nqtest::writepath::contents(t) == kBaseLine; }};
            nqtest::check_writer(base, {[] { clearErrors(); }, [] { return !errors().empty(); }});
        },
        [] {});
}

// What the IGES plug-in's tests share: the host with the plug-in initialised as nqhost does it
// (its objects linked into the test program), files written and read in the test's home, and
// the converter's sections written into a file.
#pragma once

#include <gtest/gtest.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqigesconvert.h"
#include "nqigespriv.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "oops/nqlists.h"
#include "nqobj/nqlevel.h"
#include "oops/nqfile.h"
#include "plugins/io/iges/nqiges.h"
#include "support/filer_scene.h"
#include "support/host_classes.h"

namespace igestest {

using nqtest::slurp;

inline void spill(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The lines of a text split at CR LF, LF or CR.
inline std::vector<std::string> split_lines(const std::string &text, const std::string &end)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t next = text.find(end, at);
        if (next == std::string::npos) {
            out.push_back(text.substr(at));
            break;
        }
        out.push_back(text.substr(at, next - at));
        at = next + end.size();
    }
    return out;
}

// A scene as nqhost makes it: a primitive layer showing the scene level, a filer on it.
struct Scene : nqtest::FilerScene {
    NqAPP *app;
    explicit Scene(NqAPP *a) : FilerScene(a), app(a) {}
    ~Scene() { release(app); }
    // The position of the IGES format among the filer's savers, -1 when it is not there.
    NqINT iges_format() const { return saver(NqIGES_FORMATNAME); }
    bool save(const std::string &file) { return save_as(file, NqIGES_FORMATNAME); }
};

// The host as nqhost runs it, with the plug-in initialised.
class IgesTest : public HostClassesFixture {
  public:
    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_EQ(NqLibraryInit(app), 1);
        ASSERT_NE(NqClassFind(NqCLID_IGES), nullptr);
        nqiges::CConvertIGES::SetTerminator(0);
        nqiges::CConvertIGES::ParamDelimiter = ',';
        nqiges::CConvertIGES::RecordDelimiter = ';';
        clearErrors();
    }
    void TearDown() override
    {
        NqLibraryFree(app);
        HostClassesFixture::TearDown();
    }
    std::string path(const std::string &name) const { return home.path() + "/" + name; }

    // A file object on `name` in `mode`.
    static NqOBJ *open(const std::string &name, const char *mode)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, name.c_str(), NqFIA_Mode, mode, NqTAG_END);
    }

    // The Start, Global and Terminate sections (no entities) written to `name`.
    static bool write_sections(const std::string &name, nqiges::CConvertIGES &c, const char *shown_name = "scene.igs")
    {
        NqOBJ *f = open(name, "wb");
        if (!f) return false;
        nqiges::CFile file(f);
        c.WriteStart(file, shown_name);
        c.WriteGlobal(file, shown_name, 10.0);
        c.WriteTerminate(file);
        const bool ok = !file.IsError();
        NqObjectDelete(f);
        return ok;
    }

    // The sections of `name` read; the converter's code.
    static int read_sections(const std::string &name, nqiges::CConvertIGES &c)
    {
        NqOBJ *f = open(name, "rb");
        if (!f) return -1;
        nqiges::CFile file(f);
        const int code = c.ReadSections(file);
        NqObjectDelete(f);
        return code;
    }
};

} // namespace igestest

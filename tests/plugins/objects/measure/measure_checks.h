// Checks shared by the tests of the measure classes: the errors that count, attribute and
// point getters, a rendering into the recording engine, and the pieces of crafted records.
#pragma once

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "support/measure_fixture.h"
#include "support/record_bytes.h"

namespace {

// The errors a test checks: every report counts.
class MeasureClassTest : public MeasureFixture {
  protected:
    static std::vector<std::string> real_errors() { return errors(); }
};

const NqVECTOR *points_of(NqOBJ *o)
{
    NqVECTOR *p = nullptr;
    NqGetAttrs(o, NqPRIMA_Points, &p, NqTAG_END);
    return p;
}

NqFLOAT dist(const NqVECTOR &a, const NqVECTOR &b)
{
    NqVECTOR d = minus(a, b);
    return sqrt(dot(d, d));
}

// The render tags of an engine, and a measure's rendering into it.
void *render(NqOBJ *m, NqOBJ *rt, NqTAG *more = nullptr)
{
    NqTAG render_tags[] = {{NqPRIMA_RenderEngine, rt}, {more ? NqTAG_MORE : NqTAG_END, more}, {NqTAG_END, nullptr}};
    return NqSendMsgA3(m, NqPRIMM_BEGINRENDERSURFACES, render_tags, nullptr, nullptr);
}

// The fields of the record after the primitive's: base (flags, text size, radius) then ours.
void put_float(std::vector<unsigned char> &b, NqFLOAT v)
{
    const unsigned char *p = (const unsigned char *)&v;
    b.insert(b.end(), p, p + 8);
}

void put_vector(std::vector<unsigned char> &b, NqVECTOR v)
{
    put_float(b, v.r);
    put_float(b, v.s);
    put_float(b, v.t);
}

// Replaces the chain version of `clid` in a record header (class id 4 bytes, then entries
// of 4-byte class id and 2-byte version).
void set_header_version(std::vector<unsigned char> &b, NqUINT clid, int version)
{
    for (size_t at = 4; at + 6 <= b.size(); at += 6) {
        NqUINT id;
        memcpy(&id, &b[at], 4);
        if (id == clid) {
            const uint16_t v = (uint16_t)version;
            memcpy(&b[at + 4], &v, 2);
            return;
        }
        if (id == 0) break;
    }
    ADD_FAILURE() << "class " << clid << " not in the header";
}

// A handle walk that keeps what it is handed and stops after stop_after points.
struct Walk {
    std::vector<NqVECTOR> points;
    std::vector<NqINT> indexes;
    size_t stop_after = 99;
};

int collect(void *data, NqOBJ *, NqVECTOR *p, NqINT index, NqINT)
{
    Walk *w = (Walk *)data;
    w->points.push_back(*p);
    w->indexes.push_back(index);
    return w->points.size() < w->stop_after;
}

// A scene (a level) and the host's filer that saves it into a real scene file and loads it.
struct SceneFile {
    NqOBJ *scene = nullptr, *filer = nullptr;

    explicit SceneFile(NqAPP *app)
    {
        if (!NqRegisterFilerClass(app)) return;
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "scene", NqTAG_END);
        filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene, NqTAG_END);
    }
    ~SceneFile()
    {
        if (filer) NqObjectDelete(filer);
        if (scene) NqObjectDelete(scene);
    }
    void add(NqOBJ *child) { NqSendMsgA3(scene, NqLEVM_ADDTAIL, nullptr, nullptr, child); }
    NqOBJ *child(int n) { return (NqOBJ *)NqSendMsgA3(scene, NqLEVM_GETSUBBYORDNUM, nullptr, nullptr, nqw(n)); }
    NqINT count()
    {
        NqINT n = -1;
        NqGetAttrs(scene, NqLEVA_SubCount, &n, NqTAG_END);
        return n;
    }
    bool save(const std::string &path)
    {
        return NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, path.c_str(), NqTAG_END) != nullptr;
    }
    bool load(const std::string &path)
    {
        return NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, path.c_str(), NqFIRA_Replace, nqw(1), NqTAG_END) !=
               nullptr;
    }
};

// Writes the bytes of `data` (a std::vector<unsigned char>) to the file.
inline int write_bytes_to(NqOBJ *file, const std::vector<unsigned char> &bytes)
{
    for (unsigned char b : bytes)
        if (!NqSendMsgA3(file, NqFM_WRITEBYTE, nullptr, nullptr, nqw(b))) return 0;
    return 1;
}

} // namespace

// What the entity tests share: the option store, files written through the filer and taken
// apart into their sections, entries and records, files built entity by entity, and the export
// and import fixtures on a scene as nqhost makes it.
#pragma once

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "igestest_support.h"
#include "nqigesentity.h"
#include "nqobj/nqnurbs.h"
#include "support/iges_occt.h"

namespace igesdrivers {

using igestest::IgesTest;
using igestest::Scene;
using nqiges::CConfiguration;
using nqiges::CConvertIGES;
using nqiges::CDirEntry;
using nqiges::CEntity;

inline CConfiguration *options()
{
    CConfiguration *c = nullptr;
    NqGetClassAttrs(NqCLID_IGES, NqIGESCA_Config, &c, NqTAG_END);
    return c;
}

// Loads that leave the model where the file put it.
inline void plain_import(CConfiguration *c)
{
    c->IGESScale = 0;
    c->AutoScale = 0;
    c->CenterModel = 0;
    c->YAsUp = 0;
    c->ImportScaleValue = 1.0;
    c->ShowImportDialog = 0;
    c->GroupByColor = 0;
}

// The object inserted into the level.
inline NqOBJ *insert(NqOBJ *level, NqOBJ *o)
{
    if (o) NqSendMsgA3(level, NqPRIMM_INSERT, NULL, NULL, o);
    return o;
}

inline NqCLID clid_of(NqOBJ *o)
{
    NqCLID c = 0;
    NqGetAttrs(o, NqRA_ClassID, &c, NqTAG_END);
    return c;
}

// A host curve of the points (x, y, z, weight each) in `level`.
inline NqOBJ *add_curve(NqOBJ *level, const std::vector<double> &points, int order, NqVECTOR colour = {1, 1, 1},
                        const std::vector<double> &knots = {}, bool closed = false, NqCLID clid = NqCLID_NURBS)
{
    NqOBJ *c = (NqOBJ *)NqObjectCreate(clid, NqNUA_Count, NqIntToWord((int)points.size() / 4), NqNUA_Order,
                                       NqIntToWord(order), NqNUA_Points, points.data(), NqNUA_Closed,
                                       NqIntToWord(closed ? 1 : 0), knots.empty() ? NqTAG_IGNORE : NqNUA_Knots,
                                       knots.data(), NqPRIMA_Color, &colour, NqTAG_END);
    if (c && level) NqSendMsgA3(level, NqPRIMM_INSERT, NULL, NULL, c);
    return c;
}

// The sections of a written file, its directory entries and the joined record of each.
struct Written {
    std::vector<std::string> S, G, D, P, T;
    std::vector<CDirEntry> entries;
    std::vector<std::string> records; // by entry, the P lines' data columns joined
};

inline Written parse(const std::string &path)
{
    Written w;
    for (const std::string &line : igestest::split_lines(igestest::slurp(path), "\r\n")) {
        if (line.size() != 80) continue;
        switch (line[72]) {
        case 'S': w.S.push_back(line); break;
        case 'G': w.G.push_back(line); break;
        case 'D': w.D.push_back(line); break;
        case 'P': w.P.push_back(line); break;
        case 'T': w.T.push_back(line); break;
        default: break;
        }
    }
    for (size_t i = 0; i + 1 < w.D.size(); i += 2) {
        CDirEntry e;
        e.Parse((w.D[i].substr(0, 72) + w.D[i + 1].substr(0, 72)).c_str(), (int)i + 1);
        w.entries.push_back(e);
        std::string record;
        for (const std::string &p : w.P)
            if (atoi(p.substr(64, 8).c_str()) == (int)i + 1) record += p.substr(0, 64);
        record.erase(std::remove(record.begin(), record.end(), ' '), record.end());
        w.records.push_back(record);
    }
    return w;
}

// The T line's counts are the last sequence numbers of their sections.
inline void expect_counts(const Written &w)
{
    ASSERT_EQ(w.T.size(), 1u);
    auto last = [](const std::vector<std::string> &s) { return s.empty() ? 0 : atoi(s.back().substr(73).c_str()); };
    EXPECT_EQ(atoi(w.T[0].substr(1, 7).c_str()), last(w.S));
    EXPECT_EQ(atoi(w.T[0].substr(9, 7).c_str()), last(w.G));
    EXPECT_EQ(atoi(w.T[0].substr(17, 7).c_str()), last(w.D));
    EXPECT_EQ(atoi(w.T[0].substr(25, 7).c_str()), last(w.P));
    EXPECT_EQ(last(w.D), (int)w.D.size());
    EXPECT_EQ(last(w.P), (int)w.P.size());
}

inline std::vector<double> numbers(const std::string &record)
{
    std::vector<double> out;
    size_t at = 0;
    while (at < record.size()) {
        const size_t next = record.find_first_of(",;", at);
        out.push_back(atof(record.substr(at, next - at).c_str()));
        if (next == std::string::npos) break;
        at = next + 1;
    }
    return out;
}

inline std::vector<int> types_of(const igesocct::ReadResult &r)
{
    std::vector<int> t;
    for (const igesocct::Entity &e : r.entities) t.push_back(e.type);
    return t;
}

// The box of the host curve's absolute points along its whole range.
inline igesocct::Box curve_box(NqOBJ *curve)
{
    igesocct::Box b = {{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
    for (int i = 0; i <= 2000; i++) {
        NqVECTOR uvw = {i / 2000.0, 0, 0}, p = {0, 0, 0};
        NqSendMsgA3(curve, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_ABSOLUTE), &uvw, &p);
        const double v[3] = {p.r, p.s, p.t};
        for (int k = 0; k < 3; k++) {
            b.min[k] = std::min(b.min[k], v[k]);
            b.max[k] = std::max(b.max[k], v[k]);
        }
    }
    return b;
}

// ---- export ----

class IgesExport : public IgesTest {
  public:
    void SetUp() override
    {
        IgesTest::SetUp();
        scene = new Scene(app);
        ASSERT_NE(options(), nullptr);
    }
    void TearDown() override
    {
        delete scene;
        IgesTest::TearDown();
    }
    Written save(const std::string &name)
    {
        EXPECT_TRUE(scene->save(path(name)));
        return parse(path(name));
    }
    Scene *scene = nullptr;
};

// One entity of a file built line by line.
struct Ent {
    int type;
    std::string params;
    int form = 0, status = 0, colour = 0, matrix = 0;
    int owner = 0; // the DE number its P lines name (0: its own)
};

// The file: the Start and Global sections of the plug-in's writers, the entities' directory
// entries and parameters, the T line; `cut` bytes taken off the end.
inline void build(const std::string &name, const std::vector<Ent> &ents, size_t cut = 0)
{
    CConvertIGES c;
    std::string bytes;
    {
        NqOBJ *f = IgesTest::open(name, "wb");
        ASSERT_NE(f, nullptr);
        nqiges::CFile file(f);
        c.WriteStart(file, "built.igs");
        c.WriteGlobal(file, "built.igs", 10.0);
        int pd = 1;
        std::vector<nqiges::CMyString> folded;
        for (size_t i = 0; i < ents.size(); i++) {
            folded.push_back(CConvertIGES::FixString(ents[i].params.c_str(), 64, ','));
            CDirEntry e;
            e.SetEntity(ents[i].type);
            e.SetForm(ents[i].form);
            e.SetStatus(ents[i].status, 0);
            e.SetColor(ents[i].colour);
            e.SetMatrix(ents[i].matrix);
            e.SetPData(pd);
            const int lines = (int)(folded.back().GetSize() / 64);
            e.SetPCount(lines);
            pd += lines;
            e.Print(file, (int)i * 2 + 1);
        }
        int seq = 1;
        for (size_t i = 0; i < ents.size(); i++)
            seq = CConvertIGES::WriteParameters(file, folded[i].GetText(), folded[i].GetSize(),
                                                ents[i].owner ? ents[i].owner : (int)i * 2 + 1, seq);
        c.m_DCount = (int)ents.size() * 2;
        c.m_PCount = seq - 1;
        c.WriteTerminate(file);
        NqObjectDelete(f);
    }
    if (cut) {
        bytes = igestest::slurp(name);
        igestest::spill(name, bytes.substr(0, bytes.size() - cut));
    }
}

class IgesImport : public IgesExport {
  public:
    void SetUp() override
    {
        IgesExport::SetUp();
        plain_import(options());
    }
    // The file read into the scene `s` by a converter of its own: its code.
    int import(Scene &s, const std::string &name, CConvertIGES &c)
    {
        NqOBJ *f = IgesTest::open(path(name), "rb");
        EXPECT_NE(f, nullptr);
        if (!f) return -1;
        const int code = c.Import(f, s.prims);
        NqObjectDelete(f);
        return code;
    }
    int import(const std::string &name, CConvertIGES &c) { return import(*scene, name, c); }
    // Every curve of the scene's layer, in order.
    static std::vector<NqOBJ *> curves(const Scene &s)
    {
        std::vector<NqOBJ *> out;
        for (int i = 0; i < NqObjectLayerCount(s.prims); i++) walk(NqObjectLayerGet(s.prims, i), out);
        return out;
    }
    std::vector<NqOBJ *> curves() const { return curves(*scene); }
    static void walk(NqOBJ *o, std::vector<NqOBJ *> &out)
    {
        if (NqObjectIsOfKind(o, NqCLID_NURBS)) out.push_back(o);
        if (!NqObjectIsOfKind(o, NqCLID_LEVEL)) return;
        for (int i = 0;; i++) {
            NqOBJ *child = (NqOBJ *)NqSendMsgA3(o, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
            if (!child) break;
            walk(child, out);
        }
    }
    // The absolute control points of a curve (x, y, z, weight).
    static std::vector<double> points(NqOBJ *curve)
    {
        NqINT n = 0;
        const NqFLOAT *p = nullptr;
        NqGetAttrs(curve, NqNUA_Count, &n, NqNUA_Points, &p, NqTAG_END);
        NqMATRIX m;
        NqMxIdentity(m);
        NqSendMsgA3(curve, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        std::vector<double> out;
        for (int i = 0; i < n; i++) {
            NqVECTOR v = {p[4 * i], p[4 * i + 1], p[4 * i + 2]};
            NqMxFTransform(&v, m);
            out.insert(out.end(), {v.r, v.s, v.t, p[4 * i + 3]});
        }
        return out;
    }
    static std::string name_of(NqOBJ *o)
    {
        const char *n = nullptr;
        NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
        return n ? n : "";
    }
};

} // namespace igesdrivers

// Fixture of the physics plug-in's tool windows: a model class of the test that holds a function
// under one tag (keeping its own copy of what it is given, as the physics objects do), the
// windows' gadgets found by their text, driven as the user drives them, files in a folder of the
// test's own, and the texts the library's log reported as errors.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chrono/chfunction.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqgad/nqbrowsegad.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqidle.h"
#include "oops/nqmodel.h"
#include "oops/nqwidget.h"
#include "movira_fixture.h"
#include "support/nqhost_classes.h"

class FunctionWindowsTest : public MoviraTest {
  protected:
    static constexpr NqCLID CLID_HOLDER = 3393;
    static constexpr NqINT FUNCTION_TAG = 3393500;
    std::string dir;

    FunctionWindowsTest() { load_plugins = false; } // the windows are the test program's own

    void SetUp() override
    {
        MoviraTest::SetUp();
        char name[] = "/tmp/nqfunwinXXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        if (!NqClassFind(CLID_HOLDER)) {
            ASSERT_NE(NqClassCreate(NqCLID_MODEL, CLID_HOLDER, holder_dispatch, (int)sizeof(chrono::ChFunction *),
                                    NqRCA_Name, "holder", NqTAG_END),
                      nullptr);
        }
    }
    void TearDown() override
    {
        if (!dir.empty()) system(("rm -rf '" + dir + "'").c_str());
        MoviraTest::TearDown();
    }

    // A holder of a copy of `f` (NULL: none).
    static NqOBJ *holder(chrono::ChFunction *f)
    {
        NqOBJ *h = (NqOBJ *)NqObjectCreate(CLID_HOLDER, NqTAG_END);
        if (h && f) NqSetAttrs(h, FUNCTION_TAG, f, NqTAG_END);
        return h;
    }
    static chrono::ChFunction *held(NqOBJ *h)
    {
        chrono::ChFunction *f = nullptr;
        NqGetAttrs(h, FUNCTION_TAG, &f, NqTAG_END);
        return f;
    }

    // The gadget of the window whose text is `label` (NULL when none is).
    static NqOBJ *gadget(NqOBJ *w, const std::string &label)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            NqOBJ *child = (NqOBJ *)n;
            char *t = nullptr;
            NqGetAttrs(child, NqGA_Text, &t, NqTAG_END);
            if (t && label == t) return child;
            if (NqOBJ *inner = gadget(child, label)) return inner;
        }
        return nullptr;
    }
    // What the user does: types a number into a field and leaves it, picks an entry, clicks.
    static void type(NqOBJ *w, const std::string &label, const std::string &text)
    {
        NqOBJ *g = gadget(w, label);
        ASSERT_NE(g, nullptr) << label;
        ASSERT_TRUE(NqHostGadType(g, text.c_str())) << label;
        NqHostGadRelease(g);
    }
    static void choose(NqOBJ *w, const std::string &label, int entry)
    {
        NqOBJ *g = gadget(w, label);
        ASSERT_NE(g, nullptr) << label;
        NqHostGadChooseInt(g, entry);
    }
    static void click(NqOBJ *w, const std::string &label)
    {
        NqOBJ *g = gadget(w, label);
        ASSERT_NE(g, nullptr) << label;
        NqHostClickGadget(g, 0);
    }
    static void file(NqOBJ *w, const std::string &path)
    {
        NqSetAttrs(gadget(w, "File"), NqFLA_File, path.c_str(), NqTAG_END);
    }
    static double value(NqOBJ *w, const std::string &label)
    {
        NqFLOAT v = 0;
        NqGetAttrs(gadget(w, label), NqFLGA_Float, &v, NqTAG_END);
        return v;
    }
    static bool disabled(NqOBJ *w, const std::string &label)
    {
        NqINT d = 0;
        NqGetAttrs(gadget(w, label), NqGA_Disabled, &d, NqTAG_END);
        return d != 0;
    }

    std::string path(const std::string &name) const { return dir + "/" + name; }
    static bool exists(const std::string &p) { return access(p.c_str(), F_OK) == 0; }
    static std::string read(const std::string &p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write(const std::string &p, const std::string &bytes)
    {
        std::ofstream out(p, std::ios::binary);
        out << bytes;
    }
    // Ghostscript reads the file without an error, and what it draws lies within the box the file
    // declares.
    static void ExpectGhostscriptDrawsWithinTheBox(const std::string &p)
    {
        std::string printed;
        FILE *gs =
            popen(("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox " + nqtest::shell_quoted(p) + " 2>&1").c_str(), "r");
        ASSERT_NE(gs, nullptr);
        char buf[256];
        while (fgets(buf, sizeof buf, gs)) printed += buf;
        EXPECT_EQ(pclose(gs), 0) << printed;
        double b[4], h[4];
        ASSERT_EQ(sscanf(printed.c_str(), "%%%%BoundingBox: %lf %lf %lf %lf", &b[0], &b[1], &b[2], &b[3]), 4)
            << printed;
        const std::string text = read(p);
        const size_t box = text.find("%%BoundingBox:");
        ASSERT_NE(box, std::string::npos);
        ASSERT_EQ(sscanf(text.c_str() + box, "%%%%BoundingBox: %lf %lf %lf %lf", &h[0], &h[1], &h[2], &h[3]), 4);
        EXPECT_GE(b[0], h[0]);
        EXPECT_GE(b[1], h[1]);
        EXPECT_LE(b[2], h[2]);
        EXPECT_LE(b[3], h[3]);
    }
    static std::vector<std::string> lines(const std::string &text)
    {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    // The texts of the error reports so far, one per report, and forgetting them.
    static std::string errors()
    {
        std::string all;
        for (const Report &r : reports()) all += r.text + "|";
        reports().clear();
        return all;
    }
    void idle()
    {
        while (NqAppDoIdle(app)) {}
    }

  private:
    static void *holder_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
    {
        if ((NqOBJ *)cl != obj) {
            chrono::ChFunction **kept = (chrono::ChFunction **)NqCL_IADDR(cl, obj);
            NqTAG *state = (NqTAG *)p3, *t;
            switch (method) {
            case NqRM_SET:
                while (state && (t = NqTagNext(&state)) != NULL)
                    if (t->ident == FUNCTION_TAG && t->value) {
                        delete *kept;
                        *kept = ((chrono::ChFunction *)t->value)->new_Duplicate();
                    }
                return (void *)1;
            case NqRM_GET:
                while (state && (t = NqTagNext(&state)) != NULL)
                    if (t->ident == FUNCTION_TAG) *(chrono::ChFunction **)t->value = *kept;
                return (void *)1;
            case NqRM_DELETE:
                delete *kept;
                *kept = nullptr;
                break;
            default: break;
            }
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
};

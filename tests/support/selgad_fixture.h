// Fixture of the tool-bar tests: an application with the host's window, code, scene and layer
// classes and the base tool bar, the application's macro recorder working on a scene of a
// layer and a primitive layer, a window for the bars and the host's selection gadget.
#ifndef NQ_TESTS_SUPPORT_SELGAD_FIXTURE_H
#define NQ_TESTS_SUPPORT_SELGAD_FIXTURE_H

#include <string.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqprimlayer.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "nqia/nqiaselgad.h"
#include "nqia/nqiastandin.h"
#include "selgad/s3primgd.h"
#include "support/layer_fixture.h"

namespace stest {

using namespace ltest;

// The three events a bar's click records: lock, the extension method `emth`, release.
inline std::vector<std::pair<int, std::string>> three(const char *emth)
{
    return {{NqMCM_EXECSNDMSG, "#75018"}, {NqMCM_EXECSNDMSG, emth}, {NqMCM_EXECSNDMSG, "#75020"}};
}

// While it lives, no icon named `name` can be created: the icon class's CREATE answers NULL for it.
class RefusedIcon {
  public:
    explicit RefusedIcon(const char *name) : cl_(NqClassFind(NqCLID_ICON))
    {
        refused() = name;
        original() = NqCL_DISPATCHER(cl_);
        NqCL_DISPATCHER(cl_) = refuse;
    }
    ~RefusedIcon() { NqCL_DISPATCHER(cl_) = original(); }

  private:
    static NqDISPATCHER &original()
    {
        static NqDISPATCHER d;
        return d;
    }
    static const char *&refused()
    {
        static const char *name;
        return name;
    }
    static void *refuse(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
    {
        NqTAG *data = method == NqRM_CREATE ? NqTagFind(NqICONA_Data, (NqTAG *)p3) : NULL;
        if (data && strcmp(*(const char *const *)data->value, refused()) == 0) return NULL;
        return original()(cl, obj, method, p1, p2, p3);
    }
    NqCLASS *cl_;
};

// The live objects of each class of `classes`.
inline std::vector<int> live_counts(const std::vector<NqCLID> &classes)
{
    std::vector<int> out;
    for (NqCLID clid : classes) {
        int n = -1;
        NqGetClassAttrs(clid, NqRCA_Instances, &n, NqTAG_END);
        out.push_back(n);
    }
    return out;
}

// What a tool bar makes: the live objects of each class.
inline std::vector<int> made_counts()
{
    return live_counts({NqCLID_BUTTON, NqCLID_ICON, NqCLID_CYCLE, NqCLID_TEXT, NqCLID_SEPARATORGADGET, NqCLID_PACKER});
}

class SelGadTest : public LayerTest {
  protected:
    NqOBJ *recorder = nullptr, *curlayer = nullptr, *prims = nullptr, *win = nullptr, *selgad = nullptr;

    // A widget's or object's attribute read and written in the types the bars' tests compare.
    static std::string text_of(NqOBJ *o, NqINT tag = NqGA_Text)
    {
        char *t = nullptr;
        NqGetAttrs(o, tag, &t, NqTAG_END);
        return t ? t : "";
    }
    static double getf(NqOBJ *o, NqINT tag)
    {
        NqFLOAT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static void putf(NqOBJ *o, NqINT tag, double v)
    {
        NqFLOAT x = v;
        NqSetAttrs(o, tag, &x, NqTAG_END);
    }
    static void puti(NqOBJ *o, NqINT tag, NqINT v) { NqSetAttrs(o, tag, NqIntToWord(v), NqTAG_END); }

    // The slave records of a packer, in packing order; the widgets they hold; the one of `widget`.
    static std::vector<NqPACKERSLAVE *> packer_records(NqOBJ *packer)
    {
        NqLIST *list = nullptr;
        if (packer) NqGetAttrs(packer, NqPA_SlaveList, &list, NqTAG_END);
        std::vector<NqPACKERSLAVE *> out;
        for (NqNODE *n = list ? list->head : nullptr; n && n->next; n = n->next) out.push_back((NqPACKERSLAVE *)n);
        return out;
    }
    static std::vector<NqOBJ *> packer_slaves(NqOBJ *packer)
    {
        std::vector<NqOBJ *> out;
        for (NqPACKERSLAVE *s : packer_records(packer)) out.push_back(s->obj);
        return out;
    }
    static NqPACKERSLAVE *packer_slave(NqOBJ *packer, NqOBJ *widget)
    {
        for (NqPACKERSLAVE *s : packer_records(packer))
            if (s->obj == widget) return s;
        return nullptr;
    }

    void SetUp() override
    {
        LayerTest::SetUp();
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        ASSERT_TRUE(NqRegisterIaClasses(app));
        recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        ASSERT_NE(recorder, nullptr);
        NqAppSetMacros(app, recorder);
        ASSERT_TRUE(NqRegisterPrimToolGadgetClass(app));
        win = window(240, 40);
        new_scene();
    }
    void TearDown() override
    {
        for (NqOBJ *o : {selgad, prims, curlayer, win})
            if (o) NqObjectDelete(o);
        NqAppSetMacros(app, NULL); // the application's reference was the recorder's last
        LayerTest::TearDown();
    }

    // A fresh scene (layer and primitive layer) for the recorder and the selection gadget.
    // Whether the window still lists `w` among its children (compares addresses only, so `w`
    // may be gone).
    bool window_lists(NqOBJ *w) const
    {
        NqLIST *children = nullptr;
        NqGetAttrs(win, NqWGA_Children, &children, NqTAG_END);
        for (NqNODE *n = children ? children->head : nullptr; n && n->next; n = n->next)
            if ((NqOBJ *)n == w) return true;
        return false;
    }

    void new_scene()
    {
        for (NqOBJ *o : {selgad, prims, curlayer})
            if (o) NqObjectDelete(o);
        curlayer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        selgad = (NqOBJ *)NqObjectCreate(NqCLID_IASELECTGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                         NqPTGA_Layer, curlayer, NqTAG_END);
        ASSERT_TRUE(curlayer && prims && selgad);
        NqMacroRecorderSetScene(recorder, curlayer, prims);
    }

    // A new object of `clid` in the primitive layer, selected.
    NqOBJ *add_prim(NqCLID clid)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        return o;
    }

    static NqINT layer_int_of(NqOBJ *o, NqINT tag)
    {
        NqINT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }

    static bool has_error(const std::string &needle)
    {
        for (const std::string &e : errors())
            if (e.find(needle) != std::string::npos) return true;
        return false;
    }

    static NqPRIMTOOLDATA *bar_data(NqOBJ *bar)
    {
        return (NqPRIMTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_PRIMTOOLGADGET), bar);
    }

    // A click on each of the base's RT- and WF-invisible toggles of `bar` turns its flag on on
    // every object of `objects`, without a macro event.
    void expect_base_toggles_write_every(NqOBJ *bar, std::initializer_list<NqOBJ *> objects)
    {
        NqPRIMTOOLDATA *d = bar_data(bar);
        struct {
            NqOBJ *toggle;
            NqINT tag;
        } toggles[] = {{d->gad_rtinvisible, NqPRIMA_RtInvisible}, {d->gad_wfinvisible, NqPRIMA_WfInvisible}};
        const int events = NqMacroRecorderCount(recorder);
        for (const auto &t : toggles) {
            NqSetAttrs(t.toggle, NqGA_Selected, NqIntToWord(0), NqTAG_END); // the click turns it on
            NqHostClickGadget(t.toggle, 0);
            for (NqOBJ *o : objects) EXPECT_EQ(layer_int_of(o, t.tag), 1) << t.tag;
        }
        EXPECT_EQ(NqMacroRecorderCount(recorder), events) << "the toggles write without a macro event";
    }

    // A bar of `bar` on the window and the primitive layer is not made while objects of `refused`
    // cannot be: nothing it made is left; once they can, the bar is made.
    // While `refused` cannot be made, a bar cannot be made and leaves nothing of what bars make
    // nor of the classes `also` (its own widgets); afterwards a bar is made again.
    void expect_refused_creation_leaves_nothing(NqCLID bar, NqCLID refused, const std::vector<NqCLID> &also = {})
    {
        const std::vector<int> before = made_counts(), own = live_counts(also);
        {
            RefusedClass refusal(refused);
            errors().clear();
            EXPECT_EQ(NqObjectCreate(bar, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END), nullptr);
        }
        EXPECT_EQ(made_counts(), before);
        EXPECT_EQ(live_counts(also), own);
        EXPECT_EQ(instances(bar), 0);
        NqOBJ *b = (NqOBJ *)NqObjectCreate(bar, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
        EXPECT_NE(b, nullptr);
        NqObjectDelete(b);
    }

    // What the recorder was sent, as (method, name of the extension method or "#<method id>").
    std::vector<std::pair<int, std::string>> recorded() const
    {
        std::vector<std::pair<int, std::string>> out;
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
            std::string what;
            for (int t = 0; t < r->tagcount; t++) {
                if (r->tags[t].ident == NqMCT_ExecEMth) what = (const char *)r->tags[t].value;
                if (r->tags[t].ident == NqMCT_ExecMth) what = "#" + std::to_string(NqWordToInt(r->tags[t].value));
            }
            out.push_back({r->method, what});
        }
        return out;
    }
};

} // namespace stest

#endif

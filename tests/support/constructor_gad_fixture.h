// Fixture of the constructor plug-ins' gadget and tool tests: the tool-bar host (window, code,
// scene, layer and interaction classes, the macro recorder on a scene of a layer and a
// primitive layer, the selection gadget) with one plug-in of the build loaded, and the
// properties window over the selection.
#pragma once

#include <string>

#include "nqgad/nqgadstandin.h"
#include "nqgad/nqprpgad.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqplugins.h"
#include "selgad/s3cgad.h"
#include "support/nqtestdirs.h"
#include "support/selgad_fixture.h"

class ConstructorGadTest : public stest::SelGadTest {
  protected:
    NqOBJ *propwin = nullptr;

    void load(const char *plugin)
    {
        ASSERT_TRUE(NqRegisterWireClasses(app));
        ASSERT_TRUE(NqRegisterToolClass(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        const std::string file = std::string(nqtest::plugin_dir()) + "/" + plugin + NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app)) << file;
    }
    void TearDown() override
    {
        if (propwin) NqObjectDelete(propwin);
        SelGadTest::TearDown();
    }
    // A new object of `clid` with `tags`, in the primitive layer and selected.
    template <typename... Tags>
    NqOBJ *add(NqCLID clid, Tags... tags)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, tags..., NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        return o;
    }
    // The page of class `page` the properties window shows for the selection, its panel and the
    // window its widgets are in.
    NqOBJ *open_page(NqCLID page, NqOBJ **panel, NqOBJ **window = nullptr)
    {
        if (propwin) NqObjectDelete(propwin);
        propwin = NqHostPropWinOpen(prims, nullptr, nullptr);
        NqOBJ *g = nullptr;
        for (int i = 0; propwin && i < NqHostPropWinGadgetCount(propwin); i++)
            if (NqObjectIsOfKind(NqHostPropWinGadget(propwin, i), page)) g = NqHostPropWinGadget(propwin, i);
        *panel = g ? s3cgad::panel_of_page(g) : nullptr;
        if (window) {
            *window = nullptr;
            if (g) NqGetAttrs(g, NqWGA_Parent, window, NqTAG_END);
        }
        return g;
    }
    void close_page()
    {
        if (propwin) NqObjectDelete(propwin);
        propwin = nullptr;
    }
    bool undo() { return NqSendMsgA(prims, NqOLAYM_UNDO, NULL) != nullptr; }
    std::vector<NqINT> types_of(int i) const
    {
        std::vector<NqINT> out;
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
        for (int t = 0; r && t < r->tagcount; t++)
            if (r->tags[t].ident == NqMCT_ExecType) out.push_back((NqINT)NqWordToInt(r->tags[t].value));
        return out;
    }
    // The widget labelled `label` among the children of `parent` (depth first), or nullptr.
    static NqOBJ *labelled(NqOBJ *parent, const char *label, int depth = 0)
    {
        NqLIST *children = nullptr;
        if (!parent || depth > 8) return nullptr;
        NqGetAttrs(parent, NqWGA_Children, &children, NqTAG_END);
        for (NqNODE *n = children ? children->head : nullptr; n && n->next; n = n->next) {
            NqOBJ *w = (NqOBJ *)n;
            char *text = nullptr;
            if (NqObjectIsOfKind(w, NqCLID_GADGET)) NqGetAttrs(w, NqGA_Text, &text, NqTAG_END);
            if (text && strcmp(text, label) == 0) return w;
            if (NqOBJ *inner = labelled(w, label, depth + 1)) return inner;
        }
        return nullptr;
    }
};

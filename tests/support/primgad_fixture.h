// Fixture of the property-gadget tests: an application with the host's scene, layer, widget and
// property-gadget classes, an object layer whose bracket and lock messages are recorded (a
// subclass that only watches and passes everything on), a headless properties window, and
// helpers to find a gadget's widgets by their label and to drive them as a user would.
#ifndef NQ_TESTS_PRIMGAD_PRIMGAD_FIXTURE_H
#define NQ_TESTS_PRIMGAD_PRIMGAD_FIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "nqwin/nqwinstandin.h"
#include "support/nqtesthome.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystem.h"
#include "nqwin/nqwindow.h"
#include "oops/nqapp.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/p3constructor.h"
#include "primgad/p3level.h"

namespace ptest {

constexpr NqCLID CLID_WATCHEDLAYER = 3300;

// What the layer was sent: the lock and bracket messages, and the tags of NqMM_CHANGED.
struct LayerEvent {
    int method;
    NqINT tag;               // first changed tag of NqMM_CHANGED
    NqINT enabled_at_change; // Enabled of the watched object when the change arrived
};

inline std::vector<LayerEvent> &layer_log()
{
    static std::vector<LayerEvent> log;
    return log;
}

inline NqOBJ *&watched_object()
{
    static NqOBJ *o = nullptr;
    return o;
}

inline void *watched_layer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqOLAYM_LOCKEXCLUSIVE:
    case NqOLAYM_RELEASE:
    case NqOLAYM_BEGINATOMARYUNDO:
    case NqOLAYM_ENDATOMARYUNDO:
    case NqOLAYM_PERFORMONSELECTED: layer_log().push_back({method, 0, -1}); break;
    case NqMM_CHANGED: {
        NqINT tag = p3 ? ((NqTAG *)p3)->ident : 0;
        NqINT enabled = -1;
        if (watched_object()) NqGetAttrs(watched_object(), NqCONSTRUCTORA_Enabled, &enabled, NqTAG_END);
        layer_log().push_back({method, tag, enabled});
        break;
    }
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The gadget's own bracket steps: each exclusive lock and the two messages after it. (The
// host's write functions send their own bracket messages under a shared lock; they are not
// the gadget's.)
inline std::vector<int> bracket_messages()
{
    std::vector<int> all, out;
    for (const LayerEvent &e : layer_log())
        if (e.method != NqMM_CHANGED) all.push_back(e.method);
    for (size_t i = 0; i < all.size(); i++)
        if (all[i] == NqOLAYM_LOCKEXCLUSIVE)
            for (size_t j = i; j < i + 3 && j < all.size(); j++) out.push_back(all[j]);
    return out;
}

const std::vector<int> OPEN = {NqOLAYM_LOCKEXCLUSIVE, NqOLAYM_BEGINATOMARYUNDO, NqOLAYM_RELEASE};
const std::vector<int> CLOSE = {NqOLAYM_LOCKEXCLUSIVE, NqOLAYM_ENDATOMARYUNDO, NqOLAYM_RELEASE};

inline std::vector<int> concat(std::vector<int> a, const std::vector<int> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class GadgetTest : public ::testing::Test {
  protected:
    NqTestHome home_;
    NqAPP *app = nullptr;
    NqOBJ *layer = nullptr;
    NqOBJ *win = nullptr; // the properties window

  public:
    void SetUp() override
    {
        layer_log().clear();
        watched_object() = nullptr;
        app = NqAppCreate(NULL, NULL, NqAA_AppName, "primgadtest", NqTAG_END);
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(NqRegisterWinClasses(app));
        ASSERT_TRUE(NqRegisterPackerClass(app));
        ASSERT_TRUE(NqRegisterGadClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        ASSERT_TRUE(NqRegisterLayerClasses(app));
        ASSERT_TRUE(NqClassCreate(NqCLID_OBJECTLAYER, CLID_WATCHEDLAYER, watched_layer_dispatch, 0, NqRCA_Name,
                                  "watchedlayer", NqTAG_END));
        layer = (NqOBJ *)NqObjectCreate(CLID_WATCHEDLAYER, NqTAG_END);
        ASSERT_NE(layer, nullptr);
        NqSendMsgA(layer, NqRM_REF, NULL); // the test's own reference: the window's is not the last
    }

    void TearDown() override
    {
        if (win) NqObjectDelete(win);
        if (layer) NqObjectDelete(layer);
        NqAppDelete(app);
    }

    // A new object of `clid` in the layer, selected.
    NqOBJ *add_selected(NqCLID clid)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
        EXPECT_NE(o, nullptr);
        NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, o);
        NqSendMsgA3(layer, NqOLAYM_SELECTOBJ, NULL, NULL, o);
        return o;
    }

    // Opens the properties window on the selection; answers the gadget of `gadget_class`.
    NqOBJ *show(NqCLID gadget_class)
    {
        if (!win) win = NqHostPropWinOpen(layer, NULL, NULL);
        EXPECT_NE(win, nullptr);
        NqSendMsgA3(win, NqPRPWINM_SHOWSELECTION, NULL, NULL, NULL);
        layer_log().clear();
        return gadget_of(gadget_class);
    }

    NqOBJ *gadget_of(NqCLID gadget_class)
    {
        for (int i = 0; i < NqHostPropWinGadgetCount(win); i++) {
            NqOBJ *g = NqHostPropWinGadget(win, i);
            if (NqCL_ID(g) == gadget_class) return g;
        }
        return nullptr;
    }

    static std::string text_of(NqOBJ *widget, NqINT tag = NqGA_Text)
    {
        char *t = nullptr;
        NqGetAttrs(widget, tag, &t, NqTAG_END);
        return t ? t : "";
    }

    // The value widgets in the properties window, in creation order.
    std::vector<NqOBJ *> widgets() const
    {
        std::vector<NqOBJ *> out;
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        if (window) collect(window, out);
        return out;
    }

    static bool is_value_widget(NqOBJ *o)
    {
        switch (NqCL_ID(o)) {
        case NqCLID_CHECKBOX:
        case NqCLID_CYCLE:
        case NqCLID_INTEGER:
        case NqCLID_FLOATGADGET:
        case NqCLID_VECTORGADGET:
        case NqCLID_SLIDER:
        case NqCLID_INTGADGET: return true;
        default: return false;
        }
    }

    static void collect(NqOBJ *w, std::vector<NqOBJ *> &out)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            NqOBJ *child = (NqOBJ *)n;
            if (is_value_widget(child)) out.push_back(child);
            collect(child, out);
        }
    }

    // Any widget in the properties window with that label (value widgets of every kind; a
    // channel value gadget is labelled by its value text).
    NqOBJ *any_widget(const std::string &label) const
    {
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        NqOBJ *found = window ? find_labelled(window, label) : nullptr;
        if (!found) ADD_FAILURE() << "no widget labelled " << label;
        return found;
    }

    static NqOBJ *find_labelled(NqOBJ *w, const std::string &label)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            NqOBJ *child = (NqOBJ *)n;
            bool channel = NqCL_ID(child) == NqCLID_CHANNELVALUEGADGET;
            if (text_of(child, channel ? NqCHVALGA_ValueText : NqGA_Text) == label) return child;
            if (NqOBJ *inner = find_labelled(child, label)) return inner;
        }
        return nullptr;
    }

    // Closes the properties window (its gadgets and widgets go with it).
    void close_window()
    {
        if (win) NqObjectDelete(win);
        win = nullptr;
    }

    std::vector<std::string> labels() const
    {
        std::vector<std::string> out;
        for (NqOBJ *w : widgets()) out.push_back(text_of(w));
        return out;
    }

    NqOBJ *widget(const std::string &label) const
    {
        for (NqOBJ *w : widgets())
            if (text_of(w) == label) return w;
        ADD_FAILURE() << "no widget labelled " << label;
        return nullptr;
    }

    static NqINT geti(NqOBJ *o, NqINT tag)
    {
        NqINT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }

    static NqFLOAT getf(NqOBJ *o, NqINT tag)
    {
        NqFLOAT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }

    static NqVECTOR getv(NqOBJ *o, NqINT tag)
    {
        NqVECTOR v = {-1, -1, -1};
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }

    static NqINT conflict(NqOBJ *widget) { return geti(widget, NqGA_Conflict); }

    NqINT undo_steps() const { return geti(layer, NqOLAYA_UndoSteps); }

    static NqINT installs(NqCLID gadget, NqCLID object)
    {
        int n = 0;
        NqPRPGADBINDING b;
        for (int i = 0; i < NqPrpGadBindingCount(); i++)
            if (NqPrpGadBinding(i, &b) && b.gadget_class == gadget && b.object_class == object) n++;
        return n;
    }
};

// While it lives, the creations of the classes `parts` (the packers, frames and widgets a page is
// built of) are counted in made(), and the fail_at()-th of them fails (0: none).
class FailingParts {
  public:
    explicit FailingParts(std::initializer_list<NqCLID> parts)
    {
        for (NqCLID clid : parts) {
            NqCLASS *c = NqClassFind(clid);
            if (!c) continue;
            originals()[c] = c->object.proc;
            c->object.proc = dispatch;
            patched_.push_back(c);
        }
    }
    // Objects made meanwhile keep the wrapper as their dispatcher, so the originals stay known
    // until the next page test patches the classes again.
    ~FailingParts()
    {
        for (NqCLASS *c : patched_) c->object.proc = originals()[c];
    }
    static int &made()
    {
        static int n = 0;
        return n;
    }
    static int &fail_at()
    {
        static int n = 0;
        return n;
    }

  private:
    static std::map<NqCLASS *, NqDISPATCHER> &originals()
    {
        static std::map<NqCLASS *, NqDISPATCHER> m;
        return m;
    }
    static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
    {
        if (method == NqRM_CREATE && ++made() == fail_at()) return NULL;
        return originals()[cl](cl, obj, method, p1, p2, p3);
    }
    std::vector<NqCLASS *> patched_;
};

} // namespace ptest

#endif

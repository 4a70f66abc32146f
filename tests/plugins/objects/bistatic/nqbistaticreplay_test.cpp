// What the bistatic tool bar records replays alike in another application: typed values of its
// panel's fields recorded in one application, then sent to the recorder of a fresh application
// holding the same scene, leave every object's saved record as the first application left it.
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqgad/nqgadstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "oops/nqplugins.h"
#include "plugins/objects/bistatic/nqbistatic.h"
#include "plugins/objects/bistatic/nqbistaticg.h"
#include "selgad/s3cgad.h"
#include "selgad/s3primgd.h"
#include "support/app_fixture.h"
#include "support/host_libraries.h"
#include "support/nqtestdirs.h"
#include "support/record_bytes.h"

namespace {

// One recorded action, its names and by-address parameters copied so that it outlives its recorder, and
// its target left to be found by name in the scene of the recorder it is sent to.
struct Action {
    std::vector<NqTAG> tags;
};

class BistaticReplay : public AppFixture {
  protected:
    NqOBJ *layer = nullptr, *prims = nullptr, *window = nullptr;
    std::deque<std::array<NqFLOAT, 3>> values; // what the copied actions point to
    std::deque<std::string> names;

    void TearDown() override
    {
        close_scene();
        AppFixture::TearDown();
    }
    // A fresh application with the host's libraries and the radar plug-in, and a scene of the
    // two bistatic objects every run starts from, selected.
    void open_application()
    {
        close_scene();
        if (app) NqAppDelete(app);
        app = NqAppCreate(nullptr, nullptr, NqAA_Gui, nqw(0), NqTAG_END);
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(nqtest::register_host_libraries(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        const std::string path = std::string(nqtest::plugin_dir()) + "/libnqbistatic" + NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(path.c_str()), app));
        NqAppSetMacros(app, (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END));
        layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_TRUE(NqAppMacros(app) && layer && prims && window);
        NqMacroRecorderSetScene(NqAppMacros(app), layer, prims);
        for (int i = 0; i < 2; i++) {
            const NqVECTOR r = {0, 0, 0}, x = {4, 0, 0}, t = {2, 0, 2.0 + i};
            const std::string name = "pair " + std::to_string(i);
            NqOBJ *o =
                (NqOBJ *)NqObjectCreate(NqCLID_BISTATIC, NqRA_Name, name.c_str(), NqBISTATICA_ReceiverPosition, &r,
                                        NqBISTATICA_TransmitterPosition, &x, NqBISTATICA_TargetPosition, &t, NqTAG_END);
            ASSERT_NE(o, nullptr);
            NqSendMsgA3(prims, NqPLAYM_INSERTTO, NULL, NULL, o);
            NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, o);
        }
    }
    void close_scene()
    {
        for (NqOBJ **o : {&window, &prims, &layer})
            if (*o) NqObjectDelete(*o);
        window = prims = layer = nullptr;
        if (app) NqAppSetMacros(app, NULL);
    }
    std::vector<std::string> records() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < NqObjectLayerCount(prims); i++) out.push_back(rtest::record_of(NqObjectLayerGet(prims, i)));
        return out;
    }
    // The actions the recorder ran, copied.
    std::vector<Action> recorded()
    {
        std::vector<Action> out;
        NqOBJ *recorder = NqAppMacros(app);
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
            if (r->method != NqMCM_EXECSNDMSG) continue;
            Action a;
            for (int t = 0; t < r->tagcount; t++) {
                NqTAG tag = r->tags[t];
                if (tag.ident == NqMCT_ExecOn) continue; // found again by name
                if ((tag.ident == NqMCT_ObjName || tag.ident == NqMCT_ExecEMth) && tag.value) {
                    names.push_back((const char *)tag.value);
                    tag.value = (void *)names.back().c_str();
                }
                if (tag.ident == NqMCT_ExecType && !a.tags.empty() && a.tags.back().ident == NqMCT_ExecParam) {
                    const NqINT type = (NqINT)NqWordToInt(tag.value);
                    const NqFLOAT *from = (const NqFLOAT *)a.tags.back().value;
                    if (type == NqMCTP_FLOAT) values.push_back({from[0], 0, 0});
                    if (type == NqMCTP_VECTOR) values.push_back({from[0], from[1], from[2]});
                    if (type == NqMCTP_FLOAT || type == NqMCTP_VECTOR) a.tags.back().value = values.back().data();
                }
                a.tags.push_back(tag);
            }
            a.tags.push_back({NqTAG_END, NULL});
            out.push_back(a);
        }
        return out;
    }
};

TEST_F(BistaticReplay, TypedFieldsReplayedInAFreshApplicationGiveTheSameScene)
{
    ASSERT_NO_FATAL_FAILURE(open_application());
    const std::vector<std::string> start = records();
    ASSERT_EQ(start.size(), 2u);
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_BISTATICCONTROLGADGET, NqWGA_Parent, window, NqPTGA_PrimLayer, prims,
                                         NqPTGA_Layer, layer, NqTAG_END);
    ASSERT_NE(bar, nullptr);
    NqSendMsgA(bar, NqRM_UPDATE, NULL);
    NqOBJ *panel = s3cgad::panel_of(bar);
    const struct {
        NqINT field;
        const char *typed;
    } typed[] = {{NqBISTATICGA_Width, "150"}, {NqBISTATICGA_Propability, "0.75"}, {NqBISTATICGA_Focus, "1 2 0.5"}};
    NqMacroRecorderClear(NqAppMacros(app));
    for (const auto &t : typed) {
        NqOBJ *w = s3cgad::widget_for(panel, t.field);
        ASSERT_NE(w, nullptr) << t.field;
        ASSERT_EQ(NqHostGadType(w, t.typed), 1) << t.typed;
        NqHostGadRelease(w);
    }
    const std::vector<std::string> edited = records();
    EXPECT_NE(edited, start);
    const std::vector<Action> actions = recorded();
    EXPECT_EQ(actions.size(), 3 * (sizeof typed / sizeof typed[0])) << "a lock, a set and a release each";
    NqObjectDelete(bar);

    ASSERT_NO_FATAL_FAILURE(open_application());
    ASSERT_EQ(records(), start) << "the same scene to start from";
    for (const Action &a : actions) NqSendMsgA(NqAppMacros(app), NqMCM_EXECSNDMSG, (void *)a.tags.data());
    EXPECT_EQ(records(), edited);
}

} // namespace

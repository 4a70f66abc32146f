// Fixture of the triangle-set page tests: the property-gadget fixture with the macro recorder
// as the application's macro object, the channel classes, the user channels and a channel list,
// and two selected triangle sets of three points whose point 1 is selected.
#ifndef NQ_TESTS_SUPPORT_TRISETGAD_FIXTURE_H
#define NQ_TESTS_SUPPORT_TRISETGAD_FIXTURE_H

#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqdtype/nqchannel.h"
#include "nqlayer/nqlistlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqpointwise.h"
#include "nqobj/nqtriset.h"
#include "nqshade/nqshadestandin.h"
#include "primgad/p3triset.h"
#include "primgad_fixture.h"

namespace ptest {

constexpr NqCLID CLID_WATCHEDPRIMLAYER = 3301;

class TrisetPageTest : public GadgetTest {
  protected:
    NqOBJ *recorder = nullptr;
    NqOBJ *channels = nullptr; // the scene's user channels
    NqOBJ *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        GadgetTest::SetUp();
        // The scene is a primitive layer, which the page's extension method belongs to.
        NqObjectDelete(layer);
        ASSERT_TRUE(NqClassCreate(NqCLID_PRIMLAYER, CLID_WATCHEDPRIMLAYER, watched_layer_dispatch, 0, NqRCA_Name,
                                  "watchedprimlayer", NqTAG_END));
        layer = (NqOBJ *)NqObjectCreate(CLID_WATCHEDPRIMLAYER, NqTAG_END);
        ASSERT_NE(layer, nullptr);
        NqSendMsgA(layer, NqRM_REF, NULL);
        nqobj::pointwise_reset_bindings();
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        ASSERT_TRUE(NqRegisterColorChannelClass(app));
        ASSERT_TRUE(NqRegisterFloatChannelClass(app));
        ASSERT_TRUE(NqRegisterLscChannelClass(app));
        ASSERT_TRUE(NqRegisterUserChannelClasses(app));
        ASSERT_TRUE(NqRegisterTrisetPropgadgetClass(app));
        recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        ASSERT_NE(recorder, nullptr);
        NqAppSetMacros(app, recorder);
        NqMacroRecorderSetScene(recorder, NULL, layer);
        channels = (NqOBJ *)NqObjectCreate(NqCLID_LISTLAYER, NqTAG_END);
        ASSERT_NE(channels, nullptr);
        NqSendMsgA(channels, NqRM_REF, NULL);
        a = add_set();
        b = add_set();
    }

    void TearDown() override
    {
        close_window();
        NqAppSetMacros(app, NULL); // the application's reference was the recorder's last
        if (channels) NqObjectDelete(channels);
        nqobj::pointwise_reset_bindings();
        GadgetTest::TearDown();
    }

    // A selected triangle set of three points with point 1 selected.
    NqOBJ *add_set()
    {
        NqOBJ *o = add_selected(NqCLID_TRISET);
        NqVECTOR pts[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        NqSetAttrs(o, NqTRISA_PointCount, NqIntToWord(3), NqTRISA_Points, pts, NqTAG_END);
        NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, NqIntToWord(1), NULL, NULL);
        return o;
    }

    // Opens the window with the channel list and answers the triangle-set page.
    NqOBJ *open()
    {
        if (!win) {
            win = (NqOBJ *)NqObjectCreate(NqCLID_PROPERTIESWINDOW, NqPRPWINA_Layer, layer, NqPRPWINA_Channels, channels,
                                          NqTAG_END);
            EXPECT_NE(win, nullptr);
        }
        return show(NqCLID_TRISETPROPGADGET);
    }

    NqOBJ *select_list() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }

    void refresh(NqOBJ *page) { NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, select_list()); }

    // A user channel in the channel list.
    NqOBJ *add_user_channel(NqCLID kind, const char *name)
    {
        NqOBJ *c = (NqOBJ *)NqObjectCreate(kind, NqRA_Name, name, NqTAG_END);
        EXPECT_NE(c, nullptr);
        NqSendMsgA3(channels, NqOLAYM_INSERT, NULL, NULL, c);
        return c;
    }

    // The labels the attribute cycle lists.
    std::vector<std::string> attribute_labels()
    {
        char **labels = nullptr;
        NqGetAttrs(widget("Attribute"), NqMXILTGA_Labels, &labels, NqTAG_END);
        std::vector<std::string> out;
        for (int i = 0; labels && labels[i]; i++) out.push_back(labels[i]);
        return out;
    }

    int position_of(const std::string &label)
    {
        std::vector<std::string> all = attribute_labels();
        for (size_t i = 0; i < all.size(); i++)
            if (all[i] == label) return (int)i;
        ADD_FAILURE() << "no attribute " << label;
        return -1;
    }

    // Chooses an attribute as the user does.
    void choose(const std::string &label) { ASSERT_TRUE(NqHostGadChooseInt(widget("Attribute"), position_of(label))); }

    // The value of `attribute` at `point` of `o`; false when the set does not have it.
    static bool value_at(NqOBJ *o, NqINT attribute, int point, double out[4])
    {
        return NqSendMsgA3(o, NqTRISM_GETPOINTWISEVALUE, NqIntToWord(point), NqIntToWord(attribute), out) != NULL;
    }

    static void add_attribute(NqOBJ *o, NqINT id, NqCLID channel, NqINT type, const char *name)
    {
        NqTAG tags[] = {{NqTRISA_PointwiseID, NqIntToWord(id)},
                        {NqTRISA_PointwiseChannel, NqIntToWord(channel)},
                        {NqTRISA_PointwiseType, NqIntToWord(type)},
                        {NqTRISA_PointwiseName, (void *)name},
                        {NqTAG_END, nullptr}};
        NqSendMsgA3(o, NqTRISM_ADDPOINTWISEATTRIBUTE, NULL, NULL, tags);
    }

    static void set_value(NqOBJ *o, NqINT attribute, int point, std::vector<double> value)
    {
        NqSendMsgA3(o, NqTRISM_SETPOINTWISEVALUE, NqIntToWord(point), NqIntToWord(attribute), value.data());
    }

    // The methods of the recorded EXECSNDMSG steps (extension-method steps as their name).
    std::vector<std::string> recorded()
    {
        std::vector<std::string> out;
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
            if (r->method != NqMCM_EXECSNDMSG) continue;
            if (NqTAG *e = NqTagFind(NqMCT_ExecEMth, r->tags))
                out.push_back((const char *)e->value);
            else
                out.push_back(std::to_string(NqWordToInt(NqTagVal(r->tags, NqMCT_ExecMth, NULL))));
        }
        return out;
    }
};

} // namespace ptest

#endif

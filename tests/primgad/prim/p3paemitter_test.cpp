// The emitter and distributor gadgets created by class id in a window, as their owner makes them:
// their widgets, what they write to two particle systems with different values (a click, a
// relative drag as one undo step, the check box, a drag cut short by the gadget's deletion),
// what they follow, a refresh without a list or layer, and creations that fail part-way.
#include <string>
#include <vector>

#include "nqobj/nqpaemit.h"
#include "nqwin/nqwindow.h"
#include "primgad/p3padistr.h"
#include "primgad/p3paemitter.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

struct FieldDef {
    const char *label, *tip;
    int method;
    NqINT attribute;
    bool is_float;
};

struct GadgetDef {
    const char *name;
    NqCLID clid;
    std::vector<FieldDef> fields;
    std::vector<NqINT> not_followed; // attributes of the other gadget it does not show
};

const GadgetDef GADGETS[] = {
    {"emitter",
     NqCLID_PARTICLEEMITTERGADGET,
     {{"Life time randomness", "Random deviation for life time", NqPAEMITGM_LIFETIMERND, NqPAA_LifeTimeRnd, true},
      {"Speed randomness", "Random deviation for speed", NqPAEMITGM_SPEEDRND, NqPAA_SpeedRnd, true},
      {"Direction randomness", "Random deviation for surface normal", NqPAEMITGM_VELOCITYRND, NqPAA_VelocityRnd, true},
      {"Position randomness", "Level of randomness for creation coordinates", NqPAEMITGM_POSITIONRND, NqPAA_PositionRnd,
       true},
      {"Colorize", "Set particle color from the surface color", NqPAEMITGM_EMITCOLOR, NqPAA_EmitColor, false}},
     {NqPAA_Count, NqPAA_Constructor}},
    {"distributor",
     NqCLID_PARTICLEDISTRGADGET,
     {{"Life time randomness", "Random deviation for life time", NqPADISTRGM_LIFETIMERND, NqPAA_LifeTimeRnd, true},
      {"Colorize", "Set particle color from the surface color", NqPADISTRGM_DISTRCOLOR, NqPAA_EmitColor, false}},
     {NqPAA_SpeedRnd, NqPAA_VelocityRnd, NqPAA_PositionRnd, NqPAA_Count}},
};

class ParticleSourceGadgetTest : public GadgetTest {
  protected:
    NqOBJ *a = nullptr, *b = nullptr;
    NqOBJ *window = nullptr; // the window of the last gadget made
    std::vector<NqOBJ *> windows_;

    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterParticleEmitterGadgetClass(app));
        ASSERT_TRUE(NqRegisterParticleDistrGadgetClass(app));
        a = add_selected(NqCLID_PARTICLE1D);
        b = add_selected(NqCLID_PARTICLE3D);
    }

    void TearDown() override
    {
        for (NqOBJ *w : windows_) NqObjectDelete(w);
        GadgetTest::TearDown();
    }

    // A window of its own for each gadget: a deleted gadget leaves its widgets to the window.
    NqOBJ *new_window()
    {
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        EXPECT_NE(window, nullptr);
        windows_.push_back(window);
        return window;
    }

    NqOBJ *create(NqCLID clid, NqOBJ *model)
    {
        return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, new_window(), NqWGA_Model, model, NqTAG_END);
    }

    NqOBJ *select_list() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }

    // What the owner does when the layer changes.
    void refresh(NqOBJ *g) { NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list()); }

    NqOBJ *field(const char *label) const { return find_labelled(window, label); }

    static void setf(NqOBJ *o, NqINT tag, NqFLOAT v) { NqSetAttrs(o, tag, &v, NqTAG_END); }
};

TEST_F(ParticleSourceGadgetTest, RegisterOnceAndAreBoundToNoObjectClass)
{
    for (const GadgetDef &g : GADGETS) {
        SCOPED_TRACE(g.name);
        NqCLASS *cl = NqClassFind(g.clid);
        ASSERT_NE(cl, nullptr);
        EXPECT_EQ(cl->super, NqClassFind(NqCLID_PROPERTIESGADGETS));
        for (NqCLID model : {NqCLID_PARTICLES, NqCLID_PARTICLE1D, NqCLID_PARTICLE2D, NqCLID_PARTICLE3D})
            EXPECT_EQ(installs(g.clid, model), 0);
    }
    EXPECT_TRUE(NqRegisterParticleEmitterGadgetClass(app));
    EXPECT_TRUE(NqRegisterParticleDistrGadgetClass(app));
}

// Created by class id: the widgets in the table's order with their labels, tips and unit;
// GET of the model or the user data answers the layer.
TEST_F(ParticleSourceGadgetTest, CreatedByClassIdWithTheirWidgets)
{
    for (const GadgetDef &def : GADGETS) {
        SCOPED_TRACE(def.name);
        NqOBJ *g = create(def.clid, layer);
        ASSERT_NE(g, nullptr);
        std::vector<NqOBJ *> shown;
        collect(window, shown);
        ASSERT_EQ(shown.size(), def.fields.size());
        for (size_t i = 0; i < def.fields.size(); i++) {
            const FieldDef &f = def.fields[i];
            EXPECT_EQ(text_of(shown[i]), f.label);
            EXPECT_EQ(text_of(shown[i], NqGA_ToolTip), f.tip) << f.label;
            EXPECT_EQ(NqCL_ID(shown[i]), f.is_float ? NqCLID_FLOATGADGET : NqCLID_CHECKBOX) << f.label;
            if (f.is_float) {
                EXPECT_EQ(geti(shown[i], NqFLGA_UnitType), NqUNIU_ABSOLUTE) << f.label;
            }
        }
        NqOBJ *model = nullptr, *user = nullptr;
        NqGetAttrs(g, NqWGA_Model, &model, NqWGA_UserData, &user, NqTAG_END);
        EXPECT_EQ(model, layer);
        EXPECT_EQ(user, layer);
        NqObjectDelete(g);
    }
}

// Each field on two systems with different values: the refresh marks the conflict, a click
// writes nothing, a relative drag moves each system from its own value as one undo step, and
// after undo the refresh shows the first system's value again.
TEST_F(ParticleSourceGadgetTest, FloatFieldsDragEachSystemFromItsOwnValue)
{
    for (const GadgetDef &def : GADGETS)
        for (const FieldDef &f : def.fields) {
            if (!f.is_float) continue;
            SCOPED_TRACE(std::string(def.name) + ": " + f.label);
            setf(a, f.attribute, 0.5);
            setf(b, f.attribute, 1.0);
            NqOBJ *g = create(def.clid, layer);
            ASSERT_NE(g, nullptr);
            refresh(g);
            NqOBJ *w = field(f.label);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(conflict(w), 1);
            EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), 0.5);

            ASSERT_TRUE(NqHostGadPress(w));
            ASSERT_TRUE(NqHostGadRelease(w));
            EXPECT_DOUBLE_EQ(getf(a, f.attribute), 0.5);
            EXPECT_DOUBLE_EQ(getf(b, f.attribute), 1.0);

            const NqINT steps = undo_steps();
            layer_log().clear();
            ASSERT_TRUE(NqHostGadPress(w));
            ASSERT_TRUE(NqHostGadDragFloat(w, 0.1, TRUE));
            ASSERT_TRUE(NqHostGadDragFloat(w, 0.1, TRUE));
            ASSERT_TRUE(NqHostGadRelease(w));
            EXPECT_DOUBLE_EQ(getf(a, f.attribute), 0.7);
            EXPECT_DOUBLE_EQ(getf(b, f.attribute), 1.2);
            EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
            EXPECT_EQ(undo_steps(), steps + 1);

            ASSERT_NE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
            EXPECT_DOUBLE_EQ(getf(a, f.attribute), 0.5);
            EXPECT_DOUBLE_EQ(getf(b, f.attribute), 1.0);
            refresh(g);
            EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), 0.5);
            EXPECT_EQ(conflict(w), 1);
            NqObjectDelete(g);
        }
}

// Deleting the gadget mid-drag (its window closed) closes the undo step.
TEST_F(ParticleSourceGadgetTest, DeletionMidDragClosesTheUndoStep)
{
    for (const GadgetDef &def : GADGETS) {
        SCOPED_TRACE(def.name);
        const FieldDef &f = def.fields[0];
        setf(a, f.attribute, 0.5);
        setf(b, f.attribute, 1.0);
        NqOBJ *g = create(def.clid, layer);
        ASSERT_NE(g, nullptr);
        NqOBJ *w = field(f.label);
        const NqINT steps = undo_steps();
        layer_log().clear();
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
        NqObjectDelete(g);
        EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
        EXPECT_EQ(undo_steps(), steps + 1);
        EXPECT_DOUBLE_EQ(getf(a, f.attribute), 0.75);
        EXPECT_DOUBLE_EQ(getf(b, f.attribute), 1.25);
    }
}

// "Colorize" writes the state to every selected system at once, without an undo bracket, and
// the refresh shows the systems' common state.
TEST_F(ParticleSourceGadgetTest, ColorizeWritesEverySelectedSystemWithoutBracket)
{
    for (const GadgetDef &def : GADGETS) {
        SCOPED_TRACE(def.name);
        NqSetAttrs(a, NqPAA_EmitColor, NqIntToWord(0), NqTAG_END);
        NqSetAttrs(b, NqPAA_EmitColor, NqIntToWord(1), NqTAG_END);
        NqOBJ *g = create(def.clid, layer);
        ASSERT_NE(g, nullptr);
        refresh(g);
        NqOBJ *box = field("Colorize");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(conflict(box), 1);
        layer_log().clear();
        ASSERT_TRUE(NqHostGadChooseInt(box, 1));
        EXPECT_EQ(geti(a, NqPAA_EmitColor), 1);
        EXPECT_EQ(geti(b, NqPAA_EmitColor), 1);
        EXPECT_EQ(bracket_messages(), std::vector<int>{});
        refresh(g);
        EXPECT_EQ(conflict(box), 0);
        EXPECT_EQ(geti(box, NqGCBA_Checked), 1);
        NqObjectDelete(g);
    }
}

// Each gadget follows its own attributes and the point-wise colour, nothing else, and asks its
// superclass nothing.
TEST_F(ParticleSourceGadgetTest, NeedsUpdateForItsAttributesAndThePointwiseColour)
{
    for (const GadgetDef &def : GADGETS) {
        SCOPED_TRACE(def.name);
        NqOBJ *g = create(def.clid, layer);
        ASSERT_NE(g, nullptr);
        std::vector<NqINT> followed = {0, NqPRIMA_PointwiseColor};
        for (const FieldDef &f : def.fields) followed.push_back(f.attribute);
        for (NqINT tag : followed)
            EXPECT_NE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag)), nullptr) << tag;
        for (NqINT tag : def.not_followed)
            EXPECT_EQ(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag)), nullptr) << tag;
        NqObjectDelete(g);
    }
}

// Without a select list nothing is shown; without a layer nothing is written and no bracket
// is opened.
TEST_F(ParticleSourceGadgetTest, NoListAndNoLayerAreSafe)
{
    for (const GadgetDef &def : GADGETS) {
        SCOPED_TRACE(def.name);
        NqOBJ *g = create(def.clid, nullptr);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL), g);
        layer_log().clear();
        NqFLOATGVAL v = {0.5, FALSE};
        for (const FieldDef &f : def.fields)
            for (NqINT event : {NqOGM_GADGETDOWN, 0, NqOGM_GADGETUP})
                NqSendMsgA3(g, f.method, NqIntToWord(event), NULL, f.is_float ? (void *)&v : NqIntToWord(1));
        EXPECT_EQ(getf(a, NqPAA_LifeTimeRnd), 0.0);
        EXPECT_EQ(geti(a, NqPAA_EmitColor), 0);
        EXPECT_TRUE(layer_log().empty());
        NqObjectDelete(g);
    }
}

// The unit converter reaches the float fields, and leaves them with the gadget.
TEST_F(ParticleSourceGadgetTest, UnitConverterReachesTheFloatFields)
{
    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_ROOT, NqTAG_END);
    ASSERT_NE(converter, nullptr);
    for (const GadgetDef &def : GADGETS) {
        SCOPED_TRACE(def.name);
        NqOBJ *g = (NqOBJ *)NqObjectCreate(def.clid, NqWGA_Parent, new_window(), NqWGA_Model, layer,
                                           NqPRPGADA_UnitConverter, converter, NqTAG_END);
        ASSERT_NE(g, nullptr);
        std::vector<NqOBJ *> fields;
        collect(window, fields);
        for (NqOBJ *w : fields) {
            NqOBJ *held = nullptr;
            NqGetAttrs(w, NqFLGA_UnitConverter, &held, NqTAG_END);
            EXPECT_EQ(held, NqCL_ID(w) == NqCLID_FLOATGADGET ? converter : nullptr) << text_of(w);
        }
        NqSetAttrs(g, NqPRPGADA_UnitConverter, NULL, NqTAG_END);
        for (NqOBJ *w : fields) {
            NqOBJ *held = converter;
            NqGetAttrs(w, NqFLGA_UnitConverter, &held, NqTAG_END);
            if (NqCL_ID(w) == NqCLID_FLOATGADGET) {
                EXPECT_EQ(held, nullptr) << text_of(w);
            }
        }
        NqObjectDelete(g);
    }
    NqObjectDelete(converter);
}

// A widget that cannot be made is missing while the others work; a gadget whose superclass
// cannot be made answers NULL. Either way nothing is left behind (LeakSanitizer).
TEST_F(ParticleSourceGadgetTest, FailedPartsAreLeftOutAndFailedCreationsFreeAll)
{
    for (const GadgetDef &def : GADGETS) {
        for (int fail = 1; fail <= (int)def.fields.size() + 1; fail++) {
            SCOPED_TRACE(std::string(def.name) + " part " + std::to_string(fail));
            NqOBJ *g;
            {
                FailingParts parts({NqCLID_PACKER, NqCLID_FLOATGADGET, NqCLID_CHECKBOX});
                FailingParts::made() = 0;
                FailingParts::fail_at() = fail;
                g = create(def.clid, layer);
                FailingParts::fail_at() = 0;
            }
            std::vector<NqOBJ *> shown;
            collect(window, shown);
            if (fail == 1) { // the properties gadget's packer
                EXPECT_EQ(g, nullptr);
                EXPECT_TRUE(shown.empty());
                continue;
            }
            ASSERT_NE(g, nullptr);
            ASSERT_EQ(shown.size(), def.fields.size() - 1);
            const FieldDef &missing = def.fields[fail - 2];
            for (NqOBJ *s : shown) EXPECT_NE(text_of(s), missing.label);
            // The remaining widgets still write.
            for (const FieldDef &f : def.fields) {
                if (&f == &missing) continue;
                NqOBJ *w = nullptr;
                for (NqOBJ *s : shown)
                    if (text_of(s) == f.label) w = s;
                ASSERT_NE(w, nullptr) << f.label;
                if (f.is_float) {
                    setf(a, f.attribute, 0);
                    ASSERT_TRUE(NqHostGadPress(w));
                    ASSERT_TRUE(NqHostGadDragFloat(w, 0.5, FALSE));
                    ASSERT_TRUE(NqHostGadRelease(w));
                    EXPECT_DOUBLE_EQ(getf(a, f.attribute), 0.5) << f.label;
                } else {
                    NqSetAttrs(a, f.attribute, NqIntToWord(0), NqTAG_END);
                    ASSERT_TRUE(NqHostGadChooseInt(w, 1));
                    EXPECT_EQ(geti(a, f.attribute), 1) << f.label;
                }
            }
            refresh(g);
            NqObjectDelete(g);
        }
    }
}

} // namespace

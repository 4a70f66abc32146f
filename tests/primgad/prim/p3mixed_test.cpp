// Every page the primitive gadget library registers, over two objects of the page's class that
// differ in every value the page shows: a press, a click's release, a loss of focus without
// typing and a refresh, on every value widget of the page, leave both objects' saved records as
// they were and make no undo step.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "primgad/p3aniobj.h"
#include "primgad/p3boowir.h"
#include "primgad/p3camcurrent.h"
#include "primgad/p3camera.h"
#include "primgad/p3cbackd.h"
#include "primgad/p3choreo.h"
#include "primgad/p3cobend.h"
#include "primgad/p3cogroup.h"
#include "primgad/p3cone.h"
#include "primgad/p3constructor.h"
#include "primgad/p3cube.h"
#include "primgad/p3cubmap.h"
#include "primgad/p3cutcon.h"
#include "primgad/p3cutpyr.h"
#include "primgad/p3cylind.h"
#include "primgad/p3cylmap.h"
#include "primgad/p3defmap.h"
#include "primgad/p3dgrav.h"
#include "primgad/p3drag.h"
#include "primgad/p3dskmap.h"
#include "primgad/p3effect.h"
#include "primgad/p3ellips.h"
#include "primgad/p3ellseg.h"
#include "primgad/p3extrud.h"
#include "primgad/p3fan.h"
#include "primgad/p3fiber.h"
#include "primgad/p3fratre.h"
#include "primgad/p3gapwir.h"
#include "primgad/p3group.h"
#include "primgad/p3hyperb.h"
#include "primgad/p3instnc.h"
#include "primgad/p3iplane.h"
#include "primgad/p3knowir.h"
#include "primgad/p3lattic.h"
#include "primgad/p3level.h"
#include "primgad/p3lights.h"
#include "primgad/p3lse.h"
#include "primgad/p3lsp.h"
#include "primgad/p3lss.h"
#include "primgad/p3map.h"
#include "primgad/p3mesmap.h"
#include "primgad/p3morph.h"
#include "primgad/p3moveconstructor.h"
#include "primgad/p3nrbwir.h"
#include "primgad/p3numesh.h"
#include "primgad/p3nurbs.h"
#include "primgad/p3nurbs2.h"
#include "primgad/p3outlin.h"
#include "primgad/p3pa1d.h"
#include "primgad/p3pa2d.h"
#include "primgad/p3pa3d.h"
#include "primgad/p3padistr.h"
#include "primgad/p3paemitter.h"
#include "primgad/p3parmap.h"
#include "primgad/p3partic.h"
#include "primgad/p3pathle.h"
#include "primgad/p3phmap.h"
#include "primgad/p3phmapwi.h"
#include "primgad/p3physic.h"
#include "primgad/p3polygon.h"
#include "primgad/p3polyhed.h"
#include "primgad/p3polymid.h"
#include "primgad/p3posimp.h"
#include "primgad/p3priwir.h"
#include "primgad/p3pyrami.h"
#include "primgad/p3pyrmap.h"
#include "primgad/p3rect.h"
#include "primgad/p3rotatr.h"
#include "primgad/p3rotconstructor.h"
#include "primgad/p3simtgs.h"
#include "primgad/p3skel.h"
#include "primgad/p3skewir.h"
#include "primgad/p3sphere.h"
#include "primgad/p3sphmap.h"
#include "primgad/p3triset.h"
#include "primgad/p3trmnrb.h"
#include "primgad/p3tube.h"
#include "primgad/p3weld.h"
#include "support/primgad_fixture.h"
#include "support/saved_record.h"

using namespace ptest;

namespace {

struct Registration {
    const char *name;
    int (*reg)(NqAPP *);
};

const Registration registrations[] = {
    {"AnimObjectGadgetClass", NqRegisterAnimObjectGadgetClass},
    {"BendConstructorGadgetClass", NqRegisterBendConstructorGadgetClass},
    {"BooleanWireGadgetClass", NqRegisterBooleanWireGadgetClass},
    {"CameraPropGadgetClass", NqRegisterCameraPropGadgetClass},
    {"CamerabackdroppropgadgetClass", NqRegisterCamerabackdroppropgadgetClass},
    {"ChoreographyGadgetClass", NqRegisterChoreographyGadgetClass},
    {"ConepropgadgetClass", NqRegisterConepropgadgetClass},
    {"ConstructorPropertyGadgetClass", NqRegisterConstructorPropertyGadgetClass},
    {"CubeMappingpropgadgetClass", NqRegisterCubeMappingpropgadgetClass},
    {"CubepropgadgetClass", NqRegisterCubepropgadgetClass},
    {"CutconepropgadgetClass", NqRegisterCutconepropgadgetClass},
    {"CutpyramidpropgadgetClass", NqRegisterCutpyramidpropgadgetClass},
    {"CylinderMappingpropgadgetClass", NqRegisterCylinderMappingpropgadgetClass},
    {"CylinderpropgadgetClass", NqRegisterCylinderpropgadgetClass},
    {"DefaultMappingpropgadgetClass", NqRegisterDefaultMappingpropgadgetClass},
    {"DiskMappingpropgadgetClass", NqRegisterDiskMappingpropgadgetClass},
    {"DistantGravityGadgetClass", NqRegisterDistantGravityGadgetClass},
    {"DragPropGadgetClass", NqRegisterDragPropGadgetClass},
    {"EffectPropertyGadgetClass", NqRegisterEffectPropertyGadgetClass},
    {"EllipsepropgadgetClass", NqRegisterEllipsepropgadgetClass},
    {"EllipsoidsegmentpropgadgetClass", NqRegisterEllipsoidsegmentpropgadgetClass},
    {"ExtrudeGadgetClass", NqRegisterExtrudeGadgetClass},
    {"FanGadgetClass", NqRegisterFanGadgetClass},
    {"FiberGadgetClass", NqRegisterFiberGadgetClass},
    {"FontPropGadgetClass", NqRegisterFontPropGadgetClass},
    {"FractalTreeGadgetClass", NqRegisterFractalTreeGadgetClass},
    {"GapWireGadgetClass", NqRegisterGapWireGadgetClass},
    {"GroupConstructorGadgetClass", NqRegisterGroupConstructorGadgetClass},
    {"GroupGadgetClass", NqRegisterGroupGadgetClass},
    {"HyperboloidpropgadgetClass", NqRegisterHyperboloidpropgadgetClass},
    {"InputPlanePropGadgetClass", NqRegisterInputPlanePropGadgetClass},
    {"InstancePropGadgetClass", NqRegisterInstancePropGadgetClass},
    {"KnotWireGadgetClass", NqRegisterKnotWireGadgetClass},
    {"LatticePropGadgetClass", NqRegisterLatticePropGadgetClass},
    {"LevelGadgetClass", NqRegisterLevelGadgetClass},
    {"LightPointGadgetClass", NqRegisterLightPointGadgetClass},
    {"LightSourceGadgetClass", NqRegisterLightSourceGadgetClass},
    {"MappropgadgetClass", NqRegisterMappropgadgetClass},
    {"MeshMappingpropgadgetClass", NqRegisterMeshMappingpropgadgetClass},
    {"MorphingGadgetClass", NqRegisterMorphingGadgetClass},
    {"MoveConstructorGadgetClass", NqRegisterMoveConstructorGadgetClass},
    {"NuMeshPropgadgetClass", NqRegisterNuMeshPropgadgetClass},
    {"Nurbs2GadgetClass", NqRegisterNurbs2GadgetClass},
    {"NurbsPropGadgetClass", NqRegisterNurbsPropGadgetClass},
    {"NurbsWireGadgetClass", NqRegisterNurbsWireGadgetClass},
    {"ParallelMappingpropgadgetClass", NqRegisterParallelMappingpropgadgetClass},
    {"Particle1DPropGadgetClass", NqRegisterParticle1DPropGadgetClass},
    {"Particle2DPropGadgetClass", NqRegisterParticle2DPropGadgetClass},
    {"Particle3DPropGadgetClass", NqRegisterParticle3DPropGadgetClass},
    {"ParticleDistrGadgetClass", NqRegisterParticleDistrGadgetClass},
    {"ParticleEmitterGadgetClass", NqRegisterParticleEmitterGadgetClass},
    {"ParticlePropGadgetClass", NqRegisterParticlePropGadgetClass},
    {"PathLevelGadgetClass", NqRegisterPathLevelGadgetClass},
    {"PhotonMapGadgetClass", NqRegisterPhotonMapGadgetClass},
    {"PhotonMapWireGadgetClass", NqRegisterPhotonMapWireGadgetClass},
    {"PhysicalflagspropgadgetClass", NqRegisterPhysicalflagspropgadgetClass},
    {"PolygonPropGadgetClass", NqRegisterPolygonPropGadgetClass},
    {"PolyhedronPropGadgetClass", NqRegisterPolyhedronPropGadgetClass},
    {"PolymidPropGadgetClass", NqRegisterPolymidPropGadgetClass},
    {"PostImagePrimGadgetClass", NqRegisterPostImagePrimGadgetClass},
    {"PrimWireGadgetClass", NqRegisterPrimWireGadgetClass},
    {"PyramidMappingpropgadgetClass", NqRegisterPyramidMappingpropgadgetClass},
    {"PyramidpropgadgetClass", NqRegisterPyramidpropgadgetClass},
    {"RectpropgadgetClass", NqRegisterRectpropgadgetClass},
    {"RotConstructorGadgetClass", NqRegisterRotConstructorGadgetClass},
    {"RotatorGadgetClass", NqRegisterRotatorGadgetClass},
    {"SimulationflagspropgadgetClass", NqRegisterSimulationflagspropgadgetClass},
    {"SkelWireGadgetClass", NqRegisterSkelWireGadgetClass},
    {"SkeletonGadgetClass", NqRegisterSkeletonGadgetClass},
    {"SpecialLightSourceGadgetClass", NqRegisterSpecialLightSourceGadgetClass},
    {"SphereMappingpropgadgetClass", NqRegisterSphereMappingpropgadgetClass},
    {"SpherepropgadgetClass", NqRegisterSpherepropgadgetClass},
    {"SpotLightSourceGadgetClass", NqRegisterSpotLightSourceGadgetClass},
    {"TrimcurvepropgadgetClass", NqRegisterTrimcurvepropgadgetClass},
    {"TrisetPropgadgetClass", NqRegisterTrisetPropgadgetClass},
    {"TubeGadgetClass", NqRegisterTubeGadgetClass},
    {"WeldGadgetClass", NqRegisterWeldGadgetClass},
};

class MixedSelectionTest : public GadgetTest {
  protected:
    // A change of widget `w` as the user makes it with the host's widget: a relative drag of a
    // field, a slider or a count, the other choice of a check box or a cycle, one more in an
    // integer field.
    static void change(NqOBJ *w)
    {
        switch (NqCL_ID(w)) {
        case NqCLID_CHECKBOX: NqHostGadChooseInt(w, !geti(w, NqGCBA_Checked)); break;
        case NqCLID_CYCLE: NqHostGadChooseInt(w, geti(w, NqMXGA_Active) ? 0 : 1); break;
        case NqCLID_INTEGER: NqHostGadChooseInt(w, geti(w, NqGIA_Number) + 1); break;
        case NqCLID_FLOATGADGET:
            NqHostGadPress(w);
            NqHostGadDragFloat(w, 0.25, TRUE);
            NqHostGadRelease(w);
            break;
        case NqCLID_VECTORGADGET: {
            const NqVECTOR step = {0.25, 0.25, 0.25};
            NqHostGadPress(w);
            NqHostGadDragVector(w, &step, TRUE);
            NqHostGadRelease(w);
            break;
        }
        case NqCLID_SLIDER:
            NqHostGadPress(w);
            NqHostGadDragInt(w, geti(w, NqGSLA_Level) + 1);
            NqHostGadRelease(w);
            break;
        case NqCLID_INTGADGET:
            NqHostGadPress(w);
            NqHostGadStepInt(w, 1);
            NqHostGadRelease(w);
            break;
        default: break;
        }
    }

    static bool is_choice(NqOBJ *w) { return NqCL_ID(w) == NqCLID_CHECKBOX || NqCL_ID(w) == NqCLID_CYCLE; }

    NqOBJ *select_list() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }
};

struct Event {
    const char *name;
    bool choices; // a check box's or a cycle's release is its click, which chooses
    std::function<void(NqOBJ *widget, NqOBJ *page, NqOBJ *list)> run;
};

TEST_F(MixedSelectionTest, NoEventWithoutAChangeWritesOnAnyPage)
{
    const Event events[] = {
        {"press and release", false,
         [](NqOBJ *w, NqOBJ *, NqOBJ *) {
             NqHostGadPress(w);
             NqHostGadRelease(w);
         }},
        {"press and focus loss", true,
         [](NqOBJ *w, NqOBJ *, NqOBJ *) {
             NqHostGadPress(w);
             NqHostGadLeave(w);
         }},
        {"focus loss", true, [](NqOBJ *w, NqOBJ *, NqOBJ *) { NqHostGadLeave(w); }},
        {"refresh, then focus loss", true,
         [](NqOBJ *w, NqOBJ *page, NqOBJ *list) {
             NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, list);
             NqHostGadLeave(w);
         }},
    };
    int pages = 0, mixed = 0, rows = 0;
    std::set<std::pair<NqCLID, NqCLID>> seen;
    for (const Registration &r : registrations) {
        ASSERT_TRUE(r.reg(app)) << r.name;
        for (int i = 0; i < NqPrpGadBindingCount(); i++) {
            NqPRPGADBINDING b;
            if (!NqPrpGadBinding(i, &b) || !seen.insert({b.gadget_class, b.object_class}).second) continue;
            SCOPED_TRACE(std::string(r.name) + ": gadget " + std::to_string(b.gadget_class) + " on class " +
                         std::to_string(b.object_class));
            close_window();
            NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
            // The second object takes every change the page offers while it is alone selected.
            NqOBJ *second = (NqOBJ *)NqObjectCreate(b.object_class, NqTAG_END);
            if (!second) continue; // a class no object is made of
            NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, second);
            NqSendMsgA3(layer, NqOLAYM_SELECTOBJ, NULL, NULL, second);
            if (!show(b.gadget_class)) continue; // shown only for objects set up otherwise
            for (size_t k = 0; k < widgets().size(); k++) change(widgets()[k]);
            NqOBJ *first = add_selected(b.object_class);
            close_window();
            NqOBJ *page = show(b.gadget_class);
            ASSERT_NE(page, nullptr);
            pages++;
            if (saved_record_of(first) != saved_record_of(second)) mixed++;
            const size_t count = widgets().size();
            for (size_t k = 0; k < count; k++) {
                // The saved records are compared once for all the events of a widget (saving is
                // slow); each event's undo step is checked on its own.
                const std::string a0 = saved_record_of(first), b0 = saved_record_of(second);
                std::string label;
                for (const Event &e : events) {
                    std::vector<NqOBJ *> now = widgets();
                    ASSERT_EQ(now.size(), count) << "the page keeps its widgets";
                    NqOBJ *w = now[k];
                    label = text_of(w);
                    if (is_choice(w) && !e.choices) continue;
                    SCOPED_TRACE(std::string(e.name) + " on widget " + std::to_string(k) + " \"" + label + "\"");
                    const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
                    e.run(w, page, select_list());
                    EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps);
                    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
                    rows++;
                }
                SCOPED_TRACE("widget " + std::to_string(k) + " \"" + label + "\"");
                EXPECT_EQ(saved_record_of(first), a0);
                EXPECT_EQ(saved_record_of(second), b0);
            }
        }
    }
    EXPECT_GT(pages, 40) << "the pages ran";
    EXPECT_GT(mixed, 30) << "the objects differ";
    EXPECT_GT(rows, 200);
}

} // namespace

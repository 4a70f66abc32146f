// Copies of the tool bars whose own widgets sit beside the base's: a copy answers the original's
// layers but holds none of its widgets nor its scratch memory, so that moving, refreshing or
// deleting either leaves the other whole.
#include <string>
#include <vector>

#include "nqobj/nqcamobj.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqphotonmap.h"
#include "nqobj/nqskeleton.h"
#include "nqobj/nqtriset.h"
#include "selgad/s3bendrotmov.h"
#include "selgad/s3camera.h"
#include "selgad/s3constructor.h"
#include "selgad/s3instnc2.h"
#include "selgad/s3numesh.h"
#include "selgad/s3nurbs.h"
#include "selgad/s3partic.h"
#include "selgad/s3phmap.h"
#include "selgad/s3skel.h"
#include "selgad/s3skelmap.h"
#include "selgad/s3triset.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace {

// Two tests walk one table of tool bar classes. Each case registers its class, opens a bar over a
// selected object and reaches one widget through the class's own record in the bar, which this
// template finds from the class id. The first test copies the bar, moves and deletes the copy and
// refreshes the original in between; the second sends the bar the class's release message and then
// makes another bar. `clid` and Record have to name the same class, because the cast checks
// nothing.
template <typename Record>
Record *record_of(NqCLID clid, NqOBJ *bar)
{
    return (Record *)NqCL_IADDR(NqClassFind(clid), bar);
}

struct Case {
    const char *name;
    // Answers 1 on success; `open` takes anything else as a failure.
    int (*registration)(NqAPP *);
    NqCLID bar, selected;
    NqOBJ *(*widget)(NqOBJ *bar); // one of the bar's own widgets
};

// In every entry the record type, the id given to record_of and `bar` belong to one class, so a
// new entry must change them together. The bend entry registers the constructor bar's class before
// its own, and && turns two successes into the 1 that `open` compares with.
const Case cases[] = {
    {"instance", NqRegisterInstanceToolbarGadgetClass, NqCLID_INSTANCETOOLBARGADGET, NqCLID_INSTANCE,
     [](NqOBJ *b) { return record_of<NqINSTANCETOOLBARDATA>(NqCLID_INSTANCETOOLBARGADGET, b)->nomatrix; }},
    {"triangle set", NqRegisterTrisetToolGadgetClass, NqCLID_TRISETTOOLGADGET, NqCLID_TRISET,
     [](NqOBJ *b) { return record_of<NqTRISETTOOLDATA>(NqCLID_TRISETTOOLGADGET, b)->gad_resolution; }},
    {"camera", NqRegisterCameraToolGadgetClass, NqCLID_CAMERATOOLGADGET, NqCLID_CAMERA,
     [](NqOBJ *b) { return record_of<NqCAMERATOOLDATA>(NqCLID_CAMERATOOLGADGET, b)->gad_focallength; }},
    {"photon map", NqRegisterPhotonMapToolGadgetClass, NqCLID_PHOTONMAPTOOLGADGET, NqCLID_PHOTONMAP,
     [](NqOBJ *b) { return record_of<NqPHMAPTOOLDATA>(NqCLID_PHOTONMAPTOOLGADGET, b)->lightintensity; }},
    {"skeleton", NqRegisterSkeletonToolGadgetClass, NqCLID_SKELETONTOOLGADGET, NqCLID_SKELETON,
     [](NqOBJ *b) { return record_of<NqSKELETONTOOLDATA>(NqCLID_SKELETONTOOLGADGET, b)->gad_curbind; }},
    {"skeleton map", NqRegisterSkeletonMapToolGadgetClass, NqCLID_SKELETONMAPTOOLGADGET, NqCLID_SKELETON,
     [](NqOBJ *b) { return record_of<NqSKELMAPTOOLDATA>(NqCLID_SKELETONMAPTOOLGADGET, b)->gFidelity; }},
    {"nurbs mesh", NqRegisterNurbsMeshToolGadgetClass, NqCLID_NURBSMESHTOOLGADGET, NqCLID_NUMESH,
     [](NqOBJ *b) { return record_of<NqNUMESHTOOLDATA>(NqCLID_NURBSMESHTOOLGADGET, b)->gad_resolution; }},
    {"nurbs curve", NqRegisterNurbsToolGadgetClass, NqCLID_NURBSTOOLGADGET, NqCLID_NURBS,
     [](NqOBJ *b) { return record_of<NqNURBSTOOLDATA>(NqCLID_NURBSTOOLGADGET, b)->gad_addpnt; }},
    {"particles", NqRegisterParticleToolSpecificGadgetClass, NqCLID_PARTICLETOOLGADGET, NqCLID_PARTICLE1D,
     [](NqOBJ *b) { return record_of<NqPARTICLETOOLDATA>(NqCLID_PARTICLETOOLGADGET, b)->gad_conv; }},
    {"bend",
     [](NqAPP *a) -> int { return NqRegisterConstructorToolGadgetClass(a) && NqRegisterBendToolGadgetClass(a); },
     NqCLID_BENDTOOLGADGET, NqCLID_BENDCONSTRUCTOR,
     [](NqOBJ *b) { return record_of<NqCOVALUETOOLDATA>(NqCLID_BENDTOOLGADGET, b)->field; }},
};

class BarCopyTest : public SelGadTest {
  protected:
    // A bar of the case's class over a selected object of its kind.
    NqOBJ *open(const Case &c)
    {
        // A failed registration ends here with null, before an object is added, and the caller's
        // ASSERT_NE then stops the whole test, not just this case.
        if (c.registration(app) != 1) return nullptr;
        add_prim(c.selected);
        return (NqOBJ *)NqObjectCreate(c.bar, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
    }
};

TEST_F(BarCopyTest, ACopyKeepsTheLayersButNoneOfTheOriginalsWidgets)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *bar = open(c);
        ASSERT_NE(bar, nullptr);
        // The bar is refreshed once before the copy, so what gets copied is a bar already in use
        // and not one fresh from its creation.
        EXPECT_EQ(NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL), bar);
        NqOBJ *copy = (NqOBJ *)NqSendMsgA(bar, NqRM_COPY, NULL);
        ASSERT_NE(copy, nullptr);
        NqOBJ *shown = nullptr;
        NqGetAttrs(copy, NqPTGA_PrimLayer, &shown, NqTAG_END);
        EXPECT_EQ(shown, prims);
        // The original's record holds a widget in this field and the copy's must hold null. A
        // pointer carried over would let the two steps below move and then delete a widget of the
        // original.
        EXPECT_EQ(c.widget(copy), nullptr);

        NqOBJ *other = window(240, 40);
        // Only the copy is given the second window. The original's widget is then asked for its
        // parent and must still name `win`.
        NqSetAttrs(copy, NqWGA_Parent, other, NqTAG_END);
        NqOBJ *parent = nullptr;
        NqGetAttrs(c.widget(bar), NqWGA_Parent, &parent, NqTAG_END);
        EXPECT_EQ(parent, win);
        NqObjectDelete(copy);
        // The original refreshes what it holds after its copy is gone.
        EXPECT_EQ(NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL), bar);
        // The second window goes last, after the copy that was moved to it.
        NqObjectDelete(bar);
        NqObjectDelete(other);
        new_scene();
    }
}

// The class's release is a message of the class: sent to one of its bars it frees nothing, and
// the class goes on making whole bars.
TEST_F(BarCopyTest, AFreeClassSentToABarFreesNothingOfItsClass)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *bar = open(c);
        ASSERT_NE(bar, nullptr);
        // The null answer alone would not show that the class survived, so the bar is then deleted
        // and a second one made from the same class.
        EXPECT_EQ(NqSendMsgA3(bar, NqRCM_FREECLASS, NULL, NULL, NULL), nullptr);
        NqObjectDelete(bar);
        // Made directly and not through `open`, whose registration could bring back a class that
        // the message had freed and so hide the loss.
        bar = (NqOBJ *)NqObjectCreate(c.bar, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
        ASSERT_NE(bar, nullptr);
        // A widget in the new bar's record shows that creation ran to the point of making the
        // bar's own widgets, not merely that an object came back.
        EXPECT_NE(c.widget(bar), nullptr);
        EXPECT_EQ(NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL), bar);
        NqObjectDelete(bar);
        new_scene();
    }
}

} // namespace

// Copies of the tool bars whose own widgets sit beside the base's: a copy answers the original's
// layers but holds none of its widgets nor its scratch memory, so that moving, refreshing or
// deleting either leaves the other whole.
#include <string>
#include <vector>

#include "nqobj/nqcamobj.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqphotonmap.h"
#include "nqobj/nqskeleton.h"
#include "nqobj/nqtriset.h"
#include "selgad/s3camera.h"
#include "selgad/s3instnc2.h"
#include "selgad/s3phmap.h"
#include "selgad/s3skel.h"
#include "selgad/s3skelmap.h"
#include "selgad/s3triset.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace {

template <typename Record>
Record *record_of(NqCLID clid, NqOBJ *bar)
{
    return (Record *)NqCL_IADDR(NqClassFind(clid), bar);
}

struct Case {
    const char *name;
    int (*registration)(NqAPP *);
    NqCLID bar, selected;
    NqOBJ *(*widget)(NqOBJ *bar); // one of the bar's own widgets
};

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
};

class BarCopyTest : public SelGadTest {};

TEST_F(BarCopyTest, ACopyKeepsTheLayersButNoneOfTheOriginalsWidgets)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.registration(app), 1);
        add_prim(c.selected);
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(c.bar, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL), bar);
        NqOBJ *copy = (NqOBJ *)NqSendMsgA(bar, NqRM_COPY, NULL);
        ASSERT_NE(copy, nullptr);
        NqOBJ *shown = nullptr;
        NqGetAttrs(copy, NqPTGA_PrimLayer, &shown, NqTAG_END);
        EXPECT_EQ(shown, prims);
        EXPECT_EQ(c.widget(copy), nullptr);

        NqOBJ *other = window(240, 40);
        NqSetAttrs(copy, NqWGA_Parent, other, NqTAG_END);
        NqOBJ *parent = nullptr;
        NqGetAttrs(c.widget(bar), NqWGA_Parent, &parent, NqTAG_END);
        EXPECT_EQ(parent, win);
        NqObjectDelete(copy);
        // The original refreshes what it holds after its copy is gone.
        EXPECT_EQ(NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL), bar);
        NqObjectDelete(bar);
        NqObjectDelete(other);
        new_scene();
    }
}

} // namespace

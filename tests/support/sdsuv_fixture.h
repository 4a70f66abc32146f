// Fixture of the UV operations' tests: the subdivision bar's fixture with the host's UV sets, an
// information object that keeps the texts shown, and a front view: a 400 by 300 pixel
// orthographic camera 10 units wide that looks along -z, reached from the current layer through
// the view-model layer and its active view model.
#ifndef NQ_TESTS_SUPPORT_SDSUV_FIXTURE_H
#define NQ_TESTS_SUPPORT_SDSUV_FIXTURE_H

#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqinfo.h"
#include "nqobj/nqsdsuvset.h"
#include "nqwin/nqcamera.h"
#include "support/sds_fixture.h"

namespace sdstest {

class SdsUVTest : public SdsTest {
  protected:
    NqOBJ *info = nullptr, *camera = nullptr, *view = nullptr, *views = nullptr;

    void SetUp() override
    {
        SdsTest::SetUp();
        ASSERT_TRUE(NqRegisterSDSUVSetClass(app));
        ASSERT_TRUE(NqRegisterViewModelLayerClass(app) && NqRegisterViewModelClass(app));
        info = (NqOBJ *)NqObjectCreate(NqCLID_INFOBASE, NqTAG_END);
        NqAppSetInfo(app, info);
        NqCOORDSYS front = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        NqFLOAT scale = 10;
        camera = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqVCA_Width, NqIntToWord(400), NqVCA_Height, NqIntToWord(300),
                                         NqVCA_CoordSys, &front, NqVCA_Scale, &scale, NqTAG_END);
        view = (NqOBJ *)NqObjectCreate(NqCLID_VMODEL, NqVMODA_VCam, camera, NqTAG_END);
        views = (NqOBJ *)NqObjectCreate(NqCLID_VMODLAYER, NqVMODLAYERA_Active3DViewModel, view, NqTAG_END);
        ASSERT_TRUE(info && camera && view && views);
        NqSetAttrs(curlayer, NqLAYA_Prims, prims, NqLAYA_ViewModels, views, NqTAG_END);
    }
    void TearDown() override
    {
        NqAppSetInfo(app, NULL);
        for (NqOBJ *o : {info, views, view, camera})
            if (o) NqObjectDelete(o);
        SdsTest::TearDown();
    }

    // Where the front camera puts point p, as (u, v) over the view's width and height: 40
    // pixels a unit, the origin in the middle, y growing downwards.
    static NqVECTOR front_uv(const NqVECTOR &p) { return NqVECTOR{(200 + 40 * p.r) / 400, (150 - 40 * p.s) / 300, 0}; }

    // What the recorder runs for a click of a primitive-layer operation: lock, `name`, release.
    void run_on_prims_locked(const char *name)
    {
        const struct {
            NqINT what;
            const void *which;
        } events[] = {{NqMCT_ExecMth, NqIntToWord(NqOLAYM_LOCKEXCLUSIVE)},
                      {NqMCT_ExecEMth, name},
                      {NqMCT_ExecMth, NqIntToWord(NqOLAYM_RELEASE)}};
        for (const auto &e : events)
            NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, prims, e.what, e.which,
                      NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
    }

    std::vector<std::string> texts_shown() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < NqInfoMessageCount(info); i++) out.push_back(NqInfoMessageText(info, i, NULL));
        return out;
    }

    static std::vector<NqVECTOR> vectors(NqOBJ *o, NqINT tag)
    {
        NqINT n = 0;
        NqVECTOR *v = NULL;
        NqGetAttrs(o, NqSUBDIVA_PointCount, &n, tag, &v, NqTAG_END);
        return v ? std::vector<NqVECTOR>(v, v + n) : std::vector<NqVECTOR>{};
    }

    static std::vector<NqINT> face_ids(NqOBJ *o)
    {
        NqINT n = 0;
        NqSUBDIVFACE *f = NULL;
        NqGetAttrs(o, NqSUBDIVA_FaceCount, &n, NqSUBDIVA_Faces, &f, NqTAG_END);
        std::vector<NqINT> out;
        for (NqINT i = 0; f && i < n; i++) out.push_back(f[i].face_id);
        return out;
    }

    // Gives `o` one UV coordinate per point: (i / 10, i / 100, 0) plus `offset`.
    static void give_uvs(NqOBJ *o, double offset)
    {
        std::vector<NqVECTOR> uvs;
        for (int i = 0; i < 8; i++) uvs.push_back(NqVECTOR{i / 10.0 + offset, i / 100.0 + offset, 0});
        NqSetAttrs(o, NqSUBDIVA_PointwiseUVCoords, uvs.data(), NqTAG_END);
    }

    // The objects the primitive layer holds at its top after the first `skip`.
    std::vector<NqOBJ *> top_objects(int skip) const
    {
        std::vector<NqOBJ *> out;
        for (int i = skip; i < NqObjectLayerCount(prims); i++) out.push_back(NqObjectLayerGet(prims, i));
        return out;
    }
};

inline bool near(const NqVECTOR &a, const NqVECTOR &b)
{
    return fabs(a.r - b.r) < 1e-9 && fabs(a.s - b.s) < 1e-9 && fabs(a.t - b.t) < 1e-9;
}

} // namespace sdstest

#endif

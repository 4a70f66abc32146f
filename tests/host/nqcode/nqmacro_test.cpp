// The macro recorder keeps copies of what the parameters of a recorded action point to: the
// skeleton-map value operations keep the float field's whole value record.
#include <gtest/gtest.h>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"

namespace {

class MacroRecorderTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        app_ = NqAppCreate(NULL, NULL, NqAA_Gui, 0, NqTAG_END);
        ASSERT_NE(app_, nullptr);
        ASSERT_TRUE(NqRegisterMacroRecorderClass(app_));
        recorder_ = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        ASSERT_NE(recorder_, nullptr);
    }
    void TearDown() override
    {
        NqObjectDelete(recorder_);
        NqAppDelete(app_);
    }
    // The parameter the last recorded action carries.
    const void *recorded_param() const
    {
        const NqMACRORECORD *rec = NqMacroRecorderAt(recorder_, NqMacroRecorderCount(recorder_) - 1);
        for (int i = 0; rec && i < rec->tagcount; i++)
            if (rec->tags[i].ident == NqMCT_ExecParam) return rec->tags[i].value;
        return nullptr;
    }
    NqAPP *app_ = nullptr;
    NqOBJ *recorder_ = nullptr;
};

} // namespace

TEST_F(MacroRecorderTest, SkeletonMapValuesKeepTheFloatFieldsWholeRecord)
{
    const struct Case {
        const char *operation;
        bool whole_record;
    } cases[] = {{"NqSkelMapFidelity", true}, {"NqSkelMapWeight", true}, {"NqPrimScale", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        NqFLOATGVAL *sent = new NqFLOATGVAL{0.25, TRUE};
        NqSendMsg(recorder_, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecEMth, c.operation,
                  NqMCT_ExecParam, sent, NqMCT_ExecType, NqIntToWord(NqMCTP_FLOAT), NqTAG_END);
        delete sent; // the field's record is gone; the recorder's copy stays
        const NqFLOATGVAL *kept = (const NqFLOATGVAL *)recorded_param();
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->f, 0.25);
        if (c.whole_record) {
            EXPECT_EQ(kept->relative, TRUE); // past the end of a bare float's copy otherwise
        }
    }
}

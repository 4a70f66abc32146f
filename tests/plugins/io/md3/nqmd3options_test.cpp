// The MD3 options in the running system: the model's defaults and record, the gadget showing
// the model in the save requester and writing it only with a change.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "md3test_support.h"
#include "nqcode/nqcodestandin.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqwindow.h"
#include "oops/nqfile.h"
#include "oops/nqgadget.h"
#include "oops/nqpersist.h"
#include "oops/nqwidget.h"

namespace md3options {

using md3test::Bytes;
using md3test::Md3Test;

using OptionsTest = Md3Test;

double scale_of(NqOBJ *m)
{
    double v = -1;
    NqGetAttrs(m, MD3MA_Scale, &v, NqTAG_END);
    return v;
}
NqINT oneframe_of(NqOBJ *m)
{
    NqINT v = -1;
    NqGetAttrs(m, MD3MA_Oneframe, &v, NqTAG_END);
    return v;
}
std::string text_of(NqOBJ *o, NqINT tag)
{
    char *t = nullptr;
    NqGetAttrs(o, tag, &t, NqTAG_END);
    return t ? t : "";
}

// The gadget in a window of its own, with the test's model, and its widgets by their texts.
struct Shown {
    NqOBJ *window = nullptr, *gadget = nullptr;
    explicit Shown(NqOBJ *model)
    {
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        gadget = (NqOBJ *)NqObjectCreate(NqCLID_MD3GADGET, NqWGA_Parent, window, NqWGA_Model, model, NqTAG_END);
    }
    ~Shown()
    {
        if (gadget) NqObjectDelete(gadget);
        if (window) NqObjectDelete(window);
    }
    NqOBJ *widget(const char *text) const
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), window);
        for (NqNODE *c = rec->children.head; c && c->next; c = c->next) {
            const char *t = nullptr;
            NqGetAttrs((NqOBJ *)c, NqGA_Text, &t, NqTAG_END);
            if (t && !strcmp(t, text)) return (NqOBJ *)c;
        }
        return nullptr;
    }
};

// A fresh model; a saved one keeps its scale only.
TEST_F(OptionsTest, TheModelKeepsItsScaleInItsRecord)
{
    EXPECT_EQ(oneframe_of(model), 0);
    EXPECT_EQ(scale_of(model), 0.01);
    EXPECT_EQ(text_of(model, MD3MA_Modelpath), "models/players/modelname/");
    EXPECT_EQ(text_of(model, MD3MA_Shaderpath), "models/players/modelname/");
    scale(0.025);
    NqSetAttrs(model, MD3MA_Modelpath, "models/weapons/", MD3MA_Oneframe, NqIntToWord(1), NqTAG_END);
    const std::string path = dir + "/model.rec";
    NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "wb", NqTAG_END);
    ASSERT_TRUE(f && NqObjectSave(model, NqRA_FileObject, f, NqTAG_END));
    NqObjectDelete(f);
    f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
    NqOBJ *back = f ? (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, f, NqTAG_END) : nullptr;
    if (f) NqObjectDelete(f);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(scale_of(back), 0.025);
    EXPECT_EQ(text_of(back, MD3MA_Modelpath), "models/players/modelname/");
    EXPECT_EQ(oneframe_of(back), 0);
    NqObjectDelete(back);
    // A path longer than its field is refused whole.
    const std::string long_path(300, 'p');
    NqSetAttrs(model, MD3MA_Shaderpath, long_path.c_str(), NqTAG_END);
    EXPECT_EQ(text_of(model, MD3MA_Shaderpath), "models/players/modelname/");
}

// The widgets show the model and write it with a change only.
TEST_F(OptionsTest, TheGadgetShowsAndSetsTheModel)
{
    Shown s(model);
    ASSERT_NE(s.gadget, nullptr);
    NqOBJ *box = s.widget("Export only the 1st frame"), *field = s.widget("Scale"), *mpath = s.widget("Model path"),
          *spath = s.widget("Shader path");
    ASSERT_TRUE(box && field && mpath && spath);
    double shown = 0;
    NqGetAttrs(field, NqFLGA_Float, &shown, NqTAG_END);
    EXPECT_EQ(shown, 0.01);
    EXPECT_EQ(text_of(mpath, NqFLA_File), "models/players/modelname/");
    // A press or a release without typing writes nothing.
    for (NqOBJ *w : {box, field, mpath, spath}) {
        NqHostGadPress(w);
        NqHostGadRelease(w);
    }
    EXPECT_EQ(oneframe_of(model), 0);
    EXPECT_EQ(scale_of(model), 0.01);
    EXPECT_EQ(text_of(model, MD3MA_Modelpath), "models/players/modelname/");
    // Ticking, typing a scale and a path.
    ASSERT_TRUE(NqHostGadChooseInt(box, 1));
    EXPECT_EQ(oneframe_of(model), 1);
    ASSERT_TRUE(NqHostGadType(field, "1"));
    NqHostGadRelease(field);
    EXPECT_EQ(scale_of(model), 1.0);
    ASSERT_TRUE(NqHostGadType(spath, "textures/"));
    NqHostGadRelease(spath);
    EXPECT_EQ(text_of(model, MD3MA_Shaderpath), "textures/");
    // A typed 0 is not taken.
    NqHostGadType(field, "0");
    NqHostGadRelease(field);
    EXPECT_EQ(scale_of(model), 1.0);
    // An update shows the model again, a change of it elsewhere is shown.
    NqSetAttrs(box, NqGCBA_Checked, NqIntToWord(0), NqTAG_END);
    NqSendMsgA3(s.gadget, NqRM_UPDATE, NULL, NULL, NULL);
    NqINT ticked = 0;
    NqGetAttrs(box, NqGCBA_Checked, &ticked, NqTAG_END);
    EXPECT_EQ(ticked, 1);
    NqSetAttrs(model, MD3MA_Modelpath, "models/weapons/", NqTAG_END);
    EXPECT_EQ(text_of(mpath, NqFLA_File), "models/weapons/");
    // An exporter made now divides by 1 and writes the first frame only.
    scene->frames(5);
    upper();
    NqOBJ *part = (NqOBJ *)NqSendMsgA3(scene->level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0));
    ASSERT_NE(part, nullptr);
    const Bytes f = exported();
    EXPECT_EQ(f.i32(76), 1);
    EXPECT_EQ(f.name(8), "models/weapons/part.md3");
}

// The save requester shows the options; a gadget needs its window.
TEST_F(OptionsTest, TheSaveRequesterShowsTheOptions)
{
    EXPECT_TRUE(NqHostShowFormatOptions(NqCLID_FILESAVE, NqCLID_MD3));
    clearErrors();
    EXPECT_EQ(NqObjectCreate(NqCLID_MD3GADGET, NqWGA_Model, model, NqTAG_END), nullptr);
    EXPECT_FALSE(errors().empty());
}

} // namespace md3options

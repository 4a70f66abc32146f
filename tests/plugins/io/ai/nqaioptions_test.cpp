// The Illustrator options: the record in the user's registry, the options model that writes it
// and the gadget of the load requester that shows it.
#include <string.h>

#include "aitest_support.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqtabbed.h"
#include "nqgad/nqvalgad.h"
#include "nqsystem/nqsystem.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqgmanag.h"
#include "oops/nqgadget.h"
#include "oops/nqwidget.h"

namespace {

using aitest::AiTest;
using AiOptions = AiTest;

std::string registry_value(NqAPP *app, const char *name)
{
    void *h = NqAppOpenRegistry(app, NqREG_USER, "nqaiimport");
    if (!h) return "<no section>";
    char buf[NqREG_VALUE_SIZE] = {0};
    const bool found = NqAppReadRegistry(app, h, name, buf);
    NqAppCloseRegistry(app, h);
    return found ? buf : "<none>";
}

void write_registry(NqAPP *app, const char *name, const char *text)
{
    void *h = NqAppCreateRegistry(app, NqREG_USER, "nqaiimport");
    ASSERT_NE(h, nullptr);
    NqAppWriteRegistryString(app, h, name, text);
    NqAppCloseRegistry(app, h);
}

// The plug-in unloaded and loaded again: a new record from the registry.
void reload(NqAPP *app)
{
    auto lib_free = (int (*)(NqAPP *))aitest::plugin_symbol("NqLibraryFree");
    auto lib_init = (int (*)(NqAPP *))aitest::plugin_symbol("NqLibraryInit");
    ASSERT_TRUE(lib_free && lib_init);
    lib_free(app);
    lib_init(app);
}

// Every deletion of an "AI" object writes all eight values, a refused one too; the next load of
// the plug-in reads them back, and a value that does not convert is 0.
TEST_F(AiOptions, TheOptionsGoThroughTheRegistry)
{
    *config() = NqAICONFIG{0, 1, 0, 2, 1, 2.5, 0.125, 7};
    EXPECT_EQ(import_file(save("not an Illustrator file\n")), -1);
    const char *names[] = {"ImportGroups", "CenterModel",     "CenterHandles", "ImportType",
                           "ImportPlane",  "PolyhedronDepth", "ImportScale",   "SamplingAccuracy"};
    const char *want[] = {"0", "1", "0", "2", "1", "2.5", "0.125", "7"};
    for (int i = 0; i < 8; i++) EXPECT_EQ(registry_value(app, names[i]), want[i]) << names[i];
    *config() = NqAICONFIG{1, 1, 1, 0, 0, 1, 1, 1};
    reload(app);
    NqAICONFIG *c = config();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ImportGroups, 0);
    EXPECT_EQ(c->ImportType, 2);
    EXPECT_EQ(c->ImportPlane, 1);
    EXPECT_EQ(c->PolyhedronDepth, 2.5);
    EXPECT_EQ(c->ImportScale, 0.125);
    EXPECT_EQ(c->SamplingAccuracy, 7.0);
    write_registry(app, "ImportGroups", "yes");
    write_registry(app, "ImportScale", "big");
    write_registry(app, "SamplingAccuracy", "nan");
    reload(app);
    c = config();
    EXPECT_EQ(c->ImportGroups, 0);
    EXPECT_EQ(c->ImportScale, 0.0);
    EXPECT_EQ(c->SamplingAccuracy, 0.0);
    EXPECT_EQ(c->ImportType, 2) << "the values that convert are kept";
}

// With replace the layer is emptied inside the import's undo step.
TEST_F(AiOptions, ReplaceEmptiesTheLayerInTheImport)
{
    ASSERT_EQ(import("0 0 m\n1 0 l\nf\n"), 1);
    ASSERT_EQ(import("0 0 m\n1 0 l\nf\n"), 1);
    EXPECT_EQ(imports().size(), 2u);
    ASSERT_EQ(import_file(path("paths.ai"), true), 1);
    EXPECT_EQ(imports().size(), 1u);
}

// The model writes the record: flags as 0 or 1, floats from the double they point to, choices
// in their range; the next import uses the record at once.
TEST_F(AiOptions, TheModelWritesTheRecord)
{
    NqOBJ *model = (NqOBJ *)NqObjectCreate(NqCLID_AIIMPORTMODEL, NqTAG_END);
    ASSERT_NE(model, nullptr);
    double scale = 2.5, accuracy = 3, depth = 4;
    NqSetAttrs(model, NqAIMA_ImportGroups, NqIntToWord(5), NqAIMA_CenterModel, NqIntToWord(9), NqAIMA_CenterHandles,
               NqIntToWord(0), NqAIMA_ImportType, NqIntToWord(1), NqAIMA_ImportPlane, NqIntToWord(2),
               NqAIMA_ImportScale, &scale, NqAIMA_SamplingAccuracy, &accuracy, NqAIMA_PolyhedronDepth, &depth,
               NqTAG_END);
    const NqAICONFIG *c = config();
    EXPECT_EQ(c->ImportGroups, 1);
    EXPECT_EQ(c->CenterModel, 1);
    EXPECT_EQ(c->CenterHandles, 0);
    EXPECT_EQ(c->ImportType, 1);
    EXPECT_EQ(c->ImportPlane, 2);
    EXPECT_EQ(c->ImportScale, 2.5);
    EXPECT_EQ(c->SamplingAccuracy, 3.0);
    EXPECT_EQ(c->PolyhedronDepth, 4.0);
    // Out of range or not finite: refused, the record keeps its value.
    double nan = NAN, inf = INFINITY;
    NqSetAttrs(model, NqAIMA_ImportType, NqIntToWord(7), NqAIMA_ImportPlane, NqIntToWord(-1), NqAIMA_ImportScale, &nan,
               NqAIMA_SamplingAccuracy, &inf, NqTAG_END);
    EXPECT_EQ(c->ImportType, 1);
    EXPECT_EQ(c->ImportPlane, 2);
    EXPECT_EQ(c->ImportScale, 2.5);
    EXPECT_EQ(c->SamplingAccuracy, 3.0);
    NqObjectDelete(model);
}

// The widgets the gadget made in its window, by their texts or classes.
struct Shown {
    NqOBJ *window = nullptr, *model = nullptr, *gadget = nullptr;
    Shown()
    {
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        model = (NqOBJ *)NqObjectCreate(NqCLID_AIIMPORTMODEL, NqTAG_END);
        gadget = (NqOBJ *)NqObjectCreate(NqCLID_AIIMPORTGADGET, NqWGA_Parent, window, NqWGA_Model, model, NqTAG_END);
    }
    ~Shown()
    {
        if (gadget) NqObjectDelete(gadget);
        if (model) NqObjectDelete(model);
        if (window) NqObjectDelete(window);
    }
    std::vector<NqOBJ *> all() const
    {
        std::vector<NqOBJ *> out;
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), window);
        for (NqNODE *c = rec->children.head; c && c->next; c = c->next) out.push_back((NqOBJ *)c);
        return out;
    }
    NqOBJ *widget(const char *text) const
    {
        for (NqOBJ *w : all()) {
            const char *t = nullptr;
            NqGetAttrs(w, NqGA_Text, &t, NqTAG_END);
            if (t && !strcmp(t, text)) return w;
        }
        return nullptr;
    }
    // The radio buttons in the order they were made: the plane, then the import type.
    std::vector<NqOBJ *> radios() const
    {
        std::vector<NqOBJ *> out;
        for (NqOBJ *w : all())
            if (aitest::clid_of(w) == NqCLID_RADIO) out.push_back(w);
        return out;
    }
    static bool disabled(NqOBJ *w)
    {
        NqINT d = 0;
        NqGetAttrs(w, NqGA_Disabled, &d, NqTAG_END);
        return d != 0;
    }
};

// The gadget shows the record, and "Import paths as:" greys what does not apply.
TEST_F(AiOptions, TheGadgetShowsTheRecordAndGreysByImportType)
{
    config()->ImportScale = 1.5;
    Shown s;
    ASSERT_NE(s.gadget, nullptr);
    NqOBJ *depth = s.widget("Depth:"), *accuracy = s.widget("Accuracy:"), *scale = s.widget("Scale:");
    ASSERT_TRUE(depth && accuracy && scale);
    double shown = 0;
    NqGetAttrs(scale, NqFLGA_Float, &shown, NqTAG_END);
    EXPECT_EQ(shown, 1.5);
    const std::vector<NqOBJ *> radios = s.radios();
    ASSERT_EQ(radios.size(), 2u);
    NqOBJ *type = radios[1];
    struct Case {
        NqINT type;
        bool depth_on, accuracy_on;
    };
    for (const Case &c : {Case{2, true, true}, Case{0, false, false}, Case{1, false, true}, Case{3, false, true}}) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(NqHostGadChooseInt(type, c.type));
        EXPECT_EQ(config()->ImportType, c.type);
        EXPECT_EQ(Shown::disabled(depth), !c.depth_on);
        EXPECT_EQ(Shown::disabled(accuracy), !c.accuracy_on);
    }
    ASSERT_TRUE(NqHostGadChooseInt(radios[0], 2));
    EXPECT_EQ(config()->ImportPlane, 2);
    NqOBJ *groups = s.widget("Import groups");
    ASSERT_NE(groups, nullptr);
    NqHostGadPress(groups);
    EXPECT_EQ(config()->ImportGroups, 1) << "a press writes nothing";
    ASSERT_TRUE(NqHostGadChooseInt(groups, 0));
    EXPECT_EQ(config()->ImportGroups, 0);
    // The scale's field is bounded at 1: a larger value is refused and changes nothing.
    ASSERT_TRUE(NqHostGadType(scale, "0.5"));
    NqHostGadRelease(scale);
    EXPECT_EQ(config()->ImportScale, 0.5);
    EXPECT_FALSE(NqHostGadType(scale, "4"));
    NqHostGadRelease(scale);
    EXPECT_EQ(config()->ImportScale, 0.5);
}

// A pick of the "Paths" tab hides the "General" page and shows its own; "General" again turns
// them back.
TEST_F(AiOptions, TheTabsShowOnePageAtATime)
{
    Shown s;
    ASSERT_NE(s.gadget, nullptr);
    NqOBJ *tab = nullptr;
    for (NqOBJ *w : s.all())
        if (aitest::clid_of(w) == NqCLID_TABBED) tab = w;
    ASSERT_NE(tab, nullptr);
    NqOBJ **pages = nullptr;
    NqGetAttrs(tab, NqWGA_UserData, &pages, NqTAG_END);
    ASSERT_TRUE(pages && pages[0] && pages[1]);
    auto hidden = [](NqOBJ *page) {
        NqINT stealth = -1;
        NqGetAttrs(page, NqGMA_Stealth, &stealth, NqTAG_END);
        return stealth != 0;
    };
    EXPECT_FALSE(hidden(pages[0]));
    EXPECT_TRUE(hidden(pages[1]));
    NqHostClickGadget(tab, 1);
    EXPECT_TRUE(hidden(pages[0]));
    EXPECT_FALSE(hidden(pages[1]));
    NqHostClickGadget(tab, 0);
    EXPECT_FALSE(hidden(pages[0]));
    EXPECT_TRUE(hidden(pages[1]));
}

// The load requester shows the format's options; a gadget needs its window.
TEST_F(AiOptions, TheLoadRequesterShowsTheOptions)
{
    EXPECT_TRUE(NqHostShowFormatOptions(NqCLID_FILELOAD, NqCLID_AI));
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_FILESAVE, NqCSAVEM_FINDGADGET, NqIntToWord(NqCLID_AI), NULL, NULL), nullptr)
        << "the format only loads";
    NqOBJ *model = (NqOBJ *)NqObjectCreate(NqCLID_AIIMPORTMODEL, NqTAG_END);
    EXPECT_EQ(NqObjectCreate(NqCLID_AIIMPORTGADGET, NqWGA_Model, model, NqTAG_END), nullptr);
    NqObjectDelete(model);
}

} // namespace

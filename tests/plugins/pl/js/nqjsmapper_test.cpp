// Script objects as dependents of models through the JavaScript mapper.
#include <thread>

#include "nqobj/nqcube.h"
#include "oops/nqidle.h"
#include "oops/nqmodel.h"
#include "plugins/pl/js/js_script.h"
#include "plugins/pl/js/nqjsmapper.h"

namespace {

using jstest::ScriptTest;

constexpr int kTranslate = 140503; // a primitive's translation tag

class MapperTest : public ScriptTest {
  protected:
    NqOBJ *model = nullptr;

    void SetUp() override
    {
        ScriptTest::SetUp();
        model = (NqOBJ *)NqObjectCreate(NqCLID_MODEL, NqTAG_END);
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(run("var log = []; var model = " + std::to_string((uintptr_t)model) + ";"), 1);
    }

    void TearDown() override
    {
        if (model) NqObjectDelete(model);
        ScriptTest::TearDown();
    }

    void change(int tag, intptr_t value)
    {
        NqTAG tags[] = {{(NqINT)tag, (void *)value}, {NqTAG_END, NULL}};
        NqSendMsgA3(model, NqMM_CHANGED, NULL, NULL, tags);
    }

    std::string calls()
    {
        NqJsFrame frame(realm());
        NqJsVal v;
        const char *text = "log.join(';')";
        if (!NqJsEvaluate(realm(), text, strlen(text), "t", 1, &v)) return "?";
        const char *s = NqJsToUTF8(realm(), v);
        return s ? s : "?";
    }

    NqOBJ *mapper_of(const char *expr) { return (NqOBJ *)(uintptr_t)eval(expr); }
};

// Added from a script, the mapper calls UPDATE with the value word, the model identifier and
// the tag, also after collections, a compacting one among them, that the script object made
// by the handler would not have survived on its own.
TEST_F(MapperTest, AScriptDependentReceivesEveryChangeAcrossCollections)
{
    ASSERT_EQ(run("NqDo3(model, 6000, 1, 3, { UPDATE: function(v, id, tag) { log.push([v, id, tag].join(',')); } });"),
              1)
        << errored();
    change(kTranslate, 7);
    EXPECT_EQ(calls(), "7,3,140503");
    NqJsCollect();
    NqJsCollectCompacting();
    NqJsCollectCompacting();
    change(kTranslate, -2);
    EXPECT_EQ(calls(), "7,3,140503;-2,3,140503");
    EXPECT_EQ(errored(), "");
}

// A native SET of an object's attribute reaches the script as the object announces it.
TEST_F(MapperTest, ANativeSetCallsUpdateWithTheTag)
{
    ASSERT_EQ(run("NqDo3(" + std::to_string((uintptr_t)cube) +
                  ", 6000, 1, 4, { UPDATE: function(v, id, tag) { log.push(id + ':' + tag); } });"),
              1)
        << errored();
    const double width = 3;
    NqSetAttrs(cube, NqCUBEA_Width, &width, NqTAG_END);
    EXPECT_NE(calls().find("4:152505"), std::string::npos) << calls();
}

TEST_F(MapperTest, AMapperAnswersItsAttributesAndCanBeSilenced)
{
    ASSERT_EQ(run("var target = { UPDATE: function(v, id, tag) { log.push(v); } }; var mp = new nqMapper(target);"), 1);
    NqOBJ *m = mapper_of("mp.nqobj");
    ASSERT_TRUE(NqObjectIsLive(m));
    EXPECT_GT(eval("mp.nqobj"), 4294967296.0) << "the whole address, not its low bits";
    NqSendMsgA3(model, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC), NqIntToWord(5), m);
    ASSERT_EQ(run("mp = null;"), 1);
    NqJsCollectCompacting();
    void *object = nullptr, *context = nullptr;
    NqGetAttrs(m, NqJSMA_Object, &object, NqJSMA_Context, &context, NqTAG_END);
    EXPECT_NE(object, nullptr);
    EXPECT_EQ(context, (void *)realm());
    change(kTranslate, 1);
    EXPECT_EQ(calls(), "1");

    // NULL silences it without releasing it; an address no interpreter keeps is refused.
    EXPECT_EQ(NqSetAttrs(m, NqJSMA_Object, (void *)0x1234, NqTAG_END), 0u);
    EXPECT_FALSE(reports().empty());
    NqSetAttrs(m, NqJSMA_Object, NULL, NqTAG_END);
    change(kTranslate, 2);
    EXPECT_EQ(calls(), "1");
    EXPECT_EQ((intptr_t)NqSendMsgA3(m, NqRM_UPDATE, NULL, NULL, NULL), 1);
    EXPECT_TRUE(NqObjectIsLive(m));
    object = (void *)1;
    NqGetAttrs(m, NqJSMA_Object, &object, NqTAG_END);
    EXPECT_EQ(object, nullptr);
}

// A copy of a mapper stands for no script object: deleting it leaves the original's holds, and
// the original still calls its target.
TEST_F(MapperTest, ACopyStandsForNoScriptObject)
{
    ASSERT_EQ(run("var target = { UPDATE: function(v, id, tag) { log.push(v); } }; var mp = new nqMapper(target);"), 1);
    NqOBJ *m = mapper_of("mp.nqobj");
    ASSERT_TRUE(NqObjectIsLive(m));
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(m, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    void *object = (void *)1;
    NqGetAttrs(copy, NqJSMA_Object, &object, NqTAG_END);
    EXPECT_EQ(object, nullptr);
    NqObjectDelete(copy);
    NqSendMsgA3(model, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC), NqIntToWord(5), m);
    change(kTranslate, 3);
    EXPECT_EQ(calls(), "3");
    NqSendMsgA3(model, NqMM_REMOVEDEPENDENT, NULL, NULL, m);
}

TEST_F(MapperTest, ConstructorFormsAndUpdateErrors)
{
    ASSERT_EQ(run("var self = new nqMapper(); self.UPDATE = function(v) { log.push('self' + v); };"), 1);
    NqOBJ *m = mapper_of("self.nqobj");
    ASSERT_TRUE(NqObjectIsLive(m));
    NqSendMsgA3(m, NqRM_UPDATE, NqIntToWord(4), NULL, NULL);
    EXPECT_EQ(calls(), "self4");

    EXPECT_EQ(run("var five = new nqMapper(5); log.push(five.nqobj);"), 1);
    EXPECT_NE(errored().find("Wrong parameter, object assumed"), std::string::npos);
    EXPECT_EQ(calls(), "self4;0");

    ASSERT_EQ(run("var none = new nqMapper({});"), 1);
    NqOBJ *silent = mapper_of("none.nqobj");
    NqSendMsgA3(silent, NqRM_UPDATE, NULL, NULL, NULL);
    EXPECT_NE(errored(), "") << "the script's own error";
    bool reported = false;
    for (const std::string &e : reports())
        reported |= e.find("JavaScript object has no UPDATE method") != std::string::npos;
    EXPECT_TRUE(reported);

    // Rebinding nqobj moves the script object to another mapper; the old one is released.
    ASSERT_EQ(run("none.nqobj = self.nqobj;"), 1);
    EXPECT_EQ(mapper_of("none.nqobj"), m);
    EXPECT_FALSE(NqObjectIsLive(silent));

    EXPECT_EQ(eval("NqDo3(model, 6000, 1, 3, 5)"), 0) << "a dependent that is no object";
    EXPECT_NE(errored().find("Wrong number of parameters"), std::string::npos);
}

// A change announced on another thread is delivered on the interpreter's thread.
TEST_F(MapperTest, AChangeOnAnotherThreadWaitsForTheMainThread)
{
    ASSERT_EQ(run("NqDo3(model, 6000, 9, 1, { UPDATE: function(v) { log.push(v); } });"), 1);
    std::thread other([this] { change(kTranslate, 11); });
    other.join();
    EXPECT_EQ(calls(), "");
    while (NqAppDoIdle(app)) {}
    EXPECT_EQ(calls(), "11");
}

// After the interpreter goes, the model's changes call nothing, and the mapper goes with the
// model (LeakSanitizer checks that nothing stays).
TEST_F(MapperTest, NothingIsCalledOrKeptAfterTheInterpreterGoes)
{
    ASSERT_EQ(run("var mp = new nqMapper({ UPDATE: function(v) { log.push(v); } });"), 1);
    NqOBJ *m = mapper_of("mp.nqobj");
    NqSendMsgA3(model, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC), NULL, m);
    NqSetAttrs(lang, NqPLA_OutputObj, NULL, NqPLA_ErrorObj, NULL, NqTAG_END);
    NqObjectDelete(lang);
    lang = nullptr;
    change(kTranslate, 3);
    EXPECT_TRUE(NqObjectIsLive(m));
    void *object = (void *)1;
    NqGetAttrs(m, NqJSMA_Object, &object, NqTAG_END);
    EXPECT_EQ(object, nullptr);
    NqJsCollect();
    NqObjectDelete(model);
    model = nullptr;
    EXPECT_FALSE(NqObjectIsLive(m));
    EXPECT_TRUE(reports().empty());
}

} // namespace

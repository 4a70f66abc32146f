// The physics script functions and classes in the library's script engine, the attribute
// trees of the property views, and the language object "Ch-Javascript".
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "chrono/chglobals.h"
#include "chrono/chjs.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqtreeview.h"
#include "nqgad/nqvalgad.h"
#include "nqobj/nqcurve.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "plugins/objects/movira/CHexternalNqD.h"
#include "nqwin/nqshell.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqwidget.h"
#include "oops/nqlists.h"
#include "oops/nqprglng.h"
#include "plugins/objects/movira/CHRchjavascript.h"
#include "plugins/objects/movira/CHRforce.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHjsNqD.h"
#include "movira_fixture.h"
#include "support/widget_fixture.h"

namespace {

using namespace chrono;

// Feeds script text to the library's engine and compares the returned text, the reports and the
// host objects that result. run() is the common path; globals stay in the engine between its
// calls, so later steps of a test use variables set by earlier ones. reported() searches
// everything collected so far, which is why tests clear the reports before the step they check.
// The tree tests turn script objects into lists of myattrnode, which chjs_kill_nqdtree has to
// free. The last two fixtures register the language object and the selection gadget themselves.
class MoviraScript : public MoviraTest {
  protected:
    // Null when the library's globals don't exist. run() and host_of() use the result unchecked,
    // so the first test asserts it.
    ChJavascriptEngine *engine() { return GLOBAL_Vars ? GLOBAL_Vars->scripting_engine : nullptr; }
    // The value as text, or "FAILED" when the evaluation failed.
    std::string run(const char *text)
    {
        char out[ChJavascriptEngine::RESULT_SIZE];
        return engine()->chjs_Eval(text, out) ? std::string(out) : std::string("FAILED");
    }
    bool reported(const std::string &part)
    {
        for (const Report &r : reports())
            if (r.text.find(part) != std::string::npos) return true;
        return false;
    }
    // The host object behind the Geometry object in the global variable.
    NqOBJ *host_of(const char *variable)
    {
        NqJsRealm *cx = engine()->GetContext();
        NqJsFrame frame(cx);
        NqJsVal v;
        // Answers null both when the lookup fails and, through the check below, when the variable
        // holds something that isn't a Geometry object.
        if (!NqJsGetProperty(cx, engine()->GetGlobal(), variable, &v)) return nullptr;
        auto *ext = static_cast<ChExternalObjectNqD *>(chjs_to_data(cx, v, achjs_Geometry()));
        return ext ? ext->host_object : nullptr;
    }
};

TEST_F(MoviraScript, TheEngineHasTheLibraryAndPluginClassesButNoFileAccess)
{
    ASSERT_NE(engine(), nullptr);
    // The operator typeof gives "undefined" for an unknown name without throwing, so a missing
    // function shows up as a wrong text and not as FAILED.
    for (const char *name : {"Vector", "Matrix", "Geometry", "PSystem", "GuiControl", "PlotXY", "Geo", "GetSys",
                             "AnimGetTime", "WireRefresh"})
        EXPECT_EQ(run((std::string("typeof ") + name).c_str()), "function") << name;
    EXPECT_EQ(run("typeof Placer"), "undefined") << "Placers come only from Geo";
    // Names by which script shells commonly reach files, commands or the console; none of them may
    // exist in this engine.
    for (const char *name : {"load", "include", "NqDo", "read", "readline", "os", "system", "print"})
        EXPECT_EQ(run((std::string("typeof ") + name).c_str()), "undefined") << name;
}

TEST_F(MoviraScript, ArgumentCountsAndClassesAreChecked)
{
    // Pairs a script that must fail with the text it must report. The count is exact in both
    // directions: a missing argument and a surplus one are both refused, and 1.5 is a number but
    // doesn't pass as an int.
    struct Case {
        const char *script;
        const char *error;
    } cases[] = {
        {"AnimGetTime()", "Function needs 1 parameters."},
        {"AnimIsPlaying(1)", "Function needs 0 parameters."},
        {"PlotVector(new Vector(1,2,3))", "Function needs 2 parameters."},
        {"PlotVector(new Vector(1,2,3), 5)", "Parameter 1 must be of class Vector"},
        {"PlotXYZ(new Matrix(2,1), new Matrix(2,1), 'x')", "Parameter 1 must be of class Matrix"},
        {"PlotMeshOnSurf(new Matrix(2,2), 3, 1)", "Parameter 1 must be of class Geometry"},
        {"PlotMeshOnSurf(new Matrix(2,2), Geo('S'), 'x')", "Parameter 1 must be of class int"},
        {"PlotMeshXYZ(new Matrix(2,2), new Matrix(2,2), new Matrix(2,2), 1.5)", "Parameter 1 must be of class int"},
        {"Geo(4)", "Parameter 1 must be of class string"},
    };
    // Makes Geo('S') succeed, so that the script using it fails on its 'x' argument and not on an
    // unknown object.
    add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "S", NqTAG_END));
    for (const Case &c : cases) {
        // Cleared for each case, since several share the same message and an earlier report would
        // satisfy a later check.
        reports().clear();
        EXPECT_EQ(run(c.script), "FAILED") << c.script;
        EXPECT_TRUE(reported(c.error)) << c.script << " should report " << c.error;
    }
    // AnimGetTime insists on one parameter but doesn't look at its class, so a string will do.
    EXPECT_EQ(run("typeof AnimGetTime('ignored')"), "number");
    EXPECT_EQ(run("AnimIsPlaying()"), "0");
}

TEST_F(MoviraScript, PlotsMakeCurvesAndReportWhatTheyCannotMake)
{
    // Declared with var at the top level, g1 becomes a global, which is how host_of() finds it
    // further down.
    EXPECT_EQ(run("var g1 = PlotVector(new Vector(1,0,0), new Vector(0,2,0)); g1 instanceof Geometry"), "true");
    // Fills the columns x = 0, 1, 2 and y = 0, 1, 4 before plotting them.
    EXPECT_EQ(run("var x = new Matrix(3,1), y = new Matrix(3,1);"
                  "for (var i = 0; i < 3; i++) { x.SetElement(i, 0, i); y.SetElement(i, 0, i * i); }"
                  "var g2 = PlotXY(x, y); g2 instanceof Geometry"),
              "true");
    EXPECT_EQ(run("var g3 = PlotSegment(new Vector(0,0,0), new Vector(1,1,1)); g3 instanceof Geometry"), "true");
    for (const char *name : {"g1", "g2", "g3"}) {
        NqOBJ *curve = host_of(name);
        EXPECT_TRUE(curve && NqObjectIsOfKind(curve, NqCLID_NURBS)) << name << " is a curve of the scene";
    }
    reports().clear();
    // Three values against two can't be paired. This is a report and an undefined result, not an
    // exception, in contrast to the FAILED cases below.
    EXPECT_EQ(run("typeof PlotXY(new Matrix(3,1), new Matrix(2,1))"), "undefined") << "the script goes on";
    EXPECT_TRUE(reported("Plot not created: matrix sizes are wrong?"));
    EXPECT_EQ(run("new Vector(NaN, 0, 0)"), "FAILED");
    // This would be 10,000,000,000 elements, so the size has to be refused before anything of that
    // kind is allocated.
    EXPECT_EQ(run("new Matrix(100000, 100000)"), "FAILED");
    // Rows of a 2 by 2 matrix are 0 and 1; index 2 is just past the end.
    EXPECT_EQ(run("new Matrix(2,2).GetElement(2, 0)"), "FAILED");
    EXPECT_EQ(run("var v = new Vector(1,2,3); v.y = Infinity"), "FAILED");
    // The failed script had already created v, and the refused assignment left its y at 2.
    EXPECT_EQ(run("v.y"), "2");
}

TEST_F(MoviraScript, PolarSpatialAndMeshPlotsMakeCurvesAndMeshes)
{
    // Defines a helper in the engine that fills a matrix from a function of row and column. The
    // closing 1 gives the script a value to compare, and the scripts below depend on the helper.
    ASSERT_EQ(run("function m(rows, cols, f) { var a = new Matrix(rows, cols);"
                  "  for (var r = 0; r < rows; r++) for (var c = 0; c < cols; c++) a.SetElement(r, c, f(r, c));"
                  "  return a; } 1"),
              "1");
    EXPECT_EQ(run("var polar = PlotPolar(m(4,1,function(r){return 1+r;}), m(4,1,function(r){return r*0.5;}));"
                  "polar instanceof Geometry"),
              "true");
    // The three columns give the points (0, 0, 0), (1, 2, -1) and (2, 4, -2).
    EXPECT_EQ(run("var xyz = PlotXYZ(m(3,1,function(r){return r;}), m(3,1,function(r){return 2*r;}),"
                  " m(3,1,function(r){return -r;})); xyz instanceof Geometry"),
              "true");
    // A flat 3 by 3 grid with x = column, y = row and z = 0. The global it is kept in serves as
    // the surface of the next script, so the order of the two matters.
    EXPECT_EQ(run("var mesh = PlotMeshXYZ(m(3,3,function(r,c){return c;}), m(3,3,function(r,c){return r;}),"
                  " m(3,3,function(){return 0;}), 2); mesh instanceof Geometry"),
              "true");
    EXPECT_EQ(run("var onsurf = PlotMeshOnSurf(m(3,3,function(){return 0.5;}), mesh, 2); onsurf instanceof Geometry"),
              "true");
    for (const char *name : {"polar", "xyz"}) {
        NqOBJ *curve = host_of(name);
        EXPECT_TRUE(curve && NqObjectIsOfKind(curve, NqCLID_NURBS)) << name << " is a curve";
    }
    for (const char *name : {"mesh", "onsurf"}) {
        NqOBJ *surface = host_of(name);
        EXPECT_TRUE(surface && NqObjectIsOfKind(surface, NqCLID_NUMESH)) << name << " is a mesh";
    }
    EXPECT_NE(host_of("mesh"), host_of("onsurf")) << "the map on a surface is a mesh of its own";
    reports().clear();
    EXPECT_EQ(run("typeof PlotPolar(new Matrix(3,1), new Matrix(2,1))"), "undefined");
    EXPECT_TRUE(reported("Plot not created: matrix sizes are wrong?"));
}

TEST_F(MoviraScript, GetSysWithoutASystemAnswersFalse)
{
    ChSystem *kept = GLOBAL_VarsNqD->scene_system;
    // The pointer is shared by the whole plug-in, so it is put back below. The checks in between
    // are EXPECT and not ASSERT, which lets a failing test still reach that line.
    GLOBAL_VarsNqD->scene_system = nullptr;
    reports().clear();
    // A missing system gives the value false and a report, so the script itself doesn't fail.
    EXPECT_EQ(run("GetSys()"), "false");
    EXPECT_TRUE(reported("No MOVIRA system to get."));
    GLOBAL_VarsNqD->scene_system = kept;
    EXPECT_EQ(run("GetSys() instanceof PSystem"), "true");
}

TEST_F(MoviraScript, GeoOfAPlacerReadsAndWritesItsDistanceAndAngle)
{
    double dist = 2.5, angle = 45;
    NqOBJ *placer = add((NqOBJ *)NqObjectCreate(ChCLID_PLACER, NqRA_Name, "P1", ChPLACERA_Dist, &dist, ChPLACERA_Angle,
                                                &angle, NqTAG_END));
    ASSERT_NE(placer, nullptr);
    // The script reads the angle in the unit the attribute was set in: 45 goes in and 45 comes
    // out.
    EXPECT_EQ(run("var p = Geo('P1'); p.dist + ',' + p.angle"), "2.5,45");
    // Goes through the script object to the host object; the attributes are read back from the
    // host below to prove it.
    EXPECT_EQ(run("p.dist = 7; p.angle = 30; 1"), "1");
    double d = 0, a = 0;
    NqGetAttrs(placer, ChPLACERA_Dist, &d, ChPLACERA_Angle, &a, NqTAG_END);
    EXPECT_EQ(d, 7);
    EXPECT_DOUBLE_EQ(a, 30); // kept in radians
    reports().clear();
    EXPECT_EQ(run("p.dist = 'far'"), "FAILED");
    EXPECT_TRUE(reported("The value must be of class double"));
    // Values that aren't finite are refused, and so is 1e300, which is finite but far too large
    // for a distance.
    for (const char *refused : {"p.dist = NaN", "p.angle = Infinity", "p.dist = 1e300"})
        EXPECT_EQ(run(refused), "FAILED") << refused;
    // The refused assignments left both attributes as they were: 7 and 30.
    NqGetAttrs(placer, ChPLACERA_Dist, &d, ChPLACERA_Angle, &a, NqTAG_END);
    EXPECT_EQ(d, 7);
    EXPECT_DOUBLE_EQ(a, 30); // kept in radians
    EXPECT_EQ(run("Geo('Scene') instanceof Geometry"), "true");
    reports().clear();
    // An unknown name gives false, which a script can test, and a report that quotes the name.
    EXPECT_EQ(run("Geo('nothing')"), "false");
    EXPECT_TRUE(reported("No 3d geometric object 'nothing'"));
    // The variable p still exists after this. Reading through it has to fail with a report and
    // must not touch the deleted object.
    NqObjectDelete(placer); // the script object outlives it
    reports().clear();
    EXPECT_EQ(run("p.dist"), "FAILED");
    EXPECT_TRUE(reported("ERROR getting null object"));
}

TEST_F(MoviraScript, GetSysAndTheAnimatorAnswer)
{
    EXPECT_EQ(run("GetSys() instanceof PSystem"), "true");
    // Sets the time and reads it back within one script, so the move has already taken effect when
    // the second call runs.
    EXPECT_EQ(run("AnimGotoTime(2.5); AnimGetTime(0)"), "2.5");
    EXPECT_EQ(run("WireRefresh()"), "true");
}

// ---- attribute trees ----
myattrnode *first(NqLIST *list) { return list->head->next ? reinterpret_cast<myattrnode *>(list->head) : nullptr; }
// The list ends in a marker node whose next is null, so a node is real only if its own next is
// set. With one entry, n->node.next is that marker and the answer is null. The cast relies on the
// list node being the first member of myattrnode.
myattrnode *next(myattrnode *n)
{
    return n->node.next && n->node.next->next ? reinterpret_cast<myattrnode *>(n->node.next) : nullptr;
}

TEST_F(MoviraScript, PropertyTreesAreBuiltExploredAndKilled)
{
    // Gives one plain number, a text and a library object at different depths; later steps
    // overwrite obj.b.
    ASSERT_EQ(run("var obj = {a: 1, b: {c: 'text', d: {e: new Vector(1,2,3)}}}; 1"), "1");
    NqJsRealm *cx = engine()->GetContext();
    NqLIST nodes;
    // The list has to be set up before use, since even an empty one needs its end marker in place.
    NqNewList(&nodes);
    {
        // The frame and the property list end with this block, while the tree is used long after
        // it. The nodes therefore have to hold their own texts.
        NqJsFrame frame(cx);
        NqJsVal obj;
        ASSERT_TRUE(NqJsGetProperty(cx, engine()->GetGlobal(), "obj", &obj));
        ChList<chjs_propdata> props;
        ASSERT_TRUE(chjs_obj_to_objtree(cx, obj, &props, 1, 0));
        // The root takes two texts: "obj" starts the expression of every node below, and the blank
        // is what the view shows.
        chjs_objtree_to_nqdtreeroot(cx, 0, &props, &nodes, nullptr, "obj", " ");
    }
    myattrnode *root = first(&nodes);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->is_root, 1);
    EXPECT_STREQ(root->node.name, " ");
    myattrnode *a = first(&root->children);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->propname, "a");
    EXPECT_STREQ(a->label, "1");
    EXPECT_EQ(a->is_root, 0);
    myattrnode *b = next(a);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->propname, "b");
    EXPECT_EQ(first(&b->children), nullptr) << "depth 1 lists one level";
    char command[CHJS_COMMAND_SIZE];
    ASSERT_TRUE(chjs_command_from_nqtree(command, b));
    // The expression is put together from the root down, with a dot between the names.
    EXPECT_STREQ(command, "obj.b");
    // Exploring b twice, three levels deep, replaces its children whole.
    ASSERT_TRUE(chjs_explore_nqnode(b, 3));
    ASSERT_TRUE(chjs_explore_nqnode(b, 3));
    // Fetched only after the second exploration, because each one replaces the children and an
    // earlier pointer would be stale.
    myattrnode *c = first(&b->children);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->label, "text");
    myattrnode *d = next(c);
    ASSERT_NE(d, nullptr);
    myattrnode *e = first(&d->children);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->label, "[Vector]");
    myattrnode *x = first(&e->children);
    // Three levels below b are enough to get here: c and d are the first, e the second and the
    // vector's x the third.
    ASSERT_NE(x, nullptr);
    EXPECT_STREQ(x->propname, "x");
    ASSERT_TRUE(chjs_command_from_nqtree(command, x));
    EXPECT_STREQ(command, "obj.b.d.e.x");
    EXPECT_FALSE(chjs_explore_nqnode(x, 1)) << "a number has no properties to show";
    EXPECT_FALSE(chjs_explore_nqnode(a, 1));
    // Changes the object behind the tree. Exploring evaluates the expression obj.b afresh, so the
    // node now finds null instead of the old object.
    ASSERT_EQ(run("obj.b = null; 1"), "1");
    EXPECT_FALSE(chjs_explore_nqnode(b, 1));
    // The same pointer, so the old children weren't freed and rebuilt; they simply stayed when the
    // new ones couldn't be made.
    EXPECT_EQ(first(&b->children), c) << "a failed exploration keeps the children";
    // A getter that throws makes the evaluation itself fail, which is a different path from an
    // expression that yields null.
    ASSERT_EQ(run("Object.defineProperty(obj, 'b', {get: function() { throw new Error('no b'); }}); 1"), "1");
    EXPECT_FALSE(chjs_explore_nqnode(b, 1)) << "an expression that throws";
    EXPECT_EQ(first(&b->children), c);
    chjs_kill_nqdtree(&nodes); // LeakSanitizer checks every level went
    EXPECT_EQ(first(&nodes), nullptr);
}

TEST_F(MoviraScript, ExpressionsOfNodes)
{
    NqLIST nodes;
    NqNewList(&nodes);
    ChList<chjs_propdata> none;
    // An empty property list gives a bare root. No script is evaluated for it, so the context may
    // be null. Its expression is a call, which shows that the text is joined as it stands.
    chjs_objtree_to_nqdtreeroot(nullptr, 0, &none, &nodes, nullptr, "GetSys()", " ");
    myattrnode *root = first(&nodes);
    ChList<chjs_propdata> props;
    // The empty name makes the second child a node whose expression ends in the dot.
    for (const char *name : {"x", ""}) {
        auto *rec = new chjs_propdata;
        strcpy(rec->propname, name);
        props.AddTail(rec);
    }
    chjs_objtree_to_nqdtree(nullptr, 0, &props, &root->children, &root->node);
    char command[CHJS_COMMAND_SIZE];
    ASSERT_TRUE(chjs_command_from_nqtree(command, first(&root->children)));
    EXPECT_STREQ(command, "GetSys().x");
    ASSERT_TRUE(chjs_command_from_nqtree(command, next(first(&root->children))));
    EXPECT_STREQ(command, "GetSys().") << "the node's own name is always used";
    // No node is not an error: the call succeeds with an empty expression.
    ASSERT_TRUE(chjs_command_from_nqtree(command, nullptr));
    EXPECT_STREQ(command, "");
    // Forty levels of 59 characters do not fit 299: refused, not cut.
    myattrnode *deep = root;
    // Each level adds a dot and 59 characters, so the whole expression would need 8 + 40 * 60 =
    // 2408 characters.
    std::string long_name(59, 'n');
    for (int i = 0; i < 40; i++) {
        ChList<chjs_propdata> one;
        auto *rec = new chjs_propdata;
        strcpy(rec->propname, long_name.c_str());
        one.AddTail(rec);
        // Hangs one more node below the last, so the tree becomes a single chain 40 levels deep.
        chjs_objtree_to_nqdtree(nullptr, 0, &one, &deep->children, &deep->node);
        deep = first(&deep->children);
    }
    EXPECT_FALSE(chjs_command_from_nqtree(command, deep));
    // The buffer is left empty, so a caller that ignores the result can't run half an expression.
    EXPECT_STREQ(command, "");
    chjs_kill_nqdtree(&nodes);
}

// ---- the language object ----
class MoviraChJavascript : public MoviraScript {
  protected:
    // The language object writes its output to the shell, where text() reads it.
    NqOBJ *shell = nullptr, *language = nullptr;
    // Set in the constructor, which runs before SetUp and so takes effect before the base fixture
    // starts the host.
    MoviraChJavascript() { load_plugins = false; } // the loaded plug-in registers its own copy
    void SetUp() override
    {
        MoviraScript::SetUp();
        ASSERT_TRUE(ChrRegisterChJavascript(app));
        ASSERT_TRUE(ChrRegisterChJavascript(app)) << "a second call succeeds at once";
        shell = (NqOBJ *)NqObjectCreate(NqCLID_SHELL, NqTAG_END);
        // Output is sent to the shell by the method named here; creating the language also
        // redirects the library's log, which a test below relies on.
        language = (NqOBJ *)NqObjectCreate(ChCLID_CHJAVASCRIPT, NqPLA_OutputObj, shell, NqPLA_OutputMth, NqSHELLM_WRITE,
                                           NqTAG_END);
        ASSERT_TRUE(shell && language);
    }
    void TearDown() override
    {
        // The language goes before the shell it writes to. Tests that delete it themselves set the
        // pointer to null, so it isn't deleted twice.
        if (language) NqObjectDelete(language);
        if (shell) NqObjectDelete(shell);
        MoviraScript::TearDown();
    }
    std::string text()
    {
        const char *t = nullptr;
        NqGetAttrs(shell, NqSHELLA_Text, &t, NqTAG_END);
        return t ? t : "";
    }
};

TEST_F(MoviraChJavascript, InterpPrintsTheResultAndEvalStoresTheNumber)
{
    EXPECT_EQ(NqDoA3(language, NqPLM_INTERP, NULL, NULL, (void *)"var k = 6; k * 7"), NqIntToWord(1));
    EXPECT_NE(text().find("42"), std::string::npos) << text();
    // Starts at -1, so that the 0 stored after a failure can be told from a value that was never
    // written.
    double v = -1;
    // Uses k from the script run before: 6 / 4 = 1.5.
    EXPECT_EQ(NqDoA3(language, NqPLM_EVAL, &v, NULL, (void *)"k / 4"), NqIntToWord(1));
    EXPECT_EQ(v, 1.5);
    v = -1;
    EXPECT_EQ(NqDoA3(language, NqPLM_EVAL, &v, NULL, (void *)"k +* 4"), nullptr) << "a failure is no success";
    EXPECT_EQ(v, 0);
    v = -1;
    // The text evaluates without an error but isn't a number, and that counts as a failure here.
    EXPECT_EQ(NqDoA3(language, NqPLM_EVAL, &v, NULL, (void *)"'word'"), nullptr);
    EXPECT_EQ(v, 0);
    // An exception thrown by the script gives the same answer as a syntax error.
    EXPECT_EQ(NqDoA3(language, NqPLM_INTERP, NULL, NULL, (void *)"throw new Error('boom')"), nullptr);
    EXPECT_EQ(NqDoA3(language, NqPLM_SETVAR, NULL, NULL, NULL), NqIntToWord(1));
    EXPECT_EQ(NqDoA3(language, NqPLM_GETVAR, NULL, NULL, NULL), NqIntToWord(1));
}

TEST_F(MoviraChJavascript, TheLibraryLogPrintsThroughTheLanguageUntilItGoes)
{
    // Creating the language object has replaced the library's log by one that writes through it.
    EXPECT_NE(dynamic_cast<ChLogNqDlanguageWindow *>(&GetLog()), nullptr);
    NqDoA3(language, NqPLM_INTERP, NULL, NULL, (void *)"undefinedName + 1");
    EXPECT_NE(text().find("undefinedName"), std::string::npos) << "the script error came through the log: " << text();
    GetLog() << "library says hi\n";
    EXPECT_NE(text().find("library says hi"), std::string::npos);
    NqObjectDelete(language);
    language = nullptr;
    // Deleting the language has to put the plug-in's own log back; otherwise GetLog() would refer
    // to an object that is gone.
    EXPECT_EQ(&GetLog(), &GLOBAL_VarsNqD->log) << "the plug-in's log again";
    reports().clear();
    // Through the plug-in's log, an error message becomes a report of the host again.
    GetLog() << ChLog::ChERROR << "after\n";
    EXPECT_TRUE(reported("after"));
}

TEST_F(MoviraChJavascript, TheExternalContextHookWarnsWithoutAContext)
{
    // With the language gone, the warning goes to the reports and not to the shell's text.
    NqObjectDelete(language);
    language = nullptr;
    reports().clear();
    InitChronoJavaClassesExternalContext(nullptr, nullptr, nullptr);
    EXPECT_TRUE(reported("NqD js context is null"));
    // A context of another owner receives the classes.
    int why = 0;
    NqJsRealm *other = NqJsRealmNew(nullptr, &why);
    ASSERT_NE(other, nullptr);
    {
        NqJsFrame frame(other);
        NqJsVal global = NqJsGlobal(other);
        // The classes are installed on the global object handed in, so this realm gets them
        // although the library's engine didn't create it.
        InitChronoJavaClassesExternalContext(nullptr, other, &global);
        NqJsVal out;
        // Joins three answers into one text, which needs just one evaluation for a class or
        // function of each group.
        const char *probe = "typeof Vector + typeof PlotXY + typeof GuiControl";
        ASSERT_TRUE(NqJsEvaluate(other, probe, strlen(probe), nullptr, 0, &out));
        EXPECT_STREQ(NqJsToUTF8(other, out), "functionfunctionfunction");
    }
    // The frame above ends with its block, before the realm it refers to is freed.
    NqJsRealmFree(other);
}

} // namespace

// ---- the selection gadget ----
namespace {

// Creates the gadget inside a real window, with a script object mybody to look at: a number mass
// and a nested frame with a vector pos. The parts of the gadget aren't reachable through its
// attributes, so parts() searches the window for them.
class MoviraJsSelect : public MoviraScript {
  protected:
    NqOBJ *window = nullptr;
    // Has to be set before SetUp runs, which then registers the class by hand; the second
    // registration there must succeed too.
    MoviraJsSelect() { load_plugins = false; } // the loaded plug-in registers its own copy
    void SetUp() override
    {
        MoviraScript::SetUp();
        ASSERT_TRUE(ChrRegisterJsSelectClass(app));
        ASSERT_TRUE(ChrRegisterJsSelectClass(app));
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(run("var mybody = {mass: 2, frame: {pos: new Vector(1, 2, 3)}}; 1"), "1");
    }
    void TearDown() override
    {
        if (window) NqObjectDelete(window);
        MoviraScript::TearDown();
    }
    // The string gadgets and tree views below `w`, in creation order.
    static void parts(NqOBJ *w, std::vector<NqOBJ *> *strings, std::vector<NqOBJ *> *trees)
    {
        // Reads the child list straight from the widget class's data inside the object, so w has
        // to be a widget.
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *c = rec->children.head; c && c->next; c = c->next) {
            if (NqObjectIsOfKind((NqOBJ *)c, NqCLID_STRING)) strings->push_back((NqOBJ *)c);
            if (NqObjectIsOfKind((NqOBJ *)c, NqCLID_TREEVIEW)) trees->push_back((NqOBJ *)c);
            // Goes into each child before the next one, so gadgets nested in groups are found in
            // the same order as they appear.
            parts((NqOBJ *)c, strings, trees);
        }
    }
    static std::string text_of(NqOBJ *g, NqINT tag)
    {
        const char *t = nullptr;
        NqGetAttrs(g, tag, &t, NqTAG_END);
        return t ? t : "";
    }
};

TEST_F(MoviraJsSelect, NeedsAWindow)
{
    reports().clear();
    // Created without a parent, the gadget has no window to build its parts in; the creation fails
    // and says why.
    EXPECT_EQ(NqObjectCreate(ChCLID_JSSELECT, NqTAG_END), nullptr);
    EXPECT_TRUE(reported("No window for gadget"));
}

TEST_F(MoviraJsSelect, KeepsItsTextsCutToTheirFieldsAndEvaluatesOnAnEdit)
{
    NqOBJ *g = (NqOBJ *)NqObjectCreate(ChCLID_JSSELECT, NqWGA_Parent, window, ChJSSA_Variable, "mybody", NqTAG_END);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(text_of(g, ChJSSA_Variable), "mybody");
    const std::string long_text(400, 'v');
    NqSetAttrs(g, ChJSSA_Command, long_text.c_str(), NqTAG_END);
    // A text of 400 characters is cut at ChJSS_TEXTMAX and kept, not refused.
    EXPECT_EQ(text_of(g, ChJSSA_Command), long_text.substr(0, ChJSS_TEXTMAX));
    // Edits and picks of every kind, with a tree built, then the gadget deleted: LeakSanitizer
    // checks that the tree went with it.
    for (const char *expr : {"mybody", "mybody.frame", "3", "null", "nosuch +"}) {
        // Two objects, a number, null and a syntax error: the edit and the pick have to answer 1
        // for each, whether or not there is an object to show.
        NqSetAttrs(g, ChJSSA_Variable, expr, NqTAG_END);
        EXPECT_EQ(NqSendMsgA3(g, ChJSSM_EDITED, NULL, NULL, NULL), NqIntToWord(1)) << expr;
        EXPECT_EQ(NqSendMsgA3(g, ChJSSM_PICKED, NULL, NULL, NULL), NqIntToWord(1)) << "nothing picked: " << expr;
    }
    NqObjectDelete(g);
}

TEST_F(MoviraJsSelect, AnEditEvaluatesTheEntryAndAnnouncesTheVariable)
{
    ASSERT_TRUE(wtest::register_test_classes());
    NqOBJ *g = (NqOBJ *)NqObjectCreate(ChCLID_JSSELECT, NqWGA_Parent, window, NqTAG_END);
    NqOBJ *receiver = (NqOBJ *)NqObjectCreate(wtest::CLID_PROBE, NqTAG_END);
    ASSERT_TRUE(g && receiver);
    // Connects the gadget's announcements to the probe, which records each call; the announced
    // text arrives as its third parameter.
    NqSendMsg(g, NqWGM_MAPCHANGES, NqWGA_MapToObj, receiver, NqWGA_MapToMethod, wtest::W(wtest::PROBE_M1), NqTAG_END);
    NqSetAttrs(g, NqWGA_Visible, wtest::W(1), ChJSSA_Variable, "mybody", NqTAG_END);
    // Cleared after the attributes are set, so that only the edit below is counted.
    wtest::calls().clear();
    NqSendMsgA3(g, ChJSSM_EDITED, NULL, NULL, NULL);
    std::vector<wtest::Call> got = wtest::calls_of(wtest::PROBE_M1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_STREQ((const char *)got[0].p3, "mybody");
    // An edit also copies the evaluated variable into the command.
    EXPECT_EQ(text_of(g, ChJSSA_Command), "mybody");
    // A pick with nothing picked announces the unchanged command.
    wtest::calls().clear();
    NqSendMsgA3(g, ChJSSM_PICKED, NULL, NULL, NULL);
    got = wtest::calls_of(wtest::PROBE_M1);
    // One pick gives one announcement, even though no row was chosen and the text is the same as
    // before.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_STREQ((const char *)got[0].p3, "mybody");
    NqObjectDelete(g);
    NqObjectDelete(receiver);
}

// A copy shows the original's variable in entries and a tree of its own: after the copy is
// deleted the original's parts are there and evaluate an edit.
TEST_F(MoviraJsSelect, ACopyHasPartsOfItsOwn)
{
    NqOBJ *g = (NqOBJ *)NqObjectCreate(ChCLID_JSSELECT, NqWGA_Parent, window, ChJSSA_Variable, "mybody", NqTAG_END);
    ASSERT_NE(g, nullptr);
    std::vector<NqOBJ *> strings, trees;
    // Searches the whole window and not just the gadget, so the parts of a later copy in the same
    // window are counted as well.
    parts(window, &strings, &trees);
    ASSERT_EQ(trees.size(), 1u);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(g, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    // The copy starts with the variable of the original, although its entries and its tree are new
    // ones.
    EXPECT_EQ(text_of(copy, ChJSSA_Variable), "mybody");
    std::vector<NqOBJ *> with_copy_strings, with_copy_trees;
    parts(window, &with_copy_strings, &with_copy_trees);
    EXPECT_EQ(with_copy_trees.size(), 2u) << "the copy's tree is its own";
    NqObjectDelete(copy);
    std::vector<NqOBJ *> after_strings, after_trees;
    parts(window, &after_strings, &after_trees);
    ASSERT_FALSE(after_trees.empty());
    // Compares the pointers: the tree that is left has to be the original's, not the copy's.
    EXPECT_EQ(after_trees[0], trees[0]) << "the original's tree stays";
    NqSetAttrs(g, ChJSSA_Variable, "mybody.frame", NqTAG_END);
    // The original still has to evaluate after the copy is gone; shared parts would have been
    // deleted along with it.
    EXPECT_EQ(NqSendMsgA3(g, ChJSSM_EDITED, NULL, NULL, NULL), NqIntToWord(1));
    EXPECT_EQ(text_of(g, ChJSSA_Command), "mybody.frame");
    NqObjectDelete(g);
}

// Moved to another window, the gadget takes its parts along; its window is the new one.
TEST_F(MoviraJsSelect, MovedToAnotherWindowItTakesItsPartsAlong)
{
    NqOBJ *g = (NqOBJ *)NqObjectCreate(ChCLID_JSSELECT, NqWGA_Parent, window, NqTAG_END);
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_TRUE(g && other);
    // Changes the parent of a finished gadget, whose parts already exist in the first window.
    NqSetAttrs(g, NqWGA_Parent, other, NqTAG_END);
    std::vector<NqOBJ *> strings, trees, left_strings, left_trees;
    parts(other, &strings, &trees);
    parts(window, &left_strings, &left_trees);
    // The variable entry, the command entry and the tree view: all the parts have to arrive in the
    // new window.
    EXPECT_EQ(strings.size(), 2u);
    EXPECT_EQ(trees.size(), 1u);
    EXPECT_TRUE(left_strings.empty() && left_trees.empty()) << "nothing of it stays in the old window";
    NqOBJ *parent = nullptr;
    NqGetAttrs(g, NqWGA_Parent, &parent, NqTAG_END);
    EXPECT_EQ(parent, other);
    NqObjectDelete(g);
    NqObjectDelete(other);
}

// The gadget as a user meets it: typing into its variable entry and clicking rows of the host's
// tree view.
TEST_F(MoviraJsSelect, TypingAndPickingInTheTreeViewShowTheExpressionOfThePickedProperty)
{
    NqOBJ *g = (NqOBJ *)NqObjectCreate(ChCLID_JSSELECT, NqWGA_Parent, window, NqWGA_Visible, wtest::W(1), NqTAG_END);
    ASSERT_NE(g, nullptr);
    std::vector<NqOBJ *> strings, trees;
    parts(window, &strings, &trees);
    ASSERT_EQ(strings.size(), 2u);
    ASSERT_EQ(trees.size(), 1u);
    // Relies on the order of creation: the entry for the variable comes first and the one for the
    // command second.
    NqOBJ *variable = strings[0], *tree = trees[0], *command = strings[1];
    // Starts from -1, so an attribute that isn't answered can't pass for an empty tree.
    auto rows = [tree] {
        NqINT n = -1;
        NqGetAttrs(tree, NqTVA_RowCount, &n, NqTAG_END);
        return n;
    };
    // The root and the two properties of mybody.
    ASSERT_TRUE(NqHostGadChooseString(variable, "mybody"));
    EXPECT_EQ(text_of(g, ChJSSA_Variable), "mybody");
    // Row 0 is the root, row 1 is mass and row 2 is frame.
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(text_of(command, NqGSA_String), "mybody");
    // Row 2 is "frame": its expression, and it opens one level.
    NqHostClickGadget(tree, 2);
    EXPECT_EQ(text_of(g, ChJSSA_Command), "mybody.frame");
    EXPECT_EQ(text_of(command, NqGSA_String), "mybody.frame");
    // Opening frame adds its only property, pos, as row 3.
    EXPECT_EQ(rows(), 4);
    // Picks pos, the row that has just appeared; its expression is built from all the names above
    // it.
    NqHostClickGadget(tree, 3);
    EXPECT_EQ(text_of(command, NqGSA_String), "mybody.frame.pos");
    EXPECT_GT(rows(), 4) << "the vector's components are shown";
    // A click below every row picks nothing: the command stays.
    NqHostClickGadget(tree, 500);
    EXPECT_EQ(text_of(command, NqGSA_String), "mybody.frame.pos");
    // What is no object shows the engine's global object, under a root named after the text.
    for (const char *typed : {"3", "null", "nosuch +"}) {
        ASSERT_TRUE(NqHostGadChooseString(variable, typed));
        NqLIST *nodes = nullptr;
        NqGetAttrs(tree, NqTVA_Nodes, &nodes, NqTAG_END);
        ASSERT_TRUE(nodes && first(nodes)) << typed;
        bool global = false;
        // Looks for mybody among the properties shown. As a global variable it is listed there
        // only if the tree displays the global object.
        for (myattrnode *n = first(&first(nodes)->children); n; n = next(n))
            global = global || std::string(n->propname) == "mybody";
        EXPECT_TRUE(global) << typed;
        // The command still shows what was typed, although the tree below displays something else.
        EXPECT_EQ(text_of(command, NqGSA_String), typed);
    }
    // Setting the variable shows it in the entry without evaluating it.
    const NqINT before = rows();
    NqSetAttrs(g, ChJSSA_Variable, "mybody", NqTAG_END);
    EXPECT_EQ(text_of(variable, NqGSA_String), "mybody");
    // The attribute changed the entry's text, but the rows still belong to the last text that was
    // evaluated.
    EXPECT_EQ(rows(), before);
    NqObjectDelete(g);
}

} // namespace

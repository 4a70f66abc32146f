// The radar plug-in's entry in hosts made of some of the host's libraries: what each registers,
// binds and installs; a property page that cannot be registered fails the load; a paste renews
// the identifiers of targets and radar sites only.
#include <dlfcn.h>

#include <string>
#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqia/nqiaselgad.h"
#include "nqia/nqiastandin.h"
#include "nqia/nqselect.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqclipboard.h"
#include "nqlayer/nqprimlayer.h"
#include "nqwire/nqasyncdraw.h"
#include "oops/nqplugins.h"
#include "plugins/objects/bistatic/nqbistaticg.h"
#include "plugins/objects/bistatic/nqbistaticradarpg.h"
#include "plugins/objects/bistatic/nqrdrthr.h"
#include "plugins/objects/bistatic/nqsolutioncg.h"
#include "plugins/objects/bistatic/nqsolutionpg.h"
#include "plugins/objects/bistatic/nqreceivercg.h"
#include "plugins/objects/bistatic/nqreceiverpg.h"
#include "plugins/objects/bistatic/nqtransmittercg.h"
#include "plugins/objects/bistatic/nqtransmitterpg.h"
#include "plugins/objects/bistatic/nqbistaticradarcg.h"
#include "plugins/objects/bistatic/nqtargetpg.h"
#include "plugins/objects/bistatic/nqsurveillance.h"
#include "plugins/objects/bistatic/nqgeomap.h"
#include "plugins/objects/bistatic/nqmission.h"
#include "plugins/objects/bistatic/nqmissioncg.h"
#include "plugins/objects/bistatic/nqmissionpg.h"
#include "plugins/objects/bistatic/nqmissiont.h"
#include "plugins/objects/bistatic/nqreceivert.h"
#include "plugins/objects/bistatic/nqsurveillance.h"
#include "plugins/objects/bistatic/nqtargetcg.h"
#include "plugins/objects/bistatic/nqtargett.h"
#include "plugins/objects/bistatic/nqtransmittert.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "support/app_fixture.h"
#include "support/host_libraries.h"
#include "support/nqtestdirs.h"
#include "radar_fixture.h"

namespace {

using Reg = int (*)(NqAPP *);

// Loads the plug-in into a series of applications, each with its own set of registered libraries,
// and compares the registered classes and the object types, tools, bars and redraw tags with one
// table row per host. A row's libraries must be registered before the plug-in is opened, because
// its entry binds to the classes it finds. Each round ends by calling the plug-in's exit while the
// application still exists. The paste cases then work on a scene: they copy an object, put the
// copy on a clipboard, paste it and compare identifiers, or the solutions a mission builds from
// them.
int RegisterHost(NqAPP *app) { return nqtest::register_host_libraries(app) ? 1 : 0; }

// A class of the mission page's id that is no page: the page's registration then fails.
int RegisterForeignMissionPage(NqAPP *)
{
    // Takes the page's class identifier with a class derived straight from the root, before the
    // plug-in is opened. Like the other registration functions it answers non-zero on success, so
    // the loop below accepts it as one more library.
    return NqClassCreate(NqCLID_ROOT, NqCLID_MISSIONPROPGADGET, NULL, 0, NqRCA_Name, "foreignpage", NqTAG_END) !=
           nullptr;
}

// One row of the table. A class that appears in neither list is not checked, so the lists need not
// cover the whole plug-in.
struct Host {
    const char *name;
    // Called in this order on a new application; each has to answer non-zero or the test stops.
    std::vector<Reg> libraries;
    int answer;                  // what the entry answers
    bool measure;                // the measuring plug-in is loaded
    std::vector<NqCLID> present; // plug-in classes registered
    std::vector<NqCLID> absent;  // plug-in classes not registered
};

class RadarEntry : public AppFixture {
  protected:
    // The full path of the library, used both to open the plug-in and to find it again among the
    // loaded ones.
    static std::string plugin() { return std::string(nqtest::plugin_dir()) + "/libnqbistatic" + NqPLUGIN_SUFFIX; }
    // What the plug-in's exit answers; a host that does not free a library whose start failed
    // is stood in for here, so that the next application loads the plug-in afresh.
    int library_free() const
    {
        // With RTLD_NOLOAD the call yields a handle only if the library is already in the process,
        // so asking does not load it.
        void *handle = dlopen(plugin().c_str(), RTLD_NOW | RTLD_NOLOAD);
        // -1 stands for a library that is not loaded or has no exit, which keeps both apart from
        // the exit's own answer of 0.
        if (!handle) return -1;
        auto free_library = (int (*)(NqAPP *))dlsym(handle, "NqLibraryFree");
        const int answer = free_library ? free_library(app) : -1;
        // Gives back only the reference taken by the dlopen above; references held by others stay.
        dlclose(handle);
        return answer;
    }
};

const NqCLID kObjects[] = {NqCLID_GEOMAP,      NqCLID_SURVEILLANCE,  NqCLID_BISTATIC,   NqCLID_BIBASELINE,
                           NqCLID_MISSION,     NqCLID_TARGET,        NqCLID_SOLUTION,   NqCLID_RECEIVER,
                           NqCLID_TRANSMITTER, NqCLID_BISTATICRADAR, NqCLID_RADARTHREAD};
// The order counts here: the tool group's list is compared with this one element by element. The
// object, bar and page lists only serve lookups by class.
const NqCLID kTools[] = {NqCLID_BISTATICTOOL,    NqCLID_MISSIONTOOL,  NqCLID_TARGETTOOL,
                         NqCLID_TRANSMITTERTOOL, NqCLID_RECEIVERTOOL, NqCLID_GEOMAPTOOL};
const NqCLID kBars[] = {NqCLID_SURVEILLANCEGADGET,       NqCLID_BISTATICCONTROLGADGET,     NqCLID_MISSIONCONTROLGADGET,
                        NqCLID_TARGETCONTROLGADGET,      NqCLID_SOLUTIONCONTROLGADGET,     NqCLID_RECEIVERCONTROLGADGET,
                        NqCLID_TRANSMITTERCONTROLGADGET, NqCLID_BISTATICRADARCONTROLGADGET};
const NqCLID kPages[] = {NqCLID_BISTATICPROPGADGET,     NqCLID_MISSIONPROPGADGET,  NqCLID_SOLUTIONPROPGADGET,
                         NqCLID_TARGETPROPGADGET,       NqCLID_RECEIVERPROPGADGET, NqCLID_TRANSMITTERPROPGADGET,
                         NqCLID_BISTATICRADARPROPGADGET};

// Joins the lists in the order given, so a row can be put together from whole groups and a few
// single classes.
std::vector<NqCLID> all(std::initializer_list<std::vector<NqCLID>> parts)
{
    std::vector<NqCLID> v;
    for (const auto &p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}
// A class of the radar plug-in's range.
bool radar(NqCLID clid) { return clid >= NqCLID_BISTATIC && clid <= NqCLID_WITARGET; }
// The array's length is deduced from its type, so a class added to one of the arrays above enters
// the rows without a count to adjust.
template <size_t N>
std::vector<NqCLID> of(const NqCLID (&a)[N])
{
    return std::vector<NqCLID>(a, a + N);
}

TEST_F(RadarEntry, EachHostGetsWhatItsClassesBind)
{
    // The list has neither the wire nor the window classes; the rows below build on it to show
    // what each further library brings.
    const std::vector<Reg> headless = {NqRegisterSystemClasses, NqRegisterCodeClasses,  NqRegisterDTypeClasses,
                                       NqRegisterObjClasses,    NqRegisterLayerClasses, NqRegisterRaytrClasses,
                                       NqRegisterShadeClasses,  NqRegisterIntactClass};
    std::vector<Reg> wired = headless;
    wired.push_back(NqRegisterWireClasses);
    const std::vector<Reg> whole = {RegisterHost};
    // The interactors' gadgets come after the pages.
    const std::vector<NqCLID> gui = all({of(kTools), of(kBars), of(kPages), {NqCLID_BISTATICIAGADGET}});
    // The first row succeeds although mission, map and baseline classes are absent: lacking host
    // classes only reduce what is registered. The last row answers 0, yet the objects, tools and
    // bars registered before the failing page remain, while the solution and target pages and the
    // interactor's gadget are not reached.
    const Host table[] = {
        {"without the primitive layer, the selection, the wire, the tool bar, the selection gadget, the "
         "properties window",
         {NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterObjClasses, NqRegisterIntactClass},
         1,
         false,
         {NqCLID_BISTATICIA, NqCLID_BISTATIC},
         all({{NqCLID_BIBASELINE, NqCLID_MISSION, NqCLID_GEOMAP}, gui})},
        {"without the wire and the GUI classes", headless, 1, true, all({of(kObjects), {NqCLID_BISTATICIA}}),
         all({{NqCLID_BISTATICWIRE}, gui})},
        {"without the GUI classes", wired, 1, true, all({of(kObjects), {NqCLID_BISTATICWIRE, NqCLID_WITARGET}}), gui},
        {"with every class", whole, 1, true, all({of(kObjects), gui}), {}},
        {"whose mission page cannot be registered",
         {RegisterHost, RegisterForeignMissionPage},
         0,
         true,
         all({of(kObjects), of(kTools), of(kBars)}),
         {NqCLID_SOLUTIONPROPGADGET, NqCLID_TARGETPROPGADGET, NqCLID_BISTATICIAGADGET}},
    };
    for (const Host &host : table) {
        SCOPED_TRACE(host.name);
        // Also deletes the application the fixture started with, so the first row begins as empty
        // as the later ones.
        if (app) NqAppDelete(app);
        app = NqAppCreate(nullptr, nullptr, NqAA_Gui, nqw(0), NqTAG_END);
        ASSERT_NE(app, nullptr);
        for (Reg reg : host.libraries) ASSERT_TRUE(reg(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        // Both outcomes are reduced to 1 or 0 to match the row's answer; a failed load is the
        // expected result in the last row.
        EXPECT_EQ(NqOpenHook(0, const_cast<char *>(plugin().c_str()), app) ? 1 : 0, host.answer);
        // The measuring plug-in is not among the row's libraries, so finding its class shows
        // whether opening this plug-in brought it along.
        EXPECT_EQ(NqClassFind(NqCLID_MEASURE) != nullptr, host.measure);
        for (NqCLID clid : host.present) EXPECT_NE(NqClassFind(clid), nullptr) << clid;
        for (NqCLID clid : host.absent) EXPECT_EQ(NqClassFind(clid), nullptr) << clid;
        // Skipped when the load failed or the host has no selection class, as there is then no
        // complete list to compare.
        if (host.answer && NqClassFind(NqCLID_SELECT)) {
            std::vector<NqCLID> types;
            std::vector<std::string> labels;
            for (int i = 0; i < NqSelectObjTypeCount(); i++) {
                NqCLID clid = 0;
                const char *label = NqSelectObjType(i, &clid);
                if (!radar(clid)) continue; // the measuring plug-in's
                types.push_back(clid);
                // A missing label is stored as an empty string, since a std::string must not be
                // built from a null pointer; the comparison below then reports it.
                labels.push_back(label ? label : "");
            }
            // Compared as a whole, so order counts as well as membership. The baseline and the
            // thread class are plug-in objects too but do not appear as selectable types.
            EXPECT_EQ(types, (std::vector<NqCLID>{NqCLID_GEOMAP, NqCLID_SURVEILLANCE, NqCLID_BISTATIC, NqCLID_MISSION,
                                                  NqCLID_TARGET, NqCLID_SOLUTION, NqCLID_RECEIVER, NqCLID_TRANSMITTER,
                                                  NqCLID_BISTATICRADAR}));
            EXPECT_EQ(labels,
                      (std::vector<std::string>{"Geographic Map", "Bistatic Surveillance", "Bistatic", "Passive radar",
                                                "Bistatic Target", "Bistatic Solution", "Bistatic Receiver",
                                                "Bistatic Transmitter", "Radar geometry"}));
        }
        if (host.answer && NqClassFind(NqCLID_TOOLBAR)) {
            ASSERT_NE(NqToolGroupName(NqCLID_BISTATICGROUP), nullptr);
            EXPECT_STREQ(NqToolGroupName(NqCLID_BISTATICGROUP), "Bistatic");
            std::vector<NqCLID> tools;
            for (int i = 0; i < NqToolGroupToolCount(NqCLID_BISTATICGROUP); i++)
                tools.push_back(NqToolGroupTool(NqCLID_BISTATICGROUP, i));
            // Checks the complete group in order, so an additional or repeated tool fails as well
            // as a lacking one.
            EXPECT_EQ(tools, of(kTools));
        }
        if (host.answer && NqClassFind(NqCLID_IASELECTGADGET)) {
            // Pairs of object class and bar class, kept in the order of registration; bars for
            // objects outside the radar range are left out.
            std::vector<std::pair<NqCLID, NqCLID>> bars;
            for (int i = 0; i < NqSelGadRegisteredCount(); i++) {
                NqCLID objclid = 0;
                const NqCLID bar = NqSelGadRegisteredBar(i, &objclid);
                if (radar(objclid)) bars.push_back({objclid, bar});
            }
            // Eight pairs: the map is a selectable type but has no bar of its own, so it is not
            // among them.
            const std::vector<std::pair<NqCLID, NqCLID>> bound = {
                {NqCLID_SURVEILLANCE, NqCLID_SURVEILLANCEGADGET},
                {NqCLID_BISTATIC, NqCLID_BISTATICCONTROLGADGET},
                {NqCLID_MISSION, NqCLID_MISSIONCONTROLGADGET},
                {NqCLID_TARGET, NqCLID_TARGETCONTROLGADGET},
                {NqCLID_SOLUTION, NqCLID_SOLUTIONCONTROLGADGET},
                {NqCLID_RECEIVER, NqCLID_RECEIVERCONTROLGADGET},
                {NqCLID_TRANSMITTER, NqCLID_TRANSMITTERCONTROLGADGET},
                {NqCLID_BISTATICRADAR, NqCLID_BISTATICRADARCONTROLGADGET}};
            EXPECT_EQ(bars, bound);
        }
        if (host.answer && NqClassFind(NqCLID_ASYNCDRAW)) {
            // A change of one of these four attributes has to count as a reason to draw again: the
            // three positions and the width.
            for (NqINT tag : {NqBISTATICA_ReceiverPosition, NqBISTATICA_TransmitterPosition, NqBISTATICA_TargetPosition,
                              NqBISTATICA_BistaticWidth})
                EXPECT_TRUE(NqAsyncDrawIsUpdateEvent(tag)) << tag;
        }
        // The exit answers 0 whether or not it closed the labels.
        EXPECT_EQ(library_free(), 0);
    }
}

class RadarPaste : public RadarTest {};

// A paste gives targets, transmitters and receivers identifiers of their own; the other radar
// objects keep theirs.
TEST_F(RadarPaste, RenewsTheIdentifiersOfTargetsAndSites)
{
    // The flag tells whether the pasted object's identifier must differ from the source's; with
    // false it must be equal.
    struct Case {
        NqCLID clid;
        bool renewed;
    } cases[] = {{NqCLID_TARGET, true},
                 {NqCLID_TRANSMITTER, true},
                 {NqCLID_RECEIVER, true},
                 {NqCLID_BISTATICRADAR, false},
                 {NqCLID_SOLUTION, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clid);
        // The source in the scene, and the copy the clipboard took of it.
        NqOBJ *source = selected((NqOBJ *)NqObjectCreate(c.clid, NqTAG_END), true);
        ASSERT_NE(source, nullptr);
        // Read before copying and pasting, so it serves as the reference for the copy, the pasted
        // object and the source alike.
        const NqINT id = get_int(source, NqBIBASEA_Id);
        NqOBJ *copy = (NqOBJ *)NqSendMsgA(source, NqRM_COPY, NULL);
        ASSERT_NE(copy, nullptr);
        // A plain copy keeps the identifier, so a difference found later can only come from the
        // paste.
        ASSERT_EQ(get_int(copy, NqBIBASEA_Id), id) << "a copy keeps the identifier";
        NqOBJ *clipboard = (NqOBJ *)NqObjectCreate(NqCLID_CLIPBOARD, NqTAG_END);
        ASSERT_NE(clipboard, nullptr);
        // The copy is handed to the clipboard and not deleted by the test, which deletes just the
        // clipboard at the end.
        NqSendMsgA3(clipboard, NqCLPBM_INSERT, NULL, NULL, copy);
        // Earlier cases leave their objects in the scene, so the count is compared with the state
        // before the paste, not with a fixed number.
        const std::vector<NqOBJ *> before = top(c.clid);
        ASSERT_EQ(NqHostPaste(prims, clipboard), 1);
        const std::vector<NqOBJ *> after = top(c.clid);
        ASSERT_EQ(after.size(), before.size() + 1);
        // The paste returns a count and not the new object, so that object is found as the one
        // missing from the earlier list.
        NqOBJ *pasted = nullptr;
        for (NqOBJ *o : after)
            if (std::find(before.begin(), before.end(), o) == before.end()) pasted = o;
        ASSERT_NE(pasted, nullptr);
        // Compares two truth values, so one line covers both kinds: a changed identifier where
        // renewal is due, the same one where it is not.
        EXPECT_EQ(get_int(pasted, NqBIBASEA_Id) != id, c.renewed);
        EXPECT_EQ(get_int(source, NqBIBASEA_Id), id) << "the source keeps its identifier";
        NqObjectDelete(clipboard);
    }
}

} // namespace

namespace {

// A target pasted into a mission and a site pasted into its radar pair are measured apart from
// their sources: a pasted target gets a solution of its own, a pasted site its own measurements
// in the solution.
TEST_F(RadarPaste, TheMissionKeepsThePastedAndTheSourceSolutionsApart)
{
    // The solutions are counted in the pair and the measurements in each solution. A solution has
    // receivers times transmitters: 1 x 2 = 2 with a pasted target, 1 x 3 = 3 with a pasted
    // transmitter, 2 x 2 = 4 with a pasted receiver.
    struct Case {
        const char *what;
        NqCLID clid;
        bool into_pair; // pasted into the radar pair, else into the mission
        size_t solutions, measurements;
    } cases[] = {
        {"target", NqCLID_TARGET, false, 2, 2},
        {"transmitter", NqCLID_TRANSMITTER, true, 1, 3},
        {"receiver", NqCLID_RECEIVER, true, 1, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own mission, because a target or site left from the case before
        // would change the counts.
        NqSendMsgA(prims, NqPLAYM_DELETEROOT, NULL);
        // One target, and a pair of one receiver and two transmitters: two measurements.
        NqOBJ *mission = selected((NqOBJ *)NqObjectCreate(NqCLID_MISSION, NqTAG_END), true);
        ASSERT_NE(mission, nullptr);
        NqSendMsgA3(mission, NqMISSIONM_NEWTARGET, NULL, NULL, NULL);
        NqOBJ *pair = (NqOBJ *)NqSendMsgA3(mission, NqMISSIONM_NEWBISTATICRADAR, NULL, NULL, NULL);
        ASSERT_NE(pair, nullptr);
        NqSendMsgA3(pair, NqBISTATICRADARM_NEWRECEIVER, NULL, NULL, NULL);
        NqSendMsgA3(pair, NqBISTATICRADARM_NEWTRANSMITTER, NULL, NULL, NULL);
        NqSendMsgA3(pair, NqBISTATICRADARM_NEWTRANSMITTER, NULL, NULL, NULL);
        // Solutions are compared only after an update of the mission, which brings them in line
        // with the present targets and sites; one target gives the one solution checked next.
        NqSendMsgA(mission, NqMISSIONM_UPDATEALL, NULL);
        ASSERT_EQ(of_class(pair, NqCLID_SOLUTION).size(), 1u);
        // The parent that holds the class in question: sites lie in the pair, targets directly in
        // the mission. The same parent supplies the source and receives the paste.
        NqOBJ *level = c.into_pair ? pair : mission;
        const size_t had = of_class(level, c.clid).size();
        ASSERT_GT(had, 0u);
        NqOBJ *copy = (NqOBJ *)NqSendMsgA(of_class(level, c.clid)[0], NqRM_COPY, NULL);
        ASSERT_NE(copy, nullptr);
        NqOBJ *clipboard = (NqOBJ *)NqObjectCreate(NqCLID_CLIPBOARD, NqTAG_END);
        ASSERT_NE(clipboard, nullptr);
        NqSendMsgA3(clipboard, NqCLPBM_INSERT, NULL, NULL, copy);
        // A paste into the level: the layer's paste hooks, then a copy of the clipboard's object
        // inserted there.
        ASSERT_NE(NqSendMsgA3(prims, NqOLAYM_DOPASTEHANDLERS, NULL, NULL, clipboard), nullptr);
        // Copied only after the paste hooks have run on the clipboard. As a copy keeps its
        // identifier, an earlier one would still carry the source's and be taken for it in the
        // mission.
        NqOBJ *pasted = (NqOBJ *)NqSendMsgA(copy, NqRM_COPY, NULL);
        ASSERT_NE(pasted, nullptr);
        NqSendMsgA3(prims, NqPLAYM_INSERTTO, level, NULL, pasted);
        ASSERT_EQ(of_class(level, c.clid).size(), had + 1) << "pasted into the level";
        // The inserted object takes part in the solutions only once the mission is updated again.
        NqSendMsgA(mission, NqMISSIONM_UPDATEALL, NULL);
        const std::vector<NqOBJ *> solutions = of_class(pair, NqCLID_SOLUTION);
        EXPECT_EQ(solutions.size(), c.solutions);
        // Checks each solution, not their sum: with a pasted target, the source's solution must
        // keep its 2 measurements and the new one must have 2 of its own.
        for (NqOBJ *s : solutions) EXPECT_EQ(of_class(s, NqCLID_BISTATIC).size(), c.measurements) << name(s);
        NqObjectDelete(clipboard);
    }
}

} // namespace

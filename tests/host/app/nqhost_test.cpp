// The nqhost program: it starts the whole system (host libraries, gadget
// library, plug-ins) without an error, lists the registered classes, runs its
// main loop until it is asked to end, and ends cleanly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/nqtesthome.h"
#include "support/nqtestdirs.h"
#include "support/read_3ds.h"

extern char **environ;

namespace {

struct Child {
    pid_t pid = -1;
    int out = -1; // read end of the program's standard output (and error output, when asked)
};

// The program's error output goes with its output (`with_errors`), into the file `errors_to`
// (when one is named), or to the test's own.
Child start(const std::vector<std::string> &args, bool with_errors = false, const std::string &errors_to = "")
{
    std::vector<char *> argv;
    std::string program = std::string(nqtest::binary_dir()) + "/bin/nqhost";
    argv.push_back((char *)program.c_str());
    for (const std::string &a : args) argv.push_back((char *)a.c_str());
    argv.push_back(nullptr);
    int pipefd[2];
    Child run;
    if (pipe(pipefd) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDOUT_FILENO);
    if (with_errors) posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDERR_FILENO);
    if (!errors_to.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors_to.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    if (posix_spawn(&run.pid, program.c_str(), &actions, NULL, argv.data(), environ) != 0) run.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipefd[1]);
    run.out = pipefd[0];
    return run;
}

// Reads the output to its end and answers the exit status (-1: not a normal exit).
int finish(Child &run, std::string &output)
{
    char buf[4096];
    ssize_t n;
    while ((n = read(run.out, buf, sizeof buf)) > 0) output.append(buf, (size_t)n);
    close(run.out);
    int status = 0;
    if (waitpid(run.pid, &status, 0) != run.pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class NqHostTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        plugins_ = home_.path() + "/plugins";
        std::filesystem::create_directories(plugins_);
        setenv("USER", "tester", 1);
    }
    NqTestHome home_;
    std::string plugins_;
};

} // namespace

TEST_F(NqHostTest, ListsTheRegisteredClassesAndEnds)
{
    Child run = start({"-plugins", plugins_, "--list-classes"});
    ASSERT_GT(run.pid, 0);
    std::string output;
    EXPECT_EQ(finish(run, output), 0);
    for (const char *line : {"0\tnqroot\tnqcommon\n", "1\tnqtask\tnqsystem\n", "5\tnqfile\tnqcommon\n",
                             "101\tnqmacrorecorder\tnqcode\n", "604\tnqinfo\tnqcode\n", "354\tp3lss\tnqprimgad\n",
                             "683\tp3lsp\tnqprimgad\n", "796\tp3lse\tnqprimgad\n", "491\tnqphasevolume\tnqshade\n",
                             "847\tnqmatlib\tnqshade\n", "300\tnqremember\tnqsystem\n", "2941\tnqphotonmap\tnqobj\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    for (const char *line : {"1235\tnqsubdiv\tnqobj\n", "2281\tnqsdsuvset\tnqobj\n", "1325\tnqiasubdivision\tnqia\n",
                             "1327\tnqiasubdivextrude\tnqia\n", "2487\tnqiasdsautocrease\tnqia\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    for (const char *line : {"1881\tnqvmodlayer\tnqwin\n", "90\tnqvmodel\tnqwin\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    EXPECT_NE(output.find("1801\tnqsdsfacematerial\tnqobj\n"), std::string::npos);
    EXPECT_NE(output.find("1857\tnqsdstypegad\tnqgad\n"), std::string::npos);
    EXPECT_NE(output.find("278\tnqbrowsegad\tnqgad\n"), std::string::npos);
    for (const char *line : {"145\tnqiarect\tnqia\n", "887\tnqtoolbar\tnqia\n", "15\tnqview\tnqwin\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    for (const char *line : {"1737\tnqmainwin\tnqwin\n", "1868\tnqtabtoolbar\tnqwin\n", "1465\tnqseparg\t"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    EXPECT_NE(output.find("Have a nice day tester"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(home_.userFolder() + "/logs"));
}

// The lines of an error report: its position ("File ..., Line n" on the error output) and its
// log line ("hh:mm:ss file/ line: text").
static std::vector<std::string> error_lines(const std::string &output)
{
    static const std::regex position("^File .*, Line [0-9]+$");
    static const std::regex log_line("^[0-9][0-9]:[0-9][0-9]:[0-9][0-9] .*/ *[0-9]+: .*");
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (std::regex_match(line, position) || std::regex_match(line, log_line)) found.push_back(line);
    return found;
}

// With the build's plug-in folder and a fresh home, nqhost registers the classes of every host
// library, of the gadget library and of the plug-ins, and reports nothing on the way.
TEST_F(NqHostTest, StartsTheWholeSystemWithoutAnError)
{
    Child run = start({"-home", home_.path(), "--list-classes"}, true);
    ASSERT_GT(run.pid, 0);
    std::string output;
    EXPECT_EQ(finish(run, output), 0);
    EXPECT_EQ(error_lines(output), std::vector<std::string>{}) << output;
    for (const char *line :
         {"204\tdtfile\tnqdtype\n",         "558\trawimage\tnqdtype\n",       "2514\tnqpng\tnqpng\n",
          "30\tnqtextgad\tnqwin\n",         "167\tnqprpgad\tnqgad\n",         "225\tnqpropwin\tnqgad\n",
          "143\tnqlevel\tnqobj\n",          "653\tp3level\tnqprimgad\n",      "609\ts3primgd\tnqselgad\n",
          "1380\tnqiaselgad\tnqia\n",       "63\tnqlayer\tnqlayer\n",         "73\tnqprimlayer\tnqlayer\n",
          "826\tnqmacro\tnqcode\n",         "53\tnqvov\tnqshade\n",           "366\tnqmptexture\tnqshade\n",
          "431\tnqcolorchannel\tnqshade\n", "241\tp3map\tnqprimgad\n",        "816\tp3defmap\tnqprimgad\n",
          "631\tnqchannelgad\tnqgad\n",     "792\tnqmaterialbase\tnqshade\n", "296\tnqpostparticleeffect\tnqshade\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    EXPECT_NE(output.find("390\tp3camera\tnqprimgad\n"), std::string::npos) << "the camera page";
    // The geometry managers, their wire and the wireframe engine it needs.
    for (const char *line : {"2586\tnqgm\tnqgmanag\n", "2585\tnqgmpack\tnqgmanag\n", "2627\tnqgmrepl\tnqgmanag\n",
                             "2587\tnqwigm\tnqgmanag\n", "141\tnqwfengine\tnqwire\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // Their interactors, tools and control-bar gadgets.
    for (const char *line :
         {"2589\tnqiagmpack\tnqgmanag\n", "2629\tnqiagmrepl\tnqgmanag\n", "2623\tnqiasnap\tnqgmanag\n",
          "2588\tnqtogmpack\tnqgmanag\n", "2628\tnqtogmrepl\tnqgmanag\n", "2622\tnqsnap\tnqgmanag\n",
          "2626\tnqicgmpack\tnqgmanag\n", "2624\ti3snap\tnqgmanag\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The pages of the analytic primitives (the polygon page before the two derived from it).
    for (const char *line : {"168\tp3sphere\tnqprimgad\n", "205\tp3cone\tnqprimgad\n", "206\tp3cutcon\tnqprimgad\n",
                             "210\tp3cylind\tnqprimgad\n", "212\tp3cutpyr\tnqprimgad\n", "218\tp3cube\tnqprimgad\n",
                             "236\tp3ellips\tnqprimgad\n", "237\tp3ellseg\tnqprimgad\n", "238\tp3hyperb\tnqprimgad\n",
                             "239\tp3pyrami\tnqprimgad\n", "240\tp3rect\tnqprimgad\n", "1638\tp3polygon\tnqprimgad\n",
                             "1662\tp3polyhed\tnqprimgad\n", "1664\tp3polymid\tnqprimgad\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The file-instance plug-in's page, tool bar, tool and control-bar gadget, and the host's box tool.
    for (const char *line :
         {"1998\tp3fileinst\tnqfileinst\n", "2610\ts3fileinst\tnqfileinst\n", "1995\tnqfileinsttool\tnqfileinst\n",
          "1994\ti3iafileinst\tnqfileinst\n", "192\tnqrecttool\tnqia\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The radar plug-in's classes.
    for (const char *line :
         {"3013\tnqbibase\tnqbistatic\n", "3054\tnqbibaseline\tnqbistatic\n", "2986\tnqbistatic\tnqbistatic\n",
          "2990\tnqbistaticia\tnqbistatic\n", "2987\tnqbistatict\tnqbistatic\n", "2993\tnqbistaticw\tnqbistatic\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The radar sites, the target and its wire, the radar pair, its geometry and the solution.
    for (const char *line :
         {"2998\tnqtransmitter\tnqbistatic\n", "3012\tnqreceiver\tnqbistatic\n", "3003\tnqtarget\tnqbistatic\n",
          "3069\tnqwitarget\tnqbistatic\n", "3006\tnqbistaticradar\tnqbistatic\n", "3057\tnqradargeom\tnqbistatic\n",
          "3009\tnqsolution\tnqbistatic\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The map and its tool, the surveillance volume and its bar, the mission, the radar thread and
    // the sites' page.
    for (const char *line :
         {"3019\tnqgeomap\tnqbistatic\n", "3020\tnqgeomapt\tnqbistatic\n", "3017\tnqsurveillance\tnqbistatic\n",
          "2995\tnqmission\tnqbistatic\n", "3035\tnqrdrthr\tnqbistatic\n", "3018\tnqsurveillancecg\tnqbistatic\n",
          "3014\tnqbibasepg\tnqbistatic\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The radar plug-in's interface: the mission tool, the sites' and target's tools, interactors and
    // their gadgets, the selection tool bars and the property pages.
    for (const char *line : {"3016\tnqmissiont\tnqbistatic\n",        "3044\tnqtargett\tnqbistatic\n",
                             "3046\tnqtransmittert\tnqbistatic\n",    "3051\tnqreceivert\tnqbistatic\n",
                             "3043\tnqiatarget\tnqbistatic\n",        "3048\tnqiatransmitter\tnqbistatic\n",
                             "3049\tnqiareceiver\tnqbistatic\n",      "3052\tnqiabibase\tnqbistatic\n",
                             "3045\tnqiatargetg\tnqbistatic\n",       "3047\tnqiatransmitterg\tnqbistatic\n",
                             "3050\tnqiareceiverg\tnqbistatic\n",     "3053\tnqiabibaseg\tnqbistatic\n",
                             "3000\tnqtransmittercg\tnqbistatic\n",   "3002\tnqtargetcg\tnqbistatic\n",
                             "3005\tnqbistaticradarcg\tnqbistatic\n", "3008\tnqsolutioncg\tnqbistatic\n",
                             "3011\tnqreceivercg\tnqbistatic\n",      "3055\tnqbibasecg\tnqbistatic\n",
                             "2996\tnqmissionpg\tnqbistatic\n",       "2999\tnqtransmitterpg\tnqbistatic\n",
                             "3001\tnqtargetpg\tnqbistatic\n",        "3004\tnqbistaticradarpg\tnqbistatic\n",
                             "3007\tnqsolutionpg\tnqbistatic\n",      "3010\tnqreceiverpg\tnqbistatic\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The pages of camera backdrops, effects, post images and light sources.
    for (const char *line : {"273\tp3cbackd\tnqprimgad\n", "389\tp3effect\tnqprimgad\n", "1434\tp3posimp\tnqprimgad\n",
                             "377\tp3lights\tnqprimgad\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The particle page and the host widgets and iterator it is built of.
    for (const char *line :
         {"302\tp3partic\tnqprimgad\n", "560\tnqtabbed\tnqgad\n", "34\tnqlistview\tnqgad\n", "39\tnqcurvegad\tnqgad\n",
          "1866\tnqaxisgradient\tnqgad\n", "79\tnqselectlistiterator\tnqlayer\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The pages of the 1D, 2D and 3D particle systems and the emitter and distributor gadgets.
    for (const char *line : {"623\tp3part1d\tnqprimgad\n", "629\tp3part2d\tnqprimgad\n", "1295\tp3part3d\tnqprimgad\n",
                             "1706\tp3paemitter\tnqprimgad\n", "2874\tp3padistr\tnqprimgad\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The force, input-plane and extrusion tool bars and the host's force objects.
    for (const char *line : {"2693\ts3dgrav\tnqselgad\n", "2694\ts3fan\tnqselgad\n", "2696\ts3iplane\tnqselgad\n",
                             "2982\ts3extrude\tnqselgad\n", "1441\tnqfan\tnqobj\n", "1449\tnqdistantgravity\tnqobj\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The physical and simulation flags, force, animated-object and choreography pages and their host objects.
    for (const char *line : {"254\tp3physic\tnqprimgad\n", "253\tp3simtgs\tnqprimgad\n", "1448\tp3fan\tnqprimgad\n",
                             "1454\tp3dgrav\tnqprimgad\n", "2346\tp3drag\tnqprimgad\n", "379\tp3aniobj\tnqprimgad\n",
                             "1489\tp3choreo\tnqprimgad\n", "640\tnqdrag\tnqobj\n", "142\tnqaniobj\tnqobj\n",
                             "12\tnqchoreographer\tnqobj\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The pages of the parallel, pyramid, cube, sphere, cylinder, disk and mesh mappings.
    for (const char *line : {"811\tp3parmap\tnqprimgad\n", "1559\tp3pyrmap\tnqprimgad\n", "810\tp3cubmap\tnqprimgad\n",
                             "807\tp3sphmap\tnqprimgad\n", "812\tp3cylmap\tnqprimgad\n", "813\tp3dskmap\tnqprimgad\n",
                             "814\tp3mesmap\tnqprimgad\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The mesh and weld pages with the host's mesh and weld.
    for (const char *line : {"398\tp3numesh\tnqprimgad\n", "693\tp3weld\tnqprimgad\n", "128\tnqnurbsmesh\tnqobj\n",
                             "692\tnqweld\tnqobj\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The measuring plug-in's object and wire classes (the host has primitives and wires).
    for (const char *line :
         {"2827\tnqmsrbase\tnqmeasure\n", "2571\tnqmeasure\tnqmeasure\n", "2579\tnqanglemeasure\tnqmeasure\n",
          "2594\tnqposmark\tnqmeasure\n", "2719\tnqvolmeasure\tnqmeasure\n", "2576\tnqwimeasure\tnqmeasure\n",
          "2584\tnqwianglemeasure\tnqmeasure\n", "2595\tnqwiposmark\tnqmeasure\n", "2720\tnqwivolmeasure\tnqmeasure\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // Its interactors and tools (the host has the interaction classes).
    for (const char *line :
         {"2574\tnqiameasure\tnqmeasure\n", "2582\tnqiaanglemeasure\tnqmeasure\n", "2593\tnqiaposmark\tnqmeasure\n",
          "2575\tnqmeasuretool\tnqmeasure\n", "2583\tnqanglemeasuretool\tnqmeasure\n",
          "2591\tnqposmarktool\tnqmeasure\n", "2723\tnqvolmeastool\tnqmeasure\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // Its tool bars (the host has the selection gadget) and numeric gadgets (and the status bar).
    for (const char *line :
         {"2661\ts3measure\tnqmeasure\n", "2662\ts3anglemeasure\tnqmeasure\n", "2663\ts3posmark\tnqmeasure\n",
          "2722\ts3volmeasure\tnqmeasure\n", "2572\tn3iameasure\tnqmeasure\n", "2581\tn3iaanglemeasure\tnqmeasure\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The building plug-in's 22 classes: objects, wires, pages, tool, interactors, their strips
    // and the tool bars (the host has every class they build on).
    for (const char *line : {"2561\tBuilding\tnqwall\n",  "2655\tWall\tnqwall\n",         "2596\tRoof\tnqwall\n",
                             "2642\tRoom\tnqwall\n",      "2563\tnqwiwall\tnqwall\n",     "2646\tnqwiroom\tnqwall\n",
                             "2562\tp3wall\tnqwall\n",    "2656\tp3subwall\tnqwall\n",    "2599\tp3roof\tnqwall\n",
                             "2644\tp3room\tnqwall\n",    "2567\tnqwalltool\tnqwall\n",   "2568\tnqiawall\tnqwall\n",
                             "2569\tnqiawallg\tnqwall\n", "2643\ts3iaroom\tnqwall\n",     "2645\tnqiaroomg\tnqwall\n",
                             "2564\ts3iahole\tnqwall\n",  "2600\ts3iaroofline\tnqwall\n", "2565\ts3wall\tnqwall\n",
                             "2660\ts3subwall\tnqwall\n", "2601\ts3roof\tnqwall\n",       "2658\ts3room\tnqwall\n",
                             "2566\tn3iahole\tnqwall\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The plant generator's object classes, with the host's curves they keep.
    for (const char *line : {"2541\tPlant\tnqplant\n", "2540\tSeed\tnqplant\n", "2538\tBranch\tnqplant\n",
                             "2603\tnqtreeroot\tnqplant\n", "2539\tnqleaf\tnqplant\n", "49\tnqcurve\tnqobj\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The PSD plug-in's file data type, announced to the host's image loader.
    for (const char *line : {"2246\tPhotoshop\tnqpsdfmt\n", "2245\topsd\tnqpsdfmt\n", "541\tnqimageloader\tnqdtype\n",
                             "548\tnqoutput\tnqdtype\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The physics plug-in's objects.
    for (const char *line : {"2003\tSystem\tmovira\n", "2008\tCHRbody\tmovira\n", "2012\tCHRmarker\tmovira\n",
                             "2014\tLink\tmovira\n", "2021\tForce\tmovira\n", "2051\tProbe\tmovira\n",
                             "2235\tControls\tmovira\n", "2263\tCHRplacer\tmovira\n", "2268\tReadme\tmovira\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // Its script side: the language, the script-variable gadget and its drop tool, and the
    // selection library's interactor.
    for (const char *line : {"2216\tCh-Javascript\tmovira\n", "2218\tCHRjsselect\tmovira\n",
                             "2221\tCHRjsselectdr\tmovira\n", "2233\tCHRselector\tmovira_select\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // Its curve and function import/export and function analysis windows.
    for (const char *line : {"2048\tCurveIOwindow\tmovira\n", "2118\tFunctionIOwindow\tmovira\n",
                             "2124\tFunctionAnalysisWindow\tmovira\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The tool bars of levels, constructors, bindings, point translators, instances, the
    // analytic primitives and the lights, with the host classes they use.
    for (const char *line : {"1442\ts3level\tnqselgad\n", "1918\ts3constructor\tnqselgad\n",
                             "2378\ts3cobind\tnqselgad\n", "1900\ts3cogroup\tnqselgad\n", "2923\ts3bend\tnqselgad\n",
                             "2924\ts3rotcon\tnqselgad\n", "2925\ts3movcon\tnqselgad\n", "1718\ts3instnc\tnqselgad\n",
                             "2929\ts3instnc2\tnqselgad\n", "2666\ts3cube\tnqselgad\n", "2678\ts3ellseg\tnqselgad\n",
                             "2680\ts3lsp\tnqselgad\n", "2681\ts3lss\tnqselgad\n", "2682\ts3lsd\tnqselgad\n",
                             "2683\ts3lse\tnqselgad\n", "64\tnqclipboard\tnqlayer\n", "70\tnqttag\tnqobj\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The camera and camera backdrop tool bars, with the backdrop interactor they start.
    for (const char *line : {"1349\ts3camera\tnqselgad\n", "2679\ts3backdrop\tnqselgad\n", "684\tnqiacamback\tnqia\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The shaped mappings and the channel gadget that the mapping pages edit and use.
    for (const char *line : {"1557\tnqpyrmapping\tnqobj\n", "808\tnqcubmapping\tnqobj\n", "530\tnqsphmapping\tnqobj\n",
                             "520\tnqcylmapping\tnqobj\n", "524\tnqdskmapping\tnqobj\n", "276\tnqmesmapping\tnqobj\n",
                             "631\tnqchannelgad\tnqgad\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The triangle-set page and the point-wise channels it lists: the list layer, the user
    // channels and the channel classes.
    for (const char *line :
         {"800\tp3triset\tnqprimgad\n", "76\tnqlistlayer\tnqlayer\n", "1307\tnquserchannel\tnqdtype\n",
          "1308\tnquservectorchannel\tnqdtype\n", "1309\tnqusercolorchannel\tnqdtype\n",
          "1310\tnquserfloatchannel\tnqdtype\n", "432\tnqfloatchannel\tnqdtype\n", "446\tnqlscchannel\tnqdtype\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The skeleton and the interactors its tools start.
    for (const char *line : {"133\tnqskeleton\tnqobj\n", "107\tnqiainvkinem\tnqia\n", "1602\tnqiaskeljoint\tnqia\n",
                             "1624\tnqiavolrad\tnqia\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The skeleton page and the joint editor it shows.
    for (const char *line : {"361\tp3skel\tnqprimgad\n", "108\tnqjointed\tnqgad\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The skeleton and skeleton-map tool bars.
    for (const char *line : {"348\ts3skel\tnqselgad\n", "1914\ts3skelmap\tnqselgad\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The particle tool bars.
    for (const char *line : {"1420\ts3partic\tnqselgad\n", "2450\ts3part3d\tnqselgad\n", "2829\ts3part2d\tnqselgad\n",
                             "310\tnqparticle2d\tnqobj\n", "311\tnqparticle3d\tnqobj\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The photon-map tool bar and page, and the photon-tracing interactor the bar starts.
    for (const char *line : {"2938\ts3phmap\tnqselgad\n", "2937\tp3phmap\tnqprimgad\n", "2933\tnqiaphmap\tnqia\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The NURBS, NURBS2 and trim-curve pages, and the NURBS2 curve.
    for (const char *line : {"651\tp3nurbs\tnqprimgad\n", "696\tp3nurbs2\tnqprimgad\n", "259\tp3trmnrb\tnqprimgad\n",
                             "694\tnqnurbs2\tnqobj\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The subdivision-surface tool bar, from its own library.
    EXPECT_NE(output.find("1237\ts3subdiv\tnqsdsgad\n"), std::string::npos) << "the SDS tool bar";
    EXPECT_NE(output.find("2284\ts3sdsuvset\tnqsdsgad\n"), std::string::npos) << "the UV-set tool bar";
    EXPECT_NE(output.find("1803\tp3sdswir\tnqsdsgad\n"), std::string::npos) << "the SDS wire gadget";
    EXPECT_NE(output.find("1238\tp3subdiv\tnqsdsgad\n"), std::string::npos) << "the SDS page";
    // The JavaScript language with the macro monitor its entry loads and the shell it writes to.
    for (const char *line : {"1902\tnqjs\tnqjs\n", "2474\tnqmacmon\tnqmacmon\n", "270\tnqshell\tnqwin\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The deformer and trajectory plug-ins: the shrink-wrap object they hook, interactors, pages,
    // tool bars, control gadgets and tools.
    for (const char *line :
         {"641\tnqshrink\tnqobj\n", "2337\tnqwishrink\tnqwire\n", "2374\tnqwarpia\tnqwarp\n", "2375\tnqwarpt\tnqwarp\n",
          "2476\tnqwarpcg\tnqwarp\n", "2848\tnqwarppg\tnqwarp\n", "2851\tnqwnoiseia\tnqwarp\n",
          "2854\tnqwnoisepg\tnqwarp\n", "2860\tnqshrinkia\tnqwarp\n", "2863\tnqshrinkpg\tnqwarp\n",
          "2865\tnqshrinkig\tnqwarp\n", "2894\tnqtrajectia\tnqtraject\n", "2895\tnqtrajectig\tnqtraject\n",
          "2896\tnqtrajectpg\tnqtraject\n", "2897\tnqtrajectt\tnqtraject\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The creation tools of the analytic and NURBS groups, the tube and lathe classes and the
    // host's creation tools and interactors they build on.
    for (const char *line :
         {"1833\tnqanalyticcubetool\tnqanalytictools\n", "1858\tnqanalytichyperboloidtool\tnqanalytictools\n",
          "1842\tnqnurbscubetool\tnqnurbstools\n", "1862\tnqnurbscirculartrimcurvetool\tnqnurbstools\n",
          "2823\tnqiatube\tnqanalytictools\n", "2824\tnqtubetol\tnqanalytictools\n",
          "2825\ti3iatube\tnqanalytictools\n", "2826\tn3iatube\tnqanalytictools\n",
          "2817\tn3ialathe\tnqanalytictools\n", "2822\ti3ialathe\tnqanalytictools\n", "1676\tnqlathetool\tnqia\n",
          "1678\tnqialathe\tnqia\n", "561\tnqrectangletool2\tnqia\n", "190\tnqnurbstool\tnqia\n",
          "1400\tnqiarect2\tnqia\n", "1370\tnqiasphere2\tnqia\n", "120\tnqianurbs\tnqia\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The deformation tools and the selection painter, with the host classes they build on.
    for (const char *line : {"1879\tnqmove1ddeformtool\tnqdeformtools\n", "1874\tnqrotate3ddeformtool\tnqdeformtools\n",
                             "2289\tnqselpaintertool\tnqselpainter\n", "2290\tnqselpainteria\tnqselpainter\n",
                             "2291\tnqselpainteriagad\tnqselpainter\n", "2737\tnqsoftsel\tnqselpainter\n",
                             "195\tnqmovetool\tnqia\n", "170\tnqiatransform\tnqia\n", "122\tnqiamove\tnqia\n",
                             "184\tnqiaprojtoaxis\tnqia\n", "229\tnq3dpaint\tnqraytr\n", "717\tnqvol2dline\tnqraytr\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The walk-through navigator with the timer and the view model it drives.
    for (const char *line : {"2772\tnqvcianavig\tnqviewctrl\n", "82\tnqtimer\tnqsystem\n", "90\tnqvmodel\tnqwin\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The twenty view tools on their base, the walk-through's gadget and the camera controls.
    for (const char *line : {"2751\tnqvctool\tnqviewctrl\n",
                             "2752\tnqvcfront\tnqviewctrl\n",
                             "2753\tnqvcproj\tnqviewctrl\n",
                             "2754\tnqvcside\tnqviewctrl\n",
                             "2755\tnqvctop\tnqviewctrl\n",
                             "2756\tnqvcfit\tnqviewctrl\n",
                             "2757\tnqvcreset\tnqviewctrl\n",
                             "2758\tnqvctoobj\tnqviewctrl\n",
                             "2759\tnqvcfromobj\tnqviewctrl\n",
                             "2760\tnqvcgridshow\tnqviewctrl\n",
                             "2761\tnqvcgridsnap\tnqviewctrl\n",
                             "2762\tnqvcrender\tnqviewctrl\n",
                             "2763\tnqvcpostproc\tnqviewctrl\n",
                             "2764\tnqvctrack\tnqviewctrl\n",
                             "2765\tnqvcboxren\tnqviewctrl\n",
                             "2766\tnqvcpanzoom\tnqviewctrl\n",
                             "2767\tnqvcipby3p\tnqviewctrl\n",
                             "2768\tnqvcipbyn\tnqviewctrl\n",
                             "2769\tnqvcopengl\tnqviewctrl\n",
                             "2771\tnqvcnavig\tnqviewctrl\n",
                             "2780\tnqvcqvmode\tnqviewctrl\n",
                             "2773\tnqvcianaviggad\tnqviewctrl\n",
                             "2776\tnqvccamctrl\tnqviewctrl\n",
                             "2777\tnqvcdrcamctrl\tnqviewctrl\n",
                             "89\tnqwinlist\tnqwin\n",
                             "1881\tnqvmodlayer\tnqwin\n",
                             "15\tnqview\tnqwin\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    int tools = 0; // the creation tools: ids 1830 to 1862 of the two plug-ins
    std::istringstream classes(output);
    for (std::string line; std::getline(classes, line);) {
        const int id = atoi(line.c_str());
        const bool ours = line.find("tool\tnqanalytictools") != std::string::npos ||
                          line.find("tool\tnqnurbstools") != std::string::npos;
        if (ours && id >= 1830 && id <= 1862) tools++;
    }
    EXPECT_EQ(tools, 28);
}

// Whether process `pid` has a handler for `sig` installed (read from /proc), so a test does
// not signal it before it can answer, however slow its start is under load.
static bool catches_signal(pid_t pid, int sig)
{
    FILE *f = fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f) return false;
    char line[256];
    unsigned long long mask = 0;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "SigCgt: %llx", &mask) == 1) break;
    fclose(f);
    return (mask >> (sig - 1)) & 1;
}

TEST_F(NqHostTest, MainLoopRunsUntilTerminated)
{
    Child run = start({"-plugins", plugins_, "-home", home_.path()});
    ASSERT_GT(run.pid, 0);
    for (int i = 0; i < 200 && !catches_signal(run.pid, SIGTERM); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int status = 0;
    EXPECT_EQ(waitpid(run.pid, &status, WNOHANG), 0); // still running its loop
    kill(run.pid, SIGTERM);
    std::string output;
    EXPECT_EQ(finish(run, output), 0);
    EXPECT_NE(output.find("Have a nice day tester"), std::string::npos);
}

TEST_F(NqHostTest, HelpPrintsTheUsageAndUnknownArgumentsAreRefused)
{
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    for (const Case &c :
         {Case{{"--help"}, 0}, Case{{"-plugins", plugins_, "--help"}, 0}, Case{{"--no-such-option"}, 2}}) {
        Child run = start(c.args, true);
        ASSERT_GT(run.pid, 0);
        std::string output;
        EXPECT_EQ(finish(run, output), c.status) << c.args.back();
        EXPECT_NE(output.find("usage: nqhost"), std::string::npos) << c.args.back();
    }
}

// A script file on the command line runs in an interpreter whose model is the scene's layer
// list (the demo's scene script), instead of the main loop; a script that fails ends with 1.
TEST_F(NqHostTest, RunsAScriptFileInTheScene)
{
    const std::string scene = std::string(nqtest::data_dir()) + "/../../examples/scene.js";
    const std::string values = std::string(nqtest::data_dir()) + "/../../examples/values.js";
    const std::string failing = home_.path() + "/fails.js";
    FILE *f = fopen(failing.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("print('before'); NqDo(12345, 1); print('after');\n", f);
    fclose(f);
    struct Case {
        std::string script;
        int status;
        const char *expect;
    } cases[] = {
        {scene, 0, "scene: 1 layer, made Box, Ball, Crate\n"},
        {values, 0, "values: point 3,4,5 hor 1 axis 4 box 1 int -2147483648 float 0.5 changes 7 list 0 pi 3.14159\n"},
        {failing, 1, "before\n"},
        {home_.path() + "/missing.js", 1, "nqhost: cannot open"},
        {home_.path() + "/script.unknown", 1, "nqhost: no script language for"},
    };
    for (const Case &c : cases) {
        Child run = start({"-home", nqtest::binary_dir(), c.script}, true);
        ASSERT_GT(run.pid, 0);
        std::string output;
        EXPECT_EQ(finish(run, output), c.status) << c.script;
        EXPECT_NE(output.find(c.expect), std::string::npos) << output;
        EXPECT_EQ(output.find("after"), std::string::npos) << output;
    }
}

// A view tool made by a script in nqhost's scene acts on the scene's view: the projection tool
// pressed switches the layer's active view model to orthographic.
TEST_F(NqHostTest, AViewToolActsOnTheScenesView)
{
    const std::string script = home_.path() + "/viewtool.js";
    FILE *f = fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("var layer = NqModel().GetCurrentLayer();\n"
          "var vm = NqGet(NqGet(layer, 63527, 22, 0), 1881500, 22, 0);\n" // NqLAYA_ViewModels, Active3DViewModel
          "print('projection ' + NqGet(vm, 90508, 1, 0));\n"              // NqVMODA_Projection
          "var box = NqNew(20, []);\n"                                    // a window for the tool
          "var tool = NqNew(2753, [41500, box, 187500, layer]);\n"        // NqWGA_Parent, NqTOOLA_Layer
          "NqDoA3(tool, 187001, 42003, 0, 0);\n"                          // NqTOOLM_ACTION, NqOGM_GADGETUP
          "print('projection ' + NqGet(vm, 90508, 1, 0));\n"
          "NqDispose(tool); NqDispose(box);\n",
          f);
    fclose(f);
    Child run = start({"-home", nqtest::binary_dir(), script}, true);
    ASSERT_GT(run.pid, 0);
    std::string output;
    EXPECT_EQ(finish(run, output), 0) << output;
    EXPECT_NE(output.find("projection 0\nprojection 1\n"), std::string::npos) << output;
}

// The radar plug-in's map tool, pressed twice in a script, puts two maps in the scene's layer,
// each its own undo step.
TEST_F(NqHostTest, TheMapToolAddsAMapPerPressEachItsOwnUndoStep)
{
    const std::string script = home_.path() + "/maptool.js";
    FILE *f = fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("var layer = NqModel().GetCurrentLayer();\n"
          "var prims = layer.GetPrims();\n"
          "function maps() {\n"
          "    var n = 0;\n"
          "    for (var i = 0; ; i++) {\n"
          "        var o = NqDoA3(prims, 76002, 0, 0, i);\n" // NqLLAYM_GETBYORDNUM
          "        if (!o) break;\n"
          "        if (NqGet(o, 3019501, 1, 0) > 0) n++;\n" // NqGEOMAPA_Serial: a map's
          "    }\n"
          "    return n;\n"
          "}\n"
          "var box = NqNew(20, []);\n"
          "var tool = NqNew(3020, [41500, box, 187500, layer]);\n" // the map tool
          "NqDoA3(tool, 187001, 42003, 0, 0);\n"                   // NqTOOLM_ACTION, NqOGM_GADGETUP
          "print('maps ' + maps());\n"
          "NqDoA3(tool, 187001, 42003, 0, 0);\n"
          "print('maps ' + maps());\n"
          "NqDoA3(prims, 75023, 0, 0, 0);\n" // NqOLAYM_UNDO
          "print('maps ' + maps());\n"
          "NqDispose(tool); NqDispose(box);\n",
          f);
    fclose(f);
    Child run = start({"-home", nqtest::binary_dir(), script}, true);
    ASSERT_GT(run.pid, 0);
    std::string output;
    EXPECT_EQ(finish(run, output), 0) << output;
    EXPECT_NE(output.find("maps 1\nmaps 2\nmaps 1\n"), std::string::npos) << output;
}

// The earth tool pressed in a scene of its own: at the first idle moment its interactor makes one
// earth at the scene's top, the one object the scene then lists.
TEST_F(NqHostTest, TheEarthToolMakesOneEarth)
{
    const std::string script = home_.path() + "/earthtool.js";
    const std::string saved = home_.path() + "/earth.obj";
    FILE *f = fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("var layer = NqModel().GetCurrentLayer();\n"
          "var box = NqNew(20, []);\n"                             // a window for the tool
          "var tool = NqNew(3028, [41500, box, 187500, layer]);\n" // NqWGA_Parent, NqTOOLA_Layer
          "NqDoA3(tool, 187001, 42003, 0, 0);\n"                   // NqTOOLM_ACTION, NqOGM_GADGETUP
          "NqDispose(tool); NqDispose(box);\n",
          f);
    fclose(f);
    Child run = start({"-home", nqtest::binary_dir(), script, "-save", saved}, true);
    ASSERT_GT(run.pid, 0);
    std::string output;
    EXPECT_EQ(finish(run, output), 0) << output;
    const size_t at = output.find("scene:");
    ASSERT_NE(at, std::string::npos) << output;
    const std::string line = output.substr(at, output.find('\n', at) - at);
    EXPECT_EQ(line.rfind("scene: object earth", 0), 0u) << output; // named as earths are
    EXPECT_EQ(line.find(','), std::string::npos) << output;        // and alone
}

// The map tool dragged out of the bar carries the macro "Geomap"; each drop of it makes a map
// whose picture spans the longitudes and latitudes just under the scene, one undo step each.
TEST_F(NqHostTest, TheMapToolsDraggedMacroMakesASizedMapPerDrop)
{
    const std::string script = home_.path() + "/mapmacro.js";
    FILE *f = fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("var layer = NqModel().GetCurrentLayer();\n"
          "var prims = layer.GetPrims();\n"
          "function maps() {\n"
          "    var found = [];\n"
          "    for (var i = 0; ; i++) {\n"
          "        var o = NqDoA3(prims, 76002, 0, 0, i);\n" // NqLLAYM_GETBYORDNUM
          "        if (!o) break;\n"
          "        if (NqGet(o, 3019501, 1, 0) > 0) found.push(o);\n" // NqGEOMAPA_Serial: a map's
          "    }\n"
          "    return found;\n"
          "}\n"
          "var box = NqNew(20, []);\n"
          "var tool = NqNew(3020, [41500, box, 187500, layer]);\n"
          "var macro = NqDoA3(tool, 187018, 0, 0, 0);\n" // NqTOOLM_DRAG
          "print('macro ' + NqGet(macro, 513, 12, 0) + ', maps ' + maps().length);\n"
          "print('played ' + NqDoA3(macro, 826001, 0, 0, 0) + ', maps ' + maps().length);\n" // dropped
          "var again = NqDoA3(tool, 187018, 0, 0, 0);\n"
          "print('played ' + NqDoA3(again, 826001, 0, 0, 0) + ', maps ' + maps().length);\n"
          "var rect = NqDoA3(maps()[0], 143004, 0, 0, 0);\n" // NqLEVM_GETSUBBYORDNUM
          "var lo = NqGet(rect, 151501, 10, 0), hi = NqGet(rect, 151502, 10, 0), up = NqGet(rect, 151503, 10, 0);\n"
          "print('from ' + lo.x.toFixed(4) + ' ' + lo.y.toFixed(4) + ' ' + lo.z.toFixed(4) +\n"
          "      ' to ' + hi.x.toFixed(4) + ' ' + up.z.toFixed(4));\n"
          "NqDoA3(prims, 75023, 0, 0, 0);\n" // NqOLAYM_UNDO
          "print('undone, maps ' + maps().length);\n"
          "NqDispose(again); NqDispose(macro); NqDispose(tool); NqDispose(box);\n",
          f);
    fclose(f);
    Child run = start({"-home", nqtest::binary_dir(), script}, true);
    ASSERT_GT(run.pid, 0);
    std::string output;
    EXPECT_EQ(finish(run, output), 0) << output;
    EXPECT_NE(output.find("macro Geomap, maps 0\nplayed 3, maps 1\nplayed 3, maps 2\n"
                          "from -3.1416 -0.0010 -1.5708 to 3.1416 1.5708\nundone, maps 1\n"),
              std::string::npos)
        << output;
}

// The demo's scene saved as a script (its format by the extension) and rebuilt from that script
// by a fresh nqhost, which shows the same objects; a file that cannot be loaded ends with 1.
TEST_F(NqHostTest, SavesTheSceneAsAScriptAndRebuildsItFromThere)
{
    const std::string scene = std::string(nqtest::data_dir()) + "/../../examples/scene.js";
    const std::string exported = home_.path() + "/export.js";
    std::string output;
    Child save = start({"-home", nqtest::binary_dir(), scene, "-save", exported}, true);
    ASSERT_GT(save.pid, 0);
    EXPECT_EQ(finish(save, output), 0) << output;
    EXPECT_NE(output.find("scene: cube Box, sphere Ball, cube Crate\n"), std::string::npos) << output;
    output.clear();
    Child load = start({"-home", nqtest::binary_dir(), "-load", exported}, true);
    ASSERT_GT(load.pid, 0);
    EXPECT_EQ(finish(load, output), 0) << output;
    EXPECT_NE(output.find("scene: cube Box, sphere Ball, cube Crate\n"), std::string::npos) << output;
    output.clear();
    Child missing = start({"-home", nqtest::binary_dir(), "-load", home_.path() + "/missing.js"}, true);
    ASSERT_GT(missing.pid, 0);
    EXPECT_EQ(finish(missing, output), 1) << output;
}

// The host's "3DS" saver is loaded with the plug-ins: the demo's scene saved under a name ending
// in ".3ds" reads back as one mesh per object, each of the host's default size (the unit cube,
// the unit sphere) and placed apart from the others along x.
TEST_F(NqHostTest, SavesTheSceneAs3DS)
{
    const std::string scene = std::string(nqtest::data_dir()) + "/../../examples/scene.js";
    const std::string exported = home_.path() + "/export.3ds";
    std::string output;
    Child save = start({"-home", nqtest::binary_dir(), scene, "-save", exported}, true);
    ASSERT_GT(save.pid, 0);
    EXPECT_EQ(finish(save, output), 0) << output;
    const read3ds::File f = read3ds::read_file(exported);
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_EQ(f.names(), (std::vector<std::string>{"Box", "Ball", "Crate"}));
    for (const read3ds::Object &o : f.objects) EXPECT_GT(o.faces.size(), 0u) << o.name;
    ASSERT_EQ(f.objects.size(), 3u);
    float lo[3], hi[3];
    for (size_t i = 0; i < 3; i++) {
        lo[i] = 1e9f, hi[i] = -1e9f;
        for (const auto &v : f.objects[i].vertices) lo[i] = std::min(lo[i], v[0]), hi[i] = std::max(hi[i], v[0]);
    }
    EXPECT_FLOAT_EQ(hi[0] - lo[0], 1) << "the unit cube";
    EXPECT_NEAR(hi[1] - lo[1], 2, 1e-5) << "the unit sphere";
    EXPECT_FLOAT_EQ(hi[2] - lo[2], 1);
    EXPECT_LT(hi[0], lo[1]) << "the objects stand apart";
    EXPECT_LT(hi[1], lo[2]);
}

namespace {

std::string read_text(const std::string &path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The values of a registry file: "[section]" lines, then "name=value" lines.
using Registry = std::map<std::pair<std::string, std::string>, std::string>;

Registry parse_registry(const std::string &text)
{
    Registry values;
    std::string section;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const size_t eq = line.find('=');
        if (eq != std::string::npos) values[{section, line.substr(0, eq)}] = line.substr(eq + 1);
    }
    return values;
}

std::string registry_text(const Registry &values)
{
    std::string text, section;
    bool first = true;
    for (const auto &v : values) {
        if (first || v.first.first != section) text += "[" + v.first.first + "]\n";
        first = false;
        section = v.first.first;
        text += v.first.second + "=" + v.second + "\n";
    }
    return text;
}

// Another value of the form a class saved: an integer or switch flips (0 and 1) or grows by
// one, a number grows by a quarter, the components of a colour or vector move inside 0 ... 1
// (a colour stays a colour), a text gets a letter more.
std::string changed(const std::string &value)
{
    static const std::regex integer("-?[0-9]+");
    if (std::regex_match(value, integer)) {
        const long n = atol(value.c_str());
        return std::to_string(n == 0 ? 1 : n == 1 ? 0 : n + 1);
    }
    std::istringstream in(value);
    std::vector<double> numbers;
    for (double d; in >> d;) numbers.push_back(d);
    if (!numbers.empty() && in.eof()) {
        char text[64];
        if (numbers.size() == 1) {
            snprintf(text, sizeof text, "%.10g", numbers[0] + 0.25);
            return text;
        }
        std::string out;
        for (double d : numbers) {
            snprintf(text, sizeof text, "%g", d * 0.5 + 0.125);
            out += (out.empty() ? "" : " ") + std::string(text);
        }
        return out;
    }
    return value + "x";
}

} // namespace

// The OBJ plug-in is loaded with the others and its "OBJ" saver serves a name ending in ".obj":
// the demo's scene comes out as one group per object, each face naming vertices written before it.
TEST_F(NqHostTest, SavesTheSceneAsOBJ)
{
    const std::string scene = std::string(nqtest::data_dir()) + "/../../examples/scene.js";
    const std::string exported = home_.path() + "/export.obj";
    std::string output;
    Child save = start({"-home", nqtest::binary_dir(), scene, "-save", exported}, true);
    ASSERT_GT(save.pid, 0);
    EXPECT_EQ(finish(save, output), 0) << output;
    std::istringstream lines(read_text(exported));
    std::vector<std::string> groups;
    size_t vertices = 0, faces = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("g ", 0) == 0) groups.push_back(line.substr(2));
        if (line.rfind("v ", 0) == 0) vertices++;
        if (line.rfind("f ", 0) != 0) continue;
        faces++;
        std::istringstream corners(line.substr(2));
        size_t count = 0;
        for (long corner; corners >> corner; count++) EXPECT_TRUE(corner >= 1 && (size_t)corner <= vertices) << line;
        EXPECT_GE(count, 3u) << line;
    }
    EXPECT_EQ(groups, (std::vector<std::string>{"Box", "Ball", "Crate"}));
    EXPECT_GT(faces, 12u);

    Child list = start({"-home", nqtest::binary_dir(), "--list-classes"}, true);
    ASSERT_GT(list.pid, 0);
    EXPECT_EQ(finish(list, output), 0);
    EXPECT_NE(output.find("2230\tOBJ Format\tnqobjfmt\n"), std::string::npos) << output;
}

// A user's second run is as clean as the first: a script builds the scene and saves it, the
// next run in the same home loads it (and saves it as a scene file); neither writes a line on
// the error channel, though the first left the class defaults of every class in the registry.
TEST_F(NqHostTest, ASecondRunInTheSameHomeReportsNothing)
{
    const std::string scene = std::string(nqtest::data_dir()) + "/../../examples/scene.js";
    const std::string exported = home_.path() + "/export.js", errors = home_.path() + "/errors.txt";
    const std::vector<std::vector<std::string>> runs = {
        {"-home", nqtest::binary_dir(), scene, "-save", exported},
        {"-home", nqtest::binary_dir(), "-load", exported, "-save", home_.path() + "/export.nqd"},
    };
    for (const std::vector<std::string> &args : runs) {
        SCOPED_TRACE(args[2]);
        Child run = start(args, false, errors);
        ASSERT_GT(run.pid, 0);
        std::string output;
        EXPECT_EQ(finish(run, output), 0) << output;
        EXPECT_NE(output.find("scene: cube Box, sphere Ball, cube Crate\n"), std::string::npos) << output;
        EXPECT_EQ(read_text(errors), "");
    }
    EXPECT_NE(read_text(home_.userFolder() + "/registry-user.txt").find("[/nqroot/nqwidget/nqprpgad"),
              std::string::npos)
        << "the pages' defaults were saved by the first run";
}

// Every class default a run saves is read back by the next run's registration of its class: a
// run leaves the registry with the defaults of every class that saves any; each value changed
// (as a user's session would leave it) is what the next run's classes hold and save again at
// its end, and that run reports nothing. The table names classes that must be among them.
TEST_F(NqHostTest, EveryClassDefaultASessionLeftIsReadBackByTheNextRun)
{
    const std::string registry = home_.userFolder() + "/registry-user.txt";
    const std::string errors = home_.path() + "/errors.txt";
    auto run_once = [&] {
        Child run = start({"-home", nqtest::binary_dir(), "--list-classes"}, false, errors);
        ASSERT_GT(run.pid, 0);
        std::string output;
        EXPECT_EQ(finish(run, output), 0);
        EXPECT_EQ(read_text(errors), "");
    };
    run_once();
    Registry saved = parse_registry(read_text(registry));
    const struct {
        const char *section, *name;
    } expected[] = {
        {"/nqroot/nqwidget/nqprpgad/p3level/p3partic", "CurrentTab"},
        {"/nqroot/nqwidget/nqprpgad/p3physic", "FluidDynamicsOpen"},
        {"/nqroot/nqwidget/nqprpgad/p3level/p3subdiv", "RenderingOpen"},
        {"/nqroot/nqwidget/nqprpgad/p3level/p3sdsuvset", "FacesOpen"},
        {"/nqroot/nqwidget/nqprpgad/p3level/nqpggm", "SnapTabState"},
        {"/nqroot/nqwidget/nqprpgad/p3level/nqpggm/nqpggmpack", "PackTabState"},
        {"/nqroot/nqwidget/nqgadget/s3primgd/s3subdiv", "InvertIterations"},
        {"/nqroot/nqmodel/nqttag/nqprim/nqlevel/Building", "DefaultHeight"},
        {"/nqroot/nqmodel/nqttag/nqprim/nqlevel/Wall", "DefaultSide"},
        {"/nqroot/nqmodel/nqttag/nqprim/nqlevel/Roof", "DefaultEndType"},
        {"/nqroot/nqmodel/nqttag/nqprim/nqlevel/Room", "DefaultGap"},
        {"/nqroot/nqmodel/nqttag/nqprim/nqlevel/Plant/Seed", "MaxCount"},
        {"/nqroot/nqwidget/nqiagad/nqiacontrolgad/i3iafileinst", "Directory"},
        {"/nqroot/nqwidget/nqwindow/nqshowimgw", "Width"},
        {"/nqroot/nqwidget/nqwindow/nqdsrwin", "CurrentTab"},
        {"/nqroot/nqdropto", "AutoEdit"},
        {"/nqroot/nqwidget", "BackgroundColor"},
        {"/nqroot/nqwidget/nqgadget", "ConflictColor"},
        {"/nqroot/nqwire", "Color"},
        {"/nqroot/nqwire/nqwimeasure", "DefineColor"},
        {"/nqroot/nqwire/nqwiboolean/nqwiwall", "DefineColor"},
        {"/nqroot/nqprglng/nqjs", "Include"},
    };
    for (const auto &e : expected) EXPECT_EQ(saved.count({e.section, e.name}), 1u) << e.section << " " << e.name;
    for (auto &v : saved) v.second = changed(v.second);
    {
        std::ofstream out(registry, std::ios::trunc);
        out << registry_text(saved);
    }
    run_once();
    const Registry read_back = parse_registry(read_text(registry));
    for (const auto &v : saved) {
        auto found = read_back.find(v.first);
        ASSERT_NE(found, read_back.end()) << v.first.first << " " << v.first.second;
        EXPECT_EQ(found->second, v.second) << v.first.first << " " << v.first.second;
    }
}

// The solid-modelling plug-in's conversion interactors started as a tool starts them: "To Shape"
// makes a shape object of the selected NURBS mesh, "Shape to NqD" a triangle set of that shape
// object's faces, and each accept is one undo step.
TEST_F(NqHostTest, TheShapeConversionToolsMakeWhatTheySay)
{
    const std::string script = home_.path() + "/convert.js";
    FILE *f = fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("var layer = NqModel().GetCurrentLayer();\n"
          "var prims = layer.GetPrims();\n"
          "var m = new nqGod(128, [128501, 2, 128502, 2, 128503, 2, 128504, 2]);\n" // a NURBS mesh, the unit square
          "NqSet(m, 128507, [[0, 0, 0, 1], [1, 0, 0, 1], [0, 1, 0, 1], [1, 1, 0, 1]], 11, 64);\n"
          "NqDoA(prims, 75004, m);\n"
          "NqDoA(prims, 75000, m);\n"
          "var before = NqGet(prims, 75531, 1, 0);\n"
          "var ia = NqDoA3(layer, 63000, 1, 0, 2365);\n"      // NqLAYM_NEWINTERACTOR: to shape
          "NqDoA3(ia, 126005, 0, 0, 0);\n"                    // NqIAM_ACCEPT
          "var shape = NqDoA3(prims, 75043, 514, 2297, 0);\n" // NqOLAYM_FINDTAGCLOSE on the class id
          "print('to shape ' + (NqGet(prims, 75531, 1, 0) - before) + ' ' + (shape ? 'found' : 'none'));\n"
          "NqDoA(prims, 75012);\n"
          "DoA(prims, 75000, shape, 22, 0);\n"
          "var back = NqDoA3(layer, 63000, 1, 0, 2491);\n" // shape to NqD
          "NqDoA3(back, 126005, 0, 0, 0);\n"               // NqIAM_ACCEPT
          "var set = NqDoA3(prims, 75043, 514, 532, 0);\n"
          "print('from shape ' + (NqGet(prims, 75531, 1, 0) - before) + ' points ' + NqGet(set, 532500, 1, 0));\n"
          "NqDoA(prims, 75023);\n" // NqOLAYM_UNDO
          "NqDoA(prims, 75023);\n" // NqOLAYM_UNDO
          "print('undone ' + (NqGet(prims, 75531, 1, 0) - before));\n",
          f);
    fclose(f);
    Child run = start({"-home", nqtest::binary_dir(), script}, true);
    ASSERT_GT(run.pid, 0);
    std::string output;
    EXPECT_EQ(finish(run, output), 0) << output;
    EXPECT_NE(output.find("to shape 1 found\nfrom shape 2 points 4\nundone 0\n"), std::string::npos) << output;
}

// The solid-modelling plug-in brings its solid tools, their interactors and control gadgets.
TEST_F(NqHostTest, ListsTheSolidToolsInteractors)
{
    Child run = start({"-home", home_.path(), "--list-classes"}, true);
    ASSERT_GT(run.pid, 0);
    std::string output;
    EXPECT_EQ(finish(run, output), 0);
    for (const char *line :
         {"2358\tQRX3boolInt\tquarnex\n", "2460\tQRX3extrudeInt\tquarnex\n", "2463\tQRX3latheInt\tquarnex\n",
          "2368\tQRX3extractInt\tquarnex\n", "2362\tQRX3sewingInt\tquarnex\n", "2451\tQRX3filletInt\tquarnex\n",
          "2454\tQRX3chamferInt\tquarnex\n", "2457\tQRX3thickenInt\tquarnex\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // The ten tools and their control gadgets.
    for (const char *line : {"2357\tBooleans\tquarnex\n",
                             "2369\tExtract\tquarnex\n",
                             "2452\tFillet\tquarnex\n",
                             "2455\tChamfer\tquarnex\n",
                             "2462\tExtrude\tquarnex\n",
                             "2464\tLathe\tquarnex\n",
                             "2458\tThicken\tquarnex\n",
                             "2363\tSewing\tquarnex\n",
                             "2366\tTo Shape\tquarnex\n",
                             "2492\tShape to NqD\tquarnex\n",
                             "2361\tQRX3boolToolGad\tquarnex\n",
                             "2370\tQRX3extractToolGad\tquarnex\n",
                             "2453\tQRX3filletToolGad\tquarnex\n",
                             "2456\tQRX3chamferToolGad\tquarnex\n",
                             "2459\tQRX3thickenToolGad\tquarnex\n",
                             "2461\tQRX3extrudeToolGad\tquarnex\n",
                             "2465\tQRX3latheToolGad\tquarnex\n",
                             "2364\tQRX3sewingToolGad\tquarnex\n",
                             "2367\tQRX3toshapeToolGad\tquarnex\n",
                             "2493\tQRX3fromshapeToolGad\tquarnex\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
}

// The solid tools' interactors started as their tools start them: the extrude interactor makes
// two unit cubes of unit squares, half a unit apart; the Boolean interactor fuses them, removing
// both; one Undo takes the union out and brings both cubes back.
TEST_F(NqHostTest, TheBooleanOfTwoCubesIsOneUndoStep)
{
    const std::string script = home_.path() + "/boolean.js";
    FILE *f = fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("var layer = NqModel().GetCurrentLayer();\n"
          "var prims = layer.GetPrims();\n"
          "function shapes() {\n" // the shape objects at the layer's top
          "    var out = [];\n"
          "    for (var i = 0;; i++) {\n"
          "        var o = NqDoA3(prims, 76002, 0, 0, i);\n" // NqLLAYM_GETBYORDNUM
          "        if (!o) break;\n"
          "        if (NqGet(o, 514, 1, 0) == 2297) out.push(o);\n"
          "    }\n"
          "    return out;\n"
          "}\n"
          "function masses(list) {\n" // QRX3SHAPEM_MASSPROPERTIES, then QRX3SHAPEA_Mass: volume / 10^9
          "    return list.map(function (o) { NqDoA(o, 2297005); return NqGet(o, 2297506, 2, 0).toFixed(3); }).join(' "
          "');\n"
          "}\n"
          "function cube(x) {\n" // a closed order-2 curve round the unit square at x, extruded by 1000
          "    var c = new nqGod(130, [130500, 4, 130501, 2, 130506, 1]);\n"
          "    NqSet(c, 130503, [[x, 0, 0, 1], [x + 1, 0, 0, 1], [x + 1, 1, 0, 1], [x, 1, 0, 1]], 11, 64);\n"
          "    NqDoA(prims, 75004, c);\n"
          "    NqDoA(prims, 75012);\n"
          "    NqDoA(prims, 75000, c);\n"
          "    var extrude = NqDoA3(layer, 63000, 1, 0, 2460);\n" // NqLAYM_NEWINTERACTOR
          "    NqSet(extrude, 2460500, 1000, 2, 0);\n"            // QRX3EXTRUDEIA_Distance
          "    NqDoA3(extrude, 126005, 0, 0, 0);\n"               // NqIAM_ACCEPT
          "}\n"
          "cube(0);\n"
          "cube(0.5);\n"
          "var cubes = shapes();\n"
          "print('cubes ' + masses(cubes));\n"
          "NqDoA(prims, 75012);\n"
          "DoA(prims, 75000, cubes[0], 22, 0);\n" // NqOLAYM_SELECTOBJ with an object
          "DoA(prims, 75000, cubes[1], 22, 0);\n"
          "var boolean = NqDoA3(layer, 63000, 1, 0, 2358);\n" // Fuse, the operands removed
          "NqDoA3(boolean, 126005, 0, 0, 0);\n"
          "print('fused ' + masses(shapes()));\n"
          "NqDoA(prims, 75023);\n" // NqOLAYM_UNDO
          "print('undone ' + masses(shapes()));\n",
          f);
    fclose(f);
    Child run = start({"-home", nqtest::binary_dir(), script}, true);
    ASSERT_GT(run.pid, 0);
    std::string output;
    EXPECT_EQ(finish(run, output), 0) << output;
    EXPECT_NE(output.find("cubes 1.000 1.000\nfused 1.500\nundone 1.000 1.000\n"), std::string::npos) << output;
}

// A user's OBJ file loads through the filer's OBJ loader (taken by the name's extension): saved
// again as OBJ it holds the file's groups, points and faces.
TEST_F(NqHostTest, LoadsAnOBJFile)
{
    const std::string model = home_.path() + "/model.obj", exported = home_.path() + "/again.obj";
    {
        std::ofstream out(model);
        out << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\ng Left\nf 1 2 3 4\ng Right\nf 2 5 3\n";
    }
    std::string output;
    Child run = start({"-home", nqtest::binary_dir(), "-load", model, "-save", exported}, true);
    ASSERT_GT(run.pid, 0);
    EXPECT_EQ(finish(run, output), 0) << output;
    std::istringstream lines(read_text(exported));
    std::vector<std::string> groups;
    size_t vertices = 0, faces = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("g ", 0) == 0) groups.push_back(line.substr(2));
        if (line.rfind("v ", 0) == 0) vertices++;
        if (line.rfind("f ", 0) == 0) faces++;
    }
    EXPECT_EQ(groups, (std::vector<std::string>{"Left", "Right"}));
    EXPECT_EQ(vertices, 7u);
    EXPECT_EQ(faces, 2u);
}

// The solid-modelling plug-in's STEP and STL formats serve names ending in ".stp" and ".stl": a
// script's NURBS patch is saved as STEP, the next run loads that file as a shape object and saves
// it as STL, whose facets cover the unit square.
TEST_F(NqHostTest, SavesAndLoadsSTEPAndSavesSTL)
{
    const std::string script = home_.path() + "/patch.js", step = home_.path() + "/patch.stp",
                      stl = home_.path() + "/patch.stl";
    {
        std::ofstream out(script);
        out << "var prims = NqModel().GetCurrentLayer().GetPrims();\n"
               "var m = new nqGod(128, [128501, 2, 128502, 2, 128503, 2, 128504, 2]);\n"
               "NqSet(m, 128507, [[0, 0, 0, 1], [1, 0, 0, 1], [0, 1, 0, 1], [1, 1, 0, 1]], 11, 64);\n"
               "if (!prims.ADD(m)) error('cannot insert the patch');\n";
    }
    std::string output;
    Child save = start({"-home", nqtest::binary_dir(), script, "-save", step}, true);
    ASSERT_GT(save.pid, 0);
    EXPECT_EQ(finish(save, output), 0) << output;
    const std::string written = read_text(step);
    EXPECT_EQ(written.rfind("ISO-10303-21;", 0), 0u) << written.substr(0, 200);
    EXPECT_NE(written.find("B_SPLINE_SURFACE"), std::string::npos);

    Child again = start({"-home", nqtest::binary_dir(), "-load", step, "-save", stl}, true);
    ASSERT_GT(again.pid, 0);
    EXPECT_EQ(finish(again, output), 0) << output;
    std::istringstream lines(read_text(stl));
    size_t facets = 0;
    double low = 1e9, high = -1e9;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("facet normal") != std::string::npos) facets++;
        std::istringstream words(line);
        std::string word;
        double x, y, z;
        if (words >> word && word == "vertex" && words >> x >> y >> z) {
            low = std::min({low, x, y});
            high = std::max({high, x, y});
        }
    }
    EXPECT_GE(facets, 2u);
    EXPECT_NEAR(low, 0, 1e-6);
    EXPECT_NEAR(high, 1000, 1e-3) << "shape coordinates are host coordinates times 1000";
}

// The VRML plug-in is loaded with the others: a user's VRML97 file loads through the filer's
// "VRML97" loader (taken by its header) and saved again as ".wrl" it holds the file's
// Transforms under their DEF names, after the world's nodes.
TEST_F(NqHostTest, LoadsAndSavesAVRMLFile)
{
    const std::string model = home_.path() + "/model.wrl", exported = home_.path() + "/again.wrl";
    {
        std::ofstream out(model);
        out << "#VRML V2.0 utf8\nDEF Hall Transform { translation 1 2 3 children [ DEF Desk Group {} ] }\n";
    }
    std::string output;
    Child run = start({"-home", nqtest::binary_dir(), "-load", model, "-save", exported}, true);
    ASSERT_GT(run.pid, 0);
    EXPECT_EQ(finish(run, output), 0) << output;
    const std::string text = read_text(exported);
    EXPECT_EQ(text.rfind("#VRML V2.0 utf8", 0), 0u) << text;
    const size_t info = text.find("WorldInfo"), hall = text.find("DEF Hall Transform"), desk = text.find("DEF Desk");
    EXPECT_NE(info, std::string::npos) << text;
    EXPECT_NE(hall, std::string::npos) << text;
    EXPECT_NE(desk, std::string::npos) << text;
    EXPECT_LT(info, hall);
    EXPECT_LT(hall, desk);

    Child list = start({"-home", nqtest::binary_dir(), "--list-classes"}, true);
    ASSERT_GT(list.pid, 0);
    EXPECT_EQ(finish(list, output), 0);
    EXPECT_NE(output.find("2169\tVRML\tnqvrml\n"), std::string::npos) << output;
}

// The Illustrator and DEM plug-ins are loaded with the others: a USGS DEM file (written by GDAL)
// loads through the "USGS DEM" loader as one terrain surface, saved as OBJ with its 3 x 3 points
// and 4 quads, and an Illustrator file through the "AI" loader.
TEST_F(NqHostTest, LoadsADEMTerrainAndIllustratorPaths)
{
    const std::string terrain = home_.path() + "/terrain.dem", exported = home_.path() + "/terrain.obj";
    std::filesystem::copy_file(std::string(nqtest::data_dir()) + "/dem/grid3x3.dem", terrain);
    std::string output;
    Child run = start({"-home", nqtest::binary_dir(), "-load", terrain, "-save", exported}, true);
    ASSERT_GT(run.pid, 0);
    EXPECT_EQ(finish(run, output), 0) << output;
    std::istringstream lines(read_text(exported));
    size_t vertices = 0, faces = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("v ", 0) == 0) vertices++;
        if (line.rfind("f ", 0) == 0) faces++;
    }
    EXPECT_EQ(vertices, 9u);
    EXPECT_EQ(faces, 4u);

    const std::string art = home_.path() + "/art.ai";
    {
        std::ofstream out(art);
        out << "%!PS-Adobe-3.0\n%%EndSetup\n0 0 0 1 k\n0 0 m\n10 0 l\n10 10 l\nf\n%%EOF\n";
    }
    std::string loaded;
    Child load = start({"-home", nqtest::binary_dir(), "-load", art}, true);
    ASSERT_GT(load.pid, 0);
    EXPECT_EQ(finish(load, loaded), 0) << loaded;
    EXPECT_EQ(error_lines(loaded), std::vector<std::string>{}) << loaded;

    Child list = start({"-home", nqtest::binary_dir(), "--list-classes"}, true);
    ASSERT_GT(list.pid, 0);
    EXPECT_EQ(finish(list, output), 0);
    for (const char *line : {"2256\tAI\tnqaiimport\n", "2257\tGadget\tnqaiimport\n", "2258\tModel\tnqaiimport\n",
                             "2243\tUSGS DEM\tnqdemfmt\n", "2242\tmodel\tnqdemfmt\n", "2244\timpgadget\tnqdemfmt\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
}

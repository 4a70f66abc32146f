// The VRML97 scene conversion: an import loads the file into a scene graph, builds host objects
// from it and scales, centres, names and inserts them; an export builds a scene graph from the
// export tree and the world-wide nodes of the options and saves it.
#include <ctype.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <memory>

#include "core/nqmatrix.h"
#include "nqcode/nqanimator.h"
#include "nqcode/nqrequest.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcurve.h"
#include "nqobj/nqlevel.h"
#include "oops/nqwidget.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "plugins/io/vrml/nqvrml.h"
#include "plugins/io/vrml/vrmlconvert.h"
#include "vrml97/vrml97.h"

using namespace vrml97;

// Turns a VRML file into host objects and an export tree into a VRML file, each by way of a
// temporary SceneGraph. Import loads the graph, lets m_ImportRoot prepare and create the objects,
// then adjusts the result and inserts it into the primitive layer. Export starts from the m_Root
// tree collected earlier, adds the optional nodes and saves. Both set the static layer pointers at
// their start and publish a progress bar through CObject, so two conversions must not run at the
// same time.
NqOBJ *CVRMLConvertVRML::c_PrimLayer = nullptr;
NqOBJ *CVRMLConvertVRML::c_MaterialLayer = nullptr;
int CVRMLConvertVRML::matindex = 1;
char CVRMLConvertVRML::c_ErrorText[256];

namespace {

constexpr double kPi = 3.14159265358979323846;

// The progress bar of one import or export, the current one while it lives.
struct Bar {
    CProgressBar bar;
    explicit Bar(NqOBJ *target, const char *text) : bar(target, false)
    {
        CObject::c_ProgressBar = &bar;
        bar.SetInfoString(text);
        bar.Begin();
    }
    ~Bar() { CObject::c_ProgressBar = nullptr; }
    // The second value is the width of the phase, not its end: a start of 0.66 with a range of
    // 0.33 runs to 0.99. The steps are the number of advances that fill it.
    void Phase(double start, double range, int steps, const char *text)
    {
        bar.SetRange(start, range, steps);
        bar.SetInfoString(text);
    }
};

const char *navigation_type(int type)
{
    static const char *const kTypes[] = {"WALK", "ANY", "EXAMINE", "FLY", "NONE"};
    // A type outside 0 to 4 falls back to ANY; the bound must follow the length of the table.
    return type >= 0 && type < 5 ? kTypes[type] : "ANY";
}

} // namespace

CVRMLConvertVRML::CVRMLConvertVRML() : m_ImportRoot(nullptr) {}
CVRMLConvertVRML::~CVRMLConvertVRML() = default;

// Finds the highest number at the end of any material name and returns the one after it. Names
// Mat7, Wood and Mat12 give 13, as Wood has no digits and is skipped. A null layer, or one without
// numbered names, gives 1.
int CVRMLConvertVRML::NextMaterialIndex(NqOBJ *materialLayer)
{
    long largest = 0;
    bool found = false;
    NqOBJ *m;
    for (intptr_t i = 0;
         materialLayer && (m = (NqOBJ *)NqSendMsgA3(materialLayer, NqLLAYM_GETBYORDNUM, NULL, NULL, (void *)i)); i++) {
        const char *name = nullptr;
        NqGetAttrs(m, NqRA_Name, &name, NqTAG_END);
        if (!name) continue;
        // Walks back from the end over the digits; the test for start above 0 stops a name made
        // only of digits. The cast is needed because isdigit is undefined for negative char
        // values.
        size_t end = strlen(name), start = end;
        while (start > 0 && isdigit((unsigned char)name[start - 1])) start--;
        if (start == end) continue;
        // A run too long for a number counts as the largest the counter takes.
        const std::string digits(name + start, std::min<size_t>(end - start, 9));
        // Nine digits fit a long of 32 bits, and the cap of 999999999 leaves room for the 1 added
        // on return.
        largest = std::max(largest, end - start > 9 ? 999999999L : strtol(digits.c_str(), nullptr, 10));
        found = true;
    }
    return found ? (int)largest + 1 : 1;
}

int CVRMLConvertVRML::Import(VRMLFormatData *record)
{
    int ok = 1;
    Bar bar(m_ProgressIndicator, "Importing VRML-file");
    // Declared after the bar and therefore destroyed before it, so the bar is still the current
    // one while the graph goes.
    std::unique_ptr<SceneGraph> graph(new SceneGraph());
    c_PrimLayer = record->primLayer;
    c_MaterialLayer = record->materialLayer;
    // Counted afresh for each import, and before the layers are emptied, so the numbers of
    // materials about to be replaced are counted too.
    matindex = NextMaterialIndex(c_MaterialLayer);
    m_ImportRoot.Reset();

    bar.Phase(0.0, 0.33, 1, " (Loading...) ");
    // Both tests are needed to enter the import branch: the load must succeed and the graph must
    // report itself sound.
    if (!graph->load(record->fileName, true, nullptr, nullptr) || !graph->isOK()) {
        CError error;
        error.code = 4;
        error.line = 279;
        error.file = "ConvVRML";
        char text[1024];
        // The token is the file's: cut so that the whole text fits.
        const String &token = graph->getParserErrorToken();
        snprintf(text, sizeof text, "%s\n\n%s\nLine: %i\nToken: %.900s\n", "nqvrml error", error.Text(),
                 graph->getParserErrorLineNumber(), token.getValue());
        ShowError(error, text);
        ok = 0;
    } else {
        bar.bar.Advance();
        // This is the point of no return for a replacing load: the old contents go only now that
        // the file has been parsed.
        for (NqOBJ *layer : m_ReplaceLayers) NqSendMsgA3(layer, NqOLAYM_DELETEALL, NULL, NULL, NULL);
        int shapes = 0;
        // The shape count serves as the number of progress steps for both the preparing and the
        // creating phase.
        for (Node *n = graph->findNodeByType("Shape"); n; n = n->nextTraversalByType("Shape")) shapes++;
        bar.Phase(0.33, 0.33, shapes, " (Preparing...) ");
        m_ImportRoot.Prepare(*graph);
        bar.Phase(0.66, 0.33, shapes, " (Creating...) ");
        m_ImportRoot.Create();
        CObjectImport::CreateAllMaterials(c_MaterialLayer);
        ScaleModel();
        CenterModel();
        if (NqOBJ *top = m_ImportRoot.m_Object) {
            NqSetAttrs(top, NqRA_Name, "VRML Import", NqTAG_END);
            if (c_PrimLayer) {
                // A layer without a current level takes the import into its scene.
                NqOBJ *current = nullptr, *root = nullptr;
                NqGetAttrs(c_PrimLayer, NqPLAYA_CurrentLevel, &current, NqPLAYA_Root, &root, NqTAG_END);
                if (!current && root) NqSetAttrs(c_PrimLayer, NqPLAYA_CurrentLevel, root, NqTAG_END);
                NqSendMsgA3(c_PrimLayer, NqPLAYM_RAWINSERT, NULL, NULL, top);
                // The root was made current only for the insertion; the layer goes back to having
                // no current level.
                if (!current && root) NqSetAttrs(c_PrimLayer, NqPLAYA_CurrentLevel, NULL, NqTAG_END);
            }
        }
        bar.bar.End();
    }
    graph->clear();
    // The host objects belong to the scene now; the importers go.
    m_ImportRoot.Reset();
    return ok;
}

// Scales evenly on all axes about the origin, as a further matrix on the top object. It runs
// before CenterModel, so the box measured there is that of the scaled model.
void CVRMLConvertVRML::ScaleModel()
{
    NqOBJ *top = m_ImportRoot.m_Object;
    if (!top || !c_Config) return;
    NqMATRIX m;
    const double s = c_Config->ImportScale;
    NqMxScale(m, s, s, s);
    NqSendMsgA3(top, NqPRIMM_POSTCONCATMATRIX, NULL, NULL, m);
}

void CVRMLConvertVRML::CenterModel()
{
    NqOBJ *top = m_ImportRoot.m_Object;
    if (!top || !c_Config || !c_Config->ImportCenter) return;
    NqBOUNDINGBOX box = {0, 0, 0, 0, 0, 0};
    if (!NqSendMsgA3(top, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box)) return;
    NqMATRIX m;
    // Moves the middle of the box to the origin. With x running from 2 to 6 the shift is -(2 + 4 *
    // 0.5) = -4, which leaves the model from -2 to 2.
    NqMxTranslate(m, -(box.minx + (box.maxx - box.minx) * 0.5), -(box.miny + (box.maxy - box.miny) * 0.5),
                  -(box.minz + (box.maxz - box.minz) * 0.5));
    NqSendMsgA3(top, NqPRIMM_POSTCONCATMATRIX, NULL, NULL, m);
}

// The exporters reach the graph through static state, so CObjectExport::Initialize has to come
// before the tree is converted. Conversion comes first, then animations and sensor routes, and
// only then does the tree enter the graph. A missing root still writes a file with the configured
// world nodes.
int CVRMLConvertVRML::Export(VRMLFormatData *record)
{
    Bar bar(m_ProgressIndicator, "Exporting VRML-file");
    std::unique_ptr<SceneGraph> graph(new SceneGraph());
    c_PrimLayer = record->primLayer;
    c_MaterialLayer = record->materialLayer;
    bar.Phase(0.0, 0.9, CObject::c_InstanceCount, " (Preparing...) ");
    graph->initialize(nullptr, nullptr);
    CObjectExport::Initialize(graph.get(), c_MaterialLayer, this);
    if (c_Config) {
        CreateInfos(graph.get());
        if (c_Config->ExportFog == 1) CreateFog(graph.get());
        if (c_Config->ExportBackground == 1) CreateBackground(graph.get());
    }
    if (m_Root) {
        m_Root->ConvertToVRML();
        if (c_Config && c_Config->ExportAnimations == 1) CreateAnimations(record, graph.get());
        if (c_Config && c_Config->ExportNames == 1) CObjectExport::RouteSensors(m_Root);
        m_Root->AddAllToScene(graph.get());
    }
    bar.Phase(0.9, 0.1, 1, " (Saving...) ");
    const bool saved = graph->save(record->fileName, nullptr, nullptr);
    bar.bar.Advance();
    bar.bar.End();
    graph->clear();
    // The static state still refers to this graph and this converter; it is reset before the graph
    // is destroyed so that no later use finds a dead pointer.
    CObjectExport::Initialize(nullptr, nullptr, nullptr);
    if (!saved) {
        CError error;
        error.code = 8;
        error.line = __LINE__;
        error.file = "ConvVRML";
        ShowError(error, nullptr);
        return 0;
    }
    return 1;
}

// Needs c_Config, which Export tests before the call. Unset title and info texts are written as
// empty strings.
void CVRMLConvertVRML::CreateInfos(SceneGraph *graph)
{
    WorldInfoNode *info = new WorldInfoNode();
    info->setTitle(c_Config->ExportTitle ? c_Config->ExportTitle : "");
    info->addInfo(c_Config->ExportInfo ? c_Config->ExportInfo : "");
    graph->addNode(info, true);
    NavigationInfoNode *nav = new NavigationInfoNode();
    // Cleared so that the list holds just the configured type, whatever the new node began with;
    // the avatar sizes below are treated the same way.
    nav->getTypeField()->clear();
    nav->addType(navigation_type(c_Config->ExportType));
    nav->setSpeed((float)c_Config->ExportSpeed);
    nav->setHeadlight(c_Config->ExportHeadlight != 0);
    nav->setVisibilityLimit((float)c_Config->ExportLimit);
    nav->getAvatarSizeField()->clear();
    // The order matters, since VRML97 reads these by position: collision distance, eye height,
    // then the highest step that can be climbed.
    nav->addAvatarSize((float)c_Config->ExportAvatar1);
    nav->addAvatarSize((float)c_Config->ExportAvatar2);
    nav->addAvatarSize((float)c_Config->ExportAvatar3);
    graph->addNode(nav, true);
}

void CVRMLConvertVRML::CreateFog(SceneGraph *graph)
{
    FogNode *fog = new FogNode();
    // Only the value 1 selects exponential fog; every other value gives linear.
    fog->setFogType(c_Config->ExportFogType == 1 ? "EXPONENTIAL" : "LINEAR");
    const double *c = c_Config->ExportFogColor;
    fog->setColor((float)c[0], (float)c[1], (float)c[2]);
    fog->setVisibilityRange((float)c_Config->ExportFogRange);
    graph->addNode(fog, true);
}

void CVRMLConvertVRML::CreateBackground(SceneGraph *graph)
{
    // Both curves must exist even if just one side is switched on. Leaving here, before the node
    // is made, means nothing has to be freed.
    if (!c_Config->SkyCurve || !c_Config->GroundCurve) return;
    BackgroundNode *back = new BackgroundNode();
    // VRML97 gives the sky one default colour. Left in place, it would come first and shift every
    // sampled colour against its angle.
    back->getSkyColorField()->clear();
    struct Side {
        bool on;
        int values;
        NqOBJ *curve;
        double span;
        MFColor *colors;
        MFFloat *angles;
    };
    // The sky is measured from the zenith down to the nadir, a span of pi; the ground from the
    // nadir up to the horizon, half of that.
    const Side sides[] = {
        {c_Config->ExportSky != 0, c_Config->ExportSkyValues, c_Config->SkyCurve, kPi, back->getSkyColorField(),
         back->getSkyAngleField()},
        {c_Config->ExportGround != 0, c_Config->ExportGroundValues, c_Config->GroundCurve, kPi / 2,
         back->getGroundColorField(), back->getGroundAngleField()},
    };
    for (const Side &s : sides) {
        if (!s.on) continue;
        // At least one step, which keeps the division by n below valid for a configured count of
        // 0.
        const int n = std::max(1, s.values);
        for (int k = 0; k <= n; k++) {
            const double a = (double)k / n * s.span;
            // The curve is evaluated in place with the angle in all three channels, so each
            // channel yields its own colour component for that angle.
            NqVECTOR v = {a, a, a};
            NqSendMsgA3(s.curve, NqCURVM_TRANSFORM_V, NULL, NULL, &v);
            s.colors->addValue((float)std::max(0.0, v.r), (float)std::max(0.0, v.s), (float)std::max(0.0, v.t));
            // VRML97 wants one colour more than angles, because the first colour belongs to angle
            // 0 and has none written. A sky with 2 values gets colours at 0, pi/2 and pi, but only
            // the angles pi/2 and pi.
            if (k >= 1) s.angles->addValue((float)a);
        }
    }
    struct Url {
        const char *text;
        MFString *field;
    };
    const Url urls[] = {
        {c_Config->ExportPanoramaBack, back->getBackUrlField()},
        {c_Config->ExportPanoramaFront, back->getFrontUrlField()},
        {c_Config->ExportPanoramaLeft, back->getLeftUrlField()},
        {c_Config->ExportPanoramaRight, back->getRightUrlField()},
        {c_Config->ExportPanoramaTop, back->getTopUrlField()},
        {c_Config->ExportPanoramaBottom, back->getBottomUrlField()},
    };
    for (const Url &u : urls)
        if (u.text) u.field->addValue(u.text);
    graph->addNode(back, true);
}

// Needs m_Root, which Export has tested. Without an animator on the layer no timer is written and
// no object is animated.
void CVRMLConvertVRML::CreateAnimations(VRMLFormatData *record, SceneGraph *graph)
{
    NqOBJ *animator = nullptr, *layer = record->currentLayer;
    // Without a layer given, the application's current layer.
    if (!layer && g_VRMLApp && NqAppGetRoot(g_VRMLApp)) {
        NqOBJ *list = nullptr;
        NqGetAttrs(NqAppGetRoot(g_VRMLApp), NqNORDA_LayerList, &list, NqTAG_END);
        if (list) NqGetAttrs(list, NqLAYLA_CurrentLayer, &layer, NqTAG_END);
    }
    if (layer) NqGetAttrs(layer, NqLAYA_Animator, &animator, NqTAG_END);
    if (!animator) return;
    // These defaults stand for whatever the animator does not supply; looping is then on.
    NqINT frames = 0, loop = 1;
    NqFLOAT seconds = 0;
    NqGetAttrs(animator, NqARA_Frames, &frames, NqARA_Seconds, &seconds, NqARA_PlayLoop, &loop, NqTAG_END);
    TimeSensorNode *timer = new TimeSensorNode();
    timer->setName("AnimationTimer");
    timer->setStartTime(0.0);
    // A stop time that is not later than the start time is ignored in VRML97, so the timer is not
    // stopped by it.
    timer->setStopTime(-1.0);
    timer->setLoop(loop != 0);
    timer->setCycleInterval(seconds);
    m_Root->ConvertAnimations(timer, seconds, frames);
    graph->addNode(timer, true);
}

// A given text is shown as it is and the error is not consulted; otherwise the message is put
// together from the error in c_ErrorText, cut to its 256 bytes. Import takes the first way to show
// the parser's line and token, Export the second.
void CVRMLConvertVRML::ShowError(const CError &error, const char *text)
{
    if (text) {
        DisplayErrorDialog(text);
        return;
    }
    snprintf(c_ErrorText, sizeof c_ErrorText, "%s\n\n%s\n%s : %i\n", "nqvrml error", error.Text(),
             error.file ? error.file : "", error.line);
    DisplayErrorDialog(c_ErrorText);
}

// Shows a requester at the position of the application window. Without a window, without the
// requester class or if its creation fails, the text goes to the host's error output instead, so
// the message is not lost.
void CVRMLConvertVRML::DisplayErrorDialog(const char *text)
{
    NqOBJ *window = g_VRMLApp ? g_VRMLApp->window : nullptr;
    if (window && text && NqClassFind(NqCLID_REQUEST)) {
        NqINT left = 0, top = 0, width = 0, height = 0;
        NqGetAttrs(window, NqWGA_Left, &left, NqWGA_Top, &top, NqWGA_Width, &width, NqWGA_Height, &height, NqTAG_END);
        // The argument list is variadic, so integers go through NqIntToWord to arrive in the width
        // in which tag values are read.
        NqOBJ *req = (NqOBJ *)NqObjectCreate(NqCLID_REQUEST, NqWGA_Parent, window, NqREQUESTA_Type, NqIntToWord(2),
                                             NqREQUESTA_Text, text, NqREQUESTA_Title, "nqvrml Error", NqREQUESTA_Ok,
                                             NqIntToWord(1), NqWGA_Left, NqIntToWord(left), NqWGA_Top, NqIntToWord(top),
                                             NqTAG_END);
        if (req) {
            NqSendMsgA3(req, NqWGM_REALIZE, NULL, NULL, NULL);
            return;
        }
    }
    if (!text) return;
    NqErrPos("ConvVRML", 436);
    // The text is passed as an argument and not as the format, because a token quoted from the
    // file may contain percent signs.
    Nq_Error("%s", text);
}

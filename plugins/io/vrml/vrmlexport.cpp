// The export tree's converters: the DEF names, the appearance from a primitive's colours, the
// Transform of an object's own transformation, its key-framed animation with the routes from
// the timer, the routes from sensors to what they drive; and the level converter that converts
// its children into its Transform.
#include "plugins/io/vrml/vrmlexport.h"

#include <string.h>

#include <algorithm>

#include "core/nqquat.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "oops/nqtags.h"
#include "plugins/io/vrml/vrmlconvert.h"
#include "plugins/io/vrml/vrmlhost.h"
#include "vrml97/vrml97.h"

using namespace vrml97;

// Turns the export tree into named, placed and animated VRML nodes, using static state shared by
// all converters. Initialize comes first for each export, as it clears the sensor lists and the
// names given. ConvertToVRML then works depth first, moving m_Node from an object's own node to
// the Transform around it. ConvertAnimations adds timers and interpolators to the finished nodes,
// and RouteSensors comes last because it looks for those timers.
SceneGraph *CObjectExport::c_SceneGraph = nullptr;
NqOBJ *CObjectExport::c_MaterialLayer = nullptr;
CVRMLConvert *CObjectExport::c_Converter = nullptr;
// The pointers are borrowed from the export tree, which must therefore live until RouteSensors has
// run.
std::vector<CObjectExport *> CObjectExport::c_Sensors;
std::vector<std::string> CObjectExport::c_SensorTargets;
std::unordered_set<std::string> CObjectExport::c_DefNames;
// Holds the next suffix to try for each base name, so that many equal names do not search from 2
// again each time.
std::unordered_map<std::string, int> CObjectExport::c_DefSuffixes;

namespace {

constexpr NqCLID kProximitySensor = 2154, kTouchSensor = 2155, kVisibilitySensor = 2156;

const CVRMLConfiguration *config() { return CVRMLConvert::c_Config; }

bool is_level(NqOBJ *obj) { return obj && NqObjectIsOfKind(obj, NqCLID_LEVEL) > 0; }

const char *name_of(NqOBJ *obj)
{
    const char *name = nullptr;
    if (obj) NqGetAttrs(obj, NqRA_Name, &name, NqTAG_END);
    return name;
}

// The DEF name made from a host name: a name that does not start with an ASCII letter gets a
// leading "_"; blanks, control and non-ASCII bytes, quotes and # , . [ ] \ { } become "_".
std::string def_name(const char *name)
{
    std::string out;
    const unsigned char first = (unsigned char)name[0];
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) out = "_";
    out += name;
    // Bytes from 128 up are negative as signed char, so one comparison catches them together with
    // blanks and control characters. The name "2nd Box" becomes "_2nd_Box".
    for (char &c : out)
        if ((signed char)c <= 32 || strchr("\"'#,.[]\\{}", c)) c = '_';
    return out;
}

bool given(const std::string &name) { return CObjectExport::c_DefNames.count(name) > 0; }

// The name, or the first of name_2, name_3, ... not given yet in this file; taken.
std::string unique_name(const std::string &name)
{
    std::string out = name;
    // emplace starts a new counter at 2 and leaves an existing one alone; the reference stores the
    // progress for the next call. Three objects named Box get Box, Box_2 and Box_3. The
    // _Transformation form must be free as well, because SetName may take it.
    int &n = CObjectExport::c_DefSuffixes.emplace(name, 2).first->second;
    while (given(out) || given(out + "_Transformation")) out = name + "_" + std::to_string(n++);
    CObjectExport::c_DefNames.insert(out);
    return out;
}

void set_vec(SFVec3f *f, const NqVECTOR &v) { f->setValue((float)v.r, (float)v.s, (float)v.t); }

} // namespace

CObjectExport::CObjectExport(NqOBJ *object) { m_Object = object; }
CObjectExport::~CObjectExport() = default;

void CObjectExport::Initialize(SceneGraph *graph, NqOBJ *materialLayer, CVRMLConvert *converter)
{
    c_SceneGraph = graph;
    c_MaterialLayer = materialLayer;
    c_Converter = converter;
    // The statics outlive one export: old entries would point at sensors of an earlier tree and
    // push fresh names on to needless suffixes.
    c_Sensors.clear();
    c_SensorTargets.clear();
    c_DefNames.clear();
    c_DefSuffixes.clear();
}

const char *CObjectExport::DefName(const Node *node)
{
    const char *name = node ? node->getName() : nullptr;
    return name ? name : "";
}

void CObjectExport::SetName(Node *inner)
{
    if (!config() || !config()->ExportNames || !m_Node) return;
    const char *name = name_of(m_Object);
    if (!name || !*name) return;
    const std::string def = unique_name(def_name(name));
    // A wrapped Shape named Box becomes Box and its Transform Box_Transformation; a level whose
    // Transform is its own node gets the plain Box.
    if (inner && inner != m_Node) {
        inner->setName(def.c_str());
        const std::string outer = def + "_Transformation";
        // Reserved too, so that a later object really called Box_Transformation moves on to a
        // suffix.
        c_DefNames.insert(outer);
        m_Node->setName(outer.c_str());
    } else {
        m_Node->setName(def.c_str());
    }
}

void CObjectExport::CreateAppearance(ShapeNode *shape, const char *materialName)
{
    if (!shape || !m_Object) return;
    NqVECTOR color = {1, 1, 1}, specular = {0, 0, 0}, illumination = {0, 0, 0}, transparency = {0, 0, 0};
    NqGetAttrs(m_Object, NqPRIMA_Color, &color, NqPRIMA_SpecularColor, &specular, NqPRIMA_Illumination, &illumination,
               NqPRIMA_Transparency, &transparency, NqTAG_END);
    MaterialNode *material = new MaterialNode();
    material->setDiffuseColor((float)color.r, (float)color.s, (float)color.t);
    material->setEmissiveColor((float)illumination.r, (float)illumination.s, (float)illumination.t);
    material->setSpecularColor((float)specular.r, (float)specular.s, (float)specular.t);
    // VRML has a single transparency, so the three channels are averaged: (0.2, 0.4, 0.6) gives
    // 0.4.
    material->setTransparency((float)((transparency.r + transparency.s + transparency.t) / 3.0));
    const char *texture = nullptr;
    // The material's texture comes first; the object's own texture map is asked for only when this
    // gives null.
    if (m_Parent && c_Converter) texture = c_Converter->GetTextureNameFromMaterial(materialName);
    if (!texture) NqGetAttrs(m_Object, NqPRIMA_UVTextureMap, &texture, NqTAG_END);
    AppearanceNode *appearance = new AppearanceNode();
    if (texture && *texture) {
        ImageTextureNode *image = new ImageTextureNode();
        image->addUrl(texture);
        if (!appearance->addChildNode(image)) delete image;
    }
    if (!appearance->addChildNode(material)) delete material;
    if (!shape->addChildNode(appearance)) delete appearance;
}

float *CObjectExport::GetAxisAngle(const NqVECTOR *hpb)
{
    // The caller gets a pointer to this one array, so it must use the values before the next call
    // overwrites them.
    static float rotation[4];
    NqVECTOR axis = {0, 0, 1};
    const NqFLOAT angle = NqHPBToAxAngle(&axis, hpb);
    rotation[0] = (float)axis.r;
    rotation[1] = (float)axis.s;
    rotation[2] = (float)axis.t;
    // Both the fixed rotation and the animation keys come from here, so they share this change of
    // sign.
    rotation[3] = (float)-angle;
    return rotation;
}

void CObjectExport::ConvertToVRML()
{
    // A root level without a node of its own ends here, so it gets neither placement nor name.
    if (!m_Object || !m_Node) return;
    if (config() && config()->ExportAppearance) CreateAppearance(m_Shape, nullptr);
    NqVECTOR translate = {0, 0, 0}, scale = {1, 1, 1}, rotate = {0, 0, 0};
    NqGetAttrs(m_Object, NqPRIMA_MatrixTranslate, &translate, NqPRIMA_MatrixScale, &scale, NqPRIMA_MatrixRotate,
               &rotate, NqTAG_END);
    Node *inner = m_Node;
    TransformNode *transform = nullptr;
    // The level conversion has already made a Transform for a level; reusing it keeps the
    // placement from being wrapped in a second one.
    if (is_level(m_Object) && m_Node->isNode("Transform")) {
        transform = static_cast<TransformNode *>(m_Node);
    } else {
        transform = new TransformNode();
        if (!transform->addChildNode(m_Node)) {
            delete transform;
            return;
        }
        m_Node = transform;
    }
    set_vec(transform->getTranslationField(), translate);
    set_vec(transform->getScaleField(), scale);
    const float *r = GetAxisAngle(&rotate);
    transform->setRotation(r[0], r[1], r[2], r[3]);
    SetName(inner);
}

void CObjectExport::ConvertAnimations(TimeSensorNode *timer, double seconds, int frames)
{
    if (!m_Object || !m_Node || !timer || frames <= 0) return;
    if (!NqSendMsgA3(m_Object, NqTTM_ISANIMATED, NULL, NULL, NULL)) return;
    // The order is shared with animated[] and with move, size and turn below.
    const NqINT tags[3] = {NqPRIMA_MatrixTranslate, NqPRIMA_MatrixScale, NqPRIMA_MatrixRotate};
    bool animated[3];
    for (int k = 0; k < 3; k++)
        animated[k] =
            NqSendMsgA3(m_Object, NqTTM_GETANIMATIONCURVE, NqIntToWord(tags[k]), NULL, NqIntToWord(-1)) != NULL;
    if (!animated[0] && !animated[1] && !animated[2]) return;
    const char *name = name_of(m_Object);
    NqFLOAT now = 0;
    // Sampling moves the object through time, so its present time is kept here and put back after
    // the loop.
    NqGetAttrs(m_Object, NqTTA_Time, &now, NqTAG_END);
    const std::string def = DefName(m_Node);

    TimeSensorNode *driver = timer;
    // RouteSensors sets startTime and stopTime on a target's timer. On the shared timer that would
    // start and stop the whole scene, so a sensor's target gets its own timer with the same loop
    // and cycle.
    if (IsSensorTarget(name)) {
        TimeSensorNode *own = new TimeSensorNode();
        own->setName((def + "_Timer").c_str());
        own->setStartTime(0.0);
        // VRML ignores a stopTime that is not later than startTime, so this timer has no stop
        // until a sensor sends one.
        own->setStopTime(-1.0);
        own->setLoop(timer->getLoop());
        own->setCycleInterval(timer->getCycleInterval());
        if (m_Node->addChildNode(own))
            driver = own;
        else
            delete own;
    }
    PositionInterpolatorNode *move = animated[0] ? new PositionInterpolatorNode() : nullptr;
    PositionInterpolatorNode *size = animated[1] ? new PositionInterpolatorNode() : nullptr;
    OrientationInterpolatorNode *turn = animated[2] ? new OrientationInterpolatorNode() : nullptr;

    NqSendMsgA3(m_Object, NqTTM_BEGINANIM, NULL, NULL, NULL);
    for (int i = 0; i < frames; i++) {
        // The keys are the frames' fractions of the cycle, whatever its length.
        const double key = (double)i / frames;
        // With 4 frames over 2 seconds the keys are 0, 0.25, 0.5 and 0.75, sampled at 0, 0.5, 1
        // and 1.5 seconds.
        NqFLOAT t = key * seconds;
        NqWORD zero = 0;
        // The object must be moved to time t before its matrix attributes are read, or each key
        // would repeat the same pose.
        NqSendMsgA3(m_Object, NqTTM_TIME, &zero, NULL, &t);
        NqVECTOR translate = {0, 0, 0}, scale = {1, 1, 1}, rotate = {0, 0, 0};
        NqGetAttrs(m_Object, NqPRIMA_MatrixTranslate, &translate, NqPRIMA_MatrixScale, &scale, NqPRIMA_MatrixRotate,
                   &rotate, NqTAG_END);
        if (move) {
            move->addKey((float)key);
            move->addKeyValue((float)translate.r, (float)translate.s, (float)translate.t);
        }
        if (size) {
            size->addKey((float)key);
            size->addKeyValue((float)scale.r, (float)scale.s, (float)scale.t);
        }
        if (turn) {
            const float *r = GetAxisAngle(&rotate);
            turn->addKey((float)key);
            turn->addKeyValue(r[0], r[1], r[2], r[3]);
        }
    }
    NqWORD zero = 0;
    NqSendMsgA3(m_Object, NqTTM_TIME, &zero, NULL, &now);
    NqSendMsgA3(m_Object, NqTTM_ENDANIM, NULL, NULL, NULL);

    struct Made {
        Node *node;
        const char *prefix;
        const char *field;
    };
    const Made made[] = {{move, "Trans_", "translation"}, {size, "Scale_", "scale"}, {turn, "Rotate_", "rotation"}};
    for (const Made &m : made) {
        if (!m.node) continue;
        m.node->setName((std::string(m.prefix) + def).c_str());
        if (!m_Node->addChildNode(m.node)) {
            delete m.node;
            continue;
        }
        if (c_SceneGraph) {
            // The timer feeds the interpolator, and the interpolator feeds the field of the
            // Transform that its row in the table names.
            c_SceneGraph->addRoute(driver, "fraction_changed", m.node, "set_fraction");
            c_SceneGraph->addRoute(m.node, "value_changed", m_Node, m.field);
        }
    }
}

bool CObjectExport::IsSensorTarget(const char *name)
{
    // Targets are kept as host names, so the comparison is with the object's name and not its DEF
    // name.
    if (!name) return false;
    for (const std::string &target : c_SensorTargets)
        if (target == name) return true;
    return false;
}

void CObjectExport::RouteSensors(CObjectExportLevel *root)
{
    if (!root || !c_SceneGraph) return;
    for (size_t i = 0; i < c_Sensors.size() && i < c_SensorTargets.size(); i++) {
        CObjectExport *sensor = c_Sensors[i];
        Node *from = sensor->m_Node;
        if (!from) continue;
        // Events leave from the sensor itself, which after a base conversion is the first child of
        // its Transform; a touch sensor stands bare and is used directly.
        if (from->isNode("Transform") && from->getNChildNodes() > 0) from = from->getChildNode(0);
        if (c_SensorTargets[i].empty()) continue;
        Node *to = root->FindNode(c_SensorTargets[i].c_str());
        if (!to) continue;
        // The route must end at a node with a startTime: the clip of a Sound, or else the
        // TimeSensor that ConvertAnimations put under the target. A Transform with neither gets no
        // route.
        if (to->isNode("Transform") && to->getNChildNodes() > 0) {
            Node *first = to->getChildNode(0);
            if (first->isNode("Sound") && first->getNChildNodes() > 0) {
                to = first->getChildNode(0);
            } else {
                Node *timer = to->getChildNode("TimeSensor");
                if (!timer) continue;
                to = timer;
            }
        }
        NqCLID clid = 0;
        NqGetAttrs(sensor->m_Object, NqRA_ClassID, &clid, NqTAG_END);
        if (clid == kProximitySensor || clid == kVisibilitySensor) {
            c_SceneGraph->addRoute(from, "enterTime", to, "startTime");
            c_SceneGraph->addRoute(from, "exitTime", to, "stopTime");
        } else if (clid == kTouchSensor) {
            // A touch only starts its target; no route stops it again.
            c_SceneGraph->addRoute(from, "touchTime", to, "startTime");
        }
    }
}

CObjectExportLevel::CObjectExportLevel(NqOBJ *object) : CObjectExport(object) {}

CObjectExportLevel::~CObjectExportLevel()
{
    // Each level owns its children, so deleting the root frees the whole export tree.
    for (CObjectExport *child : m_Children) delete child;
}

void CObjectExportLevel::AddChild(CObjectExport *child)
{
    m_Children.push_back(child);
    m_ChildCount++;
}

void CObjectExportLevel::ConvertToVRML()
{
    static const char *const kGroups[] = {"Anchor",    "Billboard", "Collision", "Group",
                                          "Transform", "Inline",    "LOD",       "Switch"};
    Node *group = nullptr;
    // Only these types take the children into themselves; beside other nodes, such as a light or a
    // Shape, the children go into the Transform.
    if (m_Node)
        for (const char *type : kGroups)
            if (m_Node->isNode(type)) group = m_Node;
    TransformNode *transform = nullptr;
    // The root gets no Transform, since AddAllToScene puts its children straight into the scene.
    if (m_Parent) {
        transform = new TransformNode();
        if (m_Node) {
            if (!transform->addChildNode(m_Node)) {
                delete transform;
                return;
            }
        } else {
            // Shapes prepared for this level serve only when it has no node of its own. The
            // material list may be shorter, and shapes beyond its end get no material name.
            for (size_t i = 0; i < m_ShapeList.size(); i++) {
                ShapeNode *shape = m_ShapeList[i];
                if (!shape) continue;
                if (config() && config()->ExportAppearance)
                    CreateAppearance(shape, i < m_ShapeMaterials.size() ? m_ShapeMaterials[i].c_str() : nullptr);
                if (!transform->addChildNode(shape)) delete shape;
            }
            m_ShapeList.clear();
        }
        m_Node = transform;
    }
    const bool visible_only = config() && config()->ExportVisible;
    for (CObjectExport *child : m_Children) {
        // A hidden child is skipped together with everything below it.
        if (visible_only && child->m_Object &&
            (NqSendMsgA3(child->m_Object, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE)) ||
             NqSendMsgA3(child->m_Object, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_RTINVISIBLE))))
            continue;
        child->ConvertToVRML();
        if (m_Parent && child->m_Node) {
            Node *into = group ? group : transform;
            if (into) into->addChildNode(child->m_Node);
        }
        if (c_ProgressBar) c_ProgressBar->Advance();
    }
    // Runs after the children, so they take their names first: a child Box inside a level Box
    // keeps the plain name and the level becomes Box_2.
    CObjectExport::ConvertToVRML();
}

void CObjectExportLevel::ConvertAnimations(TimeSensorNode *timer, double seconds, int frames)
{
    if (m_Parent) CObjectExport::ConvertAnimations(timer, seconds, frames);
    for (CObjectExport *child : m_Children) child->ConvertAnimations(timer, seconds, frames);
}

void CObjectExportLevel::AddAllToScene(SceneGraph *graph)
{
    if (!graph) return;
    // Only direct children are added, as deeper nodes already hang below them.
    for (CObjectExport *child : m_Children)
        if (child->m_Node) graph->addNode(child->m_Node, true);
}

Node *CObjectExportLevel::FindNode(NqOBJ *object) const
{
    for (CObjectExport *child : m_Children) {
        // A match ends the search even when its node is null. The level the search starts from is
        // not compared itself.
        if (child->m_Object == object) return child->m_Node;
        if (child->IsLevel())
            if (Node *found = static_cast<CObjectExportLevel *>(child)->FindNode(object)) return found;
    }
    return nullptr;
}

Node *CObjectExportLevel::FindNode(const char *name) const
{
    if (!name) return nullptr;
    for (CObjectExport *child : m_Children) {
        const char *own = name_of(child->m_Object);
        // Host names may repeat; the first match in depth-first order is taken.
        if (own && !strcmp(own, name)) return child->m_Node;
        if (child->IsLevel())
            if (Node *found = static_cast<CObjectExportLevel *>(child)->FindNode(name)) return found;
    }
    return nullptr;
}

void CObjectExportLevel::SetMaterial(const char *name)
{
    // The flag tells a null name, which clears the material, from an empty one, which still counts
    // as set.
    m_HasMaterial = name != nullptr;
    m_Material = name ? name : "";
}

// The importers of VRML97's grouping and reference nodes (as the VRML-only objects), of its
// lights (the host's light sources), viewpoints (cameras), sensors and sounds.
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqlight.h"
#include "nqobj/nqmapping.h"
#include "plugins/io/vrml/vrmlnodes.h"
#include "plugins/io/vrml/vrmlprim.h"
#include "vrml97/vrml97.h"
#include "vrmlpriv.h"

using namespace vrml97;
using namespace vrmlgeom;

namespace {

// Returns a strdup copy that the caller must release with free, or null for null and empty text,
// so the members below are either null or hold real text.
char *copy_of(const char *text) { return text && *text ? strdup(text) : nullptr; }
// The first entry of a text list, when there is one and it is not empty.
char *first_of(const MFString *list) { return list && list->getSize() > 0 ? copy_of(list->get1Value(0)) : nullptr; }
NqVECTOR vec(const float *v) { return NqVECTOR{v[0], v[1], v[2]}; }
NqVECTOR vec_of(const SFVec3f *f) { return vec(f->getValue()); }

} // namespace

// Converts by cutting off the fraction: 2.9 gives 2 and -2.9 gives -2. Casting a double outside
// the range of int is undefined in C++, so 1e12 is held at INT_MAX before the cast.
int WholeSeconds(double seconds)
{
    // NaN is unequal to itself. It has to be caught first, because it fails both range tests and
    // would otherwise reach the cast.
    if (!(seconds == seconds)) return 0;
    if (seconds >= (double)INT_MAX) return INT_MAX;
    if (seconds <= (double)INT_MIN) return INT_MIN;
    return (int)seconds;
}

// ---- groups ----

CObjectImportAnchor::~CObjectImportAnchor()
{
    // These are the strdup copies Prepare made. They stay owned by the importer after Create has
    // passed them on, and free accepts null for the ones that were not given.
    free(m_Parameter);
    free(m_Url);
    free(m_Description);
}

// Reads the anchor's texts, then lets the level make and prepare the children. The m_Prepared test
// keeps a second call from overwriting the owned strings and from adding the children again.
void CObjectImportAnchor::Prepare(SceneGraph &graph)
{
    if (m_Prepared || !m_Node) return;
    AnchorNode *a = static_cast<AnchorNode *>(m_Node);
    m_Url = first_of(a->getUrlField());
    m_Parameter = first_of(a->getParameterField());
    m_Description = copy_of(a->getDescription());
    // The level's Prepare does not set m_Prepared itself, so the grouping importers here set it
    // after the call.
    CObjectImportLevel::Prepare(graph);
    // A default taken from the node type; the parent level calls ParseDefName after Prepare, and a
    // DEF name then replaces it.
    m_Name = "Anchor";
    m_Prepared = true;
}

void CObjectImportAnchor::Create()
{
    // m_Matrix is still the identity here, since the level calls SetupMatrix for a Transform node
    // and for no other type.
    m_Object = (NqOBJ *)NqObjectCreate(NqCLID_PRIMANCHOR, NqPRIMA_Matrix, m_Matrix, NqANCHORA_Parameter, m_Parameter,
                                       NqANCHORA_Url, m_Url, NqANCHORA_Description, m_Description, NqTAG_END);
    if (!m_Object) return;
    NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
    // CreateChildren appends to m_Object, so the object must exist first. When its creation fails,
    // the children are not created either.
    CreateChildren();
}

void CObjectImportBillboard::Prepare(SceneGraph &graph)
{
    if (m_Prepared || !m_Node) return;
    // Kept in a member because Create passes the axis by address.
    m_Axis = vec_of(static_cast<BillboardNode *>(m_Node)->getAxisOfRotationField());
    CObjectImportLevel::Prepare(graph);
    m_Name = "Billboard";
    m_Prepared = true;
}

void CObjectImportBillboard::Create()
{
    m_Object = (NqOBJ *)NqObjectCreate(NqCLID_PRIMBILLBOARD, NqPRIMA_Matrix, m_Matrix, NqBILLBOARDA_AxisOfRotation,
                                       &m_Axis, NqTAG_END);
    if (!m_Object) return;
    NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
    CreateChildren();
}

void CObjectImportCollision::Prepare(SceneGraph &graph)
{
    if (m_Prepared || !m_Node) return;
    // Held as 0 or 1, the form in which Create hands it over as an integer word.
    m_Collide = static_cast<CollisionNode *>(m_Node)->getCollide() ? 1 : 0;
    CObjectImportLevel::Prepare(graph);
    m_Name = "Collision";
    m_Prepared = true;
}

void CObjectImportCollision::Create()
{
    m_Object = (NqOBJ *)NqObjectCreate(NqCLID_PRIMCOLLISION, NqPRIMA_Matrix, m_Matrix, NqCOLLISIONA_Collide,
                                       NqIntToWord(m_Collide), NqTAG_END);
    if (!m_Object) return;
    NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
    CreateChildren();
}

void CObjectImportLOD::Prepare(SceneGraph &graph)
{
    if (m_Prepared || !m_Node) return;
    LODNode *lod = static_cast<LODNode *>(m_Node);
    m_Center = vec_of(lod->getCenterField());
    // Range n belongs to level n + 1, because the first level has no range of its own; Create does
    // the matching.
    for (float r : lod->getRangeField()->values()) m_Ranges.push_back(r);
    CObjectImportLevel::Prepare(graph);
    m_Name = "LOD";
    m_Prepared = true;
}

void CObjectImportLOD::Create()
{
    m_Object = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLOD, NqPRIMA_Matrix, m_Matrix, NqLODA_Center, &m_Center, NqTAG_END);
    if (!m_Object) return;
    NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
    // The children must be in the level before the loop below, which finds them by asking the new
    // object for its parts.
    CreateChildren();
    // The levels in order: the first is shown from distance 0, each later one from its range.
    // A mapping follows its object in the level and is no level of its own.
    size_t level = 0;
    NqOBJ *sub;
    // Asks for the parts by number until none is returned. k counts everything in the level, while
    // `level` counts the parts that are not mappings.
    for (intptr_t k = 0; (sub = (NqOBJ *)NqSendMsgA3(m_Object, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)k)); k++) {
        if (NqObjectIsOfKind(sub, NqCLID_MAPPING) > 0) continue;
        // With ranges 10 and 50 and three levels, the first gets nothing, the second 10 and the
        // third 50. Levels beyond the list, and ranges that are infinite or NaN, are left without
        // the attribute.
        if (level > 0 && level - 1 < m_Ranges.size() && isfinite(m_Ranges[level - 1])) {
            // A local NqFLOAT, because the attribute is passed by address.
            NqFLOAT range = m_Ranges[level - 1];
            NqSetAttrs(sub, NqLODA_Range, &range, NqTAG_END);
        }
        level++;
    }
}

// The choice is stored as the file gives it; Create limits it.
void CObjectImportSwitch::Prepare(SceneGraph &graph)
{
    if (m_Prepared || !m_Node) return;
    m_WhichChoice = static_cast<SwitchNode *>(m_Node)->getWhichChoice();
    CObjectImportLevel::Prepare(graph);
    m_Name = "Switch";
    m_Prepared = true;
}

void CObjectImportSwitch::Create()
{
    // In VRML97 -1 chooses no child. Smaller values are brought to -1, so -5 becomes -1 while 2
    // stays 2. There is no upper limit here.
    m_Object = (NqOBJ *)NqObjectCreate(NqCLID_PRIMSWITCH, NqPRIMA_Matrix, m_Matrix, NqSWITCHA_WhichChoice,
                                       NqIntToWord(m_WhichChoice < -1 ? -1 : m_WhichChoice), NqTAG_END);
    if (!m_Object) return;
    NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
    CreateChildren();
}

CObjectImportInline::~CObjectImportInline() { free(m_Url); }

// Keeps the first URL of the list and opens nothing. m_Url stays null when the list is empty or
// its first entry is.
void CObjectImportInline::Prepare(SceneGraph &)
{
    if (m_Prepared || !m_Node) return;
    m_Url = first_of(static_cast<InlineNode *>(m_Node)->getUrlField());
    m_Name = "Inline";
    m_Prepared = true;
}

void CObjectImportInline::Create()
{
    m_Object = (NqOBJ *)NqObjectCreate(NqCLID_PRIMINLINE, NqINLINEA_Url, m_Url, NqTAG_END);
    if (m_Object) NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
}

// ---- lights and viewpoints ----

void CObjectImportLight::Prepare(SceneGraph &)
{
    if (m_Prepared || !m_Node) return;
    m_Prepared = true;
    // Shared by the three kinds of light below; the fourth component is fixed at 1.
    auto colour = [this](const SFColor *c) { m_Diffuse = NqFLOATCOLOR{c->getRed(), c->getGreen(), c->getBlue(), 1}; };
    if (m_Node->isNode("PointLight")) {
        PointLightNode *l = static_cast<PointLightNode *>(m_Node);
        // m_Kind decides in Create which object is made: 1 for directional, 2 for spot, and
        // anything else for a point light.
        m_Kind = 0;
        m_Name = "PointLight";
        m_Center = vec_of(l->getLocationField());
        m_Intensity = l->getIntensity();
        // The radius travels as the length of a vector along r: a radius of 100 gives (100, 0, 0).
        m_Ray = NqVECTOR{l->getRadius(), 0, 0};
        colour(l->getColorField());
    } else if (m_Node->isNode("SpotLight")) {
        SpotLightNode *l = static_cast<SpotLightNode *>(m_Node);
        m_Kind = 2;
        m_Name = "SpotLight";
        m_Center = vec_of(l->getLocationField());
        m_Intensity = l->getIntensity();
        NqVECTOR d = vec_of(l->getDirectionField());
        // The direction in a file may have any length. It is brought to length 1 before being
        // multiplied by the radius, so its own length does not change the reach: (0, 0, -2) with
        // radius 100 gives (0, 0, -100).
        VNorm(&d);
        const double radius = l->getRadius();
        d = NqVECTOR{d.r * radius, d.s * radius, d.t * radius};
        m_BeamWidth = l->getBeamWidth();
        m_CutOffAngle = l->getCutOffAngle();
        // The half angles turn the two cone points below, while the whole values are kept for the
        // object's two angle attributes. A beam width of 0.5 radians turns the inner point by
        // 0.25.
        m_CutOffHalf = (float)(l->getCutOffAngle() * 0.5f);
        m_BeamHalf = (float)(l->getBeamWidth() * 0.5f);
        // Both cone points are made by turning d about this same axis, each by its own half angle.
        const NqVECTOR p = horizontal_perpendicular(d);
        const NqVECTOR origin = {0, 0, 0};
        // The inner cone point from the beam, the outer from the cut-off, as the light keeps
        // them.
        NqMATRIX turn;
        // The turn is about the origin, so d must still be relative to the light here. The centre
        // is added to each result afterwards, and to d itself last, once both turns are done.
        NqMxRotate(turn, &origin, &p, m_BeamHalf);
        NqMxTransform(&m_Cone1, turn, &d);
        m_Cone1 = add(m_Cone1, m_Center);
        NqMxRotate(turn, &origin, &p, m_CutOffHalf);
        NqMxTransform(&m_Cone2, turn, &d);
        m_Cone2 = add(m_Cone2, m_Center);
        m_Ray = add(d, m_Center);
        colour(l->getColorField());
    } else if (m_Node->isNode("DirectionalLight")) {
        DirectionalLightNode *l = static_cast<DirectionalLightNode *>(m_Node);
        m_Kind = 1;
        m_Name = "DirectionalLight";
        m_Intensity = l->getIntensity();
        // Taken as given, without bringing it to length 1 and without a radius.
        m_Ray = vec_of(l->getDirectionField());
        colour(l->getColorField());
    }
}

void CObjectImportLight::Create()
{
    if (m_Kind == 1) {
        m_Object = (NqOBJ *)NqObjectCreate(NqCLID_DISTANTLIGHT, 505500, &m_Center, 505501, &m_Ray, NqTAG_END);
    } else if (m_Kind == 2) {
        // Copies of type NqFLOAT, because the angles are passed by address.
        NqFLOAT inner = m_BeamWidth, outer = m_CutOffAngle;
        m_Object =
            (NqOBJ *)NqObjectCreate(NqCLID_SPOTLIGHT, NqLSSA_Center, &m_Center, NqLSSA_Ray, &m_Ray, NqLSSA_A1, &m_Cone1,
                                    NqLSSA_A2, &m_Cone2, NqLSSA_Angle1, &inner, NqLSSA_Angle2, &outer, NqTAG_END);
    } else {
        m_Object = (NqOBJ *)NqObjectCreate(NqCLID_LIGHTPOINT, NqLSPA_Center, &m_Center, NqLSPA_Ray, &m_Ray, NqTAG_END);
    }
    if (!m_Object) return;
    NqFLOAT intensity = m_Intensity;
    // The fourth component of m_Diffuse is dropped; the colour attribute gets three.
    NqVECTOR colour = {m_Diffuse.red, m_Diffuse.green, m_Diffuse.blue};
    NqSetAttrs(m_Object, NqLSA_Intensity, &intensity, NqPRIMA_Color, &colour, NqTAG_END);
    NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
}

// Turns position, orientation and field of view into four points in space: the eye, the point
// looked at, and one point each above and beside that one.
void CObjectImportViewpoint::Prepare(SceneGraph &)
{
    if (m_Prepared || !m_Node) return;
    ViewpointNode *v = static_cast<ViewpointNode *>(m_Node);
    m_Name = "Viewpoint";
    m_Eye = vec_of(v->getPositionField());
    const SFRotation *o = v->getOrientationField();
    const NqVECTOR origin = {0, 0, 0}, axis = {o->getX(), o->getY(), o->getZ()};
    NqMATRIX r;
    // The angle changes sign, as it does for the rotations in SetupMatrix.
    NqMxRotate(r, &origin, &axis, -o->getAngle());
    // Half the height of the view at distance 1 from the eye. A field of view of 90 degrees gives
    // 1; VRML97's default of 0.785398 gives about 0.414.
    const float t = tanf(v->getFieldOfView() * 0.5f);
    // An unturned VRML97 viewpoint looks along -z, with y up and x to the right.
    const NqVECTOR ahead = {0, 0, -1}, upward = {0, 1, 0}, sideways = {1, 0, 0};
    NqVECTOR a, u, s;
    NqMxTransform(&a, r, &ahead);
    NqMxTransform(&u, r, &upward);
    NqMxTransform(&s, r, &sideways);
    // The point looked at lies one unit ahead, the distance for which t was worked out. An
    // unturned eye at (0, 0, 10) with t = 1 gives look (0, 0, 9), up (0, 1, 9) and side (1, 0, 9).
    m_Look = add(a, m_Eye);
    m_Up = add(NqVECTOR{u.r * t, u.s * t, u.t * t}, m_Look);
    m_Side = add(NqVECTOR{s.r * t, s.s * t, s.t * t}, m_Look);
    m_Prepared = true;
}

void CObjectImportViewpoint::Create()
{
    m_Object = (NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqCAMA_Position, &m_Eye, NqCAMA_Direction, &m_Look, NqCAMA_Up,
                                       &m_Up, NqCAMA_Side, &m_Side, NqTAG_END);
    if (m_Object) NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
}

// ---- sensors and sounds ----

void CObjectImportSensorProximity::Prepare(SceneGraph &)
{
    if (m_Prepared || !m_Node) return;
    ProximitySensorNode *s = static_cast<ProximitySensorNode *>(m_Node);
    m_Name = "Proximity Sensor";
    m_Enabled = s->getEnabled() ? 1 : 0;
    // Centre and size are kept as members because Create passes them by address.
    m_Center = vec_of(s->getCenterField());
    m_Size = vec_of(s->getSizeField());
    m_Prepared = true;
}

void CObjectImportSensorProximity::Create()
{
    m_Object = (NqOBJ *)NqObjectCreate(NqCLID_PRIMSENSORPROXIMITY, NqPROXSENSA_Center, &m_Center, NqPROXSENSA_Size,
                                       &m_Size, NqPROXSENSA_Enabled, NqIntToWord(m_Enabled), NqTAG_END);
    if (m_Object) NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
}

void CObjectImportSensorVisibility::Prepare(SceneGraph &)
{
    if (m_Prepared || !m_Node) return;
    VisibilitySensorNode *s = static_cast<VisibilitySensorNode *>(m_Node);
    m_Name = "Visibility Sensor";
    m_Enabled = s->getEnabled() ? 1 : 0;
    m_Center = vec_of(s->getCenterField());
    m_Size = vec_of(s->getSizeField());
    m_Prepared = true;
}

void CObjectImportSensorVisibility::Create()
{
    m_Object = (NqOBJ *)NqObjectCreate(NqCLID_PRIMSENSORVISIBILITY, NqVISSENSA_Center, &m_Center, NqVISSENSA_Size,
                                       &m_Size, NqVISSENSA_Enabled, NqIntToWord(m_Enabled), NqTAG_END);
    if (m_Object) NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
}

// A touch sensor has no box of its own, so the enabled flag is the one value read.
void CObjectImportSensorTouch::Prepare(SceneGraph &)
{
    if (m_Prepared || !m_Node) return;
    m_Name = "Touch Sensor";
    m_Enabled = static_cast<TouchSensorNode *>(m_Node)->getEnabled() ? 1 : 0;
    m_Prepared = true;
}

void CObjectImportSensorTouch::Create()
{
    m_Object = (NqOBJ *)NqObjectCreate(NqCLID_PRIMSENSORTOUCH, NqTOUCHSENSA_Enabled, NqIntToWord(m_Enabled), NqTAG_END);
    if (m_Object) NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
}

CObjectImportSound::~CObjectImportSound()
{
    // Both stay null when the sound has no AudioClip or the clip gives no text; free accepts that.
    free(m_Url);
    free(m_Description);
}

void CObjectImportSound::Prepare(SceneGraph &)
{
    if (m_Prepared || !m_Node) return;
    SoundNode *s = static_cast<SoundNode *>(m_Node);
    m_Name = "Sound";
    m_Direction = vec_of(s->getDirectionField());
    m_Location = vec_of(s->getLocationField());
    m_Intensity = s->getIntensity();
    m_MaxBack = s->getMaxBack();
    m_MinBack = s->getMinBack();
    m_MaxFront = s->getMaxFront();
    m_MinFront = s->getMinFront();
    m_Priority = s->getPriority();
    m_Spatialize = s->getSpatialize() ? 1 : 0;
    // Looks at the first child alone. If it is not an AudioClip, the clip members keep the values
    // they had and the sound is still made.
    Node *source = s->getChildNodes();
    if (source && source->isNode("AudioClip")) {
        AudioClipNode *clip = static_cast<AudioClipNode *>(source);
        m_Url = first_of(clip->getUrlField());
        m_Description = copy_of(clip->getDescription());
        m_Loop = clip->getLoop() ? 1 : 0;
        m_Pitch = clip->getPitch();
        // The times are handed over as whole numbers, so fractions are lost: a start at 12.75
        // becomes 12.
        m_StartTime = WholeSeconds(clip->getStartTime());
        m_StopTime = WholeSeconds(clip->getStopTime());
    }
    m_Prepared = true;
}

void CObjectImportSound::Create()
{
    // The members are copied into NqFLOAT variables because these attributes are passed by
    // address; the flags and times go by value.
    NqFLOAT pitch = m_Pitch, priority = m_Priority, intensity = m_Intensity, max_back = m_MaxBack, min_back = m_MinBack,
            max_front = m_MaxFront, min_front = m_MinFront;
    m_Object = (NqOBJ *)NqObjectCreate(
        NqCLID_PRIMSOUND, NqSOUNDA_Url, m_Url, NqSOUNDA_Description, m_Description, NqSOUNDA_Loop, NqIntToWord(m_Loop),
        NqSOUNDA_Pitch, &pitch, NqSOUNDA_StartTime, NqIntToWord(m_StartTime), NqSOUNDA_StopTime,
        NqIntToWord(m_StopTime), NqSOUNDA_Direction, &m_Direction, NqSOUNDA_Location, &m_Location, NqSOUNDA_Priority,
        &priority, NqSOUNDA_Intensity, &intensity, NqSOUNDA_MaxBack, &max_back, NqSOUNDA_MinBack, &min_back,
        NqSOUNDA_MaxFront, &max_front, NqSOUNDA_MinFront, &min_front, NqSOUNDA_Spatialize, NqIntToWord(m_Spatialize),
        NqTAG_END);
    if (m_Object) NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
}

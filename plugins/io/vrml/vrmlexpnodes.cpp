// The exporters of the VRML-only objects (groups, inline, sensors, sound), of the host's
// instances (a USE of the node written before), lights and cameras.
#include <math.h>
#include <string.h>

#include <string>

#include "core/nqvector.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqlight.h"
#include "plugins/io/vrml/vrmlconvert.h"
#include "plugins/io/vrml/vrmlnodes.h"
#include "plugins/io/vrml/vrmlprim.h"
#include "vrml97/vrml97.h"
#include "vrmlpriv.h"

using namespace vrml97;
using namespace vrmlgeom;

namespace {

// Fills one VRML node per host object from its attributes, stores it in m_Node and hands over to a
// base conversion, which places that node under a Transform and names it; only the touch sensor
// skips this step. The local pointer to the node stays useful afterwards, because m_Node then
// points at the Transform. Sensors also enter themselves in lists shared by all converters, from
// which the routes are made later. Instances depend on order, as their source must already have
// been converted and named.
const CVRMLConfiguration *config() { return CVRMLConvert::c_Config; }
bool names_on() { return config() && config()->ExportNames; }

const char *text_of(NqOBJ *obj, NqINT tag)
{
    const char *t = nullptr;
    NqGetAttrs(obj, tag, &t, NqTAG_END);
    return t;
}
// The fallback stays in v when the query writes nothing, so each caller passes the value it wants
// for an unset attribute.
double double_of(NqOBJ *obj, NqINT tag, double fallback)
{
    NqFLOAT v = fallback;
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}
// A point of the object mapped into its own space.
NqVECTOR in_object(NqOBJ *obj, NqINT tag)
{
    NqVECTOR v = vector_of(obj, tag);
    NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &v);
    return v;
}
void set(SFVec3f *f, const NqVECTOR &v) { f->setValue((float)v.r, (float)v.s, (float)v.t); }
bool invisible(NqOBJ *obj)
{
    // The level conversion skips hidden children by the same two flags, so the two tests must stay
    // alike.
    return NqSendMsgA3(obj, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE)) ||
           NqSendMsgA3(obj, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_RTINVISIBLE));
}
void add_text(MFString *f, const char *t)
{
    if (t) f->addValue(t);
}
// The sensor drives its target: it is routed when the whole scene is converted.
void record_sensor(CObjectExport *sensor)
{
    const char *target = text_of(sensor->m_Object, NqSENSORA_Target);
    if (!target || !*target) return;
    // The lists run in parallel, entry i of one belonging to entry i of the other, so both grow
    // together. They must be filled before the animations are converted, since a sensor's target
    // gets a timer of its own there.
    CObjectExport::c_Sensors.push_back(sensor);
    CObjectExport::c_SensorTargets.push_back(target);
}

} // namespace

void CObjectExportAnchor::ConvertToVRML()
{
    if (!m_Object) return;
    AnchorNode *a = new AnchorNode();
    add_text(a->getUrlField(), text_of(m_Object, NqANCHORA_Url));
    const char *description = text_of(m_Object, NqANCHORA_Description);
    if (description) a->setDescription(description);
    add_text(a->getParameterField(), text_of(m_Object, NqANCHORA_Parameter));
    // Must be set before the level conversion, which recognises the Anchor as a group and puts the
    // converted children into it instead of beside it.
    m_Node = a;
    CObjectExportLevel::ConvertToVRML();
}

void CObjectExportBillboard::ConvertToVRML()
{
    if (!m_Object) return;
    BillboardNode *b = new BillboardNode();
    set(b->getAxisOfRotationField(), vector_of(m_Object, NqBILLBOARDA_AxisOfRotation));
    m_Node = b;
    CObjectExportLevel::ConvertToVRML();
}

void CObjectExportCollision::ConvertToVRML()
{
    if (!m_Object) return;
    CollisionNode *c = new CollisionNode();
    c->setCollide(int_of(m_Object, NqCOLLISIONA_Collide) != 0);
    m_Node = c;
    CObjectExportLevel::ConvertToVRML();
}

void CObjectExportLOD::ConvertToVRML()
{
    if (!m_Object) return;
    LODNode *lod = new LODNode();
    set(lod->getCenterField(), vector_of(m_Object, NqLODA_Center));
    m_Node = lod;
    CObjectExportLevel::ConvertToVRML();
    const bool visible_only = config() && config()->ExportVisible;
    // VRML wants one range fewer than there are levels, so the first child's range is not used:
    // three visible children with 0, 10 and 50 give 10 and 50.
    for (size_t i = 1; i < m_Children.size(); i++) {
        NqOBJ *child = m_Children[i]->m_Object;
        // A child left out by the level conversion must not leave its range behind, or the later
        // ranges would belong to the wrong levels.
        if (!child || (visible_only && invisible(child))) continue;
        lod->addRange((float)double_of(child, NqLODA_Range, 0.0));
    }
}

void CObjectExportSwitch::ConvertToVRML()
{
    if (!m_Object) return;
    SwitchNode *s = new SwitchNode();
    // In VRML -1 shows no child, and it stays in force when the attribute is not answered.
    NqINT choice = -1;
    NqGetAttrs(m_Object, NqSWITCHA_WhichChoice, &choice, NqTAG_END);
    s->setWhichChoice(choice);
    m_Node = s;
    CObjectExportLevel::ConvertToVRML();
}

void CObjectExportInline::ConvertToVRML()
{
    if (!m_Object) return;
    InlineNode *n = new InlineNode();
    add_text(n->getUrlField(), text_of(m_Object, NqINLINEA_Url));
    m_Node = n;
    CObjectExport::ConvertToVRML();
}

void CObjectExportInstance::ConvertToVRML()
{
    if (!m_Object || !names_on()) return;
    NqOBJ *source = pointer_of<NqOBJ>(m_Object, NqINSTANCEA_SourceObject);
    if (!source) return;
    CObjectExportLevel *root = m_Parent;
    while (root && root->m_Parent) root = root->m_Parent;
    // The search starts at the topmost level and gives the source's m_Node, after a base
    // conversion its outer Transform, so the USE brings the source's own placement along.
    Node *found = root ? root->FindNode(source) : nullptr;
    // A USE repeats a named node written before.
    if (!found || !*DefName(found)) return;
    m_Node = found->createInstanceNode();
    if (!m_Node) return;
    CObjectExportLevel::ConvertToVRML();
}

Node *CObjectExportLight::ConvertPointLight()
{
    PointLightNode *light = new PointLightNode();
    set(light->getLocationField(), in_object(m_Object, NqLSPA_Center));
    return light;
}

namespace {
// From the centre towards the aiming point, of length 1 ((-1, 0, 0) when they coincide).
NqVECTOR aimed(const NqVECTOR &centre, const NqVECTOR &aim)
{
    // Taken backwards and negated below: centre (0, 0, 5) and aim (0, 0, 0) give (0, 0, 1) here
    // and (0, 0, -1) as the result.
    NqVECTOR d = sub(centre, aim);
    VNorm(&d);
    return NqVECTOR{-d.r, -d.s, -d.t};
}
} // namespace

Node *CObjectExportLight::ConvertSpotLight()
{
    SpotLightNode *light = new SpotLightNode();
    const NqVECTOR centre = in_object(m_Object, NqLSSA_Center);
    set(light->getLocationField(), centre);
    set(light->getDirectionField(), aimed(centre, in_object(m_Object, NqLSSA_Ray)));
    light->setBeamWidth((float)double_of(m_Object, NqLSSA_Angle1, 0.0));
    light->setCutOffAngle((float)double_of(m_Object, NqLSSA_Angle2, 0.0));
    return light;
}

Node *CObjectExportLight::ConvertDistantLight()
{
    DirectionalLightNode *light = new DirectionalLightNode();
    set(light->getDirectionField(), aimed(in_object(m_Object, 505500), in_object(m_Object, 505501)));
    return light;
}

void CObjectExportLight::ConvertToVRML()
{
    if (!m_Object) return;
    NqCLID clid = 0;
    NqGetAttrs(m_Object, NqRA_ClassID, &clid, NqTAG_END);
    Node *light = clid == NqCLID_LIGHTPOINT     ? ConvertPointLight()
                  : clid == NqCLID_SPOTLIGHT    ? ConvertSpotLight()
                  : clid == NqCLID_DISTANTLIGHT ? ConvertDistantLight()
                                                : nullptr;
    if (!light) return;
    const NqVECTOR color = vector_of(m_Object, NqPRIMA_Color);
    const float intensity = (float)double_of(m_Object, NqLSA_Intensity, 1.0);
    const float c[3] = {(float)color.r, (float)color.s, (float)color.t};
    // The fields are reached by name because the light is a plain Node here; the casts hold since
    // all three VRML light types declare intensity as SFFloat and color as SFColor.
    if (Field *f = light->getField("intensity")) static_cast<SFFloat *>(f)->setValue(intensity);
    if (Field *f = light->getField("color")) static_cast<SFColor *>(f)->setValue(c);
    m_Node = light;
    CObjectExportLevel::ConvertToVRML();
}

// Finds the rotation that turns VRML's default view, looking along -z with y up, to the given
// direction and up vector. It builds a square frame from the two, treats it as a rotation matrix
// and reads off axis and angle.
void CObjectExportCamera::Orientation(const NqVECTOR &direction, const NqVECTOR &up, float rotation[4])
{
    // This null rotation is the answer at each early return: a direction without length, no square
    // up vector, or an angle of zero.
    rotation[0] = 0, rotation[1] = 0, rotation[2] = 1, rotation[3] = 0;
    NqVECTOR f = direction;
    const double lf = sqrt(dot(f, f));
    if (CObject::IsZero(lf)) return;
    f = {f.r / lf, f.s / lf, f.t / lf};
    // Up made square to the view direction; any square direction when up has none.
    NqVECTOR u = sub(up, NqVECTOR{f.r * dot(up, f), f.s * dot(up, f), f.t * dot(up, f)});
    double lu = sqrt(dot(u, u));
    if (CObject::IsZero(lu)) {
        NqVECTOR side;
        VGetPerpVect(&f, &u, &side);
        lu = sqrt(dot(u, u));
        if (CObject::IsZero(lu)) return;
    }
    u = {u.r / lu, u.s / lu, u.t / lu};
    // For f = (0, 0, -1) and u = (0, 1, 0) this gives (1, 0, 0); the matrix is then the identity,
    // the trace 3 and the angle 0.
    const NqVECTOR r = cross(f, u);
    // The columns are the images of x, y and z: right, up and backwards.
    const double m[3][3] = {{r.r, u.r, -f.r}, {r.s, u.s, -f.s}, {r.t, u.t, -f.t}};
    const double trace = m[0][0] + m[1][1] + m[2][2];
    // The trace of a rotation is 1 + 2 cos(angle). The clamp keeps a rounding error just beyond 1
    // or -1 from making acos return NaN.
    const double angle = acos(std::max(-1.0, std::min(1.0, (trace - 1) / 2)));
    NqVECTOR axis = {m[2][1] - m[1][2], m[0][2] - m[2][0], m[1][0] - m[0][1]};
    if (CObject::IsZero(angle)) return;
    // The difference vector has length 2 sin(angle), and zero angles have already returned, so a
    // length near 0 can only mean a half turn.
    if (sqrt(dot(axis, axis)) < 1e-6) {
        // A half turn: the axis is the column of (M + I) / 2 of the largest diagonal entry.
        const int k = m[0][0] >= m[1][1] && m[0][0] >= m[2][2] ? 0 : m[1][1] >= m[2][2] ? 1 : 2;
        // Looking along +z with y up gives the diagonal -1, 1, -1, so k = 1 and the axis is (0, 1,
        // 0). The largest entry gives a column well away from zero length.
        double col[3] = {(m[0][k] + (k == 0)) / 2, (m[1][k] + (k == 1)) / 2, (m[2][k] + (k == 2)) / 2};
        axis = {col[0], col[1], col[2]};
    }
    VNorm(&axis);
    rotation[0] = (float)axis.r, rotation[1] = (float)axis.s, rotation[2] = (float)axis.t;
    rotation[3] = (float)angle;
}

void CObjectExportCamera::ConvertToVRML()
{
    if (!m_Object) return;
    const NqVECTOR position = in_object(m_Object, NqCAMA_Position);
    // The host keeps direction and up as points, so the position is subtracted once all three are
    // in object space.
    const NqVECTOR d = sub(in_object(m_Object, NqCAMA_Direction), position);
    const NqVECTOR u = sub(in_object(m_Object, NqCAMA_Up), position);
    const double ld = sqrt(dot(d, d)), lu = sqrt(dot(u, u));
    double fov = 0.7853981633974483;
    // The up point also carries the opening angle: d = (0, 0, -10) and u = (0, 10, -10) are 45
    // degrees apart and give a field of view of 90 degrees. When either has no length, the preset
    // pi / 4 stays.
    if (!CObject::IsZero(ld) && !CObject::IsZero(lu))
        fov = 2 * acos(std::max(-1.0, std::min(1.0, dot(d, u) / (ld * lu))));
    ViewpointNode *view = new ViewpointNode();
    view->setFieldOfView((float)fov);
    view->setJump(false);
    set(view->getPositionField(), position);
    float rotation[4];
    Orientation(d, u, rotation);
    view->setOrientation(rotation[0], rotation[1], rotation[2], rotation[3]);
    const char *name = text_of(m_Object, NqRA_Name);
    if (name) view->setDescription(name);
    m_Node = view;
    CObjectExportLevel::ConvertToVRML();
}

void CObjectExportSensorProximity::ConvertToVRML()
{
    if (!m_Object) return;
    ProximitySensorNode *s = new ProximitySensorNode();
    s->setEnabled(int_of(m_Object, NqPROXSENSA_Enabled) != 0);
    set(s->getSizeField(), vector_of(m_Object, NqPROXSENSA_Size));
    set(s->getCenterField(), vector_of(m_Object, NqPROXSENSA_Center));
    m_Node = s;
    record_sensor(this);
    CObjectExport::ConvertToVRML();
}

void CObjectExportSensorVisibility::ConvertToVRML()
{
    if (!m_Object) return;
    VisibilitySensorNode *s = new VisibilitySensorNode();
    s->setEnabled(int_of(m_Object, NqVISSENSA_Enabled) != 0);
    set(s->getSizeField(), vector_of(m_Object, NqVISSENSA_Size));
    set(s->getCenterField(), vector_of(m_Object, NqVISSENSA_Center));
    m_Node = s;
    record_sensor(this);
    CObjectExport::ConvertToVRML();
}

// A touch sensor senses the geometry beside it: it stands in its parent's group as it is.
void CObjectExportSensorTouch::ConvertToVRML()
{
    if (!m_Object) return;
    TouchSensorNode *s = new TouchSensorNode();
    s->setEnabled(int_of(m_Object, NqTOUCHSENSA_Enabled) != 0);
    m_Node = s;
    record_sensor(this);
    // Without the base conversion the name has to be given here; with no inner node the sensor
    // itself gets the plain name.
    SetName(nullptr);
}

void CObjectExportSound::ConvertToVRML()
{
    if (!m_Object) return;
    SoundNode *sound = new SoundNode();
    set(sound->getDirectionField(), vector_of(m_Object, NqSOUNDA_Direction));
    set(sound->getLocationField(), vector_of(m_Object, NqSOUNDA_Location));
    sound->setIntensity((float)double_of(m_Object, NqSOUNDA_Intensity, 1.0));
    sound->setMaxBack((float)double_of(m_Object, NqSOUNDA_MaxBack, 10.0));
    sound->setMinBack((float)double_of(m_Object, NqSOUNDA_MinBack, 1.0));
    sound->setMaxFront((float)double_of(m_Object, NqSOUNDA_MaxFront, 10.0));
    sound->setMinFront((float)double_of(m_Object, NqSOUNDA_MinFront, 1.0));
    sound->setPriority((float)double_of(m_Object, NqSOUNDA_Priority, 0.0));
    sound->setSpatialize(int_of(m_Object, NqSOUNDA_Spatialize) != 0);
    AudioClipNode *clip = new AudioClipNode();
    const char *description = text_of(m_Object, NqSOUNDA_Description);
    if (description) clip->setDescription(description);
    clip->setLoop(int_of(m_Object, NqSOUNDA_Loop) != 0);
    clip->setPitch((float)double_of(m_Object, NqSOUNDA_Pitch, 1.0));
    clip->setStartTime((double)int_of(m_Object, NqSOUNDA_StartTime));
    clip->setStopTime((double)int_of(m_Object, NqSOUNDA_StopTime));
    add_text(clip->getUrlField(), text_of(m_Object, NqSOUNDA_Url));
    if (!sound->addChildNode(clip)) delete clip;
    m_Node = sound;
    CObjectExport::ConvertToVRML();
    // The base conversion has moved m_Node to the Transform, so the Sound is looked for as its
    // first child and the clip as the Sound's first child.
    if (!names_on() || !m_Node || !m_Node->isNode("Transform") || m_Node->getNChildNodes() < 1) return;
    Node *inner = m_Node->getChildNode(0);
    if (!inner->isNode("Sound") || inner->getNChildNodes() < 1 || !inner->getChildNode(0)->isNode("AudioClip")) return;
    const char *def = DefName(inner);
    // Routes from sensors end at the clip, and a VRML route needs DEF names at both ends. A Sound
    // named Bell gives Bell_AudioClip.
    if (*def) inner->getChildNode(0)->setName((std::string(def) + "_AudioClip").c_str());
}

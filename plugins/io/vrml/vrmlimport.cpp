// The import tree's importers: the mapping of VRML nodes to importers, the Transform of a level,
// a shape's appearance read into colours, a texture and its matrix, the materials made from the
// appearances, and the centring of object handles.
#include "plugins/io/vrml/vrmlimport.h"

#include <stdio.h>
#include <string.h>

#include "nqdtype/nqoutput.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqmapping.h"
#include "nqobj/nqprimroute.h"
#include "nqshade/nqmaterial.h"
#include "oops/nqmem.h"
#include "oops/nqtags.h"
#include "plugins/io/vrml/vrmlconvert.h"
#include "plugins/io/vrml/vrmlhost.h"
#include "plugins/io/vrml/vrmlimpgeom.h"
#include "plugins/io/vrml/vrmlnodes.h"
#include "vrml97/vrml97.h"

using namespace vrml97;

// The materials PrepareMaterial has made, shared by all importers, until CreateAllMaterials hands
// them to a layer or deletes them. CheckMaterial searches this list as well.
std::vector<NqOBJ *> CObjectImport::c_Materials;

namespace {

const CVRMLConfiguration *config() { return CVRMLConvert::c_Config; }

// The node types for which a parent Shape is asked for an Appearance. Text is listed although
// kGeometries has no importer for it.
const char *const kGeometryTypes[] = {
    "Box",      "Cone",   "Cylinder", "ElevationGrid", "Extrusion", "IndexedFaceSet", "IndexedLineSet",
    "PointSet", "Sphere", "Text"};

typedef CObjectImport *(*ImporterMaker)(Node *node);
// Wraps the constructor call in a plain function, since the address of a constructor cannot be
// stored in a table.
template <class T>
CObjectImport *make(Node *node)
{
    return new T(node);
}

// The nodes that have an importer, in the order they are tested; each family's importer fills
// in its maker, and a node whose maker is missing makes none.
struct ImporterRow {
    // Compared through isNode; the first row that matches ends the search.
    const char *type;
    ImporterMaker make;
};
// Group and Transform share one importer: the level gives a matrix to a Transform alone. The three
// lights share one too, which asks the node for its type itself.
const ImporterRow kNodes[] = {
    {"Group", make<CObjectImportLevel>},
    {"Transform", make<CObjectImportLevel>},
    {"Anchor", make<CObjectImportAnchor>},
    {"Billboard", make<CObjectImportBillboard>},
    {"Collision", make<CObjectImportCollision>},
    {"Inline", make<CObjectImportInline>},
    {"LOD", make<CObjectImportLOD>},
    {"Sound", make<CObjectImportSound>},
    {"Switch", make<CObjectImportSwitch>},
    {"VisibilitySensor", make<CObjectImportSensorVisibility>},
    {"ProximitySensor", make<CObjectImportSensorProximity>},
    {"TouchSensor", make<CObjectImportSensorTouch>},
    {"Viewpoint", make<CObjectImportViewpoint>},
    {"SpotLight", make<CObjectImportLight>},
    {"PointLight", make<CObjectImportLight>},
    {"DirectionalLight", make<CObjectImportLight>},
};
// Tested against the geometry of a Shape, not against the Shape itself.
const ImporterRow kGeometries[] = {
    {"IndexedFaceSet", make<CObjectImportIFS>},  {"IndexedLineSet", make<CObjectImportILS>},
    {"PointSet", make<CObjectImportPointSet>},   {"ElevationGrid", make<CObjectImportElevationGrid>},
    {"Extrusion", make<CObjectImportExtrusion>}, {"Box", make<CObjectImportBox>},
    {"Cylinder", make<CObjectImportCylinder>},   {"Sphere", make<CObjectImportSphere>},
    {"Cone", make<CObjectImportCone>},
};

// The importer of a node, NULL for a node that makes none.
CObjectImport *importer_of(Node *node)
{
    for (const ImporterRow &r : kNodes)
        if (node->isNode(r.type)) return r.make ? r.make(node) : nullptr;
    // The importer of a Shape is built on its geometry node. That is why ParseDefName and
    // ParseAppearance go back to the parent for the name and the appearance. A Shape without
    // geometry makes none.
    if (!node->isNode("Shape")) return nullptr;
    Node *geometry = node->getGeometryNode();
    if (!geometry) return nullptr;
    for (const ImporterRow &r : kGeometries)
        if (geometry->isNode(r.type)) return r.make ? r.make(geometry) : nullptr;
    return nullptr;
}

// The cast is unchecked: the caller must pass a field that is not null and is an SFVec3f.
NqVECTOR vec_of(Field *f)
{
    const SFVec3f *v = static_cast<const SFVec3f *>(f);
    return NqVECTOR{v->getX(), v->getY(), v->getZ()};
}

// Sets three components and leaves the fourth as it was.
void copy_color(NqFLOATCOLOR &to, const SFColor *from)
{
    to.red = from->getRed();
    to.green = from->getGreen();
    to.blue = from->getBlue();
}

// One component above 0.0001 is enough, so (0, 0.0002, 0) is present and black is not.
bool present(const NqFLOATCOLOR &c) { return c.red > 0.0001 || c.green > 0.0001 || c.blue > 0.0001; }

// Gives an empty string, not null, when the class cannot be found.
const char *channel_name(NqCLID clid)
{
    const char *name = "";
    if (NqClassFind(clid)) NqGetClassAttrs(clid, NqRCA_Name, &name, NqTAG_END);
    return name;
}

} // namespace

// The node is borrowed: the destructor does not delete it. The matrix must start as the identity
// because ParseAppearance multiplies onto it.
CObjectImport::CObjectImport(Node *node)
{
    m_Node = node;
    NqMxIdentity(m_TextureMatrix);
}

// Releases the copy ParseAppearance made with NqStrDup.
CObjectImport::~CObjectImport() { NqStrFree(m_TextureName); }

// For importers that have nothing to read from their node.
void CObjectImport::Prepare(SceneGraph &) { m_Prepared = true; }

void CObjectImport::Create()
{
    if (m_Object) NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
}

// A geometry takes the DEF name of its Shape, other nodes take their own. Without one, the type
// name set by Prepare stays, so this has to run after Prepare.
void CObjectImport::ParseDefName()
{
    if (!m_Node) return;
    Node *parent = m_Node->getParentNode();
    const char *def = parent && parent->isNode("Shape") ? parent->getName() : m_Node->getName();
    if (def) m_Name = def;
}

// Tells whether the node is of a type that can have an appearance; it does not look for one.
bool CObjectImport::HasAppearanceNode() const
{
    if (!m_Node) return false;
    for (const char *type : kGeometryTypes)
        if (m_Node->isNode(type)) return true;
    return false;
}

// Runs between Prepare and Create: it fills the colours, the texture name and the matrix that
// CreateAppearance uses, and may start a material.
void CObjectImport::ParseAppearance()
{
    if (!HasAppearanceNode()) return;
    Node *shape = m_Node->getParentNode();
    Node *appearance = shape ? shape->getChildNode("Appearance") : nullptr;
    // Leaves before PrepareMaterial, so a Shape without an Appearance gets no material of its own.
    if (!appearance) return;
    if (MaterialNode *m = static_cast<MaterialNode *>(appearance->getChildNode("Material"))) {
        m_AmbientIntensity = m->getAmbientIntensity();
        copy_color(m_Diffuse, m->getDiffuseColorField());
        copy_color(m_Emissive, m->getEmissiveColorField());
        copy_color(m_Specular, m->getSpecularColorField());
        m_Shininess = m->getShininess();
        m_Transparency = m->getTransparency();
    }
    Node *texture = appearance->getTextureNode();
    // Other texture nodes are passed over and leave the name unset.
    if (texture && texture->isNode("ImageTexture")) {
        ImageTextureNode *image = static_cast<ImageTextureNode *>(texture);
        // A URL is kept as the texture's name, whatever it names; images are opened by the loader.
        if (image->getNUrl() > 0 && image->getUrl(0)[0]) {
            // The name is an owned copy, so the one before it is released first.
            NqStrFree(m_TextureName);
            m_TextureName = NqStrDup(image->getUrl(0));
        }
        // Stored as 0 or 1, which BuildVRMLMaterial later uses directly as the tiling factors.
        m_RepeatS = image->getRepeatS() ? 1 : 0;
        m_RepeatT = image->getRepeatT() ? 1 : 0;
    }
    // Builds the matrix in a fixed order: translation, centre, rotation, scale, and the centre
    // taken back. The signs for y are opposite to those for x, in keeping with the second texture
    // coordinate being turned over on import.
    if (TextureTransformNode *t = static_cast<TextureTransformNode *>(appearance->getChildNode("TextureTransform"))) {
        const SFVec2f *tr = t->getTranslationField(), *c = t->getCenterField(), *s = t->getScaleField();
        const NqVECTOR origin = {0, 0, 0}, z = {0, 0, 1};
        NqMxConcatTranslate(m_TextureMatrix, -tr->getX(), tr->getY(), 0);
        NqMxConcatTranslate(m_TextureMatrix, -c->getX(), c->getY(), 0);
        NqMxConcatRotate(m_TextureMatrix, &origin, &z, t->getRotation());
        // The scale goes in as its reciprocal: (2, 4) becomes 0.5 and 0.25. If either factor is
        // zero the step is left out, as it would divide by zero.
        if (!CObject::IsZero(s->getX()) && !CObject::IsZero(s->getY()))
            NqMxConcatScale(m_TextureMatrix, 1.0 / s->getX(), 1.0 / s->getY(), 1);
        // Undoes the shift by the centre made above, so that rotation and scale work about that
        // point.
        NqMxConcatTranslate(m_TextureMatrix, c->getX(), -c->getY(), 0);
    }
    // Done last because the material is built from the colours, texture name and tiling read
    // above.
    if (config() && config()->ImportMaterial) PrepareMaterial(appearance->getName());
}

// Chooses the material's name and, unless an existing material is reused, makes it. The base is
// the Appearance's name or else the texture's; with neither, a name such as "VRML material0" is
// made from the counter.
void CObjectImport::PrepareMaterial(const char *name)
{
    char made[500];
    if (!name && !m_TextureName) {
        snprintf(made, sizeof made, "%s%i", "VRML material", CVRMLConvertVRML::matindex++);
    } else {
        const char *base = name ? name : m_TextureName;
        // Reuse takes the plain base name and returns without building anything or moving the
        // counter.
        if (config() && config()->ImportUseExistingMaterials && CheckMaterial(base)) {
            snprintf(m_MaterialName, sizeof m_MaterialName, "%s", base);
            return;
        }
        // The counter is shared by the whole import, so two shapes with the same base get
        // different names: base "Red" gives "Red_3" when the counter stands at 3.
        snprintf(made, sizeof made, "%s_%i", base, CVRMLConvertVRML::matindex++);
    }
    snprintf(m_MaterialName, sizeof m_MaterialName, "%s", made);
    NqOBJ *vov = (NqOBJ *)NqObjectCreate(NqCLID_VOV, NqRA_Name, m_MaterialName, NqTAG_END);
    if (!vov) return;
    BuildVRMLMaterial(vov);
    // Kept even when the build stopped early, so CreateAllMaterials can still insert or delete it.
    c_Materials.push_back(vov);
}

// Looks for an exact name, case included, first in the material layer and then among the materials
// this import has made. New materials carry a number, so "Red" does not match "Red_3".
int CObjectImport::CheckMaterial(const char *name)
{
    NqOBJ *layer = CVRMLConvertVRML::c_MaterialLayer;
    // Without a layer the answer is 0, and the list of made materials is not searched either.
    if (!name || !layer) return 0;
    NqOBJ *m;
    for (intptr_t i = 0; (m = (NqOBJ *)NqSendMsgA3(layer, NqLLAYM_GETBYORDNUM, NULL, NULL, (void *)i)); i++) {
        // Reset for each material, so that one without a name is not compared under the name of
        // the one before.
        const char *own = nullptr;
        NqGetAttrs(m, NqRA_Name, &own, NqTAG_END);
        if (own && !strcmp(own, name)) return 1;
    }
    for (NqOBJ *made : c_Materials) {
        const char *own = nullptr;
        NqGetAttrs(made, NqRA_Name, &own, NqTAG_END);
        if (own && !strcmp(own, name)) return 1;
    }
    return 0;
}

// The material's property graph for the appearance. A property the material does not make
// ends the build at once (the material keeps what was made).
void CObjectImport::BuildVRMLMaterial(NqOBJ *vov)
{
    // May give null, which the callers below test before using it as a parent.
    auto phase = [vov](NqCLID clid) {
        return (NqOBJ *)NqSendMsgA3(vov, NqVSLM_GETPHASELEVEL, NULL, NULL, NqIntToWord(clid));
    };
    // Makes one property of class `clid` below `parent`, writing to the given channel. `type`
    // distinguishes values kept under a local name from those of the ray sample.
    auto alloc = [vov](NqOBJ *parent, NqCLID clid, NqCLID channel, NqINT type, const char *channelName) {
        return (NqOBJ *)NqSendMsg3(vov, NqVSLM_ALLOCPROP, NULL, NqIntToWord(channel), NqVSLA_MatpropClass,
                                   NqIntToWord(clid), NqVSLA_MatpropType, NqIntToWord(type), NqVSLA_MatpropParent,
                                   parent, NqVSLA_MatpropChannelName, channelName, NqTAG_END);
    };
    auto show = [vov](NqOBJ *prop, NqINT tag, const char *label) {
        NqSendMsgA3(vov, NqVSLM_SETATTRSHOWSTATEBYOBJ, prop, NqIntToWord(tag), NqIntToWord(1));
        NqSendMsgA3(vov, NqVSLM_SETATTRNAMEBYOBJ, prop, NqIntToWord(tag), (void *)label);
    };
    auto compile = [](NqOBJ *prop) { NqSendMsgA3(prop, NqMATPRPM_COMPILE, NULL, NULL, NULL); };
    // The arrays are matched by position and must hold `count` entries each, except that `types`
    // may be null.
    auto inputs = [](NqOBJ *prop, NqINT count, const char *const *names, const NqCLID *channels, const NqINT *types) {
        NqSendMsg3(prop, NqMATPRPM_SETINPUTS, NULL, NULL, NqMATPRPA_InputChannelCount, NqIntToWord(count),
                   NqMATPRPA_InputNames, names, NqMATPRPA_InputChannels, channels, NqMATPRPA_InputTypes, types,
                   NqTAG_END);
    };
    // Passes on the null of a failed allocation, so callers test the result once.
    auto constant = [&](NqOBJ *parent, NqCLID channel, NqINT type, const char *channelName, const NqVECTOR &value) {
        NqOBJ *c = alloc(parent, NqCLID_MPCONSTANT, channel, type, channelName);
        if (c) NqSetAttrs(c, NqMPCONSTA_Value, &value, NqTAG_END);
        return c;
    };
    // The channel names come from the host's classes, so that outputs and inputs below use the
    // same text.
    const char *color = channel_name(NqCLID_COLORCHANNEL), *illumination = channel_name(NqCLID_ILMCHANNEL);
    const char *fade_name = channel_name(NqCLID_FADECHANNEL);
    const bool specular = present(m_Specular), ambient = m_AmbientIntensity > 0.0001;
    const bool diffuse = present(m_Diffuse);
    // The specular colour travels under a local name: a variable declares it, a constant in the
    // initialization phase sets it, and the highlight reads it further down. The text "Specular
    // color" must be the same in those three places.
    if (specular) {
        NqOBJ *root = nullptr;
        NqGetAttrs(vov, NqVSLA_RootShader, &root, NqTAG_END);
        NqOBJ *variable = root ? alloc(root, NqCLID_MPVARIABLE, 0, NqMPTYPE_LOCALS, nullptr) : nullptr;
        if (!variable) return;
        NqSetAttrs(variable, NqMPVARA_Name, "Specular color", NqMPVARA_Clid, NqIntToWord(NqCLID_COLORCHANNEL),
                   NqTAG_END);
        NqOBJ *init = phase(NqCLID_PHASEINITIALIZATION);
        NqOBJ *c = init ? constant(init, NqCLID_COLORCHANNEL, NqMPTYPE_LOCALS, "Specular color",
                                   NqVECTOR{m_Specular.red, m_Specular.green, m_Specular.blue})
                        : nullptr;
        if (!c) return;
        compile(c);
        show(c, NqMPCONSTA_Value, "Specular color");
    }
    NqOBJ *surface = phase(NqCLID_PHASESURFACE);
    if (!surface) return;
    // The diffuse constant is left out in one case: it is black and there is a texture to give the
    // colour. Without a texture even black is made, so the surface has a colour.
    if (diffuse || !m_TextureName) {
        NqOBJ *c = constant(surface, NqCLID_COLORCHANNEL, NqMPTYPE_RAYSAMPLE, color,
                            NqVECTOR{m_Diffuse.red, m_Diffuse.green, m_Diffuse.blue});
        if (!c) return;
        show(c, NqMPCONSTA_Value, "Diffuse");
    }
    if (present(m_Emissive)) {
        NqOBJ *c = constant(surface, NqCLID_ILMCHANNEL, NqMPTYPE_RAYSAMPLE, illumination,
                            NqVECTOR{m_Emissive.red, m_Emissive.green, m_Emissive.blue});
        if (!c) return;
        NqSetAttrs(c, NqMATPRPA_Operation, NqIntToWord(0), NqTAG_END);
        compile(c);
        show(c, NqMPCONSTA_Value, "Emissive");
    }
    // The one number is used for all three components: a transparency of 0.25 becomes (0.25, 0.25,
    // 0.25).
    if (m_Transparency > 0.0001) {
        NqOBJ *c = constant(surface, NqCLID_FADECHANNEL, NqMPTYPE_RAYSAMPLE, fade_name,
                            NqVECTOR{m_Transparency, m_Transparency, m_Transparency});
        if (!c) return;
        compile(c);
        show(c, NqMPCONSTA_Value, "Transparency");
    }
    // The illuminate phase is fetched if one of its two users is present; otherwise its absence
    // would not matter.
    if (specular || ambient) {
        NqOBJ *illuminate = phase(NqCLID_PHASEILLUMINATE);
        if (!illuminate) return;
        if (ambient) {
            // Declares the local "ambient" that the linear property below writes and the sum then
            // reads; the name ties the three together.
            NqOBJ *variable = alloc(illuminate, NqCLID_MPVARIABLE, 0, NqMPTYPE_LOCALS, nullptr);
            if (!variable) return;
            NqSetAttrs(variable, NqMPVARA_Name, "ambient", NqMPVARA_Clid, NqIntToWord(NqCLID_COLORCHANNEL), NqTAG_END);
        }
        if (specular) {
            NqOBJ *highlight =
                alloc(illuminate, NqCLID_MPSPECULAR, NqCLID_ILMCHANNEL, NqMPTYPE_RAYSAMPLE, illumination);
            if (!highlight) return;
            // VRML97 gives shininess from 0 to 1; the exponent is ten times that, so the default
            // 0.2 becomes 2. Both numbers are variables because they are passed by address.
            const NqFLOAT exponent = m_Shininess * 10, size = 5.0;
            NqSetAttrs(highlight, NqMPSPECA_Exponent, &exponent, NqMPSPECA_Size, &size, NqTAG_END);
            const char *names[] = {"Specular color"};
            const NqCLID channels[] = {NqCLID_COLORCHANNEL};
            const NqINT types[] = {NqMPTYPE_LOCALS};
            inputs(highlight, 1, names, channels, types);
            show(highlight, NqMPSPECA_Exponent, "Shininess");
            compile(highlight);
        }
        if (ambient) {
            NqOBJ *linear = alloc(illuminate, NqCLID_MPLINEAR, NqCLID_COLORCHANNEL, NqMPTYPE_LOCALS, "ambient");
            if (!linear) return;
            const char *names[] = {color};
            const NqCLID channels[] = {NqCLID_COLORCHANNEL};
            inputs(linear, 1, names, channels, nullptr);
            // The intensity is used for all three components, so 0.2 gives (0.2, 0.2, 0.2).
            const NqVECTOR k = {m_AmbientIntensity, m_AmbientIntensity, m_AmbientIntensity};
            NqSetAttrs(linear, NqMPLINA_K, &k, NqTAG_END);
            compile(linear);
            show(linear, NqMPLINA_K, "Ambient intensity");
            // Takes the ambient value and the colour channel as its two inputs and writes to the
            // illumination channel.
            NqOBJ *sum = alloc(illuminate, NqCLID_MPOPERATION, NqCLID_ILMCHANNEL, NqMPTYPE_RAYSAMPLE, illumination);
            if (!sum) return;
            const char *both[] = {"ambient", color};
            const NqCLID both_channels[] = {NqCLID_COLORCHANNEL, NqCLID_COLORCHANNEL};
            const NqINT both_types[] = {NqMPTYPE_LOCALS, 2};
            inputs(sum, 2, both, both_channels, both_types);
            NqSetAttrs(sum, NqMPOPA_Code, NqIntToWord(6), NqMATPRPA_Operation, NqIntToWord(1), NqTAG_END);
            compile(sum);
        }
    }
    // What follows is for textured shapes; without a texture the material is finished here.
    if (!m_TextureName) return;
    // A texture on `channel` with the given gradients, the image's tiling and no edges.
    auto texture = [&](NqCLID channel, const char *channelName, NqFLOAT gradient) {
        NqOBJ *t = alloc(surface, NqCLID_MPTEXTURE, channel, NqMPTYPE_RAYSAMPLE, channelName);
        if (!t) return t;
        const NqFLOAT tileX = m_RepeatS, tileY = m_RepeatT;
        NqSetAttrs(t, NqMPTA_GradX, &gradient, NqMPTA_GradY, &gradient, NqMPTA_FlipX, NqIntToWord(0), NqMPTA_FlipY,
                   NqIntToWord(0), NqMPTA_TileX, &tileX, NqMPTA_TileY, &tileY, NqMPTA_EdgeX, NqIntToWord(0),
                   NqMPTA_EdgeY, NqIntToWord(0), NqMPBMA_ImageName, m_TextureName, NqTAG_END);
        return t;
    };
    // The image colours the surface with gradient 1; the fade texture below uses the same image
    // with gradient 0.
    NqOBJ *image = texture(NqCLID_COLORCHANNEL, color, 1);
    if (!image) return;
    NqSetAttrs(image, NqMPBMA_TileAnimation, NqIntToWord(1), NqMPBMA_BaseIndex, NqIntToWord(0), NqMPBMA_NumFrames,
               NqIntToWord(0), NqMPBMA_AnimationType, NqIntToWord(0), NqMPBMA_BindingObject, NULL, NqTAG_END);
    // Needed when a diffuse constant already lies on the colour channel beneath the image.
    if (diffuse) NqSetAttrs(image, NqMATPRPA_Operation, NqIntToWord(3), NqTAG_END);
    show(image, NqMPBMA_ImageName, "Texture");
    compile(image);
    // GIF images get a second texture for transparency. The test finds the ending anywhere in the
    // name, in all small or all capital letters: "a.gif" and "A.GIF" pass, "a.Gif" does not.
    if (!strstr(m_TextureName, ".gif") && !strstr(m_TextureName, ".GIF")) return;
    NqOBJ *fade = texture(NqCLID_FADECHANNEL, fade_name, 0);
    if (!fade) return;
    NqOBJ *binding = nullptr;
    NqGetAttrs(fade, NqMPBMA_BindingObject, &binding, NqTAG_END);
    if (binding) {
        // The image's transparency drives the fade channel.
        NqSendMsgA3(binding, NqOUTPM_CLEARBINDINGS, NULL, NULL, NULL);
        NqSendMsg3(binding, NqOUTPM_ADDBINDING, (void *)fade_name, (void *)fade_name, NqOUTPA_ImgSubChannelName, "",
                   NqOUTPA_RaySubChannelName, "", NqOUTPA_RayChannelClass, NqIntToWord(NqCLID_FADECHANNEL), NqTAG_END);
    }
    show(fade, NqMPBMA_ImageName, "Fade");
    compile(fade);
}

// Hands the collected materials to the layer or, without one, deletes them. The list is emptied
// either way, so no pointer is handed over or deleted twice by a later call.
void CObjectImport::CreateAllMaterials(NqOBJ *materialLayer)
{
    for (NqOBJ *m : c_Materials) {
        if (materialLayer)
            NqSendMsgA3(materialLayer, NqOLAYM_INSERT, NqIntToWord(1), NULL, m);
        else
            NqObjectDelete(m);
    }
    c_Materials.clear();
}

void CObjectImport::CreateAppearance()
{
    // Runs after Create, because it sets attributes on the object made there.
    if (!m_Object || !HasAppearanceNode()) return;
    const bool material = config() && config()->ImportMaterial;
    // With materials imported the colours are in the material already; otherwise they go onto the
    // object itself.
    if (!material) {
        NqVECTOR diffuse = {m_Diffuse.red, m_Diffuse.green, m_Diffuse.blue};
        NqVECTOR specular = {m_Specular.red, m_Specular.green, m_Specular.blue};
        NqVECTOR emissive = {m_Emissive.red, m_Emissive.green, m_Emissive.blue};
        NqVECTOR transparency = {m_Transparency, m_Transparency, m_Transparency};
        NqSetAttrs(m_Object, NqPRIMA_Color, &diffuse, NqPRIMA_SpecularColor, &specular, NqPRIMA_Illumination, &emissive,
                   NqPRIMA_Transparency, &transparency, NqTAG_END);
    }
    if (!m_TextureName) return;
    NqMATRIX intui;
    // Splits the matrix into rows: 0 holds the translation, 1 the scale, 2 the angles and 3 the
    // skew.
    NqMxToIntui(intui, m_TextureMatrix, NULL);
    NqVECTOR position = {intui[0][0], intui[0][1], intui[0][2]}, scale = {intui[1][0], intui[1][1], intui[1][2]};
    NqVECTOR angles = {intui[2][0], intui[2][1], intui[2][2]}, skew = {intui[3][0], intui[3][1], intui[3][2]};
    // Without materials the object takes the image and its placement together. With them the image
    // is in the material, and the placement goes to the mapping if there is one; the face set
    // works it into its corner coordinates instead.
    if (!material)
        NqSetAttrs(m_Object, NqPRIMA_UVTextureMap, m_TextureName, NqPRIMA_TextureMatrixTranslate, &position,
                   NqPRIMA_TextureMatrixRotate, &angles, NqPRIMA_TextureMatrixScale, &scale, NqPRIMA_TextureMatrixSkew,
                   &skew, NqTAG_END);
    else if (m_Mapping)
        NqSetAttrs(m_Mapping, NqMAPA_Translate, &position, NqMAPA_Rotate, &angles, NqMAPA_Scale, &scale, NqMAPA_Skew,
                   &skew, NqTAG_END);
}

void CObjectImport::UpdateMinMax(const NqVECTOR &p)
{
    // The first point sets both corners. Starting from zero instead would pull the origin into the
    // bounds of a shape that lies away from it.
    if (m_BoundsEmpty) {
        m_Min = m_Max = p;
        m_BoundsEmpty = false;
        return;
    }
    // After (1, 5, 0) and (3, 2, 0) the corners are (1, 2, 0) and (3, 5, 0).
    m_Min.r = p.r < m_Min.r ? p.r : m_Min.r;
    m_Min.s = p.s < m_Min.s ? p.s : m_Min.s;
    m_Min.t = p.t < m_Min.t ? p.t : m_Min.t;
    m_Max.r = p.r > m_Max.r ? p.r : m_Max.r;
    m_Max.s = p.s > m_Max.s ? p.s : m_Max.s;
    m_Max.t = p.t > m_Max.t ? p.t : m_Max.t;
}

// The weight is ignored and not divided out, so the point should carry weight 1, as those of the
// line set do.
void CObjectImport::UpdateMinMax(const NqVECTOR4 &p) { UpdateMinMax(NqVECTOR{p.x, p.y, p.z}); }

// The callback CenterHandle puts into its record; it applies the record's own matrix to a point.
void CObjectImport::MxTransform(NqVECTOR *dst, nqprimtransform *pt, NqVECTOR *src) { NqMxTransform(dst, pt->tr, src); }

// Uses the middle of the bounds: corners (2, 0, 0) and (6, 4, 0) give (4, 2, 0). The bounds must
// be complete by then, which they are after Prepare.
void CObjectImport::CenterHandle()
{
    if (!m_Object) return;
    const NqVECTOR c = {m_Min.r + (m_Max.r - m_Min.r) / 2, m_Min.s + (m_Max.s - m_Min.s) / 2,
                        m_Min.t + (m_Max.t - m_Min.t) / 2};
    NqPRIMTRANSFORM record;
    // Clears the fields that are not set below.
    memset(&record, 0, sizeof record);
    NqMxTranslate(record.tr, c.r, c.s, c.t);
    record.flags = NqPRTRF_TRANSLATE | NqPRTRF_USEOPTIMIZATIONFLAGS;
    record.transform_point = MxTransform;
    record.space = NqSPACE_MATRIX;
    NqSendMsgA3(m_Object, NqPRIMM_TRANSFORM, NULL, NULL, &record);
}

CObjectImportLevel::CObjectImportLevel(Node *node) : CObjectImport(node) { NqMxIdentity(m_Matrix); }

CObjectImportLevel::~CObjectImportLevel() { Reset(); }

// The level owns its children and deletes them, which takes down the whole tree beneath it.
// m_Object is merely forgotten, not deleted.
void CObjectImportLevel::Reset()
{
    for (CObjectImport *child : m_Children) delete child;
    m_Children.clear();
    m_ChildCount = 0;
    m_Object = nullptr;
    m_BoundsEmpty = true;
    m_Min = m_Max = NqVECTOR{0, 0, 0};
    NqMxIdentity(m_Matrix);
}

// Takes ownership: Reset will delete the child. The count is kept equal to the size of the list.
void CObjectImportLevel::AddChild(CObjectImport *child)
{
    m_Children.push_back(child);
    m_ChildCount++;
}

void CObjectImportLevel::Prepare(SceneGraph &graph)
{
    // A level without a node is the root and starts from the top nodes of the scene. A node that
    // has no importer is passed over together with everything below it.
    for (Node *n = m_Node ? m_Node->getChildNodes() : graph.getNodes(); n; n = n->next())
        if (CObjectImport *child = importer_of(n)) AddChild(child);
    const bool appearance = config() && config()->ImportAppearance;
    for (CObjectImport *child : m_Children) {
        child->Prepare(graph);
        // The bar moves once here and once more in CreateChildren, so a geometry counts for two
        // steps.
        if (child->IsGeometry() && c_ProgressBar) c_ProgressBar->Advance();
        // The child's Prepare has set its default name, which a DEF name may now replace.
        child->ParseDefName();
        if (appearance) child->ParseAppearance();
        // Children without bounds are skipped, so that they add no false corner.
        if (!child->m_BoundsEmpty) {
            NqVECTOR lo, hi;
            NqMxTransform(&lo, m_Matrix, &child->m_Min);
            NqMxTransform(&hi, m_Matrix, &child->m_Max);
            UpdateMinMax(lo);
            UpdateMinMax(hi);
        }
    }
    // Other grouping nodes are named by their own importers after this returns.
    if (m_Node && m_Node->isNode("Group")) m_Name = "Group";
    if (m_Node && m_Node->isNode("Transform")) {
        m_Name = "Transform";
        SetupMatrix();
    }
}

// Follows the order of VRML97's Transform: translation, centre, rotation, scale orientation,
// scale, and then the last two shifts undone. With centre (1, 0, 0) and scale 2, the point (1, 0,
// 0) goes to 0, stays 0 when scaled, and comes back to (1, 0, 0).
void CObjectImportLevel::SetupMatrix()
{
    NqMxIdentity(m_Matrix);
    if (!m_Node) return;
    const NqVECTOR origin = {0, 0, 0};
    Field *f;
    if ((f = m_Node->getExposedField("translation"))) {
        const NqVECTOR t = vec_of(f);
        NqMxConcatTranslate(m_Matrix, t.r, t.s, t.t);
    }
    NqVECTOR center = {0, 0, 0};
    if ((f = m_Node->getExposedField("center"))) {
        center = vec_of(f);
        NqMxConcatTranslate(m_Matrix, center.r, center.s, center.t);
    }
    if ((f = m_Node->getExposedField("rotation"))) {
        const SFRotation *r = static_cast<const SFRotation *>(f);
        const NqVECTOR axis = {r->getX(), r->getY(), r->getZ()};
        NqMxConcatRotate(m_Matrix, &origin, &axis, -r->getAngle());
    }
    const SFRotation *so = static_cast<const SFRotation *>(m_Node->getExposedField("scaleOrientation"));
    // The fallback axis only fills the variable; both rotations that use it are skipped when the
    // field is absent.
    const NqVECTOR soAxis = so ? NqVECTOR{so->getX(), so->getY(), so->getZ()} : NqVECTOR{0, 0, 1};
    if (so) NqMxConcatRotate(m_Matrix, &origin, &soAxis, -so->getAngle());
    if ((f = m_Node->getExposedField("scale"))) {
        const NqVECTOR s = vec_of(f);
        NqMxConcatScale(m_Matrix, s.r, s.s, s.t);
    }
    // The opposite angle turns the axes back after the scale, so the orientation decides the
    // direction of scaling without turning the object.
    if (so) NqMxConcatRotate(m_Matrix, &origin, &soAxis, so->getAngle());
    if (m_Node->getExposedField("center")) NqMxConcatTranslate(m_Matrix, -center.r, -center.s, -center.t);
}

void CObjectImportLevel::Create()
{
    m_Object = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqPRIMA_Matrix, m_Matrix, NqTAG_END);
    if (!m_Object) return;
    NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
    CreateChildren();
    // Only the root centres itself here. A nested level is centred by its parent in
    // CreateChildren, and would otherwise be done twice.
    if (!m_Node && config() && config()->ImportHandles) CenterHandle();
}

// Creates the children and appends them to m_Object, which must exist already. Colours and
// centring need the child's object, so they follow its Create.
void CObjectImportLevel::CreateChildren()
{
    const bool appearance = config() && config()->ImportAppearance;
    const bool handles = config() && config()->ImportHandles;
    for (CObjectImport *child : m_Children) {
        child->Create();
        if (child->IsGeometry() && c_ProgressBar) c_ProgressBar->Advance();
        if (appearance) child->CreateAppearance();
        if (handles) child->CenterHandle();
        // A child whose object could not be made is left out, and the rest go on.
        if (!child->m_Object) continue;
        NqSendMsgA3(m_Object, NqLEVM_ADDTAIL, NULL, NULL, child->m_Object);
        // The mapping goes directly behind its object. The LOD importer counts on finding mappings
        // among the parts and skips them when it hands out ranges.
        if (child->m_Mapping) NqSendMsgA3(m_Object, NqLEVM_ADDTAIL, NULL, NULL, child->m_Mapping);
    }
}

// The conversion driver: a save collects one exporter per host object into a tree of the
// scene's levels and the table of the scene's materials; ENDWRITE builds and writes the file; a
// load runs the whole import at READOBJECTS under the prim layer's exclusive lock, in one undo
// step of each layer it changes.
#include <string.h>

#include "nqcode/nqimpexp.h"
#include "nqcode/nqprogress.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqmapping.h"
#include "nqshade/nqmaterial.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/io/vrml/nqvrml.h"
#include "plugins/io/vrml/vrmlconvert.h"
#include "plugins/io/vrml/vrmlexpgeom.h"
#include "plugins/io/vrml/vrmlnodes.h"

// Connects the host's load and save calls to the format's own Import and Export. On a load,
// BeginRead keeps the progress indicator, ReadObjects wraps Import in locks and undo steps, and
// EndRead closes the indicator. A save has to start with BeginWrite, which makes an empty root;
// WriteMaterials then fills the material table, while WriteObjects and the two level calls grow
// the tree at m_CurrentLevel until EndWrite passes it to Export. c_Config is shared by all
// converters and may be null, so it is tested before use.
CVRMLConfiguration *CVRMLConvert::c_Config = nullptr;

namespace {

typedef CObjectExport *(*ExporterMaker)(NqOBJ *object);

// The host classes that have an exporter of their own: each family's converter fills in its
// maker; a class whose maker is missing is exported as a level (when it is one) or not at all.
struct ExporterRow {
    NqCLID clid;
    ExporterMaker make;
};
// A constructor has no address that could stand in a table, so this wrapper supplies one for each
// exporter type. T must derive from CObjectExport and be constructible from a host object.
template <class T>
CObjectExport *make(NqOBJ *object)
{
    return new T(object);
}
// Matched by exact class id: a subclass of a listed class is not found through its parent and
// needs its own row. Several ids may share one exporter.
const ExporterRow kExporters[] = {
    {128, make<CObjectExportMesh>},
    {234, make<CObjectExportMesh>},
    {692, make<CObjectExportMesh>},
    {130, make<CObjectExportNurbs>},
    {215, make<CObjectExportNurbs>},
    {131, make<CObjectExportSphere>},
    {132, make<CObjectExportInstance>},
    {151, make<CObjectExportRectangle>},
    {152, make<CObjectExportCube>},
    {155, make<CObjectExportPyramid>},
    {156, make<CObjectExportPyramid>},
    {159, make<CObjectExportEllipse>},
    {172, make<CObjectExportCylinder>},
    {173, make<CObjectExportCone>},
    {175, make<CObjectExportCone>},
    {177, make<CObjectExportHyperboloid>},
    {179, make<CObjectExportEllipsoidSegment>},
    {309, make<CObjectExportParticles>},
    {332, make<CObjectExportCamera>},
    {501, make<CObjectExportLight>},
    {505, make<CObjectExportLight>},
    {509, make<CObjectExportLight>},
    {532, make<CObjectExportTriset>},
    {1235, make<CObjectExportSDS>},
    {1648, make<CObjectExportPoly>},
    {1654, make<CObjectExportPoly>},
    {1657, make<CObjectExportPoly>},
    {1658, make<CObjectExportPoly>},
    {2149, make<CObjectExportAnchor>},
    {2150, make<CObjectExportBillboard>},
    {2151, make<CObjectExportCollision>},
    {2152, make<CObjectExportInline>},
    {2153, make<CObjectExportLOD>},
    {2154, make<CObjectExportSensorProximity>},
    {2155, make<CObjectExportSensorTouch>},
    {2156, make<CObjectExportSensorVisibility>},
    {2157, make<CObjectExportSound>},
    {2158, make<CObjectExportSwitch>},
};

ExporterMaker maker_of(NqCLID clid)
{
    for (const ExporterRow &r : kExporters)
        if (r.clid == clid) return r.make;
    return nullptr;
}

// Callers test the object for null first. The id starts at 0, which has no row in kExporters, so
// an object that does not supply its class simply finds no maker.
NqCLID class_of(NqOBJ *obj)
{
    NqCLID clid = 0;
    NqGetAttrs(obj, NqRA_ClassID, &clid, NqTAG_END);
    return clid;
}

VRMLFormatData *record_of(NqCLASS *cl, NqOBJ *obj) { return (VRMLFormatData *)NqCL_IADDR(cl, obj); }

} // namespace

CVRMLConvert::~CVRMLConvert()
{
    delete m_Root;
    m_Root = nullptr;
    ClearMaterials();
}

int CVRMLConvert::BeginRead(NqCLASS *, NqOBJ *, void *tags)
{
    // Without an indicator in the tags this becomes NULL, which also clears one kept from an
    // earlier run; EndRead then sends nothing.
    m_ProgressIndicator = (NqOBJ *)NqTagVal((NqTAG *)tags, NqIEA_ProgressIndicator, NULL);
    return 1;
}

int CVRMLConvert::ReadObjects(NqCLASS *cl, NqOBJ *obj, int replace)
{
    VRMLFormatData *d = record_of(cl, obj);
    NqOBJ *prims = d->primLayer;
    // With material import switched off, or no configuration, the material layer is neither
    // locked, given an undo step nor put up for replacement.
    NqOBJ *materials = c_Config && c_Config->ImportMaterial ? d->materialLayer : nullptr;
    if (prims) NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    if (materials) NqSendMsgA3(materials, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    // The undo steps open after the locks are taken and close before they are released, so each
    // step lies wholly inside the exclusive access.
    for (NqOBJ *layer : {prims, materials})
        if (layer) NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    // The layers are emptied by the import once the file has been read: a file that does not
    // read leaves the scene as it was.
    m_ReplaceLayers.clear();
    if (replace)
        for (NqOBJ *layer : {prims, materials})
            if (layer) m_ReplaceLayers.push_back(layer);
    const int ok = Import(d);
    m_ReplaceLayers.clear();
    for (NqOBJ *layer : {materials, prims})
        if (layer) NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    // Locks are released in the reverse of the order they were taken. This runs whatever Import
    // returned, so a file that fails to load still gives the layers back.
    if (materials) NqSendMsgA3(materials, NqOLAYM_RELEASE, NULL, NULL, NULL);
    if (prims) NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
    return ok;
}

int CVRMLConvert::EndRead(NqCLASS *, NqOBJ *, void *)
{
    if (m_ProgressIndicator) {
        NqSendMsgA3(m_ProgressIndicator, NqPROGREM_PROGRESSTO, NULL, NULL, NULL);
        NqSendMsgA3(m_ProgressIndicator, NqPROGREM_END, NULL, NULL, (void *)"VRML-file read");
    }
    return 1;
}

int CVRMLConvert::BeginWrite(NqCLASS *, NqOBJ *, void *)
{
    ClearMaterials();
    // m_CurrentLevel and m_NewLevel only point into the tree that m_Root owns, so both must be set
    // again whenever the root is replaced.
    delete m_Root;
    m_Root = new CObjectExportLevel(nullptr);
    m_CurrentLevel = m_Root;
    m_NewLevel = nullptr;
    return 1;
}

int CVRMLConvert::WriteMaterials(NqCLASS *, NqOBJ *, NqOBJ *material)
{
    // Other kinds of material are passed over with a result of 1, so that they do not stop the
    // save.
    if (!material || class_of(material) != NqCLID_VOV) return 1;
    const char *name = nullptr;
    NqGetAttrs(material, NqRA_Name, &name, NqTAG_END);
    Material m;
    m.name = name ? name : "";
    NqOBJ *root = nullptr;
    NqGetAttrs(material, NqVSLA_RootShader, &root, NqTAG_END);
    const char *texture = GetTextureName(root);
    // A material without a usable texture name still gets an entry. A lookup by its name then ends
    // there with null instead of going on to a later material of the same name.
    m.hasTexture = texture && *texture;
    if (m.hasTexture) m.texture = texture;
    m_Materials.push_back(m);
    return 1;
}

// Chooses in three steps: an exporter from the table, else a plain level exporter for a level,
// else, for a mapping, its name as the material of the current level. Anything else is skipped
// without an error.
int CVRMLConvert::WriteObjects(NqCLASS *, NqOBJ *, NqOBJ *object)
{
    if (!object || !m_CurrentLevel) return 1;
    const bool level = NqObjectIsOfKind(object, NqCLID_LEVEL) > 0;
    CObjectExport *exporter = nullptr;
    if (ExporterMaker make = maker_of(class_of(object)))
        exporter = make(object);
    else if (level)
        exporter = new CObjectExportLevel(object);
    if (exporter) {
        exporter->m_Parent = m_CurrentLevel;
        m_CurrentLevel->AddChild(exporter);
        // Only remembered here, not entered: objects keep going to the current level until
        // WriteObjectsBeginLevel is called. Both tests are needed, since a host level may have an
        // exporter that is not a level, and the cast relies on IsLevel.
        if (level && exporter->IsLevel()) m_NewLevel = static_cast<CObjectExportLevel *>(exporter);
        return 1;
    }
    if (NqObjectIsOfKind(object, NqCLID_MAPPING) > 0) {
        const char *name = nullptr;
        NqGetAttrs(object, NqMAPA_Name, &name, NqTAG_END);
        m_CurrentLevel->SetMaterial(name);
    }
    return 1;
}

int CVRMLConvert::WriteObjectsBeginLevel(NqCLASS *, NqOBJ *, void *)
{
    if (m_NewLevel) {
        m_CurrentLevel = m_NewLevel;
        m_NewLevel = nullptr;
    }
    return 1;
}

int CVRMLConvert::WriteObjectsEndLevel(NqCLASS *, NqOBJ *, void *)
{
    // The root is never left, so a surplus end call cannot leave the save without a level to add
    // to.
    if (m_CurrentLevel && m_CurrentLevel != m_Root && m_CurrentLevel->m_Parent)
        m_CurrentLevel = m_CurrentLevel->m_Parent;
    return 1;
}

int CVRMLConvert::EndWrite(NqCLASS *cl, NqOBJ *obj, void *)
{
    VRMLFormatData *d = record_of(cl, obj);
    // Cleared first because the converter may still hold the indicator of an earlier load. It has
    // to be fetched before Export, whose progress bar is built on it.
    m_ProgressIndicator = nullptr;
    if (d->primLayer) NqGetAttrs(d->primLayer, NqOLAYA_ProgressIndicator, &m_ProgressIndicator, NqTAG_END);
    const int ok = Export(d);
    if (m_ProgressIndicator) {
        NqSendMsgA3(m_ProgressIndicator, NqPROGREM_PROGRESSTO, NULL, NULL, NULL);
        NqSendMsgA3(m_ProgressIndicator, NqPROGREM_END, NULL, NULL, (void *)"VRML-file written");
    }
    return ok;
}

// The result points into the material table and holds only until the table changes or is cleared.
// Null stands for no name, an unknown material and a material without a texture alike.
const char *CVRMLConvert::GetTextureNameFromMaterial(const char *name) const
{
    if (!name || !*name) return nullptr;
    for (const Material &m : m_Materials)
        if (m.name == name) return m.hasTexture ? m.texture.c_str() : nullptr;
    return nullptr;
}

// Searches the shader tree depth first in child order, so the first image found wins: with a
// sublevel holding b.png ahead of a.png, the answer is b.png. A texture whose image name is null
// does not end the search.
const char *CVRMLConvert::GetTextureName(NqOBJ *object)
{
    if (!object) return nullptr;
    if (class_of(object) == NqCLID_MPTEXTURE) {
        const char *image = nullptr;
        NqGetAttrs(object, NqMPBMA_ImageName, &image, NqTAG_END);
        return image;
    }
    if (NqClassFind(NqCLID_MPLEVEL) && NqObjectIsOfKind(object, NqCLID_MPLEVEL) > 0) {
        NqOBJ *child;
        // The end of the children is recognised by a null reply, so no count is needed.
        for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(object, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i)); i++)
            if (const char *found = GetTextureName(child)) return found;
    }
    return nullptr;
}

void CVRMLConvert::ClearMaterials() { m_Materials.clear(); }

// The shape object: a level that owns one B-rep shape record.
#include "plugins/objects/quarnex/QRX3shape.h"

#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopLoc_Location.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <mutex>
#include <vector>

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "nqobj/nqaniobj.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqsurfeval.h"
#include "nqobj/nqtriset.h"
#include "nqsystem/nqicon.h"
#include "nqwire/nqasyncdraw.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRXfile.h"

// The renderer's start of a render pass (p1 the render tags).
#ifndef NqPRIMM_BEGINRENDER
#define NqPRIMM_BEGINRENDER 140069
#endif

namespace {

// write ends each record with the first value; read accepts either one, so files with the second
// still load.
const NqINT OBJECT_END = 177, OLD_OBJECT_END = 166;

class FaceSets;

// The two pointers are plain owners: shape_init and copy set them and destroy frees them, so
// another owned field needs a line in all three. The mass values hold what the last
// QRX3SHAPEM_MASSPROPERTIES computed and do not follow later changes of the shape.
struct ShapeData {
    QrxShape *shape; // owned; NULL only after DELETE
    // Set on the first NqRM_DELETE, so that a repeated one returns early instead of freeing twice.
    NqINT deleted;
    NqFLOAT mass;
    NqVECTOR inertia;
    NqVECTOR products;
    NqVECTOR centre;
    FaceSets *sets; // owned; made at the first render
};

// The triangle set each face mesh renders through, kept between renders while the object's
// wireframes keep their stamp (QrxWireframes::Stamp); all take the object's matrix and colour
// again when either changed.
class FaceSets {
  public:
    FaceSets() = default;
    FaceSets(const FaceSets &) = delete;
    FaceSets &operator=(const FaceSets &) = delete;
    ~FaceSets() { resize(0); }

    // Renders every face mesh of `wf` with `method`; answers the last set's answer (NULL for
    // none rendered or a refusal).
    void *render(const QrxWireframes &wf, const NqMATRIX m, const NqVECTOR &color, int method, void *p1, void *p3)
    {
        // The lock is held while the sets answer their messages. std::mutex is not recursive, so
        // nothing sent from here may come back into this function for the same object on the same
        // thread.
        std::lock_guard<std::mutex> lock(mutex);
        // The address is compared along with the stamp, because another wireframes object could
        // carry an equal stamp. On a mismatch all sets go, since they were made from the old
        // meshes.
        if (&wf != wireframes || wf.Stamp() != stamp) {
            resize(0);
            wireframes = &wf;
            stamp = wf.Stamp();
        }
        // The comparison is by bytes. Zero against minus zero counts as a change, which costs one
        // needless update, while an unchanged NaN counts as equal.
        const bool placed = memcmp(m, matrix, sizeof matrix) == 0 && memcmp(&color, &this->color, sizeof color) == 0;
        if (!placed) {
            memcpy(matrix, m, sizeof matrix);
            this->color = color;
        }
        // Entry i belongs to face i, so the two lists must have the same length before the loop.
        resize(wf.faces.size());
        void *result = NULL;
        for (size_t i = 0; i < wf.faces.size(); i++) {
            const QrxFaceMesh &mesh = *wf.faces[i];
            // An empty mesh is skipped but keeps its entry, so the indexes of later faces do not
            // shift.
            if (mesh.points.empty() || mesh.triangles.empty()) continue;
            Entry &e = entries[i];
            // This catches a mesh whose sizes changed under an unchanged stamp. drop empties the
            // entry, and the next test then makes the set anew.
            if (e.set && (e.points != mesh.points.size() || e.triangles != mesh.triangles.size())) drop(e);
            if (!e.set) {
                e.set = (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord(mesh.PointCount()),
                                                NqTRISA_Points, mesh.points.data(), NqTRISA_FaceCount,
                                                NqIntToWord(mesh.TriangleCount()), NqTRISA_Faces, mesh.triangles.data(),
                                                NqTAG_END);
                if (!e.set) return result;
                // This reference is the entry's hold on the set; drop gives it back with
                // NqRM_UNREF.
                NqSendMsgA3(e.set, NqRM_REF, NULL, NULL, NULL);
                e.points = mesh.points.size();
                e.triangles = mesh.triangles.size();
                e.placed = false;
            }
            // A set made just now needs the matrix and colour even when neither has changed since
            // the last render, which is why each entry has its own flag.
            if (!placed || !e.placed) {
                NqVECTOR c = color;
                NqSetAttrs(e.set, NqPRIMA_Matrix, m, NqPRIMA_Color, &c, NqTAG_END);
                e.placed = true;
            }
            result = NqSendMsgA3(e.set, method, p1, NULL, p3);
            // The first set to refuse ends the pass; the faces after it are not sent the method.
            if (!result) return NULL;
        }
        return result;
    }

  private:
    // The sizes are those of the mesh vectors when the set was made, kept for comparison at the
    // next render.
    struct Entry {
        size_t points = 0, triangles = 0;
        NqOBJ *set = nullptr;
        bool placed = false;
    };
    std::vector<Entry> entries;
    const QrxWireframes *wireframes = nullptr;
    unsigned long stamp = 0;
    NqMATRIX matrix = {};
    // A negative colour makes the comparison in render fail for the first ordinary colour.
    NqVECTOR color = {-1, -1, -1};
    std::mutex mutex;

    static void drop(Entry &e)
    {
        if (e.set) NqSendMsgA3(e.set, NqRM_UNREF, NULL, NULL, NULL);
        e = Entry();
    }
    void resize(size_t n)
    {
        // An Entry does not release its set when destroyed, so the surplus ones are dropped before
        // the vector shrinks. Going from 5 entries to 3 drops entries 3 and 4; when growing, the
        // loop does nothing and the new entries are empty.
        for (size_t i = n; i < entries.size(); i++) drop(entries[i]);
        entries.resize(n);
    }
};

NqCLASSREG shape_reg;
// Numbers the default names, so the first object is shape0 and the next shape1; reset_class starts
// it again.
int shape_counter = 0;

// The class attributes.
struct ShapeClass {
    // shape_init copies the two deflections into each new object, so a change here leaves existing
    // objects as they are. The default 0.001 reads back as quality 2.
    NqFLOAT deflection_face = 0.001;
    NqFLOAT deflection_edge = 0.001;
    // Zero means that no wire class is named, and wire_for_object then answers NULL.
    NqINT wire_class = 0;
    NqINT wire_mth = 0;
};
ShapeClass shape_class_vars;

NqHeldIcon<16, 16> shape_icon;
const char *const shape_xpm[] = {
    "16 16 5 1",        "  c #000000",      ". c None",         "+ c #808080",      "@ c #FFFFFF",
    "# c #C0C0C0",      "................", ".....      .....", "....@@@@@@@ ....", "...@#######  ...",
    "..@#######+# ...", ".@@@@@@@@++# ...", ". #######@++# ..", ". #######@++# ..", ". #######@++# ..",
    ". #######@++# ..", ". #######@+#  ..", ". #######@#  ...", ". #######@  ....", ".          .....",
    "................", "................",
};
const void *const shape_icon_data[] = {"quarnex2/qrx_o_shape", shape_xpm};

ShapeData *data_of(NqCLASS *cl, NqOBJ *obj) { return (ShapeData *)NqCL_IADDR(cl, obj); }
QrxShape *record_of(NqCLASS *cl, NqOBJ *obj) { return data_of(cl, obj)->shape; }

// ---- the attribute table ----

int topods_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // The caller gets the record's own pointer, not a copy, and must not free it. It is null once
    // the object has been deleted.
    QrxShape *s = record_of(cl, obj);
    *(TopoDS_Shape **)v = s ? s->shape : nullptr;
    return 1;
}
int wireframes_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    QrxShape *s = record_of(cl, obj);
    *(QrxWireframes **)v = s ? s->wireframes : nullptr;
    return 1;
}
int record_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(QrxShape **)v = record_of(cl, obj);
    return 1;
}

// The member pointer picks the deflection at compile time, so wire and shaded quality share one
// getter and one setter. Reading rounds to a step: a deflection of 0.002 reads as quality 1, and
// setting 1 stores 0.005.
template <double QrxConvert::*DEFLECTION>
int quality_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    QrxShape *s = record_of(cl, obj);
    *(NqINT *)v = s ? QrxDeflectionToQuality(s->convert.*DEFLECTION) : 0;
    return 1;
}
template <double QrxConvert::*DEFLECTION>
int quality_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    QrxShape *s = record_of(cl, obj);
    if (!s) return 0;
    // Only the number is stored here; the new mesh is made later by shape_changed.
    s->convert.*DEFLECTION = QrxQualityToDeflection((int)*(const NqINT *)v);
    return 1;
}

// Whatever the object's matrix, its own space is the absolute frame: the shape's coordinates
// are its geometry.
int space_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqCOORDSYS *)v = _nqcs_abs;
    return 1;
}

int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = shape_icon.get(shape_icon_data);
    return 1;
}

const NqTAGNAME shape_attrs[] = {
    NqAccess("TopoDS", QRX3SHAPEA_TopoDS, NqTID_OBJECT, topods_get, nullptr).hidden(),
    NqAccess("Wireframes", QRX3SHAPEA_Wireframes, NqTID_OBJECT, wireframes_get, nullptr).hidden(),
    NqAccess("Shape", QRX3SHAPEA_Shape, NqTID_OBJECT, record_get, nullptr).hidden(),
    NqField("Mass", QRX3SHAPEA_Mass, NqTID_FLOAT, NqIN(ShapeData, mass)).readonly(),
    NqField("Inertia", QRX3SHAPEA_Inertia, NqTID_VECTOR, NqIN(ShapeData, inertia)).readonly(),
    NqField("InertiaProducts", QRX3SHAPEA_InertiaProducts, NqTID_VECTOR, NqIN(ShapeData, products)).readonly(),
    NqField("CenterOfMass", QRX3SHAPEA_CenterOfMass, NqTID_VECTOR, NqIN(ShapeData, centre)).readonly(),
    NqAccess("WireQuality", NqWIREA_WireQuality, NqTID_INTEGER, quality_get<&QrxConvert::DeflectionEdge>,
             quality_set<&QrxConvert::DeflectionEdge>),
    NqAccess("ShadedQuality", NqWIREA_ShadedQuality, NqTID_INTEGER, quality_get<&QrxConvert::DeflectionFace>,
             quality_set<&QrxConvert::DeflectionFace>),
    NqAccess("ObjectSpace", NqPRIMA_ObjectSpace, NqTID_COORDSYS, space_get, nullptr).hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

const NqTAGNAME shape_class_attrs[] = {
    NqClassVar("Default meshing deflection", QRX3SHAPECA_DefaultMeshingDeflection, NqTID_FLOAT,
               &shape_class_vars.deflection_face)
        .above(0),
    NqClassVar("Default edge deflection", QRX3SHAPECA_DefaultEdgeDeflection, NqTID_FLOAT,
               &shape_class_vars.deflection_edge)
        .above(0),
    NqClassVar("WireForObjClass", NqPRIMCA_WireForObjClass, NqTID_INTEGER, &shape_class_vars.wire_class).hidden(),
    NqClassVar("WireForObjMth", NqPRIMCA_WireForObjMth, NqTID_INTEGER, &shape_class_vars.wire_mth).hidden(),
    NqTAGNAME{},
};

// A new object: a null shape with the class's deflections, no mass properties.
void shape_init(NqCLASS *cl, NqOBJ *obj)
{
    ShapeData *d = data_of(cl, obj);
    d->shape = new QrxShape();
    d->sets = nullptr;
    d->shape->convert.DeflectionEdge = shape_class_vars.deflection_edge;
    d->shape->convert.DeflectionFace = shape_class_vars.deflection_face;
}

// The display of the shape again, and its wire told.
void rebuild(QrxShape *s, NqOBJ *obj)
{
    // The wire is told last so that it finds the new wireframes and box already in place.
    s->UpdateWireframes();
    s->UpdateBoundingBox();
    NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NULL);
}

// A new quality meshes the shape anew.
void shape_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    // Nothing is meshed here for NqACH_READ; the read method tells the wire itself once the record
    // is in.
    if (why == NqACH_READ) return;
    QrxShape *s = record_of(cl, obj);
    // Setting both qualities in one call still rebuilds only once.
    if (s && (NqTagFind(NqWIREA_WireQuality, taken) || NqTagFind(NqWIREA_ShadedQuality, taken))) rebuild(s, obj);
}

const NqATTRCLASS shape_class = {shape_attrs, nullptr, "Shape", shape_init, shape_changed, shape_class_attrs};

// ---- methods ----

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[32];
    // The counter moves on even if the creation below fails, so numbers can be skipped but are not
    // reused before reset_class.
    snprintf(name, sizeof name, "%s%d", "shape", shape_counter++);
    NqTAG named[] = {{NqRA_Name, (void *)name}, {NqTAG_MORE, tags}};
    return NqAttrCreate(cl, obj, p1, p2, named, &shape_class);
}

void *destroy(NqCLASS *cl, NqOBJ *obj)
{
    ShapeData *d = data_of(cl, obj);
    if (d->deleted) return NULL;
    d->deleted = 1;
    // The record goes before the superclass handles the deletion, so a message arriving during
    // that call finds a null record. That is why the methods here test it.
    delete d->shape;
    d->shape = nullptr;
    delete d->sets;
    d->sets = nullptr;
    return NqDoSuperA3(cl, obj, NqRM_DELETE, NULL, NULL, NULL);
}

// The copy owns a copy of the record; its mass properties are 0 until computed.
void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &shape_class);
    if (!c) return NULL;
    ShapeData *d = data_of(cl, c);
    // destroy deletes the record it finds, so two objects must never hold the same one.
    d->shape = new QrxShape();
    if (QrxShape *from = record_of(cl, obj)) d->shape->Copy(from);
    d->deleted = 0;
    // The copy builds its own triangle sets at its first render, for the same reason.
    d->sets = nullptr;
    d->mass = 0;
    d->inertia = d->products = d->centre = NqVECTOR{0, 0, 0};
    return c;
}

void *write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    QrxShape *s = record_of(cl, obj);
    // The order in the file is superclass data, shape record, end marker; read must take them in
    // the same order.
    if (!file || !s || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    QrxFile out(file);
    if (!s->FileBinWrite(&out)) return NULL;
    return NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(OBJECT_END)) ? NqIntToWord(1) : NULL;
}

// A record that ends early fails the object; one whose B-rep text did not parse (reported)
// leaves the object its null shape and loads.
void *read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    QrxShape *s = record_of(cl, obj);
    if (!file || !s || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    QrxFile in(file);
    bool whole = false;
    // The return value is passed over on purpose: whole alone decides whether the stream can still
    // be followed.
    s->FileBinRead(&in, &whole);
    if (!whole) return NULL;
    NqINT marker = 0;
    // The marker shows that the record was consumed to its exact end; a reader out of step fails
    // here instead of in the next object.
    if (!NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &marker)) return NULL;
    if (marker != OBJECT_END && marker != OLD_OBJECT_END) return NULL;
    NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NULL);
    return NqIntToWord(1);
}

// A NaN in the linear part only makes similarity answer false, which would send the matrix on to
// the general branch, so apply_to_geometry refuses such input first.
bool finite_matrix(const NqMATRIX m)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            if (!isfinite(m[r][c])) return false;
    return true;
}

// T's linear part is a rotation times one positive scale (what a gp_Trsf holds).
bool similarity(const NqMATRIX T)
{
    // These are the lengths of the three columns, that is, the scale along each axis.
    double len[3];
    for (int c = 0; c < 3; c++) len[c] = sqrt(T[0][c] * T[0][c] + T[1][c] * T[1][c] + T[2][c] * T[2][c]);
    // Written as a negated test so that a NaN length is refused together with zero.
    if (!(len[0] > 0)) return false;
    for (int c = 0; c < 3; c++)
        if (fabs(len[c] - len[0]) > 1e-9 * len[0]) return false;
    for (int a = 0; a < 3; a++)
        for (int b = a + 1; b < 3; b++) {
            // The columns must be perpendicular. A dot product grows with the square of the scale,
            // so the tolerance does too.
            const double dot = T[0][a] * T[0][b] + T[1][a] * T[1][b] + T[2][a] * T[2][b];
            if (fabs(dot) > 1e-9 * len[0] * len[0]) return false;
        }
    const double det = T[0][0] * (T[1][1] * T[2][2] - T[1][2] * T[2][1]) -
                       T[0][1] * (T[1][0] * T[2][2] - T[1][2] * T[2][0]) +
                       T[0][2] * (T[1][0] * T[2][1] - T[1][1] * T[2][0]);
    // A negative determinant is a mirror. Scaling by (2, 2, 2) gives 8 and passes; (-1, 1, 1) has
    // equal, perpendicular columns but gives -1 and fails; (2, 1, 1) already failed on the
    // lengths.
    return det > 0;
}

// The shape's geometry mapped by T (in shape coordinates), after whatever location it carried:
// the result is located at the identity.
bool apply_to_geometry(QrxShape *s, const NqMATRIX T)
{
    // With no shape there is nothing to move, which counts as success.
    if (s->shape->IsNull()) return true;
    if (!finite_matrix(T)) return false;
    try {
        // The work is done on a local shape and the record is assigned only at the end, so a
        // failure on the way leaves the old shape in place.
        TopoDS_Shape placed = *s->shape;
        // The old location is taken off the shape and multiplied into the transformation instead,
        // where it acts first. With a location shifting x by 10 and a T scaling by 2, the point x
        // = 1 goes to 11 and then to 22.
        const gp_Trsf before = placed.Location().Transformation();
        placed.Location(TopLoc_Location());
        TopoDS_Shape result;
        if (similarity(T)) {
            gp_Trsf t;
            t.SetValues(T[0][0], T[0][1], T[0][2], T[0][3], T[1][0], T[1][1], T[1][2], T[1][3], T[2][0], T[2][1],
                        T[2][2], T[2][3]);
            // The last argument forces a copy of the geometry. Without it a rigid move would only
            // be stored as a location, and clearing the location below would lose the move.
            BRepBuilderAPI_Transform moved(placed, t * before, Standard_True);
            if (!moved.IsDone()) return false;
            result = moved.Shape();
        } else {
            // This branch takes uneven scales, shears and mirrors. It converts the geometry to
            // B-splines, so planes and cylinders keep their exact type only through the branch
            // above.
            gp_GTrsf g;
            for (int r = 0; r < 3; r++) {
                // gp_GTrsf counts rows and columns from 1, and its column 4 is the translation.
                for (int c = 0; c < 3; c++) g.SetValue(r + 1, c + 1, T[r][c]);
                g.SetValue(r + 1, 4, T[r][3]);
            }
            // Multiply puts the old location on the right, so it acts before T, as in the other
            // branch.
            g.Multiply(gp_GTrsf(before));
            BRepBuilderAPI_GTransform moved(placed, g, Standard_True);
            if (!moved.IsDone()) return false;
            result = moved.Shape();
        }
        result.Location(TopLoc_Location());
        *s->shape = result;
    } catch (const Standard_Failure &) {
        return false;
    }
    // Everything derived from the shape is out of date once it has been assigned.
    s->UpdateAll();
    return true;
}

// A transformation of the whole geometry moves the shape itself: conjugated by the object's
// matrix to absolute space M (which maps shape coordinates), T = M^-1 X M is in shape units.
void *transform(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The superclass call may end in the object's deletion; the holder lets that be checked before
    // the instance data is touched.
    NqHeld held(obj);
    if (!NqDoSuperA3(cl, obj, NqRM_TRANSFORM, p1, p2, p3) || held.deleted()) return NULL;
    NqPRIMTRANSFORM *tr = (NqPRIMTRANSFORM *)p3;
    QrxShape *s = record_of(cl, obj);
    bool moved = false;
    // Without this flag the shape's geometry stays as it is and only the change message goes out.
    if (tr && s && (tr->flags & NqPRTRF_OBJECT)) {
        NqMATRIX T;
        NqMxCopy(T, tr->tr);
        NqMATRIX M, Minv;
        NqMxIdentity(M);
        // T remains the plain matrix when it is already given in object space, and also when no
        // absolute matrix is answered or it cannot be inverted.
        if (tr->space != NqSPACE_OBJECT && NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M) &&
            NqMxInvert(Minv, M)) {
            // Each step multiplies on the right, so M acts first on a point. If M scales by 0.001
            // and X shifts by 1 along x, a shape coordinate p becomes 0.001p, then 0.001p + 1,
            // then p + 1000.
            NqMxIdentity(T);
            NqMxFConcat(T, Minv);
            NqMxFConcat(T, tr->tr);
            NqMxFConcat(T, M);
        }
        if (!apply_to_geometry(s, T)) {
            NqErrPos("QRX3shape", __LINE__);
            Nq_Error("The shape cannot be transformed");
        }
        moved = true;
    }
    // The second tag doubles as a terminator: when no geometry was to be moved it is NqTAG_END,
    // and the receiver sees only the TopoDS entry.
    NqTAG changed[] = {{QRX3SHAPEA_TopoDS, NULL},
                       {moved ? (NqINT)NqRM_TRANSFORM : (NqINT)NqTAG_END, NULL},
                       {NqPRIMM_TRANSFORM, NULL},
                       {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
    return NqIntToWord(1);
}

void *bounding_box(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqHeld held(obj);
    // The superclass gets the message first, but its box is then overwritten; a null record or a
    // void box answers all zeros.
    NqDoSuperA3(cl, obj, NqPRIMM_BOUNDINGBOX, p1, p2, p3);
    NqBOUNDINGBOX *box = (NqBOUNDINGBOX *)p3;
    if (!box || held.deleted()) return NqIntToWord(1);
    *box = NqBOUNDINGBOX{0, 0, 0, 0, 0, 0};
    QrxShape *s = record_of(cl, obj);
    // Bnd_Box::Get throws on a void box, so that is tested first.
    if (s && !s->box.IsVoid()) {
        double x0, y0, z0, x1, y1, z1;
        // Get gives the lower corner and then the upper one, while NqBOUNDINGBOX is filled axis by
        // axis, lower and upper in turn.
        s->box.Get(x0, y0, z0, x1, y1, z1);
        *box = NqBOUNDINGBOX{x0, x1, y0, y1, z0, z1};
    }
    return NqIntToWord(1);
}

// Each face mesh as a temporary triangle set at the object's place, sent `method`.
void *render_meshes(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p3)
{
    ShapeData *d = data_of(cl, obj);
    QrxShape *s = record_of(cl, obj);
    if (!s || !NqClassFind(NqCLID_TRISET)) return NULL;
    NqMATRIX m;
    // The identity stays in force if the message below does not fill the matrix.
    NqMxIdentity(m);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
    // White is used if the object gives no colour.
    NqVECTOR color = {1, 1, 1};
    NqGetAttrs(obj, NqPRIMA_Color, &color, NqTAG_END);
    // Both render paths share this one cache, so sets made in one pass serve the other while the
    // wireframes keep their stamp.
    if (!d->sets) d->sets = new FaceSets();
    return d->sets->render(*s->wireframes, m, color, method, p1, p3);
}

void *render_surfaces(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqINT flags = 0;
    NqGetAttrs(obj, NqPRIMA_Flags, &flags, NqTAG_END);
    // A non-null NqPRIMA_RenderAlways overrides the two invisibility flags.
    const bool always = NqTagVal((NqTAG *)p3, NqPRIMA_RenderAlways, NULL) != NULL;
    // An invisible object answers 1, not NULL, so that skipping it does not look like a refusal.
    if (!always && (flags & (NqPRIMF_RTINVISIBLE | NqPRIMF_RTINVISIBLE2))) return NqIntToWord(1);
    NqHeld held(obj);
    if (!NqDoSuperA3(cl, obj, NqPRIMM_RENDERSURFACES, p1, p2, p3) || held.deleted()) return NULL;
    return render_meshes(cl, obj, NqPRIMM_RENDERSURFACES, p1, p3);
}

void *begin_render(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqHeld held(obj);
    if (!NqDoSuperA3(cl, obj, NqPRIMM_BEGINRENDER, p1, p2, p3) || held.deleted()) return NULL;
    // The render tags arrive in p1 here but go to the sets as the third parameter.
    return render_meshes(cl, obj, NqPRIMM_RENDER, NULL, p1);
}

// The wire comes from the class the plug-in named; none while no class is named or it is gone.
void *wire_for_object(NqOBJ *obj, void *p1, void *p2)
{
    const NqCLID clid = (NqCLID)shape_class_vars.wire_class;
    if (!clid || !NqClassFind(clid)) return NULL;
    // The object travels as the last parameter, because the message itself goes to the wire class.
    return NqSendClassMsgA3(clid, (int)shape_class_vars.wire_mth, p1, p2, obj);
}

// The selection changed: the object and its wire hear of it.
void *selection_changed(NqOBJ *obj)
{
    // The first message may delete the object, so the second is sent only if it still exists. NULL
    // is the answer in every case, so callers of toggle and mass_properties cannot read success
    // from it.
    NqHeld held(obj);
    NqSendMsgA3(obj, NqRM_UPDATE, NULL, NULL, NULL);
    if (!held.deleted()) NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NULL);
    return NULL;
}

template <class List>
void *toggle(NqOBJ *obj, List &list, void *p3)
{
    // Positions count from 1: a p3 of 1 picks list[0], while 0 or size + 1 changes nothing. The
    // size is cast to a signed type so that negative positions compare correctly.
    const intptr_t at = NqWordToInt(p3);
    if (at < 1 || at > (intptr_t)list.size()) return NULL;
    auto &item = list[(size_t)(at - 1)];
    item->selected = item->selected ? 0 : 1;
    return selection_changed(obj);
}

void *mass_properties(NqCLASS *cl, NqOBJ *obj)
{
    ShapeData *d = data_of(cl, obj);
    // Without a record or with a null shape nothing is computed and the earlier values stay.
    if (!d->shape || d->shape->shape->IsNull()) return NULL;
    GProp_GProps props;
    try {
        // The first flag lets open shells count as well, and the second has shared faces counted
        // each time they occur.
        BRepGProp::VolumeProperties(*d->shape->shape, props, Standard_False, Standard_False);
    } catch (const Standard_Failure &) {
        return NULL;
    }
    const gp_Pnt c = props.CentreOfMass();
    const gp_Mat I = props.MatrixOfInertia();
    const double v = props.Mass();
    // Checked before the first field is written, so a failed computation keeps the previous
    // values.
    if (!isfinite(v)) return NULL;
    // Lengths are divided by 1000, so the volume goes by 1e9 and the inertia, of fifth order in
    // length at density 1, by 1e15. A cube of side 1000 has volume 1e9 and gets mass 1; its
    // inertia about the centre, 1e15 / 6, becomes about 0.167.
    d->mass = v / 1e9;
    d->centre = NqVECTOR{c.X() / 1000, c.Y() / 1000, c.Z() / 1000};
    d->inertia = NqVECTOR{I(1, 1) / 1e15, I(2, 2) / 1e15, I(3, 3) / 1e15};
    d->products = NqVECTOR{I(1, 2) / 1e15, I(1, 3) / 1e15, I(2, 3) / 1e15};
    return selection_changed(obj);
}

// A new colour is drawn at once.
void *set(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    const bool color = NqTagFind(NqPRIMA_Color, (NqTAG *)p3) != NULL;
    NqHeld held(obj);
    void *answer = NULL;
    NqAttrHandle(cl, obj, NqRM_SET, p1, p2, p3, &shape_class, &answer);
    // Only the colour needs this step; a changed quality already reaches the wire through
    // shape_changed and rebuild.
    if (color && !held.deleted()) NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NULL);
    return answer;
}

// Returns the class-wide state to its starting values, so that a later registration does not
// inherit the old deflections, wire class or name counter.
void reset_class()
{
    shape_icon.release();
    shape_counter = 0;
    shape_class_vars = ShapeClass();
}

void *shape_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // A message to the class itself arrives with obj equal to cl and has no ShapeData behind it.
    // For delete, copy, set and update it therefore breaks out to the attribute handling at the
    // end.
    const bool instance = (NqOBJ *)cl != obj;
    switch (method) {
    case NqRM_CREATE: return create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_DELETE:
        if (instance) return destroy(cl, obj);
        break;
    case NqRM_COPY:
        if (instance) return copy(cl, obj, p1, p2, p3);
        break;
    case NqRM_SET:
        if (instance) return set(cl, obj, p1, p2, p3);
        break;
    case NqRM_UPDATE:
        // The object's own note after a change of its display (its wire is told apart).
        if (instance) return NqIntToWord(1);
        break;
    case NqRM_WRITE: return write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_TRANSFORM: return transform(cl, obj, p1, p2, p3);
    // No new mesh is needed: the matrix is fetched at each render and handed to the triangle sets
    // there.
    case NqPRIMM_MATRIXCHANGED: NqDoSuperA3(cl, obj, method, p1, p2, p3); return NqIntToWord(1);
    case NqPRIMM_BOUNDINGBOX: return bounding_box(cl, obj, p1, p2, p3);
    case NqPRIMM_RENDERSURFACES: return render_surfaces(cl, obj, p1, p2, p3);
    case NqPRIMM_BEGINRENDER: return begin_render(cl, obj, p1, p2, p3);
    case NqPRIMM_WIREFOROBJECT: return wire_for_object(obj, p1, p2);
    case QRX3SHAPEM_TOGGLEFACE:
        // The wireframes are reached through the record, so a deleted object answers NULL before
        // any list is touched.
        if (QrxShape *s = record_of(cl, obj)) return toggle(obj, s->wireframes->faces, p3);
        return NULL;
    case QRX3SHAPEM_TOGGLEEDGE:
        if (QrxShape *s = record_of(cl, obj)) return toggle(obj, s->wireframes->edges, p3);
        return NULL;
    case QRX3SHAPEM_RESETSELECTED:
        if (QrxShape *s = record_of(cl, obj)) {
            s->wireframes->ResetSelected();
            return selection_changed(obj);
        }
        return NULL;
    case QRX3SHAPEM_MASSPROPERTIES: return mass_properties(cl, obj);
    case NqRCM_FREECACHE:
        if (!instance) shape_icon.release();
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRCM_FREECLASS:
        if (!instance) {
            // The class state is cleared and the registration freed before the superclass gets the
            // message.
            reset_class();
            NqClassRegFree(&shape_reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    void *answer;
    // Whatever the switch left over is offered to the attribute table first and then to the
    // superclass.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &shape_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

double QrxQualityToDeflection(int quality)
{
    static const double table[] = {10000000, 0.005, 0.001, 0.0005, 0.0002, 0.0001};
    // A quality outside 0 to 5 gets the same deflection as quality 1.
    return quality >= 0 && quality <= 5 ? table[quality] : 0.005;
}

int QrxDeflectionToQuality(double d)
{
    // The comparisons are strict so that each table value returns to its own index: 0.0005 is not
    // above 0.0005 but is above 0.0002, which gives 3. Values between two steps take the finer
    // one's lower index, and anything at or below 0.0001, zero included, gives 5.
    if (d > 0.005) return 0;
    if (d > 0.001) return 1;
    if (d > 0.0005) return 2;
    if (d > 0.0002) return 3;
    if (d > 0.0001) return 4;
    return 5;
}

int QrxRegisterShapeClass(NqAPP *app)
{
    // A repeated call finds the class registered and succeeds without doing anything.
    if (shape_reg.cl) return 1;
    if (!NqRegisterAnimatedObjectClass(app)) return 0;
    static NqTAG tags[] = {{NqRCA_ClassAttrs, (void *)shape_class_attrs}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, QRX3CLID_SHAPE, shape_dispatch, (int)sizeof(ShapeData), "QRX3shape", "quarnex", NULL, 0, tags,
        NULL};
    if (!NqClassRegister(app, &def, &shape_reg)) return 0;
    // The views redraw when the shape changes.
    if (NqClassFind(NqCLID_ASYNCDRAW)) {
        static const NqINT events[] = {0};
        NqSendClassMsgA3(NqCLID_ASYNCDRAW, NqADRWCM_ADDUPDATEEVENT, NULL, NULL, (void *)events);
    }
    return 1;
}

// The physics Marker object.
#include "plugins/objects/movira/CHRmarker.h"

#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "plugins/objects/movira/CHRattrs.h"
#include "plugins/objects/movira/CHRutils.h"

namespace chrono {

namespace {

struct MarkerData {
    ChMarker *marker; // one reference held
};

NqCLASSREG marker_reg;

ChMarker *marker_of(NqCLASS *cl, NqOBJ *obj)
{
    return chr::owned_item(((MarkerData *)NqCL_IADDR(cl, obj))->marker, obj);
}

// A new library marker on the Marker object `host`, without an identifier (0) until a link
// builder or the user gives it one; a copy of `from` keeps its body, frame and identifier (a
// paste then gives the copy a fresh one), as copies of bodies and links do.
ChMarker *new_marker(NqOBJ *host, const ChMarker *from)
{
    ChMarker *marker = new ChMarker();
    marker->SetIdentifier(0);
    if (from) {
        marker->SetName(from->GetName());
        marker->SetBody(from->GetBody());
        marker->Frame().SetCoord(from->Frame().GetCoord());
        marker->SetIdentifier(from->GetIdentifier());
    }
    ChExternalObjectCHRmarker ext(host);
    marker->SetExternalObject(&ext);
    return marker;
}

// The Marker object follows its library marker, and the links on the marker follow it too. The
// marker is held meanwhile: a dependent told of the group's move may delete the group.
void place(ChMarker *marker)
{
    marker->AddRef();
    chr::moved_by_plugin([marker] { marker->UpdateExternalGeometry(); });
    if (ChSystem *system = marker->GetSystem()) {
        const double time = ChAnimatorGetTime();
        for (int i = 0; i < system->GetNlinks(); i++) {
            ChLinkMarkers *link = dynamic_cast<ChLinkMarkers *>(system->GetLink(i));
            if (link && (link->GetMarker1() == marker || link->GetMarker2() == marker)) link->Update(time);
        }
    }
    marker->RemoveRef();
}

// ---- the attributes: the library marker's ----

int marker_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(ChMarker **)v = marker_of(cl, obj);
    return 1;
}
int abs_pos_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChVector<double> p = marker_of(cl, obj)->GetAbsCoord().pos;
    chr::copy_doubles(v, {p.x, p.y, p.z});
    return 1;
}
// The absolute position, the absolute rotation kept.
int abs_pos_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChMarker *marker = marker_of(cl, obj);
    const double *d = (const double *)v;
    ChCoordsys<double> abs = marker->GetAbsCoord();
    abs.pos = ChVector<double>(d[0], d[1], d[2]);
    marker->Impose_Abs_Coord(abs);
    return 1;
}
int abs_rot_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ChQuaternion<double> q = marker_of(cl, obj)->GetAbsCoord().rot;
    chr::copy_doubles(v, {q.e0, q.e1, q.e2, q.e3});
    return 1;
}
// The absolute rotation, the absolute position kept; the zero quaternion is no rotation: refused.
int abs_rot_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChMarker *marker = marker_of(cl, obj);
    ChCoordsys<double> abs = marker->GetAbsCoord();
    if (!chr::unit_rotation((const double *)v, abs.rot)) return 0;
    marker->Impose_Abs_Coord(abs);
    return 1;
}
int id_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = marker_of(cl, obj)->GetIdentifier();
    return 1;
}
int id_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    marker_of(cl, obj)->SetIdentifier((int)*(const NqINT *)v);
    return 1;
}

// The Marker has no public attributes of its own.
const NqTAGNAME marker_attrs[] = {
    NqAccess("Marker", ChMARKERA_Marker, NqTID_OBJECT, marker_get, nullptr).hidden(),
    NqAccess("AbsPos", ChMARKERA_AbsPos, NqTID_VECTOR, abs_pos_get, abs_pos_set).unit("m").hidden(),
    NqAccess("AbsRot", ChMARKERA_AbsRot, NqTID_VECTOR4, abs_rot_get, abs_rot_set).hidden(),
    NqAccess("MarkerID", ChMARKERA_MarkerID, NqTID_INTEGER, id_get, id_set).hidden(),
    NqTAGNAME{},
};

// A new Marker owns a new library marker.
void marker_init(NqCLASS *cl, NqOBJ *obj) { ((MarkerData *)NqCL_IADDR(cl, obj))->marker = new_marker(obj, nullptr); }

// A moved Marker follows its library marker, and so do the links on it.
void marker_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    if (chr::took_any(taken, {ChMARKERA_AbsPos, ChMARKERA_AbsRot})) place(marker_of(cl, obj));
}

const NqATTRCLASS marker_class = {marker_attrs, nullptr, "Marker", marker_init, marker_changed, nullptr};

// The record after the group's fields: the library marker as the library streams it (its name,
// identifier and frame on its body; since class version 1, an older record leaves the marker as
// it was). The body is the one the rebuild finds the Marker under.
void *marker_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    return chr::write_record(cl, obj, p1, p2, tags,
                             [&](ChStreamOutBinary &out) { marker_of(cl, obj)->StreamOUT(out); });
}

void *marker_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    return chr::read_record(cl, obj, p1, p2, tags, 1, [&](ChStreamInBinary &in) {
        ChMarker read;
        read.StreamIN(in);
        ChMarker *marker = marker_of(cl, obj);
        chr::take_identity(marker, read);
        marker->Frame().SetCoord(read.Frame().GetCoord());
    });
}

void *marker_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &marker_class);
        if (c) ((MarkerData *)NqCL_IADDR(cl, c))->marker = new_marker(c, marker_of(cl, obj));
        return c;
    }
    case NqRM_DELETE: {
        chr::release_item(((MarkerData *)NqCL_IADDR(cl, obj))->marker);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_WRITE: return marker_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return marker_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if (obj == (NqOBJ *)cl) NqClassRegFree(&marker_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &marker_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

void ChExternalObjectCHRmarker::onChronoChanged()
{
    ChMarker *marker = nullptr;
    if (host_object) NqGetAttrs(host_object, ChMARKERA_Marker, &marker, NqTAG_END);
    if (marker) chr::moved_by_plugin([marker] { marker->UpdateExternalGeometry(); });
}

} // namespace chrono

int ChrRegisterMarkerClass(NqAPP *app)
{
    // Version 1: the record holds the library marker.
    static NqTAG tags[] = {{NqRCA_Version, (void *)1}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_LEVEL,
                                   ChCLID_MARKER,
                                   chrono::marker_dispatch,
                                   sizeof(chrono::MarkerData),
                                   "CHRmarker",
                                   "movira",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    return NqClassRegister(app, &def, &chrono::marker_reg);
}

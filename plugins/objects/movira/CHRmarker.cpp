// The physics Marker object.
#include "plugins/objects/movira/CHRmarker.h"

#include "nqobj/nqlevel.h"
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

// The Marker object follows its library marker, and the links on the marker follow it too.
void place(ChMarker *marker)
{
    chr::moved_by_plugin([marker] { marker->UpdateExternalGeometry(); });
    ChSystem *system = marker->GetSystem();
    if (!system) return;
    const double time = ChAnimatorGetTime();
    for (int i = 0; i < system->GetNlinks(); i++) {
        ChLinkMarkers *link = dynamic_cast<ChLinkMarkers *>(system->GetLink(i));
        if (link && (link->GetMarker1() == marker || link->GetMarker2() == marker)) link->Update(time);
    }
}

void *marker_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    ChMarker *marker = marker_of(cl, obj);
    bool moved = false;
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const double *v = nullptr;
        switch (t->ident) {
        case ChMARKERA_Marker: break; // read only
        case ChMARKERA_AbsPos:
            if ((v = chr::doubles(t->value, 3, "Marker", "AbsPos"))) {
                ChCoordsys<double> abs = marker->GetAbsCoord();
                abs.pos = ChVector<double>(v[0], v[1], v[2]);
                marker->Impose_Abs_Coord(abs);
                moved = true;
            }
            break;
        case ChMARKERA_AbsRot:
            if ((v = chr::doubles(t->value, 4, "Marker", "AbsRot"))) {
                ChCoordsys<double> abs = marker->GetAbsCoord();
                if (!chr::unit_rotation(v, abs.rot)) break;
                marker->Impose_Abs_Coord(abs);
                moved = true;
            }
            break;
        case ChMARKERA_MarkerID: marker->SetIdentifier(NqWordToInt(t->value)); break;
        default: NqATTRSUPER(t->ident, t->value, creating); continue;
        }
        result = t;
    }
    if (moved) place(marker);
    void *up = NqATTREND(cl, obj);
    return result ? result : up;
}

void *marker_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    ChMarker *marker = marker_of(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        void *dest = t->value;
        const ChCoordsys<double> abs = marker->GetAbsCoord();
        switch (t->ident) {
        case ChMARKERA_Marker:
            if (dest) *(ChMarker **)dest = marker;
            break;
        case ChMARKERA_AbsPos: chr::copy_doubles(dest, {abs.pos.x, abs.pos.y, abs.pos.z}); break;
        case ChMARKERA_AbsRot: chr::copy_doubles(dest, {abs.rot.e0, abs.rot.e1, abs.rot.e2, abs.rot.e3}); break;
        case ChMARKERA_MarkerID:
            if (dest) *(NqINT *)dest = marker->GetIdentifier();
            break;
        default: NqATTRSUPER(t->ident, t->value, 0); continue;
        }
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return result ? result : up;
}

void *marker_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        ((MarkerData *)NqCL_IADDR(cl, o))->marker = new_marker(o, nullptr);
        marker_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (c) ((MarkerData *)NqCL_IADDR(cl, c))->marker = new_marker(c, marker_of(cl, obj));
        return c;
    }
    case NqRM_DELETE: {
        chr::release_item(((MarkerData *)NqCL_IADDR(cl, obj))->marker);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_SET: return marker_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return marker_get(cl, obj, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if (obj == (NqOBJ *)cl) NqClassRegFree(&marker_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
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
    static const NqCLASSDEF def = {NqCLID_LEVEL,
                                   ChCLID_MARKER,
                                   chrono::marker_dispatch,
                                   sizeof(chrono::MarkerData),
                                   "CHRmarker",
                                   "movira",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqClassRegister(app, &def, &chrono::marker_reg);
}

// Moulding elements of a room: each is a copy of the user's sample placed along a frame and
// stretched to the run's length (a geometry manager is given the length as its width instead),
// inside a boolean group with inverted boxes that cut its ends at the mitre planes.
#include "nqmoulding.h"

#include <math.h>

#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/wall/nqbuildbase.h"

namespace nqwall {

namespace {

// The geometry managers: they build their geometry to a width of their own.
const NqCLID NqCLID_GM = 2586;
const NqCLID NqCLID_GMREPLICATOR = 2627; // repeats its sample along the width
const NqINT NqGMA_Width = 2586500;

const NqFLOAT CLEARANCE = 0.0005; // a cutter starts this far before the faces it cuts
const NqFLOAT EXCESS = 0.001;     // and reaches this far beyond them
const NqFLOAT STRAIGHT = 0.999;   // neighbours at least this parallel need no cutter

// Without its component along up.
NqVECTOR flat(const NqVECTOR &v, const NqVECTOR &up) { return vsub(v, vscale(up, vdot(v, up))); }

// A length along unit axis `along` that spans `extent` measured along unit axis `across`.
NqFLOAT span(NqFLOAT extent, const NqVECTOR &along, const NqVECTOR &across)
{
    return extent / std::max(fabs(vdot(along, across)), 0.001);
}

// An inverted, wire-invisible box from corner c along the three edges, placed by matrix.
NqOBJ *cutter_box(const NqMATRIX matrix, const NqVECTOR &c, const NqVECTOR &e1, const NqVECTOR &e2, const NqVECTOR &e3)
{
    const NqVECTOR p1 = vadd(c, e1), p2 = vadd(c, e2), p3 = vadd(c, e3);
    NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &c, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3,
                                          &p3, NqTAG_END);
    if (!cube) return NULL;
    NqSendMsgA3(cube, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE | NqPRIMF_INVERTED));
    NqSetAttrs(cube, NqPRIMA_Matrix, matrix, NqTAG_END);
    return cube;
}

NqOBJ *boolean_group(const RoomWallContext *c)
{
    NqTAG tags[] = {{NqLEVA_Boolean, NqIntToWord(NqBOOL_AND)},
                    {c->bool_tags ? (NqINT)NqTAG_MORE : (NqINT)NqTAG_END, c->bool_tags},
                    {NqTAG_END, NULL}};
    return (NqOBJ *)NqObjectCreateA(NqCLID_LEVEL, tags);
}

void delete_all(NqOBJ *const *objects, int n)
{
    for (int i = 0; i < n; i++)
        if (objects[i]) NqObjectDelete(objects[i]);
}

} // namespace

NqVECTOR FindBevelDir(const RoomWallSettings *s, const RoomWallContext *c, const NqVECTOR &point, const NqVECTOR &dir,
                      NqFLOAT top)
{
    const NqVECTOR probe = vsub(point, vscale(dir, 0.001));
    NqVECTOR hit;
    NqFLOAT h = c->height;
    if (c->engine && NqSafeRayHit(c->engine, &probe, &c->up, &hit)) h = VDist(&probe, &hit) + s->RoofPenetration;
    return vunit(vadd(vscale(dir, 0.001), vscale(c->up, top - h)));
}

NqOBJ *CreateBevelCube(const NqMATRIX matrix, const NqCOORDSYS &frame, const NqVECTOR &up, const NqVECTOR &joint,
                       const NqVECTOR &size, const NqVECTOR &d, NqFLOAT *extension, int side)
{
    *extension = 0;
    const NqVECTOR &h = frame.hor, &vert = frame.vert, &norm = frame.norm;
    NqVECTOR a = flat(d, up);
    if (VLen(&a) < 1e-8) return NULL;
    a = vunit(a);
    const NqFLOAT c = vdot(a, norm);
    NqVECTOR s, face2, w;
    NqFLOAT e_s, e_face2, e_w;
    if (fabs(c) < 1e-8) {
        // The neighbour turns only in the wall's vertical plane: a slope change.
        NqVECTOR hd = vsub(h, d);
        if (VLen(&hd) < 1e-8) return NULL;
        s = vunit(hd);
        const NqFLOAT g = vdot(s, h);
        // A neighbour running back along the element leaves no mitre plane.
        if (1 - g * g <= 1e-8) return NULL;
        if (side * vdot(s, vert) < 0) {
            s = vscale(s, -1);
            *extension = size.s * g / sqrt(1 - g * g);
        }
        face2 = norm;
        w = vscale(vunit(vsub(d, vscale(s, vdot(d, s)))), -1);
        e_s = span(size.s, s, vert);
        e_face2 = size.t;
        e_w = e_s;
    } else {
        // A corner in plan.
        NqVECTOR hp = flat(h, up);
        if (VLen(&hp) < 1e-8) return NULL;
        hp = vunit(hp);
        NqVECTOR ha = vsub(hp, a);
        if (VLen(&ha) < 1e-8) return NULL;
        s = vunit(ha);
        face2 = vscale(up, side < 0 ? -1 : 1);
        w = vscale(vunit(vsub(a, vscale(s, vdot(a, s)))), -1);
        const NqFLOAT g = vdot(s, hp);
        if (1 - g * g <= 1e-8) return NULL;
        if (g > 1e-8 && c > 0) {
            // The neighbour lies on the norm side: the outer corner, the element reaches on.
            s = vscale(s, -1);
            const NqFLOAT k = sqrt(1 - c * c);
            *extension = k <= 1e-8 ? size.t * g / sqrt(1 - g * g) : size.t * (g / sqrt(1 - g * g)) / k;
        }
        e_s = span(size.t, s, norm);
        e_face2 = size.s;
        e_w = e_s;
    }
    const NqVECTOR corner = vsub(joint, vadd(vscale(s, CLEARANCE), vscale(face2, CLEARANCE)));
    return cutter_box(matrix, corner, vscale(s, e_s + EXCESS), vscale(face2, e_face2 + EXCESS),
                      vscale(w, e_w + EXCESS));
}

int DuplicateElement(const RoomWallContext *c, const MouldingSample *sample, NqOBJ *target, const NqMATRIX matrix,
                     const NqCOORDSYS &frame, NqFLOAT length, const NqVECTOR *startdir, const NqVECTOR *enddir,
                     int side)
{
    const NqVECTOR &h = frame.hor;
    const NqVECTOR &size = sample->size;
    NqVECTOR origin = frame.origin;
    NqFLOAT len = length;
    NqOBJ *group = NULL;
    NqOBJ *made[4] = {NULL, NULL, NULL, NULL}; // copy, start, end and replicator cutter
    NqFLOAT ext = 0;

    if (startdir && vdot(h, *startdir) < STRAIGHT) {
        if (!(group = boolean_group(c))) return 0;
        made[1] = CreateBevelCube(matrix, frame, c->up, frame.origin, size, *startdir, &ext, side);
        if (ext > 0) {
            origin = vsub(origin, vscale(h, ext));
            len += ext;
        }
    }
    if (enddir && vdot(h, *enddir) < STRAIGHT) {
        if (!group && !(group = boolean_group(c))) return 0;
        NqCOORDSYS back = frame;
        back.hor = vscale(h, -1);
        const NqVECTOR joint = vadd(frame.origin, vscale(h, length));
        made[2] = CreateBevelCube(matrix, back, c->up, joint, size, vscale(*enddir, -1), &ext, side);
        if (ext > 0) len += ext;
    }

    NqOBJ *copy = made[0] = (NqOBJ *)NqSendMsgA3(sample->sample, NqRM_COPY, NULL, NULL, NULL);
    if (!copy) {
        delete_all(made, 4);
        if (group) NqObjectDelete(group);
        return 0;
    }
    const bool manager = NqObjectIsOfKind(sample->sample, NqCLID_GM);
    const NqVECTOR hor = manager || size.r < 1e-8 ? h : vscale(h, len / size.r);
    NqMATRIX warp, own, placed, full;
    const NqCOORDSYS &sp = sample->space;
    NqMxSpaceWarp(warp, &sp.origin, &sp.hor, &sp.vert, &sp.norm, &origin, &hor, &frame.vert, &frame.norm);
    if (!NqSendMsgA3(sample->sample, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, own)) NqMxIdentity(own);
    NqMxConcat(placed, warp, own);
    NqMxConcat(full, matrix, placed);
    NqSetAttrs(copy, NqPRIMA_Matrix, full, NqTAG_END);

    if (manager && NqObjectIsOfKind(sample->sample, NqCLID_GMREPLICATOR) && size.r > 1e-8) {
        // The replicator repeats whole samples: the last one that sticks out is cut off.
        const NqFLOAT n = floor(len / size.r);
        const NqFLOAT rest = len - 0.001 > n * size.r ? (n + 1) * size.r - len : n * size.r - len;
        if (rest > 0.001) {
            const NqVECTOR vert = vscale(frame.vert, side < 0 ? -1 : 1);
            const NqVECTOR corner =
                vsub(vadd(origin, vscale(h, len)), vadd(vscale(vert, CLEARANCE), vscale(frame.norm, CLEARANCE)));
            if (!group && !(group = boolean_group(c))) {
                delete_all(made, 4);
                return 0;
            }
            made[3] = cutter_box(matrix, corner, vscale(h, rest + EXCESS), vscale(vert, size.s + EXCESS),
                                 vscale(frame.norm, size.t + EXCESS));
            len += rest;
        }
    }
    if (manager) NqSetAttrs(copy, NqGMA_Width, &len, NqTAG_END);

    NqOBJ *element = copy;
    if (group) {
        for (NqOBJ *part : made)
            if (part) NqSendMsgA3(group, NqLEVM_ADDTAIL, NULL, NULL, part);
        element = group;
    }
    NqSetAttrs(element, NqBBASA_TargetID, NqIntToWord(NqROC_AUTOGENERATED), NqTAG_END);
    if (NqSendMsgA3(target, NqLEVM_ADDTAIL, NULL, NULL, element)) return 1;
    NqObjectDelete(element);
    return 0;
}

} // namespace nqwall

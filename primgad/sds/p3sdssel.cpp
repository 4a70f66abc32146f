// What both subdivision pages read of a selection of surfaces and how they record an edit
// (p3sdssel.h).
#include "p3sdssel.h"

#include <math.h>

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsubdiv.h"
#include "primgad/s3record.h"

namespace p3sds {

namespace {

// Reads the selected vertices and edges of surfaces through their attributes and messages, and
// folds the readings into one Common value that a widget can show. The common_ functions walk the
// objects in order, ask selected_vertices or selected_edges for the numbers, and return at the
// first reading that settles the result. Nothing here locks the select list, so the caller has to
// hold it throughout. record_perform goes the other way and turns an edit into a call on the macro
// object.
NqINT int_of(NqOBJ *o, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

} // namespace

std::vector<NqOBJ *> selected_objects(NqOBJ *sellist)
{
    std::vector<NqOBJ *> out;
    NqLIST *list = nullptr;
    if (sellist) NqGetAttrs(sellist, NqSLIA_List, &list, NqTAG_END);
    // The list ends in a node whose next is null and which stands for no object, so the walk stops
    // before it; an empty list yields nothing.
    for (NqNODE *n = list ? list->head : nullptr; n && n->next; n = n->next)
        if (NqOBJ *o = ((NqSELECTED *)n)->object) out.push_back(o);
    return out;
}

std::vector<NqINT> selected_vertices(NqOBJ *o)
{
    std::vector<NqINT> out;
    NqUBYTE *bytes = nullptr;
    NqINT count = 0;
    NqGetAttrs(o, NqSUBDIVA_SelectedVertices, &bytes, NqSUBDIVA_PointCount, &count, NqTAG_END);
    // A null byte array counts as no selection, whatever the point count says. The numbers come
    // out in ascending order.
    for (NqINT i = 0; bytes && i < count; i++)
        if (bytes[i]) out.push_back(i);
    return out;
}

std::vector<NqINT> selected_edges(NqOBJ *o, bool *points)
{
    std::vector<NqINT> out;
    *points = false;
    switch (int_of(o, NqSUBDIVA_SelectResolution)) {
    case NqSUBDIVRES_EDGE: {
        NqUBYTE *bytes = nullptr;
        NqINT count = 0;
        NqGetAttrs(o, NqSUBDIVA_SelectedEdges, &bytes, NqSUBDIVA_EdgeCount, &count, NqTAG_END);
        for (NqINT i = 0; bytes && i < count; i++)
            if (bytes[i]) out.push_back(i);
        break;
    }
    case NqSUBDIVRES_FACE: {
        NqUBYTE *bytes = nullptr;
        NqSUBDIVFACE *faces = nullptr;
        NqINT count = 0;
        NqGetAttrs(o, NqSUBDIVA_SelectedFaces, &bytes, NqSUBDIVA_Faces, &faces, NqSUBDIVA_FaceCount, &count, NqTAG_END);
        NqINT first = 0;
        // Corners are numbered face after face, so first has to grow for unselected faces too, and
        // before f moves on. With vcounts 4 and 3, selecting just the second face gives 4, 5 and
        // 6.
        for (NqINT f = 0; bytes && faces && f < count; first += faces[f].vcount, f++)
            if (bytes[f])
                for (NqINT k = 0; k < faces[f].vcount; k++) out.push_back(first + k);
        break;
    }
    // Any resolution besides edge and face counts as point resolution and yields no edge numbers.
    default: *points = true; break;
    }
    return out;
}

void show_state(NqOBJ *w, NqINT tag, void *value, int conflict, int disabled)
{
    if (w)
        NqSetAttrs(w, NqGA_Disabled, NqIntToWord(disabled), NqGA_Conflict, NqIntToWord(conflict), tag, value,
                   NqTAG_END);
}

// Weights are compared with the first one read, not with the previous one, so small steps cannot
// add up: after 1.0, a weight of 1.000005 agrees and 1.00002 conflicts. With no selected vertex,
// read and conflict both stay unset.
Common<NqFLOAT> common_weight(const std::vector<NqOBJ *> &sel)
{
    Common<NqFLOAT> c;
    for (NqOBJ *o : sel)
        for (NqINT i : selected_vertices(o)) {
            double v[4] = {0, 0, 0, 0};
            if (!NqSendMsgA3(o, NqSUBDIVM_GETPOINTWISEVALUE, NqIntToWord(i), NqIntToWord(0), v) ||
                (c.read && fabs(v[0] - c.value) > 1e-5)) {
                c.conflict = 1;
                return c;
            }
            if (!c.read) c.value = v[0];
            c.read = true;
        }
    return c;
}

Common<NqINT> common_vertex_sharpness(const std::vector<NqOBJ *> &sel)
{
    Common<NqINT> c;
    for (NqOBJ *o : sel)
        for (NqINT i : selected_vertices(o)) {
            c.disabled = 0;
            NqINT s = 0;
            // A failed read ends the walk with 0, replacing a value read before it.
            if (!NqSendMsgA3(o, NqSUBDIVM_GETVERTEXSHARPNESS, NqIntToWord(i), NULL, &s)) {
                c.value = 0;
                c.read = true;
                return c;
            }
            if (c.read && s != c.value) {
                c.conflict = 1;
                return c;
            }
            c.read = true;
            c.value = s;
        }
    if (!c.read) c.conflict = 1; // no selected vertex
    return c;
}

Common<NqINT> common_edge_sharpness(const std::vector<NqOBJ *> &sel)
{
    Common<NqINT> c;
    for (NqOBJ *o : sel) {
        bool points = false;
        // The points result is not looked at here: an object in point resolution gives no edges
        // and is passed over, whereas common_rounding stops at it.
        for (NqINT e : selected_edges(o, &points)) {
            c.disabled = 0;
            NqINT s = 0;
            if (!NqSendMsgA3(o, NqSUBDIVM_GETEDGESHARPNESS, NqIntToWord(e), NULL, &s) || (c.read && s != c.value)) {
                c.conflict = 1;
                return c;
            }
            c.value = s;
            c.read = true;
        }
    }
    if (!c.read) c.conflict = 1; // no edge was read
    return c;
}

Common<NqFLOAT> common_rounding(const std::vector<NqOBJ *> &sel)
{
    Common<NqFLOAT> c;
    for (NqOBJ *o : sel) {
        bool points = false;
        std::vector<NqINT> edges = selected_edges(o, &points);
        if (points) break; // an object in point resolution ends the walk
        for (NqINT e : edges) {
            c.disabled = 0;
            NqINT s = 0;
            // Rounding is asked for only after the edge has proved free. An edge of another
            // sharpness disables the field, but a value already read stays in place without a
            // conflict.
            if (!NqSendMsgA3(o, NqSUBDIVM_GETEDGESHARPNESS, NqIntToWord(e), NULL, &s) || s != NqSDSEDGESHARPNESS_FREE) {
                c.disabled = 1;
                if (!c.read) c.conflict = 1;
                return c;
            }
            NqFLOAT r = 0;
            if (!NqSendMsgA3(o, NqSUBDIVM_GETEDGEROUNDING, NqIntToWord(e), NULL, &r) || (c.read && r != c.value)) {
                c.conflict = 1;
                return c;
            }
            c.value = r;
            c.read = true;
        }
    }
    if (!c.read) c.conflict = 1;
    return c;
}

void record_perform(NqAPP *app, NqOBJ *model, NqINT method, std::initializer_list<Param> params)
{
    std::vector<NqTAG> tags = {{NqMCT_ObjName, (void *)"NqCurrentPrims"},
                               {NqMCT_ExecOn, model},
                               {NqMCT_ExecMth, NqIntToWord(NqOLAYM_PERFORMONSELECTED)},
                               {NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMethod)},
                               {NqMCT_ExecParam, NqIntToWord(method)},
                               {NqMCT_ExecType, NqIntToWord(NqMCTP_INT)}};
    // A parameter adds a triple of tag, value and type, so two parameters make 6 + 6 + 1 = 13 tags
    // with the end tag. A pointer in p.value is passed on as it is and must stay valid until the
    // call returns.
    for (const Param &p : params) {
        tags.push_back({NqMCT_ExecTag, NqIntToWord(p.tag)});
        tags.push_back({NqMCT_ExecParam, p.value});
        tags.push_back({NqMCT_ExecType, NqIntToWord(p.type)});
    }
    tags.push_back({NqTAG_END, NULL});
    s3record::bracket_on_prims(app, model,
                               [&](NqOBJ *macros) { NqSendMsgA3(macros, NqMCM_EXECSNDMSG, NULL, NULL, tags.data()); });
}

} // namespace p3sds

// The life of a bar of a table-driven family of tool bars (the light bars, the force and
// input-plane bars): each member of the family is a row of widgets, each widget mapped to one
// method of the bar. A family's instance record has `window`, `packer` (the base's, referenced
// while the bar lives), `gad[]` (the row's widgets, in row order; the window owns them), `prims`,
// `layer` and `undo_active` (the bracket of the field drag under way).
//
// A row entry has `method`; the family says for each entry which unit-converter attribute its
// widget takes (0: none) and how it is packed (NqPA_PackFlags, -1: without parameters).
#ifndef NQ_PRIMGAD_SEL_S3FAMILY_H
#define NQ_PRIMGAD_SEL_S3FAMILY_H

#include <vector>

#include "s3util.h"

namespace s3family {

template <typename Data>
Data *data_of(NqCLASS *cl, NqOBJ *obj)
{
    return (Data *)NqCL_IADDR(cl, obj);
}

template <typename Data>
std::vector<NqOBJ *> widgets_of(const Data *d)
{
    std::vector<NqOBJ *> out;
    for (NqOBJ *g : d->gad)
        if (g) out.push_back(g);
    return out;
}

// Hands `converter` to every widget of the row that takes one.
template <typename Data, typename Rows, typename ConverterTag>
void hand_unit_converter(Data *d, const Rows &rows, ConverterTag converter_tag, NqOBJ *converter)
{
    for (size_t i = 0; i < rows.size(); i++)
        if (NqINT tag = converter_tag(rows[i]))
            if (d->gad[i]) s3util::set_one(d->gad[i], tag, converter);
}

// GET: the bar answers its primitive layer itself, every other tag is the superclass's.
template <typename Data>
void *get_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    Data *d = data_of<Data>(cl, obj);
    return s3util::get_own_or_super(cl, obj, tags, [d](NqTAG *t) {
        if (t->ident != NqPTGA_PrimLayer) return false;
        if (t->value) *(NqOBJ **)t->value = d->prims;
        return true;
    });
}

// Undoes what the bar did to its widgets and the packer; the widgets stay the window's.
template <typename Data, typename Rows, typename ConverterTag>
void destroy(NqOBJ *obj, Data *d, const Rows &rows, ConverterTag converter_tag)
{
    s3util::close_drag_step(d->prims, d->undo_active);
    hand_unit_converter(d, rows, converter_tag, NULL);
    for (size_t i = 0; i < rows.size(); i++)
        if (d->gad[i]) s3util::unmap(obj, d->gad[i], rows[i].method);
    if (d->packer) NqSendMsgA(d->packer, NqRM_UNREF, NULL);
    d->packer = NULL;
}

// Makes the bar through the superclass and then its row: `make(i)` makes the i-th widget in
// `window`. A creation that fails deletes the widgets made so far, the base's widgets and the
// bar, and answers NULL; the caller applies the creation tags to a bar that was made.
template <typename Data, typename Rows, typename ConverterTag, typename PackFlags, typename Make>
NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, const Rows &rows, ConverterTag converter_tag,
              PackFlags pack_flags, Make make)
{
    NqOBJ *o = s3util::super_create(cl, obj, p1, p2, tags);
    if (!o) return NULL;
    Data *d = data_of<Data>(cl, o);
    if (NqTAG *t = NqTagFind(NqWGA_Parent, tags)) d->window = (NqOBJ *)t->value;
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqTAG_END);
    if (d->packer) NqSendMsgA(d->packer, NqRM_REF, NULL);
    for (size_t i = 0; i < rows.size(); i++) {
        NqOBJ *w = make(i, d->window);
        if (!w) {
            destroy(o, d, rows, converter_tag);
            for (NqOBJ *&g : d->gad) {
                if (g) NqObjectDelete(g);
                g = NULL;
            }
            s3util::delete_base_widgets(o);
            NqObjectDelete(o);
            return NULL;
        }
        d->gad[i] = w;
        const int flags = pack_flags(rows[i]);
        if (d->packer)
            NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, w, flags >= 0 ? NqPA_PackFlags : NqTAG_IGNORE,
                      NqIntToWord(flags), NqTAG_END);
        NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(rows[i].method), NqTAG_END);
    }
    return o;
}

inline bool watched(const std::vector<NqINT> &tags, NqINT tag)
{
    for (NqINT t : tags)
        if (tag == t) return true;
    return false;
}

// What the bars of a family do themselves (each with the member's index); `dispatch` does the rest.
template <typename Data>
struct Hooks {
    void *(*create)(int m, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags);
    void *(*set)(int m, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creation);
    void *(*update)(int m, NqCLASS *cl, NqOBJ *obj, Data *d, void *p1, void *p2, void *p3);
    // A widget's change; false when `method` is none of the row's.
    bool (*changed)(int m, Data *d, int method, void *p1, void *p3);
};

// The dispatcher of member `m` (registered in `reg`): its rows, the changes that need a refresh,
// and what each widget takes as unit converter.
template <typename Data, typename Rows, typename ConverterTag>
void *dispatch(const Hooks<Data> &mb, int m, NqCLASSREG &reg, const Rows &rows, const std::vector<NqINT> &watched_tags,
               ConverterTag converter_tag, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return mb.create(m, cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRCM_FREECLASS) {
        if ((NqOBJ *)cl == obj) NqClassRegFree(&reg);
        return NULL;
    }
    if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    Data *d = data_of<Data>(cl, obj);
    switch (method) {
    case NqRM_DELETE: destroy(obj, d, rows, converter_tag); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return mb.set(m, cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return get_attrs<Data>(cl, obj, (NqTAG *)p3);
    case NqRM_UPDATE: return mb.update(m, cl, obj, d, p1, p2, p3);
    case NqPTGM_NEEDSUPDATE:
        return watched(watched_tags, NqWordToInt(p3)) ? NqIntToWord(1) : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (mb.changed(m, d, method, p1, p3)) return obj;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// Registers a member once, after the base tool bar; 1 when the class exists.
template <typename Data>
int register_member(NqAPP *app, NqCLASSREG &reg, NqCLID clid, NqDISPATCHER dispatcher, const char *name,
                    NqLOCALE *texts, int textcount)
{
    if (!NqRegisterPrimToolGadgetClass(app) || !NqClassFind(NqCLID_PRIMTOOLGADGET)) return 0;
    const NqCLASSDEF def = {
        NqCLID_PRIMTOOLGADGET, clid, dispatcher, (int)sizeof(Data), name, "nqselgad", texts, textcount, NULL, NULL};
    return NqClassRegister(app, &def, &reg) == 1;
}

} // namespace s3family

#endif

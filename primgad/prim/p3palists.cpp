// The particle gadget's property list: the properties the particle classes register and the
// scene's user channels, listed on the "Geometry" tab with the selected property's common and
// point values, its point-wise switch and its render channel; and the three label tables of
// the "Render Channel", "Emission Channel" and curve "Properties" cycles.
#include <math.h>
#include <string.h>

#include <string>

#include "nqgad/nqlistview.h"
#include "oops/nqerror.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqmx.h"
#include "p3particdata.h"
#include "p3util.h"

using namespace p3partic;

namespace {

// A property as its tags describe it (the texts are the sender's).
struct PropertyTags {
    // `tag` names the property on the object as a whole, and `pwtag` names the same property per
    // point. Common values are written under the first; point reads, point writes and the render
    // channel go by the second.
    NqINT tag, pwtag, type;
    NqCLID clid;
    const char *label, *render;
    NqINT flags, unittype, usefixed, fixedunit;
};

// Numeric tags the sender leaves out read as 0, except the unit type, which falls back to 4.
// `render` stays NULL when absent, and add_prop uses that to keep the property out of both channel
// tables.
PropertyTags read_tags(NqTAG *tags)
{
    PropertyTags p;
    p.tag = (NqINT)NqWordToInt(NqTagVal(tags, NqPAA_PropTagId, NULL));
    p.pwtag = (NqINT)NqWordToInt(NqTagVal(tags, NqPAA_PointwisePropTagId, NULL));
    p.type = (NqINT)NqWordToInt(NqTagVal(tags, NqPAA_PropTypeId, NULL));
    p.clid = (NqCLID)NqWordToInt(NqTagVal(tags, NqPAA_PropChannelClid, NULL));
    p.label = (const char *)NqTagVal(tags, NqPAA_PropLabel, (void *)"");
    p.render = (const char *)NqTagVal(tags, NqPAA_RenderPropLabel, NULL);
    p.flags = (NqINT)NqWordToInt(NqTagVal(tags, NqPAA_PropFlags, NULL));
    p.unittype = (NqINT)NqWordToInt(NqTagVal(tags, NqPAA_UnitType, NqIntToWord(4)));
    p.usefixed = (NqINT)NqWordToInt(NqTagVal(tags, NqPAA_UseFixedUnit, NULL));
    p.fixedunit = (NqINT)NqWordToInt(NqTagVal(tags, NqPAA_FixedUnit, NULL));
    // The default above covers an absent label tag; this covers one that is present but carries
    // NULL.
    if (!p.label) p.label = "";
    return p;
}

// Vectors and colours both hold three floats, so the result never exceeds the three-element
// buffers that set_on_selected_points compares.
int components(NqINT type) { return type == NqTID_FLOAT ? 1 : 3; }

// Appends a copy of `text` to a label table of LABEL_SLOTS slots: at most LABEL_SLOTS - 1
// entries, the last followed by NULL. False (nothing added) when the table is full.
bool append_label(char **table, int16_t &count, const char *text)
{
    // With 100 slots, a count of 98 still fits: the text goes to slot 98 and the NULL to slot 99.
    // A count of 99 is refused, as no slot would be left for the terminator.
    if (count >= LABEL_SLOTS - 1) return false;
    char *copy = NqStrDup(text);
    if (!copy) return false;
    table[count++] = copy;
    table[count] = nullptr;
    return true;
}

// Frees from slot `first` to the end of the array without looking at the table's count, so each
// slot must hold either NULL or an owned copy. Passing 1 keeps slot 0, the blank entry that stands
// for no channel.
void free_labels(char **table, int first)
{
    for (int i = first; i < LABEL_SLOTS; i++) {
        NqStrFree(table[i]);
        table[i] = nullptr;
    }
}

void free_nodes(nqpapgdata *d)
{
    // A gadget whose superclass failed to create it is deleted before its list was made.
    if (!d->attribute_list.head) return;
    // The cast back to nqattributenode relies on the list node `n` being the structure's first
    // member. The two strings belong to the node and go with it; the icon is one of the gadget's
    // channel objects and is merely dropped.
    NqNODE *n;
    while ((n = NqRemHead(&d->attribute_list)) != NULL) {
        nqattributenode *node = (nqattributenode *)n;
        node->icon_obj = nullptr;
        NqStrFree(node->n.name);
        NqStrFree(node->renderlabel);
        NqFreeMem(node, sizeof(nqattributenode));
    }
}

// Builds a node with its own copies of the texts, so the sender's strings need not outlive the
// call. The list owns the returned node until free_nodes; NULL means that no memory was available
// and nothing was added.
nqattributenode *add_prop(nqpapgdata *d, const PropertyTags &p, bool dynamic)
{
    nqattributenode *node = (nqattributenode *)NqAllocMem(sizeof(nqattributenode), NqMEMF_CLEAR);
    if (!node) return nullptr;
    node->n.name = NqStrDup(p.label);
    node->renderlabel = p.render ? NqStrDup(p.render) : nullptr;
    node->proptag = p.tag;
    node->pointwise_proptag = p.pwtag;
    node->typeid_ = (NqTYPEID)p.type;
    node->clid = p.clid;
    node->flags = p.flags;
    node->unittype = p.unittype;
    node->fixedunit = p.fixedunit;
    node->usefixedunit = (uint8_t)p.usefixed;
    node->dynamic = dynamic ? 1 : 0;
    // A type outside these three is reported, yet the node is still listed, with the null icon
    // left by the cleared allocation.
    switch (p.type) {
    case NqTID_FLOAT: node->icon_obj = d->float_channel; break;
    case NqTID_VECTOR: node->icon_obj = d->vector_channel; break;
    case NqTID_COLOR_RGB: node->icon_obj = d->color_channel; break;
    default: NqError("Unsupported type %d detected", (int)p.type); break;
    }
    // Appending at the tail keeps the order of enumeration, which rebuild_property_list relies on
    // when it counts nodes to find the active row.
    NqAddTail(&d->attribute_list, &node->n);
    if (node->renderlabel) {
        // The tables hold 99 entries; a property past them is listed but cannot be chosen there.
        const int16_t before = d->renattr_count;
        // `before` is the slot append_label fills, so label and class id share an index. The first
        // property after the blank entry has `before` 1 and lands in renattrlabels[1] and
        // renattrclids[1]. The id is stored only if the label was.
        if (append_label(d->renattrlabels, d->renattr_count, node->renderlabel)) d->renattrclids[before] = node->clid;
        // Properties without a channel class are left out of the emission table, so the same label
        // can sit at different positions in the two tables.
        if (node->clid) append_label(d->emitattrlabels, d->emitattr_count, node->renderlabel);
    }
    return node;
}

// The list view is the source of the selection here, not current_attribute. The result is NULL
// without a list view or a selected row, and it points into attribute_list, so it dies when the
// list is rebuilt.
nqattributenode *selected_node(nqpapgdata *d)
{
    NqNODE *n = nullptr;
    if (d->gad_attributelist) NqGetAttrs(d->gad_attributelist, NqGLVA_SelectedNode, &n, NqTAG_END);
    return (nqattributenode *)n;
}

// ---- tests over the selection (each under the select list's shared lock) ----

// 1 when the selected systems disagree on holding `tag` point-wise; *pointwise the first answer.
int is_point_wise(NqOBJ *list, NqINT tag, int *pointwise)
{
    int result = 0;
    bool first = true;
    *pointwise = 0;
    // The first system sets the reference and the walk ends at the first that differs. Answers 1,
    // 1, 0 return 1 with *pointwise left at 1; an empty selection returns 0 with *pointwise 0.
    each_selected(list, [&](NqOBJ *o) {
        const int answer = NqSendMsgA3(o, NqPAM_ISPOINTWISE, NULL, NULL, NqIntToWord(tag)) != NULL;
        if (first) {
            *pointwise = answer;
            first = false;
        } else if (answer != *pointwise) {
            result = 1;
            return false;
        }
        return true;
    });
    return result;
}

// Two missing texts are equal, while a missing text differs from any present one, including an
// empty one.
bool same_text(const char *a, const char *b)
{
    if (!a || !b) return a == b;
    return strcmp(a, b) == 0;
}

// 1 when the selected systems render `pwtag` into different channels; `label` the first's.
int render_prop_tag(NqOBJ *list, NqINT pwtag, std::string *label, bool *has_label)
{
    int result = 0;
    bool first = true;
    *has_label = false;
    each_selected(list, [&](NqOBJ *o) {
        const char *found = nullptr;
        if (!NqSendMsg2(o, NqPAM_GETRENDERPROPTAG, NqIntToWord(pwtag), NqPAA_RenderPropLabel, &found, NqTAG_END))
            found = nullptr;
        // An empty label counts as no render channel, matching the "" that set_render_to_channel
        // sends for position 0. A system with "" and one with no label therefore agree.
        if (found && !*found) found = nullptr;
        if (first) {
            *has_label = found != nullptr;
            // The text is copied because it is compared again while later systems are visited and
            // is used by the caller after the walk.
            if (found) *label = found;
            first = false;
        } else if (!same_text(*has_label ? label->c_str() : nullptr, found)) {
            result = 1;
            return false;
        }
        return true;
    });
    return result;
}

// Compares component by component, not by distance; a difference of exactly `diff` still counts as
// equal.
bool float_eq(const NqFLOAT *a, const NqFLOAT *b, int floats, NqFLOAT diff)
{
    for (int i = 0; i < floats; i++)
        if (fabs(a[i] - b[i]) > diff) return false;
    return true;
}

// Shows the selected particles' value of point-wise tag `pwtag` in `gad`, with its conflicts.
void set_on_selected_points(NqOBJ *list, NqOBJ *gad, NqINT type, NqINT pwtag)
{
    const int n = components(type);
    // The reference is the first value read successfully and is kept across systems, so conflicts
    // are found between particles of different systems as well as within one.
    NqFLOAT reference[3] = {0, 0, 0};
    bool have = false, conflict = false, cx = false, cy = false, cz = false, done = false;
    each_selected(list, [&](NqOBJ *o) {
        const NqUBYTE *selection = nullptr;
        NqINT u = 0, v = 0, w = 0;
        NqGetAttrs(o, NqPRIMA_PointsSelection, &selection, NqPRIMA_CountU, &u, NqPRIMA_CountV, &v, NqPRIMA_CountW, &w,
                   NqTAG_END);
        const long total = (long)u * v * w;
        // Selection bytes are indexed linearly from 0 to u * v * w - 1, and the same index names
        // the particle in the message below. A system without a selection array contributes
        // nothing.
        for (long i = 0; selection && i < total && !done; i++) {
            if (!selection[i]) continue;
            NqFLOAT value[3] = {0, 0, 0};
            const bool read = NqSendMsgA3(o, NqPAM_GETPOINTATTRIBUTE, NqIntToWord(pwtag), NqIntToWord(i), value);
            // A failed read never becomes the reference. It falls through to the tests below and
            // counts as a conflict, on all three axes for a vector.
            if (!have && read) {
                memcpy(reference, value, sizeof reference);
                have = true;
                continue;
            }
            // Vectors track each axis separately: (1, 2, 3) followed by (1, 5, 3) marks Y alone.
            // The walk goes on until all three axes conflict, since a later particle may still
            // differ on an axis that agrees so far. Floats and colours have one flag and stop at
            // the first difference.
            if (type == NqTID_VECTOR) {
                cx = cx || !read || fabs(value[0] - reference[0]) > 1e-05;
                cy = cy || !read || fabs(value[1] - reference[1]) > 1e-05;
                cz = cz || !read || fabs(value[2] - reference[2]) > 1e-05;
                done = cx && cy && cz;
            } else if (!read || !float_eq(value, reference, n, 1e-05)) {
                conflict = done = true;
            }
        }
        return !done;
    });
    // If no value could be read, the gadget is given NULL rather than the zeros the reference
    // started with.
    if (type == NqTID_VECTOR)
        NqSetAttrs(gad, NqCHVALGA_Value, have ? reference : NULL, NqCHVALGA_ConflictX, NqIntToWord(cx),
                   NqCHVALGA_ConflictY, NqIntToWord(cy), NqCHVALGA_ConflictZ, NqIntToWord(cz), NqTAG_END);
    else
        NqSetAttrs(gad, NqCHVALGA_Value, have ? reference : NULL, NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
}

struct TypeWidgets {
    // Any of these may be null, so callers test each before using it.
    NqOBJ *common, *point, *common_packer, *point_packer;
};

// For an unsupported type the result is false and *w is left untouched, so a caller that goes on
// to use it must have cleared it first.
bool widgets_of(nqpapgdata *d, NqINT type, TypeWidgets *w)
{
    switch (type) {
    case NqTID_FLOAT: *w = {d->float_gadget, d->floatpw_gadget, d->float_packer, d->floatpw_packer}; return true;
    case NqTID_VECTOR: *w = {d->vector_gadget, d->vectorpw_gadget, d->vector_packer, d->vectorpw_packer}; return true;
    case NqTID_COLOR_RGB: *w = {d->color_gadget, d->colorpw_gadget, d->color_packer, d->colorpw_packer}; return true;
    default: return false;
    }
}

// ---- writes ----

void add_pointwise(NqOBJ *o, const nqattributenode *node)
{
    NqSendMsg2(o, NqPAM_ADDPROPERTY, NqIntToWord(NqPAPF_POINTWISE), NqPAA_PropTagId, NqIntToWord(node->proptag),
               NqPAA_PointwisePropTagId, NqIntToWord(node->pointwise_proptag), NqPAA_PropTypeId,
               NqIntToWord(node->typeid_), NqPAA_PropChannelClid, NqIntToWord(node->clid), NqPAA_PropLabel,
               node->n.name, NqPAA_RenderPropLabel, node->renderlabel, NqTAG_END);
}

bool holds_pointwise(NqOBJ *o, const nqattributenode *node)
{
    // The question is asked with the object-wise tag, although the point values themselves are
    // stored under pointwise_proptag.
    return NqSendMsgA3(o, NqPAM_ISPOINTWISE, NULL, NULL, NqIntToWord(node->proptag)) != NULL;
}

// One event of a common-value (`pointwise` false) or point-value gadget.
void *set_channel_value(nqpapgdata *d, NqINT event, void *value, bool pointwise, bool vector)
{
    nqattributenode *node = selected_node(d);
    // The event is answered with 1 even when there is no property or model to write to.
    if (!node || !page_data(d)->model) return NqIntToWord(1);
    bool failed = false;
    const int kind = event == NqCHVALGA_SelectedChannel ? NqWGK_RECORD : vector ? NqWGK_VECTOR : NqWGK_FLOAT;
    // The lambda captures locals by reference, and `failed` is read after the call, so the writes
    // must be finished when guarded_write returns.
    p3::guarded_write(page_data(d)->model, event, page_data(d)->undo_active, kind, value, [&] {
        if (!pointwise) d->pointwise_attribute_changed = 1;
        walk_selected(page_data(d)->model, [&](NqOBJ *o) {
            // For this event `value` points to a channel id, not to a property value. Systems that
            // do not hold the property point-wise are skipped without counting as a failure.
            if (event == NqCHVALGA_SelectedChannel) {
                if (!value || !holds_pointwise(o, node)) return;
                const NqINT channel = *(const int32_t *)value;
                if (!NqSendMsg(o, NqPAM_EVALUATEPROPERTYFROMCHANNEL, node->proptag, NqIntToWord(channel), NqTAG_END))
                    failed = true;
                return;
            }
            if (!value) return;
            if (pointwise) d->pointwise_attribute_changed = 1;
            // A property flagged as having no object-wise form is first added point-wise to a
            // system that lacks it. This must precede the check further down, which would
            // otherwise skip that system.
            if ((node->flags & NqPAPF_NOOBJECTWISE) && !holds_pointwise(o, node)) add_pointwise(o, node);
            if (!pointwise) {
                // A user channel's tag comes from the channel's unique id rather than from a
                // particle class, so its name and type are bound on the object before a value is
                // set under that tag.
                if (node->dynamic)
                    NqSendMsgA3(o, NqPRIMM_ADDUSERTAGBINDING, node->n.name, NqIntToWord(node->typeid_),
                                NqIntToWord(node->proptag));
                NqSetAttrs(o, node->proptag, value, NqTAG_END);
                return;
            }
            if (!holds_pointwise(o, node)) return;
            NqINT mask = 0;
            if (vector) {
                const NqVECTGVAL *v = (const NqVECTGVAL *)value;
                // The mask has one bit per component: ordnum 0, 1 and 2 give 1, 2 and 4, and a
                // negative ordnum gives 0.
                mask = v->ordnum >= 0 ? 1 << v->ordnum : 0;
            }
            // For non-vectors NqTAG_IGNORE takes the place of the mask's tag, so that pair is
            // skipped and one call serves both cases. A failure is noted and the remaining systems
            // are still written.
            if (!NqSendMsg(o, NqPAM_SETPOINTPROPERTY, node->pointwise_proptag, value,
                           vector ? (NqINT)NqPAA_ComponentMask : (NqINT)NqTAG_IGNORE, NqIntToWord(mask), NqTAG_END))
                failed = true;
        });
    });
    // Sent once after the whole selection is done, so listeners do not react to a half-written
    // state; a failure is likewise reported once, however many systems failed.
    notify_layer(page_data(d)->model, node->proptag);
    if (failed) NqError("Cannot set %s", node->n.name ? node->n.name : "");
    return NqIntToWord(1);
}

void *set_pointwise(nqpapgdata *d, NqINT state)
{
    nqattributenode *node = selected_node(d);
    if (!node || !page_data(d)->model) return NqIntToWord(1);
    walk_selected(page_data(d)->model, [&](NqOBJ *o) {
        d->pointwise_attribute_changed = 1;
        // Switching off removes the property by its point-wise tag; switching on adds it with both
        // tags, its type and its labels.
        if (!state)
            NqSendMsgA3(o, NqPAM_REMOVEPROPERTY, NULL, NULL, NqIntToWord(node->pointwise_proptag));
        else
            add_pointwise(o, node);
    });
    notify_layer(page_data(d)->model, NqPAM_MAKEPOINTWISE);
    return NqIntToWord(1);
}

void *set_render_to_channel(nqpapgdata *d, NqINT position)
{
    nqattributenode *node = selected_node(d);
    // The position indexes the render table as the cycle shows it, so it must lie below
    // renattr_count. After lists_free the count is 0 and every position is refused.
    if (!node || !page_data(d)->model || position < 0 || position >= d->renattr_count) return NqIntToWord(1);
    // Position 0 is the blank entry and clears the render channel by sending an empty label with
    // class id 0. Position 2 would send renattrlabels[2] with renattrclids[2].
    const char *label = position == 0 ? "" : d->renattrlabels[position];
    const NqCLID clid = position == 0 ? 0 : d->renattrclids[position];
    walk_selected(page_data(d)->model, [&](NqOBJ *o) {
        NqSendMsg2(o, NqPAM_SETRENDERPROPTAG, NqIntToWord(node->pointwise_proptag), NqPAA_RenderPropLabel, label,
                   NqPAA_PropChannelClid, NqIntToWord(clid), NqTAG_END);
    });
    notify_layer(page_data(d)->model, NqPAM_SETRENDERPROPTAG);
    return NqIntToWord(1);
}

// Receives one user channel from the enumeration in rebuild_property_list and lists it like a
// class property, marked dynamic so that writes bind its tag first.
void *add_user_tag(nqpapgdata *d, NqTAG *tags)
{
    NqOBJ *channel = (NqOBJ *)NqTagVal(tags, NqRA_SenderObject, NULL);
    if (!channel) return NULL;
    const char *name = nullptr;
    NqCLID base = 0;
    NqINT unique = 0;
    NqGetAttrs(channel, NqRA_Name, &name, NqUSERCHNA_BaseChannelClid, &base, NqUSERCHNA_UniqueId, &unique, NqTAG_END);
    NqINT type = 0;
    // The property takes its data type from the channel's base class; without a base class the
    // type stays 0.
    if (base) NqGetClassAttrs(base, NqCHCA_Type, &type, NqTAG_END);
    const NqINT pwtag = (NqINT)NqWordToInt(
        NqSendClassMsgA3(NqCLID_USERCHANNEL, NqUSERCHNCM_TOPOINTWISE, NULL, NULL, NqIntToWord(unique)));
    // The channel's name serves as both list label and render label, so user channels are offered
    // in the render table too. The 4 is the same unit type read_tags falls back to.
    PropertyTags p = {unique, pwtag, type, base, name ? name : "", name ? name : "", 0, 4, 0, 0};
    return add_prop(d, p, true);
}

void *add_pointwise_property(nqpapgdata *d, NqTAG *tags)
{
    const PropertyTags p = read_tags(tags);
    // Lifetime and death age are kept out of the curve table even when they are held point-wise.
    if (p.pwtag == NqPAA_PointwiseLifeTime || p.pwtag == NqPAA_PointwiseDeathAge || !page_data(d)->model) return NULL;
    NqOBJ *list = nullptr;
    NqGetAttrs(page_data(d)->model, NqOLAYA_SelectList, &list, NqTAG_END);
    int pointwise = 0;
    // Listed only if the selected systems agree on holding it point-wise. With nothing selected
    // the answer is 0, so the table stays empty.
    if (is_point_wise(list, p.tag, &pointwise) || !pointwise) return NULL;
    if (d->pointwise_attribute_count >= LABEL_SLOTS - 1) return NULL; // the table holds 99
    char *copy = NqStrDup(p.label);
    if (!copy) return NULL;
    // attrnames and attrids run in parallel, so a position in the curve cycle gives the property's
    // tag. Unlike the channel tables, this one has no blank first entry.
    d->attrnames[d->pointwise_attribute_count] = copy;
    d->attrids[d->pointwise_attribute_count] = p.tag;
    d->pointwise_attribute_count++;
    d->attrnames[d->pointwise_attribute_count] = nullptr;
    return NqIntToWord(1);
}

} // namespace

void p3partic::lists_init(nqpapgdata *d)
{
    // The list must be initialised before add_prop or free_nodes touches it. Both channel tables
    // start with a blank entry at index 0, which is why their counts begin at 1 while the curve
    // table's begins at 0.
    NqNewList(&d->attribute_list);
    d->renattrlabels[0] = NqStrDup("");
    d->renattrclids[0] = 0;
    d->emitattrlabels[0] = NqStrDup("");
    d->renattr_count = d->emitattr_count = 1;
    d->pointwise_attribute_count = 0;
}

void p3partic::lists_free(nqpapgdata *d)
{
    // The gadgets are given this list and these label arrays by pointer, so they are detached
    // before the memory behind them is freed.
    if (d->gad_attributelist) NqSetAttrs(d->gad_attributelist, NqGLVA_List, NULL, NqTAG_END);
    for (NqOBJ *cycle : {d->gad_tochannel, d->gad_emitchannel, d->gad_curveattrs})
        if (cycle) NqSetAttrs(cycle, NqMXILTGA_Labels, NULL, NqTAG_END);
    free_nodes(d);
    free_labels(d->renattrlabels, 0);
    free_labels(d->emitattrlabels, 0);
    free_labels(d->attrnames, 0);
    d->renattr_count = d->emitattr_count = 0;
    d->pointwise_attribute_count = 0;
}

void p3partic::rebuild_property_list(NqOBJ *gadget, nqpapgdata *d, bool keep_selection)
{
    // The selection is remembered by tag, because a row number may mean another property once the
    // list is refilled. It has to be read before the list view is detached and the nodes are
    // freed.
    NqINT kept = -1;
    if (keep_selection)
        if (nqattributenode *n = selected_node(d)) kept = n->proptag;
    // The list view shows the list while it is rebuilt: it gets it back afterwards.
    if (d->gad_attributelist) NqSetAttrs(d->gad_attributelist, NqGLVA_List, NULL, NqTAG_END);
    free_nodes(d);
    free_labels(d->renattrlabels, 1);
    free_labels(d->emitattrlabels, 1);
    d->renattr_count = d->emitattr_count = 1;
    // The gadget is its own target: each property comes back as NqPAPGM_ADDPROPERTY, which
    // lists_method hands to add_prop. Running this before the user channels puts the class
    // properties first in the list and in the tables.
    NqSendMsgA3(gadget, NqPAPGM_ENUMPROPERTIES, gadget, NqIntToWord(NqPAPGM_ADDPROPERTY), NULL);
    if (d->channels) {
        // The shared lock is held for the whole enumeration of the channel layer and released
        // straight after it.
        NqSendMsgA3(d->channels, NqOLAYM_LOCKSHARED, NULL, NULL, NULL);
        NqSendMsg(d->channels, NqLLAYM_OOENUM, NqRA_TargetObject, gadget, NqRA_TargetMethod,
                  NqIntToWord(NqPAPGM_ADDUSERTAG), NqTAG_END);
        NqSendMsgA3(d->channels, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    // Without keep_selection the work ends with the filled list and tables; current_attribute, the
    // list view and the render cycle are not set here.
    if (!keep_selection) return;
    d->current_attribute = -1;
    int position = 0;
    // The list ends in a sentinel whose `next` is null, hence the test on n->next. If the kept
    // property is the third node the position is 2; if it is gone, current_attribute stays -1.
    for (NqNODE *n = d->attribute_list.head; kept != -1 && n && n->next; n = n->next, position++)
        if (((nqattributenode *)n)->proptag == kept) {
            d->current_attribute = (int16_t)position;
            break;
        }
    if (d->gad_attributelist)
        NqSetAttrs(d->gad_attributelist, NqGLVA_List, &d->attribute_list, NqMXGA_Active,
                   NqIntToWord(d->current_attribute), NqTAG_END);
    if (d->gad_tochannel) NqSetAttrs(d->gad_tochannel, NqMXILTGA_Labels, d->renattrlabels, NqTAG_END);
}

void p3partic::rebuild_pointwise_table(NqOBJ *gadget, nqpapgdata *d)
{
    free_labels(d->attrnames, 0);
    d->pointwise_attribute_count = 0;
    // Each property comes back as NqPAPGM_ADDPOINTWISEPROPERTY, and add_pointwise_property decides
    // whether it enters the table. The table thus depends on the current selection and goes stale
    // when that changes.
    NqSendMsgA3(gadget, NqPAPGM_ENUMPROPERTIES, gadget, NqIntToWord(NqPAPGM_ADDPOINTWISEPROPERTY), NULL);
    d->attrnames[d->pointwise_attribute_count] = nullptr;
    if (d->gad_curveattrs) NqSetAttrs(d->gad_curveattrs, NqMXILTGA_Labels, d->attrnames, NqTAG_END);
}

bool p3partic::update_attr_specific(nqpapgdata *d, NqOBJ *list)
{
    nqattributenode *node = selected_node(d);
    // -1 stands for no selection and is remembered in prevtypeid like a real type, so the packers
    // change only when the type does. Moving from one float property to another leaves them alone
    // and returns false.
    const NqINT type = node ? (NqINT)node->typeid_ : -1;
    bool changed = false;
    if (type != d->prevtypeid) {
        for (NqINT t : {(NqINT)NqTID_FLOAT, (NqINT)NqTID_VECTOR, (NqINT)NqTID_COLOR_RGB}) {
            TypeWidgets w;
            widgets_of(d, t, &w);
            for (NqOBJ *pack : {w.common_packer, w.point_packer})
                if (pack) NqSetAttrs(pack, NqGMA_Stealth, NqIntToWord(t != type), NqTAG_END);
        }
        d->prevtypeid = type;
        changed = true;
    }
    if (!node) {
        if (d->pointwise) NqSetAttrs(d->pointwise, NqGA_Disabled, NqIntToWord(1), NqTAG_END);
        if (d->gad_tochannel) NqSetAttrs(d->gad_tochannel, NqGA_Disabled, NqIntToWord(1), NqTAG_END);
        return changed;
    }
    // One selected particle in any of the systems is enough, so the search stops at the first one
    // found.
    bool particle_selected = false;
    NqINT points = 0;
    each_selected(list, [&](NqOBJ *o) {
        NqGetAttrs(o, NqPRIMA_PointCount, &points, NqTAG_END);
        for (NqINT i = 0; i < points && !particle_selected; i++)
            particle_selected = NqSendMsgA3(o, NqPRIMM_HANDLESELECTED, NqIntToWord(i), NULL, NULL) != NULL;
        return !particle_selected;
    });
    int pointwise = 0;
    const int disagree = is_point_wise(list, node->proptag, &pointwise);
    // Both parts are needed: if the systems answer 1 and then 0, `pointwise` is still 1 from the
    // first, but there is no agreement.
    const bool agreed_pointwise = !disagree && pointwise;
    TypeWidgets w = {};
    const bool has_widgets = widgets_of(d, type, &w);
    if (has_widgets) {
        if (w.common)
            NqSetAttrs(w.common, NqCHVALGA_UseFixedUnit, NqIntToWord(node->usefixedunit), NqCHVALGA_FixedUnit,
                       NqIntToWord(node->fixedunit), NqCHVALGA_UnitType, NqIntToWord(node->unittype), NqTAG_END);
        // The point gadget is enabled only when the property is not procedural, the selected
        // systems agree on holding it point-wise, and at least one particle is selected.
        if (w.point)
            NqSetAttrs(w.point, NqCHVALGA_UseFixedUnit, NqIntToWord(node->usefixedunit), NqCHVALGA_FixedUnit,
                       NqIntToWord(node->fixedunit), NqCHVALGA_UnitType, NqIntToWord(node->unittype), NqGA_Conflict,
                       NqIntToWord(disagree), NqGA_Disabled,
                       NqIntToWord(!(!(node->flags & NqPAPF_PROCEDURAL) && agreed_pointwise && particle_selected)),
                       NqTAG_END);
    }
    // The switch is disabled for procedural properties and for those with no object-wise form.
    // When the systems disagree it shows the first one's answer together with the conflict mark.
    if (d->pointwise)
        NqSetAttrs(d->pointwise, NqGA_Disabled,
                   NqIntToWord(!(!(node->flags & (NqPAPF_NOOBJECTWISE | NqPAPF_PROCEDURAL)) && points != 0)),
                   NqGA_Conflict, NqIntToWord(disagree), NqGCBA_Checked, NqIntToWord(pointwise), NqTAG_END);
    if (has_widgets && agreed_pointwise && w.point)
        set_on_selected_points(list, w.point, type, node->pointwise_proptag);
    if (has_widgets && w.common && list)
        NqSendMsg2(w.common, NqCHVALGM_SETBYSELECTLIST, NqIntToWord(node->proptag), NqCHVALGA_SelectList, list,
                   NqTAG_END);
    std::string label;
    bool has_label = false;
    const int render_conflict = render_prop_tag(list, node->pointwise_proptag, &label, &has_label);
    int position = 0;
    // The systems report their render channel as text, so its position is found by comparing
    // labels, starting past the blank entry. A label missing from the table shows as position 0;
    // of two equal labels the first is taken.
    for (int i = 1; has_label && i < d->renattr_count; i++)
        if (d->renattrlabels[i] && label == d->renattrlabels[i]) {
            position = i;
            break;
        }
    // The cycle is usable only with point-wise agreement, which is what keeps
    // set_render_to_channel from being asked about systems without the property; that function
    // does not check for it.
    if (d->gad_tochannel)
        NqSetAttrs(d->gad_tochannel, NqGA_Disabled, NqIntToWord(!agreed_pointwise), NqGA_Conflict,
                   NqIntToWord(render_conflict), NqMXGA_Active, NqIntToWord(position), NqTAG_END);
    return changed;
}

// Tells whether a change of `tag` affects a listed property, by either its object-wise or its
// point-wise tag.
bool p3partic::lists_concern(const nqpapgdata *d, NqINT tag)
{
    if (tag == NqPAA_PropertyState) return true; // every property's values at once (an undo)
    for (NqNODE *n = d->attribute_list.head; n && n->next; n = n->next) {
        const nqattributenode *node = (const nqattributenode *)n;
        if (node->proptag == tag || node->pointwise_proptag == tag) return true;
    }
    return false;
}

void *p3partic::lists_method(NqOBJ *gadget, nqpapgdata *d, int method, void *p1, void *p2, void *p3)
{
    (void)p2;
    // For the value methods p1 carries the gadget event and p3 points to the value; for the add
    // methods p3 is the sender's tag list.
    switch (method) {
    case NqPAPGM_SETCHANNELVALUE:
    case NqPAPGM_SETVECTORCHANNELVALUE:
        return set_channel_value(d, NqWordToInt(p1), p3, false, method == NqPAPGM_SETVECTORCHANNELVALUE);
    case NqPAPGM_SETPWCHANNELVALUE:
    case NqPAPGM_SETPWVECTORCHANNELVALUE:
        return set_channel_value(d, NqWordToInt(p1), p3, true, method == NqPAPGM_SETPWVECTORCHANNELVALUE);
    case NqPAPGM_SELECTATTRIBUTE: {
        // Stored before the model is checked, so the row is remembered even when no model is
        // attached.
        d->current_attribute = (int16_t)NqWordToInt(p3);
        if (!page_data(d)->model) return NqIntToWord(1);
        NqOBJ *list = nullptr;
        // The lock spans both fetching the select list and using it in update_attr_specific, so
        // the list cannot be changed by a writer in between.
        NqSendMsgA3(page_data(d)->model, NqOLAYM_LOCKSHARED, NULL, NULL, NULL);
        NqGetAttrs(page_data(d)->model, NqOLAYA_SelectList, &list, NqTAG_END);
        const bool changed = update_attr_specific(d, list);
        NqSendMsgA3(page_data(d)->model, NqOLAYM_RELEASE, NULL, NULL, NULL);
        // The tab is laid out again only when the property type, and with it the set of shown
        // packers, has changed, and only after the lock is released.
        if (changed && d->tabbed) NqSendMsgA3(d->tabbed, NqWGM_FIT, NULL, NULL, NULL);
        return NqIntToWord(1);
    }
    case NqPAPGM_SETPOINTWISE:
        // A check box and a cycle choose by their release alone.
        p3::chosen_write(page_data(d)->model, p1, [&] { set_pointwise(d, NqWordToInt(p3)); });
        return NqIntToWord(1);
    case NqPAPGM_ADDPROPERTY: return add_prop(d, read_tags((NqTAG *)p3), false);
    case NqPAPGM_ADDUSERTAG: return add_user_tag(d, (NqTAG *)p3);
    case NqPAPGM_SETRENDERTOCHANNEL:
        p3::chosen_write(page_data(d)->model, p1, [&] { set_render_to_channel(d, NqWordToInt(p3)); });
        return NqIntToWord(1);
    case NqPAPGM_ADDPOINTWISEPROPERTY: return add_pointwise_property(d, (NqTAG *)p3);
    default: (void)gadget; return NULL;
    }
}

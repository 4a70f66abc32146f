// The particle property gadget's instance record and what its files share: the property list
// (p3palists.cpp), the frame (p3partic.cpp) and the constructor registry (p3paconstr.cpp).
// The gadgets of the 1D, 2D and 3D particle systems reach the record through particle_data().
#ifndef NQ_PRIMGAD_P3PARTICDATA_H
#define NQ_PRIMGAD_P3PARTICDATA_H

#include <stdint.h>

#include <functional>

#include "nqdtype/nqchannel.h"
#include "nqlayer/nqlistlayer.h"
#include "nqobj/nqparticles.h"
#include "oops/nqvaltype.h"
#include "primgad/p3page.h"
#include "primgad/p3partic.h"

#ifndef NqPRPGADM_REQUESTUPDATE
#define NqPRPGADM_REQUESTUPDATE 167004
#endif

namespace p3partic {

// Slots of the label tables and of the constructor registry: the last used entry is followed
// by NULL, so each holds at most LABEL_SLOTS - 1 entries.
constexpr int LABEL_SLOTS = 100;
constexpr int RENDERER_SLOTS = 5;
constexpr int CONSTRUCTOR_SLOTS = 100;

// One listed property (allocated cleared; n.name is a copy of its label).
struct nqattributenode {
    NqNODE n;
    char *renderlabel; // a copy, or NULL
    NqOBJ *icon_obj;   // the gadget's user channel of the property's type; NULL for another type
    int32_t proptag;
    int32_t pointwise_proptag;
    NqTYPEID typeid_;
    NqCLID clid;
    int32_t flags;
    int32_t unittype;
    int32_t fixedunit;
    uint8_t usefixedunit;
    int8_t dynamic; // 1 for a property that comes from a user channel
};

// The particle gadget's own record, after the page scheme's (p3page::Data: window, model,
// packer and bracket flag; see page_data).
struct nqpapgdata {
    NqOBJ *tabbed;
    NqOBJ *channels;
    NqOBJ *constructor;
    NqOBJ *pointwise;
    NqOBJ *float_channel, *vector_channel, *color_channel;
    NqOBJ *gad_attributelist;
    NqOBJ *float_gadget, *vector_gadget, *color_gadget;
    NqOBJ *float_packer, *vector_packer, *color_packer;
    NqOBJ *floatpw_gadget, *vectorpw_gadget, *colorpw_gadget;
    NqOBJ *floatpw_packer, *vectorpw_packer, *colorpw_packer;
    NqOBJ *gad_tochannel;
    NqOBJ *tab_packers[NqPAPG_TABCOUNT];
    NqOBJ *model;
    NqOBJ *gad_renderers[RENDERER_SLOTS];
    NqOBJ *gad_constructors[CONSTRUCTOR_SLOTS];
    NqOBJ *pack_constructors[CONSTRUCTOR_SLOTS];
    int32_t attrids[LABEL_SLOTS];
    char *attrnames[LABEL_SLOTS];
    char *renattrlabels[LABEL_SLOTS];
    NqCLID renattrclids[LABEL_SLOTS];
    char *emitattrlabels[LABEL_SLOTS];
    NqLIST attribute_list;
    int16_t renattr_count, emitattr_count;
    int16_t current_attribute;
    int8_t current_tab;
    int8_t prevtab;
    int8_t updatechannels;
    int8_t current_constructor;
    int8_t ready; // the record is set up (its lists exist): deletion frees them
    int32_t prevtypeid;
    NqOBJ *gad_curveattrs;
    NqOBJ *gad_enablecurve;
    NqOBJ *gad_curve;
    int32_t curvechannel;
    int32_t pointwise_attribute_count;
    int32_t pointwise_attribute_changed;
    NqOBJ *gad_emitchannel;
};

// The page scheme's record of the gadget whose own record is `d`.
inline p3page::Data *page_data(nqpapgdata *d) { return reinterpret_cast<p3page::Data *>(d) - 1; }
inline const p3page::Data *page_data(const nqpapgdata *d) { return reinterpret_cast<const p3page::Data *>(d) - 1; }

// The class 302 (NULL before its registration) and the particle gadget's record of `obj`, an
// object of 302 or of a class derived from it.
NqCLASS *particle_class();
nqpapgdata *particle_data(NqOBJ *obj);

// The edit walk: `act` runs on each selected object inside the layer's exclusive lock and the
// select list's shared lock (both released afterwards); then the layer is told that `tag`
// changed (NqMM_CHANGED with the tag and 0).
void walk_selected(NqOBJ *model, const std::function<void(NqOBJ *)> &act);
void notify_layer(NqOBJ *model, NqINT tag);
// The refresh walk: `act` runs on each selected object of the select list `list` in list order
// (empty entries skipped) under the list's shared lock, until it answers false. NULL-safe.
void each_selected(NqOBJ *list, const std::function<bool(NqOBJ *)> &act);

// ---- the property list and its label tables (p3palists.cpp) ----
void lists_init(nqpapgdata *d); // empty tables, at creation
void lists_free(nqpapgdata *d); // every node and label, at deletion
void rebuild_property_list(NqOBJ *gadget, nqpapgdata *d, bool keep_selection);
void rebuild_pointwise_table(NqOBJ *gadget, nqpapgdata *d);
// Refreshes the selected property's widgets; true when the shown value packers changed.
bool update_attr_specific(nqpapgdata *d, NqOBJ *sellist);
// NEEDSUPDATE step: true when `tag` is the tag or point-wise tag of a listed property.
bool lists_concern(const nqpapgdata *d, NqINT tag);
// The handlers of the property methods (302000, 302011, 302014, 302019, 302021, 302022,
// 302024, 302028, 302029, 302033); answer what the gadget answers.
void *lists_method(NqOBJ *gadget, nqpapgdata *d, int method, void *p1, void *p2, void *p3);

// ---- the constructor registry (p3paconstr.cpp) ----
int register_constructor(const char *id, NqCLID gadget_class, const char *label);
void forget_constructors(); // the class registered anew: none registered
int constructor_count();
char **constructor_labels(); // the "Constructor" cycle's labels, ended by NULL
const char *constructor_id(int position);
int constructor_position(const char *id); // 0 for none or an id not registered
// CREATE: one packer and gadget per registered constructor on the "Constructor" tab.
void build_constructor_gadgets(nqpapgdata *d);
// DOUPDATE: shows the current constructor's gadget and refreshes it with `sellist`.
void show_constructor_gadget(nqpapgdata *d, NqOBJ *sellist);
// SET/DELETE: hands the model or unit converter to every constructor gadget.
void constructors_set(nqpapgdata *d, NqINT tag, void *value);
// NEEDSUPDATE: true when a constructor gadget concerns `tag`.
bool constructors_concern(const nqpapgdata *d, NqINT tag);

} // namespace p3partic

#endif

// The host's material (53, "nqvov"), a named object. It owns its root shader (a property level
// that lists the phases, then what is allocated on the root shader itself, in the order they
// came), its phase levels, each of one phase class on one level number (the surface,
// illumination and initialisation phases of level 0 are made on the first request, the others
// are given), and the properties allocated on them; each property remembers its level, its
// channel (class and a copy of the class's name) and which of its attributes the material
// editor shows, under which label. Deleting the material deletes them all.
#include <string.h>

#include <climits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "nqobj/nqlevel.h"
#include "nqshadestandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"

namespace {

struct Property {
    NqOBJ *obj = nullptr;    // owned
    NqOBJ *parent = nullptr; // one of the material's phase levels
    NqCLID channel = 0;
    NqINT type = 0;
    std::string channel_name;
    std::map<NqINT, NqINT> shown;        // attribute -> show state
    std::map<NqINT, std::string> labels; // attribute -> label
};

struct Phase {
    int level;
    NqCLID clid;
    NqOBJ *obj; // owned
};

struct Material {
    NqOBJ *root = nullptr; // owned
    std::vector<Phase> phases;
    std::vector<Property> props;
};

struct MaterialData {
    Material *m;
};

NqCLASSREG material_reg;

Material *mat_of(NqCLASS *cl, NqOBJ *obj) { return ((MaterialData *)NqCL_IADDR(cl, obj))->m; }

Material *mat_of(NqOBJ *obj)
{
    if (!obj || !material_reg.cl || !NqObjectIsOfKind(obj, NqCLID_VOV)) return nullptr;
    return mat_of(material_reg.cl, obj);
}

Property *find_prop(Material *m, NqOBJ *prop)
{
    if (!m || !prop) return nullptr;
    for (Property &p : m->props)
        if (p.obj == prop) return &p;
    return nullptr;
}

bool is_phase_level(const Material *m, NqOBJ *level)
{
    for (const Phase &ph : m->phases)
        if (ph.obj == level) return true;
    return false;
}

// The phases every material has: level 0 makes them on the first request.
bool is_first_level_phase(NqCLID clid)
{
    return NqClassIdIsOfKind(clid, NqCLID_PHASESURFACE) || NqClassIdIsOfKind(clid, NqCLID_PHASEILLUMINATE) ||
           NqClassIdIsOfKind(clid, NqCLID_PHASEINITIALIZATION);
}

bool is_phase_class(NqCLID clid)
{
    return clid && NqClassFind(clid) && (is_first_level_phase(clid) || NqClassIdIsOfKind(clid, NqCLID_PHASEVOLUME));
}

NqOBJ *find_phase(const Material *m, int level, NqCLID clid)
{
    for (const Phase &ph : m->phases)
        if (ph.level == level && ph.clid == clid) return ph.obj;
    return nullptr;
}

NqOBJ *add_phase(Material *m, int level, NqCLID clid)
{
    NqOBJ *obj = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
    if (!obj) return nullptr;
    m->phases.push_back({level, clid, obj});
    NqHostMpLevelList(m->root, obj);
    return obj;
}

// The phase of class `clid` on `level`; a phase every material has is made on level 0 when
// missing.
void *phase_level(Material *m, intptr_t level, NqCLID clid)
{
    if (level < 0 || level > INT_MAX || !is_phase_class(clid)) return NULL;
    if (NqOBJ *found = find_phase(m, (int)level, clid)) return found;
    if (level != 0 || !is_first_level_phase(clid)) return NULL;
    return add_phase(m, 0, clid);
}

// A property of class NqVSLA_MatpropClass (a kind of property 45) on the channel `channel`,
// allocated on the level NqVSLA_MatpropParent (else p1, else the surface level): one of the
// material's phases or its root shader.
void *alloc_prop(Material *m, NqOBJ *level, NqCLID channel, NqTAG *tags)
{
    const NqCLID clid = (NqCLID)NqWordToInt(NqTagVal(tags, NqVSLA_MatpropClass, NULL));
    NqOBJ *parent = (NqOBJ *)NqTagVal(tags, NqVSLA_MatpropParent, level);
    if (!parent) parent = (NqOBJ *)phase_level(m, 0, NqCLID_PHASESURFACE);
    if (!parent || (parent != m->root && !is_phase_level(m, parent)))
        NqFAIL(NULL, "nqvov: a property is allocated on a phase level or the root shader of its own material");
    if (!clid || !NqClassFind(clid) || !NqClassIdIsOfKind(clid, NqCLID_MATPROP))
        NqFAIL(NULL, "nqvov: no property class %u", (unsigned)clid);
    NqOBJ *obj = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
    if (!obj) return NULL;
    Property p;
    p.obj = obj;
    p.parent = parent;
    p.channel = channel;
    p.type = (NqINT)NqWordToInt(NqTagVal(tags, NqVSLA_MatpropType, NULL));
    if (const char *name = (const char *)NqTagVal(tags, NqVSLA_MatpropChannelName, NULL)) p.channel_name = name;
    m->props.push_back(std::move(p));
    NqHostMpLevelList(parent, obj);
    return obj;
}

void *set_show_state(Material *m, NqOBJ *prop, NqINT tag, NqINT state)
{
    Property *p = find_prop(m, prop);
    if (!p) NqFAIL(NULL, "nqvov: the show state is set on a property of the material only");
    p->shown[tag] = state;
    return NqIntToWord(1);
}

void *set_label(Material *m, NqOBJ *prop, NqINT tag, const char *label)
{
    Property *p = find_prop(m, prop);
    if (!p) NqFAIL(NULL, "nqvov: a label is set on a property of the material only");
    if (label && strlen(label) > NqVSL_MAXLABEL) NqFAIL(NULL, "nqvov: a label is at most %d bytes", NqVSL_MAXLABEL);
    if (label)
        p->labels[tag] = label;
    else
        p->labels.erase(tag);
    return NqIntToWord(1);
}

void *label(Material *m, NqOBJ *prop, NqINT tag)
{
    const Property *p = find_prop(m, prop);
    if (!p) return NULL;
    auto it = p->labels.find(tag);
    return it != p->labels.end() ? (void *)it->second.c_str() : NULL;
}

void *show_state(Material *m, NqOBJ *prop, NqINT tag)
{
    const Property *p = find_prop(m, prop);
    if (!p) return NULL;
    auto it = p->shown.find(tag);
    return NqIntToWord(it != p->shown.end() ? it->second : 0);
}

int prop_count(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)mat_of(cl, obj)->props.size();
    return 1;
}

int root_shader(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = mat_of(cl, obj)->root;
    return 1;
}

Material *new_material()
{
    Material *m = new Material;
    m->root = (NqOBJ *)NqObjectCreate(NqCLID_MPLEVEL, NqTAG_END);
    return m;
}

void init_material(NqCLASS *cl, NqOBJ *obj) { ((MaterialData *)NqCL_IADDR(cl, obj))->m = new_material(); }

const NqTAGNAME material_attrs[] = {
    NqAccess("PropCount", NqVSLA_PropCount, NqTID_INTEGER, prop_count, nullptr),
    NqAccess("RootShader", NqVSLA_RootShader, NqTID_OBJECT, root_shader, nullptr).readonly(),
    NqTAGNAME{},
};
const NqATTRCLASS material_class = {material_attrs, nullptr, "Material", init_material, nullptr, nullptr};

void destroy(Material *m)
{
    for (Property &p : m->props) NqObjectDelete(p.obj);
    for (Phase &ph : m->phases) NqObjectDelete(ph.obj);
    NqObjectDelete(m->root);
    delete m;
}

// The copy made byte for byte gets a root shader, levels and properties of its own, each
// property on the copy's level of its own. On failure the copy is deleted with what it got so
// far.
NqOBJ *copy_material(NqCLASS *cl, NqOBJ *from, NqOBJ *c)
{
    const Material *src = mat_of(cl, from);
    Material *m = new_material();
    ((MaterialData *)NqCL_IADDR(cl, c))->m = m;
    if (!m->root) return (NqOBJ *)NqObjectDelete(c);
    std::map<NqOBJ *, NqOBJ *> copy_of = {{src->root, m->root}};
    for (const Phase &ph : src->phases) {
        NqOBJ *level = (NqOBJ *)NqObjectCreate(ph.clid, NqTAG_END);
        if (!level) return (NqOBJ *)NqObjectDelete(c);
        m->phases.push_back({ph.level, ph.clid, level});
        copy_of[ph.obj] = level;
    }
    for (const Property &p : src->props) {
        Property q = p;
        q.obj = (NqOBJ *)NqSendMsgA3(p.obj, NqRM_COPY, NULL, NULL, NULL);
        if (!q.obj) return (NqOBJ *)NqObjectDelete(c);
        q.parent = copy_of[p.parent];
        copy_of[p.obj] = q.obj;
        m->props.push_back(std::move(q));
    }
    // Each level of the copy lists the copies of what the original's lists, in its order.
    std::vector<NqOBJ *> levels = {src->root};
    for (const Phase &ph : src->phases) levels.push_back(ph.obj);
    for (NqOBJ *level : levels) {
        NqOBJ *listed;
        for (intptr_t i = 0; (listed = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i)));
             i++)
            NqHostMpLevelList(copy_of[level], copy_of[listed]);
    }
    return c;
}

void *material_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &material_class);
        return c ? copy_material(cl, obj, c) : NULL;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &material_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&material_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE:
        destroy(mat_of(cl, obj));
        ((MaterialData *)NqCL_IADDR(cl, obj))->m = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqVSLM_GETPHASELEVEL: return phase_level(mat_of(cl, obj), NqWordToInt(p1), (NqCLID)NqWordToInt(p3));
    case NqVSLM_ALLOCPROP: return alloc_prop(mat_of(cl, obj), (NqOBJ *)p1, (NqCLID)NqWordToInt(p2), (NqTAG *)p3);
    case NqVSLM_SETATTRSHOWSTATEBYOBJ:
        return set_show_state(mat_of(cl, obj), (NqOBJ *)p1, (NqINT)NqWordToInt(p2), (NqINT)NqWordToInt(p3));
    case NqVSLM_GETATTRSHOWSTATEBYOBJ: return show_state(mat_of(cl, obj), (NqOBJ *)p1, (NqINT)NqWordToInt(p2));
    case NqVSLM_SETATTRNAMEBYOBJ:
        return set_label(mat_of(cl, obj), (NqOBJ *)p1, (NqINT)NqWordToInt(p2), (const char *)p3);
    case NqVSLM_GETATTRNAMEBYOBJ: return label(mat_of(cl, obj), (NqOBJ *)p1, (NqINT)NqWordToInt(p2));
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterMaterialClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_VOV, material_dispatch, (int)sizeof(MaterialData), "nqvov", "nqshade", NULL, 0, NULL, NULL};
    return NqRegisterMaterialPropertyClasses(app) && NqClassRegister(app, &def, &material_reg);
}

const char *NqHostMatpropChannelName(NqOBJ *material, NqOBJ *prop)
{
    const Property *p = find_prop(mat_of(material), prop);
    return p ? p->channel_name.c_str() : NULL;
}

NqOBJ *NqHostMatpropParent(NqOBJ *material, NqOBJ *prop)
{
    const Property *p = find_prop(mat_of(material), prop);
    return p ? p->parent : NULL;
}

NqOBJ *NqHostMaterialAddPhase(NqOBJ *material, int level, NqCLID phase)
{
    Material *m = mat_of(material);
    if (!m || level < 0 || !is_phase_class(phase)) return NULL;
    if (NqOBJ *found = find_phase(m, level, phase)) return found;
    return add_phase(m, level, phase);
}

// The node types, their fields and the node tree.
#include <string.h>

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "vrmlinternal.h"

namespace vrml97 {

// Builds the node types from the macro table and keeps the scene as a tree of nodes under a
// parser. Each type has one shared NodeType, whose default node supplies the starting field values
// of every new node. Node fields store no pointer: they look among their owner's children for
// those carrying their slot, the index of the field's declaration. A USE is an instance node whose
// m_reference names the real node; most lookups go through target() to reach it. Parents own their
// children and the parser owns the top-level nodes and routes, while references own nothing.
const char *fieldTypeName(FieldType type)
{
    // Indexed by the enum value, so the order here must follow that of FieldType; a value past the
    // end gives an empty string.
    static const char *const names[] = {
        "SFBool", "SFInt32", "SFFloat", "SFTime", "SFString", "SFVec2f", "SFVec3f", "SFColor", "SFRotation", "SFImage",
        "SFNode", "MFInt32", "MFFloat", "MFTime", "MFString", "MFVec2f", "MFVec3f", "MFColor", "MFRotation", "MFNode"};
    const size_t i = (size_t)type;
    return i < sizeof(names) / sizeof(names[0]) ? names[i] : "";
}

uint32_t kindBits(const char *names)
{
    static const struct {
        const char *name;
        uint32_t bit;
    } kinds[] = {{"child", kKindChild},
                 {"appearance", kKindAppearance},
                 {"material", kKindMaterial},
                 {"texture", kKindTexture},
                 {"textureTransform", kKindTextureTransform},
                 {"geometry", kKindGeometry},
                 {"coordinate", kKindCoordinate},
                 {"color", kKindColor},
                 {"normal", kKindNormal},
                 {"texCoord", kKindTexCoord},
                 {"source", kKindSource}};
    uint32_t bits = 0;
    std::string_view rest(names);
    // For "child geometry", find gives 5, "child" sets bit 0, six characters are dropped,
    // "geometry" sets bit 5 and the missing space ends the loop: 33. Unknown words add no bit.
    while (!rest.empty()) {
        const size_t end = rest.find(' ');
        const std::string_view word = rest.substr(0, end);
        for (const auto &k : kinds)
            if (word == k.name) bits |= k.bit;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return bits;
}

// ---- node types

namespace {

// For node fields, def is not a value but the list of kinds the field accepts.
#define NQV_DECL_F(kind, type, name, N, def) {FieldKind::kind, FieldType::type, #name, def},
#define NQV_DECL_E(kind, type, name) {FieldKind::kind, FieldType::type, #name, ""},
#define NQV_DECLS(T, LIST, kinds) const FieldDecl decls##T[] = {LIST(NQV_DECL_F, NQV_DECL_E)};
NQV_NODE_TYPES(NQV_DECLS)
#undef NQV_DECLS

} // namespace

NodeType::NodeType(const char *name_, const FieldDecl *decls_, int ndecls_, const char *kindNames_, Node *(*create_)())
    : name(name_), decls(decls_), ndecls(ndecls_), kindNames(kindNames_), create(create_), kinds(kindBits(kindNames_))
{
    for (int i = 0; i < ndecls; i++) {
        const bool node = decls[i].type == FieldType::SFNode || decls[i].type == FieldType::MFNode;
        // The default text of a node field is read as kind names here, once per type, so that
        // acceptsIn needs only a bit test.
        accepts.push_back(node ? kindBits(decls[i].defaultText) : 0u);
    }
}

// The NodeType is a function-local static: it is built on first use, even when that comes from
// another file's static initialisation, and lives until the program ends. The lambda captures
// nothing, so it converts to the plain create pointer.
#define NQV_TYPE(T, LIST, kinds)                                                                                       \
    const NodeType &T##Node::nodeType()                                                                                \
    {                                                                                                                  \
        static const int n = (int)(sizeof(decls##T) / sizeof(decls##T[0]));                                            \
        static const NodeType t(#T, decls##T, n, kinds, []() -> Node * { return new T##Node; });                       \
        return t;                                                                                                      \
    }                                                                                                                  \
    T##Node::T##Node() : Node(&nodeType()) {}
NQV_NODE_TYPES(NQV_TYPE)
#undef NQV_TYPE

const NodeType *findNodeType(const char *name, size_t length)
{
#define NQV_ENTRY(T, LIST, kinds) {#T, &T##Node::nodeType()},
    // The keys view the string literals made by #T, which outlive the map. The view built from
    // name and length needs no terminator, so a word inside a larger text can be looked up.
    static const std::unordered_map<std::string_view, const NodeType *> types = {NQV_NODE_TYPES(NQV_ENTRY)};
#undef NQV_ENTRY
    auto it = types.find(std::string_view(name, length));
    return it == types.end() ? nullptr : it->second;
}

namespace {

// Only node fields get the owner and slot, because they find their value among the owner's
// children.
std::unique_ptr<Field> makeField(const FieldDecl *d, const Node *owner, int slot)
{
    switch (d->type) {
    case FieldType::SFBool: return std::make_unique<SFBool>(d);
    case FieldType::SFInt32: return std::make_unique<SFInt32>(d);
    case FieldType::SFFloat: return std::make_unique<SFFloat>(d);
    case FieldType::SFTime: return std::make_unique<SFTime>(d);
    case FieldType::SFString: return std::make_unique<SFString>(d);
    case FieldType::SFVec2f: return std::make_unique<SFVec2f>(d);
    case FieldType::SFVec3f: return std::make_unique<SFVec3f>(d);
    case FieldType::SFColor: return std::make_unique<SFColor>(d);
    case FieldType::SFRotation: return std::make_unique<SFRotation>(d);
    case FieldType::SFImage: return std::make_unique<SFImage>(d);
    case FieldType::SFNode: return std::make_unique<SFNode>(d, owner, slot);
    case FieldType::MFInt32: return std::make_unique<MFInt32>(d);
    case FieldType::MFFloat: return std::make_unique<MFFloat>(d);
    case FieldType::MFTime: return std::make_unique<MFTime>(d);
    case FieldType::MFString: return std::make_unique<MFString>(d);
    case FieldType::MFVec2f: return std::make_unique<MFVec2f>(d);
    case FieldType::MFVec3f: return std::make_unique<MFVec3f>(d);
    case FieldType::MFColor: return std::make_unique<MFColor>(d);
    case FieldType::MFRotation: return std::make_unique<MFRotation>(d);
    case FieldType::MFNode: return std::make_unique<MFNode>(d, owner, slot);
    }
    return nullptr;
}

// Set while a default node is being constructed. Without it the Node constructor would call
// defaultNode again for the same type, inside the call_once that is still running. It is per
// thread, so nodes made elsewhere at that moment still get their defaults.
thread_local bool t_makingDefaults = false;

} // namespace

const Node &defaultNode(const NodeType &type)
{
    // The first node of a type triggers this; other threads asking for the same type wait until
    // the default node is complete.
    std::call_once(type.once, [&type] {
        t_makingDefaults = true;
        std::unique_ptr<Node> n(type.create());
        t_makingDefaults = false;
        for (int i = 0; i < type.ndecls; i++) {
            const FieldDecl &d = type.decls[i];
            // Events have no default, and a node field's text is its list of kinds, so neither is
            // parsed as a value.
            if (d.kind == FieldKind::Field || d.kind == FieldKind::ExposedField)
                if (d.type != FieldType::SFNode && d.type != FieldType::MFNode)
                    (void)readFieldText(*NodeAccess::field(*n, i), d.defaultText);
        }
        type.defaults = std::move(n);
    });
    return *type.defaults;
}

// ---- fields

bool SFImage::setValue(int width, int height, int components, const uint32_t *pixels)
{
    if (width < 0 || height < 0 || components < 0 || components > 4) return false;
    // Multiplied in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and pass the limit below.
    // All checks come before the first assignment, so a refused image leaves the old one in place.
    const uint64_t n = (uint64_t)width * (uint64_t)height;
    if (n > (uint64_t)INT32_MAX || (n > 0 && !pixels)) return false;
    m_width = width, m_height = height, m_components = components;
    m_pixels.assign(pixels, pixels + n);
    return true;
}

bool SFImage::equals(const Field &o) const
{
    if (o.getType() != FieldType::SFImage) return false;
    const SFImage &i = static_cast<const SFImage &>(o);
    return i.m_width == m_width && i.m_height == m_height && i.m_components == m_components && i.m_pixels == m_pixels;
}

void SFImage::copyFrom(const Field &o)
{
    if (o.getType() != FieldType::SFImage) return;
    const SFImage &i = static_cast<const SFImage &>(o);
    m_width = i.m_width, m_height = i.m_height, m_components = i.m_components, m_pixels = i.m_pixels;
}

Node *SFNode::getValue() const { return m_owner->nodeIn(m_slot); }

// Compares which node is held, not its contents; two empty fields are equal.
bool SFNode::equals(const Field &o) const
{
    return o.getType() == FieldType::SFNode && static_cast<const SFNode &>(o).getValue() == getValue();
}

int MFNode::getSize() const
{
    int n = 0;
    for (Node *c = m_owner->getChildNodes(); c; c = c->next())
        if (c->getParentSlot() == m_slot) n++;
    return n;
}

Node *MFNode::get1Value(int index) const
{
    // index goes down only for children in this slot, since && skips the decrement for others.
    // With child slots 0, 2, 2 and index 1 in slot 2, the third child is returned.
    for (Node *c = m_owner->getChildNodes(); c; c = c->next())
        if (c->getParentSlot() == m_slot && index-- == 0) return c;
    return nullptr;
}

bool MFNode::equals(const Field &o) const
{
    if (o.getType() != FieldType::MFNode) return false;
    const MFNode &m = static_cast<const MFNode &>(o);
    const int n = getSize();
    if (m.getSize() != n) return false;
    for (int i = 0; i < n; i++)
        if (m.get1Value(i) != get1Value(i)) return false;
    return true;
}

// ---- nodes

Node::Node(const NodeType *type) : m_type(type)
{
    // The default node itself is built without copying, as there is nothing yet to copy from.
    const Node *defaults = t_makingDefaults ? nullptr : &defaultNode(*type);
    m_fields.reserve((size_t)type->ndecls);
    for (int i = 0; i < type->ndecls; i++) {
        // Node fields work through this pointer, so a node has to stay at its address.
        m_fields.push_back(makeField(&type->decls[i], this, i));
        if (defaults) m_fields.back()->copyFrom(*defaults->m_fields[(size_t)i]);
    }
}

// Deletes the whole subtree, taking each sibling link before its node goes. m_reference is left
// alone, so a USE and the node it stands for may be deleted in either order. The node is not
// unlinked from its parent or siblings, so a placed node has to go through its owner.
Node::~Node()
{
    Node *c = m_first;
    while (c) {
        Node *n = c->m_next;
        delete c;
        c = n;
    }
}

// Null for a null or unknown type name; otherwise the caller owns the node until it is placed.
Node *Node::create(const char *typeName)
{
    const NodeType *t = typeName ? findNodeType(typeName, strlen(typeName)) : nullptr;
    return t ? t->create() : nullptr;
}

const char *Node::getTypeName() const { return m_type->name; }

bool Node::isNode(const char *typeName) const { return typeName && strcmp(typeName, m_type->name) == 0; }

const char *Node::getName() const { return target()->m_named ? target()->m_name.c_str() : nullptr; }

// Naming a USE names the node it stands for. Null or an empty string removes the name.
void Node::setName(const char *name)
{
    Node *t = const_cast<Node *>(target());
    t->m_named = name && *name;
    t->m_name = t->m_named ? name : "";
}

// The child's kinds must share a bit with those of the slot. An MFNode slot then takes any number
// of children, an SFNode slot only one.
bool Node::acceptsIn(int slot, const Node *child) const
{
    if (slot < 0 || slot >= m_type->ndecls || !(m_type->accepts[(size_t)slot] & child->m_type->kinds)) return false;
    if (m_type->decls[slot].type == FieldType::MFNode) return true;
    return nodeIn(slot) == nullptr;
}

// A node counts as enclosing itself, which lets addChildNode catch a reference straight back to
// this node.
bool Node::encloses(const Node *node) const
{
    for (; node; node = node->m_parent)
        if (node == this) return true;
    return false;
}

// Keeps the children sorted by slot. With slots 0, 2, 4, a new child for slot 2 goes behind the
// existing 2 when last is true and in front of it otherwise. It checks nothing; acceptsIn is the
// caller's task.
void Node::link(Node *child, int slot, bool last)
{
    Node *after = nullptr; // the child to insert after, null for the front
    if (last) {
        after = m_last;
        while (after && after->m_slot > slot) after = after->m_prev;
    } else {
        for (Node *c = m_first; c && c->m_slot < slot; c = c->m_next) after = c;
    }
    Node *before = after ? after->m_next : m_first;
    child->m_prev = after;
    child->m_next = before;
    (after ? after->m_next : m_first) = child;
    (before ? before->m_prev : m_last) = child;
    child->m_parent = this;
    child->m_slot = slot;
    child->m_placed = true;
    m_nchildren++;
}

// On success the child belongs to this node; on false it is unchanged and still the caller's. A
// child already placed is refused, as it would get two owners, and so is adding to a USE, whose
// children are those of its target.
bool Node::addChildNode(Node *child, bool last)
{
    if (!child || child->m_placed || child == this || m_reference) return false;
    // Nothing the child holds, through its children and the nodes its USEs stand for, may be
    // this node or one around it: the graph stays free of cycles.
    std::vector<const Node *> stack{child};
    // Several USEs may lead to the same node; each is expanded only once.
    std::unordered_set<const Node *> seen;
    while (!stack.empty()) {
        const Node *n = stack.back();
        stack.pop_back();
        if (!seen.insert(n).second) continue;
        if (n->encloses(this)) return false;
        if (n->m_reference) stack.push_back(n->m_reference);
        for (const Node *c = n->m_first; c; c = c->m_next) stack.push_back(c);
    }
    // The first slot in declaration order that accepts the child wins. A filled SFNode slot
    // refuses, so a second child of that kind moves on to a later slot or is turned down.
    for (int slot = 0; slot < m_type->ndecls; slot++) {
        if (acceptsIn(slot, child)) {
            link(child, slot, last);
            return true;
        }
    }
    return false;
}

Node *Node::nodeIn(int slot) const
{
    for (Node *c = target()->m_first; c; c = c->m_next)
        if (c->m_slot == slot) return c;
    return nullptr;
}

Node *Node::getChildNode(int index) const
{
    if (index < 0) return nullptr;
    Node *c = target()->m_first;
    while (c && index-- > 0) c = c->m_next;
    return c;
}

Node *Node::getChildNode(const char *typeName) const
{
    for (Node *c = target()->m_first; c; c = c->m_next)
        if (c->isNode(typeName)) return c;
    return nullptr;
}

Node *Node::getChildNodes() const { return target()->m_first; }
int Node::getNChildNodes() const { return target()->m_nchildren; }
// Read from this node and not its target: a USE shares the target's children but has siblings of
// its own.
Node *Node::next() const { return m_next; }

namespace {

bool isValueField(const FieldDecl &d) { return d.kind == FieldKind::Field || d.kind == FieldKind::ExposedField; }

bool endsWith(const char *s, const char *suffix, size_t *stem)
{
    const size_t n = strlen(s), m = strlen(suffix);
    // The stem may not be empty, so "_changed" alone does not match. "color_changed" has 13
    // characters, the suffix 8, leaving a stem of 5.
    if (n <= m || strcmp(s + n - m, suffix) != 0) return false;
    *stem = n - m;
    return true;
}

} // namespace

Field *Node::getField(const char *name) const
{
    if (!name) return nullptr;
    for (int i = 0; i < m_type->ndecls; i++)
        if (isValueField(m_type->decls[i]) && strcmp(m_type->decls[i].name, name) == 0) return fieldAt<Field>(i);
    return nullptr;
}

Field *Node::getExposedField(const char *name) const
{
    Field *f = getField(name);
    return f && f->isExposedField() ? f : nullptr;
}

// A declared eventOut comes first, then an exposed field by its plain name, then one with
// "_changed" taken off: "color_changed" finds the exposed field "color".
Field *Node::getEventOut(const char *name) const
{
    if (!name) return nullptr;
    for (int i = 0; i < m_type->ndecls; i++)
        if (m_type->decls[i].kind == FieldKind::EventOut && strcmp(m_type->decls[i].name, name) == 0)
            return fieldAt<Field>(i);
    if (Field *f = getExposedField(name)) return f;
    size_t stem = 0;
    if (!endsWith(name, "_changed", &stem)) return nullptr;
    Field *f = getExposedField(std::string(name, stem).c_str());
    return f;
}

Field *Node::getEventIn(const char *name) const
{
    if (!name) return nullptr;
    for (int i = 0; i < m_type->ndecls; i++)
        if (m_type->decls[i].kind == FieldKind::EventIn && strcmp(m_type->decls[i].name, name) == 0)
            return fieldAt<Field>(i);
    if (Field *f = getExposedField(name)) return f;
    if (strncmp(name, "set_", 4) != 0) return nullptr;
    // The rest after "set_" is already a terminated string, so no copy is needed as it is for
    // "_changed".
    return getExposedField(name + 4);
}

int Node::getNFields() const
{
    int n = 0;
    for (int i = 0; i < m_type->ndecls; i++) n += isValueField(m_type->decls[i]);
    return n;
}

Field *Node::getField(int index) const
{
    if (index < 0) return nullptr;
    // Counts value fields only, unlike getInterfaceField, whose index is the slot itself. With an
    // eventIn, a field and an exposedField declared in that order, index 1 gives slot 2.
    for (int i = 0; i < m_type->ndecls; i++)
        if (isValueField(m_type->decls[i]) && index-- == 0) return fieldAt<Field>(i);
    return nullptr;
}

int Node::getNInterfaceFields() const { return m_type->ndecls; }

Field *Node::getInterfaceField(int index) const
{
    return index >= 0 && index < m_type->ndecls ? fieldAt<Field>(index) : nullptr;
}

bool Node::isGeometryNode() const { return (m_type->kinds & kKindGeometry) != 0; }
bool Node::isTextureNode() const { return (m_type->kinds & kKindTexture) != 0; }

Node *Node::getGeometryNode() const
{
    for (Node *c = target()->m_first; c; c = c->m_next)
        if (c->isGeometryNode()) return c;
    return nullptr;
}

Node *Node::getTextureNode() const
{
    for (Node *c = target()->m_first; c; c = c->m_next)
        if (c->isTextureNode()) return c;
    return nullptr;
}

// Makes a node of the same type, so type tests work on it unchanged, then drops its fields because
// values are read from the target. It refers to of.target(), so an instance of an instance refers
// to the real node. The caller owns the result.
Node *NodeAccess::instance(const Node &of)
{
    Node *n = of.m_type->create();
    n->m_fields.clear();
    n->m_reference = const_cast<Node *>(of.target());
    return n;
}

Node *Node::createInstanceNode() const { return NodeAccess::instance(*this); }

// Depth-first order: first child, else the next sibling of this node or of its nearest ancestor
// that has one. For A holding B and D, with C inside B, it goes A, B, C, D and on to the top-level
// node after A. It uses m_first directly, so a USE is not entered and its target is not visited
// twice.
Node *Node::nextTraversal() const
{
    if (m_first) return m_first;
    for (const Node *n = this; n; n = n->m_parent)
        if (n->m_next) return n->m_next;
    return nullptr;
}

// The search starts after this node and does not stop at the end of its subtree.
Node *Node::nextTraversalByType(const char *typeName) const
{
    for (Node *n = nextTraversal(); n; n = n->nextTraversal())
        if (n->isNode(typeName)) return n;
    return nullptr;
}

// ---- the graph

Parser::~Parser() { Parser::clear(); }

// Takes ownership of the node unless it is null or already placed. Slot -1 marks a node that sits
// in no field, and the null parent ends the climbs in nextTraversal and encloses.
bool Parser::addNode(Node *node, bool last)
{
    if (!node || node->m_placed) return false;
    node->m_parent = nullptr;
    node->m_slot = -1;
    node->m_placed = true;
    if (last) {
        node->m_prev = m_last;
        node->m_next = nullptr;
        (m_last ? m_last->m_next : m_first) = node;
        m_last = node;
    } else {
        node->m_prev = nullptr;
        node->m_next = m_first;
        (m_first ? m_first->m_prev : m_last) = node;
        m_first = node;
    }
    m_nnodes++;
    return true;
}

Route *Parser::addRoute(Node *from, const char *fromField, Node *to, const char *toField)
{
    if (!from || !to || !fromField || !toField) return nullptr;
    // A USE has no fields of its own, so the route is tied to the node it stands for.
    if (from->m_reference) from = from->m_reference;
    if (to->m_reference) to = to->m_reference;
    Field *out = from->getEventOut(fromField), *in = to->getEventIn(toField);
    if (!out || !in || out->getType() != in->getType()) return nullptr;
    m_routes.push_back(std::make_unique<Route>(from, fromField, to, toField));
    // Each Route is allocated separately, so this pointer stays valid when the vector grows, until
    // clear.
    return m_routes.back().get();
}

Node *Parser::findNodeByType(const char *typeName) const
{
    for (Node *n = m_first; n; n = n->nextTraversal())
        if (n->isNode(typeName)) return n;
    return nullptr;
}

// The search goes on after a match, so with repeated names the last in traversal order wins. USEs
// are passed over, which makes the result the real node.
Node *Parser::findNodeByName(const char *name) const
{
    Node *found = nullptr;
    if (!name) return nullptr;
    for (Node *n = m_first; n; n = n->nextTraversal())
        if (!n->m_reference && n->m_named && n->m_name == name) found = n;
    return found;
}

void Parser::clear()
{
    // Routes go first because they were made with pointers to the nodes deleted below.
    m_routes.clear();
    Node *n = m_first;
    while (n) {
        Node *next = n->m_next;
        delete n;
        n = next;
    }
    // Resetting the list leaves an empty graph that can be filled again, and a second clear, as
    // from the destructor, finds nothing to delete.
    m_first = m_last = nullptr;
    m_nnodes = 0;
}

} // namespace vrml97

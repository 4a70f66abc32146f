// What the library's node table, reader and writer share.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "vrml97/vrml97.h"

namespace vrml97 {

// The kinds of node a node field accepts and a node type is of.
enum : uint32_t {
    kKindChild = 1u << 0,
    kKindAppearance = 1u << 1,
    kKindMaterial = 1u << 2,
    kKindTexture = 1u << 3,
    kKindTextureTransform = 1u << 4,
    kKindGeometry = 1u << 5,
    kKindCoordinate = 1u << 6,
    kKindColor = 1u << 7,
    kKindNormal = 1u << 8,
    kKindTexCoord = 1u << 9,
    kKindSource = 1u << 10,
};
// The kinds a space-separated list of kind names names.
uint32_t kindBits(const char *names);

struct NodeType {
    NodeType(const char *name, const FieldDecl *decls, int ndecls, const char *kindNames, Node *(*create)());
    const char *name;
    const FieldDecl *decls;
    int ndecls;
    const char *kindNames;
    Node *(*create)();
    uint32_t kinds;
    std::vector<uint32_t> accepts; // per declaration: the kinds a node field takes (0 for others)
    // The node of default values, made once from the declarations' texts.
    mutable std::once_flag once;
    mutable std::unique_ptr<Node> defaults;
};

// The type of that name, null for a name that is no standard node type.
const NodeType *findNodeType(const char *name, size_t length);
// The node holding the default values of a type.
const Node &defaultNode(const NodeType &type);

// Reads a field value from its file text (a default of the node table); false when the text
// is no value of the field's type.
bool readFieldText(Field &field, const char *text);

// What the reader and writer see of a node.
struct NodeAccess {
    static const NodeType &type(const Node &n) { return *n.m_type; }
    static Field *field(const Node &n, int i) { return n.target()->m_fields[(size_t)i].get(); }
    static const std::string &name(const Node &n) { return n.target()->m_name; }
    static bool named(const Node &n) { return n.target()->m_named; }
    static Node *first(const Node &n) { return n.m_first; }
    static Node *next(const Node &n) { return n.m_next; }
    static Node *reference(const Node &n) { return n.m_reference; }
    static bool &open(Node &n) { return n.m_open; }
    static int slot(const Node &n) { return n.m_slot; }
    static bool accepts(const Node &parent, int slot, const Node &child) { return parent.acceptsIn(slot, &child); }
    static void link(Node &parent, Node *child, int slot) { parent.link(child, slot, true); }
    static Node *instance(const Node &of);
};

} // namespace vrml97

// libnqvrml97: a VRML97 scene graph with its reader and writer. Nodes and fields are classes with
// virtual functions; failures are answered as values, never thrown across this interface.
//
// A graph (SceneGraph, on Parser) owns its top-level nodes, each node its children and fields.
// The nodes that a node's SFNode and MFNode fields hold are its child nodes, kept in the order of
// those fields. A USE of a node is an instance node: it answers the fields and children of the
// node it stands for and writes as USE.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "vrml97/vrmlnodelist.h"

namespace vrml97 {

class Node;

// A UTF-8 text.
class String {
  public:
    String() = default;
    String(const char *value) : m_value(value ? value : "") {}
    explicit String(std::string value) : m_value(std::move(value)) {}
    const char *getValue() const { return m_value.c_str(); }
    int length() const { return (int)m_value.size(); }
    void setValue(const char *value) { m_value = value ? value : ""; }
    void setValue(std::string value) { m_value = std::move(value); }
    const std::string &str() const { return m_value; }
    bool operator==(const String &o) const { return m_value == o.m_value; }
    bool operator!=(const String &o) const { return m_value != o.m_value; }

  private:
    std::string m_value;
};

enum class FieldType : uint8_t {
    SFBool,
    SFInt32,
    SFFloat,
    SFTime,
    SFString,
    SFVec2f,
    SFVec3f,
    SFColor,
    SFRotation,
    SFImage,
    SFNode,
    MFInt32,
    MFFloat,
    MFTime,
    MFString,
    MFVec2f,
    MFVec3f,
    MFColor,
    MFRotation,
    MFNode,
};
const char *fieldTypeName(FieldType type);

enum class FieldKind : uint8_t { Field, ExposedField, EventIn, EventOut };

// One entry of a node type's interface.
struct FieldDecl {
    FieldKind kind;
    FieldType type;
    const char *name;
    const char *defaultText; // the default's file text; for a node field the kinds it accepts
};

class Field {
  public:
    virtual ~Field() = default;
    const char *getName() const { return m_decl->name; }
    FieldType getType() const { return m_decl->type; }
    const char *getTypeName() const { return fieldTypeName(m_decl->type); }
    FieldKind getKind() const { return m_decl->kind; }
    bool isExposedField() const { return m_decl->kind == FieldKind::ExposedField; }
    bool isEventIn() const { return m_decl->kind == FieldKind::EventIn; }
    bool isEventOut() const { return m_decl->kind == FieldKind::EventOut; }
    bool isSingleValue() const { return m_decl->type <= FieldType::SFNode; }
    const FieldDecl &getDecl() const { return *m_decl; }
    // Same type and value (node fields: the same nodes).
    virtual bool equals(const Field &other) const = 0;
    // Takes the value of a field of the same type; node fields are not copied.
    virtual void copyFrom(const Field &other) = 0;

  protected:
    explicit Field(const FieldDecl *decl) : m_decl(decl) {}

  private:
    const FieldDecl *m_decl;
};

// A field holding one value of T.
template <class T, FieldType FT>
class SingleField : public Field {
  public:
    explicit SingleField(const FieldDecl *decl) : Field(decl), m_value() {}
    const T &getValue() const { return m_value; }
    void setValue(const T &value) { m_value = value; }
    bool equals(const Field &o) const override
    {
        return o.getType() == FT && static_cast<const SingleField &>(o).m_value == m_value;
    }
    void copyFrom(const Field &o) override
    {
        if (o.getType() == FT) m_value = static_cast<const SingleField &>(o).m_value;
    }

  private:
    T m_value;
};

class SFBool : public SingleField<bool, FieldType::SFBool> {
    using SingleField::SingleField;
};
class SFInt32 : public SingleField<int32_t, FieldType::SFInt32> {
    using SingleField::SingleField;
};
class SFFloat : public SingleField<float, FieldType::SFFloat> {
    using SingleField::SingleField;
};
class SFTime : public SingleField<double, FieldType::SFTime> {
    using SingleField::SingleField;
};
class SFString : public SingleField<String, FieldType::SFString> {
  public:
    using SingleField::setValue;
    using SingleField::SingleField;
    void setValue(const char *value) { SingleField::setValue(String(value)); }
    void setValue(std::string value) { SingleField::setValue(String(std::move(value))); }
};

// A field of N floats (vectors, colours, rotations).
template <int N, FieldType FT>
class FloatsField : public Field {
  public:
    explicit FloatsField(const FieldDecl *decl) : Field(decl), m_v() {}
    void getValue(float value[N]) const
    {
        for (int i = 0; i < N; i++) value[i] = m_v[i];
    }
    const float *getValue() const { return m_v; }
    float getValue(int i) const { return i >= 0 && i < N ? m_v[i] : 0.0f; }
    void setValue(const float value[N])
    {
        for (int i = 0; i < N; i++) m_v[i] = value[i];
    }
    bool equals(const Field &o) const override
    {
        if (o.getType() != FT) return false;
        for (int i = 0; i < N; i++)
            if (!(static_cast<const FloatsField &>(o).m_v[i] == m_v[i])) return false;
        return true;
    }
    void copyFrom(const Field &o) override
    {
        if (o.getType() == FT) setValue(static_cast<const FloatsField &>(o).m_v);
    }

  private:
    float m_v[N];
};

class SFVec2f : public FloatsField<2, FieldType::SFVec2f> {
  public:
    using FloatsField::FloatsField;
    using FloatsField::setValue;
    float getX() const { return getValue(0); }
    float getY() const { return getValue(1); }
    void setValue(float x, float y)
    {
        const float v[2] = {x, y};
        setValue(v);
    }
};
class SFVec3f : public FloatsField<3, FieldType::SFVec3f> {
  public:
    using FloatsField::FloatsField;
    using FloatsField::setValue;
    float getX() const { return getValue(0); }
    float getY() const { return getValue(1); }
    float getZ() const { return getValue(2); }
    void setValue(float x, float y, float z)
    {
        const float v[3] = {x, y, z};
        setValue(v);
    }
};
class SFColor : public FloatsField<3, FieldType::SFColor> {
  public:
    using FloatsField::FloatsField;
    using FloatsField::setValue;
    float getRed() const { return getValue(0); }
    float getGreen() const { return getValue(1); }
    float getBlue() const { return getValue(2); }
    void setValue(float r, float g, float b)
    {
        const float v[3] = {r, g, b};
        setValue(v);
    }
};
class SFRotation : public FloatsField<4, FieldType::SFRotation> {
  public:
    using FloatsField::FloatsField;
    using FloatsField::setValue;
    float getX() const { return getValue(0); }
    float getY() const { return getValue(1); }
    float getZ() const { return getValue(2); }
    float getAngle() const { return getValue(3); }
    void setValue(float x, float y, float z, float angle)
    {
        const float v[4] = {x, y, z, angle};
        setValue(v);
    }
};

// width x height pixels of 0 to 4 components, each pixel one integer (components in its bytes,
// the first component highest).
class SFImage : public Field {
  public:
    explicit SFImage(const FieldDecl *decl) : Field(decl) {}
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getComponents() const { return m_components; }
    int getNPixels() const { return (int)m_pixels.size(); }
    uint32_t getPixel(int i) const { return i >= 0 && i < getNPixels() ? m_pixels[(size_t)i] : 0u; }
    // Refused (false) unless the sizes are at least 0, components at most 4 and the pixels
    // number width x height.
    bool setValue(int width, int height, int components, const uint32_t *pixels);
    bool equals(const Field &o) const override;
    void copyFrom(const Field &o) override;

  private:
    int m_width = 0, m_height = 0, m_components = 0;
    std::vector<uint32_t> m_pixels;
};

// The node fields: their value is the child nodes of the field's node that stand in it.
class SFNode : public Field {
  public:
    SFNode(const FieldDecl *decl, const Node *owner, int slot) : Field(decl), m_owner(owner), m_slot(slot) {}
    Node *getValue() const;
    bool equals(const Field &o) const override;
    void copyFrom(const Field &) override {}

  private:
    const Node *m_owner;
    int m_slot;
};
class MFNode : public Field {
  public:
    MFNode(const FieldDecl *decl, const Node *owner, int slot) : Field(decl), m_owner(owner), m_slot(slot) {}
    int getSize() const;
    Node *get1Value(int index) const;
    bool equals(const Field &o) const override;
    void copyFrom(const Field &) override {}

  private:
    const Node *m_owner;
    int m_slot;
};

// A field holding a list of T.
template <class T, FieldType FT>
class MultiField : public Field {
  public:
    explicit MultiField(const FieldDecl *decl) : Field(decl) {}
    int getSize() const { return (int)m_values.size(); }
    int count() const { return getSize(); }
    // The value at index, or T() outside the list.
    T get1Value(int index) const { return index >= 0 && index < getSize() ? m_values[(size_t)index] : T(); }
    void addValue(const T &value) { m_values.push_back(value); }
    void set1Value(int index, const T &value)
    {
        if (index >= 0 && index < getSize()) m_values[(size_t)index] = value;
    }
    void clear() { m_values.clear(); }
    const std::vector<T> &values() const { return m_values; }
    std::vector<T> &values() { return m_values; }
    bool equals(const Field &o) const override
    {
        return o.getType() == FT && static_cast<const MultiField &>(o).m_values == m_values;
    }
    void copyFrom(const Field &o) override
    {
        if (o.getType() == FT) m_values = static_cast<const MultiField &>(o).m_values;
    }

  private:
    std::vector<T> m_values;
};

class MFInt32 : public MultiField<int32_t, FieldType::MFInt32> {
    using MultiField::MultiField;
};
class MFFloat : public MultiField<float, FieldType::MFFloat> {
    using MultiField::MultiField;
};
class MFTime : public MultiField<double, FieldType::MFTime> {
    using MultiField::MultiField;
};
class MFString : public MultiField<String, FieldType::MFString> {
  public:
    using MultiField::addValue;
    using MultiField::MultiField;
    void addValue(const char *value) { MultiField::addValue(String(value)); }
    // The text at index, "" outside the list.
    const char *get1Value(int index) const
    {
        return index >= 0 && index < getSize() ? values()[(size_t)index].getValue() : "";
    }
};

// A list of N-float values, stored flat.
template <int N, FieldType FT>
class MultiFloatsField : public Field {
  public:
    explicit MultiFloatsField(const FieldDecl *decl) : Field(decl) {}
    int getSize() const { return (int)(m_values.size() / N); }
    int count() const { return getSize(); }
    // The value at index, zeros outside the list.
    void get1Value(int index, float value[N]) const
    {
        for (int i = 0; i < N; i++)
            value[i] = index >= 0 && index < getSize() ? m_values[(size_t)index * N + (size_t)i] : 0.0f;
    }
    void addValue(const float value[N]) { m_values.insert(m_values.end(), value, value + N); }
    void set1Value(int index, const float value[N])
    {
        if (index >= 0 && index < getSize())
            for (int i = 0; i < N; i++) m_values[(size_t)index * N + (size_t)i] = value[i];
    }
    void clear() { m_values.clear(); }
    const std::vector<float> &values() const { return m_values; }
    std::vector<float> &values() { return m_values; }
    bool equals(const Field &o) const override
    {
        return o.getType() == FT && static_cast<const MultiFloatsField &>(o).m_values == m_values;
    }
    void copyFrom(const Field &o) override
    {
        if (o.getType() == FT) m_values = static_cast<const MultiFloatsField &>(o).m_values;
    }

  private:
    std::vector<float> m_values;
};

class MFVec2f : public MultiFloatsField<2, FieldType::MFVec2f> {
  public:
    using MultiFloatsField::addValue;
    using MultiFloatsField::MultiFloatsField;
    void addValue(float x, float y)
    {
        const float v[2] = {x, y};
        addValue(v);
    }
};
class MFVec3f : public MultiFloatsField<3, FieldType::MFVec3f> {
  public:
    using MultiFloatsField::addValue;
    using MultiFloatsField::MultiFloatsField;
    void addValue(float x, float y, float z)
    {
        const float v[3] = {x, y, z};
        addValue(v);
    }
};
class MFColor : public MultiFloatsField<3, FieldType::MFColor> {
  public:
    using MultiFloatsField::addValue;
    using MultiFloatsField::MultiFloatsField;
    void addValue(float r, float g, float b)
    {
        const float v[3] = {r, g, b};
        addValue(v);
    }
};
class MFRotation : public MultiFloatsField<4, FieldType::MFRotation> {
  public:
    using MultiFloatsField::addValue;
    using MultiFloatsField::MultiFloatsField;
    void addValue(float x, float y, float z, float angle)
    {
        const float v[4] = {x, y, z, angle};
        addValue(v);
    }
};

struct NodeType; // a node class's name, interface and kinds (vrmlnode.cpp)

class Node {
  public:
    virtual ~Node();
    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;

    const char *getTypeName() const;
    bool isNode(const char *typeName) const;
    // The DEF name, null when there is none (an instance answers its node's).
    const char *getName() const;
    void setName(const char *name);

    // Makes `child` a child node standing in the first node field of this node that accepts its
    // kind and has room; `last` appends it to that field, otherwise it goes first. Refused
    // (false, and the child stays the caller's) for a child that is null, already placed, that
    // no free field of this node accepts, or whose place here would put a node inside itself
    // (a USE inside the node it stands for); an instance node takes no children.
    bool addChildNode(Node *child, bool last = true);
    Node *getChildNode(int index) const;
    Node *getChildNode(const char *typeName) const; // the first child of that type
    Node *getChildNodes() const;                    // the first child
    int getNChildNodes() const;
    Node *next() const; // the next sibling
    Node *getParentNode() const { return m_parent; }
    // The node field (index into the interface) a child stands in.
    int getParentSlot() const { return m_slot; }

    // A field or exposed field by name; an exposed field; an event out (or an exposed field,
    // with or without "_changed"); an event in (or an exposed field, with or without "set_").
    Field *getField(const char *name) const;
    Field *getExposedField(const char *name) const;
    Field *getEventOut(const char *name) const;
    Field *getEventIn(const char *name) const;
    int getNFields() const; // the fields and exposed fields
    Field *getField(int index) const;
    // Every entry of the interface, events included, in declaration order.
    int getNInterfaceFields() const;
    Field *getInterfaceField(int index) const;

    Node *getGeometryNode() const; // the first geometry child
    Node *getTextureNode() const;  // the first texture child
    bool isGeometryNode() const;
    bool isTextureNode() const;

    // A new node that is a USE of this one (of the node it stands for when this is a USE).
    Node *createInstanceNode() const;
    bool isInstanceNode() const { return m_reference != nullptr; }
    Node *getReferenceNode() const { return m_reference; } // the node a USE stands for

    // Depth first over the whole graph (a USE is visited, not entered); null at the end.
    Node *nextTraversal() const;
    Node *nextTraversalByType(const char *typeName) const;

    // A new node of the named standard type, null for any other name.
    static Node *create(const char *typeName);

  protected:
    explicit Node(const NodeType *type);
    template <class F>
    F *fieldAt(int index) const
    {
        return static_cast<F *>(target()->m_fields[(size_t)index].get());
    }
    Node *nodeIn(int slot) const;

  private:
    friend class Parser;
    friend class SFNode;
    friend class MFNode;
    friend class Reader;
    friend class Writer;
    friend struct NodeAccess;

    const Node *target() const { return m_reference ? m_reference : this; }
    bool acceptsIn(int slot, const Node *child) const;
    bool encloses(const Node *node) const;
    void link(Node *child, int slot, bool last);

    const NodeType *m_type;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::string m_name;
    bool m_named = false;
    Node *m_reference = nullptr;
    Node *m_parent = nullptr;
    Node *m_next = nullptr;
    Node *m_prev = nullptr;
    Node *m_first = nullptr;
    Node *m_last = nullptr;
    int m_nchildren = 0;
    int m_slot = -1;
    bool m_placed = false; // a child of a node or a top-level node of a graph
    bool m_open = false;   // being read (a USE of it would put it inside itself)
};

// The accessors of one node class, made from its interface list.
#define NQV_ACC_SFBool(N, i)                                                                                           \
    bool get##N() const { return fieldAt<SFBool>(i)->getValue(); }                                                     \
    void set##N(bool v) { fieldAt<SFBool>(i)->setValue(v); }                                                           \
    SFBool *get##N##Field() const { return fieldAt<SFBool>(i); }
#define NQV_ACC_SFInt32(N, i)                                                                                          \
    int32_t get##N() const { return fieldAt<SFInt32>(i)->getValue(); }                                                 \
    void set##N(int32_t v) { fieldAt<SFInt32>(i)->setValue(v); }                                                       \
    SFInt32 *get##N##Field() const { return fieldAt<SFInt32>(i); }
#define NQV_ACC_SFFloat(N, i)                                                                                          \
    float get##N() const { return fieldAt<SFFloat>(i)->getValue(); }                                                   \
    void set##N(float v) { fieldAt<SFFloat>(i)->setValue(v); }                                                         \
    SFFloat *get##N##Field() const { return fieldAt<SFFloat>(i); }
#define NQV_ACC_SFTime(N, i)                                                                                           \
    double get##N() const { return fieldAt<SFTime>(i)->getValue(); }                                                   \
    void set##N(double v) { fieldAt<SFTime>(i)->setValue(v); }                                                         \
    SFTime *get##N##Field() const { return fieldAt<SFTime>(i); }
#define NQV_ACC_SFString(N, i)                                                                                         \
    const char *get##N() const { return fieldAt<SFString>(i)->getValue().getValue(); }                                 \
    void set##N(const char *v) { fieldAt<SFString>(i)->setValue(v); }                                                  \
    SFString *get##N##Field() const { return fieldAt<SFString>(i); }
#define NQV_ACC_FLOATS(T, N, i)                                                                                        \
    void get##N(float *v) const { fieldAt<T>(i)->getValue(v); }                                                        \
    T *get##N##Field() const { return fieldAt<T>(i); }
#define NQV_ACC_SFVec2f(N, i)                                                                                          \
    NQV_ACC_FLOATS(SFVec2f, N, i)                                                                                      \
    void set##N(float x, float y) { fieldAt<SFVec2f>(i)->setValue(x, y); }
#define NQV_ACC_SFVec3f(N, i)                                                                                          \
    NQV_ACC_FLOATS(SFVec3f, N, i)                                                                                      \
    void set##N(float x, float y, float z) { fieldAt<SFVec3f>(i)->setValue(x, y, z); }
#define NQV_ACC_SFColor(N, i)                                                                                          \
    NQV_ACC_FLOATS(SFColor, N, i)                                                                                      \
    void set##N(float r, float g, float b) { fieldAt<SFColor>(i)->setValue(r, g, b); }
#define NQV_ACC_SFRotation(N, i)                                                                                       \
    NQV_ACC_FLOATS(SFRotation, N, i)                                                                                   \
    void set##N(float x, float y, float z, float a) { fieldAt<SFRotation>(i)->setValue(x, y, z, a); }
#define NQV_ACC_SFImage(N, i)                                                                                          \
    SFImage *get##N##Field() const { return fieldAt<SFImage>(i); }
#define NQV_ACC_SFNode(N, i)                                                                                           \
    Node *get##N##Node() const { return nodeIn(i); }                                                                   \
    SFNode *get##N##Field() const { return fieldAt<SFNode>(i); }
#define NQV_ACC_MFNode(N, i)                                                                                           \
    MFNode *get##N##Field() const { return fieldAt<MFNode>(i); }
#define NQV_ACC_MF(T, V, N, i)                                                                                         \
    int getN##N() const { return fieldAt<T>(i)->getSize(); }                                                           \
    void add##N(V v) { fieldAt<T>(i)->addValue(v); }                                                                   \
    T *get##N##Field() const { return fieldAt<T>(i); }
#define NQV_ACC_MFInt32(N, i)                                                                                          \
    NQV_ACC_MF(MFInt32, int32_t, N, i)                                                                                 \
    int32_t get##N(int k) const { return fieldAt<MFInt32>(i)->get1Value(k); }
#define NQV_ACC_MFFloat(N, i)                                                                                          \
    NQV_ACC_MF(MFFloat, float, N, i)                                                                                   \
    float get##N(int k) const { return fieldAt<MFFloat>(i)->get1Value(k); }
#define NQV_ACC_MFString(N, i)                                                                                         \
    NQV_ACC_MF(MFString, const char *, N, i)                                                                           \
    const char *get##N(int k) const { return fieldAt<MFString>(i)->get1Value(k); }
#define NQV_ACC_MFLOATS(T, N, i)                                                                                       \
    int getN##N() const { return fieldAt<T>(i)->getSize(); }                                                           \
    void get##N(int k, float *v) const { fieldAt<T>(i)->get1Value(k, v); }                                             \
    T *get##N##Field() const { return fieldAt<T>(i); }
#define NQV_ACC_MFVec2f(N, i)                                                                                          \
    NQV_ACC_MFLOATS(MFVec2f, N, i)                                                                                     \
    void add##N(float x, float y) { fieldAt<MFVec2f>(i)->addValue(x, y); }
#define NQV_ACC_MFVec3f(N, i)                                                                                          \
    NQV_ACC_MFLOATS(MFVec3f, N, i)                                                                                     \
    void add##N(float x, float y, float z) { fieldAt<MFVec3f>(i)->addValue(x, y, z); }
#define NQV_ACC_MFColor(N, i)                                                                                          \
    NQV_ACC_MFLOATS(MFColor, N, i)                                                                                     \
    void add##N(float r, float g, float b) { fieldAt<MFColor>(i)->addValue(r, g, b); }
#define NQV_ACC_MFRotation(N, i)                                                                                       \
    NQV_ACC_MFLOATS(MFRotation, N, i)                                                                                  \
    void add##N(float x, float y, float z, float a) { fieldAt<MFRotation>(i)->addValue(x, y, z, a); }

#define NQV_INDEX_F(kind, type, name, N, def) i_##name,
#define NQV_INDEX_E(kind, type, name) i_##name,
#define NQV_ACCESSOR_F(kind, type, name, N, def) NQV_ACC_##type(N, i_##name)
#define NQV_ACCESSOR_E(kind, type, name)

#define NQV_NODE_CLASS(T, LIST, kinds)                                                                                 \
    class T##Node : public Node {                                                                                      \
      public:                                                                                                          \
        T##Node();                                                                                                     \
        static const NodeType &nodeType();                                                                             \
        /* The next node of this type in the graph's depth-first order. */                                             \
        T##Node *nextTraversal() const { return static_cast<T##Node *>(nextTraversalByType(#T)); }                     \
        enum { LIST(NQV_INDEX_F, NQV_INDEX_E) i_count_ };                                                              \
        LIST(NQV_ACCESSOR_F, NQV_ACCESSOR_E)                                                                           \
    };
NQV_NODE_TYPES(NQV_NODE_CLASS)
#undef NQV_NODE_CLASS

// A ROUTE from an event out (or exposed field) of one node to an event in of another.
class Route {
  public:
    Route(Node *from, std::string fromField, Node *to, std::string toField)
        : m_from(from), m_to(to), m_fromField(std::move(fromField)), m_toField(std::move(toField))
    {
    }
    Node *getEventOutNode() const { return m_from; }
    Node *getEventInNode() const { return m_to; }
    const char *getEventOutFieldName() const { return m_fromField.c_str(); }
    const char *getEventInFieldName() const { return m_toField.c_str(); }
    Field *getEventOutField() const { return m_from->getEventOut(m_fromField.c_str()); }
    Field *getEventInField() const { return m_to->getEventIn(m_toField.c_str()); }

  private:
    Node *m_from, *m_to;
    std::string m_fromField, m_toField;
};

// Called while a file is read with the share read so far (0 to 100).
typedef void (*SceneGraphCallback)(int percent, void *data);

class Parser {
  public:
    Parser() = default;
    virtual ~Parser();
    Parser(const Parser &) = delete;
    Parser &operator=(const Parser &) = delete;

    // Appends (`last`) or puts first a top-level node; refused (false) for a null node or one
    // already placed.
    bool addNode(Node *node, bool last = true);
    // Adds a ROUTE; refused (null) unless both nodes are given, the names name an event out of
    // `from` and an event in of `to` and both have the same type. A USE routes its node.
    Route *addRoute(Node *from, const char *fromField, Node *to, const char *toField);
    Node *getNodes() const { return m_first; } // the first top-level node
    int getNNodes() const { return m_nnodes; }
    int getNRoutes() const { return (int)m_routes.size(); }
    Route *getRoute(int index) const
    {
        return index >= 0 && index < getNRoutes() ? m_routes[(size_t)index].get() : nullptr;
    }
    // The first node of that type in depth-first order, null when there is none.
    Node *findNodeByType(const char *typeName) const;
    // The last node given that DEF name, null when there is none.
    Node *findNodeByName(const char *name) const;
    // Deletes every node and route.
    virtual void clear();

  private:
    friend class Reader;
    Node *m_first = nullptr;
    Node *m_last = nullptr;
    int m_nnodes = 0;
    std::vector<std::unique_ptr<Route>> m_routes;
};

class SceneGraph : public Parser {
  public:
    SceneGraph() = default;
    ~SceneGraph() override;

    // Clears the graph and keeps the callback for the next load.
    void initialize(SceneGraphCallback callback = nullptr, void *data = nullptr);
    // Reads a VRML97 file; `replace` clears the graph first, otherwise the file's nodes are
    // appended. On failure the graph holds nothing of the file, and getParserErrorLineNumber
    // and getParserErrorToken tell where reading stopped. The callback, when given, is this
    // call's; otherwise the one of initialize.
    bool load(const char *fileName, bool replace = true, SceneGraphCallback callback = nullptr, void *data = nullptr);
    // Reads VRML97 text from memory, as load reads a file.
    bool loadFromMemory(const char *text, size_t size, bool replace = true);
    // Writes the whole graph ("#VRML V2.0 utf8" first) through a temporary file renamed over
    // `fileName`; false when the file could not be written, and then nothing is left there.
    bool save(const char *fileName, SceneGraphCallback callback = nullptr, void *data = nullptr);
    // The file text save writes.
    std::string toText() const;

    bool isOK() const { return m_ok; }
    int getParserErrorLineNumber() const { return m_errorLine; }
    const String &getParserErrorToken() const { return m_errorToken; }
    const String &getParserErrorMessage() const { return m_errorMessage; }

    void clear() override;

  private:
    SceneGraphCallback m_callback = nullptr;
    void *m_callbackData = nullptr;
    bool m_ok = true;
    int m_errorLine = 0;
    String m_errorToken, m_errorMessage;
};

// The deepest nesting of nodes the reader takes.
constexpr int kMaxNodeDepth = 256;
// The largest file the reader takes, in bytes.
constexpr size_t kMaxFileSize = size_t(1) << 30;

} // namespace vrml97

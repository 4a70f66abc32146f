// The export tree: one converter per host object, under the converter of its level, made while
// the scene is saved and converted to VRML97 nodes when the file is built.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/nqvector.h"
#include "plugins/io/vrml/vrmlobject.h"

namespace vrml97 {
class Node;
class SceneGraph;
class TimeSensorNode;
class ShapeNode;
} // namespace vrml97

class CVRMLConvert;
class CObjectExportLevel;

class CObjectExport : public CObject {
  public:
    explicit CObjectExport(NqOBJ *object);
    ~CObjectExport() override;
    virtual void ConvertToVRML();
    virtual void ConvertAnimations(vrml97::TimeSensorNode *timer, double seconds, int frames);
    // True for a level converter (it owns children).
    virtual bool IsLevel() const { return false; }

    static void Initialize(vrml97::SceneGraph *graph, NqOBJ *materialLayer, CVRMLConvert *converter);
    void SetName(vrml97::Node *inner);
    void CreateAppearance(vrml97::ShapeNode *shape, const char *materialName);
    static float *GetAxisAngle(const NqVECTOR *hpb);
    static bool IsSensorTarget(const char *name);
    static void RouteSensors(CObjectExportLevel *root);
    // The DEF name of a node ("" when it has none).
    static const char *DefName(const vrml97::Node *node);

    CObjectExportLevel *m_Parent = nullptr;
    vrml97::ShapeNode *m_Shape = nullptr;

    static vrml97::SceneGraph *c_SceneGraph;
    static NqOBJ *c_MaterialLayer;
    static CVRMLConvert *c_Converter;
    static std::vector<CObjectExport *> c_Sensors;
    static std::vector<std::string> c_SensorTargets;
    // The DEF names given in this export, so that each is given once.
    static std::unordered_set<std::string> c_DefNames;
    // The next number tried for each name already given.
    static std::unordered_map<std::string, int> c_DefSuffixes;
};

class CObjectExportLevel : public CObjectExport {
  public:
    explicit CObjectExportLevel(NqOBJ *object);
    ~CObjectExportLevel() override;
    void ConvertToVRML() override;
    void ConvertAnimations(vrml97::TimeSensorNode *timer, double seconds, int frames) override;
    bool IsLevel() const override { return true; }

    void AddChild(CObjectExport *child);
    void AddAllToScene(vrml97::SceneGraph *graph);
    vrml97::Node *FindNode(NqOBJ *object) const;
    vrml97::Node *FindNode(const char *name) const;
    void SetMaterial(const char *name);
    const char *GetMaterial() const { return m_Material.empty() && !m_HasMaterial ? nullptr : m_Material.c_str(); }

    std::vector<CObjectExport *> m_Children;
    int m_ChildCount = 0;
    // Shapes a subdivision-surface converter makes instead of one node, with their per-face
    // material names (index i names shape i); empty for the other levels.
    std::vector<vrml97::ShapeNode *> m_ShapeList;
    std::vector<std::string> m_ShapeMaterials;

  private:
    std::string m_Material;
    bool m_HasMaterial = false;
};

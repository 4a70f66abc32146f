// The import tree: one importer per VRML node the plug-in knows, under the importer of its
// grouping node; Prepare reads the nodes, Create makes the host objects.
#pragma once

#include <vector>

#include "core/nqcolor.h"
#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "core/nqvector4.h"
#include "plugins/io/vrml/vrmlobject.h"

namespace vrml97 {
class Node;
class SceneGraph;
} // namespace vrml97

struct nqprimtransform;

class CObjectImport : public CObject {
  public:
    explicit CObjectImport(vrml97::Node *node);
    ~CObjectImport() override;
    virtual void Prepare(vrml97::SceneGraph &graph);
    virtual void Create();
    // True for an importer of a Shape's geometry (it advances the progress bar).
    virtual bool IsGeometry() const { return false; }

    void ParseDefName();
    void ParseAppearance();
    void CreateAppearance();
    void PrepareMaterial(const char *name);
    static int CheckMaterial(const char *name);
    void BuildVRMLMaterial(NqOBJ *vov);
    static void CreateAllMaterials(NqOBJ *materialLayer);
    const char *GetMaterialName() const { return m_MaterialName; }
    void UpdateMinMax(const NqVECTOR &p);
    void UpdateMinMax(const NqVECTOR4 &p);
    void CenterHandle();
    static void MxTransform(NqVECTOR *dst, struct nqprimtransform *pt, NqVECTOR *src);
    // The node's geometry type is one whose Shape appearance is read.
    bool HasAppearanceNode() const;

    NqOBJ *m_Mapping = nullptr;
    const char *m_Name = "Node";
    char m_MaterialName[500] = "";
    char *m_TextureName = nullptr;
    bool m_Prepared = false;
    NqMATRIX m_TextureMatrix;
    NqFLOATCOLOR m_Diffuse = {1, 1, 1, 1};
    NqFLOATCOLOR m_Specular = {0, 0, 0, 1};
    NqFLOATCOLOR m_Emissive = {0, 0, 0, 1};
    double m_Transparency = 0;
    double m_AmbientIntensity = 0.2;
    double m_Shininess = 0.2;
    int m_RepeatS = 0, m_RepeatT = 0;
    NqVECTOR m_Min = {0, 0, 0}, m_Max = {0, 0, 0};
    bool m_BoundsEmpty = true;

    static std::vector<NqOBJ *> c_Materials;
};

class CObjectImportLevel : public CObjectImport {
  public:
    explicit CObjectImportLevel(vrml97::Node *node);
    ~CObjectImportLevel() override;
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
    void AddChild(CObjectImport *child);
    void SetupMatrix();
    void CreateChildren();
    // Deletes the children and forgets the object: ready for the next import.
    void Reset();

    NqMATRIX m_Matrix;
    std::vector<CObjectImport *> m_Children;
    int m_ChildCount = 0;
};

// The geometry importers: VRML97's primitive nodes as the host's analytic primitives, the
// elevation grid and the extrusion as polygonal subdivision surfaces, the indexed face set as a
// subdivision surface with colours and texture coordinates, the indexed line set as a level of
// straight NURBS curves and the point set as particles.
#pragma once

#include <vector>

#include "core/nqvector.h"
#include "core/nqvector4.h"
#include "plugins/io/vrml/vrmlimport.h"

// The four primitives share their fields: a corner or centre and three vectors.
class CObjectImportPrimitive : public CObjectImport {
  public:
    using CObjectImport::CObjectImport;
    bool IsGeometry() const override { return true; }
    NqVECTOR m_Vectors[4] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
};

class CObjectImportBox : public CObjectImportPrimitive {
  public:
    using CObjectImportPrimitive::CObjectImportPrimitive;
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
    static bool IsKindOf(vrml97::Node *node);
};
class CObjectImportCone : public CObjectImportPrimitive {
  public:
    using CObjectImportPrimitive::CObjectImportPrimitive;
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
    static bool IsKindOf(vrml97::Node *node);
};
class CObjectImportCylinder : public CObjectImportPrimitive {
  public:
    using CObjectImportPrimitive::CObjectImportPrimitive;
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
    static bool IsKindOf(vrml97::Node *node);
};
class CObjectImportSphere : public CObjectImportPrimitive {
  public:
    using CObjectImportPrimitive::CObjectImportPrimitive;
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
    static bool IsKindOf(vrml97::Node *node);
};

// A surface made in Create by selecting each face's points and adding the face.
class CObjectImportGrid : public CObjectImport {
  public:
    using CObjectImport::CObjectImport;
    ~CObjectImportGrid() override;
    bool IsGeometry() const override { return true; }
    void Create() override;

    std::vector<NqVECTOR> m_Points;
    std::vector<NqVECTOR> m_UVs;
    std::vector<NqVECTOR> m_Colors; // the elevation grid's only
    std::vector<int32_t> m_Indices;
};

class CObjectImportElevationGrid : public CObjectImportGrid {
  public:
    using CObjectImportGrid::CObjectImportGrid;
    void Prepare(vrml97::SceneGraph &graph) override;
    static bool IsKindOf(vrml97::Node *node);
};

class CObjectImportExtrusion : public CObjectImportGrid {
  public:
    using CObjectImportGrid::CObjectImportGrid;
    void Prepare(vrml97::SceneGraph &graph) override;
    static bool IsKindOf(vrml97::Node *node);
};

class CObjectImportIFS : public CObjectImport {
  public:
    using CObjectImport::CObjectImport;
    ~CObjectImportIFS() override;
    bool IsGeometry() const override { return true; }
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
    static bool IsKindOf(vrml97::Node *node);

    int m_FaceCount = 0;
    std::vector<NqVECTOR> m_Points;
    std::vector<int32_t> m_Indices; // coordIndex with a last -1
    std::vector<NqVECTOR> m_Colors;
    std::vector<NqVECTOR> m_UVs;
    std::vector<NqVECTOR> m_CornerUVs; // one per index, with material import only
};

class CObjectImportILS : public CObjectImport {
  public:
    using CObjectImport::CObjectImport;
    bool IsGeometry() const override { return true; }
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
    static bool IsKindOf(vrml97::Node *node);

    std::vector<NqVECTOR4> m_Points;
    std::vector<int32_t> m_Indices;
};

class CObjectImportPointSet : public CObjectImport {
  public:
    using CObjectImport::CObjectImport;
    bool IsGeometry() const override { return true; }
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
    static bool IsKindOf(vrml97::Node *node);

    std::vector<NqVECTOR> m_Points;
};

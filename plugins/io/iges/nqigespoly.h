// The faceted entities: host polygons, polyhedra and pyramids written as closed planar paths
// (106 form 63), one per face, and arcs (100) and linear paths (106) read into host ellipses,
// polygons, cylinders or polyhedra; host subdivision surfaces and triangle sets written as paths
// or as Bezier patches (128), and linear paths read as the faces of one polygonal subdivision
// surface.
#pragma once

#include <memory>
#include <vector>

#include "nqigescurve.h"
#include "nqigesentity.h"
#include "nqobj/nqtriset.h"

namespace nqiges {

// What the faceted entities share: a linear path of the file read as its points, and the
// entry read as a curve where another entity needs one (a profile, a rail, a trim).
class CPathEntity : public CEntity {
  public:
    explicit CPathEntity(NqOBJ *object) : CEntity(object) {}
    CCurve *AsCurve() override;

  protected:
    // One closed linear path record of the n points, its last point the first again: IP 2
    // (form 12), or with the normals IP 3 (form 13), each written negated as the IGES vector.
    void AddClosedPath(const NqVECTOR *points, const NqVECTOR *normals, size_t n, const char *name);
    void PathRecord(CMyString &record, const NqVECTOR *points, const NqVECTOR *normals, size_t n);
    void AddPath(const std::vector<NqVECTOR> &points, const char *name)
    {
        AddClosedPath(points.data(), nullptr, points.size(), name);
    }
    // The points of a linear path record (IP 1 with its common z, IP 2, IP 3 skipping the
    // vectors), a last point on the first left out (`closed` then set); false for a record
    // that ends early or holds no point.
    bool ReadPath(std::vector<NqVECTOR> &points, bool *closed = nullptr);

  private:
    std::unique_ptr<CCurve> m_Curve;
};

class CPoly : public CPathEntity {
  public:
    explicit CPoly(NqOBJ *object);
    ~CPoly() override;
    void MakeParameters() override;
    int Prepare() override;
    int Create(CDirectAccess &table) override;
    int GetInstanceCount() override { return m_Instance; }
    // 2 polygons and ellipses, 3 polyhedra and cylinders.
    void SetImportMode(int mode, double depth, bool forceClosed)
    {
        m_Mode = mode;
        m_Depth = depth;
        m_ForceClosed = forceClosed;
    }
    const std::vector<NqVECTOR> &GetPoints() const { return m_Points; }

    static int C_InstanceCounter;

  private:
    void MakePolygonParameters();
    void MakePolyhedronParameters();
    void MakePolymidParameters();
    int PrepareArc();
    int PreparePolyLine();
    int CreateArc();
    int CreatePolyLine();

    int m_Mode = 2;
    double m_Depth = 0.0;
    bool m_ForceClosed = true;
    std::vector<NqVECTOR> m_Points;
    NqVECTOR m_Centre = {0, 0, 0};
    double m_Radius = 0, m_Start = 0, m_End = 0;
    bool m_Sector = false;
    int m_Instance;
};

class CSDS : public CPathEntity {
  public:
    explicit CSDS(NqOBJ *object);
    ~CSDS() override;
    void MakeParameters() override;
    int Prepare() override;
    int Create(CDirectAccess &table) override;
    int GetInstanceCount() override { return m_Instance; }
    // 1 paths, 2 patches.
    void SetExportMode(int mode) { m_Mode = mode; }

    // The faces collected from the `first` one on built into one polygonal surface and
    // inserted; those faces are then dropped (the earlier ones stay collected for the
    // surface of the level they were read in). 0, or 13 when the surface could not be made.
    static int CreateSDS(CDirectAccess &table, size_t first = 0);
    static size_t GetFaceCount() { return C_Faces.size(); }

    static int C_InstanceCounter;

  private:
    struct Face {
        int matrix = 0;
        std::vector<NqVECTOR> points;
    };
    void MakeTrisetParameters(bool patches);
    void MakeSDSPathParameters();
    void MakeSDSMeshParameters();
    // One path record per triangle of the points and faces (normals negated into IGES
    // vectors), or one patch record per triangle.
    void AddTriangles(const NqVECTOR *points, int pointCount, const NqTRISETFACE *faces, int faceCount, bool patches,
                      const char *name);
    // The patches joined into as few surfaces as share their borders, each written as a
    // B-spline surface record.
    void JoinPatches(const std::vector<std::vector<NqVECTOR>> &patches, const char *name);
    // One Bezier patch record of n x n points.
    void CreateMeshPatch(const NqVECTOR *points, int n, const char *name);

    int m_Mode = 1;
    int m_Instance;
    Face m_Face;

    static std::vector<const Face *> C_Faces;
};

} // namespace nqiges

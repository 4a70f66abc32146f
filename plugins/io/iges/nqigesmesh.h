// The B-spline surface entity: host NURBS surfaces (and fillets) written as rational B-spline
// surfaces (128) with the entries of their trim curves, as separate curves in a group, as a
// bounded surface (143) over boundaries (141) or as a trimmed surface (144) over curves on the
// surface (142); rational B-spline surfaces read into host NURBS surfaces.
#pragma once

#include <vector>

#include "core/nqvector4.h"
#include "nqigesentity.h"

// The host's fillet surface, which carries the NURBS surface's attributes.
#ifndef NqCLID_FILLET
#define NqCLID_FILLET 234u
#endif

namespace nqiges {

class CCurve;

class CMesh : public CEntity {
  public:
    explicit CMesh(NqOBJ *object);
    ~CMesh() override;
    void MakeParameters() override;
    int Prepare() override;
    int Create(CDirectAccess &table) override;
    int GetInstanceCount() override { return m_Instance; }
    int GetGroupDE() const override { return m_TrimDE ? m_TrimDE : m_DE; }

    // 0 separate curves, 1 bounded surface, 2 trimmed surface.
    void SetTrimMode(int mode) { m_TrimMode = mode; }
    int GetTrimMode() const { return m_TrimMode; }
    // Numbers and prints the directory entries of the trim curves of the sub-level and of the
    // entities that trim with them, after the `last` number used; the next free parameter
    // line, counted from `next`.
    int WriteTrimDirectory(CFile &file, CLevel *level, int last, int next);
    // The sequence numbers the trims took.
    int GetTrimCount() const;
    // Prints the parameter lines of the trims after the `last` line used; the last line used.
    int WriteTrimParameters(CFile &file, CLevel *level, int last);
    const CMyString &GetSurfaceParameters() const { return m_SurfaceParameters; }
    void SetSurfaceParameters(const CMyString &text) { m_SurfaceParameters = text; }
    // A translation post-multiplied into the entity matrix when the surface is created.
    void AddOffset(const NqVECTOR *offset);
    void GetRange(double range[4]) const
    {
        range[0] = m_U0;
        range[1] = m_U1;
        range[2] = m_V0;
        range[3] = m_V1;
    }

    // The record of a surface of nu x nv points (U fastest, closed directions repeating their
    // first points already) with its knots, over the unit parameter square.
    static void SurfaceRecord(CMyString &record, int nu, int nv, int ou, int ov, bool closedU, bool closedV,
                              const std::vector<double> &knotsU, const std::vector<double> &knotsV,
                              const NqVECTOR4 *points);

    static int C_InstanceCounter;

  private:
    int PrepareBSpline();
    int CreateBSpline(CDirectAccess &table);
    // The mode 0 group of the surface and its curves, printed at number `number`.
    int CreateGroup(CFile &file, int next, int number, int count);
    // The trim curves of the sub-level, in child order.
    static std::vector<CCurve *> Trims(CLevel *level);

    int m_CountU = 0, m_CountV = 0, m_OrderU = 0, m_OrderV = 0;
    std::vector<double> m_KnotsU, m_KnotsV, m_Points;
    int m_ClosedU = 0, m_ClosedV = 0;
    double m_U0 = 0, m_U1 = 1, m_V0 = 0, m_V1 = 1;
    CMyString m_SurfaceParameters;
    CDirEntry m_GroupEntry;
    int m_TrimCount = 0, m_TrimDE = 0, m_TrimMode = 0, m_Instance;
    NqVECTOR m_Offset = {0, 0, 0};
};

} // namespace nqiges

// The curve entities: host NURBS and trim curves written as rational B-spline curves (126),
// and arcs (100), linear paths (106), lines (110) and B-spline curves (126) read into host
// curves or trim curves; composite curves (102) read by joining their members.
#pragma once

#include <vector>

#include "nqigesentity.h"

namespace nqiges {

class CCurve : public CEntity {
  public:
    explicit CCurve(NqOBJ *object);
    ~CCurve() override;

    void MakeParameters() override;
    int Prepare() override;
    int Create(CDirectAccess &table) override;
    int GetInstanceCount() override { return m_Instance; }
    CCurve *AsCurve() override { return this; }

    void SetTrimSurface(int de) { m_TrimSurface = de; }
    void SetInsert(bool insert) { m_Insert = insert; }
    void SetKeepCoordinates(bool keep) { m_KeepCoordinates = keep; }
    // The entity use flag the curve is created with (a composite hands its own to its members).
    void SetUseFlag(int flag) { m_UseFlag = flag; }
    static void SetTrimInvert(int invert) { C_Invert = invert; }
    static int GetTrimInvert() { return C_Invert; }
    CDirEntry *GetTrimDirEntry() const { return m_TrimDirEntry; }
    const CMyString &GetTrimParameters() const { return m_TrimParameters; }
    static void ConvertToParamSpace(NqOBJ *curve, NqOBJ *surface);
    static void ConvertToObjectSpace(NqOBJ *curve, NqOBJ *surface);
    static bool IsClockwise(NqOBJ *curve, NqOBJ *surface);
    // The knots written for a row of `count` points of `order` (the host's `hostCount` knots,
    // NULL for none), brought into [0, 1]; count + 2 order - 1 of them when closed.
    static std::vector<double> ExportKnots(const NqFLOAT *hostKnots, int hostCount, int count, int order, bool closed);
    // The curve of a DE number made for another entity (a profile, a rail, an axis): its
    // directory entry must be of one of `types` (100, 106, 110 and 126 when NULL, a list ended
    // by 0) and hold a curve; it is created without being inserted and counted. 0 with *curve
    // the host curve (the caller's); 16 when it was created before; 13 otherwise.
    static int CreateDefining(CDirectAccess &table, int de, NqOBJ **curve, const int *types = nullptr);

    int GetCount() const { return m_Count; }
    int GetOrder() const { return m_Order; }
    int GetClosed() const { return m_Closed; }
    const double *GetPoints() const { return m_Points.data(); }
    const double *GetKnots() const { return m_Knots.data(); }
    double GetStart() const { return m_V0; }
    double GetEnd() const { return m_V1; }

    static int C_InstanceCounter;

  private:
    int PrepareLine(char *text, int pos);
    int PrepareArc(char *text, int pos);
    int PrepareLinear(char *text, int pos);
    int PrepareBSpline(char *text, int pos);
    int CreateCurve(CDirectAccess &table, const char *name, const char *trimName);
    int CreateTrim(CDirectAccess &table, const char *name);

    CDirEntry *m_TrimDirEntry = nullptr;
    CMyString m_TrimParameters;
    int m_Count = 0, m_Order = 0, m_Closed = 0;
    std::vector<double> m_Points; // four values a point: x, y, z, weight
    std::vector<double> m_Knots;
    int m_TrimSurface = 0;
    int m_Instance;
    bool m_Insert = true, m_KeepCoordinates = false;
    int m_UseFlag = -1; // -1: the directory entry's
    double m_V0 = 0.0, m_V1 = 1.0;

    static int C_Invert;
};

class CCompositeCurve : public CEntity {
  public:
    explicit CCompositeCurve(NqOBJ *object) : CEntity(object) {}

    int Create(CDirectAccess &table) override;
    void SetTrimSurface(int de) { m_TrimSurface = de; }
    void SetInsert(bool insert) { m_Insert = insert; }
    int GetNumOfCurves() const { return (int)m_Members.size(); }
    // Joins b to the end of a (a straight piece across a gap) and answers a; b is deleted. With
    // b NULL, a is closed onto its first point the same way.
    static NqOBJ *ConcatCurves(NqOBJ *a, NqOBJ *b);

    static int C_CurvesToBezier;

  private:
    std::vector<int> m_Members;
    int m_TrimSurface = 0;
    bool m_Insert = true;
};

} // namespace nqiges

// The level-of-detail reducer: fewer vertices for a subdivision surface by clustering. Small
// groups of nearby vertices are merged into one representative until the surface keeps the
// asked fraction of its vertices; then every merged vertex moves onto its representative and
// the surface welds the vertices that coincide. Two ways of choosing the groups: a
// partitioning tree (a whole bottom cell at a time) and the removal of the shortest edge.
#pragma once

#include <memory>
#include <vector>

#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

class CProgressBar;

class CAlgorithm {
  public:
    CAlgorithm() = default;
    virtual ~CAlgorithm() = default;
    CAlgorithm(const CAlgorithm &) = delete;
    CAlgorithm &operator=(const CAlgorithm &) = delete;

    virtual bool Initialize(int dimension, int maxPoints, int maxFaces, int maxEdgesPerFace);
    virtual bool InsertPoint(const double *point);
    virtual bool InsertFace(int count, const int *indices);
    virtual bool Create() = 0;
    virtual void Clear();
    // Merges one group; `mode` 2 (the only one used) keeps the rule told with each algorithm.
    virtual void RemovePoint(int mode) = 0;
    // The representatives left.
    virtual int GetSize() const = 0;
    virtual const double *GetFirstValidData() = 0;
    virtual const double *GetNextValidData() = 0;
    // Of point i: the coordinates and the new index of its final representative.
    virtual const double *GetData(int index) const = 0;
    virtual int GetDataIndex(int index) const = 0;
    // Gives the representatives their new indices 0, 1, ... in point order.
    virtual void UpdateIndices() = 0;

    // The Euclidean distance over the first three coordinates; the coordinates beyond are
    // weighted by the square of the box's largest extent.
    double Distance(const double *a, const double *b) const;
    // The distance of a point from the middle of the box of every inserted point.
    double FromCentre(const double *p) const;

  protected:
    std::vector<double> m_Lower, m_Upper;
    int m_MaxPoints = 0, m_MaxFaces = 0, m_MaxEdges = 0;
    int m_PointCount = 0, m_FaceCount = 0;
    int m_Dimension = 0;
};

// "Remove Shortest Edge": the shortest edge's two points become one.
class CMinDist : public CAlgorithm {
  public:
    CMinDist();
    ~CMinDist() override;
    bool Initialize(int dimension, int maxPoints, int maxFaces, int maxEdgesPerFace) override;
    bool InsertPoint(const double *point) override;
    bool InsertFace(int count, const int *indices) override;
    bool Create() override { return true; }
    void Clear() override;
    void RemovePoint(int mode) override;
    int GetSize() const override { return m_Valid; }
    const double *GetFirstValidData() override;
    const double *GetNextValidData() override;
    const double *GetData(int index) const override;
    int GetDataIndex(int index) const override;
    void UpdateIndices() override;

    struct Edge {
        int a, b; // a < b
        double length;
    };
    // The edges in their order: longest first, the shortest last.
    std::vector<Edge> Edges() const;
    struct Array;

  private:
    int Final(int index) const;
    std::vector<double> m_Points; // m_Dimension per point
    std::vector<int> m_Link;
    std::vector<int> m_NewIndex;
    std::unique_ptr<Array> m_Array;
    int m_Valid = 0;
    int m_Cursor = 0;
    bool m_Indexed = false;
};

// "Partitioning Tree": space split into 2^dimension cells at their middles, like an octree; one
// removal merges the leaves of the deepest bottom cell.
class CNTree : public CAlgorithm {
  public:
    static constexpr int C_MaxDepth = 100;
    struct KNOT;
    struct LEAF {
        int type = 1;
        KNOT *parent = nullptr;
        int slot = -1;
        std::vector<double> point;
        int index = 0;
        int newIndex = -1;
        LEAF *representative = nullptr;
        bool valid = false;
    };
    struct KNOT {
        int type = 0;
        KNOT *parent = nullptr;
        int slot = -1;
        std::vector<void *> cells; // KNOT, LEAF or NULL
        int leaves = 0;
        int depth = 1;
        double average = 0;
    };

    ~CNTree() override { Clear(); }
    bool Create() override;
    void Clear() override;
    bool InsertPoint(const double *point) override;
    void RemovePoint(int mode) override;
    int GetSize() const override { return m_Valid; }
    const double *GetFirstValidData() override;
    const double *GetNextValidData() override;
    const double *GetData(int index) const override;
    int GetDataIndex(int index) const override;
    void UpdateIndices() override;

  private:
    static bool IsKnot(const void *cell) { return cell && ((const KNOT *)cell)->type == 0; }
    KNOT *NewKnot(KNOT *parent, int slot);
    void FreeKnot(KNOT *knot);
    void Place(LEAF *leaf);
    int CellOf(const double *p, const std::vector<double> &lo, const std::vector<double> &hi) const;
    void Narrow(int cell, std::vector<double> &lo, std::vector<double> &hi) const;
    void UpdateDepths(KNOT *from);
    void UpdateDistance(KNOT *knot);
    void UpdateDistances(KNOT *knot);
    const LEAF *Final(int index) const;

    std::vector<LEAF *> m_Leaves;
    KNOT *m_Root = nullptr;
    int m_Valid = 0;
    size_t m_Cursor = 0;
};

// One subdivision surface reduced in place (tags NqLODA_Ratio, the address of a double, and
// NqLODA_Algorithm); in level mode a surface that cannot be reduced leaves its level. True when
// it was reduced.
bool ReduceSubdiv(NqOBJ *surface, NqTAG *tags, CProgressBar *progress, int levelMode);
// True for an object of exactly the subdivision-surface class.
bool IsReducableObject(NqOBJ *object);
// ReduceSubdiv in level mode for such an object; nothing for others.
void ReduceObject(NqOBJ *object, NqTAG *tags, CProgressBar *progress);
// The primitive layer's "VRMLReduceSDS": every selected subdivision surface reduced, in one
// undo step; 1.
int VRMLReduceSDS(NqOBJ *layer, double *ratio, int algorithm);
// Installs "VRMLReduceSDS" on the primitive layer class; 0 when that class is missing.
int VRMLRegisterReducer(NqAPP *app);

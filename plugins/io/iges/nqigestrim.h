// The trimming entities read back: boundaries (141) and curves on a parametric surface (142)
// parsed for the bounded (143) and trimmed (144) surfaces, which create their surface and the
// trim loops of its boundaries on it.
#pragma once

#include <vector>

#include "nqigesentity.h"

namespace nqiges {

class CBoundary : public CEntity {
  public:
    struct BOUNDARYCURVE {
        int curve = 0, sense = 1; // the model-space curve
        std::vector<int> parameterCurves;
    };
    explicit CBoundary(NqOBJ *object) : CEntity(object) {}
    int Create(CDirectAccess &table) override;
    int GetSurface() const { return m_Surface; }
    int GetPreference() const { return m_Preference; }
    const std::vector<BOUNDARYCURVE> &GetCurves() const { return m_Curves; }

  private:
    int m_Surface = 0, m_Preference = 0, m_Type = 0;
    std::vector<BOUNDARYCURVE> m_Curves;
};

class CCurveOnSurface : public CEntity {
  public:
    explicit CCurveOnSurface(NqOBJ *object) : CEntity(object) {}
    int Create(CDirectAccess &table) override;
    int GetSurface() const { return m_Surface; }
    int GetCurveB() const { return m_CurveB; }
    int GetCurveC() const { return m_CurveC; }
    int GetPreference() const { return m_Preference; }

  private:
    int m_Surface = 0, m_CurveB = 0, m_CurveC = 0, m_Preference = 0;
};

// What the bounded and trimmed surfaces share: their surface created first.
class CTrimmingEntity : public CEntity {
  public:
    explicit CTrimmingEntity(NqOBJ *object) : CEntity(object) {}

  protected:
    // The surface of the DE number created and counted, `*trimmed` the number of the surface
    // the loops go on (an offset surface's base); 0 when it was made, 16 when it was made
    // before, 13 otherwise.
    int CreateSurface(CDirectAccess &table, int de, int *trimmed);
    // A trim curve or composite curve of the DE number created on the surface `surface`:
    // inserted into it or handed back in `*curve` (insert off); 0, 16 or 13.
    static int CreateTrimCurve(CDirectAccess &table, int de, int surface, bool insert, int useFlag, NqOBJ **curve);
};

class CBoundedSurface : public CTrimmingEntity {
  public:
    explicit CBoundedSurface(NqOBJ *object) : CTrimmingEntity(object) {}
    int Create(CDirectAccess &table) override;

  private:
    // The parameter-space curves of one boundary curve joined onto the loop.
    void CreateParamCurve(int surface, NqOBJ **loop, const CBoundary::BOUNDARYCURVE &curve, CDirectAccess &table);
};

class CTrimSurface : public CTrimmingEntity {
  public:
    explicit CTrimSurface(NqOBJ *object) : CTrimmingEntity(object) {}
    int Create(CDirectAccess &table) override;
    int GetNumOfCurves() const { return (int)m_Boundaries.size(); }

  private:
    std::vector<int> m_Boundaries; // the outer one first (-1 without one)
};

} // namespace nqiges

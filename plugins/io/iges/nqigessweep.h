// The surfaces defined from others: ruled surfaces (118), surfaces of revolution (120) and
// tabulated cylinders (122) read into host NURBS surfaces built from their defining curves,
// and offset surfaces (140) read as their base surface moved along the offset indicator by the
// distance.
#pragma once

#include <vector>

#include "core/nqvector4.h"
#include "nqigesentity.h"

namespace nqiges {

// What the surfaces built from curves share: the host surface made of their rows.
class CSweptSurface : public CEntity {
  public:
    explicit CSweptSurface(NqOBJ *object) : CEntity(object) {}

  protected:
    // The surface of cu x cv points (U fastest) with its orders and knots, named (`fallback`
    // without a label), coloured and placed by the directory; 13 when it cannot be made.
    int MakeSurface(CDirectAccess &table, const char *fallback, int cu, int cv, int ou, int ov,
                    const std::vector<double> &ku, const std::vector<double> &kv, const std::vector<NqVECTOR4> &points);
};

class CRuledSurface : public CSweptSurface {
  public:
    explicit CRuledSurface(NqOBJ *object) : CSweptSurface(object) {}
    int Create(CDirectAccess &table) override;
};

class CSurfaceOfRevolution : public CSweptSurface {
  public:
    explicit CSurfaceOfRevolution(NqOBJ *object) : CSweptSurface(object) {}
    int Create(CDirectAccess &table) override;
};

class CTabulatedCylinder : public CSweptSurface {
  public:
    explicit CTabulatedCylinder(NqOBJ *object) : CSweptSurface(object) {}
    int Create(CDirectAccess &table) override;
};

class COffsetSurface : public CEntity {
  public:
    explicit COffsetSurface(NqOBJ *object) : CEntity(object) {}
    int Create(CDirectAccess &table) override;
    int GetSurface() const { return m_Surface; }

  private:
    int m_Surface = 0;
};

} // namespace nqiges

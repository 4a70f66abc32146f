// The surfaces defined from others: offset surfaces (140) read as their base surface moved
// along the offset indicator by the distance.
#pragma once

#include "nqigesentity.h"

namespace nqiges {

class COffsetSurface : public CEntity {
  public:
    explicit COffsetSurface(NqOBJ *object) : CEntity(object) {}
    int Create(CDirectAccess &table) override;
    int GetSurface() const { return m_Surface; }

  private:
    int m_Surface = 0;
};

} // namespace nqiges

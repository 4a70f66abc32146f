// The offset surface entity.
#include "nqigessweep.h"

#include <math.h>

#include "nqigesmesh.h"
#include "nqigesrecord.h"

namespace nqiges {

int COffsetSurface::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    Reader r = ReadRecord(m_Parameters);
    const NqVECTOR indicator = r.Vector();
    const double distance = r.Real();
    m_Surface = r.Integer();
    if (r.failed) return IGES_CONVERSION;
    int type = 0;
    CEntity *surface = EntityAt(table, m_Surface, &type);
    if (!surface) {
        CConvertIGES::AddUnsuccess(1);
        return 0;
    }
    // A B-spline base is moved along the unit indicator; another base is made as it is.
    const double length = sqrt(indicator.r * indicator.r + indicator.s * indicator.s + indicator.t * indicator.t);
    CMesh *mesh = dynamic_cast<CMesh *>(surface);
    if (mesh && length > 0) {
        const NqVECTOR offset = {indicator.r / length * distance, indicator.s / length * distance,
                                 indicator.t / length * distance};
        mesh->AddOffset(&offset);
    }
    const int made = CreateMember(surface, table);
    if (mesh && length > 0) {
        // The move belongs to this offset alone: another use of the base is not moved by it.
        const NqVECTOR back = {-indicator.r / length * distance, -indicator.s / length * distance,
                               -indicator.t / length * distance};
        mesh->AddOffset(&back);
    }
    if (made == 0)
        CConvertIGES::AddSuccess(type, 1);
    else if (made != IGES_CREATED)
        CConvertIGES::AddUnsuccess(1);
    return 0;
}

} // namespace nqiges

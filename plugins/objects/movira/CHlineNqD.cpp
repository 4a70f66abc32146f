// Library lines on host curve primitives.
#include "plugins/objects/movira/CHlineNqD.h"

#include <vector>

#include "nqobj/nqnurbs.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHexternalNqD.h"

namespace chrono {
namespace geometry {

namespace {

// The curve's answer to an evaluation method at u, in absolute space; false when it gave none.
bool evaluated(NqOBJ *curve, int method, double u, ChVector<double> &out)
{
    // Every refusal returns before out is written, so a caller without a curve or an answer keeps
    // the vector it passed in.
    if (!curve) return false;
    NqVECTOR uvw{u, 0, 0}, result{0, 0, 0};
    if (!NqSendMsgA3(curve, method, (void *)(intptr_t)NqSPACE_ABSOLUTE, &uvw, &result)) return false;
    out = ChVector<double>(result.r, result.s, result.t);
    return true;
}

NqINT int_attr(NqOBJ *curve, NqINT tag)
{
    // Starts at 0, so a missing curve, or a tag that the curve leaves unanswered, reads as 0.
    NqINT value = 0;
    if (curve) NqGetAttrs(curve, tag, &value, NqTAG_END);
    return value;
}

} // namespace

void ChLineNqD::Evaluate(ChVector<double> &pos, double u, double, double)
{
    // The result flag is dropped: when the curve gives no point, pos keeps the caller's value.
    evaluated(curve, NqPRIMM_EVALUATE, u, pos);
}

void ChLineNqD::Derive(ChVector<double> &dir, double u, double, double) { evaluated(curve, NqPRIMM_DERIVE, u, dir); }

void ChLineNqD::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChLine::StreamOUT(out);
}

void ChLineNqD::StreamIN(ChStreamInBinary &in)
{
    in.VersionRead();
    ChLine::StreamIN(in);
    // The curve is a pointer into the running host and is not part of the stream, so a line that
    // was just read has none until it is looked up again.
    curve = nullptr;
}

int ChLineNqD::Get_closed() { return (int)int_attr(curve, NqPRIMA_ClosedU); }

void ChLineNqD::Set_closed(int c)
{
    if (curve) NqSetAttrs(curve, NqPRIMA_ClosedU, (void *)(intptr_t)c, NqTAG_END);
}

// The argument is ignored and the base class is given 1 each time.
double ChLineNqD::Lenght(int) { return ChLine::Lenght(1); }

int ChLineNqD::Get_numpoints() { return (int)int_attr(curve, NqPRIMA_CountU); }

// Degree is order minus one, so a cubic curve of order 4 gives 3. Without a curve the result is 0,
// not -1.
int ChLineNqD::Get_degree() { return curve ? (int)int_attr(curve, NqNUA_Order) - 1 : 0; }

ChVector<double> ChLineNqD::Get_point(int i)
{
    NqFLOAT *points = nullptr;
    // An index outside 0 to count - 1 gives a default vector, so the caller can't tell a refusal
    // from a point by the value alone.
    if (!curve || i < 0 || i >= Get_numpoints()) return ChVector<double>();
    NqGetAttrs(curve, NqNUA_Points, &points, NqTAG_END);
    if (!points) return ChVector<double>();
    // The array has four floats per point: point 2 starts at element 8, and its fourth float,
    // element 11, is not returned.
    return ChVector<double>(points[4 * i], points[4 * i + 1], points[4 * i + 2]);
}

int ChLineNqD::Set_point(int i, ChVector<double> p)
{
    const int n = Get_numpoints();
    NqFLOAT *points = nullptr;
    // Returns 0 when nothing was changed and 1 once the row has been handed to the curve.
    if (!curve || i < 0 || i >= n) return 0;
    NqGetAttrs(curve, NqNUA_Points, &points, NqTAG_END);
    if (!points) return 0;
    // Given to the curve as a whole new row, so that it takes the change and announces it.
    std::vector<NqFLOAT> row(points, points + 4 * (size_t)n);
    // The fourth float of the changed point becomes 1, whatever it was before; the other points
    // keep theirs. For i = 2 the elements written are 8 to 11.
    row[4 * (size_t)i] = p.x, row[4 * (size_t)i + 1] = p.y, row[4 * (size_t)i + 2] = p.z, row[4 * (size_t)i + 3] = 1;
    NqSetAttrs(curve, NqNUA_Points, row.data(), NqTAG_END);
    return 1;
}

void ChLineNqDforLink::Update()
{
    // Cleared before the search, so that every early return below leaves the line without a curve
    // instead of with the one from the last call.
    curve = nullptr;
    if (!link) return;
    // Marker numbers other than 1 and 2 select no marker, and the line stays without a curve.
    ChMarker *marker = marker_number == 1 ? link->GetMarker1() : marker_number == 2 ? link->GetMarker2() : nullptr;
    if (!marker) return;
    ChExternalObjectNqD *ext = dynamic_cast<ChExternalObjectNqD *>(marker->GetExternalObject());
    if (!ext || !ext->host_object) return;
    NqOBJ *found = use_linked_object ? Ch_GetLinkedParamObject(ext->host_object, child_index)
                                     : (NqOBJ *)NqSendMsgA3(ext->host_object, NqLEVM_GETSUBBYORDNUM, NULL, NULL,
                                                            (void *)(intptr_t)child_index);
    // The line reads the curve's point array: only a NURBS curve has one.
    if (found && NqObjectIsOfKind(found, NqCLID_NURBS)) curve = found;
}

void ChLineNqDforLink::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChLineNqD::StreamOUT(out);
    // StreamIN must read these three in the same order. The link pointer is not written.
    out << use_linked_object << child_index << marker_number;
}

void ChLineNqDforLink::StreamIN(ChStreamInBinary &in)
{
    in.VersionRead();
    ChLineNqD::StreamIN(in);
    in >> use_linked_object >> child_index >> marker_number;
    // The owner link has to set this again after reading; until then Update finds no curve.
    link = nullptr;
}

static ChClassRegister<ChLineNqD> register_line;
static ChClassRegister<ChLineNqDforLink> register_link_line;

} // namespace geometry
} // namespace chrono

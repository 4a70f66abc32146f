// The trimming entities read back: boundaries and curves on a surface parsed, bounded and
// trimmed surfaces creating their surface and its trim loops.
#include "nqigestrim.h"

#include "nqigesconvert.h"
#include "nqigescurve.h"
#include "nqigesrecord.h"
#include "nqigessweep.h"
#include "nqobj/nqnurbs.h"

namespace nqiges {

namespace {

// Composite curves (102) are left out because CreateTrimCurve takes them on a branch of their own,
// without a use flag.
bool is_curve(int type) { return type == 100 || type == 106 || type == 110 || type == 126; }

// The entities a boundary may trim.
bool is_surface(int type)
{
    return type == 114 || type == 118 || type == 120 || type == 122 || type == 128 || type == 140;
}

// The count of a record and whether that many values of `each` parameters can follow.
bool counted(Reader &r, int n, int each) { return !r.failed && n >= 0 && r.Holds((long long)n * each); }

} // namespace

// Only parses: the fields are filled for CBoundedSurface::Create, which calls this for each
// boundary it names and makes the host curves itself. The curve list is emptied first, so a second
// call does not append to the old one.
int CBoundary::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    m_Curves.clear();
    Reader r = ReadRecord(m_Parameters);
    m_Type = r.Integer();
    m_Preference = r.Integer();
    m_Surface = r.Integer();
    const int n = r.Integer();
    // Each boundary curve takes at least three values (curve, sense, count), so n = 4 needs room
    // for 12. A count the record cannot hold is refused before the loop starts to allocate.
    if (!counted(r, n, 3)) return IGES_CONVERSION;
    for (int i = 0; i < n; i++) {
        BOUNDARYCURVE c;
        c.curve = r.Integer();
        c.sense = r.Integer();
        const int k = r.Integer();
        if (!counted(r, k, 1)) return IGES_CONVERSION;
        for (int j = 0; j < k; j++) c.parameterCurves.push_back(r.Integer());
        // The last value ends the record.
        if (r.failed && !(i == n - 1 && r.pos == -1)) return IGES_CONVERSION;
        m_Curves.push_back(c);
    }
    return 0;
}

int CCurveOnSurface::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    Reader r = ReadRecord(m_Parameters);
    // Read only to move on to the next parameter; the values are positional.
    r.Integer(); // how the curve was made
    m_Surface = r.Integer();
    m_CurveB = r.Integer();
    m_CurveC = r.Integer();
    m_Preference = r.Integer();
    // A failed read with the position at -1 means the record ended at its last value, which is
    // accepted; any other failure is a conversion error.
    return r.failed && r.pos != -1 ? IGES_CONVERSION : 0;
}

// `*trimmed` is written only when 0 is returned, so callers must not use it after any other
// result.
int CTrimmingEntity::CreateSurface(CDirectAccess &table, int de, int *trimmed)
{
    int type = 0;
    CEntity *surface = EntityAt(table, de, &type);
    if (!surface || !is_surface(type)) return IGES_CONVERSION;
    const int made = CreateMember(surface, table);
    // A surface made earlier is passed on without being counted again; both callers then return 0
    // and build no second set of loops on it.
    if (made == IGES_CREATED) return IGES_CREATED;
    if (made) {
        CConvertIGES::AddUnsuccess(1);
        return IGES_CONVERSION;
    }
    CConvertIGES::AddSuccess(type, 1);
    *trimmed = de;
    // An offset surface hands on the number of its base, so the loops are created on that one and
    // not on the offset entity.
    if (COffsetSurface *offset = dynamic_cast<COffsetSurface *>(surface)) *trimmed = offset->GetSurface();
    return 0;
}

int CTrimmingEntity::CreateTrimCurve(CDirectAccess &table, int de, int surface, bool insert, int useFlag, NqOBJ **curve)
{
    if (curve) *curve = nullptr;
    int type = 0;
    CEntity *entity = EntityAt(table, de, &type);
    if (!entity) return IGES_CONVERSION;
    NqOBJ *made = nullptr;
    // Stays the result when the type is neither a simple curve nor a composite, so such an entity
    // is counted as unsuccessful below.
    int result = IGES_CONVERSION;
    if (CCurve *c = is_curve(type) ? entity->AsCurve() : nullptr) {
        // Remembered to tell a curve made by this call from one the entity already held; only a
        // changed pointer is handed back.
        NqOBJ *before = c->GetPrim();
        c->SetTrimSurface(surface);
        c->SetInsert(insert);
        c->SetUseFlag(useFlag);
        result = CreateMember(c, table);
        // The surface, insert and use flag settings are lent for this one creation. They go back
        // to their defaults on success and failure alike, or the entity would carry them into a
        // later creation.
        c->SetTrimSurface(0);
        c->SetInsert(true);
        c->SetUseFlag(-1);
        if (!result && c->GetPrim() != before) made = c->GetPrim();
        // With insert off the caller takes the curve over, so the entity must forget the pointer.
        if (!insert) c->SetPrim(nullptr);
    } else if (CCompositeCurve *cc = type == 102 ? dynamic_cast<CCompositeCurve *>(entity) : nullptr) {
        NqOBJ *before = cc->GetPrim();
        cc->SetTrimSurface(surface);
        cc->SetInsert(insert);
        result = CreateMember(cc, table);
        cc->SetTrimSurface(0);
        cc->SetInsert(true);
        if (!result && cc->GetPrim() != before) made = cc->GetPrim();
        if (!insert) cc->SetPrim(nullptr);
    }
    if (result == IGES_CREATED) return IGES_CREATED;
    // With insert off, success without a new curve counts as a failure, so a caller that gets 0
    // also gets a curve. With insert on, 0 may come with a null `*curve`.
    if (result || (!insert && !made)) {
        CConvertIGES::AddUnsuccess(1);
        return IGES_CONVERSION;
    }
    CConvertIGES::AddSuccess(type, 1);
    if (curve) *curve = made;
    return 0;
}

int CTrimSurface::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    m_Boundaries.clear();
    Reader r = ReadRecord(m_Parameters);
    const int pts = r.Integer();
    r.Integer(); // N1: whether the outer boundary is the surface's own
    const int n2 = r.Integer();
    const int pto = r.Integer();
    // A record may end right at a count of zero, which leaves the reader failed at -1; that is a
    // surface without inner boundaries and not an error.
    if (!counted(r, n2, 1) && !(n2 == 0 && r.pos == -1)) return IGES_CONVERSION;
    // Slot 0 is kept for the outer boundary even when there is none, because the loop below tells
    // outer from inner by the index alone.
    m_Boundaries.push_back(pto ? pto : -1);
    for (int i = 0; i < n2; i++) {
        const int de = r.Integer();
        if (r.failed && !(i == n2 - 1 && r.pos == -1 && de)) return IGES_CONVERSION;
        m_Boundaries.push_back(de);
    }
    int surface = 0;
    const int made = CreateSurface(table, pts, &surface);
    if (made) return made == IGES_CREATED ? 0 : IGES_CONVERSION;
    for (size_t i = 0; i < m_Boundaries.size(); i++) {
        if (m_Boundaries[i] == -1) continue;
        CCurveOnSurface *on = dynamic_cast<CCurveOnSurface *>(EntityAt(table, m_Boundaries[i]));
        if (!on) {
            CConvertIGES::AddUnsuccess(1);
            continue;
        }
        const int parsed = on->Create(table);
        if (parsed == IGES_CREATED) continue;
        if (parsed) {
            CConvertIGES::AddUnsuccess(1);
            continue;
        }
        CConvertIGES::AddSuccess(142, 1);
        // The preferred curve, or the other one where the preferred pointer names none.
        const bool model = on->GetPreference() == 2;
        int de = model ? on->GetCurveC() : on->GetCurveB();
        const bool other = de == 0;
        if (other) de = model ? on->GetCurveB() : on->GetCurveC();
        // True exactly when curve B was chosen. Preference 1 with B present gives false == false,
        // preference 2 with C missing falls back to B and gives true == true; both choices of C
        // give unequal values. B then goes on with use flag 5, C with -1.
        const bool parametric = model == other;
        // The flag is static and shared by all curves, so it is set anew for each loop (1 for the
        // outer, 0 for the inner) and cleared after the last.
        CCurve::SetTrimInvert(i == 0 ? 1 : 0);
        // The result is not looked at: a loop that fails does not stop the remaining boundaries.
        CreateTrimCurve(table, de, surface, true, parametric ? 5 : -1, nullptr);
    }
    CCurve::SetTrimInvert(0);
    return 0;
}

void CBoundedSurface::CreateParamCurve(int surface, NqOBJ **loop, const CBoundary::BOUNDARYCURVE &curve,
                                       CDirectAccess &table)
{
    NqOBJ *piece = nullptr;
    for (int de : curve.parameterCurves) {
        // The first number without an entity ends the list, but the pieces joined so far are still
        // used.
        if (!EntityAt(table, de)) break;
        NqOBJ *made = nullptr;
        const int result = CreateTrimCurve(table, de, surface, false, 5, &made);
        if (result == IGES_CREATED) continue;
        if (result || !made) continue;
        piece = piece ? CCompositeCurve::ConcatCurves(piece, made) : made;
    }
    if (!piece) return;
    // The first piece becomes the loop itself, converted to Bezier form when that option is on;
    // later pieces go through ConcatCurves, whose answer replaces the loop pointer.
    if (!*loop) {
        if (CCompositeCurve::C_CurvesToBezier) NqSendMsgA3(piece, NqNUM_TOBEZIER, NULL, NULL, NULL);
        *loop = piece;
    } else {
        *loop = CCompositeCurve::ConcatCurves(*loop, piece);
    }
}

// Unlike CTrimSurface, which has its curves inserted one by one, this collects the curves of a
// boundary outside the surface, joins them into one closed loop and inserts that loop itself.
int CBoundedSurface::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    Reader r = ReadRecord(m_Parameters);
    r.Integer(); // TYPE
    const int sptr = r.Integer(), n = r.Integer();
    if (!counted(r, n, 1)) return IGES_CONVERSION;
    std::vector<int> boundaries;
    for (int i = 0; i < n; i++) {
        const int de = r.Integer();
        if (r.failed && !(i == n - 1 && r.pos == -1 && de)) return IGES_CONVERSION;
        boundaries.push_back(de);
    }
    int surface = 0;
    const int made = CreateSurface(table, sptr, &surface);
    if (made) return made == IGES_CREATED ? 0 : IGES_CONVERSION;
    // Directory entries have odd numbers, so halving gives the slot: 1 is slot 0, 3 is slot 1, 5
    // is slot 2. An even number, 0 included, names no slot and leaves the host null.
    const CDirSlot *slot = surface % 2 == 1 ? (const CDirSlot *)table.GetAt(surface / 2) : nullptr;
    CEntity *surfaceEntity = slot && slot->kind == CDirSlot::ENTITY ? (CEntity *)slot->pointer : nullptr;
    NqOBJ *host = surfaceEntity ? surfaceEntity->GetPrim() : nullptr;
    for (int de : boundaries) {
        CBoundary *boundary = dynamic_cast<CBoundary *>(EntityAt(table, de));
        if (!boundary) {
            CConvertIGES::AddUnsuccess(1);
            continue;
        }
        const int parsed = boundary->Create(table);
        if (parsed == IGES_CREATED) continue;
        if (parsed) {
            CConvertIGES::AddUnsuccess(1);
            continue;
        }
        CConvertIGES::AddSuccess(142, 1);
        NqOBJ *loop = nullptr;
        for (const CBoundary::BOUNDARYCURVE &c : boundary->GetCurves()) {
            // Only preference 1 takes the model-space curve; every other value takes the
            // parameter-space curves.
            if (boundary->GetPreference() != 1) {
                CreateParamCurve(surface, &loop, c, table);
                continue;
            }
            NqOBJ *curve = nullptr;
            if (CreateTrimCurve(table, c.curve, surface, false, -1, &curve) || !curve) continue;
            if (!loop) {
                if (CCompositeCurve::C_CurvesToBezier) NqSendMsgA3(curve, NqNUM_TOBEZIER, NULL, NULL, NULL);
                loop = curve;
            } else {
                loop = CCompositeCurve::ConcatCurves(loop, curve);
            }
        }
        if (!loop) continue;
        loop = CCompositeCurve::ConcatCurves(loop, nullptr);
        NqSetAttrs(loop, NqNUA_Closed, NqIntToWord(1), NqTAG_END);
        // Direction is corrected by a flag on the loop, leaving its points in their order.
        if (!CCurve::IsClockwise(loop, host))
            NqSendMsgA3(loop, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_INVERTED));
        if (!host || !NqSendMsgA3(host, NqPRIMM_INSERT, NULL, NULL, loop)) {
            // A surface that takes no trim curve: nothing would hold the loop.
            NqObjectDelete(loop);
            CConvertIGES::AddUnsuccess(1);
            continue;
        }
        // Reached only after the host took the loop. With several boundaries the last inserted
        // loop is the one remembered.
        m_Object = loop;
    }
    CCurve::SetTrimInvert(0);
    return 0;
}

} // namespace nqiges

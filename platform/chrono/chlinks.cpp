// The library's kinds of marker links.
#include "chrono/chlinks.h"

#include <algorithm>
#include <cmath>

namespace chrono {

namespace {

bool finite(double v) { return std::isfinite(v); }
// The compound overloads test each component through the scalar one, so a single NaN or infinity
// anywhere in a vector, quaternion or coordinate system makes the whole value count as not finite.
bool finite(const ChVector<double> &v) { return finite(v.x) && finite(v.y) && finite(v.z); }
bool finite(const ChQuaternion<double> &q) { return finite(q.e0) && finite(q.e1) && finite(q.e2) && finite(q.e3); }
bool finite(const ChCoordsys<double> &c) { return finite(c.pos) && finite(c.rot); }

// Stores `v` in `field` when it is finite and passes `ok`.
template <class F>
bool set_if(double &field, double v, F ok)
{
    // A refused value leaves the field as it was and returns false, so Set_K(NaN) keeps the old K.
    // The finiteness test is needed even with `any` as the predicate, because `any` would let an
    // infinity through.
    if (!finite(v) || !ok(v)) return false;
    field = v;
    return true;
}
bool any(double) { return true; }
bool positive(double v) { return v > 0; }
bool not_negative(double v) { return v >= 0; }
bool not_zero(double v) { return v != 0; }

// The component order here is the record format: the take overloads below read back in the same
// order, so the two sets must change together.
void put(ChStreamOutBinary &out, const ChVector<double> &v) { out << v.x << v.y << v.z; }
void put(ChStreamOutBinary &out, const ChQuaternion<double> &q) { out << q.e0 << q.e1 << q.e2 << q.e3; }
void put(ChStreamOutBinary &out, const ChCoordsys<double> &c) { put(out, c.pos), put(out, c.rot); }
// A frame is stored as just its coordinate system, seven numbers, and take rebuilds it through
// SetCoord.
void put(ChStreamOutBinary &out, const ChFrame<double> &f) { put(out, f.GetCoord()); }

// Stored numbers are refused when they are not finite, so that no link keeps a NaN from a file.
double take(ChStreamInBinary &in)
{
    double v = 0;
    in >> v;
    // Range tests such as `t < 0` are false for NaN, so refusing non-finite numbers here lets the
    // StreamIN methods test ranges with plain comparisons.
    if (!finite(v)) throw ChException("A stored link holds a value that is not finite");
    return v;
}
// The comma operator fixes the reads from left to right. Written as arguments of one constructor
// call they could be evaluated in another order and swap the components.
void take(ChStreamInBinary &in, ChVector<double> &v) { v.x = take(in), v.y = take(in), v.z = take(in); }
void take(ChStreamInBinary &in, ChQuaternion<double> &q)
{
    q.e0 = take(in), q.e1 = take(in), q.e2 = take(in), q.e3 = take(in);
}
void take(ChStreamInBinary &in, ChCoordsys<double> &c) { take(in, c.pos), take(in, c.rot); }
void take(ChStreamInBinary &in, ChFrame<double> &f)
{
    ChCoordsys<double> c;
    take(in, c);
    f.SetCoord(c);
}

void set_law(ChFunctionOwner &slot, ChFunction *law, const char *what)
{
    // The null test comes before the reset, so a refused call leaves the slot with its previous
    // law. `what` is the exception's text.
    if (!law) throw ChException(what);
    slot.reset(law);
}
// A law's value, 1 when it has none that is finite.
double factor(ChFunction *law, double x)
{
    const double v = law ? law->Get_y(x) : 1;
    // The result multiplies a coefficient, so 1 means no modulation: a missing law or one that
    // returns NaN leaves the coefficient unchanged.
    return std::isfinite(v) ? v : 1;
}

// For records that exist in one version; the classes whose layout has grown use version_upto and
// branch on its result.
void version(ChStreamInBinary &in, const char *what)
{
    if (in.VersionRead() != 1) throw ChException(std::string("Unknown version of a stored ") + what);
}

// The version of a record whose class has written versions 1 to `newest`.
int version_upto(ChStreamInBinary &in, int newest, const char *what)
{
    const int v = in.VersionRead();
    if (v < 1 || v > newest) throw ChException(std::string("Unknown version of a stored ") + what);
    return v;
}

// The distance of marker 1's origin from marker 2's, 0 while a marker is missing.
double marker_distance(const ChLinkMarkers &l)
{
    if (!l.GetMarker1() || !l.GetMarker2()) return 0;
    // Measured between absolute positions, so the result is not negative and does not depend on
    // how either marker is turned.
    return (l.GetMarker1()->GetAbsCoord().pos - l.GetMarker2()->GetAbsCoord().pos).Length();
}

// The line of `line` and a flag, the line written by its class.
void put_line(ChStreamOutBinary &out, geometry::ChLine *line)
{
    out << (line != nullptr);
    if (line) out.AbstractWrite(line);
}

// The caller owns the returned line. A false flag gives null, which the Set_trajectory_line
// methods accept as no line.
geometry::ChLine *take_line(ChStreamInBinary &in)
{
    bool has = false;
    in >> has;
    return has ? in.AbstractReadCreate<geometry::ChLine>() : nullptr;
}

// Gives a separate object that the caller must own. Copies of a link go through here because each
// link deletes its line in its destructor, and a shared pointer would be deleted twice.
geometry::ChLine *duplicate_line(const geometry::ChLine *line)
{
    return line ? static_cast<geometry::ChLine *>(const_cast<geometry::ChLine *>(line)->Duplicate()) : nullptr;
}

} // namespace

// ---- limits ----

void ChLinkLimit::Copy(const ChLinkLimit *source)
{
    // The run-time class must match exactly, so a limit of a derived class is refused instead of
    // being cut down to the base's fields.
    if (!source || source->GetRTTI() != GetRTTI()) throw ChException("A limit can only copy a limit of its own class");
    *this = *source;
}

bool ChLinkLimit::Set_min(double m)
{
    if (!finite(m)) return false;
    min = m;
    // Keeps min <= max by dragging the other bound along: with the range -1 to 1, Set_min(3) gives
    // 3 to 3. GetForce tests min first and relies on the two bounds not crossing.
    if (max < min) max = min;
    return true;
}

bool ChLinkLimit::Set_max(double m)
{
    if (!finite(m)) return false;
    max = m;
    // The mirror of Set_min: with the range -1 to 1, Set_max(-2) gives -2 to -2.
    if (min > max) min = max;
    return true;
}

namespace {
// Both ends are allowed. StreamIN applies the same test, so a loaded limit obeys the same range as
// one filled through the setters.
bool unit(double v) { return v >= 0 && v <= 1; }
} // namespace

bool ChLinkLimit::Set_minElastic(double e) { return set_if(minElastic, e, unit); }
bool ChLinkLimit::Set_maxElastic(double e) { return set_if(maxElastic, e, unit); }
// Stiffness, damping and cushion settings may be zero but not negative; a changed range here needs
// the same change in StreamIN's check.
bool ChLinkLimit::Set_Kmin(double k) { return set_if(Kmin, k, not_negative); }
bool ChLinkLimit::Set_Kmax(double k) { return set_if(Kmax, k, not_negative); }
bool ChLinkLimit::Set_Rmin(double r) { return set_if(Rmin, r, not_negative); }
bool ChLinkLimit::Set_Rmax(double r) { return set_if(Rmax, r, not_negative); }
bool ChLinkLimit::Set_minCushion(double c) { return set_if(minCushion, c, not_negative); }
bool ChLinkLimit::Set_maxCushion(double c) { return set_if(maxCushion, c, not_negative); }

void ChLinkLimit::SetPolar_Max(ChFunction *f)
{
    if (!f) throw ChException("A limit needs a polar maximum function");
    polar_Max.reset(f);
}

double ChLinkLimit::GetForce(double x, double x_dt) const
{
    // The penalty force exists just for an active limit in penalty mode; otherwise the method
    // returns 0 even when x is outside the range.
    if (!active || !penalty) return 0;
    // Below min the spring term is positive and pushes x back up. With min 0, Kmin 100, Rmin 5, x
    // -0.1 and x_dt -0.2 the force is 100 * 0.1 + 5 * 0.2 = 11. Above max the spring term is
    // negative.
    if (x < min) return Kmin * (min - x) - Rmin * x_dt;
    if (x > max) return Kmax * (max - x) - Rmax * x_dt;
    return 0;
}

bool ChLinkLimit::operator==(const ChLinkLimit &o) const
{
    // Compares the plain settings; the polar maximum function takes no part in the equality.
    return active == o.active && penalty == o.penalty && min == o.min && max == o.max && minElastic == o.minElastic &&
           maxElastic == o.maxElastic && Kmin == o.Kmin && Kmax == o.Kmax && Rmin == o.Rmin && Rmax == o.Rmax &&
           minCushion == o.minCushion && maxCushion == o.maxCushion;
}

// Version 2 adds the cushion widths and the polar maximum function.
void ChLinkLimit::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(2);
    // StreamIN reads these fields in the same order. A new field belongs at the end under a higher
    // version, so that older records still line up.
    out << active << penalty << min << max << minElastic << maxElastic << Kmin << Kmax << Rmin << Rmax;
    out << minCushion << maxCushion;
    StreamOutFunction(out, polar_Max.get());
}

void ChLinkLimit::StreamIN(ChStreamInBinary &in)
{
    const int v = version_upto(in, 2, "limit");
    // The record is read into a local limit and assigned at the end, so an exception part way
    // leaves this limit unchanged.
    ChLinkLimit r;
    in >> r.active >> r.penalty;
    r.min = take(in), r.max = take(in), r.minElastic = take(in), r.maxElastic = take(in);
    r.Kmin = take(in), r.Kmax = take(in), r.Rmin = take(in), r.Rmax = take(in);
    // A version 1 record ends before these fields, and the limit then gets the default cushions
    // and polar function that r was constructed with.
    if (v >= 2) {
        r.minCushion = take(in), r.maxCushion = take(in);
        ChFunction *polar = StreamInFunction(in);
        if (!polar) throw ChException("A stored limit has no polar maximum function");
        r.polar_Max.reset(polar);
    }
    // The values went straight into the fields without passing the setters, so the setters' ranges
    // and the order of min and max are checked here in one go.
    if (r.min > r.max || !unit(r.minElastic) || !unit(r.maxElastic) || r.Kmin < 0 || r.Kmax < 0 || r.Rmin < 0 ||
        r.Rmax < 0 || r.minCushion < 0 || r.maxCushion < 0)
        throw ChException("A stored limit holds values out of their ranges");
    *this = r;
}

// ---- link forces ----

ChLinkForce::ChLinkForce()
    : modul_iforce(new ChFunction_Const(1)), modul_K(new ChFunction_Const(1)), modul_R(new ChFunction_Const(1))
{
}

// Duplicates the three laws, because the destructor deletes them and two forces holding the same
// pointers would delete them twice.
ChLinkForce::ChLinkForce(const ChLinkForce &other)
    : active(other.active), iforce(other.iforce), K(other.K), R(other.R),
      modul_iforce(other.modul_iforce->new_Duplicate()), modul_K(other.modul_K->new_Duplicate()),
      modul_R(other.modul_R->new_Duplicate())
{
}

ChLinkForce::~ChLinkForce()
{
    delete modul_iforce;
    delete modul_K;
    delete modul_R;
}

void ChLinkForce::Copy(const ChLinkForce *source)
{
    if (!source || source->GetRTTI() != GetRTTI())
        throw ChException("A link force can only copy a link force of its own class");
    // Copying onto itself would only replace the laws by duplicates of themselves, so it returns
    // at once.
    if (source == this) return;
    // The duplicates of the three laws are made before keep frees the first old one, so the source
    // is fully read before this force changes.
    ChFunction *fi = source->modul_iforce->new_Duplicate(), *fk = source->modul_K->new_Duplicate(),
               *fr = source->modul_R->new_Duplicate();
    keep(modul_iforce, fi), keep(modul_K, fk), keep(modul_R, fr);
    active = source->active, iforce = source->iforce, K = source->K, R = source->R;
}

// Takes ownership of `f`. Null is refused before the old law is deleted, so the three pointers
// stay non-null and the Get_ methods can use them without a test.
void ChLinkForce::keep(ChFunction *&field, ChFunction *f)
{
    if (!f) throw ChException("No modulation function for a link force");
    // Passing the law already held must do nothing: deleting the field first would leave it
    // pointing at the freed object.
    if (f == field) return;
    delete field;
    field = f;
}

// These coefficients accept either sign; a NaN or infinity is what gets refused.
bool ChLinkForce::Set_iforce(double f) { return set_if(iforce, f, any); }
bool ChLinkForce::Set_K(double k) { return set_if(K, k, any); }
bool ChLinkForce::Set_R(double r) { return set_if(R, r, any); }
void ChLinkForce::Set_modul_iforce(ChFunction *f) { keep(modul_iforce, f); }
void ChLinkForce::Set_modul_K(ChFunction *f) { keep(modul_K, f); }
void ChLinkForce::Set_modul_R(ChFunction *f) { keep(modul_R, f); }
double ChLinkForce::Get_Kcurrent(double x, double, double) const { return K * modul_K->Get_y(x); }
// The damping is modulated by the position x, like the stiffness, and not by the speed; the
// constant force alone is modulated by time.
double ChLinkForce::Get_Rcurrent(double x, double, double) const { return R * modul_R->Get_y(x); }
double ChLinkForce::Get_iFcurrent(double, double, double t) const { return iforce * modul_iforce->Get_y(t); }

double ChLinkForce::Get_Force(double x, double x_dt, double t) const
{
    if (!active) return 0;
    // Stiffness and damping act against x and x_dt. With iforce 10, K 100, R 2, laws of 1, x 0.05
    // and x_dt 1 the force is 10 - 5 - 2 = 3.
    return Get_iFcurrent(x, x_dt, t) - Get_Kcurrent(x, x_dt, t) * x - Get_Rcurrent(x, x_dt, t) * x_dt;
}

void ChLinkForce::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    out << active << iforce << K << R;
    StreamOutFunction(out, modul_iforce);
    StreamOutFunction(out, modul_K);
    StreamOutFunction(out, modul_R);
}

void ChLinkForce::StreamIN(ChStreamInBinary &in)
{
    version(in, "link force");
    bool a = false;
    in >> a;
    // The three values are declared in the order in which StreamOUT wrote them, and the
    // declarators are evaluated from left to right.
    const double f = take(in), k = take(in), r = take(in);
    ChLinkForce read;
    // A temporary force collects the laws: keep refuses a null one, and if a later read throws,
    // the temporary's destructor frees those already read.
    read.keep(read.modul_iforce, StreamInFunction(in));
    read.keep(read.modul_K, StreamInFunction(in));
    read.keep(read.modul_R, StreamInFunction(in));
    read.active = a, read.iforce = f, read.K = k, read.R = r;
    // Copy duplicates the laws out of the temporary, so its destructor can delete its own set when
    // the method ends.
    Copy(&read);
}

// ---- masks ----

int ChLinkMask::GetMaskDoc() const
{
    int n = 0;
    // Counts the active flags, the same flags that GetBits, the comparison and the stored record
    // use.
    for (const ChLcpConstraintTwoBodies &c : constr) n += c.IsActiveFlag();
    return n;
}

int ChLinkMask::GetMaskDoc_effective() const
{
    int n = 0;
    // Asks IsActive instead of the flag, so this count can differ from GetMaskDoc.
    for (const ChLcpConstraintTwoBodies &c : constr) n += c.IsActive();
    return n;
}

int ChLinkMask::GetBits() const
{
    int bits = 0;
    // Bits 0 to 2 stand for constraints 0 to 2, and bits 3 to 5 for constraints 4 to 6. Constraint
    // 3, the quaternion's e0, has no bit and is skipped. With constraints 0, 1 and 4 active the
    // result is 1 + 2 + 8 = 11.
    for (int b = 0; b < 3; b++) bits |= constr[b].IsActiveFlag() << b;
    for (int b = 3; b < 6; b++) bits |= constr[b + 1].IsActiveFlag() << b;
    return bits;
}

void ChLinkMask::SetBits(int bits)
{
    // The reverse of GetBits: 11 switches on constraints 0, 1 and 4 and switches off the others.
    // Bits above the sixth are ignored.
    for (int b = 0; b < 3; b++) constr[b].SetActive((bits >> b) & 1);
    // Index 3 cannot be expressed in the bits, so it is cleared explicitly; a flag left over from
    // earlier would otherwise survive a change of mask.
    constr[3].SetActive(false);
    for (int b = 3; b < 6; b++) constr[b + 1].SetActive((bits >> b) & 1);
    // Redundancy marks belong to the previous choice of constraints and are dropped with it.
    ResetRedundant();
}

void ChLinkMask::ResetRedundant()
{
    for (ChLcpConstraintTwoBodies &c : constr) c.SetRedundant(false);
}

bool ChLinkMask::operator==(const ChLinkMask &o) const
{
    // Compares the active flags alone; redundancy marks do not make two masks differ.
    for (int i = 0; i < NCONSTR; i++)
        if (constr[i].IsActiveFlag() != o.constr[i].IsActiveFlag()) return false;
    return true;
}

// ---- masked and lock links ----

ChLinkMasked::ChLinkMasked()
{
    // The array starts with a real force in each slot, and SetForce refuses null, so copying and
    // writing use the slots without a null test.
    for (ChLinkForce *&f : forces) f = new ChLinkForce();
}

ChLinkMasked::ChLinkMasked(const ChLinkMasked &other) : ChLinkMarkers(other)
{
    // The other link keeps its forces; this one gets duplicates because the destructor deletes
    // whatever the array holds.
    for (int i = 0; i < NFORCES; i++) forces[i] = other.forces[i]->new_Duplicate();
    mask = other.mask;
    react_force = other.react_force, react_torque = other.react_torque;
    C_force = other.C_force, C_torque = other.C_torque;
}

ChLinkMasked::~ChLinkMasked()
{
    for (ChLinkForce *f : forces) delete f;
}

// Takes over the forces and the mask. The reactions and C_force and C_torque are left as they are
// here, while the copy constructor copies them too.
void ChLinkMasked::CopyMasked(const ChLinkMasked &src)
{
    if (&src == this) return;
    for (int i = 0; i < NFORCES; i++) SetForce(i, src.forces[i]->new_Duplicate());
    mask = src.mask;
}

void ChLinkMasked::SetForce(int which, ChLinkForce *force)
{
    if (which < 0 || which >= NFORCES) throw ChException("No such force of a link");
    if (!force) throw ChException("No link force given");
    // Insists on the exact class, since StreamIN rebuilds the slots as plain ChLinkForce objects
    // and a derived one would not come back as itself.
    if (force->GetRTTI() != ChLinkForce::GetClassRTTI())
        throw ChException(std::string("A ") + force->GetRTTI()->GetName() + " is no link force of a masked link");
    // From here on the link owns `force`. Setting the object already in the slot returns early,
    // since the next line would delete it. When an exception is thrown above, the caller still
    // owns it.
    if (force == forces[which]) return;
    delete forces[which];
    forces[which] = force;
}

int ChLinkMasked::GetDOC() const { return mask.GetMaskDoc(); }

void ChLinkMasked::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(2);
    ChLinkMarkers::StreamOUT(out);
    // Neither the number of flags nor the number of forces is written, so NCONSTR and NFORCES are
    // part of the record's format.
    for (int i = 0; i < ChLinkMask::NCONSTR; i++) out << mask.Constr_N(i)->IsActiveFlag();
    for (const ChLinkForce *f : forces) f->StreamOUT(out);
}

void ChLinkMasked::StreamIN(ChStreamInBinary &in)
{
    const int v = in.VersionRead();
    if (v != 1 && v != 2) throw ChException("Unknown version of a stored masked link");
    ChLinkMarkers::StreamIN(in);
    // Version 1 stored the mask as one integer of bits and had no forces, so the link keeps the
    // forces it already has.
    if (v == 1) {
        int m = 0;
        in >> m;
        if (m < 0 || m > MASK_ALL) throw ChException("A stored link has an unknown mask");
        mask.SetBits(m);
        return;
    }
    ChLinkMask read;
    for (int i = 0; i < ChLinkMask::NCONSTR; i++) {
        bool a = false;
        in >> a;
        read.Constr_N(i)->SetActive(a);
    }
    // A link must not hold this constraint: SetBits clears it and GetBits could not report it.
    if (read.Constr_N(3)->IsActiveFlag()) throw ChException("A stored link constrains its quaternion's e0");
    // Starts as null pointers, so that the cleanup in the catch block may delete the whole array
    // even when reading stopped at the first force.
    ChLinkForce *read_forces[NFORCES] = {};
    try {
        for (ChLinkForce *&f : read_forces) {
            f = new ChLinkForce();
            f->StreamIN(in);
        }
    } catch (...) {
        for (ChLinkForce *f : read_forces) delete f;
        throw;
    }
    // The mask and the forces change once the whole part has been read. SetForce then takes
    // ownership of each new force and frees the old one.
    mask = read;
    for (int i = 0; i < NFORCES; i++) SetForce(i, read_forces[i]);
}

ChLinkLock::ChLinkLock()
{
    // The mask is set to match LNK_LOCK, the type whose mask holds the full set of constraints;
    // derived constructors then choose their own through SetTypeAndMask.
    mask.SetBits(MaskOfType(LNK_LOCK));
    for (ChLinkLimit *&l : limits) l = new ChLinkLimit();
}

ChLinkLock::ChLinkLock(const ChLinkLock &other)
    : ChLinkMasked(other), type(other.type), motion_axis(other.motion_axis), deltaC(other.deltaC),
      deltaC_dt(other.deltaC_dt), deltaC_dtdt(other.deltaC_dtdt)
{
    // A null motion means that no law drives that coordinate, so null is copied as null. The
    // limits, in contrast, are non-null in each slot.
    for (int i = 0; i < 6; i++) motion[i] = other.motion[i] ? other.motion[i]->new_Duplicate() : nullptr;
    for (int i = 0; i < NLIMITS; i++) limits[i] = other.limits[i]->new_Duplicate();
    angleset = other.angleset;
}

ChLinkLock::~ChLinkLock()
{
    for (ChFunction *f : motion) delete f;
    for (ChLinkLimit *l : limits) delete l;
}

void ChLinkLock::set_motion(int i, ChFunction *f)
{
    // Takes ownership of `f`. Null is accepted here and removes the law, and passing the current
    // law again leaves it alive.
    if (f == motion[i]) return;
    delete motion[i];
    motion[i] = f;
}

void ChLinkLock::SetLimit(int which, ChLinkLimit *limit)
{
    if (which < 0 || which >= NLIMITS) throw ChException("No such limit of a link");
    if (!limit) throw ChException("No limit given");
    // The exact class is required, because a stored link reads its limits back as plain
    // ChLinkLimit objects.
    if (limit->GetRTTI() != ChLinkLimit::GetClassRTTI())
        throw ChException(std::string("A ") + limit->GetRTTI()->GetName() + " is no limit of a lock link");
    if (limit == limits[which]) return;
    delete limits[which];
    limits[which] = limit;
}

// Turns a rotation into three angles of the chosen angle set; AnglesToRotation is the way back, so
// both switches must treat the same sets alike.
ChVector<double> ChLinkLock::RotationToAngles(const ChQuaternion<double> &q) const
{
    ChMatrix33<double> A(q);
    switch (angleset) {
    case ANGLESET_EULERO: return A.Get_A_Eulero();
    case ANGLESET_CARDANO: return A.Get_A_Cardano();
    case ANGLESET_RODRIGUEZ: return A.Get_A_Rodriguez();
    default: {
        // The angle about the motion axis, signed by the axis.
        const double s = q.GetVector().Dot(motion_axis);
        // The vector part along the axis is the sine of half the angle and e0 its cosine. A
        // quarter turn about the axis has both near 0.7071, so atan2 gives 0.7854 and the result
        // is 1.5708.
        return ChVector<double>(2 * std::atan2(s, q.e0), 0, 0);
    }
    }
}

ChQuaternion<double> ChLinkLock::AnglesToRotation(const ChVector<double> &a) const
{
    ChMatrix33<double> A;
    switch (angleset) {
    case ANGLESET_EULERO: A.Set_A_Eulero(a); return A.Get_A_quaternion();
    case ANGLESET_CARDANO: A.Set_A_Cardano(a); return A.Get_A_quaternion();
    case ANGLESET_RODRIGUEZ: A.Set_A_Rodriguez(a); return A.Get_A_quaternion();
    // With an axis-based set just the first angle counts; y and z are ignored, as RotationToAngles
    // returns them as 0.
    default: return Q_from_AngAxis(a.x, motion_axis);
    }
}

void ChLinkLock::UpdateTime(double time)
{
    // The markers are updated first, and then the imposed offsets are computed for the same time.
    ChLinkMarkers::UpdateTime(time);
    double *pos[3] = {&deltaC.pos.x, &deltaC.pos.y, &deltaC.pos.z};
    double *pos_dt[3] = {&deltaC_dt.pos.x, &deltaC_dt.pos.y, &deltaC_dt.pos.z};
    double *pos_dtdt[3] = {&deltaC_dtdt.pos.x, &deltaC_dtdt.pos.y, &deltaC_dtdt.pos.z};
    // A direction without a law keeps the offset and derivatives it has, so values given through
    // SetDeltaC stay in force there.
    for (int i = 0; i < 3; i++)
        if (motion[i]) {
            *pos[i] = motion[i]->Get_y(time);
            *pos_dt[i] = motion[i]->Get_y_dx(time);
            *pos_dtdt[i] = motion[i]->Get_y_dxdx(time);
        }
    // Without any rotation law the rotation part of the offsets stays as set. As soon as one law
    // exists the whole rotation is rebuilt and the angles without a law count as 0.
    if (!motion[3] && !motion[4] && !motion[5]) return;
    auto angles = [&](double t) {
        return ChVector<double>(motion[3] ? motion[3]->Get_y(t) : 0, motion[4] ? motion[4]->Get_y(t) : 0,
                                motion[5] ? motion[5]->Get_y(t) : 0);
    };
    // The derivatives of the rotation by central differences of the angles' rotation.
    const double h = 1e-5;
    const ChQuaternion<double> q = AnglesToRotation(angles(time));
    // The laws are also evaluated at 1e-5 before and after `time`, so they must give usable values
    // slightly outside the simulated interval.
    ChQuaternion<double> qa = AnglesToRotation(angles(time + h)), qb = AnglesToRotation(angles(time - h));
    // q and -q are the same rotation, and a conversion may return either. If qa came back with the
    // opposite sign, qa - qb would have a length near 2 and the division by 2e-5 would give a rate
    // near 100000 for a link at rest. Flipping the neighbours to q's side avoids this.
    auto near = [&](ChQuaternion<double> r) {
        return r.e0 * q.e0 + r.e1 * q.e1 + r.e2 * q.e2 + r.e3 * q.e3 < 0 ? Qscale(r, -1) : r;
    };
    qa = near(qa), qb = near(qb);
    deltaC.rot = q;
    deltaC_dt.rot = Qscale(Qsub(qa, qb), 1 / (2 * h));
    // The second difference: the sum of both neighbours less twice the middle value, over h
    // squared.
    deltaC_dtdt.rot = Qscale(Qsub(qa + qb, Qscale(q, 2)), 1 / (h * h));
}

// Gives the constraint bits of a lock type, or -1 for a type not listed. 0 is a valid answer, that
// of the free link, so callers must test for a negative value and not for zero.
int ChLinkLock::MaskOfType(int lock_type)
{
    const int xyz = MASK_X | MASK_Y | MASK_Z, rot = MASK_RX | MASK_RY | MASK_RZ;
    switch (lock_type) {
    case LNK_LOCK: return MASK_ALL;
    case LNK_SPHERICAL: return xyz;
    case LNK_POINTPLANE: return MASK_Z;
    case LNK_POINTLINE: return MASK_Y | MASK_Z;
    case LNK_CYLINDRICAL: return MASK_X | MASK_Y | MASK_RX | MASK_RY;
    case LNK_PRISMATIC: return MASK_X | MASK_Y | rot;
    case LNK_PLANEPLANE: return MASK_Z | MASK_RX | MASK_RY;
    case LNK_OLDHAM: return MASK_Z | rot;
    // Holds the three positions and two rotations and leaves the turn about Z free, five
    // constraints in all.
    case LNK_REVOLUTE: return xyz | MASK_RX | MASK_RY;
    case LNK_FREE: return 0;
    case LNK_HOOK: return xyz | MASK_RZ;
    case LNK_ALIGN: return rot;
    case LNK_PARALLEL: return MASK_RX | MASK_RY;
    case LNK_PERPEND: return MASK_RZ;
    case LNK_UNIVERSAL: return xyz | MASK_RZ;
    case LNK_CARDANO: return MASK_RZ;
    default: return -1;
    }
}

bool ChLinkLock::ChangeLinkType(int new_type)
{
    const int m = MaskOfType(new_type);
    // An unlisted type is refused before anything changes, so the type and the mask stay in step.
    if (m < 0) return false;
    type = new_type;
    mask.SetBits(m);
    return true;
}

// Copies the state shared by the lock links; the Copy methods of the derived links call it first
// and then add their own fields.
void ChLinkLock::CopyLock(const ChLinkLock &src)
{
    SetName(src.GetName());
    SetMarkID1(src.GetMarkID1()), SetMarkID2(src.GetMarkID2());
    // The markers are passed on as pointers, so both links refer to the same markers, whereas the
    // laws, forces and limits below are duplicated.
    SetMarkers(src.GetMarker1(), src.GetMarker2());
    relM = src.relM, relM_dt = src.relM_dt, relM_dtdt = src.relM_dtdt, relAngle = src.relAngle, relAxis = src.relAxis,
    relTime = src.relTime;
    ChTime = src.ChTime;
    type = src.type, motion_axis = src.motion_axis, angleset = src.angleset;
    deltaC = src.deltaC, deltaC_dt = src.deltaC_dt, deltaC_dtdt = src.deltaC_dtdt;
    CopyMasked(src);
    for (int i = 0; i < 6; i++) set_motion(i, src.motion[i] ? src.motion[i]->new_Duplicate() : nullptr);
    for (int i = 0; i < NLIMITS; i++) SetLimit(i, src.limits[i]->new_Duplicate());
}

bool ChLinkLock::SetMotion_axis(const ChVector<double> &axis)
{
    ChVector<double> a = axis;
    // Normalising needs a length clearly above zero. The negated comparison also refuses a NaN
    // length, and the old axis is then kept.
    if (!finite(a) || !(a.Length() > 1e-20)) return false;
    // The stored axis has unit length, which RotationToAngles needs for its dot product to be a
    // half-angle sine: (0, 0, 2) is kept as (0, 0, 1).
    a.Normalize();
    motion_axis = a;
    return true;
}

// The comma expression assigns and then yields true; a value that is not finite assigns nothing
// and yields false.
bool ChLinkLock::SetDeltaC(const ChCoordsys<double> &c) { return finite(c) ? (deltaC = c, true) : false; }
bool ChLinkLock::SetDeltaC_dt(const ChCoordsys<double> &c) { return finite(c) ? (deltaC_dt = c, true) : false; }
bool ChLinkLock::SetDeltaC_dtdt(const ChCoordsys<double> &c) { return finite(c) ? (deltaC_dtdt = c, true) : false; }

void ChLinkLock::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(2);
    // The masked link's record, which has its own version number, is nested in this one; the
    // derived links nest this record in the same way.
    ChLinkMasked::StreamOUT(out);
    out << type;
    put(out, motion_axis);
    put(out, deltaC), put(out, deltaC_dt), put(out, deltaC_dtdt);
    out << angleset;
    for (ChFunction *f : motion) StreamOutFunctionOrNull(out, f);
    for (const ChLinkLimit *l : limits) l->StreamOUT(out);
}

void ChLinkLock::StreamIN(ChStreamInBinary &in)
{
    const int v = in.VersionRead();
    if (v != 1 && v != 2) throw ChException("Unknown version of a stored lock link");
    ChLinkMasked::StreamIN(in);
    int t = 0;
    in >> t;
    // The range is wider than what MaskOfType lists, because the derived links store their own
    // types through this same record.
    if (t < 0 || t > 99) throw ChException("A stored lock link has an unknown type");
    ChVector<double> axis;
    take(in, axis);
    if (!(axis.Length() > 1e-20)) throw ChException("A stored lock link has no motion axis");
    take(in, deltaC), take(in, deltaC_dt), take(in, deltaC_dtdt);
    type = t;
    // An axis stored normalised is kept as it is (normalising it again may move its last bits).
    motion_axis = std::fabs(axis.Length() - 1) < 1e-12 ? axis : axis.GetNormalized();
    // A version 1 record ends here, so the link keeps its present angle set, motion laws and
    // limits.
    if (v < 2) return;
    int a = 0;
    in >> a;
    // Null entries keep the cleanup correct when reading stops early: deleting a null pointer does
    // nothing.
    ChFunction *laws[6] = {};
    ChLinkLimit read_limits[NLIMITS];
    try {
        for (ChFunction *&f : laws) f = StreamInFunctionOrNull(in);
        for (ChLinkLimit &l : read_limits) l.StreamIN(in);
    } catch (...) {
        for (ChFunction *f : laws) delete f;
        throw;
    }
    angleset = a;
    // Ownership of the laws passes to the link here, after the last read that could throw. A null
    // law clears that motion.
    for (int i = 0; i < 6; i++) set_motion(i, laws[i]);
    for (int i = 0; i < NLIMITS; i++) *limits[i] = read_limits[i];
}

// ---- point-spline and trajectory ----

ChLinkPointSpline::ChLinkPointSpline()
{
    // Y and Z are held and X stays free, which leaves the sliding direction along the line.
    SetTypeAndMask(LNK_POINTSPLINE, MASK_Y | MASK_Z);
    trajectory_line = new geometry::ChLine();
}

ChLinkPointSpline::ChLinkPointSpline(const ChLinkPointSpline &other)
    : ChLinkLock(other), trajectory_line(duplicate_line(other.trajectory_line))
{
}

ChLinkPointSpline::~ChLinkPointSpline() { delete trajectory_line; }

void ChLinkPointSpline::Copy(const ChLinkPointSpline *source)
{
    // Null and the link itself are ignored here, while the Copy methods of limits and link forces
    // throw for null.
    if (!source || source == this) return;
    CopyLock(*source);
    Set_trajectory_line(duplicate_line(source->trajectory_line));
}

void ChLinkPointSpline::Set_trajectory_line(geometry::ChLine *line)
{
    // Takes ownership of `line` and frees the old one. Null is allowed and means no line; the line
    // already held is left untouched instead of being deleted.
    if (line == trajectory_line) return;
    delete trajectory_line;
    trajectory_line = line;
}

void ChLinkPointSpline::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkLock::StreamOUT(out);
    put_line(out, trajectory_line);
}

void ChLinkPointSpline::StreamIN(ChStreamInBinary &in)
{
    version(in, "point-spline link");
    ChLinkLock::StreamIN(in);
    // The link's part is read first and the line last, in the order of StreamOUT.
    Set_trajectory_line(take_line(in));
}

ChLinkTrajectory::ChLinkTrajectory()
{
    // The three positions are held, so the link follows the point that UpdateTime puts into
    // deltaC.pos; its rotations stay free.
    SetTypeAndMask(LNK_TRAJECTORY, MASK_X | MASK_Y | MASK_Z);
    trajectory_line = new geometry::ChLine();
}

ChLinkTrajectory::ChLinkTrajectory(const ChLinkTrajectory &other)
    : ChLinkLock(other), trajectory_line(duplicate_line(other.trajectory_line)), duration(other.duration),
      trajectory_point(other.trajectory_point), space_fx(other.space_fx)
{
}

ChLinkTrajectory::~ChLinkTrajectory() { delete trajectory_line; }

void ChLinkTrajectory::Copy(const ChLinkTrajectory *source)
{
    if (!source || source == this) return;
    CopyLock(*source);
    duration = source->duration, trajectory_point = source->trajectory_point;
    space_fx = source->space_fx;
    Set_trajectory_line(duplicate_line(source->trajectory_line));
}

void ChLinkTrajectory::Set_trajectory_line(geometry::ChLine *line)
{
    if (line == trajectory_line) return;
    delete trajectory_line;
    trajectory_line = line;
}

// GetLineParameter and UpdateTime divide by the duration, so zero is refused; StreamIN makes the
// same test.
bool ChLinkTrajectory::Set_duration(double d) { return set_if(duration, d, positive); }

double ChLinkTrajectory::GetLineParameter(double time) const
{
    // A space law gives the parameter directly and then the duration plays no part; otherwise the
    // line is run through once in `duration`.
    const double u = space_fx.get() ? space_fx.get()->Get_y(time) : time / duration;
    // Clamps to 0 to 1: with a duration of 4, time 3 gives 0.75 and time 5 gives 1. Writing the
    // first test as !(u > 0) sends a NaN from the law to 0 as well.
    return !(u > 0) ? 0 : u > 1 ? 1 : u;
}

void ChLinkTrajectory::UpdateTime(double time)
{
    // Must run first: the base writes the motion laws' values into deltaC, and the trajectory then
    // replaces the position part.
    ChLinkLock::UpdateTime(time);
    const double u = GetLineParameter(time);
    ChVector<double> p, dp;
    if (trajectory_line) trajectory_line->Evaluate(p, u, 0, 0);
    // If the line gives a point that is not finite, the last good point is kept and imposed again.
    if (finite(p)) trajectory_point = p;
    deltaC.pos = trajectory_point;
    // The speed along the line: dP/du du/dt, while the parameter is inside the line.
    double u_dt = space_fx.get() ? space_fx.get()->Get_y_dx(time) : 1 / duration;
    const double raw = space_fx.get() ? space_fx.get()->Get_y(time) : time / duration;
    // The clamped parameter hides whether the end has been reached, so the raw one is tested. At
    // or beyond either end the point stands still and its speed is 0.
    if (!(raw > 0 && raw < 1)) u_dt = 0;
    if (trajectory_line && u_dt != 0) {
        // By central differences within the line.
        const double h = 1e-6, ua = std::max(0.0, u - h), ub = std::min(1.0, u + h);
        ChVector<double> pa, pb;
        trajectory_line->Evaluate(pa, ua, 0, 0), trajectory_line->Evaluate(pb, ub, 0, 0);
        if (ub > ua) dp = (pb - pa) * (1 / (ub - ua));
    }
    const ChVector<double> speed = dp * u_dt;
    deltaC_dt.pos = finite(speed) ? speed : ChVector<double>();
}

void ChLinkTrajectory::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(2);
    ChLinkLock::StreamOUT(out);
    out << duration;
    put_line(out, trajectory_line);
    StreamOutFunctionOrNull(out, space_fx.get());
}

void ChLinkTrajectory::StreamIN(ChStreamInBinary &in)
{
    const int v = version_upto(in, 2, "trajectory link");
    ChLinkLock::StreamIN(in);
    const double d = take(in);
    // Repeats the rule of Set_duration, as the value is assigned directly below.
    if (!(d > 0)) throw ChException("A stored trajectory link has no duration");
    geometry::ChLine *line = take_line(in);
    ChFunction *law = nullptr;
    // `line` is a bare pointer at this stage, so a failing read of the law has to free it before
    // passing the exception on.
    try {
        if (v >= 2) law = StreamInFunctionOrNull(in);
    } catch (...) {
        delete line;
        throw;
    }
    duration = d;
    Set_trajectory_line(line);
    space_fx.reset(law);
}

// ---- gear ----

ChLinkGear::ChLinkGear() { SetTypeAndMask(LNK_GEAR, MASK_RZ); }

// The ratio may be negative but not zero; StreamIN refuses a stored zero too.
bool ChLinkGear::Set_tau(double t) { return set_if(tau, t, not_zero); }
bool ChLinkGear::Set_phase(double p) { return set_if(phase, p, any); }

namespace {
// Zero is allowed and a right angle is not. The helix angle below may have either sign but must
// stay strictly within a right angle.
bool pressure_angle(double a) { return a >= 0 && a < M_PI / 2; }
bool helix_angle(double b) { return std::fabs(b) < M_PI / 2; }
} // namespace

bool ChLinkGear::Set_alpha(double a) { return set_if(alpha, a, pressure_angle); }
bool ChLinkGear::Set_beta(double b) { return set_if(beta, b, helix_angle); }

void ChLinkGear::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(2);
    ChLinkLock::StreamOUT(out);
    out << tau << phase << epicyclic;
    put(out, local_shaft1), put(out, local_shaft2);
    out << alpha << beta << checkphase;
}

void ChLinkGear::StreamIN(ChStreamInBinary &in)
{
    const int v = version_upto(in, 2, "gear link");
    ChLinkLock::StreamIN(in);
    const double t = take(in), p = take(in);
    if (t == 0) throw ChException("A stored gear link has no ratio");
    bool e = false;
    in >> e;
    ChFrame<double> s1, s2;
    take(in, s1), take(in, s2);
    // Version 1 has no tooth angles or phase check, so they are taken from a newly built gear. The
    // defaults are thus written in one place and not repeated here.
    const ChLinkGear fresh;
    double a = fresh.alpha, b = fresh.beta;
    bool c = fresh.checkphase;
    if (v >= 2) {
        a = take(in), b = take(in);
        in >> c;
        if (!pressure_angle(a) || !helix_angle(b)) throw ChException("A stored gear link has no usable tooth angles");
    }
    // The gear's own fields are assigned after the last check, so a refused record does not leave
    // them half replaced.
    tau = t, phase = p, epicyclic = e, local_shaft1 = s1, local_shaft2 = s2;
    alpha = a, beta = b, checkphase = c;
}

// ---- engine ----

void ChLinkEngine::Set_rot_funct(ChFunction *f)
{
    // An engine keeps a law in each of its slots, which lets GetImposedTorque and GetKeyedRotation
    // call them without a null test.
    if (!f) throw ChException("No rotation law for an engine");
    rot_funct.reset(f);
}

void ChLinkEngine::Set_spe_funct(ChFunction *f)
{
    if (!f) throw ChException("No speed law for an engine");
    spe_funct.reset(f);
}

void ChLinkEngine::Set_tor_funct(ChFunction *f)
{
    if (!f) throw ChException("No torque law for an engine");
    tor_funct.reset(f);
}

ChLinkEngine::ChLinkEngine() { SetTypeAndMask(LNK_ENGINE, MASK_X | MASK_Y | MASK_Z | MASK_RX | MASK_RY); }

bool ChLinkEngine::Set_eng_mode(int mode)
{
    // The range test relies on the mode values running without gaps from ENG_MODE_ROTATION to
    // ENG_MODE_KEY_POLAR; StreamIN uses the same two ends.
    if (mode < ENG_MODE_ROTATION || mode > ENG_MODE_KEY_POLAR) return false;
    eng_mode = mode;
    return true;
}

// The ratio is a divisor in GetImposedTorque and Set_mot_values, so zero is refused while a
// negative ratio is allowed.
bool ChLinkEngine::Set_mot_tau(double t) { return set_if(mot_tau, t, not_zero); }

namespace {
// The efficiency divides the shaft's torque in UpdateTime, so 0 is excluded; 1 stands for a
// reducer without losses.
bool efficiency(double e) { return e > 0 && e <= 1; }
} // namespace

bool ChLinkEngine::Set_mot_eta(double e) { return set_if(mot_eta, e, efficiency); }
bool ChLinkEngine::Set_mot_inertia(double j) { return set_if(mot_inertia, j, not_negative); }

// The three shaft modes leave the turn about Z unconstrained. They differ in which positions are
// held: all three, X and Y, or Z alone.
bool ChLinkEngine::Set_shaft_mode(int mode)
{
    const int rot = MASK_RX | MASK_RY;
    int bits = 0;
    switch (mode) {
    case ENG_SHAFT_LOCK: bits = MASK_X | MASK_Y | MASK_Z | rot; break;
    case ENG_SHAFT_PRISM: bits = MASK_X | MASK_Y | rot; break;
    case ENG_SHAFT_OLDHAM: bits = MASK_Z | rot; break;
    default: return false;
    }
    // An unknown mode has returned by now, so the mode and the mask change together, and
    // ChangedLinkMask is called once the new mask is in place.
    shaft_mode = mode;
    mask.SetBits(bits);
    ChangedLinkMask();
    return true;
}

void ChLinkEngine::Set_torque_w_funct(ChFunction *f)
{
    set_law(torque_w_funct, f, "No torque modulation for an engine");
}

double ChLinkEngine::GetImposedTorque(double time, double w) const
{
    // Before the reducer the laws are the motor's: its speed is the shaft's over the ratio and
    // its torque reaches the shaft times the ratio's inverse and the efficiency.
    const double mw = impose_reducer ? w / mot_tau : w;
    const double m = tor_funct.get()->Get_y(time) * torque_w_funct.get()->Get_y(mw);
    // With a ratio of 0.5 and an efficiency of 0.9, a shaft speed of 10 is a motor speed of 20; a
    // motor torque of 4 at that speed reaches the shaft as 4 * 0.9 / 0.5 = 7.2.
    const double shaft = impose_reducer ? m * mot_eta / mot_tau : m;
    return finite(shaft) ? shaft : 0;
}

void ChLinkEngine::Set_learn(bool on)
{
    // A new recorder replaces the rotation law when learning starts, so the previous law is gone.
    // Calling again with learning already on keeps the points recorded so far.
    if (on && !learn) rot_funct.reset(new ChFunction_Recorder());
    learn = on;
}

void ChLinkEngine::UpdateTime(double time)
{
    ChLinkLock::UpdateTime(time);
    // The shaft's torque: the torque mode's own, else the constraint's reaction about Z; the
    // motor's is that through the reducer plus its inertia's share.
    double w = 0;
    if (GetMarker1() && GetMarker2()) {
        // Marker 2's Z axis in absolute coordinates; the difference of the two angular speeds is
        // projected on it to give the shaft's speed.
        const ChVector<double> z = GetMarker2()->GetAbsCoord().rot.Rotate(ChVector<double>(0, 0, 1));
        w = (GetMarker1()->GetAbsWvel_par() - GetMarker2()->GetAbsWvel_par()).Dot(z);
    }
    const double shaft =
        eng_mode == ENG_MODE_TORQUE && !learn ? GetImposedTorque(time, finite(w) ? w : 0) : Get_react_torque().z;
    // The reverse of the reducer formula in GetImposedTorque: a shaft torque of 7.2 with ratio 0.5
    // and efficiency 0.9 gives back 4. The inertia's share uses the motor-side acceleration that
    // Set_mot_values stored.
    const double motor = shaft * mot_tau / mot_eta + mot_inertia * mot_rerot_dtdt;
    // Both torques are stored or neither, so a value that is not finite leaves the last consistent
    // pair.
    if (finite(shaft) && finite(motor)) mot_retorque = shaft, mot_torque = motor;
    if (!learn || !GetMarker1() || !GetMarker2()) return;
    // The rotation about Z of marker 1 against marker 2.
    const ChQuaternion<double> &q = GetRelM().rot;
    // For a turn about Z alone, e3 is the sine and e0 the cosine of half the angle, hence the
    // factor 2.
    const double rz = 2 * std::atan2(q.e3, q.e0);
    // The rotation law may be of another kind, as Set_rot_funct accepts any function; points are
    // then simply not recorded.
    if (auto *rec = dynamic_cast<ChFunction_Recorder *>(rot_funct.get()); rec && finite(rz))
        rec->AddPointClean(time, rz, 1e-9);
}

void ChLinkEngine::Set_mot_values(double rot, double rot_dt, double rot_dtdt)
{
    if (!finite(rot) || !finite(rot_dt) || !finite(rot_dtdt)) return;
    mot_rot = rot, mot_rot_dt = rot_dt, mot_rot_dtdt = rot_dtdt;
    // The values before the reducer are derived from those of the shaft with the current ratio, so
    // mot_tau has to be set before this call.
    mot_rerot = rot / mot_tau, mot_rerot_dt = rot_dt / mot_tau, mot_rerot_dtdt = rot_dtdt / mot_tau;
}

void ChLinkEngine::Set_last_r3(double time, double rot, double rot_dt, const ChQuaternion<double> &relm_rot,
                               const ChQuaternion<double> &relm_rot_dt)
{
    // The five values describe one instant and are taken together or not at all.
    if (!finite(time) || !finite(rot) || !finite(rot_dt) || !finite(relm_rot) || !finite(relm_rot_dt)) return;
    last_r3time = time, last_r3mot_rot = rot, last_r3mot_rot_dt = rot_dt;
    last_r3relm_rot = relm_rot, last_r3relm_rot_dt = relm_rot_dt;
}

bool ChLinkEngine::SetKeyedPolarRotation(const ChQuaternion<double> &q)
{
    // Only the direction of the quaternion is kept, so one of nearly zero length, which has none,
    // is refused.
    if (!finite(q) || !(q.Length() > 1e-12)) return false;
    keyed_polar_rotation = Qnorm(q);
    return true;
}

void ChLinkEngine::UpdatedExternalTime(double prev_time, double time)
{
    (void)prev_time, (void)time;
    // The current state becomes the start of the interpolation and `time` its end;
    // GetKeyedRotation and GetKeyedPolarRotation run between these two.
    last_r3time = ChTime;
    if (finite(time)) key_time = time;
    last_r3mot_rot = mot_rot;
    last_r3mot_rot_dt = mot_rot_dt;
    last_r3relm_rot = GetRelM().rot;
    last_r3relm_rot_dt = GetRelM_dt().rot;
}

void ChLinkEngine::GetKeyedRotation(double time, double &rot, double &rot_dt) const
{
    const double key = rot_funct.get()->Get_y(key_time), span = key_time - last_r3time;
    // Without a positive span there is nothing to divide by, and from the key time on the key is
    // held at speed 0. A key that is not finite holds the last rotation.
    if (!(span > 0) || time >= key_time || !finite(key)) {
        rot = finite(key) ? key : last_r3mot_rot, rot_dt = 0;
        return;
    }
    // From time 2 with rotation 1 to a key at time 4 with rotation 3, time 3 gives s = 0.5, a
    // rotation of 2 and a speed of 1. Times before the start are held at s = 0.
    const double s = time <= last_r3time ? 0 : (time - last_r3time) / span;
    rot_dt = (key - last_r3mot_rot) / span;
    rot = last_r3mot_rot + (key - last_r3mot_rot) * s;
}

void ChLinkEngine::GetKeyedPolarRotation(double time, ChQuaternion<double> &q, ChVector<double> &w_local) const
{
    const double span = key_time - last_r3time;
    w_local = ChVector<double>();
    if (!(span > 0) || time >= key_time) {
        q = keyed_polar_rotation;
        return;
    }
    // From the previous frame's rotation to the key about one axis at a constant speed.
    ChQuaternion<double> from = Qnorm(last_r3relm_rot);
    // The turn still to be made, expressed in the frame of the starting rotation, so it is applied
    // on the right of `from` below.
    ChQuaternion<double> d = from.GetConjugate() * keyed_polar_rotation;
    // Choosing the sign with e0 >= 0 takes the shorter way round: a turn of 270 degrees becomes
    // one of 90 degrees about the opposite axis.
    if (d.e0 < 0) d = Qscale(d, -1);
    const double sn = d.GetVector().Length(), angle = 2 * std::atan2(sn, d.e0);
    const ChVector<double> axis = sn > 1e-20 ? d.GetVector() * (1 / sn) : ChVector<double>(0, 0, 1);
    const double s = time <= last_r3time ? 0 : (time - last_r3time) / span;
    q = from * Q_from_AngAxis(angle * s, axis);
    // The speed about the axis, seen in marker 2's frame.
    w_local = q.Rotate(axis * (angle / span));
}

void ChLinkEngine::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(4);
    ChLinkLock::StreamOUT(out);
    // The record grows at its end: version 2 added the key time and the three laws, version 3 the
    // learn flag, and version 4 the shaft, reducer and torque modulation.
    out << eng_mode << mot_tau << mot_rot << mot_rot_dt << mot_rot_dtdt;
    out << last_r3time << last_r3mot_rot << last_r3mot_rot_dt;
    put(out, last_r3relm_rot), put(out, last_r3relm_rot_dt), put(out, keyed_polar_rotation);
    out << key_time;
    StreamOutFunction(out, rot_funct.get());
    StreamOutFunction(out, spe_funct.get());
    StreamOutFunction(out, tor_funct.get());
    out << learn;
    out << shaft_mode << impose_reducer << mot_eta << mot_inertia;
    StreamOutFunction(out, torque_w_funct.get());
}

void ChLinkEngine::StreamIN(ChStreamInBinary &in)
{
    const int v = version_upto(in, 4, "engine link");
    ChLinkLock::StreamIN(in);
    int mode = 0;
    in >> mode;
    if (mode < ENG_MODE_ROTATION || mode > ENG_MODE_KEY_POLAR) throw ChException("A stored engine has no known mode");
    const double tau = take(in);
    if (tau == 0) throw ChException("A stored engine has no ratio");
    const double r = take(in), rdt = take(in), rdtdt = take(in);
    const double lt = take(in), lr = take(in), lrdt = take(in);
    ChQuaternion<double> q1, q2, key;
    take(in, q1), take(in, q2), take(in, key);
    // A version 1 record has no key time. Using the previous frame's time makes the span zero, so
    // the keyed modes hold the key at once.
    double kt = lt;
    ChFunctionOwner laws[3];
    if (v >= 2) {
        kt = take(in);
        for (ChFunctionOwner &l : laws) l.reset(StreamInFunction(in));
    }
    bool l = false;
    if (v >= 3) in >> l;
    int shaft = ENG_SHAFT_LOCK;
    bool before = false;
    // Older records get a reducer without losses or inertia and a torque modulation of 1, which
    // leave the torque formulas unaffected.
    double eta = 1, inertia = 0;
    ChFunctionOwner torque_w(new ChFunction_Const(1));
    if (v >= 4) {
        in >> shaft >> before;
        eta = take(in), inertia = take(in);
        if (shaft < ENG_SHAFT_LOCK || shaft > ENG_SHAFT_OLDHAM || !efficiency(eta) || inertia < 0)
            throw ChException("A stored engine has a wrong reducer or shaft");
        torque_w.reset(StreamInFunction(in));
    }
    eng_mode = mode, mot_tau = tau, key_time = kt, learn = l;
    // The shaft mode is assigned without calling Set_shaft_mode, because the mask has already come
    // from the masked link's part of the record.
    shaft_mode = shaft, impose_reducer = before, mot_eta = eta, mot_inertia = inertia;
    torque_w_funct = torque_w;
    // Version 1 carried no laws, so the slots get constant zero functions to stay non-null.
    if (v < 2)
        for (ChFunctionOwner &l : laws) l.reset(new ChFunction_Const(0));
    rot_funct = laws[0], spe_funct = laws[1], tor_funct = laws[2];
    // Needs mot_tau from the assignment above, as it derives the motor-side values by dividing by
    // it.
    Set_mot_values(r, rdt, rdtdt);
    Set_last_r3(lt, lr, lrdt, q1, q2);
    // A stored key too short to normalise becomes the unit rotation instead of stopping the load.
    keyed_polar_rotation = key.Length() > 1e-12 ? Qnorm(key) : QUNIT;
}

// ---- brake, clearance, screw ----

ChLinkBrake::ChLinkBrake() { SetTypeAndMask(LNK_BRAKE, MASK_X | MASK_Y | MASK_Z | MASK_RX | MASK_RY); }
bool ChLinkBrake::Set_brake_torque(double t) { return set_if(brake_torque, t, not_negative); }
bool ChLinkBrake::Set_stick_ratio(double r) { return set_if(stick_ratio, r, not_negative); }

bool ChLinkBrake::Set_brake_mode(int mode)
{
    if (mode != BRAKE_ROTATION && mode != BRAKE_TRANSLATEX) return false;
    brake_mode = mode;
    const int rot = MASK_RX | MASK_RY | MASK_RZ;
    // The brake acts on the one motion left free: the turn about Z in rotation mode, the shift
    // along X in the other mode.
    mask.SetBits(mode == BRAKE_ROTATION ? MASK_X | MASK_Y | MASK_Z | MASK_RX | MASK_RY : MASK_Y | MASK_Z | rot);
    ChangedLinkMask();
    return true;
}

void ChLinkBrake::UpdateTime(double time)
{
    ChLinkLock::UpdateTime(time);
    // Read after the base update, so that it is the relative angle for this time.
    brake_rot = GetRelAngle();
}

void ChLinkBrake::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(2);
    ChLinkLock::StreamOUT(out);
    out << brake_torque << stick_ratio << brake_mode;
}

void ChLinkBrake::StreamIN(ChStreamInBinary &in)
{
    const int v = version_upto(in, 2, "brake link");
    ChLinkLock::StreamIN(in);
    const double t = take(in), r = take(in);
    int m = BRAKE_ROTATION;
    // Version 1 has no mode and means a rotation brake, the default set on the line above.
    if (v >= 2) in >> m;
    if (t < 0 || r < 0) throw ChException("A stored brake has a negative setting");
    if (m != BRAKE_ROTATION && m != BRAKE_TRANSLATEX) throw ChException("A stored brake has an unknown mode");
    // The mode is assigned directly; the matching mask was stored with the link and has been read
    // by the base.
    brake_torque = t, stick_ratio = r, brake_mode = m;
}

ChLinkClearance::ChLinkClearance() { SetTypeAndMask(LNK_CLEARANCE, MASK_Z | MASK_RX | MASK_RY); }
bool ChLinkClearance::Set_clearance(double c) { return set_if(clearance, c, not_negative); }
bool ChLinkClearance::Set_diameter(double d) { return set_if(diameter, d, positive); }
bool ChLinkClearance::Set_c_friction(double f) { return set_if(c_friction, f, not_negative); }
bool ChLinkClearance::Set_c_restitution(double r) { return set_if(c_restitution, r, not_negative); }

void ChLinkClearance::UpdateTime(double time)
{
    ChLinkLock::UpdateTime(time);
    const ChVector<double> &p = GetRelM().pos;
    // The distance between the axes in marker 2's XY plane, without the shift along Z: offsets of
    // 3 and 4 give 5.
    eccentricity = std::sqrt(p.x * p.x + p.y * p.y);
}

void ChLinkClearance::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkLock::StreamOUT(out);
    out << clearance << diameter << c_friction << c_restitution;
}

void ChLinkClearance::StreamIN(ChStreamInBinary &in)
{
    version(in, "clearance link");
    ChLinkLock::StreamIN(in);
    const double c = take(in), d = take(in), f = take(in), r = take(in);
    // The same limits as in the setters: the diameter must be above zero, the other three may be
    // zero.
    if (c < 0 || !(d > 0) || f < 0 || r < 0) throw ChException("A stored clearance link has a wrong setting");
    clearance = c, diameter = d, c_friction = f, c_restitution = r;
}

ChLinkScrew::ChLinkScrew() { SetTypeAndMask(LNK_SCREW, MASK_X | MASK_Y | MASK_RX | MASK_RY); }
bool ChLinkScrew::Set_thread(double t) { return set_if(thread, t, any); }

void ChLinkScrew::UpdateTime(double time)
{
    ChLinkLock::UpdateTime(time);
    // The angle about the motion axis, signed by the direction of the relative axis.
    const double sign = GetRelAxis().Dot(motion_axis) < 0 ? -1 : 1;
    // The shift is `thread` for each full turn: a thread of 2 and half a turn give 1, or -1 when
    // the relative axis points against the motion axis.
    screw_shift = thread * sign * GetRelAngle() / (2 * 3.141592653589793);
}

void ChLinkScrew::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLinkLock::StreamOUT(out);
    out << thread;
}

void ChLinkScrew::StreamIN(ChStreamInBinary &in)
{
    version(in, "screw link");
    ChLinkLock::StreamIN(in);
    thread = take(in);
}

// ---- spring ----

bool ChLinkSpring::Set_SpringRestLength(double l) { return set_if(rest_length, l, not_negative); }
bool ChLinkSpring::Set_SpringK(double v) { return set_if(k, v, any); }
bool ChLinkSpring::Set_SpringR(double v) { return set_if(r, v, any); }
bool ChLinkSpring::Set_SpringF(double v) { return set_if(f, v, any); }

void ChLinkSpring::Set_mod_f_time(ChFunction *law) { set_law(mod_f_time, law, "No force law for a spring"); }
void ChLinkSpring::Set_mod_k_d(ChFunction *law) { set_law(mod_k_d, law, "No stiffness law for a spring"); }
void ChLinkSpring::Set_mod_r_d(ChFunction *law) { set_law(mod_r_d, law, "No damping law for a spring"); }
void ChLinkSpring::Set_mod_r_speed(ChFunction *law) { set_law(mod_r_speed, law, "No damping law for a spring"); }

double ChLinkSpring::Force(double len, double len_dt, double time) const
{
    const double d = len - rest_length;
    // Stretch, stiffness and damping enter with a minus, so a stretched spring gives a negative
    // force. With rest length 1, k 100, r 10, f 0 and laws of 1, a length of 1.5 growing at 0.2
    // gives -50 - 2 = -52.
    return f * factor(mod_f_time.get(), time) - k * factor(mod_k_d.get(), d) * d -
           r * factor(mod_r_d.get(), d) * factor(mod_r_speed.get(), len_dt) * len_dt;
}

void ChLinkSpring::UpdateTime(double time)
{
    ChLinkMarkers::UpdateTime(time);
    // The rate comes from the length of the previous call, so it must be worked out before length
    // and length_time are overwritten below.
    const double l = marker_distance(*this), dt = time - length_time;
    // A time that has not moved forward gives a rate of 0, which avoids dividing by zero or by a
    // negative step.
    length_dt = dt > 0 && finite(dt) ? (l - length) / dt : 0;
    length = l;
    length_time = time;
    // Uses the length and rate just stored, so this line has to stay last.
    react = Force(length, length_dt, time);
}

void ChLinkSpring::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(2);
    ChLinkMarkers::StreamOUT(out);
    out << rest_length << k << r << f;
    // StreamIN fills its array in this same order of time, stiffness, damping and damping speed
    // laws.
    for (const ChFunctionOwner *law : {&mod_f_time, &mod_k_d, &mod_r_d, &mod_r_speed})
        StreamOutFunction(out, law->get());
}

void ChLinkSpring::StreamIN(ChStreamInBinary &in)
{
    const int v = version_upto(in, 2, "spring link");
    ChLinkMarkers::StreamIN(in);
    const double l = take(in), kk = take(in), rr = take(in), ff = take(in);
    if (l < 0) throw ChException("A stored spring has a negative rest length");
    ChFunctionOwner laws[4];
    // Version 1 had no laws; constants of 1 give the same force as plain coefficients.
    for (ChFunctionOwner &law : laws) law.reset(v >= 2 ? StreamInFunction(in) : new ChFunction_Const(1));
    rest_length = l, k = kk, r = rr, f = ff;
    mod_f_time = laws[0], mod_k_d = laws[1], mod_r_d = laws[2], mod_r_speed = laws[3];
}

// ---- actuators and wheel ----

ChLinkLinActuator::ChLinkLinActuator() { SetTypeAndMask(LNK_LINACTUATOR, MASK_X); }
bool ChLinkLinActuator::Set_lin_offset(double o) { return set_if(offset, o, any); }
bool ChLinkLinActuator::Set_stroke(double s) { return set_if(stroke, s, any); }
bool ChLinkLinActuator::Set_mot_tau(double t) { return set_if(mot_tau, t, not_zero); }
bool ChLinkLinActuator::Set_mot_eta(double e) { return set_if(mot_eta, e, efficiency); }
bool ChLinkLinActuator::Set_mot_inertia(double j) { return set_if(mot_inertia, j, not_negative); }
void ChLinkLinActuator::Set_motrot_funct(ChFunction *f) { set_law(mot_rot_funct, f, "No motor rotation recorder"); }
void ChLinkLinActuator::Set_mottorque_funct(ChFunction *f) { set_law(mot_torque_funct, f, "No motor torque recorder"); }

void ChLinkLinActuator::Set_learn(bool on)
{
    // Starting to learn replaces the distance law with an empty recorder; the recorded distances
    // become the law that is imposed later.
    if (on && !learn) dist_funct.reset(new ChFunction_Recorder());
    learn = on;
}

double ChLinkLinActuator::GetImposedDistance(double time, double *speed) const
{
    ChFunction *law = dist_funct.get();
    // Without a distance law the stroke is a fixed extension and the speed is 0.
    const double d = offset + (law ? law->Get_y(time) : stroke), s = law ? law->Get_y_dx(time) : 0;
    if (speed) *speed = finite(s) ? s : 0;
    // Falls back to the fixed extension when the law's value is not finite.
    return finite(d) ? d : offset + stroke;
}

void ChLinkLinActuator::UpdateTime(double time)
{
    ChLinkLock::UpdateTime(time);
    dist = marker_distance(*this);
    if (learn && GetMarker1() && GetMarker2()) {
        auto *rec = dynamic_cast<ChFunction_Recorder *>(dist_funct.get());
        // The offset is taken off before recording because GetImposedDistance adds it again: with
        // an offset of 2, a distance of 5 is recorded as 3 and played back as 5.
        if (rec) rec->AddPointClean(time, dist - offset, 1e-9);
    }
    // The imposed distance is set after recording, so that while learning the law already contains
    // the present point. The speed is not asked for here.
    deltaC.pos = ChVector<double>(GetImposedDistance(time), 0, 0);
    if (!GetMarker1() || !GetMarker2() || learn) return;
    // The motor's turn for the extension, and the torque it gives for the force along the line
    // (the reaction's part along it) and for its own acceleration.
    const ChVector<double> &rel = GetRelM().pos;
    const double len = rel.Length();
    // The force and the acceleration are projected on the line between the markers. When the
    // markers coincide the line has no direction and both are taken as 0.
    const double along = len > 1e-12 ? Get_react_force().Dot(rel) / len : 0;
    const double ext_dtdt = len > 1e-12 ? GetRelM_dtdt().pos.Dot(rel) / len : 0;
    // With an offset of 2 and a ratio of 0.5, a distance of 5 is a motor turn of (5 - 2) / 0.5 =
    // 6.
    const double rot = (dist - offset) / mot_tau;
    // A force of 90 with ratio 0.5 and efficiency 0.9 needs 50; an inertia of 0.01 at an
    // acceleration of 10 adds 0.01 * 10 / 0.5 = 0.2.
    const double torque = along * mot_tau / mot_eta + mot_inertia * ext_dtdt / mot_tau;
    if (auto *rec = dynamic_cast<ChFunction_Recorder *>(mot_rot_funct.get()); rec && finite(rot))
        rec->AddPointClean(time, rot, 1e-9);
    if (auto *rec = dynamic_cast<ChFunction_Recorder *>(mot_torque_funct.get()); rec && finite(torque))
        rec->AddPointClean(time, torque, 1e-9);
}

void ChLinkLinActuator::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(3);
    ChLinkLock::StreamOUT(out);
    out << offset << stroke << mot_tau << learn;
    // The distance law may be absent and is written in the form that allows null; the two motor
    // recorders are written in the form for a present function.
    StreamOutFunctionOrNull(out, dist_funct.get());
    out << mot_eta << mot_inertia;
    StreamOutFunction(out, mot_torque_funct.get());
    StreamOutFunction(out, mot_rot_funct.get());
}

void ChLinkLinActuator::StreamIN(ChStreamInBinary &in)
{
    const int v = version_upto(in, 3, "linear actuator");
    ChLinkLock::StreamIN(in);
    const double o = take(in), s = take(in), t = take(in);
    if (t == 0) throw ChException("A stored actuator has no ratio");
    bool l = false;
    ChFunctionOwner law;
    if (v >= 2) {
        in >> l;
        law.reset(StreamInFunctionOrNull(in));
    }
    double eta = 1, inertia = 0;
    // Records before version 3 have no motor histories, so the actuator starts with empty
    // recorders.
    ChFunctionOwner torque(new ChFunction_Recorder()), rot(new ChFunction_Recorder());
    if (v >= 3) {
        eta = take(in), inertia = take(in);
        if (!efficiency(eta) || inertia < 0) throw ChException("A stored actuator has a wrong motor");
        torque.reset(StreamInFunction(in));
        rot.reset(StreamInFunction(in));
    }
    offset = o, stroke = s, mot_tau = t, learn = l, mot_eta = eta, mot_inertia = inertia;
    // The owners replace the actuator's laws after the last read; on an exception above, the local
    // owners go out of scope and the actuator keeps its own.
    dist_funct = law, mot_torque_funct = torque, mot_rot_funct = rot;
}

ChLinkPneumaticActuator::ChLinkPneumaticActuator() { SetTypeAndMask(LNK_PNEUMATIC, 0); }
bool ChLinkPneumaticActuator::Set_lin_offset(double o) { return set_if(offset, o, any); }

void ChLinkPneumaticActuator::UpdateTime(double time)
{
    ChLinkLock::UpdateTime(time);
    if (finite(time)) {
        // The model advances by the time since the last call. The first call has no earlier time
        // and a step back has no positive duration, so both just set the clock.
        if (valve_timed && time > valve_time) model.Update(time - valve_time);
        valve_time = time, valve_timed = true;
    }
    const double p = marker_distance(*this) - offset;
    // The piston position is kept between 0 and the model's stroke length, even if the markers are
    // closer or further apart than that.
    pos = p < 0 ? 0 : p > model.Get_L() ? model.Get_L() : p;
    force = model.Get_F();
}

void ChLinkPneumaticActuator::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(2);
    ChLinkLock::StreamOUT(out);
    out << offset;
    model.StreamOUT(out);
}

void ChLinkPneumaticActuator::StreamIN(ChStreamInBinary &in)
{
    const int v = version_upto(in, 2, "pneumatic actuator");
    ChLinkLock::StreamIN(in);
    const double o = take(in);
    // A separate model is filled and checked first, so a bad record leaves the present one in
    // place.
    pneumatics::AssePneumatico m;
    if (v >= 2) {
        m.StreamIN(in);
    } else {
        // Version 1 stored five plain numbers, and its single supply pressure is given to both
        // chambers.
        const double l = take(in), a = take(in), s = take(in), pA = take(in), pB = take(in);
        using P = pneumatics::AssePneumatico;
        if (!m.Set_L(l) || !m.Set_A(a) || !m.Set_ps(P::CHAMBER_A, s) || !m.Set_ps(P::CHAMBER_B, s) || !m.Set_p(pA, pB))
            throw ChException("A stored pneumatic actuator has a wrong setting");
    }
    offset = o, model = m;
    // Makes the next UpdateTime start the clock afresh, so the model is not advanced by the gap
    // between the old time and that of the loaded scene.
    valve_timed = false;
}

ChLinkWheel::ChLinkWheel() { SetTypeAndMask(LNK_WHEEL, MASK_Z); }
bool ChLinkWheel::Set_radius(double r) { return set_if(radius, r, positive); }
bool ChLinkWheel::Set_thickness(double t) { return set_if(thickness, t, not_negative); }
bool ChLinkWheel::Set_friction(double f) { return set_if(friction, f, not_negative); }
void ChLinkWheel::Set_wheel_rotation(ChFunction *law) { set_law(rotation_funct, law, "No rotation law for a wheel"); }
void ChLinkWheel::Set_fri_spe(ChFunction *law) { set_law(fri_spe, law, "No friction law for a wheel"); }
void ChLinkWheel::Set_fri_norm(ChFunction *law) { set_law(fri_norm, law, "No friction law for a wheel"); }
void ChLinkWheel::Set_rad_k_def(ChFunction *law) { set_law(rad_k_def, law, "No stiffness law for a wheel"); }
bool ChLinkWheel::Set_slip_treshold(double v) { return set_if(slip_treshold, v, not_negative); }
bool ChLinkWheel::Set_static_friction(double v) { return set_if(static_friction, v, not_negative); }
bool ChLinkWheel::Set_rad_k(double v) { return set_if(rad_k, v, not_negative); }
bool ChLinkWheel::Set_rad_r(double v) { return set_if(rad_r, v, not_negative); }

bool ChLinkWheel::Set_wcollision(int method)
{
    if (method != WCOLLISION_YPLANE && method != WCOLLISION_GLOBAL) return false;
    wcollision = method;
    return true;
}

bool ChLinkWheel::Set_speed_handled(int mode)
{
    if (mode < WFAST_NONE || mode > WFAST_SPEED) return false;
    speed_handled = mode;
    return true;
}

// Kept for UpdateTime, which uses its size as the normal load when the wheel has a radial
// stiffness.
void ChLinkWheel::Set_radial_force(double f) { radial_force = finite(f) ? f : 0; }

double ChLinkWheel::RadialForce(double def, double def_dt) const
{
    // Without a radial stiffness the wheel gives no radial force at all, and the damping term is
    // dropped too.
    if (!(rad_k > 0) || !finite(def) || !finite(def_dt)) return 0;
    if (unilateral && def <= 0) return 0;
    // With rad_k 1000, a law of 1, rad_r 50 and a deflection of 0.01, a rate of -0.1 gives 10 - 5
    // = 5. A rate of -0.3 gives -5, which a unilateral wheel turns into 0 so that it does not pull
    // on the ground.
    const double f = rad_k * factor(rad_k_def.get(), def) * def + rad_r * def_dt;
    if (!finite(f)) return 0;
    return unilateral && f < 0 ? 0 : f;
}

double ChLinkWheel::FrictionFor(double slip, double normal) const
{
    // Below the slip threshold the static value is returned as it is, without the speed and load
    // laws.
    if (allow_sticking && std::fabs(slip) < slip_treshold) return static_friction;
    const double f = friction * factor(fri_spe.get(), slip) * factor(fri_norm.get(), normal);
    return finite(f) && f > 0 ? f : 0;
}

void ChLinkWheel::SetGround(const ChVector<double> &normal, const ChVector<double> &point,
                            const ChVector<double> &speed)
{
    // One bad component, or a normal with no direction, clears the ground instead of keeping an
    // earlier contact that no longer applies.
    for (const ChVector<double> &v : {normal, point, speed})
        if (!finite(v.x) || !finite(v.y) || !finite(v.z)) return ClearGround();
    if (!(normal.Length() > 1e-12)) return ClearGround();
    ground_normal = normal.GetNormalized(), ground_point = point, ground_speed = speed, has_ground = true;
}

void ChLinkWheel::UpdateTime(double time)
{
    ChLinkLock::UpdateTime(time);
    // Negative once the wheel has sunk into the plane: a centre at height 0.28 with radius 0.3
    // gives -0.02. In global mode it is replaced further down.
    penetration = GetRelM().pos.z - radius;
    ChMarker *m1 = GetMarker1(), *m2 = GetMarker2();
    if (!m1 || !m2) return;
    const bool global = wcollision == WCOLLISION_GLOBAL;
    if (global && !has_ground) {
        // Without a ground there is no contact, so slip and traction are set to zero instead of
        // keeping the values of the last contact.
        slipping = f_slip = l_slip = derive_angle = tforce = f_tforce = l_tforce = 0;
        return;
    }
    // In marker 2's frame (or on the ground found): the ground's normal, the wheel's axis, the
    // rolling direction along the ground and the rim's lowest point.
    const ChCoordsys<double> A1 = m1->GetAbsCoord(), A2 = m2->GetAbsCoord();
    const ChVector<double> n = global ? ground_normal : A2.rot.Rotate(ChVector<double>(0, 0, 1));
    const ChVector<double> a = A1.rot.Rotate(ChVector<double>(0, 0, 1));
    ChVector<double> front = a.Cross(n);
    // The axis is parallel to the normal, so the wheel lies flat and has no rolling direction; the
    // earlier slip and traction values stay.
    if (front.Length() < 1e-9) return;
    front.Normalize();
    const ChVector<double> side = n.Cross(front);
    // The part of -n that lies in the wheel's plane, which points from the centre to the lowest
    // rim point. For an upright wheel n.Dot(a) is 0 and it is simply -n.
    ChVector<double> down = a * n.Dot(a) - n;
    down = down.Length() > 1e-9 ? down.GetNormalized() : n * -1.0;
    const ChVector<double> P = A1.pos + down * radius;
    if (global) penetration = n.Dot(P - ground_point);
    // The rim point's speed against the ground point under it.
    const ChVector<double> v1 = m1->GetAbsPos_dt() + m1->GetAbsWvel_par().Cross(P - A1.pos);
    const ChVector<double> v2 = global ? ground_speed : m2->GetAbsPos_dt() + m2->GetAbsWvel_par().Cross(P - A2.pos);
    const ChVector<double> slip = v1 - v2, centre = m1->GetAbsPos_dt() - v2;
    const double fs = slip.Dot(front), ls = slip.Dot(side);
    const double cf = centre.Dot(front), cl = centre.Dot(side);
    // The reaction on the wheel, kept in marker 2's frame.
    const ChVector<double> r = A2.rot.Rotate(Get_react_force());
    const double ft = r.Dot(front), lt = r.Dot(side);
    // The results are checked together before the first is stored, so slip, angle, traction and
    // friction come from the same step.
    const double values[] = {fs, ls, cf, cl, ft, lt};
    for (double v : values)
        if (!finite(v)) return;
    f_slip = fs, l_slip = ls, slipping = std::sqrt(fs * fs + ls * ls);
    // The absolute forward speed keeps the angle within a quarter turn either way: forward speeds
    // of 1 and -1 with a side speed of 1 both give 45 degrees. A wheel at rest gives 0.
    derive_angle = std::fabs(cf) + std::fabs(cl) > 1e-12 ? std::atan2(cl, std::fabs(cf)) : 0;
    f_tforce = ft, l_tforce = lt, tforce = std::sqrt(ft * ft + lt * lt);
    // The normal load is the radial force given from outside if the wheel is elastic, else the
    // reaction's part along the ground normal.
    curr_friction = FrictionFor(slipping, rad_k > 0 ? std::fabs(radial_force) : std::fabs(r.Dot(n)));
}

void ChLinkWheel::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(3);
    ChLinkLock::StreamOUT(out);
    out << radius << thickness << friction << wheel_rotation << unilateral;
    out << wcollision << speed_handled << allow_sticking << slip_treshold << static_friction << rad_k << rad_r;
    for (ChFunction *law : {rotation_funct.get(), fri_spe.get(), fri_norm.get(), rad_k_def.get()})
        StreamOutFunction(out, law);
}

void ChLinkWheel::StreamIN(ChStreamInBinary &in)
{
    const int v = version_upto(in, 3, "wheel link");
    ChLinkLock::StreamIN(in);
    const double r = take(in), t = take(in), f = take(in);
    bool w = true, u = false;
    in >> w;
    if (v >= 2) in >> u;
    if (!(r > 0) || t < 0 || f < 0) throw ChException("A stored wheel has a wrong setting");
    // A newly built wheel supplies the defaults for settings that older records lack, including
    // the four laws.
    const ChLinkWheel fresh;
    int coll = fresh.wcollision, fast = fresh.speed_handled;
    bool stick = fresh.allow_sticking;
    double thr = fresh.slip_treshold, sf = fresh.static_friction, k = fresh.rad_k, rr = fresh.rad_r;
    ChFunctionOwner laws[4] = {fresh.rotation_funct, fresh.fri_spe, fresh.fri_norm, fresh.rad_k_def};
    if (v >= 3) {
        in >> coll >> fast >> stick;
        thr = take(in), sf = take(in), k = take(in), rr = take(in);
        if (coll < WCOLLISION_YPLANE || coll > WCOLLISION_GLOBAL || fast < WFAST_NONE || fast > WFAST_SPEED ||
            thr < 0 || sf < 0 || k < 0 || rr < 0)
            throw ChException("A stored wheel has a wrong setting");
        // The order is rotation, friction by speed, friction by load and stiffness, as written by
        // StreamOUT and assigned below.
        for (ChFunctionOwner &law : laws) law.reset(StreamInFunction(in));
    }
    radius = r, thickness = t, friction = f, wheel_rotation = w, unilateral = u;
    wcollision = coll, speed_handled = fast, allow_sticking = stick;
    slip_treshold = thr, static_friction = sf, rad_k = k, rad_r = rr;
    rotation_funct = laws[0], fri_spe = laws[1], fri_norm = laws[2], rad_k_def = laws[3];
}

// These static objects register the classes during static initialisation. A new kind of link that
// is to be created from a stream needs its own line here.
static ChClassRegister<ChLinkMasked> register_masked;
static ChClassRegister<ChLinkLock> register_lock;
static ChClassRegister<ChLinkPointSpline> register_pointspline;
static ChClassRegister<ChLinkTrajectory> register_trajectory;
static ChClassRegister<ChLinkGear> register_gear;
static ChClassRegister<ChLinkEngine> register_engine;
static ChClassRegister<ChLinkBrake> register_brake;
static ChClassRegister<ChLinkClearance> register_clearance;
static ChClassRegister<ChLinkScrew> register_screw;
static ChClassRegister<ChLinkSpring> register_spring;
static ChClassRegister<ChLinkLinActuator> register_linactuator;
static ChClassRegister<ChLinkPneumaticActuator> register_pneumatic;
static ChClassRegister<ChLinkWheel> register_wheel;

// Defined here, so that every module shares the class's one table of virtual functions.
ChLcpConstraint::~ChLcpConstraint() = default;
// The copy is made with new, so the caller owns it.
ChLcpConstraint *ChLcpConstraint::new_Duplicate() const { return new ChLcpConstraint(*this); }

} // namespace chrono

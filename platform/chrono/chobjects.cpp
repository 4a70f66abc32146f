// The library's data objects.
#include "chrono/chobjects.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <unordered_map>

#include "chrono/chcollision.h"
#include "chrono/chglobals.h"
#include "chrono/chjs.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"

namespace chrono {

namespace {

// A frame as its position and quaternion.
void write_frame(ChStreamOutBinary &out, const ChFrame<double> &f)
{
    // The position comes first, then the quaternion with its scalar part. read_coord() takes the
    // seven values back in this order, so the two must change together.
    const ChCoordsys<double> &c = f.GetCoord();
    out << c.pos.x << c.pos.y << c.pos.z << c.rot.e0 << c.rot.e1 << c.rot.e2 << c.rot.e3;
}

// Every value of a stored record is finite, or the record is refused.
void check_finite(std::initializer_list<double> values, const char *what)
{
    for (double v : values)
        if (!std::isfinite(v)) throw ChException(std::string("A stored ") + what + " holds a value that is not finite");
}

ChCoordsys<double> read_coord(ChStreamInBinary &in, const char *what)
{
    // The values are gathered in a local and checked before they are returned, so a caller that
    // assigns the result later keeps its own frame when the record is refused. The quaternion
    // comes back as stored, without being normalised.
    ChCoordsys<double> c;
    in >> c.pos.x >> c.pos.y >> c.pos.z >> c.rot.e0 >> c.rot.e1 >> c.rot.e2 >> c.rot.e3;
    check_finite({c.pos.x, c.pos.y, c.pos.z, c.rot.e0, c.rot.e1, c.rot.e2, c.rot.e3}, what);
    return c;
}

// Without globals the identifier is 0, which the marker searches of ChSystem treat as no
// identifier.
int next_identifier() { return GLOBAL_Vars ? GLOBAL_Vars->GetUniqueIntID() : 0; }

// The counter never hands out an identifier the library already knows.
void raise_identifier(int id)
{
    // The counter is only moved up, never back. An identifier at or above the ceiling is left out
    // of account, so that a single huge stored value cannot use up the range.
    if (GLOBAL_Vars && id > GLOBAL_Vars->int_identifier && id < ChGlobals::kIdentifierCeiling)
        GLOBAL_Vars->int_identifier = id;
}

void put_vec(ChStreamOutBinary &out, const ChVector<double> &v) { out << v.x << v.y << v.z; }

ChVector<double> read_vec(ChStreamInBinary &in, const char *what)
{
    ChVector<double> v;
    in >> v.x >> v.y >> v.z;
    check_finite({v.x, v.y, v.z}, what);
    return v;
}

// An owned law of time replaced: the old one deleted.
void replace(ChFunction *&field, ChFunction *f)
{
    // Giving the field the law it already holds must do nothing: the delete below would otherwise
    // leave the field pointing at freed memory.
    if (f == field) return;
    delete field;
    field = f;
}

} // namespace

// The copy carries the original's identifier, so the two share it until one is given another. The
// external object is duplicated because each object deletes its own.
ChObj::ChObj(const ChObj &other) : ChShared(other), name_(other.name_), identifier_(other.identifier_)
{
    if (other.external_) external_ = other.external_->new_Duplicate();
}

ChObj::~ChObj() { delete external_; }

void ChObj::SetExternalObject(ChExternalObject *external)
{
    // The caller keeps what it passed in; the object owns a duplicate. The duplicate is made
    // before the old one is deleted, so passing the object's own external object works.
    ChExternalObject *copy = external ? external->new_Duplicate() : nullptr;
    delete external_;
    external_ = copy;
}

void ChObj::SetIdentifier(int id)
{
    identifier_ = id;
    raise_identifier(id);
}

void ChObj::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    out << name_ << identifier_;
}

void ChObj::StreamIN(ChStreamInBinary &in)
{
    int version = in.VersionRead();
    if (version != 1) throw ChException("Unknown version of a stored object");
    // Both values are read before either is set, so a read that throws leaves the name and the
    // identifier as they were.
    std::string name;
    int id = 0;
    in >> name >> id;
    name_ = name;
    // Setting the identifier this way also moves the global counter past it, so that objects
    // created after a load do not get the identifier of a loaded one.
    SetIdentifier(id);
}

// A body has its collision model from construction to destruction, and the other methods use the
// pointer without testing it.
ChBody::ChBody() : collision_model_(new ChCollisionModel()) { SetIdentifier(next_identifier()); }

// The copy gets its own collision model, since the destructor deletes it. Markers, forces and the
// accumulated force and torque are not taken over: the copy starts with empty lists.
ChBody::ChBody(const ChBody &other)
    : ChObj(other), fixed_(other.fixed_), mass_(other.mass_), inertiaXX_(other.inertiaXX_),
      inertiaXY_(other.inertiaXY_), density_(other.density_), frame_(other.frame_), cog_(other.cog_),
      pos_dt_(other.pos_dt_), wvel_(other.wvel_), limit_speed_(other.limit_speed_), collide_(other.collide_),
      max_speed_(other.max_speed_), max_wvel_(other.max_wvel_), friction_(other.friction_), contact_(other.contact_),
      collision_model_(new ChCollisionModel(*other.collision_model_))
{
}

ChBody::~ChBody()
{
    // Markers and forces are shared and may outlive the body, so their pointers back to it are
    // cleared before it goes.
    RemoveAllMarkers();
    RemoveAllForces();
    delete collision_model_;
}

void ChBody::Copy(const ChBody *source)
{
    // Unlike the copy constructor, Copy() leaves the identifier and the external object of this
    // body alone, along with its lists of markers and forces.
    if (!source) throw ChException("No body to copy");
    if (source == this) return;
    SetName(source->GetName());
    fixed_ = source->fixed_, mass_ = source->mass_, inertiaXX_ = source->inertiaXX_, inertiaXY_ = source->inertiaXY_;
    density_ = source->density_, frame_ = source->frame_, pos_dt_ = source->pos_dt_, wvel_ = source->wvel_;
    cog_ = source->cog_;
    limit_speed_ = source->limit_speed_, collide_ = source->collide_, max_speed_ = source->max_speed_;
    max_wvel_ = source->max_wvel_, friction_ = source->friction_, contact_ = source->contact_;
    *collision_model_ = *source->collision_model_;
}

bool ChBody::RecomputeCollisionModel()
{
    // The model is emptied first, so a body without an external object ends with an empty model
    // and the result false. Otherwise the external object adds the shapes through its callback,
    // and its answer is the result.
    collision_model_->ClearModel();
    ChExternalObject *ext = GetExternalObject();
    if (!ext) return false;
    ChVector<double> center;
    ChMatrix33<double> rotation;
    rotation.FillDiag(1);
    return ext->onAddCollisionGeometries(collision_model_, this, 0, &center, &rotation) != 0;
}

void ChBody::AddMarker(ChSharedPtr<ChMarker> marker)
{
    if (!marker) return;
    // Markers are compared by address. Adding one that is already listed changes nothing, so a
    // marker is not updated twice in UpdateALL().
    for (const ChSharedPtr<ChMarker> &m : markers_)
        if (m.get() == marker.get()) return;
    marker->SetBody(this);
    markers_.push_back(marker);
}

void ChBody::AddForce(ChSharedPtr<ChForce> force)
{
    if (!force) return;
    for (const ChSharedPtr<ChForce> &f : forces_)
        if (f.get() == force.get()) return;
    force->SetBody(this);
    forces_.push_back(force);
}

void ChBody::RemoveAllMarkers()
{
    // Only a marker that still names this body is released. One since given to another body keeps
    // that body, though it was listed here too.
    for (const ChSharedPtr<ChMarker> &m : markers_)
        if (m->GetBody() == this) m->SetBody(nullptr);
    markers_.clear();
}

void ChBody::RemoveAllForces()
{
    // The same test as for the markers: a force that has moved to another body must not lose it.
    for (const ChSharedPtr<ChForce> &f : forces_)
        if (f->GetBody() == this) f->SetBody(nullptr);
    forces_.clear();
}

void ChBody::Accumulate_force(const ChVector<double> &force, const ChVector<double> &abs_point)
{
    acc_force_ = acc_force_ + force;
    // The arm runs from GetPos() to the point, both in absolute coordinates. A force (0, 1, 0)
    // applied 2 along X from there adds a torque of (0, 0, 2).
    acc_torque_ = acc_torque_ + (abs_point - GetPos()).Cross(force);
}

void ChBody::Accumulate_torque(const ChVector<double> &torque) { acc_torque_ = acc_torque_ + torque; }

void ChBody::UpdateALL(double time)
{
    for (const ChSharedPtr<ChMarker> &m : markers_) m->UpdateTime(time);
    for (const ChSharedPtr<ChForce> &f : forces_) f->UpdateTime(time);
}

ChMatrix33<double> ChBody::GetInertia() const
{
    ChMatrix33<double> I;
    I(0, 0) = inertiaXX_.x, I(1, 1) = inertiaXX_.y, I(2, 2) = inertiaXX_.z;
    // The tensor is symmetric, so three values fill six places: inertiaXY_ holds the XY, XZ and YZ
    // terms in its x, y and z.
    I(0, 1) = I(1, 0) = inertiaXY_.x;
    I(0, 2) = I(2, 0) = inertiaXY_.y;
    I(1, 2) = I(2, 1) = inertiaXY_.z;
    return I;
}

void ChBody::UpdateExternalGeometry()
{
    if (ChExternalObject *ext = GetExternalObject()) ext->SetPos(frame_.GetCoord());
}

// Version 2 adds the inertia after the frame, version 3 the density after the inertia; a body of
// an older version keeps the unit inertia and the density of a new body. The body's own fields
// are kept only when all of them were read and are finite.
bool ChBody::SetCenterOfMass(const ChVector<double> &local)
{
    // A refused point leaves the centre of mass as it was.
    if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z)) return false;
    cog_ = local;
    return true;
}

void ChBody::StreamOUT(ChStreamOutBinary &out) const
{
    // StreamIN() reads the fields in this same order. A new field goes at the end, with a higher
    // version here and a version test there, or bodies already stored no longer read correctly.
    out.VersionWrite(5);
    ChObj::StreamOUT(out);
    out << fixed_ << mass_;
    write_frame(out, frame_);
    out << inertiaXX_.x << inertiaXX_.y << inertiaXX_.z << inertiaXY_.x << inertiaXY_.y << inertiaXY_.z;
    out << density_;
    out << cog_.x << cog_.y << cog_.z;
    out << pos_dt_.x << pos_dt_.y << pos_dt_.z << wvel_.x << wvel_.y << wvel_.z;
    out << limit_speed_ << max_speed_ << max_wvel_ << collide_ << friction_;
    out << contact_.restitution << contact_.tangential_restitution << contact_.static_friction;
    out << contact_.sleep_min_speed << contact_.sleep_min_wvel << contact_.flags;
}

void ChBody::StreamIN(ChStreamInBinary &in)
{
    int version = in.VersionRead();
    if (version < 1 || version > 5) throw ChException("Unknown version of a stored body");
    // The base part takes effect as it is read, so the name and the identifier are already set
    // when the body's own fields are checked.
    ChObj::StreamIN(in);
    bool fixed = false;
    double mass = 0, density = 1000.0;
    in >> fixed >> mass;
    const ChCoordsys<double> coord = read_coord(in, "body");
    ChVector<double> xx(1, 1, 1), xy;
    // The version tests add up: a record of version 3 holds the inertia and the density, but no
    // centre of mass and nothing of version 5.
    if (version >= 2) in >> xx.x >> xx.y >> xx.z >> xy.x >> xy.y >> xy.z;
    if (version >= 3) in >> density;
    ChVector<double> cog;
    if (version >= 4) in >> cog.x >> cog.y >> cog.z;
    // These start from the body's present values, so a record older than version 5 leaves its
    // speeds, limits and contact settings alone. The inertia and density start from fixed values
    // instead.
    ChVector<double> speed = pos_dt_, wvel = wvel_;
    bool limit = limit_speed_, collide = collide_;
    double max_speed = max_speed_, max_wvel = max_wvel_, friction = friction_;
    ContactSettings contact = contact_;
    if (version >= 5) {
        in >> speed.x >> speed.y >> speed.z >> wvel.x >> wvel.y >> wvel.z;
        in >> limit >> max_speed >> max_wvel >> collide >> friction;
        in >> contact.restitution >> contact.tangential_restitution >> contact.static_friction;
        in >> contact.sleep_min_speed >> contact.sleep_min_wvel >> contact.flags;
    }
    // One check for all the values read into locals, made before the first assignment. The frame
    // was checked in read_coord(), and the flags need no test because they are not floating point.
    check_finite({mass,
                  xx.x,
                  xx.y,
                  xx.z,
                  xy.x,
                  xy.y,
                  xy.z,
                  density,
                  cog.x,
                  cog.y,
                  cog.z,
                  speed.x,
                  speed.y,
                  speed.z,
                  wvel.x,
                  wvel.y,
                  wvel.z,
                  max_speed,
                  max_wvel,
                  friction,
                  contact.restitution,
                  contact.tangential_restitution,
                  contact.static_friction,
                  contact.sleep_min_speed,
                  contact.sleep_min_wvel},
                 "body");
    fixed_ = fixed, mass_ = mass, density_ = density, cog_ = cog;
    frame_.SetCoord(coord);
    inertiaXX_ = xx, inertiaXY_ = xy;
    pos_dt_ = speed, wvel_ = wvel;
    limit_speed_ = limit, collide_ = collide, contact_ = contact;
    // Bits outside BF_ALL are dropped, so a stored record cannot set a flag this code does not
    // know.
    contact_.flags &= BF_ALL;
    SetMaxSpeed(max_speed), SetMaxWvel(max_wvel), SetFriction(friction);
}

ChMarker::ChMarker() { SetIdentifier(next_identifier()); }

// The laws are duplicated because each marker deletes its own. The copy names the same body
// without being entered in that body's list, and starts with no links referring to it.
ChMarker::ChMarker(const ChMarker &other)
    : ChObj(other), body_(other.body_), frame_(other.frame_), rest_(other.rest_), motion_axis_(other.motion_axis_),
      time_(other.time_), motion_type_(other.motion_type_)
{
    for (int i = 0; i < 4; i++) motion_[i] = other.motion_[i] ? other.motion_[i]->new_Duplicate() : nullptr;
}

ChMarker::~ChMarker()
{
    for (ChFunction *f : motion_) delete f;
    // Links hold plain pointers to their markers, so each slot naming this one is cleared. The
    // slots are written directly: going through attach() would erase entries of referring_ while
    // it is being walked.
    for (ChLinkMarkers *l : referring_) {
        if (l->marker1_ == this) l->marker1_ = nullptr;
        if (l->marker2_ == this) l->marker2_ = nullptr;
    }
}

// The frame always is the rest frame moved by the laws at the marker's time: a law given or
// taken moves the marker there.
void ChMarker::set_motion(int i, ChFunction *f)
{
    replace(motion_[i], f);
    frame_.SetCoord(moved_rest(time_));
}

void ChMarker::SetMotion_axis(const ChVector<double> &a)
{
    // An axis too short to have a direction is ignored and the former one stays. The negated test
    // also catches a NaN length.
    if (!(a.Length() > 1e-20)) return;
    motion_axis_ = a.GetNormalized();
    frame_.SetCoord(moved_rest(time_));
}

ChCoordsys<double> ChMarker::moved_rest(double time) const
{
    // The first three laws are offsets added to the rest position: a rest x of 1 and a law giving
    // 0.5 make 1.5. A missing law leaves its coordinate at rest.
    ChCoordsys<double> c = rest_;
    if (motion_[0]) c.pos.x += motion_[0]->Get_y(time);
    if (motion_[1]) c.pos.y += motion_[1]->Get_y(time);
    if (motion_[2]) c.pos.z += motion_[2]->Get_y(time);
    // The turn is multiplied on the right, so motion_axis_ is an axis of the rest frame and not of
    // the body.
    if (motion_[3]) c.rot = rest_.rot * Q_from_AngAxis(motion_[3]->Get_y(time), motion_axis_);
    return c;
}

void ChMarker::Copy(const ChMarker *source)
{
    if (!source) throw ChException("No marker to copy");
    if (source == this) return;
    SetName(source->GetName());
    // The identifier, the body and the referring links stay this marker's own. The time is copied
    // with the frame, because the frame is the one the laws give at that time.
    frame_ = source->frame_, rest_ = source->rest_, motion_axis_ = source->motion_axis_;
    time_ = source->time_, motion_type_ = source->motion_type_;
    // replace() is used rather than set_motion(), which would recompute the frame after each law,
    // with old and new laws mixed.
    for (int i = 0; i < 4; i++) replace(motion_[i], source->motion_[i] ? source->motion_[i]->new_Duplicate() : nullptr);
}

void ChMarker::Impose_Rel_Coord(const ChCoordsys<double> &rel)
{
    // The rotation is brought to unit length first; Qnorm() turns a zero or non-finite quaternion
    // into no rotation.
    ChCoordsys<double> c(rel.pos, Qnorm(rel.rot));
    frame_.SetCoord(c);
    // The rest frame is the one the laws, at the marker's time, move to `rel`: imposing the frame
    // the laws gave the marker again leaves the rest frame as it was.
    ChCoordsys<double> rest = c;
    // The reverse of moved_rest(): for an imposed x of 5 and a law giving 2, the rest x is 3, and
    // the law brings it back to 5.
    if (motion_[0]) rest.pos.x -= motion_[0]->Get_y(time_);
    if (motion_[1]) rest.pos.y -= motion_[1]->Get_y(time_);
    if (motion_[2]) rest.pos.z -= motion_[2]->Get_y(time_);
    // From c = rest * Q(angle) follows rest = c * Q(-angle); the opposite turn must stay on the
    // right.
    if (motion_[3]) rest.rot = Qnorm(c.rot * Q_from_AngAxis(-motion_[3]->Get_y(time_), motion_axis_));
    rest_ = rest;
}

void ChMarker::UpdateTime(double time)
{
    // The time is kept even when there is no law, since a law given later is evaluated at it.
    time_ = time;
    if (!motion_[0] && !motion_[1] && !motion_[2] && !motion_[3]) return;
    frame_.SetCoord(moved_rest(time));
}

double ChMarker::angle_rate(int order) const
{
    ChFunction *f = motion_[3];
    if (!f) return 0;
    // Order 1 is the first derivative; any other value gives the second.
    return order == 1 ? f->Get_y_dx(time_) : f->Get_y_dxdx(time_);
}

ChVector<double> ChMarker::law_rate(int order) const
{
    double d[3] = {0, 0, 0};
    // Each position law drives one axis, and an axis without a law has rate zero. The order is
    // read as in angle_rate().
    for (int i = 0; i < 3; i++)
        if (ChFunction *f = motion_[i]) d[i] = order == 1 ? f->Get_y_dx(time_) : f->Get_y_dxdx(time_);
    return ChVector<double>(d[0], d[1], d[2]);
}

ChVector<double> ChMarker::GetRelPos_dt() const { return law_rate(1); }
ChVector<double> ChMarker::GetRelPos_dtdt() const { return law_rate(2); }
// The angle law turns the marker about the axis, which that turn leaves where it is.
ChVector<double> ChMarker::GetRelWvel_loc() const { return motion_axis_ * angle_rate(1); }
ChVector<double> ChMarker::GetRelWacc_loc() const { return motion_axis_ * angle_rate(2); }

ChVector<double> ChMarker::GetAbsPos_dt() const
{
    // Without a body the marker's own frame is absolute, and the laws give the whole velocity.
    if (!body_) return GetRelPos_dt();
    // The arm starts at the centre of mass, so GetPos_dt() has to be the velocity of that point.
    // With a body turning at (0, 0, 2) and an arm of (3, 0, 0), the turn adds (0, 6, 0).
    const ChVector<double> r = GetAbsCoord().pos - body_->GetCenterOfMassAbs();
    return body_->GetPos_dt() + body_->GetWvel_par().Cross(r) + body_->GetRot().Rotate(GetRelPos_dt());
}

ChVector<double> ChMarker::GetAbsWvel_par() const
{
    // The law's rate is given in the marker's axes and must be turned into absolute ones before
    // the body's rate is added.
    const ChVector<double> w = GetAbsCoord().rot.Rotate(GetRelWvel_loc());
    return body_ ? body_->GetWvel_par() + w : w;
}

ChVector<double> ChMarker::GetAbsPos_dtdt() const
{
    if (!body_) return GetRelPos_dtdt();
    // The sum below has five parts: the body's linear acceleration, its angular acceleration
    // across the arm, the centripetal term, the Coriolis term with its factor 2, and the law's own
    // acceleration. With w = (0, 0, 2) and r = (3, 0, 0) the centripetal term is (-12, 0, 0).
    const ChVector<double> r = GetAbsCoord().pos - body_->GetCenterOfMassAbs();
    const ChVector<double> &w = body_->GetWvel_par();
    const ChQuaternion<double> &q = body_->GetRot();
    return body_->GetPos_dtdt() + body_->GetWacc_par().Cross(r) + w.Cross(w.Cross(r)) +
           w.Cross(q.Rotate(GetRelPos_dt())) * 2.0 + q.Rotate(GetRelPos_dtdt());
}

ChVector<double> ChMarker::GetAbsWacc_loc() const
{
    if (!body_) return GetRelWacc_loc();
    const ChQuaternion<double> abs = GetAbsCoord().rot;
    // The sum is made in absolute axes. Its last term is there because the body carries the
    // marker's axis round with it: even a steady relative turn changes direction.
    const ChVector<double> a =
        body_->GetWacc_par() + abs.Rotate(GetRelWacc_loc()) + body_->GetWvel_par().Cross(abs.Rotate(GetRelWvel_loc()));
    // The conjugate of the unit rotation undoes it and brings the sum into the marker's axes.
    return abs.GetConjugate().Rotate(a);
}

ChCoordsys<double> ChMarker::GetAbsCoord() const
{
    if (!body_) return frame_.GetCoord();
    const ChCoordsys<double> &b = body_->Frame().GetCoord();
    const ChCoordsys<double> &m = frame_.GetCoord();
    // The body's rotation stands on the left and is applied after the marker's own.
    // Impose_Abs_Coord() is the exact reverse and must keep the same order.
    return ChCoordsys<double>(b.TrasformLocalToParent(m.pos), b.rot * m.rot);
}

void ChMarker::Impose_Abs_Coord(const ChCoordsys<double> &abs)
{
    if (!body_) {
        Impose_Rel_Coord(abs);
        return;
    }
    // The absolute frame is rewritten as seen from the body, and the relative form then works out
    // the rest frame, so both ways of placing a marker treat the laws alike.
    const ChCoordsys<double> &b = body_->Frame().GetCoord();
    Impose_Rel_Coord(ChCoordsys<double>(b.TrasformParentToLocal(abs.pos), b.rot.GetConjugate() * abs.rot));
}

void ChMarker::UpdateExternalGeometry()
{
    if (ChExternalObject *ext = GetExternalObject()) ext->SetPos(GetAbsCoord());
}

void ChMarker::StreamOUT(ChStreamOutBinary &out) const
{
    // The marker's time is not stored, so the moved frame is written beside the rest frame: it
    // could not be worked out again from the laws alone.
    out.VersionWrite(2);
    ChObj::StreamOUT(out);
    write_frame(out, frame_);
    write_frame(out, ChFrame<double>(rest_));
    put_vec(out, motion_axis_);
    out << motion_type_;
    for (ChFunction *f : motion_) StreamOutFunctionOrNull(out, f);
}

void ChMarker::StreamIN(ChStreamInBinary &in)
{
    const int version = in.VersionRead();
    if (version != 1 && version != 2) throw ChException("Unknown version of a stored marker");
    ChObj::StreamIN(in);
    const ChCoordsys<double> c = read_coord(in, "marker");
    // A record of version 1 has only the frame. It then serves as the rest frame too, with Z as
    // the axis and no laws, so any laws the marker held are removed below.
    ChCoordsys<double> rest = c;
    ChVector<double> axis(0, 0, 1);
    int type = 0;
    // Until replace() takes them over, the laws belong to this function. The slots start null, so
    // the handler below can delete all four after a read that throws partway.
    ChFunction *laws[4] = {};
    if (version == 2) {
        rest = read_coord(in, "marker");
        axis = read_vec(in, "marker");
        in >> type;
        if (type < 0 || type > 2) throw ChException("A stored marker holds an unknown motion type");
        try {
            for (ChFunction *&f : laws) f = StreamInFunctionOrNull(in);
        } catch (...) {
            for (ChFunction *f : laws) delete f;
            throw;
        }
    }
    frame_.SetCoord(c);
    rest_ = rest;
    // An axis stored unit stays as stored (normalising it again may change its last bits).
    const double length = axis.Length();
    motion_axis_ = !(length > 1e-20)                 ? ChVector<double>(0, 0, 1)
                   : std::fabs(length - 1.0) < 1e-12 ? axis
                                                     : axis.GetNormalized();
    motion_type_ = type;
    // set_motion() would move the frame to this marker's own time, which need not be the time at
    // which the record was written.
    for (int i = 0; i < 4; i++) replace(motion_[i], laws[i]); // the frame as it was stored
}

// ---- forces ----

ChForce::ChForce() : modula_(new ChFunction_Const(1)) { SetIdentifier(next_identifier()); }

// The laws are duplicated, as each force deletes its own. The copy names the same body but is not
// entered in that body's list of forces.
ChForce::ChForce(const ChForce &other)
    : ChObj(other), body_(other.body_), mode_(other.mode_), frame_(other.frame_), align_(other.align_),
      vrelpoint_(other.vrelpoint_), vreldir_(other.vreldir_), mforce_(other.mforce_), time_(other.time_),
      modula_(other.modula_->new_Duplicate()), force_(other.force_)
{
    for (int i = 0; i < 3; i++) comp_[i] = other.comp_[i] ? other.comp_[i]->new_Duplicate() : nullptr;
    for (int i = 0; i < 3; i++) move_[i] = other.move_[i] ? other.move_[i]->new_Duplicate() : nullptr;
}

ChForce::~ChForce()
{
    delete modula_;
    for (ChFunction *f : comp_) delete f;
    for (ChFunction *f : move_) delete f;
}

void ChForce::Copy(const ChForce *source)
{
    if (!source) throw ChException("No force to copy");
    if (source == this) return;
    SetName(source->GetName());
    // The body and the time stay this force's own, as does the last computed force_ until the next
    // UpdateTime(). The point is copied as stored, so it is read relative to this force's own
    // body.
    mode_ = source->mode_, frame_ = source->frame_, align_ = source->align_;
    vrelpoint_ = source->vrelpoint_, vreldir_ = source->vreldir_, mforce_ = source->mforce_;
    SetModulation(source->modula_->new_Duplicate());
    for (int i = 0; i < 3; i++) set_comp(i, source->comp_[i] ? source->comp_[i]->new_Duplicate() : nullptr);
    for (int i = 0; i < 3; i++) set_move(i, source->move_[i] ? source->move_[i]->new_Duplicate() : nullptr);
}

ChVector<double> ChForce::GetVpoint() const
{
    // vrelpoint_ is in body coordinates while there is a body, and absolute otherwise.
    return body_ ? body_->Frame().TrasformLocalToParent(vrelpoint_) : vrelpoint_;
}

// The point is converted with the body the force has at this moment, so the body should be set
// before an absolute point is given.
void ChForce::SetVpoint(const ChVector<double> &p) { vrelpoint_ = body_ ? body_->Frame().TrasformParentToLocal(p) : p; }

ChVector<double> ChForce::GetDir() const
{
    // Only with BODY alignment does the direction turn with the body; otherwise vreldir_ is
    // already absolute.
    return body_ && align_ == BODY ? body_->Frame().GetA().Matr_x_Vect(vreldir_) : vreldir_;
}

void ChForce::SetDir(const ChVector<double> &d)
{
    // A vector too short to give a direction is ignored, and the former direction stays.
    if (!(d.Length() > 1e-20)) return;
    const ChVector<double> u = d.GetNormalized();
    // The transpose of a rotation matrix is its inverse, so this takes the absolute direction into
    // body axes and GetDir() gives it back.
    vreldir_ = body_ && align_ == BODY ? body_->Frame().GetA().MatrT_x_Vect(u) : u;
}

void ChForce::SetRelDir(const ChVector<double> &d)
{
    if (d.Length() > 1e-20) vreldir_ = d.GetNormalized();
}

void ChForce::SetModulation(ChFunction *f)
{
    // GetForce() and the copies use modula_ without a test, so it must not become null. On success
    // the force owns the function and the former one is deleted.
    if (!f) throw ChException("No modulation for a force");
    replace(modula_, f);
}

void ChForce::set_comp(int i, ChFunction *f) { replace(comp_[i], f); }
void ChForce::set_move(int i, ChFunction *f) { replace(move_[i], f); }

bool ChForce::TakeKeptPoint()
{
    // The kept point is used once: the flag is cleared before the point goes through SetVpoint(),
    // which reads it as absolute. A second call returns false.
    if (!point_kept_) return false;
    point_kept_ = false;
    SetVpoint(kept_point_);
    return true;
}

void ChForce::UpdateTime(double time)
{
    time_ = time;
    if (move_[0] || move_[1] || move_[2]) {
        // The laws set coordinates and do not add to them, unlike those of a marker. If only
        // move_[1] is given and yields 7, the point (1, 2, 3) becomes (1, 7, 3). In the WORLD
        // frame this is done on the absolute point, which is then converted back to follow the
        // body's present place.
        ChVector<double> p = frame_ == WORLD ? GetVpoint() : vrelpoint_;
        if (move_[0]) p.x = move_[0]->Get_y(time);
        if (move_[1]) p.y = move_[1]->Get_y(time);
        if (move_[2]) p.z = move_[2]->Get_y(time);
        if (frame_ == WORLD)
            SetVpoint(p);
        else
            vrelpoint_ = p;
    }
    force_ = GetForce(time);
}

ChVector<double> ChForce::GetForce(double time) const
{
    // The main part is direction times strength times modulation, and the component laws add to
    // it. A direction (1, 0, 0), strength 10, modulation 0.5 and a Y law giving 2 make (5, 2, 0)
    // when no body turns them.
    ChVector<double> f = GetDir() * (mforce_ * modula_->Get_y(time));
    ChVector<double> c(comp_[0] ? comp_[0]->Get_y(time) : 0, comp_[1] ? comp_[1]->Get_y(time) : 0,
                       comp_[2] ? comp_[2]->Get_y(time) : 0);
    // Only the components are turned here, because GetDir() has already turned the direction.
    if (body_ && align_ == BODY) c = body_->Frame().GetA().Matr_x_Vect(c);
    return f + c;
}

void ChForce::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(2);
    ChObj::StreamOUT(out);
    out << mode_ << frame_ << align_;
    put_vec(out, vrelpoint_);
    put_vec(out, vreldir_);
    out << mforce_;
    // The modulation is written without a null form since it is always there; the six laws after
    // it may be absent.
    StreamOutFunction(out, modula_);
    for (ChFunction *f : comp_) StreamOutFunctionOrNull(out, f);
    for (ChFunction *f : move_) StreamOutFunctionOrNull(out, f);
}

void ChForce::StreamIN(ChStreamInBinary &in)
{
    // Version 1 has no laws of the point.
    const int version = in.VersionRead();
    if (version != 1 && version != 2) throw ChException("Unknown version of a stored force");
    ChObj::StreamIN(in);
    int mode = 0, frame = 0, align = 0;
    in >> mode >> frame >> align;
    const ChVector<double> point = read_vec(in, "force"), dir = read_vec(in, "force");
    double mforce = 0;
    in >> mforce;
    check_finite({mforce}, "force");
    // Slot 0 is the modulation, 1 to 3 the component laws and 4 to 6 the laws of the point. They
    // belong to this function until the setters at the end take them, so a failed read deletes
    // what was read.
    ChFunction *laws[7] = {};
    try {
        laws[0] = StreamInFunction(in);
        // A version 1 record stops after slot 3. Slots 4 to 6 stay null, and set_move() below then
        // clears any laws of the point the force had.
        for (int i = 1; i < (version == 2 ? 7 : 4); i++) laws[i] = StreamInFunctionOrNull(in);
    } catch (...) {
        for (ChFunction *f : laws) delete f;
        throw;
    }
    SetMode(mode), SetFrame(frame), SetAlign(align);
    vrelpoint_ = point;
    // A stored direction with no usable length leaves the present one in place, as SetRelDir()
    // does.
    if (dir.Length() > 1e-20) vreldir_ = dir.GetNormalized();
    mforce_ = mforce;
    SetModulation(laws[0]);
    for (int i = 0; i < 3; i++) set_comp(i, laws[i + 1]);
    for (int i = 0; i < 3; i++) set_move(i, laws[i + 4]);
}

// ---- probes, control panels, events ----

ChProbe::ChProbe() { SetIdentifier(next_identifier()); }

void ChProbe::Copy(const ChProbe *source)
{
    if (!source) throw ChException("No probe to copy");
    // The name is all that is copied; the identifier and the external object stay the probe's own.
    SetName(source->GetName());
}

void ChProbe::Record(double time)
{
    // The probe hands the recording to its external object, and without one the call does nothing.
    if (ChExternalObject *ext = GetExternalObject()) ext->onChronoProbeRecord(time);
}

void ChProbe::Reset()
{
    if (ChExternalObject *ext = GetExternalObject()) ext->onChronoProbeReset();
}

void ChProbe::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChObj::StreamOUT(out);
}

void ChProbe::StreamIN(ChStreamInBinary &in)
{
    if (in.VersionRead() != 1) throw ChException("Unknown version of a stored probe");
    ChObj::StreamIN(in);
}

ChControls::ChControls() { SetIdentifier(next_identifier()); }

void ChControls::Copy(const ChControls *source)
{
    if (!source) throw ChException("No control panel to copy");
    SetName(source->GetName());
    js_start_ = source->js_start_, js_update_ = source->js_update_, js_step_ = source->js_step_;
    js_3dstep_ = source->js_3dstep_, panel_ = source->panel_;
}

bool ChControls::keep(std::string &field, const char *name)
{
    const std::string s = name ? name : "";
    // StreamIN() refuses names over the same limit, so a name kept here can be read back once
    // stored. A null name becomes the empty one, which means no script.
    if (s.size() > MAX_NAME) return false;
    field = s;
    return true;
}

bool ChExecuteScriptFile(const std::string &name)
{
    // No script is a success, even without an engine. A script that is named but has no engine to
    // run it is a failure.
    if (name.empty()) return true;
    ChJavascriptEngine *engine = GLOBAL_Vars ? GLOBAL_Vars->scripting_engine : nullptr;
    if (!engine) return false;
    size_t size = 0;
    // Scripts are small texts; a longer file is refused by the read.
    char *text = (char *)NqReadFileWhole(name.c_str(), (size_t)16 << 20, &size);
    if (!text) return false;
    // chjs_Eval() needs a place for its result text. The text is not used here; only success or
    // failure is passed on.
    char result[ChJavascriptEngine::RESULT_SIZE];
    const int ok = engine->chjs_Eval(text, result);
    NqFreeMem(text, size + 1);
    return ok != 0;
}

bool ChControls::ExecuteJsForStart() { return ChExecuteScriptFile(js_start_); }
bool ChControls::ExecuteJsForUpdate() { return ChExecuteScriptFile(js_update_); }
bool ChControls::ExecuteJsForStep() { return ChExecuteScriptFile(js_step_); }
bool ChControls::ExecuteJsFor3DStep() { return ChExecuteScriptFile(js_3dstep_); }

void ChControls::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChObj::StreamOUT(out);
    out << js_start_ << js_update_ << js_step_ << js_3dstep_ << panel_;
}

void ChControls::StreamIN(ChStreamInBinary &in)
{
    if (in.VersionRead() != 1) throw ChException("Unknown version of a stored control panel");
    ChObj::StreamIN(in);
    // The names are taken in the order StreamOUT() writes them. They wait here until all five have
    // passed the length test, so a refused record leaves the panel's files unchanged.
    std::string names[5];
    for (std::string &n : names) {
        in >> n;
        if (n.size() > MAX_NAME) throw ChException("A stored control panel names a file too long");
    }
    js_start_ = names[0], js_update_ = names[1], js_step_ = names[2], js_3dstep_ = names[3], panel_ = names[4];
}

// The ring has at least one place, because its size is used as a divisor in Record() and GetN().
ChEvents::ChEvents(int capacity) : ring_((size_t)(capacity > 0 ? capacity : 1), 0) {}

void ChEvents::Record(int code)
{
    // In a ring of 4 the place after 3 is 0, so once the ring is full each new code overwrites the
    // oldest.
    newest_ = (newest_ + 1) % (int)ring_.size();
    ring_[newest_] = code;
    if (count_ < (int)ring_.size()) count_++;
}

int ChEvents::GetN(int i) const
{
    // i is an age: 0 is the newest event. Past the recorded ones the answer is 0, which
    // GetEventName() shows as no event.
    if (i < 0 || i >= count_) return 0;
    const int n = (int)ring_.size();
    // The remainder of a negative number is negative or zero in C++, hence the added n: with n =
    // 4, newest_ = 1 and i = 3, -2 % 4 is -2, and (-2 + 4) % 4 gives place 2.
    return ring_[((newest_ - i) % n + n) % n];
}

const char *ChEvents::GetEventName(int code)
{
    static const char *const names[] = {"Setup",
                                        "Update",
                                        "Integration step",
                                        "Repeat time step!",
                                        "Assembly",
                                        "Limit",
                                        "NQ3D interface step",
                                        "Compute dY/dt",
                                        "Time step",
                                        "Collisions detected",
                                        "Unilateral openings",
                                        "Rewind to collision event"};
    // Codes count from 1 and the table from 0. The 12 is the table's length and must change with
    // it.
    return code >= 1 && code <= 12 ? names[code - 1] : "[No event..]";
}

ChLink::ChLink() { SetIdentifier(next_identifier()); }

void ChLink::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(2);
    ChObj::StreamOUT(out);
    // The flag is written as a whole number, which lets StreamIN() refuse any value but 0 and 1.
    out << (int)(disabled_ ? 1 : 0);
}

void ChLink::StreamIN(ChStreamInBinary &in)
{
    int version = in.VersionRead();
    if (version != 1 && version != 2) throw ChException("Unknown version of a stored link");
    ChObj::StreamIN(in);
    int disabled = 0;
    // A version 1 record has no flag, and its link comes out enabled.
    if (version >= 2) in >> disabled;
    if (disabled != 0 && disabled != 1) throw ChException("A stored link has no disabled flag");
    disabled_ = disabled == 1;
}

void ChLinkMarkers::ReferenceMarkers(ChMarker *m1, ChMarker *m2)
{
    SetMarkers(m1, m2);
    // The identifiers are kept beside the pointers because they are what is stored;
    // Reference_LM_byID() finds the markers again from them. A missing marker has identifier 0 and
    // makes the link invalid.
    markID1_ = m1 ? m1->GetIdentifier() : 0;
    markID2_ = m2 ? m2->GetIdentifier() : 0;
    SetValid(m1 && m2);
}

ChLinkMarkers::ChLinkMarkers(const ChLinkMarkers &other)
    : ChLink(other), markID1_(other.markID1_), markID2_(other.markID2_), relM(other.relM), relM_dt(other.relM_dt),
      relM_dtdt(other.relM_dtdt), relAngle(other.relAngle), relAxis(other.relAxis), relTime(other.relTime)
{
    // Going through SetMarkers() enters the copy in the lists of its markers. With the pointers
    // merely copied, a marker being destroyed would not know to clear them.
    SetMarkers(other.marker1_, other.marker2_);
}

// The link takes itself off its markers' lists, or their destructors would later write into a link
// that is gone.
ChLinkMarkers::~ChLinkMarkers() { SetMarkers(nullptr, nullptr); }

void ChLinkMarkers::attach(ChMarker *&slot, ChMarker *m)
{
    if (slot == m) return;
    if (slot) {
        std::vector<ChLinkMarkers *> &r = slot->referring_;
        // One entry is removed for one slot. A link with the same marker in both slots is listed
        // twice, so clearing one slot leaves the other registered.
        auto it = std::find(r.begin(), r.end(), this);
        if (it != r.end()) r.erase(it);
    }
    slot = m;
    if (m) m->referring_.push_back(this);
}

void ChLinkMarkers::ForgetMarker(ChMarker *marker)
{
    // Both slots are tested, as the same marker may stand in each.
    if (marker1_ == marker) SetMarker1(nullptr);
    if (marker2_ == marker) SetMarker2(nullptr);
}

void ChLinkMarkers::UpdateRelMarkerCoords(double time)
{
    // Without both markers there is no relative frame, and the last values stay.
    if (!marker1_ || !marker2_) return;
    const ChCoordsys<double> a = marker1_->GetAbsCoord(), b = marker2_->GetAbsCoord();
    // This is marker 1 as seen from marker 2, in marker 2's axes.
    ChCoordsys<double> rel(b.TrasformParentToLocal(a.pos), b.rot.GetConjugate() * a.rot);
    // q and -q are the same rotation. Keeping e0 from being negative holds relAngle between 0 and
    // pi.
    if (rel.rot.e0 < 0) rel.rot = ChQuaternion<double>(-rel.rot.e0, -rel.rot.e1, -rel.rot.e2, -rel.rot.e3);
    const double dt = time - relTime;
    // A second call at the same time, or a step back in time, leaves the rates as they were and
    // avoids dividing by zero.
    if (dt > 0 && std::isfinite(dt)) {
        // The former rate is saved before it is overwritten, for the second difference. If x goes
        // from 1 to 1.2 in 0.1, the rate is 2; with a former rate of 1 the acceleration is 10.
        const ChCoordsys<double> before = relM_dt;
        relM_dt.pos = (rel.pos - relM.pos) * (1.0 / dt);
        relM_dt.rot = Qscale(Qsub(rel.rot, relM.rot), 1.0 / dt);
        relM_dtdt.pos = (relM_dt.pos - before.pos) * (1.0 / dt);
        relM_dtdt.rot = Qscale(Qsub(relM_dt.rot, before.rot), 1.0 / dt);
    }
    // The new frame and time are stored after the differences, which need the former ones.
    relM = rel;
    relTime = time;
    const double s = rel.rot.GetVector().Length();
    // With e0 and s both 0.7071, atan2 gives pi/4 and the angle is pi/2. Using both parts keeps
    // small angles accurate and is not upset by a quaternion slightly off unit length.
    relAngle = 2 * std::atan2(s, rel.rot.e0);
    // With no turn there is no axis to read, so Z stands in and the division by zero is avoided.
    relAxis = s > 1e-20 ? rel.rot.GetVector() * (1.0 / s) : ChVector<double>(0, 0, 1);
}

void ChLinkMarkers::UpdateTime(double time)
{
    ChLink::UpdateTime(time);
    UpdateRelMarkerCoords(time);
}

void ChLinkMarkers::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    ChLink::StreamOUT(out);
    // Only the identifiers are stored. After a load the link has no markers until
    // ChSystem::Reference_LM_byID() looks them up.
    out << markID1_ << markID2_;
}

void ChLinkMarkers::StreamIN(ChStreamInBinary &in)
{
    int version = in.VersionRead();
    if (version != 1) throw ChException("Unknown version of a stored marker link");
    ChLink::StreamIN(in);
    in >> markID1_ >> markID2_;
    // The markers held before the load have nothing to do with the identifiers just read, so they
    // are let go.
    SetMarkers(nullptr, nullptr);
}

ChSystem::ChSystem(unsigned max_objects, double scene_size) : max_objects_(max_objects), scene_size_(scene_size)
{
    SetIdentifier(next_identifier());
}

ChSystem::~ChSystem() { Clear(); }

bool ChSystem::AddBody(ChSharedPtr<ChBody> body)
{
    // The insertion comes last, so a body refused by the other tests is not entered in held_. It
    // fails for an object the system already holds. The limit tested by full() is asked about
    // here, but not for markers or links.
    if (!body || full() || !held_.insert(body.get()).second) return false;
    bodies_.push_back(body);
    body->SetSystem(this);
    return true;
}

bool ChSystem::RemoveBody(ChBody *body)
{
    auto it =
        std::find_if(bodies_.begin(), bodies_.end(), [body](const ChSharedPtr<ChBody> &b) { return b.get() == body; });
    if (it == bodies_.end()) return false;
    // Markers on it stay in the system, on no body.
    for (const ChSharedPtr<ChMarker> &m : markers_)
        if (m->GetBody() == body) m->SetBody(nullptr);
    // The body is used for the last time before the erase below, which may drop the last reference
    // to it and destroy it.
    body->SetSystem(nullptr);
    held_.erase(body);
    bodies_.erase(it);
    return true;
}

namespace {

// Compares addresses along the whole list. Probes and control panels are checked this way, since
// they are not entered in held_.
template <class T>
bool holds(const std::vector<ChSharedPtr<T>> &list, const T *obj)
{
    for (const ChSharedPtr<T> &p : list)
        if (p.get() == obj) return true;
    return false;
}

// Removes the entry and keeps the order of the rest. The list may hold the last reference, so obj
// must not be used after the call.
template <class T>
bool drop(std::vector<ChSharedPtr<T>> &list, const T *obj)
{
    auto it = std::find_if(list.begin(), list.end(), [obj](const ChSharedPtr<T> &p) { return p.get() == obj; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

} // namespace

bool ChSystem::AddMarker(ChSharedPtr<ChMarker> marker)
{
    if (!marker || !held_.insert(marker.get()).second) return false;
    markers_.push_back(marker);
    marker->SetSystem(this);
    return true;
}

bool ChSystem::RemoveMarker(ChMarker *marker)
{
    // The address is looked up before the marker is touched, so a pointer the system does not
    // hold, null included, is turned away without being followed.
    if (!held_.count(marker)) return false;
    // Links on the marker let go of it but stay in the system; they are not removed with it.
    for (const ChSharedPtr<ChLink> &l : links_)
        if (ChLinkMarkers *lm = dynamic_cast<ChLinkMarkers *>(l.get())) lm->ForgetMarker(marker);
    marker->SetSystem(nullptr);
    held_.erase(marker);
    return drop(markers_, marker);
}

bool ChSystem::AddLink(ChSharedPtr<ChLink> link)
{
    if (!link || !held_.insert(link.get()).second) return false;
    links_.push_back(link);
    link->SetSystem(this);
    return true;
}

bool ChSystem::RemoveLink(ChLink *link)
{
    if (!held_.count(link)) return false;
    // The link is told before drop(), after which it may no longer exist.
    link->SetSystem(nullptr);
    held_.erase(link);
    return drop(links_, link);
}

ChMarker *ChSystem::SearchMarker(int identifier) const
{
    if (identifier == 0) return nullptr; // no identifier: markers not given one are never found
    // When several markers share an identifier, the first one added is found.
    for (const ChSharedPtr<ChMarker> &m : markers_)
        if (m->GetIdentifier() == identifier) return m.get();
    return nullptr;
}

// The markers are looked up by identifier in one table (the first of an identifier wins, as in
// SearchMarker), and the links kept are moved up in one pass: linear in the model's size.
int ChSystem::Reference_LM_byID()
{
    std::unordered_map<int, ChMarker *> by_id;
    by_id.reserve(markers_.size());
    for (const ChSharedPtr<ChMarker> &m : markers_)
        if (m->GetIdentifier() != 0) by_id.emplace(m->GetIdentifier(), m.get());
    auto find = [&by_id](int id) {
        auto it = by_id.find(id);
        return it == by_id.end() ? nullptr : it->second;
    };
    size_t kept = 0;
    for (size_t i = 0; i < links_.size(); i++) {
        ChLinkMarkers *lm = dynamic_cast<ChLinkMarkers *>(links_[i].get());
        ChMarker *m1 = lm ? find(lm->GetMarkID1()) : nullptr, *m2 = lm ? find(lm->GetMarkID2()) : nullptr;
        // Links that are not between markers have nothing to look up and are always kept. A marker
        // link needs both of its markers.
        if (!lm || (m1 && m2)) {
            if (lm) lm->ReferenceMarkers(m1, m2);
            // With links A, B and C and B dropped, C moves into place 1, kept ends at 2 and the
            // resize cuts the list there.
            if (kept != i) links_[kept] = links_[i];
            kept++;
            continue;
        }
        // The link is out of the model: it holds no marker the model let go of.
        lm->SetMarkers(nullptr, nullptr);
        // The link must be detached completely now: a later link moved into its place, or the
        // resize, may release the last reference to it.
        lm->SetValid(false);
        lm->SetSystem(nullptr);
        held_.erase(lm);
    }
    const int removed = (int)(links_.size() - kept);
    links_.resize(kept);
    return removed;
}

void ChSystem::Clear()
{
    // Lists are emptied through a local: an item's destructor that calls back into the system
    // finds it empty already.
    std::vector<ChSharedPtr<ChLinkContact>> contacts;
    contacts.swap(contacts_);
    std::vector<ChSharedPtr<ChLink>> links;
    // The swapped lists live until the end of the function. Their references are released only
    // then, after held_ and the counts have been reset.
    links.swap(links_);
    // Objects also held elsewhere survive the clearing, so their pointer to this system is taken
    // away.
    for (const ChSharedPtr<ChLink> &l : links) l->SetSystem(nullptr);
    std::vector<ChSharedPtr<ChMarker>> markers;
    markers.swap(markers_);
    for (const ChSharedPtr<ChMarker> &m : markers) m->SetSystem(nullptr);
    std::vector<ChSharedPtr<ChBody>> bodies;
    bodies.swap(bodies_);
    for (const ChSharedPtr<ChBody> &b : bodies) b->SetSystem(nullptr);
    std::vector<ChSharedPtr<ChProbe>> probes;
    probes.swap(probes_);
    std::vector<ChSharedPtr<ChControls>> controls;
    controls.swap(controls_);
    held_.clear();
    ncoords_ = ndoc_ = ndof_ = nredundancy_ = 0;
}

bool ChSystem::AddProbe(ChSharedPtr<ChProbe> probe)
{
    // An object already in the list is refused, so a probe is recorded once for each call of
    // RecordAllProbes().
    if (!probe || holds(probes_, probe.get())) return false;
    probes_.push_back(probe);
    return true;
}

bool ChSystem::AddControls(ChSharedPtr<ChControls> controls)
{
    if (!controls || holds(controls_, controls.get())) return false;
    controls_.push_back(controls);
    return true;
}

// The probes are walked on a copy of the list (each held by it): a probe's external object may
// change the system, or clear it, while it records.
void ChSystem::RecordAllProbes()
{
    const std::vector<ChSharedPtr<ChProbe>> probes = probes_;
    for (const ChSharedPtr<ChProbe> &p : probes) p->Record(ChTime);
}

void ChSystem::ResetAllProbes()
{
    const std::vector<ChSharedPtr<ChProbe>> probes = probes_;
    for (const ChSharedPtr<ChProbe> &p : probes) p->Reset();
}

bool ChSystem::ExecuteControlsJsForStart()
{
    // As with the probes, the walk is on a copy: a script may change the system while it runs.
    const std::vector<ChSharedPtr<ChControls>> controls = controls_;
    bool ok = true;
    // The call stands before "&& ok" on purpose. The other way round, the first failure would keep
    // the remaining panels' scripts from running.
    for (const ChSharedPtr<ChControls> &c : controls) ok = c->ExecuteJsForStart() && ok;
    return ok;
}

bool ChSystem::ExecuteControlsJsFor3DStep()
{
    const std::vector<ChSharedPtr<ChControls>> controls = controls_;
    bool ok = true;
    for (const ChSharedPtr<ChControls> &c : controls) ok = c->ExecuteJsFor3DStep() && ok;
    return ok;
}

bool ChSystem::SetStep(double dt)
{
    if (!std::isfinite(dt) || !(dt > 0)) return false;
    step_ = dt;
    return true;
}

bool ChSystem::SetStepMin(double dt)
{
    if (!std::isfinite(dt) || !(dt > 0)) return false;
    step_min_ = dt;
    return true;
}

bool ChSystem::SetStepMax(double dt)
{
    // The upper limit must be above the present lower one, so when both change the lower is set
    // first. With a lower limit of 0.01, a value of 0.01 is refused.
    if (!std::isfinite(dt) || !(dt > step_min_)) return false;
    step_max_ = dt;
    return true;
}

void ChSystem::UpdateExternalGeometry()
{
    // Each walk is on a temporary copy, which lives as long as its loop and holds the objects, so
    // a callback may add or remove some meanwhile.
    for (const ChSharedPtr<ChBody> &b : std::vector<ChSharedPtr<ChBody>>(bodies_))
        if (ChExternalObject *e = b->GetExternalObject()) e->onChronoChanged();
    for (const ChSharedPtr<ChMarker> &m : std::vector<ChSharedPtr<ChMarker>>(markers_))
        if (ChExternalObject *e = m->GetExternalObject()) e->onChronoChanged();
    for (const ChSharedPtr<ChLink> &l : std::vector<ChSharedPtr<ChLink>>(links_))
        if (ChExternalObject *e = l->GetExternalObject()) e->onChronoChanged();
    // The system has no list of forces, so they are reached through the bodies. The count is asked
    // again on each pass, as a callback may change it.
    for (const ChSharedPtr<ChBody> &b : std::vector<ChSharedPtr<ChBody>>(bodies_))
        for (int i = 0; i < b->GetNforces(); i++)
            if (ChExternalObject *e = b->GetForce(i)->GetExternalObject()) e->onChronoChanged();
}

void ChSystem::FileWriteCHR(ChStreamOutAscii &out)
{
    // The NqShown object lives until the end of the whole statement, so its text is valid during
    // the call. Keeping the pointer in a variable first would leave it dangling.
    out.Format("CHRONO SYSTEM \"%s\"\n", NqShown(GetName().c_str()).text);
    out.Format("time %g step %g tolerance %g iterations %d\n", ChTime, step_, tol_, iters_speed_);
    out.Format("gravity %g %g %g\n", G_acc_.x, G_acc_.y, G_acc_.z);
    out.Format("bodies %d markers %d links %d probes %d controls %d\n", GetNbodies(), GetNmarkers(), GetNlinks(),
               GetNprobes(), GetNcontrols());
    for (const ChSharedPtr<ChBody> &b : bodies_) {
        const ChCoordsys<double> &c = b->Frame().GetCoord();
        out.Format("BODY %d \"%s\" fixed %d mass %g pos %g %g %g rot %g %g %g %g\n", b->GetIdentifier(),
                   NqShown(b->GetName().c_str()).text, (int)b->GetBodyFixed(), b->GetMass(), c.pos.x, c.pos.y, c.pos.z,
                   c.rot.e0, c.rot.e1, c.rot.e2, c.rot.e3);
    }
    for (const ChSharedPtr<ChMarker> &m : markers_) {
        // The position is written in absolute coordinates, whatever body the marker is on; a
        // marker without a body shows body 0.
        const ChCoordsys<double> c = m->GetAbsCoord();
        out.Format("MARKER %d \"%s\" body %d pos %g %g %g\n", m->GetIdentifier(), NqShown(m->GetName().c_str()).text,
                   m->GetBody() ? m->GetBody()->GetIdentifier() : 0, c.pos.x, c.pos.y, c.pos.z);
    }
    for (const ChSharedPtr<ChLink> &l : links_) {
        // A link that is not between markers gives null here and is listed with markers 0 0.
        const ChLinkMarkers *lm = dynamic_cast<const ChLinkMarkers *>(l.get());
        out.Format("LINK %d \"%s\" class %s markers %d %d\n", l->GetIdentifier(), NqShown(l->GetName().c_str()).text,
                   l->GetRTTI()->GetName(), lm ? lm->GetMarkID1() : 0, lm ? lm->GetMarkID2() : 0);
    }
}

bool ChSystem::StepSettings::Valid() const
{
    const double factors[] = {impact_tol_factor, integration_tol_factor, constraint_tol_factor, prediction_tol_factor,
                              min_bounce_speed};
    // These factors may be zero, but the constraint factor is held to at least 1 by the last test.
    for (double f : factors)
        if (!std::isfinite(f) || f < 0) return false;
    const int flags[] = {norm_type, step_adaption, nr_closure, stiff_predictor, keep_assembled};
    for (int f : flags)
        if (f != 0 && f != 1) return false;
    return constraint_tol_factor >= 1 && pos_closure_cycle >= 1 && speed_closure_cycle >= 1 && predictor_order >= 1 &&
           collision_prediction >= 0;
}

bool ChSystem::SetStepSettings(const StepSettings &s)
{
    // The settings are taken as a whole or not at all.
    if (!s.Valid()) return false;
    step_settings_ = s;
    return true;
}

void ChSystem::StreamOUT(ChStreamOutBinary &out) const
{
    // StreamIN() reads in this same order. Everything from the step settings on came with version
    // 2, so a further field needs a higher version and its own test there.
    out.VersionWrite(2);
    ChObj::StreamOUT(out);
    out << ChTime << step_ << step_min_ << step_max_;
    put_vec(out, G_acc_);
    out << tol_ << maxiter_ << iters_speed_ << iters_stab_ << omega_ << integration_type_ << lcp_solver_type_
        << max_recovery_speed_;
    const StepSettings &k = step_settings_;
    out << k.norm_type << k.step_adaption << k.nr_closure << k.pos_closure_cycle << k.speed_closure_cycle
        << k.impact_tol_factor << k.integration_tol_factor << k.constraint_tol_factor << k.stiff_predictor
        << k.predictor_order << k.prediction_tol_factor << k.collision_prediction << k.min_bounce_speed;
    // The array's length is not written, so changing it changes the format.
    for (int a : k.application) out << a;
    out << k.keep_assembled;
    out << std::string(GetJsForStartFile()) << std::string(GetJsForUpdateFile()) << std::string(GetJsForStepFile())
        << std::string(GetJsFor3DStepFile());
}

void ChSystem::StreamIN(ChStreamInBinary &in)
{
    const int version = in.VersionRead();
    if (version < 1 || version > 2) throw ChException("Unknown version of a stored system");
    ChObj::StreamIN(in);
    // All values go into locals first, so that a refused record leaves the system's settings as
    // they were. The base part read above has already set the name and identifier.
    double t = 0, step = 0, smin = 0, smax = 0, tol = 0, omega = 0, recovery = 0;
    int maxiter = 0, iters = 0, stab = 0, integ = 0, lcp = 0;
    in >> t >> step >> smin >> smax;
    const ChVector<double> g = read_vec(in, "system");
    in >> tol >> maxiter >> iters >> stab >> omega >> integ >> lcp >> recovery;
    check_finite({t, step, smin, smax, tol, omega, recovery}, "system");
    // The limits must satisfy 0 < smin < smax, and omega must lie strictly between 0 and 2. The
    // step itself need only be positive; it is not compared with the limits.
    if (!(step > 0) || !(smin > 0) || !(smax > smin) || !(tol > 0) || maxiter < 1 || iters < 1 || stab < 0 ||
        !(omega > 0 && omega < 2) || recovery < 0)
        throw ChException("A stored system holds settings out of their ranges");
    // The step settings and script names start from the present ones, which is what a version 1
    // record leaves in place.
    StepSettings k = step_settings_;
    std::string scripts[4] = {GetJsForStartFile(), GetJsForUpdateFile(), GetJsForStepFile(), GetJsFor3DStepFile()};
    if (version >= 2) {
        in >> k.norm_type >> k.step_adaption >> k.nr_closure >> k.pos_closure_cycle >> k.speed_closure_cycle >>
            k.impact_tol_factor >> k.integration_tol_factor >> k.constraint_tol_factor >> k.stiff_predictor >>
            k.predictor_order >> k.prediction_tol_factor >> k.collision_prediction >> k.min_bounce_speed;
        for (int &a : k.application) in >> a;
        in >> k.keep_assembled;
        if (!k.Valid()) throw ChException("A stored system holds step settings out of their ranges");
        for (std::string &name : scripts) {
            in >> name;
            // The limit is the one control panels use for their script names.
            if (name.size() > ChControls::MAX_NAME) throw ChException("A stored system names a script file too long");
        }
    }
    // From here on nothing is refused with an exception of this function's own: the values have
    // passed their tests and are put in place together.
    ChTime = t, step_ = step, step_min_ = smin, step_max_ = smax, G_acc_ = g, tol_ = tol, maxiter_ = maxiter;
    iters_speed_ = iters, iters_stab_ = stab, omega_ = omega;
    SetIntegrationType(integ), SetLcpSolverType(lcp);
    max_recovery_speed_ = recovery;
    step_settings_ = k;
    version_read_ = version;
    SetJsForStartFile(scripts[0].c_str()), SetJsForUpdateFile(scripts[1].c_str());
    SetJsForStepFile(scripts[2].c_str()), SetJsFor3DStepFile(scripts[3].c_str());
}

// These objects exist for their constructors, which run while the program's static objects are
// being set up. The code here does not refer to them again.
static ChClassRegister<ChBody> register_body;
static ChClassRegister<ChMarker> register_marker;
static ChClassRegister<ChForce> register_force;
static ChClassRegister<ChLink> register_link;
static ChClassRegister<ChLinkMarkers> register_link_markers;
static ChClassRegister<ChProbe> register_probe;
static ChClassRegister<ChControls> register_controls;

} // namespace chrono

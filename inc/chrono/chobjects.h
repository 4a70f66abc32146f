// The multibody library's data objects: the named, identified object base with its external
// object (the application's view of what the library object stands for), bodies, markers and
// the links between markers and the system that holds them. Solvers and collision models come
// with later parts.
#pragma once

#include <string>
#include <vector>

#include "chrono/chcore.h"
#include "chrono/chfunction.h"
#include "chrono/chmath.h"
#include "chrono/chstream.h"

namespace chrono {

class ChBody;
class ChSystem;
namespace collision {
class ChCollisionModel;
}
using collision::ChCollisionModel;

// What the library asks of the application object behind one of its objects. The defaults
// answer nothing: no name, no children, the rest pose, (0, 0, 0) for evaluations.
class ChExternalObject {
    CH_RTTI_ROOT(ChExternalObject)
  public:
    virtual ~ChExternalObject() = default;
    // A copy on the same application object; the caller owns it.
    virtual ChExternalObject *new_Duplicate() { return new ChExternalObject(*this); }
    virtual char *GetName() { return nullptr; }
    virtual void onChronoChanged() {}
    virtual void onChronoProbeRecord(double time) { (void)time; }
    virtual void onChronoProbeReset() {}
    // Adds the collision shapes of the application object to `model`; nonzero when it did.
    virtual int onAddCollisionGeometries(ChCollisionModel *model, ChBody *body, int level, ChVector<double> *center,
                                         ChMatrix33<double> *rotation)
    {
        (void)model, (void)body, (void)level, (void)center, (void)rotation;
        return 0;
    }
    virtual ChExternalObject *GetNthChild(int n)
    {
        (void)n;
        return nullptr;
    }
    // A new external object (the caller owns it) on the child of that name, NULL without one.
    virtual ChExternalObject *GetChildByName(char *name)
    {
        (void)name;
        return nullptr;
    }
    virtual ChCoordsys<double> GetPos() { return ChCoordsys<double>(); }
    virtual void SetPos(ChCoordsys<double> cs) { (void)cs; }
    virtual ChVector<double> Eval(double u, double v, double w)
    {
        (void)u, (void)v, (void)w;
        return ChVector<double>();
    }
    virtual ChVector<double> Normal(double u, double v, double w)
    {
        (void)u, (void)v, (void)w;
        return ChVector<double>();
    }
};

// A named object with an identifier and an external object, which it owns.
class ChObj : public ChShared {
    CH_RTTI_ROOT(ChObj)
  public:
    ChObj() = default;
    ChObj(const ChObj &other);
    ChObj &operator=(const ChObj &) = delete;
    ~ChObj() override;
    const std::string &GetName() const { return name_; }
    void SetName(const std::string &name) { name_ = name; }
    int GetIdentifier() const { return identifier_; }
    void SetIdentifier(int id) { identifier_ = id; }
    // Keeps a duplicate of `external` (NULL: none), deleting the one it had.
    void SetExternalObject(ChExternalObject *external);
    ChExternalObject *GetExternalObject() const { return external_; }
    // Name and identifier, after a version number.
    virtual void StreamOUT(ChStreamOutBinary &out) const;
    virtual void StreamIN(ChStreamInBinary &in);

  private:
    std::string name_;
    int identifier_ = 0;
    ChExternalObject *external_ = nullptr;
};

// A rigid body: a frame, a mass and a fixed flag.
class ChBody : public ChObj {
    CH_RTTI(ChBody, ChObj)
  public:
    ChBody();
    void SetBodyFixed(bool fixed) { fixed_ = fixed; }
    bool GetBodyFixed() const { return fixed_; }
    double GetMass() const { return mass_; }
    void SetMass(double mass) { mass_ = mass; }
    // The inertia tensor's diagonal (Ixx, Iyy, Izz) and its off-diagonal elements (xy, xz, yz).
    const ChVector<double> &GetInertiaXX() const { return inertiaXX_; }
    const ChVector<double> &GetInertiaXY() const { return inertiaXY_; }
    void SetInertiaXX(const ChVector<double> &v) { inertiaXX_ = v; }
    void SetInertiaXY(const ChVector<double> &v) { inertiaXY_ = v; }
    // The density its mass is computed from.
    double GetDensity() const { return density_; }
    void SetDensity(double density) { density_ = density; }
    ChFrame<double> &Frame() { return frame_; }
    const ChFrame<double> &Frame() const { return frame_; }
    // Moves the application object of the external object to the body's frame.
    void UpdateExternalGeometry();
    // Version 3: the object's record, the fixed flag, the mass, the frame, the inertia and the
    // density (a record of version 1 or 2 is read too); a value that is not finite is refused.
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  private:
    bool fixed_ = false;
    double mass_ = 1.0;
    ChVector<double> inertiaXX_{1, 1, 1};
    ChVector<double> inertiaXY_{0, 0, 0};
    double density_ = 1000.0;
    ChFrame<double> frame_;
};

// A frame attached to a body (not owned).
class ChMarker : public ChObj {
    CH_RTTI(ChMarker, ChObj)
  public:
    ChMarker();
    // A copy is on the same body, in no system.
    ChMarker(const ChMarker &other) : ChObj(other), body_(other.body_), frame_(other.frame_) {}
    ChBody *GetBody() const { return body_; }
    void SetBody(ChBody *body) { body_ = body; }
    // The system that holds the marker, NULL while none does.
    ChSystem *GetSystem() const { return system_; }
    void SetSystem(ChSystem *system) { system_ = system; }
    ChFrame<double> &Frame() { return frame_; }
    const ChFrame<double> &Frame() const { return frame_; }
    // The absolute frame: the body's frame applied to the marker's own.
    ChCoordsys<double> GetAbsCoord() const;
    // Makes the absolute frame `abs`: the marker's own frame becomes `abs` seen from its body.
    void Impose_Abs_Coord(const ChCoordsys<double> &abs);
    void UpdateExternalGeometry();
    // Version 1: the object's record (name, identifier) and the frame on the body; the body is
    // not stored. A value that is not finite is refused.
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  private:
    ChBody *body_ = nullptr;
    ChSystem *system_ = nullptr;
    ChFrame<double> frame_;
};

class ChSystem;

// A force applied to a body (not owned); the kinds of forces come with the physics objects.
class ChForce : public ChObj {
    CH_RTTI(ChForce, ChObj)
  public:
    ChForce() = default;
    ChBody *GetBody() const { return body_; }
    void SetBody(ChBody *body) { body_ = body; }

  private:
    ChBody *body_ = nullptr;
};

// A constraint or force between parts of a system; the kinds of links are subclasses.
class ChLink : public ChObj {
    CH_RTTI(ChLink, ChObj)
  public:
    ChLink();
    // A copy is in no system.
    ChLink(const ChLink &other) : ChObj(other) {}
    // A copy; the caller owns it.
    virtual ChLink *new_Duplicate() { return new ChLink(*this); }
    ChSystem *GetSystem() const { return system_; }
    void SetSystem(ChSystem *system) { system_ = system; }
    // The link at the system's time.
    virtual void Update(double time) { (void)time; }
    // The application's time moved from `prev_time` to `time` outside a simulation.
    virtual void UpdatedExternalTime(double prev_time, double time) { (void)prev_time, (void)time; }
    // The link's time-dependent data at `time`, which becomes its current time.
    virtual void UpdateTime(double time) { ChTime = time; }
    double GetChTime() const { return ChTime; }
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  protected:
    double ChTime = 0;

  private:
    ChSystem *system_ = nullptr;
};

// A link between two markers (not owned), which it also knows by their identifiers: a link read
// back from a stream has only the identifiers until its system references the markers again.
class ChLinkMarkers : public ChLink {
    CH_RTTI(ChLinkMarkers, ChLink)
  public:
    ChLinkMarkers() = default;
    ChLink *new_Duplicate() override { return new ChLinkMarkers(*this); }
    ChMarker *GetMarker1() const { return marker1_; }
    ChMarker *GetMarker2() const { return marker2_; }
    int GetMarkID1() const { return markID1_; }
    int GetMarkID2() const { return markID2_; }
    void SetMarkID1(int id) { markID1_ = id; }
    void SetMarkID2(int id) { markID2_ = id; }
    // Takes both markers (NULL: none) and their identifiers.
    void ReferenceMarkers(ChMarker *m1, ChMarker *m2);
    // Takes both markers (NULL: none), keeping the identifiers the link knows them by.
    void SetMarkers(ChMarker *m1, ChMarker *m2) { marker1_ = m1, marker2_ = m2; }
    // Forgets a marker that goes away; its identifier is kept.
    void ForgetMarker(ChMarker *marker);
    // Marker 1 seen from marker 2 at the last update, and the angle (radians, 0 to pi) and
    // axis of that relative rotation.
    const ChCoordsys<double> &GetRelM() const { return relM; }
    const ChCoordsys<double> &GetRelM_dt() const { return relM_dt; }
    double GetRelAngle() const { return relAngle; }
    const ChVector<double> &GetRelAxis() const { return relAxis; }
    // The relative coordinates from the two markers (unchanged while one is missing); the
    // derivative by difference from the previous update when the time moved forward.
    void UpdateRelMarkerCoords(double time);
    void UpdateTime(double time) override;
    // After the link's own record, the two marker identifiers.
    void StreamOUT(ChStreamOutBinary &out) const override;
    void StreamIN(ChStreamInBinary &in) override;

  private:
    ChMarker *marker1_ = nullptr;
    ChMarker *marker2_ = nullptr;
    int markID1_ = 0;
    int markID2_ = 0;

  protected:
    ChCoordsys<double> relM;
    ChCoordsys<double> relM_dt{ChVector<double>(), ChQuaternion<double>(0, 0, 0, 0)};
    double relAngle = 0;
    ChVector<double> relAxis{0, 0, 1};
    double relTime = 0;
};

// A multibody system: the bodies, markers and links it holds, each by one reference.
class ChSystem : public ChObj {
    CH_RTTI(ChSystem, ChObj)
  public:
    // At most `max_objects` bodies, in a scene about `scene_size` wide.
    explicit ChSystem(unsigned max_objects = 16000, double scene_size = 500.0);
    ~ChSystem() override;
    // Adds the body (one more reference to it); false when the system is full or holds it already.
    bool AddBody(ChSharedPtr<ChBody> body);
    bool RemoveBody(ChBody *body);
    // Adds the marker (one more reference); false when the system is full or holds it already.
    bool AddMarker(ChSharedPtr<ChMarker> marker);
    // Removes the marker; the links on it forget it.
    bool RemoveMarker(ChMarker *marker);
    // Adds the link (one more reference) and makes it the system's; false as for bodies.
    bool AddLink(ChSharedPtr<ChLink> link);
    bool RemoveLink(ChLink *link);
    // Links, then markers, then bodies.
    void Clear();
    int GetNbodies() const { return (int)bodies_.size(); }
    ChBody *GetBody(int i) const { return i >= 0 && i < GetNbodies() ? bodies_[i].get() : nullptr; }
    int GetNmarkers() const { return (int)markers_.size(); }
    ChMarker *GetMarker(int i) const { return i >= 0 && i < GetNmarkers() ? markers_[i].get() : nullptr; }
    int GetNlinks() const { return (int)links_.size(); }
    ChLink *GetLink(int i) const { return i >= 0 && i < GetNlinks() ? links_[i].get() : nullptr; }
    // The marker of that identifier, NULL when the system holds none and for 0 (no identifier).
    ChMarker *SearchMarker(int identifier) const;
    // Every marker link takes the markers of its two identifiers again; a link of which a marker
    // is not in the system is removed. The number of links removed.
    int Reference_LM_byID();
    unsigned GetMaxObjects() const { return max_objects_; }
    double GetSceneSize() const { return scene_size_; }

  private:
    bool full() const { return bodies_.size() + markers_.size() + links_.size() >= max_objects_; }
    std::vector<ChSharedPtr<ChBody>> bodies_;
    std::vector<ChSharedPtr<ChMarker>> markers_;
    std::vector<ChSharedPtr<ChLink>> links_;
    unsigned max_objects_;
    double scene_size_;
};

} // namespace chrono

// The paste handlers around a paste of physics objects: copies that carry their sources'
// identifiers get fresh ones, a pasted link is bound to the pasted markers (or left without
// markers), a scene link between two pasted markers is copied beside its source, a force keeps
// its identifier, and a scene without a system is left as it is.
#include "nqobj/nqcube.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRforce.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHpasteNqD.h"
#include "movira_fixture.h"

namespace {

using namespace chrono;

class MoviraPaste : public MoviraTest {
  protected:
    // The attribute writes a pointer through an untyped argument, so the compiler cannot check T
    // against the tag; each caller has to pair them correctly.
    template <class T>
    T *item(NqOBJ *obj, NqINT tag)
    {
        T *p = nullptr;
        NqGetAttrs(obj, tag, &p, NqTAG_END);
        return p;
    }
    ChMarker *marker(NqOBJ *m) { return item<ChMarker>(m, ChMARKERA_Marker); }
    // Gives nullptr for an object without a link as well as for a link that is not a
    // ChLinkMarkers. pasted() relies on this to tell links from markers and forces.
    ChLinkMarkers *link(NqOBJ *l) { return dynamic_cast<ChLinkMarkers *>(item<ChLink>(l, ChLINKA_Link)); }
    // The scene system as the rebuild leaves it: the bodies with their markers, and the links.
    void fill_scene_system(std::initializer_list<NqOBJ *> bodies, std::initializer_list<NqOBJ *> markers,
                           std::initializer_list<NqOBJ *> links)
    {
        ChSystem *s = GLOBAL_VarsNqD->scene_system;
        for (NqOBJ *b : bodies) {
            ChBody *lib = item<ChBody>(b, ChBODYA_Body);
            // The shared pointer releases one reference when it goes, so one is added for it
            // first. Without this the system would give up the reference that the scene object
            // holds. Markers and links below are treated the same way.
            lib->AddRef();
            s->AddBody(ChSharedPtr<ChBody>(lib));
        }
        for (NqOBJ *m : markers) {
            NqOBJ *body = nullptr;
            NqGetAttrs(m, NqPRIMA_Parent, &body, NqTAG_END);
            // The marker's body is taken from its parent in the scene, so a marker must lie
            // directly under a Body object.
            marker(m)->SetBody(item<ChBody>(body, ChBODYA_Body));
            marker(m)->AddRef();
            s->AddMarker(ChSharedPtr<ChMarker>(marker(m)));
        }
        for (NqOBJ *l : links) {
            ChLink *lib = item<ChLink>(l, ChLINKA_Link);
            lib->AddRef();
            s->AddLink(ChSharedPtr<ChLink>(lib));
        }
    }
    // A pasted copy as the clipboard gives it: its library object carries the source's
    // identifier (and a link its source's marker identifiers).
    NqOBJ *pasted(NqOBJ *source, NqINT tag)
    {
        NqOBJ *copy = (NqOBJ *)NqSendMsgA(source, NqRM_COPY, NULL);
        if (!copy) return nullptr;
        // The copy is deliberately made to clash with its source, since resolving that clash is
        // the work of the handlers under test.
        item<ChObj>(copy, tag)->SetIdentifier(item<ChObj>(source, tag)->GetIdentifier());
        if (ChLinkMarkers *a = link(source)) {
            ChLinkMarkers *b = link(copy);
            // The copied link still points to the source's markers here. If the handlers did
            // nothing, the checks on the pasted link would find m1 and m2.
            b->SetMarkers(a->GetMarker1(), a->GetMarker2());
            b->SetMarkID1(a->GetMarkID1());
            b->SetMarkID2(a->GetMarkID2());
        }
        return add(copy);
    }
    static int count(NqOBJ *level)
    {
        // The ordinals start at 0 and the first one without an object ends the loop, so n is then
        // the number of direct children; deeper levels are not counted.
        int n = 0;
        while (NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)(intptr_t)n)) n++;
        return n;
    }

    // These stay null until scene_with_link() is called, so a test that skips it must not use
    // them.
    NqOBJ *body = nullptr, *m1 = nullptr, *m2 = nullptr, *l = nullptr;
    // scene { Body { m1, m2 }, Link (m1, m2) }
    void scene_with_link()
    {
        body = make(ChCLID_BODY);
        m1 = make(ChCLID_MARKER, body);
        m2 = make(ChCLID_MARKER, body);
        l = make(ChCLID_LINK);
        // Fixed, high identifiers give the tests a known upper bound: a fresh one has to be above
        // 100502.
        NqSetAttrs(m1, ChMARKERA_MarkerID, 100501, NqTAG_END);
        NqSetAttrs(m2, ChMARKERA_MarkerID, 100502, NqTAG_END);
        link(l)->ReferenceMarkers(marker(m1), marker(m2));
        fill_scene_system({body}, {m1, m2}, {l});
    }
};

TEST_F(MoviraPaste, APastedLinkIsBoundToThePastedMarkersAndAllGetFreshIdentifiers)
{
    scene_with_link();
    void *context = CH_paste_begin(nullptr, nullptr);
    ASSERT_NE(context, nullptr);
    // All three copies are in the scene before the first is made unique, and the link is handled
    // after its markers.
    NqOBJ *c1 = pasted(m1, ChMARKERA_Marker), *c2 = pasted(m2, ChMARKERA_Marker), *cl = pasted(l, ChLINKA_Link);
    for (NqOBJ *o : {c1, c2}) EXPECT_EQ(CH_paste_make_unique(o, context), 1);
    EXPECT_EQ(CH_paste_make_unique(cl, context), 1);
    // The bindings are checked only after this call, when the paste as a whole is finished. The
    // context belongs to this one paste and is not used again.
    CH_paste_end(context);
    EXPECT_EQ(link(cl)->GetMarker1(), marker(c1));
    EXPECT_EQ(link(cl)->GetMarker2(), marker(c2));
    EXPECT_EQ(link(cl)->GetMarkID1(), marker(c1)->GetIdentifier());
    EXPECT_EQ(link(l)->GetMarker1(), marker(m1)) << "the source keeps its markers";
    EXPECT_EQ(link(l)->GetMarker2(), marker(m2));
    // All four pairs are compared, so a copy may share an identifier neither with its own source
    // nor with the other marker.
    for (NqOBJ *c : {c1, c2})
        for (NqOBJ *o : {m1, m2}) EXPECT_NE(marker(c)->GetIdentifier(), marker(o)->GetIdentifier());
    EXPECT_NE(item<ChLink>(cl, ChLINKA_Link)->GetIdentifier(), item<ChLink>(l, ChLINKA_Link)->GetIdentifier());
    NqINT id = 0;
    NqGetAttrs(c1, ChMARKERA_MarkerID, &id, NqTAG_END);
    EXPECT_GT(id, 100502) << "above the scene's identifiers";
}

TEST_F(MoviraPaste, MarkersPastedWithoutTheirLinkGetACopyOfItBesideIt)
{
    scene_with_link();
    // Counted before the paste. The two markers are added straight to the scene and not to the
    // body, so they count as direct children too.
    const int before = count(scene);
    void *context = CH_paste_begin(nullptr, nullptr);
    NqOBJ *c1 = pasted(m1, ChMARKERA_Marker), *c2 = pasted(m2, ChMARKERA_Marker);
    CH_paste_make_unique(c1, context);
    CH_paste_make_unique(c2, context);
    CH_paste_end(context);
    ASSERT_EQ(count(scene), before + 3) << "the two markers and the copied link";
    // Ordinals start at 0, so the pasted markers are at `before` and `before + 1` and the copied
    // link follows at `before + 2`. With 2 children before the paste, that is ordinal 4.
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(scene, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)(intptr_t)(before + 2));
    ASSERT_TRUE(copy && NqObjectIsOfKind(copy, ChCLID_LINK));
    EXPECT_EQ(link(copy)->GetMarker1(), marker(c1));
    EXPECT_EQ(link(copy)->GetMarker2(), marker(c2));
    EXPECT_EQ(link(copy)->GetMarkID2(), marker(c2)->GetIdentifier());
    EXPECT_EQ(link(l)->GetMarker1(), marker(m1));
}

TEST_F(MoviraPaste, ALinkPastedAloneHasNoMarkersAndAForceKeepsItsIdentifier)
{
    scene_with_link();
    NqOBJ *force = make(ChCLID_FORCE, body);
    void *context = CH_paste_begin(nullptr, nullptr);
    // No marker is pasted along, so there is nothing for the link to be bound to, and it must also
    // let go of the source's markers that pasted() gave it.
    NqOBJ *cl = pasted(l, ChLINKA_Link), *cf = pasted(force, ChFORCEA_Force);
    // Read before the handler runs; it equals the source's identifier, which a marker or a link
    // would lose at this point.
    const int force_id = item<ChObj>(cf, ChFORCEA_Force)->GetIdentifier();
    CH_paste_make_unique(cl, context);
    CH_paste_make_unique(cf, context);
    NqOBJ *cube = make(NqCLID_CUBE);
    EXPECT_EQ(CH_paste_make_unique(cube, context), 1) << "not a physics object";
    CH_paste_end(context);
    EXPECT_EQ(link(cl)->GetMarker1(), nullptr);
    EXPECT_EQ(link(cl)->GetMarker2(), nullptr);
    EXPECT_EQ(item<ChObj>(cf, ChFORCEA_Force)->GetIdentifier(), force_id);
}

TEST_F(MoviraPaste, WithoutASceneSystemNothingChanges)
{
    // The system is only hidden for the length of the test. The pointer is kept and put back at
    // the end, so that the globals record has its system again.
    ChSystem *kept = GLOBAL_VarsNqD->scene_system;
    GLOBAL_VarsNqD->scene_system = nullptr;
    NqOBJ *m = make(ChCLID_MARKER);
    const int id = marker(m)->GetIdentifier();
    // Even without a system a context is returned, so the caller can go through the same begin,
    // make-unique and end sequence in both cases.
    void *context = CH_paste_begin(nullptr, nullptr);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(CH_paste_make_unique(m, context), 1);
    CH_paste_end(context);
    EXPECT_EQ(marker(m)->GetIdentifier(), id);
    GLOBAL_VarsNqD->scene_system = kept;
}

} // namespace

// Every page, bar and control gadget nqhost registers (its libraries, its gadget libraries as
// app/nqhostgadgets.h lists them and the plug-ins of the build), through the field reference (primgad/fieldref.h). Each field of a class's Sheet shows
// its attribute as the record of its class has it: a widget of the record's type, the record's
// unit, its bound as the widget's range (a range of the widget's own lies inside the bound and
// does not restate it), as many labels as the record has values (a choice with a span of its own:
// as many as the span holds). Over two objects of a page's
// class that differ, a press, a release without a change, a loss of focus and a refresh write
// nothing and make no undo step (support/mixed_pages.h), and an edit of each value widget over
// both is one undo step. A class that shows fields without a Sheet fails unless
// nqfieldref_exceptions.h lists it; a listed class with a Sheet fails too.
#include <dlfcn.h>
#include <stdio.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/nqhostgadgets.h"
#include "nqfieldref_exceptions.h"
#include "nqgad/nqprpgad.h"
#include "nqia/nqiagad.h"
#include "oops/nqplugins.h"
#include "primgad/fieldref.h"
#include "selgad/s3primgd.h"
#include "support/host_libraries.h"
#include "support/mixed_pages.h"
#include "support/nqtestdirs.h"

namespace {

using fieldref::Kind;

// The classes that show fields: below one of these roots.
struct Owner {
    NqCLID root;
    const char *what;
};
const Owner owners[] = {
    {NqCLID_PROPERTIESGADGETS, "page"},
    {NqCLID_PRIMTOOLGADGET, "bar"},
    {NqCLID_IACONTROLGADGET, "control gadget"},
};

const Owner *owner_of(NqCLASS *cl)
{
    for (NqCLASS *c = cl->super; c; c = c->super)
        for (const Owner &o : owners)
            if (c->object.clid == o.root) return &o;
    return nullptr;
}

std::string name_of(NqCLASS *cl) { return cl->object.name ? cl->object.name : std::to_string(cl->object.clid); }

// The record types a widget of each kind shows.
bool kind_shows(Kind k, NqTYPEID t)
{
    switch (k) {
    case Kind::FLOAT:
    case Kind::TIME:
    case Kind::CHANNEL_VALUE: return t == NqTID_FLOAT;
    case Kind::VECTOR:
    case Kind::SHOWN: return t == NqTID_VECTOR;
    case Kind::INT:
    case Kind::INTVALUE:
    case Kind::COUNT: return t == NqTID_INTEGER;
    case Kind::CHECK: return t == NqTID_BOOLEAN || t == NqTID_INTEGER;
    case Kind::RADIO:
    case Kind::CYCLE: return t == NqTID_ENUM || t == NqTID_INTEGER || t == NqTID_BOOLEAN;
    case Kind::TEXT:
    case Kind::BROWSE: return t == NqTID_STRING;
    case Kind::COLOR: return t == NqTID_COLOR_RGB || t == NqTID_COLOR_RGBA;
    default: return true;
    }
}

bool takes_unit(Kind k)
{
    return k == Kind::FLOAT || k == Kind::VECTOR || k == Kind::SHOWN || k == Kind::TIME || k == Kind::CHANNEL_VALUE;
}
bool takes_range(Kind k) { return k == Kind::FLOAT || k == Kind::INT || k == Kind::INTVALUE; }
bool both_ends(const fieldref::Facts &f) { return f.low && f.high; }

// The count of the record's values a choice offers: those of its own span (a part of the
// record's, which the rules above check), else all of them.
int offered(const fieldref::Shown &s, const fieldref::Facts &f)
{
    return s.ref.span.given ? (int)(s.ref.span.hi - s.ref.span.lo) + 1 : f.values;
}

// What a field shows of its record, each a rule of its own.
struct Rule {
    const char *what;
    std::function<bool(const fieldref::Shown &, const fieldref::Facts &)> holds;
};
const Rule rules[] = {
    {"its widget shows the record's type",
     [](const fieldref::Shown &s, const fieldref::Facts &f) { return kind_shows(s.ref.kind, f.type); }},
    {"its unit is the record's",
     [](const fieldref::Shown &s, const fieldref::Facts &f) {
         return !takes_unit(s.ref.kind) || f.unit < 0 || s.unit == f.unit;
     }},
    {"it is kept within the record's bound",
     [](const fieldref::Shown &s, const fieldref::Facts &f) {
         if (s.ref.span.given || !takes_range(s.ref.kind) || !both_ends(f)) return true;
         return s.ranged && s.lo == f.lo && s.hi == f.hi;
     }},
    {"a range of its own lies within the bound",
     [](const fieldref::Shown &s, const fieldref::Facts &f) {
         if (!s.ref.span.given) return true;
         return (!f.low || s.lo >= f.lo) && (!f.high || s.hi <= f.hi);
     }},
    {"a range of its own does not restate the bound",
     [](const fieldref::Shown &s, const fieldref::Facts &f) {
         return !s.ref.span.given || !both_ends(f) || s.lo != f.lo || s.hi != f.hi;
     }},
    {"it has a label for each of the record's values it offers",
     [](const fieldref::Shown &s, const fieldref::Facts &f) {
         return s.labels < 0 || !f.values || s.labels == offered(s, f);
     }},
};

// The gadget libraries opened, closed after the application that holds their classes.
std::vector<void *> gadget_libraries;

int register_host(NqAPP *app)
{
    if (!nqtest::register_host_libraries(app)) return FALSE;
    const std::string lib = std::string(nqtest::binary_dir()) + "/lib";
    if (!nqhost::register_gadget_libraries(app, lib.c_str(), gadget_libraries)) return FALSE;
    NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    NqRegisterExternalClasses(app, NULL);
    return TRUE;
}

class FieldReferences : public ptest::MixedSelectionTest {
  protected:
    void SetUp() override
    {
        MixedSelectionTest::SetUp();
        ASSERT_TRUE(register_host(app));
    }

    void TearDown() override
    {
        MixedSelectionTest::TearDown();
        for (void *library : gadget_libraries) dlclose(library);
        gadget_libraries.clear();
    }

    // The undo steps closed so far (the kept steps stop at the journal's length).
    NqULONG closed() const
    {
        NqULONG n = 0;
        NqGetAttrs(layer, NqOLAYA_UndoClosed, &n, NqTAG_END);
        return n;
    }

    std::vector<NqCLASS *> classes() const
    {
        std::vector<NqCLASS *> out;
        for (NqCLID id = 0; id <= app->max_clid && id < app->lookupsize; id++) {
            NqCLASS *cl = app->lookup[id];
            if (cl && cl->object.clid == id) out.push_back(cl);
        }
        return out;
    }
};

TEST_F(FieldReferences, EveryFieldShowsTheRecordOfItsAttribute)
{
    const std::set<std::string> excepted(std::begin(nqtest::classes_without_sheet),
                                         std::end(nqtest::classes_without_sheet));
    const std::set<std::string> unlike(std::begin(nqtest::fields_unlike_record),
                                       std::end(nqtest::fields_unlike_record));
    std::set<std::string> unlike_seen;
    std::vector<std::string> missing, listed_with_sheet;
    int sheets = 0, checked = 0;
    for (NqCLASS *cl : classes()) {
        const Owner *owner = owner_of(cl);
        if (!owner) continue;
        const std::string name = name_of(cl);
        const fieldref::Sheet *sheet = fieldref::sheet_of(cl->object.clid);
        if (!sheet) {
            if (!excepted.count(name)) missing.push_back(name + " (" + owner->what + ")");
            continue;
        }
        sheets++;
        if (excepted.count(name)) listed_with_sheet.push_back(name);
        for (int i = 0; i < sheet->count; i++) {
            const fieldref::Shown s = sheet->shown(*sheet, i);
            const fieldref::Facts f = fieldref::facts_of(s.model, s.ref.attribute);
            if (!f.row) continue; // no attribute, or one no record describes
            checked++;
            const std::string field = name + " " + f.row->name;
            for (const Rule &r : rules) {
                if (r.holds(s, f)) continue;
                if (unlike.count(field)) {
                    unlike_seen.insert(field);
                    continue;
                }
                ADD_FAILURE() << name << " field " << i << " (" << f.row->name << "): " << r.what;
            }
        }
    }
    for (const std::string &m : missing) ADD_FAILURE() << m << ": shows fields without a Sheet, nor excepted";
    for (const std::string &l : listed_with_sheet)
        ADD_FAILURE() << l << ": has a Sheet now: take it off nqfieldref_exceptions.h";
    for (const std::string &u : unlike)
        if (!unlike_seen.count(u)) ADD_FAILURE() << u << ": shows its record now: take it off nqfieldref_exceptions.h";
    EXPECT_GT(checked, 0);
    printf("classes with a Sheet: %d, fields checked against their record: %d\n", sheets, checked);
}

TEST_F(FieldReferences, NoEventWithoutAChangeWritesOnAnyPageOverAMixedSelection)
{
    const ptest::Registration host[] = {{"nqhost", register_host}};
    run(host, 1, 15);
}

TEST_F(FieldReferences, AnEditOverAMixedSelectionIsOneUndoStep)
{
    int pages = 0, edits = 0;
    std::set<std::pair<NqCLID, NqCLID>> seen;
    const std::set<std::string> excepted(std::begin(nqtest::pages_edit_not_one_step),
                                         std::end(nqtest::pages_edit_not_one_step));
    std::set<std::string> excepted_seen;
    for (int i = 0; i < NqPrpGadBindingCount(); i++) {
        NqPRPGADBINDING b;
        if (!NqPrpGadBinding(i, &b) || !seen.insert({b.gadget_class, b.object_class}).second) continue;
        if (!fieldref::sheet_of(b.gadget_class)) continue;
        SCOPED_TRACE("gadget " + std::to_string(b.gadget_class) + " on class " + std::to_string(b.object_class));
        close_window();
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqOBJ *second = (NqOBJ *)NqObjectCreate(b.object_class, NqTAG_END);
        if (!second) continue;
        NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, second);
        NqSendMsgA3(layer, NqOLAYM_SELECTOBJ, NULL, NULL, second);
        if (!show(b.gadget_class)) continue;
        for (NqOBJ *w : value_widgets()) change(w); // the two objects differ
        NqOBJ *first = add_selected(b.object_class);
        close_window();
        if (!show(b.gadget_class)) continue;
        pages++;
        const size_t count = value_widgets().size();
        for (size_t k = 0; k < count; k++) {
            std::vector<NqOBJ *> now = value_widgets();
            ASSERT_EQ(now.size(), count) << "the page keeps its widgets";
            SCOPED_TRACE("widget " + std::to_string(k) + " \"" + text_of(now[k]) + "\"");
            const std::string a0 = rtest::record_of(first), b0 = rtest::record_of(second);
            const NqULONG steps = closed();
            change(now[k]);
            // A value the record does not save (the current frame, say) may change unseen.
            const bool changed = rtest::record_of(first) != a0 || rtest::record_of(second) != b0;
            EXPECT_LE(closed(), steps + 1) << "an edit is one step at most";
            if (changed && closed() != steps + 1) {
                const std::string page = name_of(NqClassFind(b.gadget_class));
                if (excepted.count(page))
                    excepted_seen.insert(page);
                else
                    EXPECT_EQ(closed(), steps + 1) << page << ": a change of the record is one step";
            }
            EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0) << "no bracket left open";
            if (changed) edits++;
        }
    }
    for (const std::string &e : excepted)
        if (!excepted_seen.count(e))
            ADD_FAILURE() << e << ": an edit is one step now: take it off nqfieldref_exceptions.h";
    EXPECT_GE(pages, 15) << "the pages ran";
    EXPECT_GT(edits, 0);
}

} // namespace

// A tool bar's pop-up menu ghosted item by item by id, as the bar's refresh does: a ghosted item
// is not picked, unghosting gives it back, and an id that names no item changes nothing.
#include "nqwin/nqmenu.h"

#include <string>

#include "nqwin/nqwinstandin.h"
#include "support/widget_fixture.h"

using namespace wtest;

namespace {

class Menu : public WidgetTest {
  protected:
    NqOBJ *receiver = nullptr, *menu = nullptr;

    // Merge faces / edges / vertices with a separator between the last two; the vertices item
    // lies in a continued array.
    void SetUp() override
    {
        WidgetTest::SetUp();
        receiver = probe();
        NqNewMenu more[2] = {};
        more[0] = item("Merge vertices", 1237003);
        more[1].type = NqNM_END;
        NqNewMenu desc[5] = {};
        desc[0] = item("Merge faces", 1237009);
        desc[1] = item("Merge edges", 1237047);
        desc[2].type = NqNM_ITEM;
        desc[2].text = NqNM_BAR;
        desc[3].type = NqNM_MORE;
        desc[3].text = (char *)more;
        desc[4].type = NqNM_END;
        menu = (NqOBJ *)NqObjectCreate(NqCLID_MENU, NqMENUA_Window, receiver, NqMENUA_PopupMenu, W(1), NqMENUA_NewMenu,
                                       desc, NqTAG_END);
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override
    {
        NqObjectDelete(menu);
        NqObjectDelete(receiver);
        WidgetTest::TearDown();
    }
    static NqNewMenu item(const char *text, NqINT id)
    {
        NqNewMenu e = {};
        e.type = NqNM_ITEM;
        e.text = (char *)text;
        e.mth = PROBE_M2;
        e.msg = W(id);
        e.id = id;
        return e;
    }
    // One letter per entry: g ghosted, - not (the separator included).
    std::string ghosted() const
    {
        const NqNewMenu *items = nullptr;
        NqGetAttrs(menu, NqMENUA_Items, &items, NqTAG_END);
        std::string out;
        for (int i = 0; items && items[i].type != NqNM_END; i++) out += (items[i].flags & NqMENUF_GHOSTED) ? 'g' : '-';
        return out;
    }
    void *ghost(NqINT id, bool on) { return NqSendMsgA3(menu, NqMENUM_GHOSTBYID, W(id), NULL, W(on)); }
};

} // namespace

TEST_F(Menu, ItemsAreGhostedAndGivenBackByTheirIds)
{
    struct Step {
        const char *what;
        NqINT id;
        bool on, found;
        const char *after;
    } steps[] = {
        {"faces and vertices ghosted", 1237009, true, true, "g---"},
        {"", 1237003, true, true, "g--g"},
        {"the vertices item back", 1237003, false, true, "g---"},
        {"an id of no item", 1237088, true, false, "g---"},
        {"no id: the separator and id-less items are not named", 0, true, false, "g---"},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(ghost(s.id, s.on) != nullptr, s.found) << s.what;
        EXPECT_EQ(ghosted(), s.after) << s.what;
    }
    // A ghosted item is not picked; the others are.
    EXPECT_EQ(NqSendMsgA3(menu, NqMENUM_PICK, NULL, NULL, W(0)), nullptr);
    NqSendMsgA3(menu, NqMENUM_PICK, NULL, NULL, W(3));
    ASSERT_EQ(calls_of(PROBE_M2).size(), 1u);
    EXPECT_EQ(NqWordToInt(calls_of(PROBE_M2)[0].p3), 1237003);
}

// A built-in description holds catalogue entry numbers as its texts; localising it gives each
// entry its text (entry 0 included) and leaves separators, continuation links and the end alone.
TEST(LocaleMenu, EntryNumbersBecomeTheCataloguesTexts)
{
    NqLOCALE table[] = {{(char *)"File", (char *)"Datei", 0},
                        {(char *)"Open", (char *)"&Oeffnen..", 0},
                        {(char *)"Exit", (char *)"&Beenden", 0}};
    NqNewMenu more[1] = {};
    NqNewMenu desc[6] = {};
    desc[0].type = NqNM_MENU; // entry 0: a NULL text
    desc[1].type = NqNM_ITEM;
    desc[1].text = (char *)(intptr_t)1;
    desc[2].type = NqNM_ITEM;
    desc[2].text = NqNM_BAR;
    desc[3].type = NqNM_ITEM;
    desc[3].text = (char *)(intptr_t)-2; // -1 is the separator
    desc[4].type = NqNM_MORE;
    desc[4].text = (char *)more;
    desc[5].type = NqNM_END;
    desc[5].text = (char *)(intptr_t)2; // after the end: not touched
    NqLocaleMenu(desc, table);
    EXPECT_STREQ(desc[0].text, "Datei");
    EXPECT_STREQ(desc[1].text, "&Oeffnen..");
    EXPECT_EQ(desc[2].text, NqNM_BAR);
    EXPECT_STREQ(desc[3].text, "");
    EXPECT_EQ(desc[4].text, (char *)more);
    EXPECT_EQ(desc[5].text, (char *)(intptr_t)2);
    NqLocaleMenu(NULL, table); // nothing to do, no crash
    NqLocaleMenu(desc, NULL);
}

// The Readme object: its default names, the opening of its document (nothing for an empty text,
// an address as it stands, a file name under the network home), its record and its copy.
#include <string.h>

#include <string>

#include "nqsystem/nqsystemstandin.h"
#include "plugins/objects/movira/CHRreadme.h"
#include "support/record_bytes.h"
#include "movira_fixture.h"

namespace {

// Sets addresses on Readme objects, opens them and reads what was handed over from the host's list
// of shown documents. That list outlives a single opening, so it is emptied around each test and
// again before each opening case; otherwise an earlier document would be counted. The remaining
// checks follow the text itself through its limited field, its saved record and a copy.
class MoviraReadme : public MoviraTest {
  protected:
    void SetUp() override
    {
        MoviraTest::SetUp();
        NqHostShownHtmlClear();
    }
    void TearDown() override
    {
        NqHostShownHtmlClear();
        MoviraTest::TearDown();
    }
    std::string address(NqOBJ *o)
    {
        const char *a = nullptr;
        NqGetAttrs(o, ChREADMEA_Address, &a, NqTAG_END);
        // A null pointer gets a text of its own, so it cannot pass for an empty address, which is
        // what a new Readme must have.
        return a ? a : "(none)";
    }
};

TEST_F(MoviraReadme, ReadmesAreNamedInTurnAndACallersNameWins)
{
    NqOBJ *a = make(ChCLID_README), *b = make(ChCLID_README);
    NqOBJ *c = add((NqOBJ *)NqObjectCreate(ChCLID_README, NqRA_Name, "notes", NqTAG_END));
    ASSERT_TRUE(a && b && c);
    const std::string na = ((NqOBJECT *)a)->name, nb = ((NqOBJECT *)b)->name;
    ASSERT_EQ(na.compare(0, 6, "Readme"), 0);
    // Just the step between the two numbers is checked, since the first need not be a fixed one:
    // after "Readme4" comes "Readme5".
    EXPECT_EQ("Readme" + std::to_string(std::stoi(na.substr(6)) + 1), nb);
    EXPECT_STREQ(((NqOBJECT *)c)->name, "notes");
    EXPECT_EQ(address(a), "");
}

TEST_F(MoviraReadme, OpeningHandsTheAddressOrTheResolvedFileToTheHost)
{
    // The two homes differ so that the result tells which one a relative file name was joined to;
    // the network home is expected.
    char home[] = "/tmp/nqreadme-home", nethome[] = "/tmp/nqreadme-net";
    NqAppSetHome(app, home, nethome);
    NqOBJ *readme = make(ChCLID_README);
    const struct {
        const char *text;
        const char *shown; // NULL: nothing is shown
    } cases[] = {
        {"", nullptr},
        {"http://x", "http://x"},
        {"file:/usr/share/doc/readme.html", "file:/usr/share/doc/readme.html"},
        {"docs/readme.txt", "/tmp/nqreadme-net/docs/readme.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        NqHostShownHtmlClear();
        NqSetAttrs(readme, ChREADMEA_Address, c.text, NqTAG_END);
        // Opening answers 1 for an empty address too, although nothing is shown.
        EXPECT_EQ(NqSendMsgA3(readme, ChREADMEM_OPEN, NULL, NULL, NULL), NqIntToWord(1));
        if (!c.shown) {
            EXPECT_EQ(NqHostShownHtmlCount(), 0);
            continue;
        }
        ASSERT_EQ(NqHostShownHtmlCount(), 1);
        EXPECT_STREQ(NqHostShownHtml(0), c.shown);
    }
}

TEST_F(MoviraReadme, ItsTextStaysWithinItsFieldAndComesBackFromRecordAndCopy)
{
    NqOBJ *readme = make(ChCLID_README);
    NqSetAttrs(readme, ChREADMEA_Address, "https://example.org/scene.html", NqTAG_END);
    const std::string longest(199, 'a'), too_long(260, 'b');
    NqSetAttrs(readme, ChREADMEA_Address, too_long.c_str(), NqTAG_END);
    // Of 260 characters the first 199 remain. A text of exactly 199, set next, must come back
    // whole, which pins the limit from both sides.
    EXPECT_EQ(address(readme), too_long.substr(0, 199)) << "cut to the field";
    NqSetAttrs(readme, ChREADMEA_Address, longest.c_str(), NqTAG_END);
    EXPECT_EQ(address(readme), longest);
    NqOBJ *back = reread(readme);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(address(back), longest);
    EXPECT_EQ(rtest::record_of(back), rtest::record_of(readme));
    NqObjectDelete(back);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(readme, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(address(copy), longest);
    // Writing to the copy must leave the first object's text alone, which shows that the two do
    // not share a buffer.
    NqSetAttrs(copy, ChREADMEA_Address, "other", NqTAG_END);
    EXPECT_EQ(address(readme), longest);
    NqObjectDelete(copy);
}

} // namespace

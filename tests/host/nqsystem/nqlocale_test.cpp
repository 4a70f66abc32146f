// Locale catalogues: the built-in table, or a copy with the catalogue's texts.
#include "nqsystest.h"

namespace {

// The built-in table has texts with and without flags, so a test can tell what comes from a
// catalogue and what is carried over. The tests compare the returned pointer with table_ to see
// whether a copy was made.
class NqLocaleTest : public NqSysTest {
  protected:
    NqLOCALE table_[3] = {
        {(char *)"title", (char *)"Title", 0},
        {(char *)"count", (char *)"%d objects", 4},
        {(char *)"help", (char *)"Help", 0},
    };
    std::string Catalogue(const char *language) const { return UserFolder() + "/locale/" + language + "/nqtest.cat"; }
};

TEST_F(NqLocaleTest, BuiltInTableWithoutCatalogue)
{
    EXPECT_EQ(NqAppOpenLocale(&app_, "nqtest", "nqwidget", table_, 3), table_);
    // A catalogue without the section changes nothing either.
    WriteFile(Catalogue("english"), "[other]\ntitle=Other\n");
    EXPECT_EQ(NqAppOpenLocale(&app_, "nqtest", "nqwidget", table_, 3), table_);
    // Closing is also allowed with the built-in table itself, which must survive it: its texts are
    // literals and its entries belong to the fixture.
    NqAppCloseLocale(&app_, table_, 3);
    EXPECT_STREQ(table_[0].value, "Title");
}

TEST_F(NqLocaleTest, CatalogueTextsOfTheLanguageAreUsed)
{
    snprintf(app_.language, sizeof app_.language, "deutsch");
    // The doubled backslashes reach the file as single ones, so the reader sees \n and \= as two
    // characters each and must turn them into a line break and a plain equals sign.
    WriteFile(Catalogue("deutsch"), "# comment\n[nqwidget]\ntitle=Titel\\nzweite Zeile\ncount=100%s\\=\n");
    WriteFile(Catalogue("english"), "[nqwidget]\ntitle=Wrong language\n");
    NqLOCALE *l = NqAppOpenLocale(&app_, "nqtest", "nqwidget", table_, 3);
    ASSERT_NE(l, table_);
    EXPECT_STREQ(l[0].value, "Titel\nzweite Zeile");
    EXPECT_STREQ(l[1].value, "100%s="); // taken as it stands
    // A catalogue line carries only a key and a text, so the flags and the name in the copy must
    // come from the built-in entry.
    EXPECT_EQ(l[1].flags, 4);
    EXPECT_STREQ(l[1].string_name, "count");
    EXPECT_STREQ(l[2].value, "Help");       // missing key: built-in text
    EXPECT_STREQ(table_[0].value, "Title"); // the built-in table is untouched
    NqAppCloseLocale(&app_, l, 3);
}

TEST_F(NqLocaleTest, InstallationCatalogueAndUserOverride)
{
    std::string install = home_ + "/install";
    // The application is given a pointer into this string's storage, so the string must stay
    // unchanged and alive while the catalogues are opened.
    app_.home = &install[0];
    WriteFile(install + "/locale/english/nqtest.cat", "[nqwidget]\ntitle=Installed\nhelp=Installed help\n");
    NqLOCALE *l = NqAppOpenLocale(&app_, "nqtest", "nqwidget", table_, 3);
    EXPECT_STREQ(l[0].value, "Installed");
    NqAppCloseLocale(&app_, l, 3);
    // The user's catalogue now takes precedence over the installed one. The two are not merged:
    // help falls back to the built-in "Help", not to "Installed help".
    WriteFile(Catalogue("english"), "[nqwidget]\ntitle=Mine\n");
    l = NqAppOpenLocale(&app_, "nqtest", "nqwidget", table_, 3);
    EXPECT_STREQ(l[0].value, "Mine");
    EXPECT_STREQ(l[2].value, "Help"); // the first catalogue with the section is the one used
    NqAppCloseLocale(&app_, l, 3);
}

TEST_F(NqLocaleTest, LanguageCannotLeaveTheLocaleFolder)
{
    snprintf(app_.language, sizeof app_.language, "..");
    WriteFile(UserFolder() + "/locale/nqtest.cat", "[nqwidget]\ntitle=Outside\n");
    EXPECT_EQ(NqAppOpenLocale(&app_, "nqtest", "nqwidget", table_, 3), table_);
}

} // namespace

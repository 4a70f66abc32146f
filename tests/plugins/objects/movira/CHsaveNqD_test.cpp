// Saving an object as a "3DS" file: refused, with a message and no file written, without a
// "3DS" saver and for a name longer than the limit.
#include <filesystem>
#include <string>

#include "nqobj/nqcube.h"
#include "plugins/objects/movira/CHsaveNqD.h"
#include "movira_fixture.h"

namespace {

class MoviraSave : public MoviraTest {};

TEST_F(MoviraSave, WithoutA3DSSaverOrWithATooLongNameNothingIsWritten)
{
    NqOBJ *cube = add((NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END));
    ASSERT_NE(cube, nullptr);
    const std::string path = home.path() + "/cube.3ds";
    const std::string long_path = home.path() + "/" + std::string(130, 'x') + "/" + std::string(130, 'y') + ".3ds";
    struct Case {
        const std::string &file;
        const char *message;
    } cases[] = {{path, "no \"3DS\" saver"}, {long_path, "too long"}};
    for (const Case &k : cases) {
        reports().clear();
        EXPECT_EQ(ChSaveAs3DS(cube, k.file.c_str()), 0);
        ASSERT_FALSE(reports().empty());
        EXPECT_NE(reports().back().text.find(k.message), std::string::npos) << reports().back().text;
        EXPECT_FALSE(std::filesystem::exists(k.file));
    }
    EXPECT_EQ(ChSaveAs3DS(nullptr, path.c_str()), 0);
}

} // namespace

// The requesters as a format plug-in meets them: its options registered with the load and the
// save requester and shown by them, the message box it opens over a window, and the error box.
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqimpexp.h"
#include "nqcode/nqrequest.h"
#include "nqsystem/nqerrordialog.h"
#include "nqsystem/nqsystem.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqgadget.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "support/app_fixture.h"

namespace {

constexpr NqCLID kFormat = 990170u, kModel = 990171u, kLoadGadget = 990172u, kSaveGadget = 990173u;

std::vector<std::string> &options_log()
{
    static std::vector<std::string> log;
    return log;
}

void *options_format_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *options_model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_DELETE) options_log().push_back("model deleted");
    void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRM_CREATE && answer) options_log().push_back("model made");
    return answer;
}

void *options_gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const std::string which = ((NqOBJECT *)cl)->clid == kLoadGadget ? "load gadget" : "save gadget";
    switch (method) {
    case NqRM_CREATE: { // sent to the class
        NqOBJ *model = (NqOBJ *)NqTagVal((NqTAG *)p3, NqWGA_Model, NULL);
        NqOBJ *parent = (NqOBJ *)NqTagVal((NqTAG *)p3, NqWGA_Parent, NULL);
        const bool in_window = parent && NqObjectIsOfKind(parent, NqCLID_WINDOW);
        const bool with_model = model && NqObjectIsOfKind(model, kModel);
        void *made = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (made)
            options_log().push_back(which + " made" + (with_model ? " on the model" : "") +
                                    (in_window ? " in a window" : ""));
        return made;
    }
    case NqWGM_REFRESH: options_log().push_back(which + " refreshed"); break;
    case NqRM_DELETE:
        if ((NqOBJ *)cl != obj) options_log().push_back(which + " deleted");
        break;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class Requesters : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        options_log().clear();
        NqHostRequestsClear();
        NqHostChoicesClear();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        ASSERT_TRUE(NqRegisterWinClasses(app));
        ASSERT_TRUE(NqRegisterRequesterClasses(app));
    }
    void TearDown() override
    {
        NqHostRequestsClear();
        NqHostChoicesClear();
        AppFixture::TearDown();
    }
    // The plug-in's classes, as a format plug-in registers them when the requesters exist.
    static bool register_options()
    {
        return NqClassCreate(NqCLID_IMPORTEXPORT, kFormat, options_format_dispatch, 0, NqRCA_Name, "format",
                             NqTAG_END) &&
               NqClassCreate(NqCLID_FILEFORMATMODEL, kModel, options_model_dispatch, 0, NqRCA_Name, "options",
                             NqTAG_END) &&
               NqClassCreate(NqCLID_FILEFORMATGADGET, kLoadGadget, options_gadget_dispatch, 0, NqRCA_Name, "import",
                             NqTAG_END) &&
               NqClassCreate(NqCLID_FILEFORMATGADGET, kSaveGadget, options_gadget_dispatch, 0, NqRCA_Name, "export",
                             NqTAG_END) &&
               NqSendClassMsgA3(NqCLID_FILELOAD, NqFLOADCM_REGISTEROPTIONS, NqIntToWord(kFormat), NqIntToWord(kModel),
                                NqIntToWord(kLoadGadget)) &&
               NqSendClassMsgA3(NqCLID_FILESAVE, NqCSAVEM_REGISTERGADGET, NqIntToWord(kFormat), NqIntToWord(kModel),
                                NqIntToWord(kSaveGadget));
    }
};

} // namespace

// Each requester makes the format's model and its own gadget on it, refreshes the gadget and
// deletes both; a format without options, or a class that is no requester, shows nothing.
TEST_F(Requesters, EachRequesterShowsTheOptionsTheFormatRegisteredWithIt)
{
    EXPECT_FALSE(NqHostShowFormatOptions(NqCLID_FILELOAD, kFormat)) << "nothing registered yet";
    ASSERT_TRUE(register_options());
    struct Case {
        NqCLID requester;
        const char *gadget;
    };
    for (const Case &c : {Case{NqCLID_FILELOAD, "load gadget"}, Case{NqCLID_FILESAVE, "save gadget"}}) {
        options_log().clear();
        EXPECT_TRUE(NqHostShowFormatOptions(c.requester, kFormat));
        const std::string g = c.gadget;
        EXPECT_EQ(options_log(), (std::vector<std::string>{"model made", g + " made on the model in a window",
                                                           g + " refreshed", g + " deleted", "model deleted"}));
    }
    options_log().clear();
    EXPECT_FALSE(NqHostShowFormatOptions(NqCLID_FILESAVE, kFormat + 100));
    EXPECT_FALSE(NqHostShowFormatOptions(NqCLID_WINDOW, kFormat));
    EXPECT_TRUE(options_log().empty());
    // The save requester keeps its own table: a registration with it leaves the load's alone.
    EXPECT_EQ(NqWordToInt(NqSendClassMsgA3(NqCLID_FILESAVE, NqCSAVEM_FINDGADGET, NqIntToWord(kFormat), nqw(1), NULL)),
              (NqINT)kSaveGadget);
    EXPECT_EQ(NqWordToInt(NqSendClassMsgA3(NqCLID_FILELOAD, NqFLOADCM_FINDOPTIONS, NqIntToWord(kFormat), nqw(1), NULL)),
              (NqINT)kLoadGadget);
}

// A plug-in's error box over the main window: shown once with its title and text, and closed by
// its user, so that the plug-in that opened it need not.
TEST_F(Requesters, TheRequesterBoxShowsItsTextAndCloses)
{
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_NE(window, nullptr);
    for (const char *text : {"Unable to write VRML file!", "second\nline"}) {
        NqOBJ *box = (NqOBJ *)NqObjectCreate(NqCLID_REQUEST, NqWGA_Parent, window, NqREQUESTA_Type, nqw(2),
                                             NqREQUESTA_Text, text, NqREQUESTA_Title, "nqvrml Error", NqREQUESTA_Ok,
                                             nqw(1), NqWGA_Left, nqw(10), NqWGA_Top, nqw(20), NqTAG_END);
        ASSERT_NE(box, nullptr);
        const char *kept = nullptr;
        NqINT left = 0;
        NqGetAttrs(box, NqREQUESTA_Text, &kept, NqWGA_Left, &left, NqTAG_END);
        EXPECT_STREQ(kept, text);
        EXPECT_EQ(left, 10);
        EXPECT_TRUE(NqSendMsgA3(box, NqWGM_REALIZE, NULL, NULL, NULL));
    }
    ASSERT_EQ(NqHostRequestCount(), 2);
    const char *title = nullptr;
    int type = 0, ok = 0;
    EXPECT_STREQ(NqHostRequestShown(1, &title, &type, &ok), "second\nline");
    EXPECT_STREQ(title, "nqvrml Error");
    EXPECT_EQ(type, 2);
    EXPECT_EQ(ok, 1);
    EXPECT_STREQ(NqHostRequestShown(0, nullptr, nullptr, nullptr), "Unable to write VRML file!");
    EXPECT_EQ(NqHostRequestShown(2, nullptr, nullptr, nullptr), nullptr);
    NqObjectDelete(window);
}

// The error box is a notice: its text literal (no format) without an argument, its first "%s"
// replaced by the argument with one.
TEST_F(Requesters, TheErrorDialogIsKeptAsANotice)
{
    NqHostNoticesClear();
    NqErrorDialog("OK", "No objects exported: 100% %s");
    NqErrorDialog("OK", "Cannot write %s (%s)", "a%sb.wrl");
    ASSERT_EQ(NqHostNoticeCount(), 2);
    EXPECT_STREQ(NqHostNoticeMessage(0), "No objects exported: 100% %s");
    EXPECT_STREQ(NqHostNoticeMessage(1), "Cannot write a%sb.wrl (%s)");
    EXPECT_EQ(NqHostChoiceCount(), 0);
    NqHostNoticesClear();
}

// The point-edit mode of the host's subdivision surfaces for the bar's tests: while an EditMode
// lives, a surface answers NqPRIMM_SETEDIT (p3 nonzero: on) by keeping the mode and
// NqPRIMM_EDITING by reporting it, as the primitive layer's edit command expects of an object it
// switches; every other message goes to the surface itself.
#ifndef NQ_TESTS_SUPPORT_SDS_EDITMODE_H
#define NQ_TESTS_SUPPORT_SDS_EDITMODE_H

#include <set>

#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqsubdiv.h"

namespace sdstest {

class EditMode {
  public:
    EditMode() : cl_(NqClassFind(NqCLID_SUBDIVISION))
    {
        original() = NqCL_DISPATCHER(cl_);
        NqCL_DISPATCHER(cl_) = dispatch;
    }
    ~EditMode()
    {
        NqCL_DISPATCHER(cl_) = original();
        editing().clear();
    }
    EditMode(const EditMode &) = delete;
    EditMode &operator=(const EditMode &) = delete;

  private:
    static NqDISPATCHER &original()
    {
        static NqDISPATCHER d;
        return d;
    }
    static std::set<NqOBJ *> &editing()
    {
        static std::set<NqOBJ *> objects;
        return objects;
    }
    static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
    {
        if ((NqOBJ *)cl != obj) switch (method) {
            case NqPRIMM_SETEDIT:
                if (p3)
                    editing().insert(obj);
                else
                    editing().erase(obj);
                return (void *)1;
            case NqPRIMM_EDITING: return editing().count(obj) ? (void *)1 : NULL;
            case NqRM_DELETE: editing().erase(obj); break;
            default: break;
            }
        return original()(cl, obj, method, p1, p2, p3);
    }
    NqCLASS *cl_;
};

} // namespace sdstest

#endif

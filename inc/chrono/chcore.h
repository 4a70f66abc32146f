// The multibody library's foundations: its exception, run-time types with class and parent
// names, reference-counted objects with their shared pointers, and the class factory that
// creates objects by class name (only the classes registered with it).
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace chrono {

// What the library throws by value on any failure; what() is the message it was made with.
class ChException : public std::exception {
  public:
    explicit ChException(std::string message) : message_(std::move(message)) {}
    const char *what() const noexcept override { return message_.c_str(); }

  private:
    std::string message_;
};

// The run-time type of a class: its name and its parent's type (NULL for a root class).
class ChRunTimeType {
  public:
    ChRunTimeType(const char *name, const ChRunTimeType *parent) : name_(name), parent_(parent) {}
    const char *GetName() const { return name_; }
    const ChRunTimeType *GetParent() const { return parent_; }
    const char *GetParentName() const { return parent_ ? parent_->GetName() : ""; }
    // True when this type is `other` or derives from it.
    bool IsA(const ChRunTimeType *other) const
    {
        for (const ChRunTimeType *t = this; t; t = t->parent_)
            if (t == other) return true;
        return false;
    }

  private:
    const char *name_;
    const ChRunTimeType *parent_;
};

// In a class body: the class's static type and its virtual GetRTTI. A root class names no parent.
#define CH_RTTI_ROOT(classname)                                                                                        \
  public:                                                                                                              \
    static const chrono::ChRunTimeType *GetClassRTTI()                                                                 \
    {                                                                                                                  \
        static const chrono::ChRunTimeType type(#classname, nullptr);                                                  \
        return &type;                                                                                                  \
    }                                                                                                                  \
    virtual const chrono::ChRunTimeType *GetRTTI() const { return GetClassRTTI(); }

#define CH_RTTI(classname, parentclassname)                                                                            \
  public:                                                                                                              \
    static const chrono::ChRunTimeType *GetClassRTTI()                                                                 \
    {                                                                                                                  \
        static const chrono::ChRunTimeType type(#classname, parentclassname::GetClassRTTI());                          \
        return &type;                                                                                                  \
    }                                                                                                                  \
    const chrono::ChRunTimeType *GetRTTI() const override { return GetClassRTTI(); }

// A reference-counted object: made with one reference, deleted when the last is released.
class ChShared {
  public:
    ChShared() = default;
    ChShared(const ChShared &) : references_(1) {}
    ChShared &operator=(const ChShared &) { return *this; }
    virtual ~ChShared() = default;
    void AddRef() { references_++; }
    // Drops one reference; deletes the object when none is left.
    void RemoveRef()
    {
        if (--references_ <= 0) delete this;
    }
    int ReferenceCount() const { return references_; }

  private:
    int references_ = 1;
};

// A pointer that holds one reference of a shared object for as long as it points at it.
template <class T>
class ChSharedPtr {
  public:
    ChSharedPtr() = default;
    // Takes over the reference the caller holds (a new object's own).
    explicit ChSharedPtr(T *adopted) : ptr_(adopted) {}
    ChSharedPtr(const ChSharedPtr &other) : ptr_(other.ptr_)
    {
        if (ptr_) ptr_->AddRef();
    }
    // Shares an object of a derived class.
    template <class U>
    ChSharedPtr(const ChSharedPtr<U> &other) : ptr_(other.get())
    {
        if (ptr_) ptr_->AddRef();
    }
    ChSharedPtr &operator=(const ChSharedPtr &other)
    {
        if (other.ptr_) other.ptr_->AddRef();
        reset();
        ptr_ = other.ptr_;
        return *this;
    }
    ~ChSharedPtr() { reset(); }
    void reset()
    {
        if (ptr_) ptr_->RemoveRef();
        ptr_ = nullptr;
    }
    T *get() const { return ptr_; }
    T *operator->() const { return ptr_; }
    T &operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }

  private:
    T *ptr_ = nullptr;
};

// The class factory: classes register a maker under their run-time type name; Create makes an
// object of a registered class by its name and answers NULL for any other name. The classes
// made are of single, non-virtual inheritance, so an object is at the same address as any of
// its bases.
class ChClassRegisterCommon {
  public:
    using Maker = std::function<void *()>;
    // Registers (or replaces) the maker of the class of type `type` on behalf of `owner` (a
    // registration object); of the registrations under one name (the class's code in two
    // modules, each with its registration object), the last one made is in force.
    static void Register(const ChRunTimeType *type, Maker maker, const void *owner = nullptr);
    // Takes back every registration under `name`, or only `owner`'s (one made before is in force
    // again).
    static void Unregister(const std::string &name);
    static void Unregister(const std::string &name, const void *owner);
    static bool IsRegistered(const std::string &name);
    // The type registered under `name`, NULL when none is.
    static const ChRunTimeType *TypeOf(const std::string &name);
    static void *Create(const std::string &name);
};

// A static object of this type registers class T, which must be default-constructible and
// carry a run-time type, for as long as it exists.
template <class T>
class ChClassRegister {
  public:
    ChClassRegister()
    {
        ChClassRegisterCommon::Register(
            T::GetClassRTTI(), [] { return (void *)new T(); }, this);
    }
    ~ChClassRegister() { ChClassRegisterCommon::Unregister(T::GetClassRTTI()->GetName(), this); }
};

} // namespace chrono

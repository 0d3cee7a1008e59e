#pragma once

#include <memory>

namespace platform {

// The root of the toolkit's objects with identity (views, screens, bar items,
// the application). Such objects live in shared_ptr; whatever refers to one
// without owning it keeps a weak_ptr.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // This object as a shared_ptr of class T; none when it is no T or is not
    // (or no longer) owned by a shared_ptr.
    template <class T>
    std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }
    template <class T>
    std::shared_ptr<const T> sharedAs() const {
        return std::dynamic_pointer_cast<const T>(weak_from_this().lock());
    }
};

}  // namespace platform

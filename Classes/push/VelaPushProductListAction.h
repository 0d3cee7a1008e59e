#pragma once

#include <functional>
#include <memory>

#include "Classes/push/VelaPushProduct.h"

// Whom a product list request answers: a member function of a target that is
// not owned. When the target has gone by the time the answer arrives, nobody
// is called.
//
//     client->productListWithTarget(screen,
//     &VelaPushProductListViewController::didReceiveProductList);
class VelaPushProductListAction {
public:
    VelaPushProductListAction() = default;

    template <class Target>
    VelaPushProductListAction(std::weak_ptr<Target> target,
                              void (Target::*action)(const VelaPushProductList&))
        : _target(std::move(target)) {
        if (action) {
            _call = [action](void* receiver, const VelaPushProductList& products) {
                (static_cast<Target*>(receiver)->*action)(products);
            };
        }
    }

    template <class Target>
    VelaPushProductListAction(const std::shared_ptr<Target>& target,
                              void (Target::*action)(const VelaPushProductList&))
        : VelaPushProductListAction(std::weak_ptr<Target>(target), action) {}

    // Both a target and an action were given (the target may have gone since).
    bool isSet() const { return static_cast<bool>(_call); }

    // Calls the action when the target is still there; answers whether it did.
    bool send(const VelaPushProductList& products) const {
        std::shared_ptr<void> receiver = _target.lock();
        if (!receiver || !_call) {
            return false;
        }
        _call(receiver.get(), products);
        return true;
    }

private:
    std::weak_ptr<void> _target;
    std::function<void(void*, const VelaPushProductList&)> _call;
};

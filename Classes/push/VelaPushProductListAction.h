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
    VelaPushProductListAction(std::weak_ptr<Target> target, void (Target::*action)(const VelaPushProductList&))
        : _target(std::move(target)) {
        if (action) {
            _call = [action](void* receiver, const VelaPushProductList& products) {
                (static_cast<Target*>(receiver)->*action)(products);
            };
        }
    }

    template <class Target>
    VelaPushProductListAction(const std::shared_ptr<Target>& target, void (Target::*action)(const VelaPushProductList&))
        : VelaPushProductListAction(std::weak_ptr<Target>(target), action) {}

    // Calls `answered(target, products)` with the answer, and
    // `unanswered(target)` when the request ends without one (the connection
    // failed, or a list that must be whole was not).
    template <class Target, class Answered, class Unanswered>
    static VelaPushProductListAction withFallback(std::weak_ptr<Target> target, Answered answered,
                                                  Unanswered unanswered) {
        VelaPushProductListAction action;
        action._target = std::move(target);
        action._call = [answered](void* receiver, const VelaPushProductList& products) {
            answered(*static_cast<Target*>(receiver), products);
        };
        action._unanswered = [unanswered](void* receiver) { unanswered(*static_cast<Target*>(receiver)); };
        return action;
    }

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

    // The request ended without an answer: tells the target when it asked to
    // know and is still there; answers whether it did.
    bool sendUnanswered() const {
        std::shared_ptr<void> receiver = _target.lock();
        if (!receiver || !_unanswered) {
            return false;
        }
        _unanswered(receiver.get());
        return true;
    }

private:
    std::weak_ptr<void> _target;
    std::function<void(void*, const VelaPushProductList&)> _call;
    std::function<void(void*)> _unanswered;
};

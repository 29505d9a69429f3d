#pragma once
// A game event: handlers run in the order they subscribed. Subscribe returns a token for
// Unsubscribe. A handler may subscribe or unsubscribe while the event runs: one unsubscribed
// during a raise is not called any more in it, one subscribed during a raise runs from the next.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int Subscribe(Handler handler) {
        handlers_.emplace_back(next_, std::move(handler));
        return next_++;
    }
    void Unsubscribe(int token) {
        std::erase_if(handlers_, [token](const auto& h) { return h.first == token; });
    }
    void Raise(Args... args) {
        const auto handlers = handlers_;
        for (const auto& [token, handler] : handlers)
            if (Subscribed(token)) handler(args...);
    }
    bool Subscribed(int token) const {
        return std::any_of(handlers_.begin(), handlers_.end(),
                           [token](const auto& h) { return h.first == token; });
    }
    size_t size() const { return handlers_.size(); }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int next_ = 1;
};

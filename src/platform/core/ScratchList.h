#pragma once
// A list for one call's working set, reused by the next call on the same thread: activating and
// deactivating objects (a pooled effect, every shot) then allocates nothing once the lists have
// grown to the largest set seen. Nested uses (an OnEnable that switches another object on) each get
// their own list.
#include <memory>
#include <vector>

template <class T>
class ScratchList {
public:
    ScratchList() {
        auto& pool = Pool();
        if (Depth() == pool.size()) pool.push_back(std::make_unique<std::vector<T>>());
        list_ = pool[Depth()++].get();
    }
    ~ScratchList() {
        list_->clear();
        --Depth();
    }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;

    std::vector<T>& operator*() { return *list_; }
    std::vector<T>* operator->() { return list_; }

private:
    static std::vector<std::unique_ptr<std::vector<T>>>& Pool() {
        thread_local std::vector<std::unique_ptr<std::vector<T>>> pool;
        return pool;
    }
    static size_t& Depth() {
        thread_local size_t depth = 0;
        return depth;
    }
    std::vector<T>* list_;
};

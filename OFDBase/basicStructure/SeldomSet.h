#pragma once
// A member most objects leave out, held behind a pointer so that leaving it out costs one pointer: a page of
// tens of thousands of paths keeps none of their colours, names, actions or clips. Reading an absent value
// gives T's default; copies are deep.

#include <memory>
#include <utility>

namespace ofd {

template <typename T>
class SeldomSet {
public:
    SeldomSet() = default;
    SeldomSet(const SeldomSet &other) : held(copyOf(other)) {}
    SeldomSet &operator=(const SeldomSet &other)
    {
        if (this != &other)
            held = copyOf(other);
        return *this;
    }
    SeldomSet(SeldomSet &&) noexcept = default;
    SeldomSet &operator=(SeldomSet &&) noexcept = default;

    const T &get() const { return held ? *held : absent(); }
    // The value to change, made (as T's default) when absent.
    T &edit()
    {
        if (!held)
            held = std::make_unique<T>();
        return *held;
    }
    void set(T value) { held = std::make_unique<T>(std::move(value)); }

private:
    static const T &absent()
    {
        static const T value{};
        return value;
    }
    static std::unique_ptr<T> copyOf(const SeldomSet &other)
    {
        return other.held ? std::make_unique<T>(*other.held) : nullptr;
    }

    std::unique_ptr<T> held;
};

}  // namespace ofd

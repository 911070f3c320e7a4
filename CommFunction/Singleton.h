#pragma once
// Process-wide service template. A service derives from Singleton<Service> and is reached through
// Singleton<Service>::getInstance(); the first call creates it (once, from any thread) and registers its
// release at exit, so services are released in the reverse order of their first use.

#include <cstdlib>
#include <mutex>

namespace singleton_detail {
// Reports the failed "m_instance != NULL" assertion and ends the process, in every build type.
[[noreturn]] void instanceAssertionFailed();
}  // namespace singleton_detail

template <typename T>
class Singleton {
public:
    static T *getInstance()
    {
        std::call_once(flag, &Singleton::init);
        if (m_instance == nullptr)
            singleton_detail::instanceAssertionFailed();
        return m_instance;
    }

    virtual ~Singleton() = default;

protected:
    Singleton() = default;
    Singleton(const Singleton &) = delete;
    Singleton &operator=(const Singleton &) = delete;

private:
    static void init()
    {
        // When the constructor throws, new frees the memory and nothing is stored.
        m_instance = new T;
        std::atexit(&Singleton::release);
    }

    static void release()
    {
        if (m_instance != nullptr) {
            T *instance = m_instance;
            delete instance;
            m_instance = nullptr;
        }
    }

    static T *m_instance;
    static std::once_flag flag;
};

template <typename T>
T *Singleton<T>::m_instance = nullptr;

template <typename T>
std::once_flag Singleton<T>::flag;

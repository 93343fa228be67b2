#pragma once
// One shared instance of T, made on first use. Constructing any T (it derives from
// CSingleton<T>) makes that object the instance; Destroy deletes it.

#include <new>

template<typename T>
class CSingleton {
public:
    // The instance, created on the heap when there is none; null only when that failed.
    static T* InstancePtr()
    {
        if (!ms_instance)
            new (std::nothrow) T; // the constructor registers itself
        return ms_instance;
    }
    static T& Instance() { return *InstancePtr(); }
    // Deletes the instance (T's destructor decides what it releases).
    static void Destroy()
    {
        delete ms_instance;
        ms_instance = nullptr;
    }

protected:
    CSingleton() { ms_instance = static_cast<T*>(this); }
    ~CSingleton() = default;

private:
    inline static T* ms_instance = nullptr;
};

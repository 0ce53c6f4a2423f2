// Every export runs its body through `guarded`: nothing may throw across the
// C interface, so an unexpected exception (out of memory, a filesystem error)
// becomes the export's own failure outcome; and the body computes in the
// library's own floating-point environment, whatever the caller's.
#pragma once

#include <utility>

#if !defined(__i386__) && !defined(__x86_64__)
#include <cfenv>
#endif

namespace talvero {

// Hosts written in Delphi or VB6, and some spreadsheet add-ins, unmask
// floating-point exceptions: the library's first division by zero, overflow
// or comparison with a NaN from a damaged file would then end the caller's
// process. Exports compute in the default environment instead (every
// exception masked, flags clear, round to nearest, x87 at full precision, no
// flush to zero), so their figures do not depend on the caller's settings
// either, and give the caller its own environment back, status flags
// included, on return. A few dozen cycles a call.
class LibraryFloatingPoint {
public:
    LibraryFloatingPoint() noexcept
    {
#if defined(__i386__) || defined(__x86_64__)
        // fnstenv/fldenv carry the x87 control and status words; MXCSR holds
        // the SSE controls and flags that the computations themselves use.
        constexpr unsigned short kX87Default = 0x037F;
        constexpr unsigned int kSseDefault = 0x1F80;
        __asm__ volatile("fnstenv %0" : "=m"(x87_) : : "memory");
        __asm__ volatile("stmxcsr %0" : "=m"(mxcsr_) : : "memory");
        __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(kX87Default) : "memory");
        __asm__ volatile("ldmxcsr %0" : : "m"(kSseDefault) : "memory");
#else
        std::feholdexcept(&caller_);
        std::fesetround(FE_TONEAREST);
#endif
    }

    ~LibraryFloatingPoint()
    {
#if defined(__i386__) || defined(__x86_64__)
        __asm__ volatile("fldenv %0" : : "m"(x87_) : "memory");
        __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr_) : "memory");
#else
        std::fesetenv(&caller_);
#endif
    }

    LibraryFloatingPoint(const LibraryFloatingPoint&) = delete;
    LibraryFloatingPoint& operator=(const LibraryFloatingPoint&) = delete;

private:
#if defined(__i386__) || defined(__x86_64__)
    struct X87Environment {
        unsigned char bytes[28];
    } x87_;
    unsigned int mxcsr_;
#else
    std::fenv_t caller_;
#endif
};

// Everything an export computes runs inside `body` (or `on_error`).
template <class Body, class OnError>
void guarded(Body&& body, OnError&& on_error) noexcept
{
    const LibraryFloatingPoint environment;
    try {
        std::forward<Body>(body)();
    } catch (...) {
        try {
            std::forward<OnError>(on_error)();
        } catch (...) {
        }
    }
}

}  // namespace talvero

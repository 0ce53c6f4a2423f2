// Every export runs its body through `guarded`: nothing may throw across the
// C interface, so an unexpected exception (out of memory, a filesystem error)
// becomes the export's own failure outcome.
#pragma once

#include <utility>

namespace talvero {

template <class Body, class OnError>
void guarded(Body&& body, OnError&& on_error) noexcept
{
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

#include "frame/native.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace talvero {

#ifdef _WIN32

namespace {
constexpr UINT kAnsiCodePage = 1252;
}

fs::path native_path(std::string_view name)
{
    if (name.empty()) return {};
    const int size = static_cast<int>(name.size());
    std::wstring wide(name.size(), L'\0');  // one UTF-16 unit per byte in this code page
    const int written = MultiByteToWideChar(kAnsiCodePage, 0, name.data(), size, wide.data(), size);
    wide.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return fs::path(std::move(wide));
}

std::optional<std::string> ansi_text(const fs::path& path)
{
    const std::wstring& wide = path.native();
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    // No best-fit mapping: a name that only looks like another one must not
    // come out as that other name.
    BOOL lossy = FALSE;
    const int needed = WideCharToMultiByte(kAnsiCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0,
                                           nullptr, &lossy);
    if (needed <= 0 || lossy) return std::nullopt;
    std::string text(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(kAnsiCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, text.data(), needed, nullptr,
                        &lossy);
    if (lossy) return std::nullopt;
    return text;
}

#else

fs::path native_path(std::string_view name)
{
    return fs::path(std::string(name));
}

std::optional<std::string> ansi_text(const fs::path& path)
{
    return path.string();
}

#endif

}  // namespace talvero

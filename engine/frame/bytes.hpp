// Little-endian fields of fixed-length records, read and written by byte
// offset. Record files are little-endian, as is every machine this builds on.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "record files are little-endian");

namespace talvero::bytes {

template <class T>
T get(const char* base, std::size_t offset)
{
    T value;
    std::memcpy(&value, base + offset, sizeof value);
    return value;
}

template <class T>
void put(char* base, std::size_t offset, T value)
{
    std::memcpy(base + offset, &value, sizeof value);
}

template <class T, std::size_t N>
void get_array(const char* base, std::size_t offset, std::array<T, N>& out)
{
    std::memcpy(out.data(), base + offset, sizeof(T) * N);
}

template <class T, std::size_t N>
void put_array(char* base, std::size_t offset, const std::array<T, N>& in)
{
    std::memcpy(base + offset, in.data(), sizeof(T) * N);
}

}  // namespace talvero::bytes

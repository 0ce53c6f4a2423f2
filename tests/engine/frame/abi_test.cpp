// Calls the built shared library the way an outside program does: loaded by
// file name, exports found by name, records filled byte for byte.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "fixture.hpp"
#include "talvero/talvero.h"

extern "C" int talvero_c_header_fan_result_size(void);

namespace {

class Library {
public:
    Library() : handle_(dlopen(TALVERO_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL)) {}
    ~Library()
    {
        if (handle_) dlclose(handle_);
    }
    template <class F>
    F* get(const char* name) const
    {
        return reinterpret_cast<F*>(dlsym(handle_, name));
    }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    void* handle_;
};

}  // namespace

TEST(Abi, CHeaderAgreesOnRecordSizes) { EXPECT_EQ(talvero_c_header_fan_result_size(), 228); }

TEST(Abi, ConfigurationExportsByName)
{
    talvero::test::DataDir dir;
    dir.write_lines("TAL_INI.INI", {"FAM-R"});
    Library lib;
    ASSERT_TRUE(lib) << dlerror();
    auto* ini = lib.get<decltype(GET_INI_CONFIG)>("GET_INI_CONFIG");
    auto* versions = lib.get<decltype(GET_ARC_VERSION)>("GET_ARC_VERSION");
    ASSERT_TRUE(ini && versions);

    int32_t count = 0;
    char codes[1000];
    std::memset(codes, 0, sizeof codes);
    ini(&count, codes);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(std::string(codes, 10), "FAM-R     ");
    EXPECT_EQ(codes[10], '\0');  // fields beyond the count are left alone

    const int16_t english = 2;
    std::string text(20000, '\0');
    versions(&english, text.data());
    EXPECT_EQ(text.substr(0, 18), "TALVERO v. 2.1.0\r\n");
    EXPECT_EQ(text.back(), ' ');
}

TEST(Abi, InternalNamesAreNotVisible)
{
    Library lib;
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib.get<void>("_ZN7talvero5ucaseESt17basic_string_viewIcSt11char_traitsIcEE"), nullptr);
}

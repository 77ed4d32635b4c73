#pragma once

#include <windows.h>

namespace testing_support {

// Wine says who it is through an export of its ntdll that Windows lacks.
inline bool RunsUnderWine()
{
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

} // namespace testing_support

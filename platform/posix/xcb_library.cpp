/*
 * Loads the xcb libraries with dlopen and fills one function pointer per listed name. Open hands
 * out an object only when every symbol was found; otherwise the half-filled object is destroyed,
 * which closes the library again.
 */
#include "posix/xcb_library.h"

#include <dlfcn.h>

namespace platform::posix {

SharedLibrary::SharedLibrary(const char* name) : handle_(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {}

SharedLibrary::~SharedLibrary()
{
    if (handle_)
        dlclose(handle_);
}

void* SharedLibrary::Find(const char* name) const
{
    return handle_ ? dlsym(handle_, name) : nullptr;
}

// Bind stands before "&& bound" so that each name is still looked up after an earlier one failed.
#define MORVELANT_XCB_BIND(name) bound = library_.Bind("xcb_" #name, name) && bound;

std::unique_ptr<const XcbLibrary> XcbLibrary::Open()
{
    std::unique_ptr<XcbLibrary> xcb(new XcbLibrary);
    return xcb->Bind() ? std::move(xcb) : nullptr;
}

std::unique_ptr<const XcbRandrLibrary> XcbRandrLibrary::Open()
{
    std::unique_ptr<XcbRandrLibrary> randr(new XcbRandrLibrary);
    return randr->Bind() ? std::move(randr) : nullptr;
}

bool XcbLibrary::Bind()
{
    bool bound = true;
    MORVELANT_XCB_FUNCTIONS(MORVELANT_XCB_BIND)
    return bound;
}

bool XcbRandrLibrary::Bind()
{
    bool bound = library_.Bind("xcb_randr_id", id);
    MORVELANT_XCB_RANDR_FUNCTIONS(MORVELANT_XCB_BIND)
    return bound;
}

#undef MORVELANT_XCB_BIND

// connect writes screenNumber_ while connection_ is initialised, so screenNumber_ must stay
// declared before it.
XcbConnection::XcbConnection(const XcbLibrary& xcb, const char* display)
    : xcb_(xcb), connection_(xcb.connect(display, &screenNumber_))
{
}

} // namespace platform::posix

// A client of the library as an in-process server: it never links the library. It finds the line
// pattern by ProgID in the registry file (BEAMWEAVER_REGISTRY, or the user's default), which loads
// libbeamweaver.so, shows that a refused call reports the library's reason, renders a line across the
// field at a pitch of 0.01 and prints its point count.
//
//     beamweaver register
//     beamweaver-registry-client
//     put_Begin refused: Begin object is null (0x80070057)
//     points 145
#include "platform/bstr.h"
#include "platform/class_factory.h"
#include "platform/error_info.h"
#include "platform/server_loader.h"

#include <beamweaver/shapes.h>

#include <cstdio>
#include <string>

namespace {

int Fail(const char* step, HRESULT hr) {
    std::fprintf(stderr, "%s failed (0x%08X)\n", step, static_cast<unsigned>(hr));
    return 1;
}

// The library's reason for the failure, which it left in this thread's error information.
std::string FailureDescription() {
    CComPtr<IErrorInfo> info;
    CComBSTR description;
    if (GetErrorInfo(0, &info) != S_OK || FAILED(info->GetDescription(&description)))
        return "no description";
    return description.Utf8();
}

// A begin point the library refuses: it names what was wrong, even though it runs in the module.
int ShowRefusal(IPatternLine* line) {
    const HRESULT hr = line->put_Begin(nullptr);
    if (SUCCEEDED(hr)) {
        std::fputs("put_Begin accepted a null begin point\n", stderr);
        return 1;
    }
    std::printf("put_Begin refused: %s (0x%08X)\n", FailureDescription().c_str(), static_cast<unsigned>(hr));
    return 0;
}

int RenderLine() {
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(CComBSTR(u"Beamweaver.PatternLine"), &clsid);
    if (FAILED(hr))
        return Fail("CLSIDFromProgID(Beamweaver.PatternLine)", hr);
    CComPtr<IPatternLine> line;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IPatternLine::iid, reinterpret_cast<void**>(&line));
    if (FAILED(hr))
        return Fail("CoCreateInstance(PatternLine)", hr);
    if (ShowRefusal(line.Get()) != 0)
        return 1;
    if (hr = line->put_Pitch(0.01); FAILED(hr))
        return Fail("Pitch", hr);
    CComPtr<IScanDefinition> definition;
    if (hr = line->Render(&definition); FAILED(hr))
        return Fail("Render", hr);
    CComPtr<ISubPatternCollection> subPatterns;
    std::uint32_t points = 0;
    if (hr = definition->get_SubPatternCollection(&subPatterns); FAILED(hr))
        return Fail("SubPatternCollection", hr);
    if (hr = subPatterns->get_TotalPointCount(&points); FAILED(hr))
        return Fail("TotalPointCount", hr);
    std::printf("points %u\n", points);
    return 0;
}

} // namespace

int main() {
    const int status = RenderLine();
    // Every object is released by now, so the library may go.
    CoFreeUnusedLibraries();
    return status;
}

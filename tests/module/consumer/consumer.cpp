// Creates a line through the library's class factory, shows that a refused call leaves the library's
// reason in this program's error information, renders the line and prints its point count.
#include "platform/bstr.h"
#include "platform/class_factory.h"
#include "platform/error_info.h"

#include <beamweaver/server.h>
#include <beamweaver/shapes.h>

#include <cstdio>
#include <string>

namespace {

std::string FailureDescription() {
    CComPtr<IErrorInfo> info;
    CComBSTR description;
    if (GetErrorInfo(0, &info) != S_OK || FAILED(info->GetDescription(&description)))
        return "no description";
    return description.Utf8();
}

} // namespace

int main() {
    CComPtr<IClassFactory> factory;
    CComPtr<IPatternLine> line;
    if (FAILED(
            DllGetClassObject(CLSID_PatternLine, IClassFactory::iid, reinterpret_cast<void**>(&factory))) ||
        FAILED(factory->CreateInstance(nullptr, IPatternLine::iid, reinterpret_cast<void**>(&line))))
        return 1;
    if (SUCCEEDED(line->put_Begin(nullptr)))
        return 1;
    std::printf("put_Begin refused: %s\n", FailureDescription().c_str());
    CComPtr<IScanDefinition> definition;
    CComPtr<ISubPatternCollection> subPatterns;
    std::uint32_t points = 0;
    if (FAILED(line->put_Pitch(0.01)) || FAILED(line->Render(&definition)) ||
        FAILED(definition->get_SubPatternCollection(&subPatterns)) ||
        FAILED(subPatterns->get_TotalPointCount(&points)))
        return 1;
    std::printf("points %u\n", points);
    return 0;
}
